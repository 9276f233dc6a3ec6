// The system settings window: a home screen of three function icons
// (companies, settings, close) with their hover pictures, the settings page
// and the companies page. The rules are in model::ImpostazioniSistema and
// model/PaginaAziende.h; this class binds the controls to them.
//
// Home means no page visible; the icons do nothing while a page is, and
// are hidden under it. The keyboard reaches them as the mouse does: Tab
// moves between them (the focused one drawn with a ring), Enter or Space
// opens one, and Escape at home is "Esci".
#pragma once

#include "model/ImpostazioniSistema.h"
#include "model/NodiAlbero.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kaldu::ui {

class AlberoChiavi;
class GruppoOpzioni;
class IconaFunzione;

class frmConf_Systema : public QDialog {
public:
    explicit frmConf_Systema(QWidget* parent = nullptr);
    ~frmConf_Systema() override;

    // Reads the INI file into the globals and shows the home screen.
    void ShowDocument();
    std::string CercaCartellaPC() { return logica.CercaCartellaPC(); }

    // The icons' behaviour, as the mouse drives it.
    void clickFunzione(int indice);
    void evidenzia(int indice);  // -1: the mouse is over the background
    int FunzioneEvidenziata() const { return evidenziata_; }

    model::ImpostazioniSistema logica;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* creaPaginaImpostazioni();
    QWidget* creaPaginaAziende();
    bool paginaAperta() const;
    void immagineIcona(int indice);
    QPixmap immagineLingua(int indice, bool accesa) const;
    void mostraImpostazioni();
    void mostraPagina(const model::PaginaImpostazioni& p);
    model::PaginaImpostazioni leggiPagina() const;
    void tipoTerminaleScelto(int indice);
    void clickIOS();
    void conferma();
    void chiudiImpostazioni();
    void aggiornaImmaginiMenu();
    std::optional<model::LunghezzePredefinite> lunghezzePredefinite();
    void caricaAlberoAziende();
    void aggiungiAzienda();
    void modificaAzienda();

    std::array<IconaFunzione*, 3> funz_{};
    QWidget* home_ = nullptr;  // the icons
    int ultimaFunzione_ = -1;  // the icon whose page is open, given the focus back
    std::array<QWidget*, 2> pagine_{};
    QLabel* top1_ = nullptr;
    QWidget* top_ = nullptr;
    QWidget* left_ = nullptr;
    QLabel* logo_ = nullptr;
    QWidget* sfondo_ = nullptr;
    int evidenziata_ = -1;

    std::unique_ptr<GruppoOpzioni> lingua_;
    std::unique_ptr<GruppoOpzioni> importazione_;
    std::unique_ptr<GruppoOpzioni> tipoTerm_;
    std::unique_ptr<GruppoOpzioni> porta_;
    QGroupBox* gruppoPorta_ = nullptr;
    QComboBox* velocita_ = nullptr;
    QLineEdit* copie_ = nullptr;
    QCheckBox* ios_ = nullptr;
    QPushButton* iosPath_ = nullptr;
    QPushButton* iosParam_ = nullptr;
    QPushButton* operatori_ = nullptr;
    QLineEdit* pathDB_ = nullptr;

    AlberoChiavi* albero_ = nullptr;
    model::NodiAlbero nodi_;
    QPushButton* modificaAzienda_ = nullptr;
};

}  // namespace kaldu::ui
