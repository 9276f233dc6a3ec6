/*
 * Lists the prices of articles found in several collections and deletes the ones the user ticks.
 * carica runs the search held in articoli and copies its rows and price lists into the two list
 * widgets. After that the ticks live in two places: leggiSegni copies them from LV into articoli
 * and mostraSegni writes them back, so an action that works on the rows must read them first.
 * conferma checks the ticks, deletes and closes, and done tells the shell whether the window ended
 * in a confirmation.
 */
#include "ui/checks/frmCntArt.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/ListaSpuntabile.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

namespace kaldu::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Joins the messages with a line break between them, so that several errors fit in one message
// box; an empty list gives an empty string.
std::string unaRiga(const std::vector<std::string>& righe) {
    std::string s;
    for (const auto& r : righe)
        s += (s.empty() ? "" : "\n") + r;
    return s;
}

}  // namespace

frmCntArt::frmCntArt(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCntArt");
    setWindowTitle("Articoli presenti su piu' Listini");
    Label7 = bandaTitolo(*this, "    Articoli presenti su piu' Listini");
    Label1 = new QLabel("Selezionare i Prezzi da Eliminare", this);
    Label1->setObjectName("Label1");
    LV = new ListaSpuntabile(this);
    LV->setObjectName("LV");
    LV->impostaColonne({{"Azienda", 8},
                        {"Articolo", 19},
                        {"Divisa", 6},
                        {"Prezzo", 9},
                        {"Listino", 10},
                        {"Area Ven.", 8},
                        {"UM", 5},
                        {"T", 3},
                        {"C", 3},
                        {"Prezzo", 9}});
    // The ten column widths above total 80; asking for 82 leaves a small margin beside them.
    LV->setMinimumSize(larghezzaQ(*LV, 82), LV->fontMetrics().height() * 14);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    LV_Collezioni = new ListaSpuntabile(this);
    LV_Collezioni->setObjectName("LV_Collezioni");
    LV_Collezioni->impostaColonne({{"Collezione", 12}});
    LV_Collezioni->setFixedWidth(larghezzaQ(*LV_Collezioni, 16));
    Label2->setFixedWidth(larghezzaQ(*LV_Collezioni, 16));
    cmdAggionaListaPrezzi = new QPushButton("Aggiorna", this);
    cmdAggionaListaPrezzi->setObjectName("cmdAggionaListaPrezzi");
    // A button in a QDialog is auto-default unless told otherwise, and Enter could then press it
    // and recompute the marks.
    cmdAggionaListaPrezzi->setAutoDefault(false);
    connect(cmdAggionaListaPrezzi, &QPushButton::clicked, this, protetto([this] { aggiorna(); }));
    cmbColl = new QComboBox(this);
    cmbColl->setObjectName("cmbColl");
    // Ticks made by hand are stored in articoli before the choice is applied; without that first
    // step mostraSegni would overwrite them with older values. The activated signal fires for the
    // user's choices, not when code changes the current item.
    connect(cmbColl, &QComboBox::activated, this, protetto([this](int) {
                leggiSegni();
                articoli.scegliCollezione(cmbColl->currentText().toStdString());
                mostraSegni();
            }));

    auto* collezioni = new QVBoxLayout;
    collezioni->addWidget(Label2);
    collezioni->addWidget(LV_Collezioni, 1);
    collezioni->addWidget(cmdAggionaListaPrezzi);
    collezioni->addWidget(cmbColl);
    auto* centro = new QHBoxLayout;
    centro->addWidget(LV, 1);
    centro->addLayout(collezioni);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label7);
    layout->addWidget(Label1);
    layout->addLayout(centro, 1);
    layout->addLayout(pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { reject(); }));
    // The helper creates both buttons, so they are looked up by the object names passed to it, and
    // only after that call.
    cmdOK = findChild<QPushButton*>("cmdOK");
    cmdCancel = findChild<QPushButton*>("cmdCancel");
    forwardKeysToShell(*this);
}

void frmCntArt::carica() {
    // Cleared at each load, so that afterwards the flag tells how this opening of the window
    // ended; done sets it again on a cancel.
    core::G().OperazioneAnnullata = false;
    impostaForm(*this);
    Label2->setText(
        "Selezionare le Collezioni di cui vuoi MANTENERE il prezzo dell'articolo e premi aggiorna.");
    {
        BusyPointer occupato;
        LV->svuota();
        articoli.carica();
        for (std::size_t i = 0; i < articoli.righe.size(); ++i) {
            const auto& r = articoli.righe[i];
            // The key of a row is its index in articoli.righe written as text, "0" for the first,
            // which is how the ticks find their way back. The last column starts empty.
            LV->aggiungi(QString::number(i),
                         {qs(r.azienda()), qs(r.articolo()), qs(r.divisa()), qs(r.prezzo()), qs(r.listino()),
                          qs(r.raggr()), qs(r.um()), qs(r.tipoColore()), qs(r.codiCosto()), QString()},
                         false);
        }
        LV_Collezioni->svuota();
        for (const auto& l : articoli.listini)
            LV_Collezioni->aggiungi(qs("K_" + l), {qs(l)}, false);
    }
    // Shown after the block above has ended, so the busy pointer is gone before the user has to
    // answer. The lists keep whatever was loaded.
    if (!articoli.errori.empty())
        core::Messaggio(unaRiga(articoli.errori), 4096);
}

// Relies on LV holding one row for each entry of articoli.righe, keyed by index. Reordering that
// vector without refilling LV would attach ticks to the wrong prices.
void frmCntArt::leggiSegni() {
    for (std::size_t i = 0; i < articoli.righe.size(); ++i)
        articoli.righe[i].selezionata = LV->spuntato(QString::number(i));
}

void frmCntArt::mostraSegni() {
    for (std::size_t i = 0; i < articoli.righe.size(); ++i)
        LV->spunta(QString::number(i), articoli.righe[i].selezionata);
}

void frmCntArt::aggiorna() {
    if (articoli.listini.empty())
        return;
    std::set<std::string> daTenere;
    // Takes off the two characters of the "K_" prefix that carica put on the key: "K_AB" becomes
    // "AB". With nothing ticked the set is empty and the update still runs.
    for (const auto& chiave : LV_Collezioni->chiaviSpuntate())
        daTenere.insert(chiave.mid(2).toStdString());
    leggiSegni();
    articoli.aggiorna(daTenere);
    mostraSegni();
}

void frmCntArt::conferma() {
    leggiSegni();
    // Both refusals return before anything is deleted and leave the window open for the ticks to
    // be corrected.
    switch (articoli.verifica()) {
    case hostfiles::VerificaSegni::NessunaSelezionata:
        core::Messaggio(hostfiles::kSelezionaPrezzi, 4096);
        return;
    case hostfiles::VerificaSegni::PiuPrezziPerArticolo:
        core::Messaggio(hostfiles::kSelezionaPerArticolo, 4096);
        return;
    case hostfiles::VerificaSegni::Valida:
        break;
    }
    const auto esito = articoli.cancella();
    if (!esito.errori.empty()) {
        // The window stays open with its marks, so that "Conferma" can be
        // tried again once the database is free (rows already deleted are
        // then simply not found), or left with "Chiudi".
        core::Messaggio(unaRiga(esito.errori), 4096);
        return;
    }
    // Must come before accept, which calls done, where this flag decides whether the operation
    // counts as cancelled.
    confermata_ = true;
    accept();
}

void frmCntArt::done(int r) {
    // Anything but a confirmation ("Chiudi", Escape, the close box) is a
    // cancel to the shell.
    if (!confermata_)
        core::G().OperazioneAnnullata = true;
    QDialog::done(r);
}

}  // namespace kaldu::ui
