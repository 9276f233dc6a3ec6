// The start of the windowed program: the forms' fonts drawn with their
// free faces, and the toolkit's button texts in the language of the
// settings.
#include "core/Globals.h"
#include "ui/common/Avvio.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace kaldu::ui {
namespace {

TEST(AvvioTest, FormFontsAreDrawnWithTheirMetricCompatibleFaces) {
    const QFont prima = QApplication::font();
    preparaInterfaccia();
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "Liberation Sans");
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    QApplication::setFont(prima);
    for (auto [nome, faccia] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Arial", "Liberation Sans"},
                                                                    {"Times New Roman", "Liberation Serif"},
                                                                    {"Courier New", "Liberation Mono"},
                                                                    {"Ms Sans Serif", "Liberation Sans"}})
        EXPECT_EQ(QFontInfo(QFont(nome, 8)).family(), faccia) << nome;
    impostaLingua(2);
}

TEST(AvvioTest, ButtonTextsFollowTheLanguage) {
    auto testo = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    core::G().LinguaCorrente = 1;
    const QFont prima = QApplication::font();
    preparaInterfaccia();
    QApplication::setFont(prima);
    EXPECT_EQ(testo(), QString::fromUtf8("&Sì"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annulla");
    EXPECT_TRUE(impostaLingua(2));
    EXPECT_EQ(testo(), "&Yes");
    EXPECT_TRUE(impostaLingua(4));
    EXPECT_EQ(testo(), "&Ja");
    impostaLingua(2);
    core::ResetGlobals();
}

}  // namespace
}  // namespace kaldu::ui
