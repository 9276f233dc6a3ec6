// The sales-area groups window.
#include "ui/terminal/frmDefAree.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "model/NodiAlbero.h"
#include "platform/MessageBox.h"
#include "printing/CPrintListView.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"
#include "ui/terminal/frmNewGruppo.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace kaldu::ui {

namespace {

// The names returned are also the keys of the image list that stampa() fills, so a new image needs
// an entry in both places. Any value not listed is shown as "azienda".
std::string immagineDi(int immagine) {
    switch (immagine) {
    case terminal::IMMAGINE_GRUPPO:
        return "gruppo";
    case terminal::IMMAGINE_LISTINO:
        return "listino";
    default:
        return "azienda";
    }
}

// The widget shows the model: filled anew, the selection kept by key.
void riempi(AlberoChiavi& t, const terminal::Albero& a) {
    // Read before the reload, since filling the tree anew discards its items and with them the
    // selection.
    const std::string selezionata = t.chiaveSelezionata();
    model::NodiAlbero nodi;
    for (const auto& n : a.Nodi()) {
        auto nodo = nodi.Add(n.padre, n.chiave, n.testo, immagineDi(n.immagine));
        nodo->ForeColor = n.colore;
        nodo->Expanded = n.espanso;
    }
    t.carica(nodi);
    t.seleziona(selezionata);
}

// The expanded state the user left in the widget, back into the model.
void leggiEspansi(AlberoChiavi& t, terminal::Albero& a) {
    // Items are matched to model nodes by key, and an item whose key the model does not know is
    // skipped.
    for (QTreeWidgetItemIterator it(&t); *it; ++it)
        if (auto* n = a.Trova(t.chiave(*it)))
            n->espanso = (*it)->isExpanded();
}

// TV_NEWAC as the tree printer reads it.
printing::NodoAlbero copia(const terminal::Albero& a, const terminal::Nodo& n) {
    printing::NodoAlbero out(n.testo, immagineDi(n.immagine), n.espanso);
    for (const auto* f : a.Figli(n.chiave))
        out.figli.push_back(copia(a, *f));
    return out;
}

}  // namespace

frmDefAree::frmDefAree(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDefAree");
    setWindowTitle("Definizione Aree di Vendita");

    auto* titolo = bandaTitolo(*this, "    Definizione Aree Di Vendita");
    auto* label1 = new QLabel(this);  // decoration
    label1->setObjectName("Label1");
    auto* image1 = new QLabel(this);
    image1->setObjectName("Image1");
    auto* shape1 = new QFrame(this);
    shape1->setObjectName("Shape1");
    shape1->setFrameShape(QFrame::HLine);

    auto* label2 = new QLabel("Listini Importati", this);
    label2->setObjectName("Label2");
    auto* label3 = new QLabel("Aree di Vendita per i Terminalini", this);
    label3->setObjectName("Label3");
    auto* ac = new AlberoChiavi(this);
    ac->setObjectName("TV_AC");
    auto* newac = new AlberoChiavi(this);
    newac->setObjectName("TV_NEWAC");
    TV_AC_ = ac;
    TV_NEWAC_ = newac;
    for (auto* t : {TV_AC_, TV_NEWAC_})
        t->setMinimumSize(larghezzaQ(*t, 30), 360);

    // A list dropped on TV_NEWAC joins the group under the drop (from
    // TV_AC, or from another group); a group's list dropped back on TV_AC
    // leaves its group.
    newac->rilasciato = [this](AlberoChiavi&, const std::string& k, const std::string& su) {
        inserisci(k, su);
    };
    // Only drags that start in TV_NEWAC count: moving a list within TV_AC changes nothing.
    ac->rilasciato = [this, newac](AlberoChiavi& da, const std::string& k, const std::string&) {
        if (&da == newac)
            togli(k);
    };

    auto* c1 = pulsante(this, "Command1", "Definisci una Nuova Area di Vendita");
    auto* c2 = pulsante(this, "Command2", "Elimina Area di Vendita");
    auto* c3 = pulsante(this, "Command3", "Creazione Automatica Gruppi Aree di Vendita");
    auto* c5 = pulsante(this, "Command5", "Elimina tutte le Aree di Vendita");
    connect(c1, &QPushButton::clicked, this, protetto([this] { nuovoGruppo(); }));
    connect(c2, &QPushButton::clicked, this, protetto([this] { eliminaGruppo(); }));
    connect(c3, &QPushButton::clicked, this, protetto([this] { creazioneAutomatica(); }));
    connect(c5, &QPushButton::clicked, this, protetto([this] { eliminaTutti(); }));

    auto* barra = new QFrame(this);
    barra->setObjectName("Picture2");
    barra->setFrameShape(QFrame::StyledPanel);
    auto* shape3 = new QFrame(barra);
    shape3->setObjectName("Shape3");
    shape3->setFrameShape(QFrame::VLine);
    auto* c4 = pulsante(barra, "Command4", "Stampa");
    auto* chiudi = pulsante(barra, "cmdCancel", "Chiudi");
    auto* ok = pulsante(barra, "cmdOK", "Conferma");
    connect(c4, &QPushButton::clicked, this, protetto([this] { stampa(); }));
    connect(chiudi, &QPushButton::clicked, this, protetto([this] { reject(); }));
    connect(ok, &QPushButton::clicked, this, protetto([this] { conferma(); }));
    auto* righeBarra = new QHBoxLayout(barra);
    righeBarra->addWidget(c4);
    righeBarra->addWidget(shape3);
    righeBarra->addStretch();
    righeBarra->addWidget(chiudi);
    righeBarra->addWidget(ok);

    auto* griglia = new QGridLayout;
    griglia->addWidget(label2, 0, 0);
    griglia->addWidget(label3, 0, 1);
    griglia->addWidget(TV_AC_, 1, 0);
    griglia->addWidget(TV_NEWAC_, 1, 1);
    auto* comandi = new QHBoxLayout;
    for (auto* b : {c1, c2, c3, c5})
        comandi->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    auto* testa = new QHBoxLayout;
    testa->addWidget(image1);
    testa->addWidget(titolo, 1);
    testa->addWidget(label1);
    layout->addLayout(testa);
    layout->addWidget(shape1);
    layout->addLayout(griglia, 1);
    layout->addLayout(comandi);
    layout->addWidget(barra);

    // Enter with a list and a group selected puts the list in; Delete takes
    // the selected list out of its group; Escape is Chiudi.
    enterMovesOn(*this);
    setCloseButton(chiudi);
    // Both trees get the handler, so Enter works whichever has the focus. 13 is the carriage
    // return, and setting k to 0 marks the key as used so that it has no further effect.
    for (auto* t : {TV_AC_, TV_NEWAC_})
        addKeyHandler(t, [this](int16_t& k) {
            if (k == 13) {
                invio();
                k = 0;
            }
        });
    // Installed on the groups tree alone, so Delete in the tree of imported lists does not reach
    // togli().
    TV_NEWAC_->installEventFilter(this);
}

bool frmDefAree::eventFilter(QObject* o, QEvent* e) {
    if (o == TV_NEWAC_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        eseguiProtetto([this] { togli(TV_NEWAC_->chiaveSelezionata()); });
        // Returning true ends the handling of the key here, so the tree never sees it. All other
        // events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// The trees are filled before the modal loop starts, so a message about incomplete data comes up
// before the user can work in the window.
void frmDefAree::mostra() {
    impostaForm(*this);
    PreparaForm();
    runModal(*this);
}

void frmDefAree::PreparaForm() {
    const terminal::Esito e = logica.PreparaForm();
    // Redrawn even after an error, so that the data that could be read is shown. Only the first
    // error is reported, which relies on errori not being empty when ok is false.
    ridisegna();
    if (!e.ok)
        core::Messaggio("Non tutti i dati sono stati letti:\n" + e.errori.front(),
                        platform::MB_ICONEXCLAMATION);
}

// Rebuilds both trees from the model, expanded state included. Callers that change the groups
// therefore call leggiEspansi() first, or nodes the user had opened or closed would jump back to
// the model's older state.
void frmDefAree::ridisegna() {
    riempi(*TV_AC_, logica.TV_AC);
    riempi(*TV_NEWAC_, logica.TV_NEWAC);
}

// Used by drag and drop and by Enter. The model decides whether the list may join the group; on a
// refusal nothing is redrawn.
void frmDefAree::inserisci(const std::string& listino, const std::string& gruppo) {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    if (logica.InserisciInGruppo(listino, gruppo))
        ridisegna();
}

// Used by the drop on TV_AC and by Delete. The key may be that of any selected node, and the model
// says whether something was taken out.
void frmDefAree::togli(const std::string& nodo) {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    if (logica.TogliDaGruppo(nodo))
        ridisegna();
}

// Keyboard counterpart of the drop: the list comes from the left selection, the group from the
// right one.
void frmDefAree::invio() {
    inserisci(TV_AC_->chiaveSelezionata(), TV_NEWAC_->chiaveSelezionata());
}

void frmDefAree::conferma() {
    // The window closes only when the model reports success; otherwise it stays open with the
    // groups as they are.
    if (logica.Conferma())
        accept();
}

void frmDefAree::nuovoGruppo() {
    frmNewGruppo d(this);
    d.mostra();
    // The outcome of the name dialog arrives through this shared flag, so it is read straight
    // after the dialog returns, before other code can change it.
    if (core::G().OperazioneAnnullata)
        return;
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    // Only Aggiunto changes the trees; with any other outcome they are left as drawn.
    if (logica.NuovoGruppo(d.NomeGruppo) == terminal::DefinizioneAree::NuovoGruppoEsito::Aggiunto)
        ridisegna();
}

void frmDefAree::eliminaGruppo() {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    logica.EliminaGruppo(TV_NEWAC_->chiaveSelezionata());
    ridisegna();
}

void frmDefAree::creazioneAutomatica() {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    const terminal::EsitoRicostruzione e = logica.CreazioneAutomatica();
    // Redrawn before the result is checked, so that behind an error message the trees already show
    // what the model holds.
    ridisegna();
    if (!e.ok)
        core::Messaggio(terminal::TestoEsitoRicostruzione(e), platform::MB_ICONSTOP);
}

void frmDefAree::eliminaTutti() {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    // Declared outside the callback because they must last between its two calls. The first call
    // (true) creates them to suspend painting of both trees; the second (false) redraws and then
    // releases them, so the user sees one change instead of each step. If the second call never
    // comes, they are released when the function ends.
    std::optional<RidisegnoSospeso> nuove, importati;
    logica.EliminaTutti([&](bool congela) {
        if (congela) {
            nuove.emplace(TV_NEWAC_);
            importati.emplace(TV_AC_);
            return;
        }
        ridisegna();
        nuove.reset();
        importati.reset();
    });
}

// Prints the groups tree and returns whether it was printed. motivo may be null; when given, it
// receives the reason for a failure.
bool frmDefAree::stampa(std::string* motivo) {
    printing::CPrintTreeView oSTV;
    printing::AlberoValori albero;
    printing::ElencoImmagini immagini;
    // The printer gets pointers to local objects, so albero and immagini must outlive oSTV's work.
    // albero is still empty here and is filled further down, before Stampa() is called.
    oSTV.Control = &albero;
    for (const char* chiave : {"azienda", "gruppo", "listino"})
        immagini.Immagini[chiave] = std::string(":/immagini/albero/") + chiave + ".png";
    oSTV.ImageList = &immagini;
    oSTV.Page.BottomMargin = oSTV.Page.TopMargin = oSTV.Page.LeftMargin = oSTV.Page.RightMargin = 2;
    oSTV.Page.Footer.Text = "Pag. <pag>";
    oSTV.Page.Footer.Font.name = "Arial";
    oSTV.Page.Footer.Font.size = 8;
    oSTV.Page.Footer.Alignment = printing::ALLINEA_CENTRO;
    oSTV.Title.Font.bold = true;
    oSTV.Title.Alignment = printing::ALLINEA_CENTRO;
    oSTV.Title.Font.italic = true;
    oSTV.Title.Font.name = "Times New Roman";
    oSTV.Title.Font.size = 14;
    oSTV.Title.Text = "Definizione Aree di Vendita";
    {
        BusyPointer clessidra;
        // Must come before the copy below: copia() takes the expanded flag from the model, and the
        // printer is told to print only expanded nodes, so closed groups would be printed without
        // their lists.
        logica.TV_NEWAC.EspandiTutti(true);
        ridisegna();
    }
    oSTV.PrintOnlyExpandedNodes = true;
    oSTV.Page.Orientation = platform::ORIENTATION_PORTRAIT;
    // A node with no parent key is a root; copia() brings its descendants, so the others are
    // skipped here.
    for (const auto& n : logica.TV_NEWAC.Nodi())
        if (n.padre.empty())
            albero.radici.push_back(copia(logica.TV_NEWAC, n));
    bool stampato = false;
    // Failure comes in two forms: a false return, which only fills motivo, and an exception, which
    // also shows a message. Both are handled here so that the lines after the block still run.
    try {
        stampato = oSTV.Stampa(false);
        if (!stampato && motivo)
            *motivo = "the printer refused the document";
    } catch (const std::exception& e) {
        if (motivo)
            *motivo = e.what();
        core::Messaggio("Stampa non eseguita: " + testoErrore(e).toStdString(), platform::MB_ICONSTOP);
    }
    // Reached after success and failure alike: the full expansion made for printing is undone, and
    // the groups end up collapsed.
    logica.TV_NEWAC.EspandiTutti(false);
    ridisegna();
    return stampato;
}

}  // namespace kaldu::ui
