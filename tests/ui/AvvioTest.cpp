// The start of the windowed program: the forms' fonts drawn with their
// free faces, and the toolkit's button texts and date names in the
// language of the settings.
#include "core/Globals.h"
#include "ui/common/Avvio.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFontInfo>
#include <QLocale>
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

TEST(AvvioTest, ButtonTextsAndTheCalendarsNamesFollowTheLanguage) {
    auto testo = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    // The calendar of a date box, whatever the machine's own locale.
    auto mese = [] {
        QDateEdit data;
        data.setCalendarPopup(true);
        return data.calendarWidget()->locale().monthName(3);
    };
    QLocale::setDefault(QLocale::c());
    core::G().LinguaCorrente = 1;
    const QFont prima = QApplication::font();
    preparaInterfaccia();
    QApplication::setFont(prima);
    EXPECT_EQ(testo(), QString::fromUtf8("&Sì"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annulla");
    EXPECT_EQ(mese(), "marzo");
    EXPECT_TRUE(impostaLingua(2));
    EXPECT_EQ(testo(), "&Yes");
    EXPECT_EQ(mese(), "March");
    EXPECT_TRUE(impostaLingua(4));
    EXPECT_EQ(testo(), "&Ja");
    EXPECT_EQ(mese(), QString::fromUtf8("März"));
    impostaLingua(2);
    core::ResetGlobals();
}

}  // namespace
}  // namespace kaldu::ui
