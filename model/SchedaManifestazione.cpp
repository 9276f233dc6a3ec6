// The rules of the event window.
#include "model/SchedaManifestazione.h"

#include "core/Messaggio.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace kaldu::model {

namespace {

// Carries an event from its handover values through editing to the confirmed result. carica fills
// the dates, flags and working rows; inserisci and elimina change those rows; conferma checks
// everything and copies them to confermate_, which colonna reads. Dates come in day first and go
// out year first, so that they can be compared as numbers. Day arithmetic passes through a count
// of days, which takes care of month and year ends.
std::chrono::sys_days giorni(const Data& d) {
    return std::chrono::year_month_day{std::chrono::year{d.anno}, std::chrono::month{unsigned(d.mese)},
                                       std::chrono::day{unsigned(d.giorno)}};
}

bool soloCifre(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The order is that of the row indexes filled by RigaDaDialogo and RigheDaPartecipazioni, and
// compared in inserisci; moving a column means changing them all.
const std::array<ColonnaGriglia, kColonneGriglia> kColonneManifestazione = {{
    {"Azienda", 7},
    {"Descrizione Azienda", 15},
    {"Linea", 4},
    {"Descrizione Linea", 15},
    {"Listino", 8},
    {"Descrizione Listino", 30},
}};

bool DataValida(const Data& d) {
    // The ranges are checked before the values are cast to unsigned for the calendar types. ok()
    // then settles month lengths and leap years: 29/02/2024 passes, 29/02/2023 does not.
    if (d.anno < 1 || d.anno > 9999 || d.mese < 1 || d.mese > 12 || d.giorno < 1 || d.giorno > 31)
        return false;
    return std::chrono::year_month_day{std::chrono::year{d.anno}, std::chrono::month{unsigned(d.mese)},
                                       std::chrono::day{unsigned(d.giorno)}}
        .ok();
}

std::optional<Data> DataDaGiornoPrima(const std::string& testo) {
    const std::string t = core::Trim(testo);
    // Digits alone and at most eight of them: this keeps std::stoi from throwing and the padding
    // length below from wrapping round.
    if (!soloCifre(t) || t.size() > 8)
        return std::nullopt;
    // Restores a leading zero lost from the day: "5032024" becomes "05032024", read as 5 March
    // 2024.
    const std::string s = std::string(8 - t.size(), '0') + t;
    const Data d{std::stoi(s.substr(4, 4)), std::stoi(s.substr(2, 2)), std::stoi(s.substr(0, 2))};
    if (!DataValida(d))
        return std::nullopt;
    return d;
}

std::string DataAnnoPrima(const Data& d) {
    char buf[16];
    // Month and day are padded so that number order is date order: 5 March 2024 gives 20240305,
    // below 20241001.
    std::snprintf(buf, sizeof buf, "%d%02d%02d", d.anno, d.mese, d.giorno);
    return buf;
}

Data AggiungiGiorni(const Data& d, int n) {
    // Adding 2 to 30 December 2024 gives 1 January 2025.
    const std::chrono::year_month_day ymd{giorni(d) + std::chrono::days{n}};
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

int DifferenzaGiorni(const Data& da, const Data& a) {
    // Signed: negative when the second date comes before the first, which conferma relies on.
    return int((giorni(a) - giorni(da)).count());
}

RigaPartecipazione RigaDaDialogo(const UscitaAziendaManif& u) {
    RigaPartecipazione r;
    // The dialog's text is code, blank, name, and Mid counts from 1: "07 Moda" gives "07" and
    // "Moda".
    r[0] = core::Left(u.MyCmbAzienda, 2);
    r[1] = core::Mid(u.MyCmbAzienda, 4);
    // A company without lines gets blanks, the same filling RigheDaPartecipazioni uses; inserisci
    // trims before comparing, so blanks and an empty text match.
    if (u.MyCmbLineaListIndex == -1) {
        r[2] = core::Space(2);
        r[3] = core::Space(30);
    } else {
        r[2] = core::Trim(core::Left(u.MyCmbLinea, 2));
        r[3] = core::Mid(u.MyCmbLinea, 4);
    }
    r[4] = core::Trim(u.MytxtCollezione);
    r[5] = core::Trim(u.MytxtDescrColl);
    return r;
}

std::vector<RigaPartecipazione> RigheDaPartecipazioni(AziendeManifestazione& partecipazioni,
                                                      const Aziende& aziende) {
    std::vector<RigaPartecipazione> righe;
    for (const auto& p : partecipazioni) {
        RigaPartecipazione r;
        const std::string codice = core::Trim(p->codice);
        r[0] = codice;
        r[2] = core::Trim(p->Linea).empty() ? core::Space(2) : core::Trim(p->Linea);
        r[3] = core::Space(30);
        // For a company no longer in the list the row is kept, with its name empty and the line
        // description blank.
        if (auto azienda = aziende.Item(codice)) {
            r[1] = azienda->RagioneSociale;
            if (auto linea = azienda->Linee()->Item(r[2]))
                r[3] = linea->Descrizione;
        }
        r[4] = core::Trim(p->collezione);
        r[5] = core::Trim(p->Descrizione);
        righe.push_back(std::move(r));
    }
    return righe;
}

std::optional<EventoConfronto> EventoDiConfronto(CKALDU& app) {
    auto evento = app.Manifestazione();
    if (!evento) {
        // No active event: the latest one by start date (the list is in
        // start-date order), so that a new event must still come after it.
        auto elenco = app.Manifestazioni();
        if (elenco && elenco->Count() > 0)
            evento = elenco->Item(elenco->Count());
    }
    if (!evento)
        return std::nullopt;
    return EventoConfronto{evento->Descrizione, evento->DataInizio};
}

void SchedaManifestazione::carica(const Data& oggi) {
    // Stays -1 until conferma counts the rows, so a window left without confirming does not look
    // like one with rows.
    UserDataCount = -1;
    dataInizio = oggi;
    dataScadenza = AggiungiGiorni(oggi, 2);
    righe_ = righeIniziali;
    rigaCorrente = 0;
    if (consegna_.ManifNuova)
        return;
    descrizione = consegna_.ManifDescrizione;
    // A start date that cannot be read leaves today's in place.
    if (auto d = DataDaGiornoPrima(consegna_.ManifDataInizio))
        dataInizio = d;
    if (auto s = DataDaGiornoPrima(consegna_.ManifScadenza))
        dataScadenza = s;
    else
        dataScadenza = AggiungiGiorni(*dataInizio, 2);
    sigla = consegna_.ManifSigla;
    impostaOffertaPerLinea(consegna_.ManifOffertaPerLinea);
    // Comes after the offer flag, because clearing that one clears this one too. When the handover
    // has only this flag set, both end up on.
    if (consegna_.ManifClientiDiversiPerLinea)
        impostaClientiDiversi(true);
}

// Together with impostaClientiDiversi this keeps one rule: clienti_ is not set without offerta_.
// Each setter adjusts the other flag directly, so neither calls the other.
void SchedaManifestazione::impostaOffertaPerLinea(bool v) {
    offerta_ = v;
    if (!v)
        clienti_ = false;
}

void SchedaManifestazione::impostaClientiDiversi(bool v) {
    clienti_ = v;
    if (v)
        offerta_ = true;
}

bool SchedaManifestazione::elimina() {
    if (!puoModificare())
        return false;
    if (core::Messaggio("Confermi eliminazione ?", 4100) != platform::IDYES)
        return false;
    righe_.erase(righe_.begin() + (rigaCorrente - 1));
    // rigaCorrente counts from 1. Removing row 3 of three selects row 2; removing the sole row
    // gives 0, no selection.
    rigaCorrente = std::min<int>(rigaCorrente, int(righe_.size()));
    return true;
}

UscitaAziendaManif SchedaManifestazione::ingressoModifica() const {
    UscitaAziendaManif in;
    if (!puoModificare())
        return in;
    const auto& r = righe_[rigaCorrente - 1];
    // Codes without names, since the dialog's carica looks for its entries by code.
    in.MyCmbAzienda = r[0];
    in.MyCmbLinea = r[2];
    in.MytxtCollezione = r[4];
    in.MytxtDescrColl = r[5];
    return in;
}

bool SchedaManifestazione::inserisci(const RigaPartecipazione& riga, bool aggiungi) {
    const auto uguale = [](const std::string& a, const std::string& b) {
        return core::Trim(a) == core::Trim(b);
    };
    if (aggiungi) {
        for (const auto& r : righe_) {
            // With company 07 and collection E24 already under line A, adding 07 and E24 under
            // line B is refused. A change does not pass through this check.
            if (uguale(r[0], riga[0]) && uguale(r[4], riga[4]) && !uguale(r[2], riga[2])) {
                core::Messaggio("Una collezione deve essere abbinata solo ad una Linea !!", 4096);
                return false;
            }
        }
    }
    for (auto& r : righe_) {
        // Company, line and collection together identify a row. A match is overwritten in place,
        // which refreshes its descriptions without adding a duplicate.
        if (uguale(r[0], riga[0]) && uguale(r[2], riga[2]) && uguale(r[4], riga[4])) {
            r = riga;
            return true;
        }
    }
    righe_.push_back(riga);
    return true;
}

bool SchedaManifestazione::conferma(int32_t numeroEventi, const std::optional<EventoConfronto>& confronto) {
    if (core::Trim(descrizione).empty()) {
        core::Messaggio("Manifestazione Obbligatoria !!!", 0);
        return false;
    }
    if (!dataInizio) {
        core::Messaggio("Data Inizio Manifestazione Obbligatoria !!!", 0);
        return false;
    }
    if (!dataScadenza) {
        core::Messaggio("Data Scadenza Manifestazione Obbligatoria !!!", 0);
        return false;
    }
    if (DifferenzaGiorni(*dataInizio, *dataScadenza) < 0) {
        core::Messaggio("Data Scadenza Manifestazione minore della Data di Inizio !!!", 0);
        return false;
    }
    if (core::Trim(sigla).empty()) {
        core::Messaggio("Sigla Manifestazione Obbligatoria !!!", 0);
        return false;
    }
    // Written before the remaining checks because the comparison below reads it. A later refusal
    // leaves both dates in the handover, so the caller must go by the return value.
    consegna_.ManifDataInizio = DataAnnoPrima(*dataInizio);
    consegna_.ManifScadenza = DataAnnoPrima(*dataScadenza);
    if (consegna_.ManifNuova && numeroEventi > 0 && confronto) {
        const std::string esistente = core::Trim(confronto->DataInizio);
        const double nuova = core::Val(consegna_.ManifDataInizio);
        const double vecchia = core::Val(esistente);
        // A new event must start after the one compared: against 20240310, a start of 20240310
        // gets the same-date message and 20240309 the earlier-date one.
        if (vecchia >= nuova) {
            core::Messaggio(
                vecchia > nuova
                    ? "La Data Manifestazione e' inferiore a quella di una Manifestazione gia' esistente !!!"
                    : "Esiste gia' una Manifestazione con questa data !!!",
                0);
            // Turns the year-first text round for display: "20240310" is shown as 10/03/2024.
            platform::showMessageBox(confronto->Descrizione + "\r" + core::Mid(esistente, 7, 2) + "/" +
                                         core::Mid(esistente, 5, 2) + "/" + core::Left(esistente, 4),
                                     core::kTitoloApplicazione, 4096);
            return false;
        }
    }
    UserDataCount = int32_t(righe_.size());
    if (UserDataCount == 0) {
        core::Messaggio("Inserire almeno un Listino !!!", 0);
        return false;
    }
    // A copy, so that later edits of the working rows do not reach colonna until the next
    // confirmation.
    confermate_ = righe_;
    consegna_.ManifDescrizione = core::Trim(descrizione);
    consegna_.ManifSigla = core::Trim(sigla);
    consegna_.ManifOffertaPerLinea = offerta_;
    consegna_.ManifClientiDiversiPerLinea = clienti_;
    return true;
}

void SchedaManifestazione::chiudi() {
    consegna_.ManifDescrizione.clear();
    consegna_.ManifDataInizio.clear();
    UserDataCount = -1;
}

std::string SchedaManifestazione::colonna(int32_t indice, int c) const {
    // indice counts from 1 and gives an empty text when out of range; c counts from 0 and must be
    // an existing column.
    if (indice < 1 || indice > int32_t(confermate_.size()))
        return "";
    return confermate_[indice - 1][c];
}

}  // namespace kaldu::model
