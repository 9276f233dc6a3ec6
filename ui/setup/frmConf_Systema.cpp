// The system settings window.
#include "ui/setup/frmConf_Systema.h"

#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Registro.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/PaginaAziende.h"
#include "model/SchedaAzienda.h"
#include "platform/UiServices.h"
#include "ui/common/AlberoChiavi.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"
#include "ui/setup/MenuPrincipale.h"
#include "ui/setup/frmAzienda.h"
#include "ui/setup/frmIosParametri.h"
#include "ui/setup/frmOperatori.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

// 1665 twips at the screen's 15 twips a pixel.
constexpr int kLarghezzaPrimaIcona = 111;
// The index is shared by the icons, their pictures and clickFunzione(): 0 and 1 are also the
// indexes in pagine_, while 2 has no page and closes the window.
constexpr const char* kTitoliIcone[] = {"Aziende", "Configurazione", "Esci"};
constexpr const char* kChiaveVersione = ".DEFAULT\\Software\\Bresquala\\Kaldu2000\\Main";
// Upper limit of the arrow buttons, the largest number that fits the four characters of the copies
// box.
constexpr int kCopieMassime = 9999;

// A plain child widget does not paint its own background, so the colour shows only with
// autoFillBackground. Child labels inherit the palette and with it the white text.
QWidget* banda(QWidget* parent, const char* nome) {
    auto* w = new QWidget(parent);
    w->setObjectName(nome);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(0x1f, 0x3c, 0x78));
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
    return w;
}

}  // namespace

// A function icon of the home screen: its picture, which the hover changes,
// a click or Enter or Space to open its function, and a ring round it while
// it has the focus, so that the keyboard's place shows.
class IconaFunzione : public QAbstractButton {
public:
    // Takes the focus by Tab and by click, whatever the style's default for buttons is.
    explicit IconaFunzione(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::StrongFocus); }

    void impostaImmagine(const QPixmap& p) {
        immagine_ = p;
        // The size hint depends on the picture, so the layout has to be told as well as the
        // painting.
        updateGeometry();
        update();
    }
    // Adds the border on both sides, which leaves room for the focus ring: a picture of 100 x 80
    // asks for 112 x 92. The device-independent size keeps a high-resolution picture from counting
    // at its raw pixel size.
    QSize sizeHint() const override {
        return immagine_.deviceIndependentSize().toSize() + QSize(2 * kBordo, 2 * kBordo);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter pittore(this);
        QPixmap p = immagine_;
        // No separate picture exists for the disabled state; the style derives one from the
        // current picture.
        if (!isEnabled()) {
            QStyleOption opzione;
            opzione.initFrom(this);
            p = style()->generatedIconPixmap(QIcon::Disabled, p, &opzione);
        }
        const QSize lato = p.deviceIndependentSize().toSize();
        // Centred because the widget can be wider or narrower than its picture, as the first icon
        // is given a fixed width.
        pittore.drawPixmap((width() - lato.width()) / 2, (height() - lato.height()) / 2, p);
        if (hasFocus()) {
            pittore.setRenderHint(QPainter::Antialiasing);
            pittore.setPen(QPen(palette().color(QPalette::Highlight), 2));
            // A pen of width 2 draws one pixel to each side of its path, so an inset of 1 keeps
            // the whole ring inside the widget.
            pittore.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
    }

private:
    static constexpr int kBordo = 6;
    QPixmap immagine_;
};

namespace {

// Fills the grid row by row: with two columns, button 3 lands in row 1, column 1. Adding the
// buttons to this layout also makes them children of the box, whatever parent they were created
// with.
QGroupBox* gruppoOpzioni(QWidget* parent, const QString& titolo, const GruppoOpzioni& g, int colonne = 1) {
    auto* box = new QGroupBox(titolo, parent);
    auto* griglia = new QGridLayout(box);
    int i = 0;
    for (auto* b : g.pulsanti()) {
        griglia->addWidget(b, i / colonne, i % colonne);
        ++i;
    }
    return box;
}

}  // namespace

// Builds the home screen with its three icons and the two pages, all in one grid cell. A click
// fills and shows a page and hides the home screen; closing the page hides it and calls
// ShowDocument(), which brings the icons back. ShowDocument() uses the icons, the home widget and
// both pages, so it can run only after all of them exist.
frmConf_Systema::frmConf_Systema(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConf_Systema");

    top_ = banda(this, "lblTop");
    top1_ = new QLabel("  Configurazione di Sistema", top_);
    top1_->setObjectName("lblTop1");
    QFont grande = top1_->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    top1_->setFont(grande);
    logo_ = new QLabel(top_);
    logo_->setObjectName("imgLogo");
    logo_->setPixmap(QPixmap(":/immagini/logo.png"));
    logo_->setToolTip(QString::fromStdString(
        "KALDU2000 - Version " + core::LeggiRegistro(platform::HKEY_USERS, kChiaveVersione, "Version")));
    auto* layoutTop = new QHBoxLayout(top_);
    layoutTop->addWidget(top1_);
    layoutTop->addStretch();
    layoutTop->addWidget(logo_);
    left_ = banda(this, "lblLeft");
    left_->setFixedWidth(24);

    sfondo_ = new QWidget(this);
    sfondo_->setObjectName("sfondo");
    home_ = new QWidget(sfondo_);
    home_->setObjectName("home");
    auto* home = new QHBoxLayout(home_);
    home->addStretch();
    for (int i = 0; i < 3; ++i) {
        auto* colonna = new QVBoxLayout;
        funz_[i] = new IconaFunzione(home_);
        funz_[i]->setObjectName(QString("lblFunz(%1)").arg(i));
        // "Tag" is "ON" while the icon is lit; immagineIcona() chooses the picture from it.
        funz_[i]->setProperty("Tag", "OFF");
        funz_[i]->setAccessibleName(kTitoliIcone[i]);
        funz_[i]->setMouseTracking(true);
        funz_[i]->installEventFilter(this);
        funz_[i]->setCursor(Qt::PointingHandCursor);
        // `i` is captured by value, since the loop variable is gone when the click comes.
        connect(funz_[i], &QAbstractButton::clicked, this, protetto([this, i] { clickFunzione(i); }));
        auto* titolo = new QLabel(kTitoliIcone[i], home_);
        titolo->setAlignment(Qt::AlignCenter);
        colonna->addWidget(funz_[i], 0, Qt::AlignHCenter);
        colonna->addWidget(titolo);
        home->addLayout(colonna);
        home->addSpacing(48);
        immagineIcona(i);
    }
    home->addStretch();
    setCloseButton(funz_[2]);  // Escape at home is "Esci"

    pagine_[0] = creaPaginaAziende();
    pagine_[1] = creaPaginaImpostazioni();
    auto* area = new QGridLayout(sfondo_);
    area->addWidget(home_, 0, 0, Qt::AlignCenter);
    // A page covers the icons while it is open.
    for (auto* p : pagine_) {
        p->setAutoFillBackground(true);
        area->addWidget(p, 0, 0);
        p->hide();
    }

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    corpo->addWidget(left_);
    corpo->addWidget(sfondo_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top_);
    layout->addLayout(corpo, 1);

    // Without mouse tracking, moves arrive only with a button held down. These surroundings of the
    // icons are watched because a move over them is what puts out the lit icon. The casts give the
    // braced list the single element type it needs.
    for (QWidget* w : {static_cast<QWidget*>(top_), left_, static_cast<QWidget*>(logo_), sfondo_, home_}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    setMouseTracking(true);

    forwardKeysToShell(*this);
    impostaForm(*this);
    const QPixmap barra =
        menuPrincipale().immagine("ImageListBarra", QString("SISTEMA%1").arg(core::G().LinguaCorrente));
    // setPixmap() replaces the text title; with no picture for this language the text stays.
    if (!barra.isNull())
        top1_->setPixmap(barra);
    // Stays true for the life of the object and not just while the window is visible: the
    // destructor clears it.
    core::G().ConfigurazioneAperta = true;
    ShowDocument();
    resize(1024, 700);  // the size it comes back to from maximised
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(menuPrincipale().caption());
}

frmConf_Systema::~frmConf_Systema() {
    core::G().ConfigurazioneAperta = false;
}

QWidget* frmConf_Systema::creaPaginaAziende() {
    auto* pagina = new QWidget(sfondo_);
    pagina->setObjectName("PicFunz(0)");
    auto* gruppo = new QGroupBox("Aziende Presenti nel Sistema", pagina);
    albero_ = new AlberoChiavi(gruppo);
    albero_->setObjectName("TreeViewAziende");
    albero_->setHeaderHidden(true);
    auto* layoutGruppo = new QVBoxLayout(gruppo);
    layoutGruppo->addWidget(albero_);
    auto* aggiungi = pulsante(pagina, "Command1", "Aggiungi");
    modificaAzienda_ = pulsante(pagina, "Command3", "Modifica");
    modificaAzienda_->setEnabled(false);
    auto* chiudi = pulsante(pagina, "Command4", "Chiudi");
    setCloseButton(chiudi);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(aggiungi);
    pulsanti->addWidget(modificaAzienda_);
    pulsanti->addWidget(chiudi);
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(gruppo, 1);
    layout->addLayout(pulsanti);

    // Nothing disables the button again, so after a reload it can be pressed with no node
    // selected; modificaAzienda() returns on the empty key.
    albero_->cliccato = [this](const std::string&) { modificaAzienda_->setEnabled(true); };
    connect(aggiungi, &QPushButton::clicked, this, protetto([this] { aggiungiAzienda(); }));
    connect(modificaAzienda_, &QPushButton::clicked, this, protetto([this] { modificaAzienda(); }));
    connect(chiudi, &QPushButton::clicked, this, protetto([this] {
                // Hidden first, because ShowDocument() shows the icons only when it finds no page
                // open.
                pagine_[0]->hide();
                ShowDocument();
            }));
    return pagina;
}

// Only creates the controls and their connections; mostraPagina() gives them their values each
// time the page is opened.
QWidget* frmConf_Systema::creaPaginaImpostazioni() {
    auto* pagina = new QWidget(sfondo_);
    pagina->setObjectName("PicFunz(1)");

    // In this group and the ones below, the position in the list is the number that mostraPagina()
    // and leggiPagina() exchange with the model, so the order of the names must not change.
    lingua_ = std::make_unique<GruppoOpzioni>(
        pagina, "OptLingua",
        std::vector<QString>{"Italiano", "Inglese", "Francese", "Tedesco", "Spagnolo", "Portoghese"}, 1);
    auto* gruppoLingua = gruppoOpzioni(pagina, "Lingua", *lingua_, 2);
    importazione_ = std::make_unique<GruppoOpzioni>(
        pagina, "OptImportazione", std::vector<QString>{"VORSEP (DWH)", "ESTERNA (Floppy Disk)"});
    auto* gruppoImportazione = gruppoOpzioni(pagina, "Tipo Importazione", *importazione_);
    tipoTerm_ = std::make_unique<GruppoOpzioni>(
        pagina, "OptTipoTerm",
        std::vector<QString>{"DATALOGIC MS", "DENSO via infrarossi", "PDA", "DENSO via cavo"});
    auto* gruppoTerm = gruppoOpzioni(pagina, "Tipo Terminale", *tipoTerm_);
    tipoTerm_->cambiata = [this](int i) { tipoTerminaleScelto(i); };

    gruppoPorta_ = new QGroupBox("Com Port", pagina);
    gruppoPorta_->setObjectName("port");
    porta_ = std::make_unique<GruppoOpzioni>(gruppoPorta_, "optPort",
                                             std::vector<QString>{"Com1", "Com2", "Com3", "Com4"});
    velocita_ = new QComboBox(gruppoPorta_);
    velocita_->setObjectName("cmbComSpeed");
    // Filled in the order of the model's table, so the current index is also the index in that
    // table; -1 means no speed chosen.
    for (const char* v : model::kVelocitaCom)
        velocita_->addItem(v);
    velocita_->setCurrentIndex(-1);
    auto* layoutPorta = new QGridLayout(gruppoPorta_);
    for (int i = 0; i < 4; ++i)
        layoutPorta->addWidget(porta_->pulsante(i), i / 2, i % 2);
    layoutPorta->addWidget(velocita_, 2, 0, 1, 2);
    gruppoPorta_->hide();
    operatori_ = pulsante(pagina, "cmdOperatori", "Operatori");
    operatori_->hide();
    // Goes through the base layout class, which places the button in the grid's next free cell,
    // below the terminal types.
    gruppoTerm->layout()->addWidget(operatori_);

    auto* gruppoCopie = new QGroupBox("Numero di Copie", pagina);
    copie_ = new QLineEdit(gruppoCopie);
    copie_->setObjectName("txtCopie");
    copie_->setMaxLength(4);
    copie_->setFixedWidth(larghezzaQ(*copie_, 5));
    // Lets through digits, Backspace (8) and Enter (13); setting the key to 0 drops it.
    addKeyHandler(copie_, [](int16_t& k) {
        if (!(k >= '0' && k <= '9') && k != 8 && k != 13)
            k = 0;
    });
    auto* updown = new QWidget(gruppoCopie);
    updown->setObjectName("UpDown1");
    auto* su = new QToolButton(updown);
    su->setArrowType(Qt::UpArrow);
    auto* giu = new QToolButton(updown);
    giu->setArrowType(Qt::DownArrow);
    auto* layoutUpDown = new QVBoxLayout(updown);
    layoutUpDown->setContentsMargins(0, 0, 0, 0);
    layoutUpDown->setSpacing(0);
    layoutUpDown->addWidget(su);
    layoutUpDown->addWidget(giu);
    // Reads the number afresh from the box and keeps the result from 1 to 9999: a step down from 1
    // gives 0 and is raised to 1, a step up from 9999 stays there. The two connections hold copies
    // of this lambda, as the local one ends with the function.
    const auto passo = [this](int d) {
        const int n = std::clamp(model::CopieDaTesto(copie_->text().toStdString()) + d, 1, kCopieMassime);
        copie_->setText(QString::number(n));
    };
    connect(su, &QToolButton::clicked, this, protetto([passo] { passo(1); }));
    connect(giu, &QToolButton::clicked, this, protetto([passo] { passo(-1); }));
    auto* layoutCopie = new QHBoxLayout(gruppoCopie);
    layoutCopie->addWidget(copie_);
    layoutCopie->addWidget(updown);
    layoutCopie->addStretch();

    auto* gruppoIos = new QGroupBox("Dispositivo Mobile", pagina);
    ios_ = new QCheckBox("iOS Device", gruppoIos);
    ios_->setObjectName("CheckIOSDevice");
    iosPath_ = pulsante(gruppoIos, "cmdIOSPath", "Percorso");
    iosParam_ = pulsante(gruppoIos, "cmdIOSParam", "Param");
    iosPath_->hide();
    iosParam_->hide();
    auto* layoutIos = new QHBoxLayout(gruppoIos);
    layoutIos->addWidget(ios_);
    layoutIos->addWidget(iosPath_);
    layoutIos->addWidget(iosParam_);
    layoutIos->addStretch();

    auto* gruppoDB = new QGroupBox("Locazione DataBase", pagina);
    pathDB_ = new QLineEdit(gruppoDB);
    pathDB_->setObjectName("txtPathDB");
    pathDB_->setMaxLength(255);
    pathDB_->setMinimumWidth(larghezzaQ(*pathDB_, 30));
    auto* scegli = pulsante(gruppoDB, "Command5", "Scegli");
    auto* layoutDB = new QHBoxLayout(gruppoDB);
    layoutDB->addWidget(pathDB_, 1);
    layoutDB->addWidget(scegli);

    auto* gruppoEuro = new QGroupBox("Codici Divisa utilizzati per Identificare la Valuta EURO", pagina);
    auto* layoutEuro = new QHBoxLayout(gruppoEuro);
    for (int i = 1; i <= 4; ++i) {
        auto* euro = new QLineEdit(gruppoEuro);
        euro->setObjectName(QString("txtEuro(%1)").arg(i));
        euro->setMaxLength(3);
        euro->setFixedWidth(larghezzaQ(*euro, 5));
        upperCaseWhileTyping(euro);
        layoutEuro->addWidget(euro);
    }
    layoutEuro->addStretch();

    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { chiudiImpostazioni(); });

    auto* griglia = new QGridLayout;
    griglia->addWidget(gruppoLingua, 0, 0);
    griglia->addWidget(gruppoImportazione, 0, 1);
    griglia->addWidget(gruppoTerm, 1, 0);
    griglia->addWidget(gruppoPorta_, 1, 1, Qt::AlignTop);
    griglia->addWidget(gruppoCopie, 2, 0);
    griglia->addWidget(gruppoIos, 2, 1);
    griglia->addWidget(gruppoDB, 3, 0, 1, 2);
    griglia->addWidget(gruppoEuro, 4, 0, 1, 2);
    griglia->setColumnStretch(0, 1);
    griglia->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(pagina);
    layout->addLayout(griglia);
    layout->addStretch();
    layout->addLayout(pulsanti);

    // `clicked` and not `toggled`: setChecked() does not send it, so mostraPagina() and clickIOS()
    // can set the box without starting this handler.
    connect(ios_, &QCheckBox::clicked, this, protetto([this] { clickIOS(); }));
    connect(iosPath_, &QPushButton::clicked, this, protetto([this] { logica.ScegliPathApache(); }));
    connect(iosParam_, &QPushButton::clicked, this, protetto([this] {
                frmIosParametri parametri(this);
                runModal(parametri);
            }));
    connect(operatori_, &QPushButton::clicked, this, protetto([this] {
                frmOperatori finestra(this);
                runModal(finestra);
            }));
    // The typed path goes in as the starting value, and whatever the call returns replaces the
    // text.
    connect(scegli, &QPushButton::clicked, this, protetto([this] {
                pathDB_->setText(
                    QString::fromStdString(logica.scegliCartellaDB(pathDB_->text().toStdString())));
            }));
    return pagina;
}

// Brings the home screen up to date: at construction and after each page is closed. The caller has
// to hide the page first, since both the icons and the focus depend on paginaAperta().
void frmConf_Systema::ShowDocument() {
    logica.ShowDocument();
    funz_[0]->setFixedWidth(kLarghezzaPrimaIcona);
    funz_[1]->setEnabled(logica.impostazioniAttive());
    // Back home, the icon of the page just closed has the keys again.
    home_->setVisible(!paginaAperta());
    // With no page to come back from, ultimaFunzione_ is -1 and the focus is left alone. If the
    // icon of the closed page has just been disabled, the first icon takes the focus instead, as a
    // disabled widget cannot. The reset to -1 makes this happen once for each closed page.
    if (!home_->isHidden() && ultimaFunzione_ >= 0) {
        (funz_[ultimaFunzione_]->isEnabled() ? funz_[ultimaFunzione_] : funz_[0])->setFocus();
        ultimaFunzione_ = -1;
    }
    update();
}

// isHidden() tells whether the page itself was hidden, even before the window is shown;
// isVisible() would be false for a shown page as long as the window is not on screen.
bool frmConf_Systema::paginaAperta() const {
    return !pagine_[0]->isHidden() || !pagine_[1]->isHidden();
}

QPixmap frmConf_Systema::immagineLingua(int indice, bool accesa) const {
    // ButtonImageListLingua(LinguaCorrente): the icons carry no text, so
    // every language shows the same pictures.
    return QPixmap(QString(":/immagini/sistema/funz%1_%2.png").arg(indice).arg(accesa ? "on" : "off"));
}

// If the picture cannot be loaded, the icon keeps the one it has.
void frmConf_Systema::immagineIcona(int indice) {
    const QPixmap p = immagineLingua(indice, funz_[indice]->property("Tag").toString() == "ON");
    if (!p.isNull())
        funz_[indice]->impostaImmagine(p);
}

// An index lights that icon, -1 puts out the lit one. At most one is lit, held in evidenziata_:
// with 0 lit, a call for 1 is ignored until a call with -1 has cleared 0. Nothing changes while a
// page is open.
void frmConf_Systema::evidenzia(int indice) {
    if (paginaAperta())
        return;
    if (indice >= 0) {
        if (evidenziata_ >= 0)
            return;
        funz_[indice]->setProperty("Tag", "ON");
        immagineIcona(indice);
        evidenziata_ = indice;
    } else {
        if (evidenziata_ < 0)
            return;
        funz_[evidenziata_]->setProperty("Tag", "OFF");
        immagineIcona(evidenziata_);
        evidenziata_ = -1;
    }
    funz_[0]->setFixedWidth(kLarghezzaPrimaIcona);
}

void frmConf_Systema::clickFunzione(int indice) {
    // Ignores a click that arrives while a page is open, so two pages cannot be shown together.
    if (paginaAperta() || !funz_[indice]->isEnabled())
        return;
    switch (indice) {
    case 0:
        // Filled before it is shown, so the page does not appear with its earlier contents.
        caricaAlberoAziende();
        pagine_[0]->show();
        break;
    case 1:
        mostraImpostazioni();
        pagine_[1]->show();
        break;
    default:
        close();
        // Returns before ultimaFunzione_ is set, because this icon has no page to come back from.
        return;
    }
    // The page covers the icons: they leave the tab order and Escape's
    // reach while it is open.
    ultimaFunzione_ = indice;
    home_->hide();
    platform::uiServices().processPendingMessages();
}

// Only watches the pointer: for an icon it returns false, and the icon still gets its event. A
// move or entry on another watched widget counts as having left the icons.
bool frmConf_Systema::eventFilter(QObject* o, QEvent* e) {
    const auto tipo = e->type();
    if (tipo == QEvent::MouseMove || tipo == QEvent::Enter) {
        for (int i = 0; i < 3; ++i)
            if (o == funz_[i]) {
                evidenzia(i);
                return false;
            }
        evidenzia(-1);
    }
    return QDialog::eventFilter(o, e);
}

void frmConf_Systema::closeEvent(QCloseEvent* e) {
    top1_->clear();
    QDialog::closeEvent(e);
}

std::optional<model::LunghezzePredefinite> frmConf_Systema::lunghezzePredefinite() {
    // The parameter window is loaded to read its boxes, not shown.
    frmIosParametri parametri(this);
    return parametri.lunghezze();
}

// The model receives what the controls hold now together with the default lengths, and returns the
// complete page to show.
void frmConf_Systema::mostraImpostazioni() {
    mostraPagina(logica.MostraImpostazioni(leggiPagina(), lunghezzePredefinite()));
}

void frmConf_Systema::mostraPagina(const model::PaginaImpostazioni& p) {
    lingua_->scegli(p.lingua);
    importazione_->scegli(p.importazione);
    tipoTerm_->scegli(p.tipoTerm);
    // Called directly, so the port group and the operators button match the type without relying
    // on scegli() to report a change.
    tipoTerminaleScelto(p.tipoTerm);
    porta_->scegli(p.porta);
    ios_->setChecked(p.ios);
    iosPath_->setVisible(p.ios);
    iosParam_->setVisible(p.ios);
    velocita_->setCurrentIndex(p.velocita);
    copie_->setText(QString::fromStdString(p.copie));
    pathDB_->setText(QString::fromStdString(p.pathDB));
}

model::PaginaImpostazioni frmConf_Systema::leggiPagina() const {
    model::PaginaImpostazioni p;
    // A negative result, no button chosen, becomes 0, the first language. The other groups are
    // passed on as they are, and the speed can be -1.
    p.lingua = std::max(lingua_->scelta(), 0);
    p.importazione = importazione_->scelta();
    p.tipoTerm = tipoTerm_->scelta();
    p.porta = porta_->scelta();
    p.velocita = velocita_->currentIndex();
    p.copie = copie_->text().toStdString();
    p.ios = ios_->isChecked();
    p.pathDB = pathDB_->text().toStdString();
    return p;
}

// Only hides or shows the controls. A hidden port or speed keeps its value, and leggiPagina()
// still reads it.
void frmConf_Systema::tipoTerminaleScelto(int indice) {
    gruppoPorta_->setVisible(model::PortaVisibile(indice));
    operatori_->setVisible(model::OperatoriVisibile(indice));
}

// Qt has already switched the box when this runs, but the model has the last word: if the user
// ticks it and the answer is false, the tick goes away and the two buttons stay hidden.
void frmConf_Systema::clickIOS() {
    const bool stato = logica.clickIOS(ios_->isChecked(), lunghezzePredefinite());
    ios_->setChecked(stato);
    iosPath_->setVisible(stato);
    iosParam_->setVisible(stato);
}

void frmConf_Systema::conferma() {
    // On false the page stays open with the values as entered.
    if (!logica.conferma(leggiPagina()))
        return;
    pagine_[1]->hide();
    ShowDocument();
    // Has to follow logica.conferma(), so that the pictures are looked up with the language in
    // force after it.
    aggiornaImmaginiMenu();
}

// Edited values are not reset here: they stay in the controls, and at the next opening
// mostraImpostazioni() passes them to the model through leggiPagina().
void frmConf_Systema::chiudiImpostazioni() {
    pagine_[1]->hide();
    platform::uiServices().processPendingMessages();
    ShowDocument();
}

// Builds the keys from the language number: for language 2 they are "2" in the first two lists and
// "SISTEMA2" in the third. A list with no picture for the key leaves the current one in place.
void frmConf_Systema::aggiornaImmaginiMenu() {
    auto& menu = menuPrincipale();
    const QString lingua = QString::number(core::G().LinguaCorrente);
    if (const QPixmap p = menu.immagine("ImageList", lingua); !p.isNull())
        menu.impostaImmagine("ImageHome", p);
    if (const QPixmap p = menu.immagine("ImageListTOP", lingua); !p.isNull())
        menu.impostaImmagine("Image1", p);
    if (const QPixmap p = menu.immagine("ImageListBarra", "SISTEMA" + lingua); !p.isNull())
        top1_->setPixmap(p);
    for (int i = 0; i < 3; ++i)
        immagineIcona(i);
}

void frmConf_Systema::caricaAlberoAziende() {
    auto aziende = model::Applicazione().Aziende();
    // The nodes are kept as a member because modificaAzienda() needs them to turn a node's key
    // into a company code; they must match what the tree shows. Without companies the tree is
    // empty.
    nodi_ = aziende ? model::AlberoAziende(*aziende) : model::NodiAlbero{};
    {
        // The inner block ends this guard's life right after the load, before the selection is
        // cleared.
        RidisegnoSospeso sospeso(albero_);
        albero_->carica(nodi_);
    }
    albero_->setCurrentItem(nullptr);
    albero_->clearSelection();
}

void frmConf_Systema::aggiungiAzienda() {
    auto& app = model::Applicazione();
    // Held here for the whole method, since the dialog keeps only the bare pointer it is given.
    auto aziende = app.Aziende();
    // Without settings the import type is 0.
    const int16_t tipo = app.FileINI() ? app.FileINI()->AppTipoImportazione : 0;
    model::SchedaAzienda s;
    s.codiceModificabile = true;
    frmAzienda finestra(std::move(s), aziende.get(), tipo, this);
    runModal(finestra);
    // The dialog's result code is not used: an empty MyTxtAzienda means there is nothing to add.
    // The dialog also opens when there are no companies to add to, but then nothing is registered.
    if (finestra.scheda.MyTxtAzienda.empty() || !aziende)
        return;
    // A returned value is an error text to show; the tree is reloaded in either case.
    if (const auto errore = model::RegistraAzienda(*aziende, finestra.scheda))
        core::Messaggio(*errore);
    caricaAlberoAziende();
}

void frmConf_Systema::modificaAzienda() {
    const std::string chiave = albero_->chiaveSelezionata();
    if (chiave.empty())
        return;
    auto& app = model::Applicazione();
    auto aziende = app.Aziende();
    if (!aziende)
        return;
    // Goes through the shared TestoAppoggio, overwriting what it held, and the company is then
    // looked up by that code.
    core::G().TestoAppoggio = model::CodiceAziendaDaNodo(nodi_, chiave);
    const int16_t tipo = app.FileINI() ? app.FileINI()->AppTipoImportazione : 0;
    frmAzienda finestra(model::SchedaPerModifica(aziende->Item(core::G().TestoAppoggio)), aziende.get(), tipo,
                        this);
    runModal(finestra);
    // Tests the description, whereas adding tests the code; when it is empty the company is left
    // as it was and the tree is not reloaded.
    if (finestra.scheda.MyTxtDescrAzienda.empty())
        return;
    if (const auto errore = model::RegistraAzienda(*aziende, finestra.scheda))
        core::Messaggio(*errore);
    caricaAlberoAziende();
}

}  // namespace kaldu::ui
