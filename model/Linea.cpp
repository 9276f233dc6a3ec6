// Product lines of a company and their rows in table LineeAzienda.
#include "model/Linea.h"

#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "model/ConfigDb.h"
#include "model/RecordFields.h"
#include "platform/TextCase.h"

namespace kaldu::model {

namespace {
constexpr const char* kTabella = "LineeAzienda";

// A row of LineeAzienda: the list's company and one of its lines.
struct RigaLinea {
    std::string Azienda;
    std::string Linea;
    std::string Descrizione;
};

const CampiRecord<RigaLinea>& campi() {
    static const CampiRecord<RigaLinea> c = {
        {"Azienda", &RigaLinea::Azienda},
        // A stored code with blanks around it is listed without them.
        {"Linea", &RigaLinea::Linea, Conversione::SenzaBlankInLettura},
        {"DescrizioneLinea", &RigaLinea::Descrizione},
    };
    return c;
}

std::shared_ptr<Linea> nuovaLinea(const std::string& codice, const std::string& descrizione) {
    auto linea = std::make_shared<Linea>();
    linea->Linea = codice;
    linea->Descrizione = descrizione;
    return linea;
}

// Stands on the first row of `azienda` whose line code, without the blanks
// around it, is `codice`; false (at EOF or on another company) when none.
// The list holds codes as the loader trimmed them, so an exact Seek would
// miss a row stored with blanks, and that row would come back at the next
// load.
bool cercaRiga(storage::TableRecordset& rs, const std::string& azienda, const std::string& codice) {
    const std::string cercato = core::Trim(codice);
    for (rs.seek(">=", {azienda}); !rs.eof(); rs.moveNext()) {
        if (!platform::equalsNoCase(rs.field("Azienda").textOr(), azienda))
            return false;
        if (platform::equalsNoCase(core::Trim(rs.field("Linea").textOr()), cercato))
            return true;
    }
    return false;
}
}  // namespace

Linee::Pointer Linee::Add(const std::string& Linea, const std::string& Descrizione) {
    core::SkipOnError steps;
    Pointer result;
    steps.step([&] {
        // The key and the table's index ignore case, so the entry to replace
        // is found the same way; an exact test would let a code differing
        // only in case collide with the listed one.
        for (std::int32_t i = 1; i <= list_.Count(); ++i) {
            if (!platform::equalsNoCase(list_.Item(i)->Linea, Linea))
                continue;
            list_.Remove(i);
            break;
        }
    });
    steps.step([&] {
        auto linea = nuovaLinea(Linea, Descrizione);
        list_.Add(linea, Linea);
        result = linea;
    });
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigIntoCurrent(); });
    if (db) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabella);
            if (cercaRiga(rs, Azienda, Linea))
                rs.edit();
            else
                rs.addNew();
            scriviCampi(rs, RigaLinea{Azienda, Linea, Descrizione}, campi());
            rs.update();
        });
    }
    closeAndReleaseCurrent();
    keepError(steps);
    return result;
}

Linee::Pointer Linee::AddFromDB(const std::string& Linea, const std::string& Descrizione) {
    auto linea = nuovaLinea(Linea, Descrizione);
    list_.Add(linea, Linea);
    return linea;
}

void Linee::Remove(const IndexKey& vntIndexKey) {
    const Pointer linea = list_.ItemOrRaise(vntIndexKey);
    {
        auto db = openConfigIntoCurrent();
        auto rs = openKeyedTable(*db, kTabella);
        // Every row that lists as this code goes: one left behind would
        // bring the line back at the next load.
        while (cercaRiga(rs, Azienda, linea->Linea))
            rs.del();
        rs.close();
    }
    closeAndReleaseCurrent();
    list_.Remove(vntIndexKey);
}

void Linee::CaricaDa(storage::TableRecordset& righe) {
    core::SkipOnError steps;
    steps.step([&] {
        righe.seek(">=", {Azienda, ""});
        for (; !righe.eof(); righe.moveNext()) {
            // The index ignores case; the owner test is exact, so a company
            // whose code differs only in case is not ours.
            if (righe.field("Azienda").textOr() != Azienda)
                break;
            if (!rigaCompleta(righe, campi()))
                continue;
            RigaLinea riga;
            leggiCampi(righe, riga, campi(), steps);
            steps.step([&] { AddFromDB(riga.Linea, riga.Descrizione); });
        }
    });
    keepError(steps);
}

void Linee::CaricaDaTabella() {
    core::SkipOnError steps;
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigIntoCurrent(); });
    if (db) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabella);
            CaricaDa(rs);
            rs.close();
        });
    }
    closeAndReleaseCurrent();
    if (steps.error())
        keepError(steps);
}

}  // namespace kaldu::model
