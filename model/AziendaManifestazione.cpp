// Participations of an event and their rows in AziendePerManifestazione.
#include "model/AziendaManifestazione.h"

#include "core/OnError.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/ConfigDb.h"
#include "model/RecordFields.h"
#include "platform/TextCase.h"

namespace kaldu::model {

namespace {
// Keeps one event's participations in step between an in-memory list and their table rows. The
// list's own event code goes into each entry and each row search, so it must be set before
// anything is added, loaded or removed. Loading runs from CaricaDaTabella through CaricaDa to
// AddFromDB, which touches memory only, while Add and Remove change both list and table. Item and
// Remove find entries through the same positionOf. Add lets errors out; loading and Remove collect
// them with SkipOnError.
constexpr const char* kTabella = "AziendePerManifestazione";
// A control character: no company, line or collection code holds one.
constexpr char kSeparatore = '\x1f';

using AM = AziendaManifestazione;

// The row of a participation, in the order Add writes it.
const CampiRecord<AM>& campi() {
    static const CampiRecord<AM> c = {
        {"Manifestazione", &AM::Manifestazione},
        {"Azienda", &AM::codice},
        {"Linea", &AM::Linea},
        {"Collezione", &AM::collezione},
        {"DescrizioneCollezione", &AM::Descrizione},
    };
    return c;
}

// Only empty values are filled: a Linea of "A" stays one character long. It must run before the
// key is built, so that list key, row search and stored row use the same text.
void riempiConBlank(std::string& Linea, std::string& collezione, std::string& Descrizione) {
    if (Linea.empty())
        Linea = std::string(2, ' ');
    if (collezione.empty())
        collezione = std::string(5, ' ');
    if (Descrizione.empty())
        Descrizione = std::string(60, ' ');
}
}  // namespace

std::string AziendaManifestazione::GetPath() const {
    return CartellaAzienda(codice);
}

std::string AziendeManifestazione::Chiave(const std::string& codice, const std::string& Linea,
                                          const std::string& collezione) {
    return codice + kSeparatore + Linea + kSeparatore + collezione;
}

AziendeManifestazione::Pointer AziendeManifestazione::nuova(const std::string& codice,
                                                            const std::string& Linea,
                                                            const std::string& collezione,
                                                            const std::string& Descrizione) const {
    auto p = std::make_shared<model::AziendaManifestazione>();
    p->collezione = collezione;
    // Copied at this moment: changing the list's event code later leaves entries already made with
    // the old one.
    p->Manifestazione = Manifestazione;
    p->codice = codice;
    p->Linea = Linea;
    p->Descrizione = Descrizione;
    return p;
}

std::int32_t AziendeManifestazione::positionOf(const IndexKey& vntIndexKey) const {
    // A lookup by position ends here even when it gives 0, as it has no text to compare with the
    // joined codes below.
    if (const std::int32_t at = list_.PositionOf(vntIndexKey); at != 0 || vntIndexKey.byPosition())
        return at;
    // The codes joined without separator, as callers outside the list
    // write a participation's key.
    for (std::int32_t i = 1; i <= list_.Count(); ++i) {
        const auto& p = *list_.Item(i);
        // Blanks count here: company "01", a blank line and collection "BBA" match "01  BBA", not
        // "01BBA".
        if (platform::equalsNoCase(p.codice + p.Linea + p.collezione, vntIndexKey.key()))
            return i;
    }
    return 0;
}

AziendeManifestazione::Pointer AziendeManifestazione::Item(const IndexKey& vntIndexKey) const {
    const std::int32_t at = positionOf(vntIndexKey);
    return at == 0 ? Pointer{} : list_.Item(at);
}

AziendeManifestazione::Pointer AziendeManifestazione::Add(const std::string& codice, std::string& Linea,
                                                          std::string& collezione, std::string& Descrizione) {
    riempiConBlank(Linea, collezione, Descrizione);
    // Same company and collection, same line once trimmed; codes compare
    // without regard to case like the key and the table's index.
    for (std::int32_t i = 1; i <= list_.Count(); ++i) {
        const auto& p = *list_.Item(i);
        // Chiave keeps blanks, so "A" and "A " give different keys; trimming the line here makes
        // them one participation.
        if (platform::equalsNoCase(p.codice, codice) &&
            platform::equalsNoCase(core::Trim(p.Linea), core::Trim(Linea)) &&
            platform::equalsNoCase(p.collezione, collezione)) {
            // The old entry must go before the new one is listed, or an equal key would be refused
            // as a duplicate.
            list_.Remove(i);
            break;
        }
    }
    auto nuovo = nuova(codice, Linea, collezione, Descrizione);
    list_.Add(nuovo, Chiave(codice, Linea, collezione));

    {
        auto db = openConfigIntoCurrent();
        auto rs = openKeyedTable(*db, kTabella);
        rs.seek("=", {Manifestazione, codice, Linea, collezione});
        // Adding a participation again edits its existing row, for example to change the
        // description.
        if (rs.noMatch())
            rs.addNew();
        else
            rs.edit();
        scriviCampi(rs, *nuovo, campi());
        rs.update();
        rs.close();
    }
    closeAndReleaseCurrent();
    return nuovo;
}

AziendeManifestazione::Pointer AziendeManifestazione::AddFromDB(const std::string& codice, std::string& Linea,
                                                                std::string& collezione,
                                                                std::string& Descrizione) {
    riempiConBlank(Linea, collezione, Descrizione);
    auto nuovo = nuova(codice, Linea, collezione, Descrizione);
    list_.Add(nuovo, Chiave(codice, Linea, collezione));
    return nuovo;
}

void AziendeManifestazione::Remove(const IndexKey& vntIndexKey) {
    const std::int32_t at = positionOf(vntIndexKey);
    if (at == 0) {
        keepError(std::nullopt);  // nothing named, nothing failed
        return;
    }
    // Holds the entry so that the row is sought by its stored codes, whichever form of key the
    // caller gave.
    const Pointer p = list_.Item(at);
    core::SkipOnError steps;
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigIntoCurrent(); });
    if (db) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabella);
            rs.seek("=", {Manifestazione, p->codice, p->Linea, p->collezione});
            if (!rs.noMatch())
                rs.del();
            rs.close();
        });
    }
    closeAndReleaseCurrent();
    // Runs even if the deletion failed; a row left in the table is then listed again by the next
    // load.
    list_.Remove(at);
    keepError(steps);
}

// The list is not emptied first: a row already listed is recorded as an error and the loading goes
// on.
void AziendeManifestazione::CaricaDa(storage::TableRecordset& righe) {
    core::SkipOnError steps;
    steps.step([&] {
        righe.seek(">=", {Manifestazione, "", ""});
        for (; !righe.eof(); righe.moveNext()) {
            // Rows come in index order, so the first one of another event ends the reading.
            if (righe.field("Manifestazione").isNull() ||
                fieldLong(righe.field("Manifestazione")) != Manifestazione)
                break;
            if (!rigaCompleta(righe, campi()))
                continue;
            // A new object for each row, so no value carries over from the previous one.
            AM riga;
            leggiCampi(righe, riga, campi(), steps);
            steps.step([&] { AddFromDB(riga.codice, riga.Linea, riga.collezione, riga.Descrizione); });
        }
    });
    keepError(steps);
}

void AziendeManifestazione::CaricaDaTabella() {
    core::SkipOnError steps;
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigDatabase(); });
    if (db) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabella);
            CaricaDa(rs);
            rs.close();
        });
        db->close();
    }
    // CaricaDa has already kept its own result; storing an error-free one here would wipe out a
    // failure it recorded.
    if (steps.error())
        keepError(steps);
}

}  // namespace kaldu::model
