// Loaders of the parameters and master accounts of a company at an event.
#include "model/CaricaCorrenti.h"

#include "core/OnError.h"
#include "core/Vb.h"
#include "model/ConfigDb.h"
#include "model/Mastro.h"
#include "model/ParametriGenerali.h"
#include "model/ParametriStampa.h"
#include "model/RecordFields.h"
#include "platform/TextCase.h"
#include "storage/Database.h"
#include "storage/TableRecordset.h"

namespace kaldu::model {

namespace {

// Fills `obj` from the row found by `chiave`; a member that does not convert
// is an error for the caller, as the rest of this road is leave-on-error.
template <class C> void leggiRiga(const char* tabella, std::initializer_list<storage::Value> chiave, C& obj) {
    auto db = openConfigDatabase();
    auto rs = openKeyedTable(*db, tabella);
    rs.seek("=", chiave);
    if (rs.noMatch())
        return;
    core::SkipOnError passi;
    leggiCampi(rs, obj, C::Campi(), passi);
    if (auto e = passi.error())
        throw *e;
}

}  // namespace

std::shared_ptr<ParametriGenerali> LeggiParametriGenerali(int32_t manifestazione,
                                                          const std::string& azienda) {
    auto p = std::make_shared<ParametriGenerali>();
    p->CodiceAzienda = azienda;
    p->Manifestazione = manifestazione;
    leggiRiga("ParametriPerAzienda/Manifestazione",
              {storage::Value(azienda), storage::Value(int64_t{manifestazione})}, *p);
    // The key fields are the ones asked for, whatever the row spells.
    p->CodiceAzienda = azienda;
    p->Manifestazione = manifestazione;
    return p;
}

std::shared_ptr<ParametriStampa> LeggiParametriStampa(int32_t manifestazione, const std::string& azienda,
                                                      const std::string& linea) {
    auto p = std::make_shared<ParametriStampa>();
    leggiRiga("ParametriPerAzienda/ManifestazioneLinea",
              {storage::Value(azienda), storage::Value(int64_t{manifestazione}), storage::Value(linea)}, *p);
    p->CodiceAzienda = azienda;
    p->Manifestazione = manifestazione;
    p->Linea = linea;
    return p;
}

std::shared_ptr<Mastri> LeggiMastri(int32_t manifestazione, const std::string& azienda) {
    auto m = std::make_shared<Mastri>();
    m->CodiceAzienda = azienda;
    m->Manifestazione = manifestazione;
    auto db = openConfigDatabase();
    auto rs = openKeyedTable(*db, "MastriPerAzienda/Manifestazione");
    rs.seek(">=", {storage::Value(int64_t{manifestazione}), storage::Value(azienda)});
    for (; !rs.noMatch() && !rs.eof(); rs.moveNext()) {
        if (fieldLong(rs.field("Manifestazione")) != manifestazione)
            break;
        if (!platform::equalsNoCase(rs.field("Azienda").textOr(""), azienda))
            break;
        // A Null leaves its member empty (or 0); a number that does not
        // convert is an error for the caller.
        RigaMastro riga;
        for (const auto& campo : RigaMastro::Campi())
            leggiCampo(rs, riga, campo);
        m->AddFromDB(riga.Mastro, riga.Linea, riga.Descrizione, riga.Serie, riga.NumeroPartenza);
    }
    return m;
}

std::shared_ptr<ComboAziende> LeggiComboAziende(int32_t manifestazione) {
    auto combo = std::make_shared<ComboAziende>();
    auto db = openConfigDatabase();
    auto voce = [&](const std::string& azienda) -> core::ComboAzienda& {
        auto& v = (*combo)[azienda];
        if (!v)
            v = std::make_shared<core::ComboAzienda>(core::ComboAzienda{azienda, ""});
        return *v;
    };
    for (auto rs = db->openQuery("SELECT Azienda FROM Aziende ORDER BY Azienda"); !rs.eof(); rs.moveNext())
        voce(core::Trim(rs.field(0).textOr("")));
    auto rs =
        db->openQuery("SELECT Azienda, Collezione FROM AziendePerManifestazione WHERE Manifestazione = ? "
                      "ORDER BY Azienda, Linea, Collezione",
                      {storage::Value(int64_t{manifestazione})});
    for (; !rs.eof(); rs.moveNext()) {
        const std::string collezione = core::Trim(rs.field(1).textOr(""));
        if (!collezione.empty())
            voce(core::Trim(rs.field(0).textOr(""))).StrCollezioni += collezione + ";";
    }
    return combo;
}

}  // namespace kaldu::model
