// The rules of the offer print options window (frmOptStampa), with no
// widgets: the line entries of the company's participations in the event,
// the three states (whole event, one line, waiting for a line), the record
// of ParametriStampaCorrenti shown in and copied back from the controls'
// values, the margins' key rule and the save.
//
// The globals read: AziendaCorrente, ManifestazioneCorrenteCodice,
// ManifestazioneCorrente, ParametriStampaCorrenti (made when missing); the
// shell's CaricaParametriStampa fills the record of a line.
//
// The options of the whole event, and of a company with no line in the
// event, are those of line "  " (two blanks).
#pragma once

#include "core/Vb.h"
#include "model/AttesaDatabase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kaldu::model {
class ParametriStampa;
}

namespace kaldu::printing {

// What the option controls show, as text and ticks.
struct ValoriOpzioniStampa {
    std::string Intestazione;
    std::array<std::string, 16> indirizzi;  // txtIndirizzo1(0..7), then txtIndirizzo2(0..7)
    // txtConsIta(0), (1), txtConsIng(0), (1), ... txtConsSpa(1)
    std::array<std::string, 10> consegne;
    std::string ReportStampa;
    std::string Top, Bottom;  // the margins' texts, in the regional format
    bool Pagamento = false, Resa = false, Spedizioniere = false, PagamentoCamp = false,
         SpedizioniereCamp = false, agente = false, DesArticolo = false, TotaleOrdine = false;
};

class OpzioniStampa {
public:
    static constexpr const char* kLineaEvento = "  ";
    static constexpr const char* kReportPredefinito = "OFFSTD.rpt";

    // The load (after the window's common set-up): entries, state, record.
    // Every step goes on past a failure of the previous one.
    void carica();

    // The entries of cmbLinea: the line as the participation stores it, one
    // blank and the line's description.
    const std::vector<std::string>& voci() const { return voci_; }
    // lblLineee and cmbLinea are shown only with at least one entry.
    bool listaVisibile() const { return !voci_.empty(); }
    // False when the one line of a per-line event was chosen by the load.
    bool listaAbilitata() const { return listaAbilitata_; }
    int voceScelta() const { return scelta_; }
    // Frame3 and cmdOK: hidden while a per-line event waits for a line.
    bool opzioniVisibili() const { return opzioniVisibili_; }
    const std::string& LineaInModifica() const { return linea_; }

    // The choice of an entry (-1: none, nothing happens): that line's
    // options are loaded and shown. Errors reach the caller.
    void scegliVoce(int indice);

    // The controls' contents.
    ValoriOpzioniStampa valori;

    // "Conferma": the controls copied into ParametriStampaCorrenti with the
    // event and company, and the record stored. A margin that is not a
    // number gives a message and false (nothing stored); an empty one is 0.
    // A failed store gives its message and false; a configuration database
    // another station holds is waited for up to `attesaMassimaMs`.
    bool conferma(std::int64_t attesaMassimaMs = model::kAttesaMassimaDatabaseMs);

    // The margins' key rule: digits and the regional decimal separator pass,
    // every other key (Backspace too) is discarded without a sound.
    static void tastoMargine(int16_t& KeyAscii, const core::NumberFormat& nf);

    // The record shown in, and copied back from, the controls' values.
    static ValoriOpzioniStampa mostra(const model::ParametriStampa& p, const core::NumberFormat& nf);
    static void copia(const ValoriOpzioniStampa& v, model::ParametriStampa& p, const core::NumberFormat& nf);

private:
    void caricaLinea();

    std::vector<std::string> voci_;
    bool listaAbilitata_ = true;
    int scelta_ = -1;
    bool opzioniVisibili_ = false;
    std::string linea_;
};

// The global record, made on first use by whichever window reaches it
// first.
model::ParametriStampa& ParametriStampaCorrenti();

// The regional number format of the machine.
core::NumberFormat FormatoNumeriRegionale();

}  // namespace kaldu::printing
