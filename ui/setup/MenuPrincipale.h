// The shell's main menu window as the system settings window sees it: its
// caption, its image lists ("ImageList" and "ImageListTOP" keyed by the
// language number, "ImageListBarra" by "SISTEMA" and the language number)
// and the two pictures "ImageHome" and "Image1" that follow the language.
// A replaceable service (platform/Service.h); the default has no pictures
// (a missing entry leaves a picture as it was) and the application's name
// as caption; tests install a recording double.
#pragma once

#include "platform/Service.h"

#include <QPixmap>
#include <QString>

namespace kaldu::ui {

class MenuPrincipale {
public:
    virtual ~MenuPrincipale() = default;
    virtual QString caption() = 0;
    // The picture under `chiave` of image list `lista`; a null picture when
    // there is none.
    virtual QPixmap immagine(const QString& lista, const QString& chiave) = 0;
    // The menu's picture control `controllo` shows `immagine`.
    virtual void impostaImmagine(const QString& controllo, const QPixmap& immagine) = 0;
};

class MenuSenzaImmagini : public MenuPrincipale {
public:
    QString caption() override;
    QPixmap immagine(const QString&, const QString&) override { return {}; }
    void impostaImmagine(const QString&, const QPixmap&) override {}
};

using ScopedMenuPrincipale = platform::ScopedService<MenuPrincipale>;

inline MenuPrincipale& menuPrincipale() {
    return platform::service<MenuPrincipale>();
}

}  // namespace kaldu::ui

namespace kaldu::platform {
template <> ui::MenuPrincipale& defaultService<ui::MenuPrincipale>();
}  // namespace kaldu::platform
