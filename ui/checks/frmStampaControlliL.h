// The result window of the sales-area check: the rows of TestoSql as in
// frmStampaControlli, with "Stampa" and "Chiudi" and the fixed explanation
// in Label1.
#pragma once

#include "ui/checks/frmStampaControlli.h"

namespace kaldu::ui {

class frmStampaControlliL : public frmStampaControlli {
public:
    explicit frmStampaControlliL(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
};

}  // namespace kaldu::ui
