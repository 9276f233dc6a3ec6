// Companies: an `Azienda` is one producing company with its codes, name,
// warehouse and orders paths, type and product lines; `Aziende` is the list
// of every company of the configuration database (table Aziende), loaded
// when it is created and written through on Add and Remove.
#pragma once

#include "model/KeyedList.h"
#include "model/LastError.h"
#include "model/Linea.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kaldu::model {

// The folder of a company: PercorsoApplicazione, "\Azienda" and the code
// without surrounding blanks formatted with "00" (1, 01 and 001 all give
// Azienda01; a code that is no number is used as it stands). No closing "\".
std::string CartellaAzienda(const std::string& codice);

class Azienda : public LastError {
public:
    std::string Azienda;  // company code, its key in Aziende
    std::string Ditta;    // code in the host management system
    std::string RagioneSociale;
    std::string PathDataWareHouse;  // the company's warehouse database
    std::int16_t Tipologia = 0;     // 0 Lanificio, 1 Filatura, 2 Tessuti Speciali, 3 Confezione
    std::string DBRaccoltaOrdini;   // folder of the orders database

    // The line list; a company without one gets a new empty list for its
    // code (the table is not read).
    std::shared_ptr<model::Linee> Linee();
    void Linee(std::shared_ptr<model::Linee> lista) { linee_ = std::move(lista); }

    std::string GetPath() const { return CartellaAzienda(Azienda); }

    // The company database kept as a replica of PathDataWareHouse
    // (AmbienteAzienda.cpp). Each makes the company folder when missing,
    // shows nothing of its own and passes no error on; what it did is in
    // EsitoAmbiente() and a failure in lastError().
    void ImportaDati();   // the replica imports the master's changes
    void EsportaDati();   // the master imports the replica's changes
    void CreaAmbiente();  // a new replica of the master's replicated tables
    const std::string& EsitoAmbiente() const noexcept { return esitoAmbiente_; }

    // Replaces the line list by the company's rows of LineeAzienda.
    // Skip-on-error (what failed is kept in the new list's lastError());
    // DatabaseCorrente ends released.
    void CaricaLinee();
    // The same through a record set on LineeAzienda kept open by the caller
    // (the company list reads every company's lines on one connection);
    // DatabaseCorrente is not touched.
    void CaricaLinee(storage::TableRecordset& righe);

private:
    // The rebuild of every company says, for a company that got no
    // replica, why and where the company's own files are.
    friend class CKALDU;

    std::shared_ptr<model::Linee> nuoveLinee();

    std::shared_ptr<model::Linee> linee_;
    std::string esitoAmbiente_;
};

class Aziende : public LastError {
public:
    using Pointer = std::shared_ptr<model::Azienda>;

    // Loads every company (CaricaAziende).
    Aziende() { CaricaAziende(); }

    // By code or position from 1; an empty reference when not listed.
    Pointer Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
    std::int32_t Count() const noexcept { return list_.Count(); }
    // Deletes the company's row, then takes it out of the list; its lines
    // stay in LineeAzienda. A key or position not listed is error 5 and
    // deletes nothing; other errors reach the caller too. DatabaseCorrente
    // ends holding the closed database.
    void Remove(const IndexKey& vntIndexKey);
    std::vector<Pointer> NewEnum() const { return list_.NewEnum(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

    // Replaces the list by every row of table Aziende in code order, each
    // company with its lines, reading both tables once on one connection.
    // Skip-on-error; DatabaseCorrente is not used for the tables but ends
    // released, as a company's own line load leaves it, once a company is
    // listed.
    void CaricaAziende();
    // Lists the object itself under its code (a company with the same code
    // leaves the list; the new one goes to the end) and writes its row.
    // Errors reach the caller, with the list already changed;
    // DatabaseCorrente ends open on the configuration database.
    Pointer Add(Pointer NewAzienda);
    // Empties the list in memory; the table keeps its rows.
    void Clear() noexcept { list_.Clear(); }

private:
    KeyedList<model::Azienda> list_;
};

}  // namespace kaldu::model
