// Fonts and the toolkit's translation at start.
#include "ui/common/Avvio.h"

#include "core/Globals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace kaldu::ui {

namespace {

struct Sostituto {
    const char* nome;
    const char* faccia;
};

constexpr Sostituto kSostituti[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Sans Serif", "Liberation Sans"},
};

const char* suffissoLingua(int16_t lingua) {
    switch (lingua) {
    case 1:
        return "it";
    case 3:
        return "fr";
    case 4:
        return "de";
    case 5:
        return "es";
    case 6:
        return "pt";
    default:
        return nullptr;  // English: the toolkit's own texts
    }
}

std::unique_ptr<QTranslator>& traduttore() {
    static std::unique_ptr<QTranslator> t;
    return t;
}

}  // namespace

void preparaInterfaccia() {
    // Family names compare without regard to case, so "Ms Sans Serif" is
    // caught as well.
    for (const auto& s : kSostituti)
        QFont::insertSubstitution(s.nome, s.faccia);
    // A form that names no font of its own is drawn in the forms' default.
    QApplication::setFont(QFont("MS Sans Serif", 8));
    impostaLingua(core::G().LinguaCorrente);
}

bool impostaLingua(int16_t lingua) {
    auto& attuale = traduttore();
    if (attuale) {
        QCoreApplication::removeTranslator(attuale.get());
        attuale.reset();
    }
    const char* suffisso = suffissoLingua(lingua);
    if (!suffisso)
        return lingua == 2;
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QString("qtbase_") + suffisso, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(t.get());
    attuale = std::move(t);
    return true;
}

}  // namespace kaldu::ui
