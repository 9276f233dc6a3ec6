// The sales-area groups: the logic of the window frmDefAree, without any
// window, and the automatic rebuild of AreeDiVendita.
//
// TV_AC holds, per participation of the active event (company and
// collection, image 1), its imported price lists (image 3): red (255) when
// the list is in no group, 0x80000012 when it is in one. TV_NEWAC holds the
// groups (roots, image 4) with their price lists; a list in a group has the
// key of its node in TV_AC. TV_NEWAC shows every row of AreeDiVendita, of
// every company, since Conferma rewrites the whole table from it; a stored
// row whose list the event no longer imports, or that a second group
// holds, keeps a key of its own.
//
// Only Conferma and the rebuild write the table, each in one transaction;
// everything else changes the trees. The handlers ask and tell through
// Messaggio and show the busy pointer; the window only binds widgets.
#pragma once

#include "model/AttesaDatabase.h"
#include "terminal/AlberoAree.h"
#include "terminal/Terminale.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::storage {
class Database;
}

namespace kaldu::terminal {

// The messages of the tree handlers.
inline constexpr const char* MSG_DIVISA_UM =
    "I listini di un Area di Vendita devono avere la stessa Divisa/UM !!!";
inline constexpr const char* MSG_GIA_PRESENTE = "Nell'Area di Vendita Selezionata Esiste gia' un listino ";

// One row of AreeDiVendita.
struct RigaArea {
    std::string Codice;
    std::string Descrizione;
    ChiaveListino listino;  // without Istante
};

// Every row of AreeDiVendita in code order, then in storing order.
std::vector<RigaArea> LeggiAree(storage::Database& terminale);

struct EsitoRicostruzione : Esito {
    bool scritta = false;                  // the table was rewritten
    std::vector<std::string> ricostruite;  // companies whose areas come from their price lists now
    std::vector<std::string> mantenute;    // companies whose price lists could not be read: areas kept
};

// AreeDiVendita rebuilt from the price-list headers of every participation
// of the active event, each from its own company's database, and
// renumbered by grouping, currency and unit of measure with the group's
// description; in one transaction, nothing replaced unless the whole table
// could be made. A company whose headers cannot all be read keeps its
// stored rows (renumbered with the others) and the result is a failure
// naming it. A terminal database another station holds is waited for up
// to `attesaMassimaMs`, with the wait shown.
EsitoRicostruzione
RicostruisciAreeAutomatiche(std::int64_t attesaMassimaMs = model::kAttesaMassimaDatabaseMs);

// What a failed rebuild tells the user: the companies rebuilt and those
// that kept their stored areas, or that nothing was stored, and why.
std::string TestoEsitoRicostruzione(const EsitoRicostruzione& esito);

// The time text of the price-list keys: the seconds since midnight of the
// current clock as a single-precision number, "0000000000.0000" with the
// regional decimal separator. Two texts asked within one tick differ: a
// repeated (or earlier) time advances the last decimal of the previous one.
class IstantiChiave {
public:
    std::string Prossimo();

private:
    std::int64_t ultimo_ = -1;  // ten-thousandths of a second
    std::optional<char> decimale_;
};

// The data of the new-group dialog frmNewGruppo: the area's name, currency
// and unit, all required. The group is named "name # CUR/UM", as the
// automatic grouping names its groups, so that the window knows its
// currency and unit before a price list joins it.
struct SchedaNuovoGruppo {
    inline static constexpr const char* MSG_DATI_MANCANTI =
        "Inserire tutti i dati della nuova Area di Vendita";
    inline static constexpr const char* MSG_CANCELLETTO =
        "Il carattere # non e' ammesso nei dati della nuova Area di Vendita";
    inline static constexpr int LUNGHEZZA_AREA = 30;
    inline static constexpr int LUNGHEZZA_DIVISA = 5;
    inline static constexpr int LUNGHEZZA_UM = 2;

    std::string area, divisa, um;
    std::string NomeGruppo;
    bool OperazioneAnnullata = true;

    // False, with the message shown, while a field is blank or holds a "#".
    bool Conferma();
    void Chiudi() { OperazioneAnnullata = true; }
};

class DefinizioneAree {
public:
    Albero TV_AC;
    Albero TV_NEWAC;

    // Fills both trees from the event's companies and AreeDiVendita. What
    // could not be read is in the result; the rest is shown.
    Esito PreparaForm();

    // Puts the price list `listino` (a key of TV_AC) into the group of
    // `destinazione` (a group of TV_NEWAC, or a price list in it). A list
    // held by another group moves. False, with the reason shown, when the
    // group holds it already or has another currency or unit.
    bool InserisciInGruppo(const std::string& listino, const std::string& destinazione);
    // Takes the price list `nodo` of TV_NEWAC out of its group.
    bool TogliDaGruppo(const std::string& nodo);

    // Conferma: AreeDiVendita rewritten from TV_NEWAC. False, with the
    // reason shown, when nothing could be stored: the window stays open.
    // Refused while the stored areas could not be read by the last
    // PreparaForm: TV_NEWAC lacks them, and the rewrite would drop them.
    bool Conferma();

    // The groups of TV_NEWAC (its roots), with or without price lists.
    int CntGruppo() const;

    enum class NuovoGruppoEsito { Aggiunto, Vuoto, Esistente };
    // A root group named `nome` (trimmed); an empty or taken name is said.
    NuovoGruppoEsito NuovoGruppo(const std::string& nome);

    // Command2 on the selected node (a group, or a price list of it).
    void EliminaGruppo(const std::string& selezionato);
    // Command5; `congela` freezes (true) and lifts (false) the trees' drawing.
    void EliminaTutti(const std::function<void(bool)>& congela = {});

    // Command3: the rebuild and PreparaForm when TV_NEWAC is empty, else the
    // placement of every red price list.
    EsitoRicostruzione CreazioneAutomatica();
    void Collocazione();

    IstantiChiave& Istanti() { return istanti_; }

private:
    std::string NuovaChiave(const std::string& chiave);
    std::string ChiaveGruppoLibera(const std::string& chiave) const;
    IstantiChiave istanti_;
    bool areeNonLette_ = false;  // the last PreparaForm could not read the stored areas
};

}  // namespace kaldu::terminal
