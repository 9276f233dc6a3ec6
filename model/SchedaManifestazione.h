// The rules of the event window, with no widgets: the hand-over values the
// opener fills and reads back, the day-first / year-first date conversions,
// the coupled per-line options, the participation rows with their one-line
// rule, and the checks of "Conferma" with their messages (through
// Messaggio). The window only binds its controls to this object.
//
// The opener may hand the stored participations of an existing event in
// (RigheDaPartecipazioni) before the window loads, so that changing an event
// does not mean entering every row again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::model {

class AziendeManifestazione;
class Aziende;
class CKALDU;

// The values the opener sets before it shows the window and reads after it
// closed. Dates: day first on entry ("ddmmyyyy", leading zeros may be
// missing), year first ("yyyymmdd") after a confirmation.
struct ConsegnaManifestazione {
    bool ManifNuova = true;
    std::string ManifDescrizione;
    std::string ManifDataInizio;
    std::string ManifScadenza;
    std::string ManifSigla;
    bool ManifOffertaPerLinea = false;
    bool ManifClientiDiversiPerLinea = false;
};

struct Data {
    int anno = 0;
    int mese = 0;
    int giorno = 0;
    friend bool operator==(const Data&, const Data&) = default;
};

// A calendar date, or none.
bool DataValida(const Data& d);
// "ddmmyyyy" with leading zeros filled in to eight digits; none when the
// text is not such a run of digits or no calendar date.
std::optional<Data> DataDaGiornoPrima(const std::string& testo);
// "yyyymmdd".
std::string DataAnnoPrima(const Data& d);
// The date `giorni` days later (or earlier).
Data AggiungiGiorni(const Data& d, int giorni);
// Days from `da` to `a` (negative when `a` comes first).
int DifferenzaGiorni(const Data& da, const Data& a);

// The grid's six columns: company code and name, line code and description,
// price-list code and description.
using RigaPartecipazione = std::array<std::string, 6>;
inline constexpr int kColonneGriglia = 6;

struct ColonnaGriglia {
    const char* intestazione;  // Italian heading, shown through Traduci
    int larghezzaQ;            // width in capital letters "Q"
};
extern const std::array<ColonnaGriglia, kColonneGriglia> kColonneManifestazione;

// What the participation dialog hands back, as the window reads it.
struct UscitaAziendaManif {
    int32_t MyCmbAziendaListIndex = 0;
    int32_t MyCmbLineaListIndex = 0;
    std::string MyCmbAzienda;
    std::string MyCmbLinea;
    std::string MytxtCollezione;
    std::string MytxtDescrColl;
};
// The grid row for a confirmed dialog: the code is the entry's first two
// characters, the name what follows the code and its blank; a company
// without a chosen line gets two blanks and thirty blanks.
RigaPartecipazione RigaDaDialogo(const UscitaAziendaManif& u);

// The rows of an event's stored participations, in list order, with the
// company names and line descriptions of the companies listed.
std::vector<RigaPartecipazione> RigheDaPartecipazioni(AziendeManifestazione& partecipazioni,
                                                      const Aziende& aziende);

// The event a new one is compared with: the current event; when there is
// none while events exist, the one that starts last.
struct EventoConfronto {
    std::string Descrizione;
    std::string DataInizio;  // yyyymmdd
};
std::optional<EventoConfronto> EventoDiConfronto(CKALDU& app);

class SchedaManifestazione {
public:
    explicit SchedaManifestazione(ConsegnaManifestazione& consegna) : consegna_(consegna) {}

    // Rows shown when the window loads (stored participations); before carica.
    std::vector<RigaPartecipazione> righeIniziali;

    // Load: UserDataCount -1, today and two days later, then the values of
    // an existing event. An unreadable start date keeps today.
    void carica(const Data& oggi);

    std::string descrizione;
    std::optional<Data> dataInizio;
    std::optional<Data> dataScadenza;
    std::string sigla;
    bool offertaPerLinea() const { return offerta_; }
    bool clientiDiversi() const { return clienti_; }
    // The coupling: customers per line needs the offer per line.
    void impostaOffertaPerLinea(bool v);
    void impostaClientiDiversi(bool v);

    // The data rows (grid rows 1..n) and the current row (0: the heading).
    const std::vector<RigaPartecipazione>& righe() const { return righe_; }
    int rigaCorrente = 0;

    // "Elimina": asks, then removes the current row. True when removed.
    bool elimina();
    // "Modifica" needs a current data row; its in-values for the dialog.
    bool puoModificare() const { return rigaCorrente >= 1 && rigaCorrente <= int(righe_.size()); }
    UscitaAziendaManif ingressoModifica() const;
    // Takes a confirmed dialog's row: "Aggiungi" refuses a price list of a
    // company already tied to another line; a row with the same company,
    // line and price list is rewritten, else one is added. False: refused.
    bool inserisci(const RigaPartecipazione& riga, bool aggiungi);

    // "Conferma": every check with its message; true when the window may
    // close, with the hand-over values and the confirmed rows set.
    // `numeroEventi` and `confronto` describe the stored events.
    bool conferma(int32_t numeroEventi, const std::optional<EventoConfronto>& confronto);
    // "Chiudi".
    void chiudi();

    int32_t UserDataCount = -1;
    // The confirmed rows' properties, by index from 1; empty outside.
    std::string AziendaManifestazioneCodice(int32_t indice) const { return colonna(indice, 0); }
    std::string AziendaManifestazioneLinea(int32_t indice) const { return colonna(indice, 2); }
    std::string AziendaManifestazioneCollezione(int32_t indice) const { return colonna(indice, 4); }
    std::string AziendaManifestazioneDescrizione(int32_t indice) const { return colonna(indice, 5); }
    const std::vector<RigaPartecipazione>& confermate() const { return confermate_; }

private:
    std::string colonna(int32_t indice, int c) const;

    ConsegnaManifestazione& consegna_;
    bool offerta_ = false;
    bool clienti_ = false;
    std::vector<RigaPartecipazione> righe_;
    std::vector<RigaPartecipazione> confermate_;
};

}  // namespace kaldu::model
