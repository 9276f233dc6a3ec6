// The keys on the settings page of the system settings window, which
// shares its dialog with the companies page: Enter on the device box moves
// on and leaves it as it was, and Escape in the digit-only copies box is
// the "Chiudi" of the page shown, not the hidden one of the companies page.
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedMessageBox.h"
#include "ui/setup/frmConf_Systema.h"

#include <QCheckBox>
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

}  // namespace
}  // namespace kaldu::ui
