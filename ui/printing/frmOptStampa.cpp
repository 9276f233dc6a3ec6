// The offer print options window.
#include "ui/printing/frmOptStampa.h"

#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"
#include "ui/printing/frmPiePagina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

using V = printing::ValoriOpzioniStampa;

// Shows the print options held in `scheda` in boxes and check boxes, and writes them back.
// mostraValori() and leggiValori() are mirror images that walk the same control arrays in the same
// order, so a control's position decides which value it carries. The constructor leaves the list
// empty and the options hidden; carica() has to run before the window is of use. After that each
// choice in the list goes through scegliLinea(), and `scheda` alone decides what is visible.
struct Casella {
    const char* nome;
    const char* testo;
    bool V::*valore;
};
// Row i describes caselle[i], and its member pointer names the bool that the box shows and sets.
// The order is also that on screen. A new option needs a row here and a larger size both here and
// in caselle.
constexpr std::array<Casella, 8> kCaselle = {{
    {"chkPagamento", "Stampa Condizioni di Pagamento Standard", &V::Pagamento},
    {"chkResa", "Stampa Resa", &V::Resa},
    {"chkSpedizioniere", "Stampa Spedizioniere Standard", &V::Spedizioniere},
    {"chkPagamentoCamp", "Stampa Condizioni di Pagamento per Campionario", &V::PagamentoCamp},
    {"chkSpedizioniereCamp", "Stampa Spedizioniere per Campionario", &V::SpedizioniereCamp},
    {"chkAgente", "Stampa Agente", &V::agente},
    {"chkDesArticolo", "Stampa Seconda descrizione Articolo", &V::DesArticolo},
    {"chkTotImporto", "Stampa Totale Importo", &V::TotaleOrdine},
}};

// Row l owns txtCons[2 * l] and txtCons[2 * l + 1], so Inglese, row 1, has boxes 2 and 3. The
// texts in scheda.valori.consegne follow the same order; moving a row would put one language's
// texts beside another's name.
constexpr std::array<std::pair<const char*, const char*>, 5> kLingue = {{
    {"txtConsIta", "Italiano"},
    {"txtConsIng", "Inglese"},
    {"txtConsTed", "Tedesco"},
    {"txtConsFra", "Francese"},
    {"txtConsSpa", "Spagnolo"},
}};

// `lunghezza` is the limit in characters, which Qt applies to setText() as well as to typing;
// `larghezza` sets only the minimum width on screen.
QLineEdit* casella(QWidget* parent, const QString& nome, int lunghezza, int larghezza) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(nome);
    box->setMaxLength(lunghezza);
    box->setMinimumWidth(larghezzaQ(*box, larghezza));
    return box;
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The picture beside the title band.
QLabel* immagine(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName("Image1");
    l->setPixmap(QPixmap(":/immagini/logo.png").scaledToHeight(40, Qt::SmoothTransformation));
    return l;
}

}  // namespace

frmOptStampa::frmOptStampa(QWidget* parent) : QDialog(parent) {
    setObjectName("frmOptStampa");
    setWindowTitle("Parametri di Stampa");
    auto* testata = new QHBoxLayout;
    testata->addWidget(immagine(this));
    testata->addWidget(bandaTitolo(*this, "    Parametri di Stampa"), 1);

    FrameLinea = new QGroupBox(this);
    FrameLinea->setObjectName("FrameLinea");
    lblLineee = new QLabel("Linea", FrameLinea);
    lblLineee->setObjectName("lblLineee");
    cmbLinea = new QComboBox(FrameLinea);
    cmbLinea->setObjectName("cmbLinea");
    cmbLinea->setMinimumContentsLength(30);
    auto* rigaLinea = new QHBoxLayout(FrameLinea);
    rigaLinea->addWidget(lblLineee);
    rigaLinea->addWidget(cmbLinea, 1);

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    auto* opzioni = new QGridLayout(Frame3);
    // Counts the grid rows used so far: the caption takes 0 and the heading box 1, so the
    // addresses and the right-hand column share row 2.
    int riga = 0;
    opzioni->addWidget(new QLabel("Intestazione Della Stampa Offerte", Frame3), riga++, 0, 1, 2);
    txtIntestazione = casella(Frame3, "txtIntestazione", 60, 40);
    opzioni->addWidget(txtIntestazione, riga++, 0, 1, 2);

    auto* indirizzi = new QGroupBox("Indirizzi", Frame3);
    auto* gIndirizzi = new QGridLayout(indirizzi);
    gIndirizzi->addWidget(new QLabel("(1)", indirizzi), 0, 0);
    gIndirizzi->addWidget(new QLabel("(2)", indirizzi), 0, 1);
    for (int i = 0; i < 16; ++i) {
        const int colonna = i / 8;
        // Two columns of eight, counted down the first and then the second: i = 11 gives column 1
        // and i % 8 = 3, hence the name txtIndirizzo2(3). It lies in grid row 4, since row 0 holds
        // the (1) and (2) captions.
        txtIndirizzo[std::size_t(i)] =
            casella(indirizzi, QString("txtIndirizzo%1(%2)").arg(colonna + 1).arg(i % 8), 50, 22);
        gIndirizzi->addWidget(txtIndirizzo[std::size_t(i)], 1 + i % 8, colonna);
    }
    gIndirizzi->setRowStretch(9, 1);  // the boxes stay together at the top
    opzioni->addWidget(indirizzi, riga, 0);

    auto* destra = new QVBoxLayout;
    auto* consegne = new QGroupBox("Data Consegna", Frame3);
    auto* gConsegne = new QGridLayout(consegne);
    for (std::size_t l = 0; l < kLingue.size(); ++l) {
        gConsegne->addWidget(new QLabel(kLingue[l].second, consegne), int(l), 0);
        for (int k = 0; k < 2; ++k) {
            // For l = 2 and k = 1 this is txtCons[5], named txtConsTed(1), in grid column 2
            // because column 0 holds the language.
            txtCons[2 * l + std::size_t(k)] =
                casella(consegne, QString("%1(%2)").arg(kLingue[l].first).arg(k), 20, 12);
            gConsegne->addWidget(txtCons[2 * l + std::size_t(k)], int(l), 1 + k);
        }
    }
    destra->addWidget(consegne);
    auto* report = new QGridLayout;
    report->addWidget(new QLabel("Nome del Report di Stampa Offerte", Frame3), 0, 0, 1, 4);
    txtReportStampa = casella(Frame3, "txtReportStampa", 30, 20);
    report->addWidget(txtReportStampa, 1, 0, 1, 4);
    txtTop = casella(Frame3, "txtTop", 30, 5);
    txtBottom = casella(Frame3, "txtBottom", 30, 5);
    report->addWidget(new QLabel("TOP cm", Frame3), 2, 0);
    report->addWidget(txtTop, 2, 1);
    report->addWidget(new QLabel("BOTTOM cm", Frame3), 2, 2);
    report->addWidget(txtBottom, 2, 3);
    destra->addLayout(report);
    for (std::size_t i = 0; i < kCaselle.size(); ++i) {
        caselle[i] = new QCheckBox(kCaselle[i].testo, Frame3);
        caselle[i]->setObjectName(kCaselle[i].nome);
        destra->addWidget(caselle[i]);
    }
    auto* Command1 = new QPushButton("Piè di Pagina", Frame3);
    Command1->setObjectName("Command1");
    // Qt makes push buttons in a dialog auto-default, which would let Enter in a box press this
    // one.
    Command1->setAutoDefault(false);
    destra->addWidget(Command1, 0, Qt::AlignLeft);
    destra->addStretch(1);
    opzioni->addLayout(destra, riga, 1);

    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { reject(); });
    // The helper hands back only the layout, so the button is looked up by the name passed to it
    // above. The two names must stay equal: the pointer is used unchecked here and in
    // mostraStato().
    cmdOK = findChild<QPushButton*>("cmdOK");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(testata);
    layout->addWidget(FrameLinea);
    layout->addWidget(Frame3, 1);
    layout->addLayout(pulsanti);

    // The margins take digits and the regional decimal separator only;
    // the filter sees pastes too.
    for (QLineEdit* margine : {txtTop, txtBottom})
        addKeyHandler(margine, [](int16_t& KeyAscii) {
            printing::OpzioniStampa::tastoMargine(KeyAscii, printing::FormatoNumeriRegionale());
        });
    // `activated` is sent only for a choice made by the user. mostraStato() can therefore call
    // setCurrentIndex() without starting scegliLinea() again.
    connect(cmbLinea, &QComboBox::activated, this, protetto([this](int i) { scegliLinea(i); }));
    connect(Command1, &QPushButton::clicked, this, protetto([this] {
                // What was typed goes into scheda.valori, in memory only; saving is left to
                // conferma(). The footer window gets nothing but its parent and loads its own
                // data.
                leggiValori();
                frmPiePagina piePagina(this);
                piePagina.carica();
                runModal(piePagina);
            }));
    forwardKeysToShell(*this);
    // Options and confirm button stay hidden until mostraStato() finds opzioniVisibili() true.
    Frame3->hide();
    cmdOK->hide();
}

void frmOptStampa::carica() {
    impostaForm(*this);
    titoloConSuffisso(*this, windowTitle().trimmed() + " ");
    // Has to come before the list is filled and the two show methods run, since they all read what
    // it loads.
    scheda.carica();
    // Keeps the entries from doubling if the window is loaded again.
    cmbLinea->clear();
    for (const auto& v : scheda.voci())
        cmbLinea->addItem(qs(v));
    mostraStato();
    mostraValori();
}

// `indice` is the position in the list, which carica() filled in the order of scheda.voci(). The
// boxes are not read first, so mostraValori() replaces anything typed since the last
// leggiValori().
void frmOptStampa::scegliLinea(int indice) {
    BusyPointer attesa;
    scheda.scegliVoce(indice);
    mostraStato();
    mostraValori();
}

void frmOptStampa::mostraStato() {
    lblLineee->setVisible(scheda.listaVisibile());
    cmbLinea->setVisible(scheda.listaVisibile());
    FrameLinea->setVisible(scheda.listaVisibile());
    cmbLinea->setEnabled(scheda.listaAbilitata());
    // The list must already hold its entries, as an index it does not have selects nothing; -1
    // shows it without a choice.
    cmbLinea->setCurrentIndex(scheda.voceScelta());
    Frame3->setVisible(scheda.opzioniVisibili());
    cmdOK->setVisible(scheda.opzioniVisibili());
}

// Overwrites every box and check box from scheda.valori, whatever they held before.
void frmOptStampa::mostraValori() {
    const auto& v = scheda.valori;
    txtIntestazione->setText(qs(v.Intestazione));
    for (std::size_t i = 0; i < txtIndirizzo.size(); ++i)
        txtIndirizzo[i]->setText(qs(v.indirizzi[i]));
    for (std::size_t i = 0; i < txtCons.size(); ++i)
        txtCons[i]->setText(qs(v.consegne[i]));
    txtReportStampa->setText(qs(v.ReportStampa));
    txtTop->setText(qs(v.Top));
    txtBottom->setText(qs(v.Bottom));
    // The member pointer picks the bool: row 1 reads v.Resa into chkResa.
    for (std::size_t i = 0; i < caselle.size(); ++i)
        caselle[i]->setChecked(v.*kCaselle[i].valore);
}

// The way back of mostraValori(): a field added to one has to be added to the other, or it would
// be shown and not kept, or the reverse. Texts are taken as typed, the margins too, with no
// conversion to numbers here.
void frmOptStampa::leggiValori() {
    auto& v = scheda.valori;
    v.Intestazione = txtIntestazione->text().toStdString();
    for (std::size_t i = 0; i < txtIndirizzo.size(); ++i)
        v.indirizzi[i] = txtIndirizzo[i]->text().toStdString();
    for (std::size_t i = 0; i < txtCons.size(); ++i)
        v.consegne[i] = txtCons[i]->text().toStdString();
    v.ReportStampa = txtReportStampa->text().toStdString();
    v.Top = txtTop->text().toStdString();
    v.Bottom = txtBottom->text().toStdString();
    for (std::size_t i = 0; i < caselle.size(); ++i)
        v.*kCaselle[i].valore = caselle[i]->isChecked();
}

// Closes the window only when the save reports success. On false, or if the save throws, it stays
// open with the typed values still in the boxes.
void frmOptStampa::conferma() {
    leggiValori();
    bool salvato = false;
    {
        // The inner block ends the busy pointer before the window closes.
        BusyPointer attesa;
        salvato = scheda.conferma();
    }
    if (salvato)
        accept();
}

}  // namespace kaldu::ui
