// Product lines: a line (`Linea`) is a short code and a description; the
// lines of one company form a `Linee` list, kept in table LineeAzienda of
// the configuration database and written through on Add and Remove.
#pragma once

#include "model/KeyedList.h"
#include "model/LastError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kaldu::storage {
class TableRecordset;
}

namespace kaldu::model {

class Linea {
public:
    std::string Linea;  // line code, the key within its company
    std::string Descrizione;
};

class Linee : public LastError {
public:
    using Pointer = std::shared_ptr<model::Linea>;

    // The company whose lines the list holds; every row written or deleted
    // carries it.
    std::string Azienda;

    // Lists the line (replacing one with the same code, which moves to the
    // end) and writes its row. Skip-on-error: reports nothing, returns the
    // new line even when the write failed; DatabaseCorrente ends released.
    Pointer Add(const std::string& Linea, const std::string& Descrizione);
    // Lists a line read from the table; memory only. A code already listed
    // is error 457 and leaves the list unchanged.
    Pointer AddFromDB(const std::string& Linea, const std::string& Descrizione);
    // By code or position from 1; an empty reference when not listed.
    Pointer Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
    std::int32_t Count() const noexcept { return list_.Count(); }
    // Deletes the line's row, then takes it out of the list. The row is
    // found whatever blanks the table stores around its code, as the loader
    // lists it without them. A key or position not listed is error 5 and
    // deletes nothing; other errors reach the caller too. DatabaseCorrente
    // ends released.
    void Remove(const IndexKey& vntIndexKey);
    std::vector<Pointer> NewEnum() const { return list_.NewEnum(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

    // Fills the list with the rows of table LineeAzienda whose company is
    // `Azienda`, in line-code order (the body of Azienda.CaricaLinee).
    // Skip-on-error; DatabaseCorrente ends released.
    void CaricaDaTabella();
    // The same through a record set on LineeAzienda that the caller keeps
    // open, so that the lines of every company are read on one connection.
    void CaricaDa(storage::TableRecordset& righe);

private:
    KeyedList<model::Linea> list_;
};

}  // namespace kaldu::model
