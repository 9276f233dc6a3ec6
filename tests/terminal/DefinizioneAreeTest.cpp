// The sales-area groups on the tree model: loading, the handlers and their
// refusals, Conferma's rewrite, deleting one or all groups, the automatic
// placement and the rebuild, the time text of the keys, and a Conferma
// killed mid-write.
#include "TerminalFixture.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "storage/Transaction.h"
#include "terminal/DefinizioneAree.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/BloccoAltroProcesso.h"
#include "tests/support/FakeClock.h"

#include <thread>

namespace kaldu::terminal::test {
namespace {

// The tests work on the window's two trees without a window: TV_AC holds the price lists, TV_NEWAC
// the groups with their lists as children, and a shared key links a list in both. PreparaForm
// fills the trees from the company databases and AreeDiVendita, the handlers change the trees, and
// Conferma writes the groups back to the table. CreazioneAutomatica places free lists in a loaded
// tree, but on an empty one it rebuilds and stores the table itself. A list's colour in TV_AC must
// agree with its presence in TV_NEWAC, and a clock that stands still makes the time part of the
// keys predictable.
ChiaveListino L(std::string azienda, std::string collezione, std::string raggr, std::string divisa,
                std::string um, std::string descr = "", std::string scelta = "") {
    // The struct takes scelta before descr, the reverse of the parameters, so that tests can give
    // a description and leave the choice out.
    return {azienda, collezione, raggr, divisa, um, scelta, descr, ""};
}

class DefinizioneAreeTest : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        // With the list of company 02 below there are four lists: two under ITA EUR/MT and two
        // under EXP USD/YD. Each therefore has one partner to be grouped with and two lists it
        // must be kept apart from.
        db("01").execute(
            "INSERT INTO testata_listini (cod_list, raggr, divisa, um, scelta_coll, desc_raggr) VALUES "
            "('A23', 'ITA', 'EUR', 'MT', 'sc', 'ESTATE'), "
            "('B11', 'ITA', 'EUR', 'MT', NULL, 'ESTATE'), "
            "('B11', 'EXP', 'USD', 'YD', NULL, 'EXPORT')");
        db("02").execute(
            "INSERT INTO testata_listini (cod_list, raggr, divisa, um, scelta_coll, desc_raggr) VALUES "
            "('C01', 'EXP', 'USD', 'YD', NULL, 'EXPORT')");
        avvia();
    }

    // The key in TV_AC of the price list of company, collection and grouping.
    std::string chiave(const DefinizioneAree& d, const std::string& azienda, const std::string& collezione,
                       const std::string& raggr) {
        // The key ends in a time text, so it is looked up by the list's fields instead of being
        // composed. Stored fields may be padded with blanks, hence the trimming, and nodes without
        // a list are passed over.
        for (const auto& n : d.TV_AC.Nodi())
            if (n.listino && core::Trim(n.listino->Azienda) == azienda &&
                core::Trim(n.listino->Collezione) == collezione && core::Trim(n.listino->Raggr) == raggr)
                return n.chiave;
        // Marks the test as failed but lets it go on with an empty key.
        ADD_FAILURE() << "no list " << azienda << collezione << raggr;
        return "";
    }
    // The groups of TV_NEWAC as "text: child text, ...; ..." in node order.
    static std::string gruppi(const DefinizioneAree& d) {
        std::string s;
        for (const auto& g : d.TV_NEWAC.Nodi()) {
            // A node with a parent is a list and is printed under its group; only nodes without
            // one start a new entry.
            if (!g.padre.empty())
                continue;
            s += (s.empty() ? "" : "; ") + g.testo + ":";
            for (const Nodo* c : d.TV_NEWAC.Figli(g.chiave))
                s += " [" + c->testo + "]";
        }
        return s;
    }
    // An unknown key gives 0 instead of reading through a null pointer.
    static std::uint32_t colore(const DefinizioneAree& d, const std::string& k) {
        const Nodo* n = d.TV_AC.Trova(k);
        return n ? n->colore : 0;
    }
    // Within one code the rowid gives the order of insertion, so the text also shows the order in
    // which Conferma wrote the lists.
    std::string tabella() {
        return righe("SELECT Codice, Descrizione, Azienda, Collezione, Raggr, Divisa, Um, Scelta_coll, "
                     "Descr_Raggr FROM AreeDiVendita ORDER BY Codice, rowid");
    }
    // Adds the node directly, past the trimming and the checks of NuovoGruppo, so a test can
    // choose key and text separately.
    Nodo* gruppo(DefinizioneAree& d, const std::string& chiave, const std::string& testo) {
        return d.TV_NEWAC.Aggiungi(
            {chiave, "", testo, IMMAGINE_GRUPPO, IMMAGINE_GRUPPO, COLORE_IN_GRUPPO, false, {}, ""});
    }
    // The group's key is appended to keep the child's key unique in the tree. The text is just
    // "x", because Conferma takes what it stores from the list's fields.
    void figlio(DefinizioneAree& d, const std::string& g, const ChiaveListino& l) {
        d.TV_NEWAC.Aggiungi({ComponiChiave(l) + g, g, "x", IMMAGINE_LISTINO, IMMAGINE_LISTINO,
                             COLORE_IN_GRUPPO, false, l, ""});
    }

    // Ten o'clock is 36000 seconds after midnight, which is why the expected keys end in
    // 0000036000 and four decimals. The clock is declared before the scope that refers to it, so
    // it also outlives it.
    platform::FakeClock clock_{{2026, 12, 17, 10, 0, 0, 0}};
    platform::ScopedClock scopedClock_{clock_};
};

TEST_F(DefinizioneAreeTest, TheKeyTimeTextIsSecondsSinceMidnightAndNeverRepeats) {
    // Ten digits of whole seconds, a comma and four decimals: one and a half seconds after
    // midnight gives 0000000001,5000. In the last case 86399.999 lies 0.001 below 86400, where
    // single precision moves in steps of about 0.008, so it becomes 0000086400,0000.
    const struct {
        platform::LocalDateTime ora;
        const char* testo;
    } casi[] = {
        {{2026, 1, 1, 0, 0, 1, 500}, "0000000001,5000"},
        {{2026, 1, 1, 10, 0, 0, 0}, "0000036000,0000"},
        // single precision: 49512.345 is 49512.34375
        {{2026, 1, 1, 13, 45, 12, 345}, "0000049512,3438"},
        {{2026, 1, 1, 23, 59, 59, 999}, "0000086400,0000"},
    };
    for (const auto& c : casi) {
        clock_.setNow(c.ora);
        // A new object for each case, since it remembers the last text it gave and would let one
        // case influence the next.
        IstantiChiave istanti;
        EXPECT_EQ(istanti.Prossimo(), c.testo);
    }
    IstantiChiave istanti;
    clock_.setNow({2026, 1, 1, 10, 0, 0, 0});
    EXPECT_EQ(istanti.Prossimo(), "0000036000,0000");
    // The clock has not moved, so the last decimal goes up by one to keep the two keys apart.
    EXPECT_EQ(istanti.Prossimo(), "0000036000,0001");
    // Nine o'clock would read 0000032400,0000, below what was already given. The count goes on
    // from the last text instead, so no earlier key can come back.
    clock_.setNow({2026, 1, 1, 9, 0, 0, 0});  // the clock set back
    EXPECT_EQ(istanti.Prossimo(), "0000036000,0002");
}

TEST_F(DefinizioneAreeTest, TheKeyKeepsItsFormAndTheFieldsStayInTheNode) {
    // The grouping itself holds an underscore, the character that also fills the fields in the
    // key. The fields therefore cannot be read back from the key, and the node keeps them
    // separately.
    const ChiaveListino l = L("01", "A23", "IT_A", "EUR", "MT", "ESTATE");
    const std::string k = ComponiChiave(l);
    EXPECT_EQ(k.size(), LUNGHEZZA_CHIAVE);
    // The widths are 2, 5, 7, 5 and 2: 01, A23 with two fillers, IT_A with three, EUR with two,
    // MT. Together they make 21 characters.
    EXPECT_EQ(k.substr(0, 21), "01A23__IT_A___EUR__MT");
    // A short key is filled with blanks to 66 characters, here 5 and 61, before the 15 of the time
    // text are added.
    EXPECT_EQ(RinnovaChiave("01A23", "0000036000,0000"), "01A23" + std::string(61, ' ') + "0000036000,0000");
}

TEST_F(DefinizioneAreeTest, LoadingShowsEveryListAndEveryStoredGroupOfEveryCompany) {
    // Two rows match lists of the event. The third names company 09, which takes no part in it and
    // has no list in TV_AC.
    ApriTerminale()->execute(
        "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, Um) VALUES "
        "('01', '001', 'ESTATE', 'A23', 'ITA', 'EUR', 'MT'), ('02', '002', 'EXPORT', 'C01', 'EXP', 'USD', "
        "'YD'), "
        "('09', '002', 'EXPORT', 'Z99', 'EXP', 'USD', 'YD')");
    DefinizioneAree d;
    EXPECT_TRUE(d.PreparaForm().ok);
    shell_.numeroAziende = 2;
    // Every list once per participation, red unless a group holds it.
    EXPECT_EQ(colore(d, chiave(d, "01", "A23", "ITA")), COLORE_IN_GRUPPO);
    EXPECT_EQ(colore(d, chiave(d, "01", "B11", "ITA")), COLORE_LIBERO);
    EXPECT_EQ(colore(d, chiave(d, "02", "C01", "EXP")), COLORE_IN_GRUPPO);
    // Groups by code; a child links to its list by key; a row the event no
    // longer imports is still shown, so that Conferma keeps it.
    EXPECT_EQ(gruppi(d), "ESTATE # EUR/MT: [A23 ITA EUR/MT ESTATE ]; "
                         "EXPORT # USD/YD: [C01 EXP USD/YD EXPORT ] [Z99 EXP USD/YD  ]");
    EXPECT_TRUE(d.TV_NEWAC.Trova(chiave(d, "01", "A23", "ITA")));
    // The key of a loaded group is its description followed by its code.
    EXPECT_TRUE(d.TV_NEWAC.Trova("ESTATE001"));
    // Nothing was changed in the window, so storing must give back the same three rows, the one of
    // company 09 included.
    EXPECT_TRUE(d.Conferma());
    EXPECT_EQ(righe("SELECT Codice, Azienda, Collezione FROM AreeDiVendita ORDER BY Codice, rowid"),
              "001|01|A23  ;002|02|C01  ;002|09|Z99  ");
}

TEST_F(DefinizioneAreeTest, ConfermaRewritesTheTableInGroupOrder) {
    // Conferma replaces the whole table, so this row must be gone afterwards although no group
    // mentions it.
    ApriTerminale()->execute(
        "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione) VALUES ('02', '007', 'OLD')");
    DefinizioneAree d;
    // The part from " # " on is for display: the stored description is ESTATE, and the currency
    // and unit come from the lists.
    gruppo(d, "GESTATE # EUR/MT", "ESTATE # EUR/MT");
    figlio(d, "GESTATE # EUR/MT", L("01", "A23", "ITA", "EUR", "MT", "Estate lungo", "a_b"));
    figlio(d, "GESTATE # EUR/MT", L("01", "B11", "ITA", "EUR", "MT", "Estate"));
    // A group without lists produces no row and uses up no number, so INVERNO, the third group,
    // gets code 002.
    gruppo(d, "VUOTO", "VUOTO");
    gruppo(d, "INVERNO", "  INVERNO  ");
    figlio(d, "INVERNO", L("02", "C01", "EXP", "USD", "YD"));
    EXPECT_TRUE(d.Conferma());
    // Fields are padded to their column width: a_b is followed by 27 blanks to fill 30, and the
    // grouping's description fills 15. The lists keep the order in which they were added.
    EXPECT_EQ(tabella(), "001|ESTATE|01|A23  |ITA    |EUR  |MT|a_b" + std::string(27, ' ') +
                             "|Estate lungo   ;"
                             "001|ESTATE|01|B11  |ITA    |EUR  |MT|" +
                             std::string(30, ' ') +
                             "|Estate         ;"
                             "002|INVERNO|02|C01  |EXP    |USD  |YD|" +
                             std::string(30, ' ') + "|" + std::string(15, ' '));
    // A successful store shows no box.
    EXPECT_TRUE(box_.texts().empty());
}

TEST_F(DefinizioneAreeTest, ConfermaThatCannotStoreSaysSoAndKeepsTheOldRows) {
    aree();
    const std::string prima = tabella();
    DefinizioneAree d;
    // A description longer than the column takes.
    gruppo(d, "G", std::string(40, 'X'));
    figlio(d, "G", L("01", "A23", "ITA", "EUR", "MT"));
    EXPECT_FALSE(d.Conferma());
    // A refused rewrite must leave the table as it was, neither emptied nor half filled.
    EXPECT_EQ(tabella(), prima);
    ASSERT_EQ(box_.texts().size(), 1u);
    EXPECT_NE(box_.texts()[0].find("non memorizzate"), std::string::npos);

    // A terminal database that is no database: said, nothing written.
    root_.write(std::string(kCartellaDati) + "\\terminal.mdb", "not a database");
    gruppo(d, "H", "H");
    figlio(d, "H", L("01", "A23", "ITA", "EUR", "MT"));
    // Takes the overlong name away, so that the second refusal can come only from the damaged
    // file.
    d.TV_NEWAC.Rimuovi("G");
    EXPECT_FALSE(d.Conferma());
    EXPECT_EQ(box_.texts().size(), 2u);
    // A file that is there but cannot be read is left alone; only a missing one is made from the
    // template, as a later test shows.
    EXPECT_EQ(root_.read(std::string(kCartellaDati) + "\\terminal.mdb"), "not a database");
}

// A window that could not show the stored groups would store none of them:
// Conferma is refused until the window is loaded again, the rows kept.
TEST_F(DefinizioneAreeTest, ConfermaAfterALoadThatCouldNotReadTheStoredAreasIsRefused) {
    aree();
    const std::string prima = tabella();
    // Renaming the table makes the load fail while its rows stay intact.
    ApriTerminale()->execute("ALTER TABLE AreeDiVendita RENAME TO AreeAltrove");
    DefinizioneAree d;
    EXPECT_FALSE(d.PreparaForm().ok);
    // The table is readable again before Conferma runs, so the refusal can come only from the
    // failed load, not from a database error.
    ApriTerminale()->execute("ALTER TABLE AreeAltrove RENAME TO AreeDiVendita");
    EXPECT_FALSE(d.Conferma());
    EXPECT_EQ(tabella(), prima);
    ASSERT_EQ(box_.texts().size(), 1u);
    EXPECT_NE(box_.texts()[0].find("non memorizzate"), std::string::npos);
    // Loaded again, the groups are shown and stored.
    EXPECT_TRUE(d.PreparaForm().ok);
    EXPECT_TRUE(d.Conferma());
    // The codes are given anew from 001 in group order.
    EXPECT_EQ(righe("SELECT Codice, Azienda, trim(Collezione) FROM AreeDiVendita ORDER BY Codice, rowid"),
              "001|02|C01;002|01|A23;002|01|B11");
}

TEST_F(DefinizioneAreeTest, ConfermaMakesAMissingTerminalDatabaseFromItsTemplate) {
    DefinizioneAree d;
    gruppo(d, "G", "G");
    figlio(d, "G", L("01", "A23", "ITA", "EUR", "MT"));
    // The database is removed after the trees are filled, so Conferma itself has to make the file
    // again before it can store.
    std::filesystem::remove(host("terminal.mdb"));
    EXPECT_TRUE(d.Conferma());
    EXPECT_EQ(righe("SELECT Codice, Descrizione FROM AreeDiVendita"), "001|G");
}

TEST_F(DefinizioneAreeTest, NewGroupNamesAreTrimmedAndAnEmptyOrTakenNameIsSaid) {
    DefinizioneAree d;
    using E = DefinizioneAree::NuovoGruppoEsito;
    // The name is compared after trimming, so the next call, without the outer blanks, meets a
    // taken name.
    EXPECT_EQ(d.NuovoGruppo("  PRIMAVERA # EUR/MT "), E::Aggiunto);
    EXPECT_EQ(d.NuovoGruppo("PRIMAVERA # EUR/MT"), E::Esistente);
    EXPECT_EQ(d.NuovoGruppo("   "), E::Vuoto);
    EXPECT_EQ(d.TV_NEWAC.Count(), 1u);
    EXPECT_EQ(d.TV_NEWAC.Nodi()[0].testo, "PRIMAVERA # EUR/MT");
    // One box for the taken name and one for the empty name; adding a group shows none.
    EXPECT_EQ(box_.texts().size(), 2u);
}

TEST_F(DefinizioneAreeTest, TheNewGroupDialogWantsEveryFieldAndNamesTheGroupWithCurrencyAndUnit) {
    // A null nome stands for a refusal. A field of blanks counts as missing just like an empty
    // one.
    const struct {
        const char *area, *divisa, *um, *nome;
    } casi[] = {
        {" ESTATE ", "EUR", " MT", "ESTATE # EUR/MT"},
        {"ESTATE", " ", "MT", nullptr},
        {"", "EUR", "MT", nullptr},
        {"ESTATE", "EUR", "", nullptr},
        {"PRIMAVERA #1", "EUR", "MT", nullptr},  // the "#" would part the name from its currency
    };
    for (const auto& c : casi) {
        SchedaNuovoGruppo s{c.area, c.divisa, c.um, ""};
        EXPECT_EQ(s.Conferma(), c.nome != nullptr) << c.area << c.divisa << c.um;
        // The flag must follow the result, because a caller reads from it whether NomeGruppo holds
        // a usable name.
        EXPECT_EQ(s.OperazioneAnnullata, c.nome == nullptr);
        if (c.nome) {
            EXPECT_EQ(s.NomeGruppo, c.nome);
        }
    }
    // The texts come in the order of the cases: three with a missing field, then the one with the
    // "#".
    std::vector<std::string> attesi(3, SchedaNuovoGruppo::MSG_DATI_MANCANTI);
    attesi.push_back(SchedaNuovoGruppo::MSG_CANCELLETTO);
    EXPECT_EQ(box_.texts(), attesi);
}

// A description holding "#" survives the window: a group's text is split at
// the last " # ", where its currency and unit begin.
TEST_F(DefinizioneAreeTest, ADescriptionWithAHashSurvivesAndKeepsItsCurrencyAndUnit) {
    ApriTerminale()->execute(
        "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, "
        "Um, Descr_Raggr) VALUES ('01', '001', 'SALDI #2', 'A23', 'ITA', 'EUR', 'MT', 'ESTATE')");
    DefinizioneAree d;
    ASSERT_TRUE(d.PreparaForm().ok);
    ASSERT_EQ(d.TV_NEWAC.Figli(d.TV_NEWAC.Nodi()[0].chiave).size(), 1u);
    // The description's own "#2" has no blank after it, and the last " # " is the one in front of
    // EUR/MT.
    EXPECT_EQ(d.TV_NEWAC.Nodi()[0].testo, "SALDI #2 # EUR/MT");
    EXPECT_TRUE(d.Conferma());
    EXPECT_EQ(righe("SELECT Codice, Descrizione FROM AreeDiVendita"), "001|SALDI #2");

    // C01 is priced in USD/YD, which agrees with the end of the group's text and not with the "#3"
    // inside the description.
    gruppo(d, "G", "SALDI #3 # USD/YD");
    EXPECT_TRUE(d.InserisciInGruppo(chiave(d, "02", "C01", "EXP"), "G"));
    gruppo(d, "H", "SALDI #4 # EUR/MT");
    // The group is still empty, so the EUR/MT that refuses this USD/YD list can come only from its
    // text.
    EXPECT_FALSE(d.InserisciInGruppo(chiave(d, "01", "B11", "EXP"), "H"));
    EXPECT_EQ(box_.texts(), std::vector<std::string>{MSG_DIVISA_UM});
    EXPECT_EQ(d.CntGruppo(), 3);  // with or without lists
}

TEST_F(DefinizioneAreeTest, HandlersPutListsIntoGroupsMoveThemAndRefuseOtherCurrencyOrTwice) {
    DefinizioneAree d;
    d.PreparaForm();
    d.NuovoGruppo("ESTATE # EUR/MT");
    d.NuovoGruppo("ALTRO");
    // The two lists differ in currency and unit: EUR/MT for the first, USD/YD for the second.
    const std::string a23 = chiave(d, "01", "A23", "ITA"), exp = chiave(d, "01", "B11", "EXP");

    EXPECT_TRUE(d.InserisciInGruppo(a23, "ESTATE # EUR/MT"));
    EXPECT_EQ(colore(d, a23), COLORE_IN_GRUPPO);
    // The target is a list and stands for the group that holds it. That is the group A23 is
    // already in, so the answer is that it is already present.
    EXPECT_FALSE(d.InserisciInGruppo(a23, a23));  // onto a list of the group: its group
    EXPECT_FALSE(d.InserisciInGruppo(exp, "ESTATE # EUR/MT"));
    EXPECT_EQ(box_.texts(), (std::vector<std::string>{MSG_GIA_PRESENTE, MSG_DIVISA_UM}));
    // A group without "#" takes its currency from its first list.
    EXPECT_TRUE(d.InserisciInGruppo(exp, "ALTRO"));
    // The group has been USD/YD since its first list went in, so an EUR/MT list is refused
    // although the group's name says nothing of it.
    EXPECT_FALSE(d.InserisciInGruppo(a23, "ALTRO"));
    EXPECT_EQ(box_.texts().back(), MSG_DIVISA_UM);
    // A list held by a group moves to the one it is dropped on.
    d.NuovoGruppo("ESTATE2");
    EXPECT_TRUE(d.InserisciInGruppo(a23, "ESTATE2"));
    // Moving changes the parent and keeps the key, and the old group must be left empty. A list is
    // never held by both.
    EXPECT_EQ(d.TV_NEWAC.Trova(a23)->padre, "ESTATE2");
    EXPECT_TRUE(d.TV_NEWAC.Figli("ESTATE # EUR/MT").empty());

    EXPECT_TRUE(d.TogliDaGruppo(a23));
    EXPECT_FALSE(d.TV_NEWAC.Trova(a23));
    // Taking a list out has to undo both sides: the node in TV_NEWAC and the colour in TV_AC.
    EXPECT_EQ(colore(d, a23), COLORE_LIBERO);
    EXPECT_FALSE(d.TogliDaGruppo("ALTRO"));  // a group is not taken out this way
}

TEST_F(DefinizioneAreeTest, DeleteGroupReddensItsListsUnlessStoredInAnotherGroup) {
    // A23 stored in ESTATE (001) and in EXTRA (003); B11 only in ESTATE.
    ApriTerminale()->execute(
        "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, Um) VALUES "
        "('01', '001', 'ESTATE', 'A23', 'ITA', 'EUR', 'MT'), ('01', '001', 'ESTATE', 'B11', 'ITA', 'EUR', "
        "'MT'), "
        "('01', '003', 'EXTRA', 'A23', 'ITA', 'EUR', 'MT')");
    DefinizioneAree d;
    d.PreparaForm();
    const std::string a23 = chiave(d, "01", "A23", "ITA"), b11 = chiave(d, "01", "B11", "ITA");

    d.EliminaGruppo("");  // nothing selected: no question
    EXPECT_TRUE(box_.texts().empty());
    // With No the group has to stay; the same deletion is asked for again below and answered with
    // Yes.
    box_.queue(platform::IDNO);
    d.EliminaGruppo("ESTATE001");
    EXPECT_TRUE(d.TV_NEWAC.Trova("ESTATE001"));

    box_.queue(platform::IDYES);
    // The selected node is a list, so the group that holds it is the one deleted, together with
    // its other list.
    d.EliminaGruppo(b11);  // a list selected: its group
    EXPECT_EQ(box_.texts().back(), "Confermi Eliminazione ?");
    EXPECT_FALSE(d.TV_NEWAC.Trova("ESTATE001"));
    EXPECT_EQ(colore(d, b11), COLORE_LIBERO);
    // A23 is still held by EXTRA, so it must not turn red with B11.
    EXPECT_EQ(colore(d, a23), COLORE_IN_GRUPPO);
    // The pointer must be back to normal once the deletion is over.
    EXPECT_EQ(platform::uiServices().pointer(), platform::POINTER_DEFAULT);
    // The second row of A23 has a key of its own, and its own fields.
    EXPECT_EQ(gruppi(d), "EXTRA # EUR/MT: [A23 ITA EUR/MT  ]");
}

TEST_F(DefinizioneAreeTest, DeleteAllAsksFreezesAndLeavesEveryListRed) {
    aree();
    DefinizioneAree d;
    d.PreparaForm();
    std::vector<bool> congelamenti;
    box_.queue(platform::IDNO);
    // The answer is No, so the callback must not be called: the single true and false checked
    // below come from the second attempt.
    d.EliminaTutti([&](bool c) { congelamenti.push_back(c); });
    EXPECT_FALSE(d.TV_NEWAC.Vuoto());
    box_.queue(platform::IDYES);
    d.EliminaTutti([&](bool c) { congelamenti.push_back(c); });
    EXPECT_TRUE(d.TV_NEWAC.Vuoto());
    // The tree is frozen before the nodes are removed and released afterwards, exactly once each.
    EXPECT_EQ(congelamenti, (std::vector<bool>{true, false}));
    for (const auto& n : d.TV_AC.Nodi())
        if (n.listino) {
            EXPECT_EQ(n.colore, COLORE_LIBERO);
        }
    EXPECT_EQ(box_.texts(), (std::vector<std::string>(2, "Confermi Eliminazione di tutti i Gruppi?")));
    d.EliminaTutti();  // empty: no question
    EXPECT_EQ(box_.texts().size(), 2u);
    EXPECT_NE(righe("SELECT count(*) FROM AreeDiVendita"), "0");  // the table waits for Conferma
}

TEST_F(DefinizioneAreeTest, PlacementJoinsPartnersOrOpensGroupsAndRenewsKeysInBothTrees) {
    // The event is cut down to one company with three collections, so the number of keys made is
    // known.
    config_->execute("DELETE FROM AziendePerManifestazione");
    partecipa("01", "A23");
    partecipa("01", "B11");
    partecipa("01", "C05");
    db("01").execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um, desc_raggr) VALUES "
                     "('C05', 'EXP', 'USD', 'YD', 'EXPORT')");
    model::RinnovaApplicazione();
    ApriTerminale()->execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, "
                             "Divisa, Um) VALUES ('01', '001', 'ESTATE', 'A23', 'ITA', 'EUR', 'MT')");
    DefinizioneAree d;
    d.PreparaForm();  // four keys: time texts ,0000 to ,0003
    d.TV_NEWAC.Nodi()[0].testo = "ESTATE # EUR/MT";
    const std::string b11 = chiave(d, "01", "B11", "ITA"), b11x = chiave(d, "01", "B11", "EXP"),
                      c05 = chiave(d, "01", "C05", "EXP");

    // B11 ITA joins A23, which has the same grouping, currency and unit. B11 EXP finds no partner
    // and opens a group, which C05 then joins.
    EXPECT_TRUE(d.CreazioneAutomatica().ok);
    EXPECT_EQ(gruppi(d), "ESTATE # EUR/MT: [A23 ITA EUR/MT ESTATE ] [B11 ITA EUR/MT ESTATE ]; "
                         "EXPORT # USD/YD: [B11 EXP USD/YD EXPORT ] [C05 EXP USD/YD EXPORT ]");
    EXPECT_TRUE(d.TV_NEWAC.Trova("GEXPORT # USD/YD"));
    // The load used the decimals 0000 to 0003, so the three lists placed here get 0004 to 0006, in
    // the order of placement. A23 was already in a group and is not among them.
    const std::pair<std::string, const char*> rinnovate[] = {
        {b11, "0000036000,0004"}, {b11x, "0000036000,0005"}, {c05, "0000036000,0006"}};
    for (const auto& [vecchia, istante] : rinnovate) {
        const std::string nuova = RinnovaChiave(vecchia, istante);
        // The old key stops working in TV_AC and the new one must be found in both trees, so a key
        // read before the placement cannot be used after it.
        EXPECT_FALSE(d.TV_AC.Trova(vecchia));
        ASSERT_TRUE(d.TV_AC.Trova(nuova)) << istante;
        EXPECT_EQ(d.TV_AC.Trova(nuova)->colore, COLORE_IN_GRUPPO);
        EXPECT_TRUE(d.TV_NEWAC.Trova(nuova));
    }
    // The table waits for Conferma.
    EXPECT_EQ(righe("SELECT count(*) FROM AreeDiVendita"), "1");
}

TEST_F(DefinizioneAreeTest, PlacementSkipsAPartnerOfTheSameCollectionAndKeepsCaseApart) {
    // With two companies the node texts also carry the company's name, as the expected groups
    // show.
    shell_.numeroAziende = 2;
    DefinizioneAree d;
    d.PreparaForm();
    // A group holding B11's own EXP list under another key, and C01 in lower case.
    d.NuovoGruppo("VECCHIO");
    // The blanks around B11 and EXP must not hide that this is the same collection. B11 is
    // therefore not put beside itself and opens a group of its own.
    d.TV_NEWAC.Aggiungi({"x", "VECCHIO", "x", IMMAGINE_LISTINO, IMMAGINE_LISTINO, COLORE_IN_GRUPPO, false,
                         L("01", " B11", "EXP ", "USD", "YD", "EXPORT"), ""});
    // Only the field in the node changes; the text shown still says EXP. The placement compares
    // the fields, and as exp and EXP differ, C01 gets its own group.
    d.TV_AC.Trova(chiave(d, "02", "C01", "EXP"))->listino->Raggr = "exp";
    d.Collocazione();
    EXPECT_EQ(gruppi(d), "VECCHIO: [x]; "
                         "ESTATE # EUR/MT: [A23 ITA EUR/MT ESTATE LANIFICIO ROSSI S.P.A.] "
                         "[B11 ITA EUR/MT ESTATE LANIFICIO ROSSI S.P.A.]; "
                         "EXPORT # USD/YD: [B11 EXP USD/YD EXPORT LANIFICIO ROSSI S.P.A.]; "
                         "EXPORT # USD/YD: [C01 EXP USD/YD EXPORT Rossi Filatura Tessile]");
    // The second group of the same text took a suffix to its key.
    EXPECT_TRUE(d.TV_NEWAC.Trova("GEXPORT # USD/YD 2"));
}

TEST_F(DefinizioneAreeTest, TheRebuildOnAnEmptyTreeRenumbersEveryCompanyWithDescriptions) {
    // A list without grouping, currency and unit belongs to no group: it is stored under 000 with
    // an empty description, not the VUOTO given here.
    db("01").execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um, desc_raggr) VALUES "
                     "('A23', '', '', '', 'VUOTO')");
    // The group's first sorted row gives the description of all its rows.
    db("01").execute("UPDATE testata_listini SET desc_raggr = '  EXPORT MERCAT' WHERE raggr = 'EXP'");
    aree();
    DefinizioneAree d;
    // PreparaForm was not called, so the tree is empty although the table has rows. This is the
    // path that rebuilds and stores without Conferma.
    EXPECT_TRUE(d.CreazioneAutomatica().ok);
    // Both EXP rows get EXPORT MERC, with the leading blanks trimmed and the end cut, although C01
    // has its own description, EXPORT. The collections are stored unpadded here, while Conferma
    // pads them.
    EXPECT_EQ(righe("SELECT Codice, Descrizione, Azienda, Collezione, Raggr FROM AreeDiVendita "
                    "ORDER BY Codice, Azienda, Collezione, Descr_Raggr"),
              "000||01|A23|;"
              "001|EXPORT MERC|01|B11|EXP;001|EXPORT MERC|02|C01|EXP;"
              "002|ESTATE|01|A23|ITA;002|ESTATE|01|B11|ITA");
    // Both trees again, every list in a group.
    EXPECT_EQ(d.TV_NEWAC.Count(), 3u + 5u);
    for (const auto& n : d.TV_AC.Nodi())
        if (n.listino) {
            EXPECT_EQ(n.colore, COLORE_IN_GRUPPO) << n.testo;
        }
    EXPECT_EQ(platform::uiServices().pointer(), platform::POINTER_DEFAULT);
}

// The window says which companies were rebuilt and which kept their areas.
TEST_F(DefinizioneAreeTest, TheRebuildNamesTheCompaniesRebuiltAndKept) {
    aree();
    aziende_.erase("02");
    root_.write(std::string(kCartellaDati) + "\\Azienda02\\vorsep.mdb", "not a database");
    DefinizioneAree d;
    const EsitoRicostruzione e = d.CreazioneAutomatica();
    // One unreadable company makes the result a failure, yet the table was written for the others,
    // so ok and scritta have to be read separately.
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.scritta);
    EXPECT_EQ(e.ricostruite, std::vector<std::string>{"01"});
    EXPECT_EQ(e.mantenute, std::vector<std::string>{"02"});
    const std::string testo = TestoEsitoRicostruzione(e);
    EXPECT_NE(testo.find("ricreate per le aziende: 01."), std::string::npos) << testo;
    EXPECT_NE(testo.find("mantenute per le aziende: 02."), std::string::npos) << testo;
    // The row of company 02 is the stored one, since its lists could not be read to make a new
    // one.
    EXPECT_EQ(righe("SELECT Azienda, Collezione, Raggr FROM AreeDiVendita WHERE Azienda = '02'"),
              "02|C01|EXP");
}

TEST_F(DefinizioneAreeTest, ACompanyCodeThatCannotNameAFolderIsLeftOutAndSaid) {
    // The company code becomes part of a folder name, as in Azienda02, and ".." cannot serve
    // there.
    partecipa("..", "A23");
    model::RinnovaApplicazione();
    const Esito e = RicostruisciAreeAutomatiche();
    EXPECT_FALSE(e.ok);
    ASSERT_EQ(e.errori.size(), 1u);
    EXPECT_NE(e.errori[0].find("'..'"), std::string::npos);
    // The other participations are stored all the same.
    EXPECT_EQ(righe("SELECT count(*) FROM AreeDiVendita"), "4");
}

// Another station holding the terminal database longer than one try's busy
// wait is waited for; past the limit the rebuild gives up with the reason
// and the stored areas stay.
TEST_F(DefinizioneAreeTest, TheRebuildWaitsForALockedTerminalDatabaseThenGivesUp) {
    platform::SystemClock orologio;  // the wait is measured in real time
    platform::ScopedClock scopedOrologio(orologio);
    aree();
    const std::string prima = tabella();
    {
        kaldu::test::BloccoAltroProcesso blocco(host("terminal.mdb"), std::chrono::milliseconds(6500));
        // The limit of 1 runs out while the other process still holds its lock of 6500
        // milliseconds.
        const Esito e = RicostruisciAreeAutomatiche(1);
        EXPECT_FALSE(e.ok);
        ASSERT_EQ(e.errori.size(), 1u);
        EXPECT_NE(e.errori[0].find("not stored"), std::string::npos) << e.errori[0];
    }
    EXPECT_EQ(tabella(), prima);
    {
        // This time the other process only reads, which is still enough to hold up a writer. The
        // default limit outlasts it, so the rebuild goes through.
        kaldu::test::BloccoAltroProcesso blocco(host("terminal.mdb"), std::chrono::milliseconds(6500),
                                                kaldu::test::BloccoAltroProcesso::Tipo::Lettura);
        const Esito e = RicostruisciAreeAutomatiche();
        EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    }
    EXPECT_EQ(righe("SELECT count(*) FROM AreeDiVendita"), "4");
}

TEST_F(DefinizioneAreeTest, ConfermaWaitsForALockedTerminalDatabase) {
    DefinizioneAree d;
    gruppo(d, "G", "G");
    figlio(d, "G", L("01", "A23", "ITA", "EUR", "MT"));
    {
        // The lock is as long as in the rebuild test. Conferma has to outlast it and then store
        // without showing a box.
        kaldu::test::BloccoAltroProcesso blocco(host("terminal.mdb"), std::chrono::milliseconds(6500));
        EXPECT_TRUE(d.Conferma());
    }
    EXPECT_TRUE(box_.texts().empty());
    EXPECT_EQ(righe("SELECT Codice, Descrizione, Collezione FROM AreeDiVendita"), "001|G|A23  ");
}

TEST_F(DefinizioneAreeTest, AConfermaKilledMidWriteLeavesTheOldRowsOrTheNewOnes) {
    aree();
    const std::string prima = righe("SELECT count(*) FROM AreeDiVendita");
    const auto file = host("terminal.mdb");
    auto figlioProcesso = kaldu::test::startChild([&](int out, int) {
        DefinizioneAree d;
        gruppo(d, "G", "G");
        // So many lists make one store last long enough for the kill to fall inside it. The
        // collections repeat after 1000, so the number in the grouping keeps the lists apart: 0,
        // 1000 and 2000 all have A0.
        for (int i = 0; i < 3000; ++i)
            figlio(d, "G", L("01", "A" + std::to_string(i % 1000), std::to_string(i), "EUR", "MT"));
        // The first store finishes before the report, so the kill comes while the table is being
        // rewritten over and over.
        d.Conferma();
        kaldu::test::report(out, "stored once");  // killed during one of the next
        for (;;)
            d.Conferma();
        return 0;
    });
    kaldu::test::killAfterFirstReport(figlioProcesso);
    // Opening and reading the file lets SQLite recover from its journal whatever the killed
    // process left unfinished.
    auto db = storage::Database::open(file);
    EXPECT_EQ(db->openQuery("PRAGMA integrity_check").field(0).toText(), "ok");
    const std::string dopo = righe("SELECT count(*) FROM AreeDiVendita");
    // A count in between, such as 1200, would mean that a store had been cut off halfway and its
    // part kept.
    EXPECT_TRUE(dopo == prima || dopo == "3000") << dopo;
}

}  // namespace
}  // namespace kaldu::terminal::test
