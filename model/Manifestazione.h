// Fair events: a `Manifestazione` is one trade fair (code, name, dates,
// initials, per-line options) owning its participations; `Manifestazioni`
// is the list of every event of table Manifestazioni, kept in start-date
// order, loaded when it is created and written through on Add and Remove.
#pragma once

#include "model/AziendaManifestazione.h"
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

class Manifestazione : public LastError {
public:
    std::int32_t codice = 0;  // 0: not stored yet
    std::string Descrizione;
    std::string DataInizio;  // yyyymmdd; the list's sort key
    std::string Sigla;
    bool OffertaPerLinea = true;  // column OffertaUnica
    bool ClientiDiversiPerLinea = false;
    std::string DataArc;
    std::string OraArc;
    std::string Supporto;
    std::string scadenza;
    std::int32_t ManifAttiva = 0;  // the active event's code once read; 0 = not read

    // The participations; the first read of an event without a list loads
    // it from the table.
    std::shared_ptr<model::AziendeManifestazione> AziendeManifestazione();
    void AziendeManifestazione(std::shared_ptr<model::AziendeManifestazione> lista) {
        aziende_ = std::move(lista);
    }
    // One participation, a plain reference the caller sets.
    std::shared_ptr<model::AziendaManifestazione> AziendaManifestazione() const { return azienda_; }
    void AziendaManifestazione(std::shared_ptr<model::AziendaManifestazione> p) { azienda_ = std::move(p); }

    // Gives the event a new participation list filled from the table.
    // Skip-on-error (what failed is kept in the list's lastError()).
    void CaricaAziendeManifestazione();
    // The same through a record set on AziendePerManifestazione kept open
    // by the caller (the event list reads every event's participations on
    // one connection).
    void CaricaAziendeManifestazione(storage::TableRecordset& righe);

    // The active event's code: ManifAttiva once known; otherwise the first
    // row of table ManifestazioneAttiva, which is written with this event's
    // code when the table is empty. A failure gives this event's code.
    // Skip-on-error, own database reference.
    std::int32_t ManifestazioneAttiva();

private:
    std::shared_ptr<model::AziendeManifestazione> aziende_;
    std::shared_ptr<model::AziendaManifestazione> azienda_;
};

class Manifestazioni : public LastError {
public:
    using Pointer = std::shared_ptr<model::Manifestazione>;

    // Loads every event (CaricaManifestazioni).
    Manifestazioni() { CaricaManifestazioni(); }

    // By code text ("7") or position in date order (7); empty when none.
    Pointer Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
    std::int32_t Count() const noexcept { return list_.Count(); }
    // Deletes the event and its listed participations in one transaction,
    // then takes them out of the lists. Skip-on-error: a key naming no
    // event changes nothing; a failed delete changes nothing either.
    // DatabaseCorrente ends released.
    void Remove(const IndexKey& vntIndexKey);
    // Takes the event out of the lists without touching the file: after a
    // store that did not commit, the listed object no longer matches its
    // row (CaricaManifestazioni lists the row again).
    void Dimentica(const IndexKey& vntIndexKey);
    std::vector<Pointer> NewEnum() const { return list_.NewEnum(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

    // Lists every row of the table not yet listed, each with its
    // participations, in start-date order, reading both tables once on one
    // connection. Skip-on-error.
    void CaricaManifestazioni();
    // Stores the event (a new row for codice 0, whose counter becomes the
    // code; otherwise its row, added when missing) and lists the object in
    // date order in place of the listed event with its code. Errors reach
    // the caller. DatabaseCorrente ends open on the configuration database.
    Pointer Add(Pointer NewManifestazione);

private:
    // Where an event sorts: its start date, then its code, so that events
    // of the same day keep a stable order. Kept as the event was listed: a
    // caller that changes a listed object's date does not move it.
    struct Posto {
        std::string data;
        std::int32_t codice = 0;
    };
    static bool prima(const Posto& a, const Posto& b);
    // Position (from 1) of the first entry not before `posto`.
    std::int32_t CercaPosizione(const Posto& posto) const;
    void inserisciPerData(const Pointer& evento);
    void togli(std::int32_t posizione);

    KeyedList<model::Manifestazione> list_;
    std::vector<Posto> date_;  // parallel to list_
};

}  // namespace kaldu::model
