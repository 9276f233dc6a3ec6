// The rules of the participation dialog, with no widgets: the company and
// line entries, the choices made at load from the in-values, the company
// change (lines refilled, hidden for a company without lines), the checks
// of "Conferma" and the out-values. The dialog binds its controls to it.
#pragma once

#include "model/SchedaManifestazione.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::model {

class Aziende;

struct VoceLinea {
    std::string codice;
    std::string descrizione;
    std::string testo() const { return codice + " " + descrizione; }
};

struct VoceAzienda {
    std::string codice;
    std::string ragioneSociale;
    std::vector<VoceLinea> linee;
    std::string testo() const { return codice + " " + ragioneSociale; }
};

// The companies with their lines, in the order of the application object's
// lists.
std::vector<VoceAzienda> VociAziende(const Aziende& aziende);

// What the event window reads of the stored configuration when it needs it:
// the companies for its rows, and the events a new one is compared with.
struct FontiManifestazione {
    std::function<std::vector<VoceAzienda>()> aziende;
    std::function<int32_t()> numeroEventi;
    std::function<std::optional<EventoConfronto>()> confronto;
};
// The application object's companies and events.
FontiManifestazione FontiDaApplicazione();

class SchedaAziendaManif {
public:
    // In- and out-values (UscitaAziendaManif's meaning); a fresh object
    // holds 0, 0 and empty texts.
    UscitaAziendaManif valori;

    std::vector<VoceAzienda> aziende;

    // Load: false when there is no company (the message is shown and the
    // dialog closes). Otherwise the in-values choose the company and line.
    bool carica();

    // The current choices (-1: none) and the lines of the chosen company.
    int aziendaScelta() const { return azienda_; }
    int lineaScelta() const { return linea_; }
    const std::vector<VoceLinea>& linee() const;
    // The line list and its label are shown only when it has entries.
    bool lineeVisibili() const { return !linee().empty(); }

    // The company change: the lines refilled, none chosen.
    void scegliAzienda(int posizione);
    void scegliLinea(int posizione);

    std::string collezione;
    std::string descrizione;

    // "Conferma": the checks with their messages; true with the out-values
    // set when the dialog may close.
    bool conferma();
    // "Chiudi", and any other way of closing: cancelled.
    void chiudi() { valori.MyCmbAziendaListIndex = -1; }

private:
    int azienda_ = -1;
    int linea_ = -1;
};

}  // namespace kaldu::model
