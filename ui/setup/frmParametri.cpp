// The general parameters window.
#include "ui/setup/frmParametri.h"

#include "platform/Desktop.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Griglie.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"
#include "ui/setup/frmParametriCommerciale.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace kaldu::ui {

namespace {

using S = model::SchedaParametri;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The object name is set apart from the title because several frames have an empty title and can
// still be found by name.
QGroupBox* riquadro(QWidget* parent, const char* nome, const QString& titolo) {
    auto* g = new QGroupBox(titolo, parent);
    g->setObjectName(nome);
    return g;
}

}  // namespace

// The controls bound one to one to a field of the logic object, shown
// again from it by mostra().
struct frmParametri::Legami {
    // casella() adds a pair here only when it is given a field. Par_TCC, Par_GestioneCC and
    // Par_GestioneTirFC are left out, so mostra() has to set those three by hand.
    std::vector<std::pair<QCheckBox*, bool S::*>> caselle;
    std::vector<std::pair<QLineEdit*, std::string S::*>> testi;
};

// Builds all the controls, then loads the data. legami_ is created in the initialiser list because
// casella() and testo() register into it from the first control on.
frmParametri::frmParametri(QWidget* parent) : QDialog(parent), legami_(std::make_unique<Legami>()) {
    setObjectName("frmParametri");
    titoloConSuffisso(*this, QString(model::kCaptionParametri).trimmed() + " ");

    // General parameters.
    auto* generali = new QVBoxLayout;
    generali->addWidget(casella("Par_AreaVendita",
                                "Controllo Area di V. Terminalino con Area di V. Anagrafico Cliente",
                                &S::Par_AreaVendita));
    // The nullptr means no automatic binding: this box goes through impostaTCC(), and mostra()
    // then shows whatever that call changed in the other fields. mostra() itself calls
    // setChecked(), which emits toggled, so the handler returns at once while mostrando_ is set;
    // otherwise the two would call each other. Par_GestioneCC and Par_GestioneTirFC follow the
    // same pattern.
    auto* tcc = casella("Par_TCC", "Memorizzare un T+CC per Ogni Articolo/Serie immesso in Offerta", nullptr);
    connect(tcc, &QCheckBox::toggled, this, protetto([this](bool v) {
                if (mostrando_)
                    return;
                scheda.impostaTCC(v);
                mostra();
            }));
    generali->addWidget(tcc);
    auto* cntSerie =
        casella("Par_CntSerie", "Aggiunta automatica della serie nel codice colore", &S::Par_CntSerie);
    // Two handlers serve this box. Qt emits toggled before clicked, so the binding made by
    // casella() has already stored the new value when cliccatoCntSerie() runs. clicked is not
    // emitted by setChecked(), which is why no mostrando_ check is needed here.
    connect(cntSerie, &QCheckBox::clicked, this, protetto([this](bool v) { scheda.cliccatoCntSerie(v); }));
    generali->addWidget(cntSerie);
    auto* cc = casella("Par_GestioneCC", "Gestione CC", nullptr);
    connect(cc, &QCheckBox::toggled, this, protetto([this](bool v) {
                if (mostrando_)
                    return;
                scheda.impostaGestioneCC(v);
                mostra();
            }));
    generali->addWidget(cc);
    generali->addWidget(casella("Par_GestioneSerieAlfanumeriche", "Gestione Serie Alfanumeriche",
                                &S::Par_GestioneSerieAlfanumeriche));
    generali->addWidget(casella("Par_DescrArticoloSuTerminalino", "Descrizione Articolo su Terminalino",
                                &S::Par_DescrArticoloSuTerminalino));
    auto* scelte = new QHBoxLayout;
    scelte->addWidget(new QLabel("Segnalazione acustica su Terminalino ogni ", this));
    scelte->addWidget(numero("txtSegnalazioneScelte", &S::txtSegnalazioneScelte));
    scelte->addWidget(new QLabel("Scelte", this));
    scelte->addStretch(1);
    generali->addLayout(scelte);
    auto* taglio = new QHBoxLayout;
    lblLungMaxTaglio_ = new QLabel("Lung. Massima Taglio", this);
    lblLungMaxTaglio_->setObjectName("lblLungMaxTaglio");
    taglio->addWidget(lblLungMaxTaglio_);
    taglio->addWidget(numero("txtLungMaxTaglio", &S::txtLungMaxTaglio));
    taglio->addStretch(1);
    generali->addLayout(taglio);

    auto* stampa = riquadro(this, "frameStampa", "Stampa Offerta");
    optStampa_ = std::make_unique<GruppoOpzioni>(
        stampa, "optStampa",
        std::vector<QString>{"Stampa Unica", "Metraggi e Materiali", "Metraggi e Materiali con Serie"});
    // The chosen index goes straight into the field, and mostra() passes the same field to
    // scegli(), so both sides must keep the same numbering.
    optStampa_->cambiata = [this](int i) { scheda.optStampa = i; };
    auto* stampaL = new QVBoxLayout(stampa);
    for (auto* b : optStampa_->pulsanti())
        stampaL->addWidget(b);
    generali->addWidget(stampa);

    auto* colori = riquadro(this, "frameArtCol", "Controllo Esistenza Colori su Terminalino");
    artCol_ = std::make_unique<GruppoOpzioni>(
        colori, "Par_ArtCol",
        std::vector<QString>{"No", "Si (Controllo Assoluto)",
                             "Si (Controllo dei soli Articoli con Colori Memorizzati)"});
    artCol_->cambiata = [this](int i) { scheda.Par_ArtCol = i; };
    auto* coloriL = new QVBoxLayout(colori);
    for (auto* b : artCol_->pulsanti())
        coloriL->addWidget(b);
    generali->addWidget(colori);

    auto* scaduto = riquadro(this, "frameScaduto", "Rappresentazione Scaduto");
    auto* scadutoL = new QGridLayout(scaduto);
    // Builds three rows: 0 and 1 have a limit and a text, while row 2 ("Oltre") takes what lies
    // above and has only the text. That is why milioni_ has two entries and rappr_ three, and why
    // mostra() uses two loops of different length.
    for (int i = 0; i < 3; ++i) {
        if (i < 2) {
            scadutoL->addWidget(new QLabel("Fino a ", scaduto), i, 0);
            milioni_[i] = new QLineEdit(scaduto);
            milioni_[i]->setObjectName(QString("txtMilioni(%1)").arg(i));
            milioni_[i]->setFixedWidth(larghezzaQ(*milioni_[i], 6));
            // i is captured by value, so each field keeps its own index after the loop has ended.
            // The cast is needed because the model's array is indexed by size_t.
            connect(milioni_[i], &QLineEdit::textChanged, this, protetto([this, i](const QString& t) {
                        if (!mostrando_)
                            scheda.txtMilioni[std::size_t(i)] = t.toStdString();
                    }));
            scadutoL->addWidget(milioni_[i], i, 1);
            scadutoL->addWidget(new QLabel("Migliaia", scaduto), i, 2);
        } else {
            scadutoL->addWidget(new QLabel("Oltre", scaduto), i, 0);
        }
        rappr_[i] = new QLineEdit(scaduto);
        rappr_[i]->setObjectName(QString("txtRappr(%1)").arg(i));
        rappr_[i]->setMaxLength(4);
        rappr_[i]->setFixedWidth(larghezzaQ(*rappr_[i], 5));
        connect(rappr_[i], &QLineEdit::textChanged, this, protetto([this, i](const QString& t) {
                    if (!mostrando_)
                        scheda.txtRappr[std::size_t(i)] = t.toStdString();
                }));
        scadutoL->addWidget(rappr_[i], i, 3);
    }
    scadutoL->setColumnStretch(4, 1);
    generali->addWidget(scaduto);

    auto* obbligatori = riquadro(this, "frameObbligatori", "Campi Obbligatori per Nuovi Clienti");
    auto* obbL = new QHBoxLayout(obbligatori);
    obbL->addWidget(casella("Obb_Agente", "Agente", &S::Obb_Agente));
    obbL->addWidget(casella("Obb_Nazione", "Nazione", &S::Obb_Nazione));
    obbL->addWidget(casella("Obb_codfis", "Codice Fiscale/Partita Iva", &S::Obb_codfis));
    obbL->addStretch(1);
    generali->addWidget(obbligatori);
    generali->addWidget(
        casella("Par_EsportazionePerAgente", "Esportazione dati per agente", &S::Par_EsportazionePerAgente));
    generali->addStretch(1);

    // Station settings.
    auto* stazione = new QVBoxLayout;
    // The caption given here lasts only until the first mostra(), which replaces it with
    // captionGestioneTirFC from the model.
    auto* tirFC = casella("Par_GestioneTirFC", "Gestione Tirelle", nullptr);
    connect(tirFC, &QCheckBox::toggled, this, protetto([this](bool v) {
                if (mostrando_)
                    return;
                scheda.impostaGestioneTirFC(v);
                mostra();
            }));
    stazione->addWidget(tirFC);
    frameTir_ = riquadro(this, "frameTir", "");
    optTir_ =
        std::make_unique<GruppoOpzioni>(frameTir_, "optTir", std::vector<QString>{"Nr e Qta'", "solo Nr"});
    // The choice goes through scegliOptTir() rather than into the field directly, and the whole
    // window is shown again so that the frames' visibility follows the model.
    optTir_->cambiata = [this](int i) {
        scheda.scegliOptTir(i);
        mostra();
    };
    auto* tirL = new QHBoxLayout(frameTir_);
    tirL->addWidget(optTir_->pulsante(0));
    tirL->addWidget(optTir_->pulsante(1));
    frameQtaStd_ = riquadro(frameTir_, "frameQtaStd", "");
    auto* qtaL = new QHBoxLayout(frameQtaStd_);
    qtaL->addWidget(new QLabel("Qta Std", frameQtaStd_));
    auto* qta = testo("qtaStd", 0, &S::qtaStd);
    // testo() makes its field a child of the dialog. Moving it into frameQtaStd_ lets it appear
    // and disappear with that frame, while its registration in legami_ stays valid because the
    // pointer is the same.
    qta->setParent(frameQtaStd_);
    qta->setFixedWidth(larghezzaQ(*qta, 5));
    qtaL->addWidget(qta);
    tirL->addWidget(frameQtaStd_);
    tirL->addStretch(1);
    stazione->addWidget(frameTir_);
    stazione->addWidget(casella("chkCodiceOperatore", "Gestione Codice Operatore", &S::chkCodiceOperatore));
    stazione->addWidget(casella("Par_StampaSchClienteInfoStagPrec",
                                "Scheda cliente con informazioni relative a stagioni precedenti",
                                &S::Par_StampaSchClienteInfoStagPrec));
    auto* commerciale =
        casella("Par_EsportazioneBrondavisse", "Gestione commerciale", &S::Par_EsportazioneBrondavisse);
    // The box keeps its ordinary binding to Par_EsportazioneBrondavisse; releasing the mouse on it
    // also runs rilascioCommerciale(), which can open the back-office dialog.
    suRilascioMouse(commerciale, [this] { rilascioCommerciale(); });
    stazione->addWidget(commerciale);
    auto* bronda = riquadro(this, "framBrondavisse", "");
    auto* brondaL = new QGridLayout(bronda);
    brondaL->addWidget(new QLabel("Codice Utente", bronda), 0, 0);
    auto* utente = testo("txtCodiceWorkstation", 5, &S::txtCodiceWorkstation);
    // The width allows one character more than the maximum length, here 6 for 5, so that a full
    // field does not scroll under the cursor. The company code below does the same with 4 for 3.
    utente->setFixedWidth(larghezzaQ(*utente, 6));
    brondaL->addWidget(utente, 0, 1, Qt::AlignLeft);
    brondaL->addWidget(new QLabel("Email mittente", bronda), 1, 0);
    // Length 0 sets no limit of its own, so the address keeps QLineEdit's default maximum.
    brondaL->addWidget(testo("txtEmailMittenteBrondavisse", 0, &S::txtEmailMittenteBrondavisse), 1, 1);
    brondaL->addWidget(new QLabel("Codice Ditta Vorsep", bronda), 2, 0);
    auto* ditta = testo("txtCodiceDittaVorsep", 3, &S::txtCodiceDittaVorsep);
    ditta->setFixedWidth(larghezzaQ(*ditta, 4));
    brondaL->addWidget(ditta, 2, 1, Qt::AlignLeft);
    brondaL->setColumnStretch(1, 1);
    stazione->addWidget(bronda);

    frameLinee_ = riquadro(this, "FrameLinee", "Linee dell'Azienda");
    cmbLinea_ = new QListWidget(frameLinee_);
    cmbLinea_->setObjectName("cmbLinea");
    cmbLinea_->setMaximumHeight(90);
    auto* lineeL = new QVBoxLayout(frameLinee_);
    lineeL->addWidget(cmbLinea_);
    stazione->addWidget(frameLinee_);
    stazione->addStretch(1);

    // The master accounts.
    std::vector<ColonnaGriglia> colonne;
    for (const auto& c : model::kColonneMastri)
        colonne.push_back({traduci(c.intestazione), c.larghezzaTwips, false});
    auto* mastri = riquadro(this, "frameMastri", traduci(model::kTitoloGrigliaMastri));
    griglia_ = new GrigliaModificabile(std::move(colonne), mastri);
    griglia_->setObjectName("DBGrid1");
    griglia_->setWordWrap(true);
    // The cell rules live in the model and depend on the column; the grid only calls them through
    // this hook.
    griglia_->normalizza = [](int colonna, const std::string& t) {
        return model::NormalizzaCellaMastri(colonna, t);
    };
    griglia_->predefiniti = model::GrigliaMastri::RigaNuova();
    griglia_->setMinimumHeight(150);
    // The headings whole, where the columns' widths would cut them.
    for (int c = 0; c < griglia_->columnCount(); ++c) {
        // The 16 pixels are room around the text. A heading 90 pixels wide asks for 106: a column
        // of 80 grows to 106, and one of 120 stays as it is.
        const int titolo =
            griglia_->fontMetrics().horizontalAdvance(griglia_->horizontalHeaderItem(c)->text()) + 16;
        griglia_->setColumnWidth(c, std::max(griglia_->columnWidth(c), titolo));
    }
    // A row goes with "Elimina Riga" (every move into a cell opens its
    // editor, which keeps the Delete key for its text), or with Delete
    // while no cell is being edited.
    const auto eliminaRiga = [this] {
        griglia_->confermaModifica();
        griglia_->eliminaRigaCorrente();
    };
    auto* elimina = new QAction(griglia_);
    elimina->setShortcut(QKeySequence::Delete);
    // With WidgetShortcut the action fires only while the grid itself has the focus. An open cell
    // editor is a child widget with its own focus, so Delete there still erases characters.
    elimina->setShortcutContext(Qt::WidgetShortcut);
    connect(elimina, &QAction::triggered, griglia_, protetto(eliminaRiga));
    griglia_->addAction(elimina);
    auto* eliminaPulsante = new QPushButton("Elimina Riga", mastri);
    eliminaPulsante->setObjectName("cmdEliminaRiga");
    // Push buttons in a QDialog are auto-default, so without this line Enter could press the
    // button and remove a row.
    eliminaPulsante->setAutoDefault(false);
    connect(eliminaPulsante, &QPushButton::clicked, this, protetto(eliminaRiga));
    auto* mastriL = new QVBoxLayout(mastri);
    mastriL->addWidget(griglia_);
    mastriL->addWidget(eliminaPulsante, 0, Qt::AlignLeft);

    auto* colonneL = new QHBoxLayout;
    // The stretch factors share the spare width 3 to 2: of 1000 pixels, about 600 go to the
    // general parameters and 400 to the station settings.
    colonneL->addLayout(generali, 3);
    colonneL->addLayout(stazione, 2);
    // The page is longer than a small screen: it scrolls between the title
    // band and the buttons, which stay in sight.
    auto* pagina = new QVBoxLayout;
    pagina->addLayout(colonneL);
    pagina->addWidget(mastri, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bandaTitolo(*this, model::kTitoloParametri));
    layout->addWidget(paginaScorrevole(this, pagina), 1);
    layout->addLayout(pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { reject(); }));
    forwardKeysToShell(*this);
    // This has to stay last: mostra() uses the grid, the frames, the option groups and the
    // controls it finds by name, and has no null checks, so they must all exist by now.
    carica();
}

// Defined here because Legami and GruppoOpzioni are only declared in the header, and unique_ptr
// needs the complete types to delete them.
frmParametri::~frmParametri() = default;

// Creates a check box and, when campo is given, binds it both ways: the pair in legami_ lets
// mostra() copy field to box, and the toggled handler copies box to field. nome becomes the object
// name, which mostra() uses to look up some of the boxes, so the two must change together.
QCheckBox* frmParametri::casella(const char* nome, const char* testo, bool S::*campo) {
    auto* c = new QCheckBox(testo, this);
    c->setObjectName(nome);
    if (campo) {
        legami_->caselle.emplace_back(c, campo);
        connect(c, &QCheckBox::toggled, this, protetto([this, campo](bool v) {
                    // setChecked() in mostra() emits toggled too; the check keeps such a refresh
                    // from writing to the model.
                    if (!mostrando_)
                        scheda.*campo = v;
                }));
    }
    return c;
}

// The text counterpart of casella(), except that campo is required: it is registered and
// dereferenced with no null check. A lunghezza of 0 means no limit.
QLineEdit* frmParametri::testo(const char* nome, int lunghezza, std::string S::*campo) {
    auto* t = new QLineEdit(this);
    t->setObjectName(nome);
    if (lunghezza > 0)
        t->setMaxLength(lunghezza);
    legami_->testi.emplace_back(t, campo);
    // textChanged comes with each keystroke and also with setText(), so the model follows the
    // typing at once, and mostrando_ filters out the changes made by mostra().
    connect(t, &QLineEdit::textChanged, this, protetto([this, campo](const QString& s) {
                if (!mostrando_)
                    scheda.*campo = s.toStdString();
            }));
    return t;
}

// A testo() field with number rules on top: a refused key gives a beep, and the text is put into
// its final form by NumeroInUscita() when the field is left. Until then the model holds the text
// as typed.
QLineEdit* frmParametri::numero(const char* nome, std::string S::*campo) {
    auto* t = testo(nome, 0, campo);
    t->setFixedWidth(larghezzaQ(*t, 6));
    addKeyHandler(t, [](int16_t& KeyAscii) {
        if (model::TastoNumeroRifiutato(KeyAscii))
            platform::desktop().beep();
    });
    normaliseOnLeave(t, [](const QString& s) { return q(model::NumeroInUscita(s.toStdString())); });
    return t;
}

// The fields are loaded and shown before the grid is. The grid rows are shown only from here, not
// from mostra(), so a refresh after a changed option does not overwrite rows the user is editing.
void frmParametri::carica() {
    scheda.carica();
    mostra();
    impostaForm(*this);
    scheda.caricaGriglia();
    mostraGriglia();
}

// Copies the whole model to the controls. It is called after each rule that may change several
// fields, so it must be repeatable. mostrando_ stays true from the first line to the last, because
// nearly every setter below emits a signal whose handler would otherwise write back or call
// mostra() again.
void frmParametri::mostra() {
    mostrando_ = true;
    for (auto [c, campo] : legami_->caselle)
        c->setChecked(scheda.*campo);
    for (auto [t, campo] : legami_->testi)
        if (t->text() != q(scheda.*campo))
            t->setText(q(scheda.*campo));
    // These three boxes have no pair in legami_ and are found by object name. A name that no
    // longer matches gives a null pointer, which the next lines dereference.
    auto* tcc = findChild<QCheckBox*>("Par_TCC");
    auto* cc = findChild<QCheckBox*>("Par_GestioneCC");
    auto* tirFC = findChild<QCheckBox*>("Par_GestioneTirFC");
    tcc->setChecked(scheda.Par_TCC);
    cc->setChecked(scheda.Par_GestioneCC);
    tirFC->setChecked(scheda.Par_GestioneTirFC);
    tirFC->setText(q(scheda.captionGestioneTirFC));
    optStampa_->scegli(scheda.optStampa);
    artCol_->scegli(scheda.Par_ArtCol);
    optTir_->scegli(scheda.optTir);
    for (int i = 0; i < 2; ++i)
        milioni_[i]->setText(q(scheda.txtMilioni[std::size_t(i)]));
    for (int i = 0; i < 3; ++i)
        rappr_[i]->setText(q(scheda.txtRappr[std::size_t(i)]));

    // Visibility is decided in the model and only applied here. The label follows the flag of its
    // text field, so the two appear together.
    const auto& v = scheda.visibili;
    tcc->setVisible(v.Par_TCC);
    cc->setVisible(v.Par_GestioneCC);
    findChild<QCheckBox*>("Par_GestioneSerieAlfanumeriche")->setVisible(v.Par_GestioneSerieAlfanumeriche);
    tirFC->setVisible(v.Par_GestioneTirFC);
    frameTir_->setVisible(v.frameTir);
    frameQtaStd_->setVisible(v.frameQtaStd);
    findChild<QCheckBox*>("chkCodiceOperatore")->setVisible(v.chkCodiceOperatore);
    findChild<QLineEdit*>("txtLungMaxTaglio")->setVisible(v.txtLungMaxTaglio);
    lblLungMaxTaglio_->setVisible(v.txtLungMaxTaglio);
    frameLinee_->setVisible(v.FrameLinee);
    // The line column of the grid makes sense only with the list of lines, so it shares that
    // frame's flag, inverted because this call asks whether to hide.
    griglia_->setColumnHidden(model::kColLinea, !v.FrameLinee);

    // Emptied first because mostra() runs many times; without this each refresh would append the
    // same lines again.
    cmbLinea_->clear();
    for (const auto& voce : scheda.cmbLinea)
        cmbLinea_->addItem(q(voce));
    mostrando_ = false;
}

void frmParametri::mostraGriglia() {
    griglia_->carica(scheda.griglia.DatiGriglia);
}

// The model decides whether to ask and what to do with the answer; the window only supplies the
// lambda that opens the dialog. The company code is passed before the prefix, although the answer
// string has the prefix in front. All four are strings, so the compiler would not notice a swap.
void frmParametri::rilascioCommerciale() {
    scheda.rilascioEsportazioneBrondavisse([this](const model::ValoriCommerciale& v) {
        return frmParametriCommerciale::AggiornaConfigurazione(v.CodiceWorkstation, v.EmailMittente,
                                                               v.CodiceDitta, v.PrefissoTestDitta, this);
    });
    mostra();
}

// Order matters: the open cell is confirmed, pending events are handled, the rows are copied to
// the model, and only then does the model store. Edits to the grid live in the widget until this
// copy, so leaving with "Chiudi" never brings them into scheda.
void frmParametri::conferma() {
    BusyPointer clessidra;
    griglia_->confermaModifica();
    // Lets events queued by the closing editor be handled before the rows are read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    scheda.griglia.DatiGriglia = griglia_->righe();
    // On false the window stays open with the user's entries still in place.
    if (scheda.conferma())
        accept();
}

}  // namespace kaldu::ui
