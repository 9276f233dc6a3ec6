// Companies and their rows in table Aziende.
#include "model/Azienda.h"

#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "model/ConfigDb.h"
#include "model/RecordFields.h"
#include "platform/TextCase.h"

#include <optional>

namespace kaldu::model {

namespace {
constexpr const char* kTabella = "Aziende";
constexpr const char* kTabellaLinee = "LineeAzienda";

// The row of a company, in the order Add writes it.
const CampiRecord<Azienda>& campi() {
    static const CampiRecord<Azienda> c = {
        {"Azienda", &Azienda::Azienda},
        {"Ditta", &Azienda::Ditta},
        {"RagioneSociale", &Azienda::RagioneSociale},
        {"PathDataWareHouse", &Azienda::PathDataWareHouse},
        {"DBRaccoltaOrdini", &Azienda::DBRaccoltaOrdini},
        {"Tipologia Azienda", &Azienda::Tipologia},
    };
    return c;
}
}  // namespace

std::string CartellaAzienda(const std::string& codice) {
    return core::G().PercorsoApplicazione + "\\Azienda" + core::Format(core::Trim(codice), "00");
}

std::shared_ptr<Linee> Azienda::nuoveLinee() {
    auto linee = std::make_shared<model::Linee>();
    linee->Azienda = Azienda;
    return linee;
}

std::shared_ptr<Linee> Azienda::Linee() {
    if (!linee_)
        linee_ = nuoveLinee();
    return linee_;
}

void Azienda::CaricaLinee() {
    linee_ = nuoveLinee();
    linee_->CaricaDaTabella();
}

void Azienda::CaricaLinee(storage::TableRecordset& righe) {
    linee_ = nuoveLinee();
    linee_->CaricaDa(righe);
}

void Aziende::CaricaAziende() {
    core::SkipOnError steps;
    list_.Clear();
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigDatabase(); });
    if (db) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabella);
            while (!rs.eof()) {
                auto azienda = std::make_shared<model::Azienda>();
                leggiCampi(rs, *azienda, campi(), steps);
                // A code already listed (codes equal but for case) is left out.
                steps.step([&] { list_.Add(azienda, azienda->Azienda); });
                rs.moveNext();
            }
            rs.close();
        });
        // Every company's lines through one record set: one Seek each.
        std::optional<storage::TableRecordset> righe;
        steps.step([&] { righe.emplace(openKeyedTable(*db, kTabellaLinee)); });
        for (const auto& azienda : list_) {
            if (righe)
                azienda->CaricaLinee(*righe);
            else
                azienda->Linee(nullptr);
        }
        righe.reset();
        db->close();
    }
    if (!list_.empty())
        core::G().DatabaseCorrente.reset();
    keepError(steps);
}

Aziende::Pointer Aziende::Add(Pointer NewAzienda) {
    // The key and the index ignore case, so the entry replaced is found the
    // same way (an exact test would make a code differing in case fail).
    for (std::int32_t i = 1; i <= list_.Count(); ++i) {
        if (!platform::equalsNoCase(list_.Item(i)->Azienda, NewAzienda->Azienda))
            continue;
        list_.Remove(i);
        break;
    }
    list_.Add(NewAzienda, NewAzienda->Azienda);

    auto db = openConfigIntoCurrent();
    auto rs = openKeyedTable(*db, kTabella);
    rs.seek("=", {NewAzienda->Azienda});
    if (rs.noMatch())
        rs.addNew();
    else
        rs.edit();
    scriviCampi(rs, *NewAzienda, campi());
    rs.update();
    return NewAzienda;
}

void Aziende::Remove(const IndexKey& vntIndexKey) {
    const Pointer azienda = list_.ItemOrRaise(vntIndexKey);
    auto db = openConfigIntoCurrent();
    {
        auto rs = openKeyedTable(*db, kTabella);
        rs.seek("=", {azienda->Azienda});
        if (!rs.noMatch())
            rs.del();
        rs.close();
    }
    closeCurrent();
    list_.Remove(vntIndexKey);
}

}  // namespace kaldu::model
