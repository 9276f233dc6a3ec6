// The keys on the settings page of the system settings window, which
// shares its dialog with the companies page: Enter on the device box moves
// on and leaves it as it was, and Escape in the digit-only copies box is
// the "Chiudi" of the page shown, not the hidden one of the companies page.
// The home screen by keyboard alone: Tab reaches the three icons, which
// show their focus, Enter or Space opens one, Escape there is "Esci".
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedMessageBox.h"
#include "ui/setup/frmConf_Systema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace kaldu::ui {
namespace {

class TastiImpostazioniTest : public model::ApplicazioneTest {
protected:
    void SetUp() override {
        model::ApplicazioneTest::SetUp();
        root_.write("C:\\VORSEP\\KALDU2000\\Kaldu.ini",
                    "[GENERAL]\r\nTipoImportazione=0\r\nNumeroCopie=2\r\n");
    }

    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
};

TEST_F(TastiImpostazioniTest, EnterLeavesTheDeviceBoxAndEscapeClosesTheSettingsPage) {
    frmConf_Systema w;
    w.resize(1024, 768);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.clickFunzione(1);
    auto* pagina = child<QWidget>(w, "PicFunz(1)");
    ASSERT_TRUE(pagina->isVisible());

    auto* dispositivo = child<QCheckBox>(w, "CheckIOSDevice");
    const bool prima = dispositivo->isChecked();
    dispositivo->setFocus();
    QTest::keyClick(dispositivo, Qt::Key_Return);
    EXPECT_EQ(dispositivo->isChecked(), prima);
    EXPECT_FALSE(dispositivo->hasFocus());
    EXPECT_TRUE(box_.texts().empty());

    auto* copie = child<QLineEdit>(w, "txtCopie");
    copie->setFocus();
    QTest::keyClick(copie, Qt::Key_Escape);
    EXPECT_TRUE(pagina->isHidden());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(TastiImpostazioniTest, TheHomeIconsAreReachedByTabOpenedByEnterOrSpaceAndEscapeIsEsci) {
    frmConf_Systema w;
    w.resize(1024, 768);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWidget* icone[3];
    for (int i = 0; i < 3; ++i)
        icone[i] = child<QWidget>(w, QString("lblFunz(%1)").arg(i).toUtf8().constData());
    auto* aziende = child<QWidget>(w, "PicFunz(0)");
    auto* impostazioni = child<QWidget>(w, "PicFunz(1)");

    // The focus is seen: the focused icon is drawn otherwise.
    icone[2]->setFocus();
    const QImage senza = icone[0]->grab().toImage();
    icone[0]->setFocus();
    ASSERT_TRUE(icone[0]->hasFocus());
    EXPECT_NE(icone[0]->grab().toImage(), senza);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(icone[1]->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(icone[2]->hasFocus());

    const struct {
        int icona;
        Qt::Key tasto;
        QWidget* pagina;
    } casi[] = {{0, Qt::Key_Return, aziende},
                {1, Qt::Key_Enter, impostazioni},
                {1, Qt::Key_Space, impostazioni},
                {0, Qt::Key_Space, aziende}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.icona);
        icone[c.icona]->setFocus();
        QTest::keyClick(icone[c.icona], c.tasto);
        ASSERT_TRUE(c.pagina->isVisible());
        // The page has the keys now: the icons under it take no Tab.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(c.pagina->isAncestorOf(QApplication::focusWidget()));
        for (auto* icona : icone)
            EXPECT_FALSE(icona->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the page's "Chiudi"
        EXPECT_TRUE(c.pagina->isHidden());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(icone[c.icona]->hasFocus());
    }

    QTest::keyClick(icone[1], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(box_.texts().empty());
}

}  // namespace
}  // namespace kaldu::ui
