// The mobile-device parameter window.
#include "ui/setup/frmIosParametri.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "ui/common/Finestre.h"
#include "ui/common/Tasti.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

// Fills the length boxes and the company box from the globals, and writes their text back when the
// window is confirmed. The constructor and conferma both walk kLunghezze and lunghezze_ with one
// index, so row i of the table always belongs to box i. Cancelling goes straight to reject, which
// leaves the globals as they were. lunghezze() only reads the boxes, which are filled as soon as
// the constructor has run.
struct Lunghezza {
    const char* nome;
    const char* etichetta;
    const char* predefinita;
    // A pointer to a member of Globals, so one loop can read and write a different global for each
    // row.
    std::string core::Globals::*globale;
};
// The defaults suit the host's codes: article 10, colour 4, customer 6,
// price list 3 and series 2 digits.
const Lunghezza kLunghezze[] = {
    {"TextLunghezzaArt", "Lunghezza Barcode Articolo", "10", &core::Globals::LunghezzaBarcodeArticolo},
    {"TextLunghezzaCol", "Lunghezza Barcode Colore", "4", &core::Globals::LunghezzaBarcodeColore},
    {"TextLunghezzaCliente", "Lunghezza Barcode Cliente", "6", &core::Globals::LunghezzaBarcodeCliente},
    {"TextLunghezzaListino", "Lunghezza Barcode Listino", "3", &core::Globals::LunghezzaBarcodeListino},
    {"TextLunghezzaSerie", "Lunghezza Barcode Serie", "2", &core::Globals::LunghezzaBarcodeSerie},
};

// Digits, backspace (8) and Enter (13) keep their key code; the rest become 0.
void soloCifre(QLineEdit* box) {
    addKeyHandler(box, [](int16_t& KeyAscii) {
        if (!(KeyAscii >= '0' && KeyAscii <= '9') && KeyAscii != 8 && KeyAscii != 13)
            KeyAscii = 0;
    });
}

}  // namespace

frmIosParametri::frmIosParametri(QWidget* parent) : QDialog(parent) {
    setObjectName("frmIosParametri");
    setWindowTitle("    Parametri iOS");
    auto* form = new QFormLayout;
    const auto& g = core::G();
    for (std::size_t i = 0; i < lunghezze_.size(); ++i) {
        const auto& l = kLunghezze[i];
        const std::string attuale = core::Trim(g.*l.globale);
        // A stored "8" is shown as it is, while "0" fails the test and the article box shows "10"
        // instead.
        auto* box =
            new QLineEdit(QString::fromStdString(core::Val(attuale) > 0 ? attuale : l.predefinita), this);
        box->setObjectName(l.nome);
        box->setMaxLength(2);
        box->setFixedWidth(larghezzaQ(*box, 4));
        soloCifre(box);
        form->addRow(l.etichetta, box);
        lunghezze_[i] = box;
    }
    azienda_ = new QLineEdit(QString::fromStdString(core::Trim(g.AziendaMobileCorrente)), this);
    azienda_->setObjectName("TextAziendaMobile");
    azienda_->setMaxLength(2);
    azienda_->setFixedWidth(larghezzaQ(*azienda_, 4));
    soloCifre(azienda_);
    form->addRow("Azienda Mobile", azienda_);
    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(pulsanti);
    forwardKeysToShell(*this);
    impostaForm(*this);
}

model::LunghezzePredefinite frmIosParametri::lunghezze() const {
    model::LunghezzePredefinite l;
    // The size of the result sets how many boxes are read, from the first one on, so the order of
    // the rows in kLunghezze matters to the callers.
    for (std::size_t i = 0; i < l.size(); ++i)
        l[i] = lunghezze_[i]->text().toStdString();
    return l;
}

void frmIosParametri::conferma() {
    auto& g = core::G();
    // The text is stored as typed, with no range check here.
    for (std::size_t i = 0; i < lunghezze_.size(); ++i)
        g.*kLunghezze[i].globale = lunghezze_[i]->text().toStdString();
    g.AziendaMobileCorrente = azienda_->text().toStdString();
    accept();
}

}  // namespace kaldu::ui
