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

// A user-interface language: the suffix of the toolkit's translation
// (none for English, the toolkit's own texts) and the locale of its month
// and day names (the date boxes and their calendars) and number forms.
struct Lingua {
    int16_t numero;
    const char* suffisso;
    QLocale::Language lingua;
    QLocale::Country paese;
};

constexpr Lingua kLingue[] = {
    {1, "it", QLocale::Italian, QLocale::Italy}, {2, nullptr, QLocale::English, QLocale::UnitedKingdom},
    {3, "fr", QLocale::French, QLocale::France}, {4, "de", QLocale::German, QLocale::Germany},
    {5, "es", QLocale::Spanish, QLocale::Spain}, {6, "pt", QLocale::Portuguese, QLocale::Portugal},
};

const Lingua* trovaLingua(int16_t numero) {
    for (const auto& l : kLingue)
        if (l.numero == numero)
            return &l;
    return nullptr;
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
    auto& attuale = traduttore();
    if (attuale) {
        QCoreApplication::removeTranslator(attuale.get());
        attuale.reset();
    }
    const Lingua* l = trovaLingua(lingua);
    if (l == nullptr)
        return false;
    QLocale::setDefault(QLocale(l->lingua, l->paese));
    const char* suffisso = l->suffisso;
    if (!suffisso)
        return true;
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QString("qtbase_") + suffisso, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(t.get());
    attuale = std::move(t);
    return true;
}

}  // namespace kaldu::ui
