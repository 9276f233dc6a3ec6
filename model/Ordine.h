// An order taken at the fair: the header fields the order-entry window
// fills, its lines, and Registra, which stores header and lines into the
// fair order tables TestateOrdiniFiera and RigheOrdiniFiera of the company
// database named by DbName.
#pragma once

#include "model/RigaOrdine.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kaldu::model {

class Ordine {
public:
    Ordine();  // DataCreazione: now, seconds dropped

    // "ADD" (exactly, upper case) registers a new order; any other value
    // replaces the stored order with this event, series and number, adding
    // it when missing.
    std::string FUNZIONE_ODL;
    std::string DbName;  // Windows path of the company database to write
    std::string serie;
    int32_t Numero = 0;  // a new order taking a used number gets another one here
    std::string Data;    // "yyyymmdd"
    std::string CodiceCliente;
    std::string CodiceAgente;
    std::string CodicePagamento;
    std::string CodiceSpedizioniere;
    std::string codiceArea;
    std::string Classificazione;
    std::string Attenzione1;
    std::string Attenzione2;
    std::string note;
    bool DaRettificare = false;
    bool Gratuito = false;
    bool Produzione = false;
    std::string Linea;
    platform::LocalDateTime DataCreazione;
    std::string CodiceDestinazione;
    std::string Filler;
    std::string AreaDescr;
    std::string CodiceAzienda;         // not used by the registration
    std::string CodiceManifestazione;  // event code in decimal digits
    std::string DataConsegna;          // stored only for the QUERLO company
    std::string codiceOperatore;
    std::string RiferimentoCliente;

    void Stampa() {}

    // The lines; an empty list is made and held on the first read.
    std::shared_ptr<model::RigheOrdine> RigheOrdine();
    void RigheOrdine(std::shared_ptr<model::RigheOrdine> vData) { righe_ = std::move(vData); }

    // A line object of the order's own, for callers that fill one line and
    // add it again for each line. The registration does not read it.
    std::shared_ptr<model::RigaOrdine> RigaOrdine() const { return riga_; }
    void RigaOrdine(std::shared_ptr<model::RigaOrdine> vData) { riga_ = std::move(vData); }

    // Stores header and lines in one transaction (RegistraOrdine.cpp). On a
    // failure the database is left as it was, the error's description is
    // shown in a plain message box, and the error is returned.
    std::optional<Error> Registra();

private:
    std::shared_ptr<model::RigheOrdine> righe_;
    std::shared_ptr<model::RigaOrdine> riga_;
};

// DataCreazione as stored in TestateOrdiniFiera.datacreazione:
// "yyyy-mm-dd hh:nn:ss".
std::string TestoDataOra(const platform::LocalDateTime& t);

}  // namespace kaldu::model
