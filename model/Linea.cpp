// Product lines of a company and their rows in table LineeAzienda.
#include "model/Linea.h"

#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "model/ConfigDb.h"
#include "platform/TextCase.h"

namespace kaldu::model {

namespace {
constexpr const char* kTabella = "LineeAzienda";

std::shared_ptr<Linea> nuovaLinea(const std::string& codice, const std::string& descrizione) {
    auto linea = std::make_shared<Linea>();
    linea->Linea = codice;
    linea->Descrizione = descrizione;
    return linea;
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
            rs.seek("=", {Azienda, Linea});
            if (rs.noMatch())
                rs.addNew();
            else
                rs.edit();
            rs.setField("Azienda", Azienda);
            rs.setField("Linea", Linea);
            rs.setField("DescrizioneLinea", Descrizione);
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
        rs.seek("=", {Azienda, linea->Linea});
        if (!rs.noMatch())
            rs.del();
        rs.close();
    }
    closeAndReleaseCurrent();
    list_.Remove(vntIndexKey);
}

void Linee::CaricaDaTabella() {
    core::SkipOnError steps;
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigIntoCurrent(); });
    if (db) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabella);
            rs.seek(">=", {Azienda, ""});
            while (!rs.eof()) {
                // The index ignores case; the owner test is exact, so a
                // company whose code differs only in case is not ours.
                if (rs.field("Azienda").textOr() != Azienda)
                    break;
                const auto& codice = rs.field("Linea");
                const auto& descrizione = rs.field("DescrizioneLinea");
                if (!codice.isNull() && !descrizione.isNull())
                    steps.step([&] { AddFromDB(core::Trim(codice.toText()), descrizione.toText()); });
                rs.moveNext();
            }
            rs.close();
        });
    }
    closeAndReleaseCurrent();
    keepError(steps);
}

}  // namespace kaldu::model
