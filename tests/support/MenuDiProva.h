// The main menu for the window tests: a caption, pictures answered from a
// table (list and key), and every picture the window puts on the menu
// recorded by control. Install it with ui::ScopedMenuPrincipale.
#pragma once

#include "ui/setup/MenuPrincipale.h"

#include <QMap>
#include <QPair>
#include <QStringList>

namespace kaldu::ui {

class MenuDiProva : public MenuPrincipale {
public:
    QString titolo = "Kaldu - Menu";
    QMap<QPair<QString, QString>, QPixmap> immagini;  // (list, key) -> picture
    QStringList impostate;                            // "control:width", in order

    QString caption() override { return titolo; }
    QPixmap immagine(const QString& lista, const QString& chiave) override {
        return immagini.value({lista, chiave});
    }
    void impostaImmagine(const QString& controllo, const QPixmap& p) override {
        impostate << QString("%1:%2").arg(controllo).arg(p.width());
    }
};

}  // namespace kaldu::ui
