// The message box (translation, title, style arithmetic, answers), the
// shell's default translation and the string-resource table behind both.
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Risorse.h"
#include "core/Shell.h"
#include "data/Stringhe.h"
#include "platform/MessageBox.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace kaldu::core {
namespace {

// Checks how message text, title and button style reach the message box, and the string resources
// those texts come from. A message is looked up in a global table that gives a resource number;
// the current language shifts that number by 10000 per language, and the resulting resource is
// shown. The table and the language are global state, so both are reset around each test, while a
// scripted box records the calls and supplies the answers. The last test checks the numbering
// scheme that the lookups depend on.
class MessaggioTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }

    void tabella(const std::string& testo, const std::string& numero) {
        // A reset leaves the table null, so the first entry has to create it. The comparator
        // ignores case, which lets differently cased text find the same entry.
        if (!G().TabellaMessaggi)
            G().TabellaMessaggi = std::make_shared<std::map<std::string, std::string, CaseInsensitiveLess>>();
        (*G().TabellaMessaggi)[testo] = numero;
    }
    // The marker stands in for an absent resource, so a gap in the string table shows up as a
    // mismatch.
    static std::string risorsa(int numero) { return StringaRisorsa(numero).value_or("<missing>"); }

    platform::ScriptedMessageBox box_;
    // Declared after box_ because it is constructed from it; members are destroyed in reverse
    // order, so box_ outlives it.
    platform::ScopedMessageBoxService usaBox_{box_};
};

TEST_F(MessaggioTest, ShowsTheResourceOfTheTableNumberInTheCurrentLanguage) {
    tabella("Prova di messaggio", "135");
    for (int16_t lingua = 1; lingua <= 6; ++lingua) {
        G().LinguaCorrente = lingua;
        // Stray blanks and different case must still find the entry stored as "Prova di
        // messaggio".
        Messaggio("  prova DI messaggio ");
        // Language 1 reads resource 135, language 2 reads 10135 and language 6 reads 50135.
        EXPECT_EQ(box_.calls().back().text, risorsa(135 + (lingua - 1) * 10000)) << lingua;
    }
    EXPECT_EQ(box_.calls()[0].text, "Trasferimento Terminato.");
    EXPECT_EQ(box_.calls()[1].text, "Transfer finished.");
}

TEST_F(MessaggioTest, TextNotTranslatedIsShownAsGiven) {
    G().LinguaCorrente = 2;
    tabella("Numero che non lo e'", "abc");  // counts as 0: no resource
    // In language 2 this leads to resource 19876, which does not exist, so the original text is
    // the fallback.
    tabella("Senza traduzione", "9876");
    for (const std::string testo : {"  non in tabella  ", "Numero che non lo e'", "Senza traduzione"}) {
        Messaggio(testo);
        // The blanks around the first text survive: trimming serves the lookup, not the text
        // shown.
        EXPECT_EQ(box_.calls().back().text, testo);
    }
}

TEST_F(MessaggioTest, CreatesTheTableWhenThereIsNone) {
    ASSERT_FALSE(G().TabellaMessaggi);
    Messaggio("x");
    ASSERT_TRUE(G().TabellaMessaggi);
    EXPECT_TRUE(G().TabellaMessaggi->empty());
}

TEST_F(MessaggioTest, StyleIsTheArithmeticSum) {
    // Without a buttons argument the style is 4096 alone. With one, 256 and 4096 are added, so 4
    // gives 4356. Passing 4096 gives 8448, where a bitwise OR would give 4352.
    const std::pair<std::optional<int>, int> casi[] = {
        {std::nullopt, 4096}, {0, 4352},    {4, 4356},    {16, 4368},
        {49, 4401},           {4096, 8448}, {4100, 8452}, {4112, 8464},
    };
    for (const auto& [pulsanti, stile] : casi) {
        Messaggio("x", pulsanti);
        EXPECT_EQ(box_.calls().back().style, stile);
    }
    // 4112 + 256 + 4096: stop icon, second button the default, task modal.
    const auto decoded = platform::decodeStyle(8464);
    EXPECT_EQ(decoded.icon, platform::MB_ICONSTOP);
    EXPECT_EQ(decoded.modality, platform::MB_TASKMODAL);
}

TEST_F(MessaggioTest, ReturnsTheButtonPressed) {
    box_.queue(platform::IDYES);
    box_.queue(platform::IDNO);
    // Queued answers are used up in order, one for each box shown.
    EXPECT_EQ(Messaggio("Confermi Eliminazione ?", 4), platform::IDYES);
    EXPECT_EQ(Messaggio("Confermi Eliminazione ?", 4), platform::IDNO);
    // Nothing queued: the default button, which the sum makes the second (No).
    EXPECT_EQ(Messaggio("Confermi Eliminazione ?", 4), platform::IDNO);
}

TEST_F(MessaggioTest, TitleIsTheShellsTranslation) {
    G().LinguaCorrente = 3;
    Messaggio("x");
    EXPECT_EQ(box_.calls().back().title, "Vedadudi Zezave");

    ShellDiProva shell;
    shell.traduzioni["Vedadudi Zezave"] = "Titolo tradotto";
    ScopedShell usaShell(shell);
    Messaggio("x");
    // The title now comes from the installed shell instead of the built-in one.
    EXPECT_EQ(box_.calls().back().title, "Titolo tradotto");
    // A single call shows that only the title goes through the shell's Traduci; the message text
    // "x" does not.
    ASSERT_EQ(shell.chiamate("Traduci").size(), 1u);
    EXPECT_EQ(shell.chiamate("Traduci")[0].argomenti[0], "Vedadudi Zezave");
}

TEST_F(MessaggioTest, CaricaTabellaMessaggiNumbersEveryItalianResource) {
    CaricaTabellaMessaggi();
    EXPECT_EQ(G().TabellaMessaggi->at("Trasferimento Terminato."), "135");
    // Only Italian texts become keys, so an English text cannot be used to look up a message.
    EXPECT_FALSE(G().TabellaMessaggi->count("Transfer finished."));
    G().LinguaCorrente = 4;
    Messaggio("Vuoi Caricare un altro Terminalino ?", 4);
    EXPECT_EQ(box_.calls().back().text, "Möchten Sie ein weiteres Terminal laden?");
}

// ---- Traduci of the shell's base ---------------------------------------------

TEST_F(MessaggioTest, TraduciFindsTheTextByTableOrByItalianResource) {
    // A cast to a reference throws if the current shell does not derive from ShellBase, so the
    // test cannot run on with a null pointer.
    ShellBase& shell = dynamic_cast<ShellBase&>(Shell());
    struct Caso {
        int16_t lingua;
        const char* testo;
        const char* atteso;
    };
    // "Parola di tabella" is resolved through the table: 165 in language 5 becomes resource 40165.
    // Language 9 has no texts, so the input comes back unchanged.
    const Caso casi[] = {
        {1, "Attenzione", "Attenzione"},
        {2, "Attenzione", "Attention"},
        {4, "ATTENZIONE", "Achtung"},
        {6, "Attenzione", "Atenção"},
        {5, "Parola di tabella", "¡¡Línea obligatoria!!"},
        {2, "Non tradotto", "Non tradotto"},
        {9, "Attenzione", "Attenzione"},
    };
    tabella("Parola di tabella", "165");
    for (const auto& c : casi) {
        G().LinguaCorrente = c.lingua;
        EXPECT_EQ(shell.Traduci(c.testo), c.atteso) << c.testo << " " << c.lingua;
    }
}

// ---- the table itself --------------------------------------------------------

TEST(Stringhe, EveryItalianTextHasItsFiveTranslationsAndNothingElse) {
    // The Italian numbers are collected first, because the second pass needs the complete set to
    // check each translation against.
    std::set<int> italiani;
    for (const auto& [numero, testo] : data::stringTable()) {
        EXPECT_FALSE(testo.empty()) << numero;
        if (numero < 10000)
            italiani.insert(numero);
    }
    ASSERT_TRUE(italiani.count(1));
    EXPECT_EQ(*data::stringResource(1), "Vedadudi Zezave");
    for (const auto& [numero, testo] : data::stringTable()) {
        EXPECT_LT(numero, 60000) << numero;
        // The remainder gives the Italian number: 40165 % 10000 is 165.
        EXPECT_TRUE(italiani.count(numero % 10000)) << numero << " translates no Italian text";
    }
    // This is the opposite direction: each Italian number needs an entry in languages 2 to 6, so
    // 135 requires 10135 up to 50135.
    for (int v : italiani)
        for (int lingua = 2; lingua <= 6; ++lingua)
            EXPECT_NE(data::stringResource(v + (lingua - 1) * 10000), nullptr) << v << " language " << lingua;
}

}  // namespace
}  // namespace kaldu::core
