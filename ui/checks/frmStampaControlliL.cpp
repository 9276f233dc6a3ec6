/*
 * Builds the variant of the check-results window that adds a fixed, word-wrapped explanation;
 * loading, printing and closing stay with the base class.
 */
#include "ui/checks/frmStampaControlliL.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

constexpr const char* kSpiegazione =
    "A seguito delle modifiche apportate sui Listini le Offerte elencate assumeranno, se ristampate o "
    "esportate, "
    "le nuove aree di vendita indicate. Se l'associazione con le nuove Aree di Vendita non fosse quella "
    "voluta "
    "e' necessario ripristinare la situazione precedente reimportando i Listini o modificando le Offerte "
    "indicate con le nuove Aree di Vendita.";

}  // namespace

frmStampaControlliL::frmStampaControlliL(QWidget* parent) : frmStampaControlli(parent, false) {
    setObjectName("frmStampaControlliL");
    Label1 = new QLabel(QString::fromUtf8(kSpiegazione), this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    // The base constructor has already placed the band at 0, the list at 1 and the buttons at 2,
    // so index 2 puts the text just above the buttons.
    layout_->insertWidget(2, Label1);
}

}  // namespace kaldu::ui
