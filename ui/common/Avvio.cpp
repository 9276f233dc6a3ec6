// Fonts and the toolkit's translation at start.
#include "ui/common/Avvio.h"

#include "core/Globals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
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

// The locale of a language: month and day names of the date boxes and
// their calendars, the toolkit's number forms.
QLocale localeLingua(int16_t lingua) {
    switch (lingua) {
    case 1:
        return QLocale(QLocale::Italian, QLocale::Italy);
    case 2:
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case 3:
        return QLocale(QLocale::French, QLocale::France);
    case 4:
        return QLocale(QLocale::German, QLocale::Germany);
    case 5:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 6:
        return QLocale(QLocale::Portuguese, QLocale::Portugal);
    default:
        return QLocale(QLocale::Italian, QLocale::Italy);
    }
}

// Notes the toolkit writes about the desktop it runs on (a platform
// without some feature, the runtime folder it picked): nothing a person
// at the stand can act on. Everything else goes on as before.
constexpr const char* kNoteToolkit[] = {
    "This plugin does not support",
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    "QStandardPaths: wrong permissions on runtime directory",
};

QtMessageHandler gestorePrecedente = nullptr;

void filtraNote(QtMsgType tipo, const QMessageLogContext& contesto, const QString& testo) {
    if (tipo == QtWarningMsg || tipo == QtInfoMsg || tipo == QtDebugMsg)
        for (const char* nota : kNoteToolkit)
            if (testo.startsWith(QLatin1String(nota)))
                return;
    if (gestorePrecedente)
        gestorePrecedente(tipo, contesto, testo);
}

std::unique_ptr<QTranslator>& traduttore() {
    static std::unique_ptr<QTranslator> t;
    return t;
}

}  // namespace

void tacitaNoteToolkit() {
    static const bool installato = [] {
        gestorePrecedente = qInstallMessageHandler(filtraNote);
        return true;
    }();
    (void)installato;
}

void preparaInterfaccia() {
    tacitaNoteToolkit();
    // Family names compare without regard to case, so "Ms Sans Serif" is
    // caught as well.
    for (const auto& s : kSostituti)
        QFont::insertSubstitution(s.nome, s.faccia);
    // A form that names no font of its own is drawn in the forms' default.
    QApplication::setFont(QFont("MS Sans Serif", 8));
    impostaLingua(core::G().LinguaCorrente);
}

bool impostaLingua(int16_t lingua) {
    QLocale::setDefault(localeLingua(lingua));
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
