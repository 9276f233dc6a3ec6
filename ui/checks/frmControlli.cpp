/*
 * Runs one of seven checks on the imported data and reports its outcome. conferma takes the index
 * of the chosen option, and esegui answers with a failure message, a no-errors message or a window
 * of results. The last check goes further: it collects values from its results and, after a yes/no
 * question, has a fictitious price assigned to them. The same index, 0 to 6, selects the option
 * text, the check and its title, so their orders must agree. Closing drops the work table.
 */
#include "ui/checks/frmControlli.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Shell.h"
#include "hostfiles/ControlliDati.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "ui/checks/frmStampaControlli.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

constexpr const char* kOpzioni[] = {
    "Verifica che il listino abituale del cliente abbia una corrispondenza con un listino memorizzato "
    "(a101_raggr con f315_raggr)",
    "Verifica che le righe di listino abbiano una corrispondente testata (f315 con f314)",
    "Verifica che un articolo sia presente in un solo Listino (anche se con piu' valute)",
    "Verifica che gli articoli presenti nei listini (f315) siano codificati nell'archivio articoli (a300)",
    "Verifica che le testate di listino abbiano almeno una corrispondente riga (f314 con f315)",
    "Verifica che gli articoli presenti nei listini (f315) siano presenti in tutte le valute delle testate "
    "(f314)",
    "Verifica che ogni articolo codificato nell'archivio articoli (a300) abbia un prezzo associato (f315)",
};

// A check that could not run is said so: its silence would read as a clean
// database.
void riportaFallimento(const std::string& errore) {
    core::Messaggio("Controllo non eseguito: " + errore, 4096);
}

}  // namespace

frmControlli::frmControlli(QWidget* parent) : QDialog(parent) {
    setObjectName("frmControlli");
    setWindowTitle("Controlli");
    Label7 = bandaTitolo(*this, "    Controlli di congruita' sui dati importati");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label7);
    std::vector<QString> testi;
    for (const char* t : kOpzioni)
        testi.emplace_back(t);
    opzioni_ = std::make_unique<GruppoOpzioni>(this, "OptControlli", testi);
    // The count is fixed by the size of OptControlli and must equal the number of texts in
    // kOpzioni; a new check has to change both.
    for (int i = 0; i < 7; ++i) {
        OptControlli[std::size_t(i)] = opzioni_->pulsante(i);
        layout->addWidget(OptControlli[std::size_t(i)]);
    }
    layout->addLayout(pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { reject(); }));
    cmdOK = findChild<QPushButton*>("cmdOK");
    cmdCancel = findChild<QPushButton*>("cmdCancel");
    forwardKeysToShell(*this);
    impostaForm(*this);
}

// Defined here because the header only forward-declares GruppoOpzioni, and the unique_ptr needs
// the complete type to delete it.
frmControlli::~frmControlli() = default;

void frmControlli::conferma() {
    // A negative index means that no option is chosen; the button then does nothing and the window
    // stays open.
    if (const int i = opzioni_->scelta(); i >= 0)
        esegui(i);
}

// The index must be 0 to 6, since it also indexes kControlli without a check. The public Controllo
// methods come straight here, whatever option is selected.
void frmControlli::esegui(int indice) {
    const auto esito = hostfiles::EseguiControllo(indice);
    if (!esito.eseguito) {
        riportaFallimento(esito.errore);
        return;
    }
    if (esito.righe == 0) {
        core::Messaggio(hostfiles::kNessunErrore, 4096);
        return;
    }
    const std::string titolo = hostfiles::kControlli[std::size_t(indice)].titolo;
    std::vector<std::string> seriali;
    try {
        // The results window lives only inside this block, so it is destroyed before the price
        // question below appears. An Error raised while it is built or filled is reported like a
        // check that did not run.
        frmStampaControlli risultati(this);
        // Checks 0 to 5 end with showing their results; only index 6 goes on to gather the column
        // values used below.
        if (indice != 6) {
            risultati.impostaTitolo(titolo);
            risultati.mostra();
            return;
        }
        seriali = risultati.getColumnValues(titolo, 3, 6);
    } catch (const Error& e) {
        riportaFallimento(testoErrore(e).toStdString());
        return;
    }
    if (seriali.empty())
        return;
    const std::string domanda = core::Shell().Traduci(hostfiles::DomandaPrezzoFittizio());
    // Any answer but Yes leaves without assigning prices.
    if (platform::showMessageBox(domanda, "", platform::MB_YESNO) != platform::IDYES)
        return;
    const auto prezzi = hostfiles::AssegnaPrezzoFittizio(seriali);
    // Full success is silent. A message appears on failure, or when some articles were skipped
    // because they have gained a price since the check, and then both counts are given.
    if (!prezzi.riuscito)
        core::Messaggio("Prezzi fittizi non assegnati: " + prezzi.errori.front(), 4096);
    else if (prezzi.saltati > 0)
        core::Messaggio("Prezzi fittizi assegnati: " + std::to_string(prezzi.aggiunti) +
                            "; articoli saltati " +
                            "perche' hanno ora un prezzo: " + std::to_string(prezzi.saltati),
                        4096);
}

void frmControlli::done(int r) {
    // A failed drop is reported but does not keep the window open. Sitting in done, this step
    // covers the button, Escape and the close box alike.
    if (const std::string e = hostfiles::EliminaTabellaControlli(); !e.empty())
        core::Messaggio("Tabella TMP_AC non eliminata: " + e, 4096);
    QDialog::done(r);
}

}  // namespace kaldu::ui
