// Fair events, the active event and their rows in tables Manifestazioni and
// ManifestazioneAttiva.
#include "model/Manifestazione.h"

#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "model/ConfigDb.h"
#include "model/RecordFields.h"
#include "platform/TextCase.h"
#include "storage/Transaction.h"

#include <optional>

namespace kaldu::model {

namespace {
constexpr const char* kTabella = "Manifestazioni";
constexpr const char* kTabellaAttiva = "ManifestazioneAttiva";
constexpr const char* kTabellaAziende = "AziendePerManifestazione";

std::string chiave(std::int32_t codice) {
    return std::to_string(codice);
}

// The row of an event; its code is a counter, which the database alone
// writes.
const CampiRecord<Manifestazione>& campi() {
    using M = Manifestazione;
    static const CampiRecord<M> c = {
        {"Manifestazione", &M::codice, Conversione::SoloLettura},
        {"DescrizioneManifestazione", &M::Descrizione},
        {"Data", &M::DataInizio},
        {"Scadenza", &M::scadenza},
        {"Sigla", &M::Sigla},
        {"OffertaUnica", &M::OffertaPerLinea},
        {"ClientiDiversi", &M::ClientiDiversiPerLinea},
        {"DataArc", &M::DataArc},
        {"OraArc", &M::OraArc},
        {"Supporto", &M::Supporto},
    };
    return c;
}

// The one row of ManifestazioneAttiva: the active event's code.
const CampiRecord<Manifestazione>& campiAttiva() {
    static const CampiRecord<Manifestazione> c = {{"Manifestazione", &Manifestazione::ManifAttiva}};
    return c;
}
}  // namespace

// ---- Manifestazione ----

std::shared_ptr<AziendeManifestazione> Manifestazione::AziendeManifestazione() {
    if (!aziende_)
        CaricaAziendeManifestazione();
    return aziende_;
}

void Manifestazione::CaricaAziendeManifestazione() {
    aziende_ = std::make_shared<model::AziendeManifestazione>();
    aziende_->Manifestazione = codice;
    aziende_->CaricaDaTabella();
}

void Manifestazione::CaricaAziendeManifestazione(storage::TableRecordset& righe) {
    aziende_ = std::make_shared<model::AziendeManifestazione>();
    aziende_->Manifestazione = codice;
    aziende_->CaricaDa(righe);
}

std::int32_t Manifestazione::ManifestazioneAttiva() {
    if (ManifAttiva != 0)
        return ManifAttiva;
    std::int32_t attiva = codice;
    core::SkipOnError steps;
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigDatabase(); });
    if (db) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabellaAttiva);
            // This event's code is the answer when the table is empty (it
            // is written there) or its row cannot be read.
            ManifAttiva = codice;
            if (!rs.eof()) {
                leggiCampo(rs, *this, campiAttiva().front());
                attiva = ManifAttiva;
            } else {
                rs.addNew();
                scriviCampi(rs, *this, campiAttiva());
                rs.update();
            }
            rs.close();
        });
        db->close();
    }
    keepError(steps);
    ManifAttiva = attiva;
    return attiva;
}

// ---- Manifestazioni ----

bool Manifestazioni::prima(const Posto& a, const Posto& b) {
    if (!platform::equalsNoCase(a.data, b.data))
        return platform::lessNoCase(a.data, b.data);
    return a.codice < b.codice;
}

std::int32_t Manifestazioni::CercaPosizione(const Posto& posto) const {
    std::int32_t lo = 1, hi = static_cast<std::int32_t>(date_.size()), result = hi + 1;
    while (lo <= hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (prima(date_[static_cast<std::size_t>(mid - 1)], posto)) {
            lo = mid + 1;
        } else {
            result = mid;
            hi = mid - 1;
        }
    }
    return result;
}

void Manifestazioni::inserisciPerData(const Pointer& evento) {
    const Posto posto{evento->DataInizio, evento->codice};
    const std::int32_t p = CercaPosizione(posto);
    if (p > list_.Count()) {
        list_.Add(evento, chiave(evento->codice));
        date_.push_back(posto);
        return;
    }
    list_.Insert(p, evento, chiave(evento->codice));
    date_.insert(date_.begin() + (p - 1), posto);
}

void Manifestazioni::togli(std::int32_t posizione) {
    list_.Remove(posizione);
    date_.erase(date_.begin() + (posizione - 1));
}

void Manifestazioni::CaricaManifestazioni() {
    core::SkipOnError steps;
    std::vector<Pointer> nuove;
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigDatabase(); });
    if (db) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabella);
            while (!rs.eof()) {
                auto e = std::make_shared<model::Manifestazione>();
                leggiCampi(rs, *e, campi(), steps);
                // A reload keeps the events already listed (and their
                // participation lists) and adds the rows that are new.
                if (!list_.Contains(chiave(e->codice))) {
                    inserisciPerData(e);
                    nuove.push_back(e);
                }
                rs.moveNext();
            }
            rs.close();
        });
        // Every new event's participations through one record set.
        std::optional<storage::TableRecordset> righe;
        if (!nuove.empty())
            steps.step([&] { righe.emplace(openKeyedTable(*db, kTabellaAziende)); });
        for (const auto& e : nuove) {
            if (righe)
                e->CaricaAziendeManifestazione(*righe);
            else
                e->AziendeManifestazione(nullptr);  // read on first use
        }
        righe.reset();
        db->close();
    }
    keepError(steps);
}

Manifestazioni::Pointer Manifestazioni::Add(Pointer NewManifestazione) {
    auto& e = *NewManifestazione;
    const std::int32_t vecchioCodice = e.codice;
    std::int32_t numero = 0;
    {
        auto db = openConfigIntoCurrent();
        auto rs = openKeyedTable(*db, kTabella);
        bool nuova = vecchioCodice == 0;
        if (!nuova) {
            rs.seek("=", {vecchioCodice});
            nuova = rs.noMatch();
        }
        if (nuova)
            rs.addNew();
        else
            rs.edit();
        numero = fieldLong(rs.field("Manifestazione"));
        scriviCampi(rs, e, campi());
        rs.update();
    }
    // The listed event under the old code leaves the lists; an event whose
    // row had gone was stored under a new counter value and takes it, so
    // that memory and table keep naming the same row.
    if (vecchioCodice != 0) {
        if (const std::int32_t at = list_.PositionOf(chiave(vecchioCodice)); at != 0)
            togli(at);
    }
    e.codice = numero;
    if (const std::int32_t at = list_.PositionOf(chiave(numero)); at != 0)
        togli(at);
    inserisciPerData(NewManifestazione);
    return NewManifestazione;
}

void Manifestazioni::Dimentica(const IndexKey& vntIndexKey) {
    if (const std::int32_t at = list_.PositionOf(vntIndexKey); at != 0)
        togli(at);
}

void Manifestazioni::Remove(const IndexKey& vntIndexKey) {
    const std::int32_t at = list_.PositionOf(vntIndexKey);
    if (at == 0) {
        keepError(std::nullopt);  // nothing named, nothing failed
        return;
    }
    const Pointer evento = list_.Item(at);
    core::SkipOnError steps;
    std::shared_ptr<model::AziendeManifestazione> partecipazioni;
    steps.step([&] { partecipazioni = evento->AziendeManifestazione(); });
    // The participations and the event go together or not at all: a
    // failure half-way would leave participations of a deleted event, or
    // an event that lost some of its participations.
    const bool fatto = steps.step([&] {
        auto db = openConfigDatabase();
        {
            storage::Transaction tx(*db);
            if (partecipazioni) {
                auto rs = openKeyedTable(*db, kTabellaAziende);
                for (const auto& p : *partecipazioni) {
                    rs.seek("=", {evento->codice, p->codice, p->Linea, p->collezione});
                    if (!rs.noMatch())
                        rs.del();
                }
                rs.close();
            }
            auto rs = openKeyedTable(*db, kTabella);
            rs.seek("=", {evento->codice});
            if (!rs.noMatch())
                rs.del();
            rs.close();
            tx.commit();
        }
        db->close();
    });
    // A participation's own Remove leaves DatabaseCorrente released, and
    // this removal leaves it the same way. What it referred to is the
    // caller's database: it loses the shared reference but is not closed,
    // since this operation never opened it.
    core::G().DatabaseCorrente.reset();
    if (fatto) {
        if (partecipazioni)
            partecipazioni->SvuotaElenco();
        togli(at);
    }
    keepError(steps);
}

}  // namespace kaldu::model
