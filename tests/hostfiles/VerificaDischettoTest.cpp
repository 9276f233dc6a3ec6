// The verification of a set of host files: the viewer's list, unknown files
// on a diskette only (the files the import loads are known), the missing
// files of each kind and the answers, length errors, the composition check,
// and the company file read as the import reads it.
#include "hostfiles/ImportaArchivi.h"
#include "hostfiles/TestiImportazione.h"
#include "hostfiles/VerificaDischetto.h"
#include "platform/MessageBox.h"
#include "tests/hostfiles/ImportaFixture.h"

namespace kaldu::hostfiles::test {
namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

class VerificaTest : public ImportaTest {
protected:
    // Puts the given files in a fresh source and verifies it. The folder is removed first, because
    // a file left by an earlier call would hide one that the present case means to be missing.
    EsitoVerifica verifica(const std::map<std::string, std::string>& file, bool dischetto = false) {
        const std::string cartella = dischetto ? "A:" : "C:\\HOST";
        std::filesystem::remove_all(host(cartella + "\\"));
        scriviSorgente(cartella, file);
        return VerificaDischetto(SorgenteDaPercorso(cartella + "\\"), false);
    }
    // Works on a copy, so the samples stay whole for the next case. Erasing a name that is not
    // there does nothing: a misspelt name gives the full set, and only the expected messages would
    // show it.
    std::map<std::string, std::string> senza(std::initializer_list<const char*> nomi) const {
        auto f = campioni_;
        for (const char* n : nomi)
            f.erase(n);
        return f;
    }
};

TEST_F(VerificaTest, TheSamplesPassAndEveryFileIsListed) {
    const auto esito = verifica(campioni_);
    EXPECT_EQ(esito.stato, Stato::Fatto) << esito.motivo;
    // The text after << is evaluated only when the expectation fails, so calls()[0] is not read
    // while the list is empty.
    EXPECT_TRUE(box_.calls().empty()) << box_.calls()[0].text;
    // In the folder's order; f316 and the translations known, "ditta" passed over.
    ASSERT_EQ(esito.voci.size(), campioni_.size() - 1);
    EXPECT_EQ(esito.voci.front(), "A017 - Note");
    EXPECT_NE(std::find(esito.voci.begin(), esito.voci.end(), "F316 - Aree di vendita per agente e zona"),
              esito.voci.end());
    EXPECT_NE(std::find(esito.voci.begin(), esito.voci.end(), "A064 - Destinazioni"), esito.voci.end());
    // All the samples are counted here, "ditta" included, while the viewer's list above is one
    // shorter because it leaves that file out.
    EXPECT_EQ(fileInAppoggio(), campioni_.size()) << "the staging folder keeps the files for the viewer";
}

// The verification reads "ditta" as the import does, so a set passes one
// exactly when the other takes it: an editor's UTF-8 byte-order mark is no
// other company, another company's code is refused by both.
TEST_F(VerificaTest, TheCompanyFileIsCheckedAsTheImportChecksIt) {
    struct Case {
        const char* nome;
        std::string ditta;
        Stato stato;
        std::vector<std::string> messaggi;
    };
    // The second literal is split after the mark because a hex escape takes every hex digit that
    // follows: "\xBF01" would be read as one number too large for a char. In the first case the
    // quote ends the escape by itself.
    const std::vector<Case> cases = {
        {"byte-order mark", "\xEF\xBB\xBF\"01\",\"CONFEZIONI CAMPIONE SPA\"\r\n", Stato::Fatto, {}},
        {"byte-order mark, unquoted",
         "\xEF\xBB\xBF"
         "01\r\n",
         Stato::Fatto,
         {}},
        {"another company", "\"02\"\r\n", Stato::Rifiutato, {testi::kAltraAzienda}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        auto file = campioni_;
        file["ditta"] = c.ditta;
        box_.clear();
        box_.queue(IDCANCEL);  // for the ownership box, if it comes
        EXPECT_EQ(verifica(file).stato, c.stato);
        // testi() is the fixture's function and testi:: the namespace of the messages. The two can
        // share a name because a name before :: is looked up only among namespaces and types.
        EXPECT_EQ(testi(), c.messaggi);

        box_.clear();
        box_.queue(IDCANCEL);
        // The import writes no source of its own here. It takes the files that the verification
        // above was given, so it has to come second.
        const auto esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, false);
        EXPECT_EQ(esito.stato, c.stato) << esito.motivo;
        EXPECT_EQ(testi(), c.messaggi);
    }
}

// In a folder the extra file passes without a word. On a diskette it is named in a message, and
// the user is asked for a diskette again.
TEST_F(VerificaTest, UnknownFilesOnTheDisketteOnly) {
    auto file = campioni_;
    file["zzz"] = "x";
    EXPECT_EQ(verifica(file).stato, Stato::Fatto);
    EXPECT_TRUE(box_.calls().empty());

    // The replies are used in order: OK to the prompt, OK to the message on unknown files, then
    // Cancel to the prompt that comes back, which ends the run as cancelled.
    for (int r : {IDOK, IDOK, IDCANCEL})
        box_.queue(r);
    const auto esito = verifica(file, true);
    EXPECT_EQ(esito.stato, Stato::Annullato);
    EXPECT_EQ(testi(), (std::vector<std::string>{testi::kInserisciDischetto,
                                                 std::string(testi::kFileSconosciuti) + "\rzzz\r",
                                                 testi::kInserisciDischetto}));
}

TEST_F(VerificaTest, MissingFilesAskWhetherToGoOn) {
    struct Case {
        const char* nome;
        std::map<std::string, std::string> file;
        bool dischetto;
        std::vector<int> risposte;
        Stato stato;
        std::vector<std::string> messaggi;
    };
    // The expected text is the heading, a blank and a return, one line for each missing file, then
    // the question. The double blank after "CINF -" belongs to the message, and the comparison is
    // exact.
    const std::string anagrafici = std::string(testi::kMancantiAnagrafici) +
                                   " \rA101 - Clienti\rCINF -  Esposizione\r" + testi::kContinuareVerifica;
    const std::string collezioni = std::string(testi::kMancantiCollezioni) +
                                   " \rF304 -  Giacenze\rA066 -  Taglie\r" + testi::kContinuareVerifica;
    const std::string prompt = testi::kInserisciDischetto;
    // What No does depends on both the source and the kind of file. With customer files missing, a
    // diskette leads back to the prompt, so a third reply is needed. With collection files
    // missing, No ends at once after two boxes, even on a diskette.
    const std::vector<Case> cases = {
        // A folder answered No ends rather than asking the same again.
        {"customer files, folder, No",
         senza({"a101", "cinf"}),
         false,
         {IDNO},
         Stato::Annullato,
         {anagrafici}},
        {"customer files, folder, Yes", senza({"a101", "cinf"}), false, {IDYES}, Stato::Fatto, {anagrafici}},
        {"customer files, diskette, No goes back to the prompt",
         senza({"a101", "cinf"}),
         true,
         {IDOK, IDNO, IDCANCEL},
         Stato::Annullato,
         {prompt, anagrafici, prompt}},
        {"collection files, diskette, No ends",
         senza({"f304", "a066"}),
         true,
         {IDOK, IDNO},
         Stato::Annullato,
         {prompt, collezioni}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        box_.clear();
        for (int r : c.risposte)
            box_.queue(r);
        EXPECT_EQ(verifica(c.file, c.dischetto).stato, c.stato);
        EXPECT_EQ(testi(), c.messaggi);
        // Only the boxes that ask whether to go on are checked for style, since the diskette
        // prompt is recorded in the same list.
        for (const auto& call : box_.calls()) {
            if (call.text.find(testi::kContinuareVerifica) != std::string::npos) {
                // The terms are added and not joined bit by bit. 4100 already contains 4096, so
                // the sum is 8452, where an or would give 4356.
                EXPECT_EQ(call.style, 4100 + 256 + 4096);
            }
        }
    }
}

// The same set without a066 that raises the question in the test above passes here, once the
// company's type is changed to 0.
TEST_F(VerificaTest, SizesAreRequiredOnlyForReadyMadeGarments) {
    auto conf = storage::Database::open(host(std::string(kDati) + "\\Configurazione.mdb"));
    conf->execute("UPDATE Aziende SET \"Tipologia Azienda\" = 0");
    // The order matters: the change is written and the database closed, the globals are cleared,
    // the company is chosen again because clearing lost it, and only then is the application set
    // up from the new configuration.
    conf.reset();
    core::ResetGlobals();
    core::G().AziendaSelezionata = "01";
    model::Applicazione();
    EXPECT_EQ(verifica(senza({"a066"})).stato, Stato::Fatto);
    EXPECT_TRUE(box_.calls().empty());
}

TEST_F(VerificaTest, LengthsThatAreNoWholeNumberOfRecords) {
    auto file = campioni_;
    // One byte more than a record of 69: the message gives the record length and the remainder, 70
    // - 69 = 1.
    file["a050"] = std::string(70, ' ');
    file["a051"] = std::string(68, ' ');  // two whole records
    file["a065"] = "";                    // empty: listed, never a length error
    auto esito = verifica(file);
    EXPECT_EQ(esito.stato, Stato::Rifiutato);
    EXPECT_EQ(testi(), std::vector<std::string>{"File = A050 Lung. Rec. = 69 Byte Errati = 1\r"});

    box_.clear();
    // OK to the prompt, OK to the length message, Cancel to the second prompt: three boxes, where
    // the folder showed one and was refused.
    for (int r : {IDOK, IDOK, IDCANCEL})
        box_.queue(r);
    esito = verifica(file, true);
    EXPECT_EQ(testi().size(), 3u) << "a diskette goes back to the prompt";
}

// A record of 325 bytes holds six pairs, every 6 bytes from 95 to 125, each a percentage of 4
// bytes followed by a composition code of 2. One half filled without the other is an error, in
// whichever pair it occurs.
TEST_F(VerificaTest, CompositionPairsMustBeBothBlankOrBothFilled) {
    const std::string base(325, ' ');
    struct Case {
        std::string a300;
        std::string atteso;
    };
    // soloPerc fills the percentage of the first pair, at 95. soloComp fills the code of the last
    // one, at 125 + 4 = 129, so both ends of the row of pairs are tried.
    std::string soloPerc = base, soloComp = base, piene = base;
    soloPerc.replace(95, 4, " 100");
    soloComp.replace(129, 2, "WO");
    // Six times 10 makes 60 and the record still passes: the check looks at whether the fields are
    // filled, not at whether the percentages reach 100.
    for (int o : {95, 101, 107, 113, 119, 125})
        piene.replace(std::size_t(o), 6, "  10WO");
    // In the third case the faulty record comes after a good one, so a check that stopped at the
    // first record would miss it.
    const std::vector<Case> cases = {
        {base + base, ""},
        {piene, ""},
        {base + soloPerc, testi::kComposizioniErrate},
        {soloComp, testi::kComposizioniErrate},
    };
    for (const auto& c : cases) {
        // The check reads a300 from the staging folder, so the file is written there directly,
        // without a whole verification.
        root_.write(std::string(kAppoggio) + "\\a300", c.a300);
        EXPECT_EQ(VerificaComposizioni(), c.atteso);
    }
    // Without an a300 there is nothing to check and the answer is empty, as for a correct file.
    std::filesystem::remove(host(std::string(kAppoggio) + "\\a300"));
    EXPECT_EQ(VerificaComposizioni(), "");

    // The same record within a full set: the text returned by the check becomes the only message,
    // and the set is refused.
    auto file = campioni_;
    file["a300"] = soloComp;
    EXPECT_EQ(verifica(file).stato, Stato::Rifiutato);
    EXPECT_EQ(testi(), std::vector<std::string>{testi::kComposizioniErrate});
}

}  // namespace
}  // namespace kaldu::hostfiles::test
