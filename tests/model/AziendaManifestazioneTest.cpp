// Participations: blank filling by reference, replacement by Add, the
// unambiguous key, loading one event's rows, removal.
#include "ConfigFixture.h"
#include "model/AziendaManifestazione.h"
#include "model/Manifestazione.h"

namespace kaldu::model::test {
namespace {

// The tests compare two views of the same participations: voci reads the list in memory, tabella
// reads the stored rows. riga writes straight to the table, past the list, so loading and removal
// can be tried on rows that Add never made.
class PartecipazioniTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // Add stores this number in every row it writes, so it has to be set before the first
        // call.
        lista.Manifestazione = 3;
    }
    // The values are bound by position, so their order must match the table's columns. The
    // description is a Value so that a test can store a null.
    void riga(int evento, const char* azienda, const char* linea, const char* collezione,
              storage::Value descrizione) {
        sql("INSERT INTO AziendePerManifestazione VALUES (?, ?, ?, ?, ?)",
            {evento, azienda, linea, collezione, descrizione});
    }
    // Keeps the list's own order, which the expectations rely on; every entry ends with a blank,
    // the last one too.
    static std::string voci(const AziendeManifestazione& l) {
        std::string s;
        for (const auto& p : l)
            s += p->codice + "/" + p->Linea + "/" + p->collezione + "=" + p->Descrizione + " ";
        return s;
    }
    // The fixed sort makes the text independent of insertion order, so it says nothing about the
    // order of the list.
    std::string tabella() {
        return righe("SELECT Manifestazione, Azienda, Linea, Collezione, DescrizioneCollezione "
                     "FROM AziendePerManifestazione ORDER BY Manifestazione, Azienda, Linea, Collezione");
    }
    AziendeManifestazione lista;
};

// The three texts are passed as variables because Add changes them: an empty line code becomes 2
// blanks, an empty collection 5 and an empty description 60. The stored row holds the same padded
// texts.
TEST_F(PartecipazioniTest, AddFillsEmptyCodesWithBlanksInTheCallersVariables) {
    std::string linea, collezione, descrizione;
    auto p = lista.Add("01", linea, collezione, descrizione);
    EXPECT_EQ(linea, "  ");
    EXPECT_EQ(collezione, "     ");
    EXPECT_EQ(descrizione, std::string(60, ' '));
    EXPECT_EQ(p->Manifestazione, 3);
    EXPECT_EQ(tabella(), "3|01|  |     |" + std::string(60, ' '));
    EXPECT_EQ(lista.Item(AziendeManifestazione::Chiave("01", "  ", "     ")), p);
    EXPECT_EQ(lista.Item("01       "), p);  // the codes joined as the rest of the system writes them
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);
}

// The old entry is taken out and the new one appended, so BB moves behind CC and is found at
// position 2, counting from 1. The table keeps one row for the key, with the new description.
TEST_F(PartecipazioniTest, AddOfTheSameThreeCodesReplacesTheEntryAtTheEnd) {
    std::string bb = "BB", cc = "CC", ab = "AB123", x = "X", uno = "prima", due = "seconda";
    lista.Add("01", bb, ab, uno);
    lista.Add("01", cc, ab, x);
    auto nuova = lista.Add("01", bb, ab, due);
    EXPECT_EQ(voci(lista), "01/CC/AB123=X 01/BB/AB123=seconda ");
    EXPECT_EQ(lista.Item(2), nuova);
    EXPECT_EQ(tabella(), "3|01|BB|AB123|seconda;3|01|CC|AB123|X");
}

// Chiave keeps the three codes apart, so 01, BB, AB123 and 01B, BA, B123 stay two entries. Code
// that needs one certain entry must use Chiave, since the joined form can match both.
TEST_F(PartecipazioniTest, DifferentParticipationsNeverShareAKey) {
    // Joined without separator both would read "01BBAB123".
    std::string l1 = "BB", c1 = "AB123", d1 = "uno";
    std::string l2 = "BA", c2 = "B123", d2 = "due";
    auto a = lista.AddFromDB("01", l1, c1, d1);
    auto b = lista.AddFromDB("01B", l2, c2, d2);
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista.Item(AziendeManifestazione::Chiave("01", "BB", "AB123")), a);
    EXPECT_EQ(lista.Item(AziendeManifestazione::Chiave("01B", "BA", "B123")), b);
    EXPECT_EQ(lista.Item("01BBAB123"), a);  // the joined form finds the first listed
}

// Unlike Add, AddFromDB refuses a key already listed and keeps the first description. It also
// writes nothing to the table, hence the count of 0.
TEST_F(PartecipazioniTest, AddFromDBOfAListedKeyRaisesAndLeavesTheList) {
    std::string l = "BB", c = "AB123", d = "uno", d2 = "due";
    lista.AddFromDB("01", l, c, d);
    expectError(errnum::KeyAlreadyAssociated, [&] { lista.AddFromDB("01", l, c, d2); });
    EXPECT_EQ(voci(lista), "01/BB/AB123=uno ");
    EXPECT_EQ(conta("AziendePerManifestazione"), 0);
}

// Rows go in out of order, with events 2 and 4 as neighbours on either side, so both the filter on
// event 3 and the sort by company, then line, are put to the test.
TEST_F(PartecipazioniTest, AnEventLoadsItsOwnRowsInIndexOrder) {
    riga(2, "01", "AA", "L0001", "evento precedente");
    riga(3, "02", "AA", "L0002", "b");
    riga(3, "01", "BB", "L0003", "c");
    riga(3, "01", "AA", "L0004", "a");
    riga(3, "03", "AA", "L0005", nullptr);  // left out
    riga(4, "01", "AA", "L0006", "evento seguente");
    Manifestazione evento;
    evento.codice = 3;
    auto l = evento.AziendeManifestazione();
    EXPECT_EQ(l->Manifestazione, 3);
    EXPECT_EQ(voci(*l), "01/AA/L0004=a 01/BB/L0003=c 02/AA/L0002=b ");
    EXPECT_EQ(evento.AziendeManifestazione(), l);  // loaded once

    Manifestazione senzaRighe;
    senzaRighe.codice = 5;
    // An event without rows gives an empty list, not a null pointer.
    EXPECT_EQ(senzaRighe.AziendeManifestazione()->Count(), 0);
}

TEST_F(PartecipazioniTest, RemoveByPositionOrKeyAndOfWhatIsNotListed) {
    riga(3, "01", "AA", "L0001", "a");
    riga(3, "01", "BB", "L0002", "b");
    riga(3, "02", "AA", "L0003", "c");
    lista.CaricaDaTabella();
    // Positions count from 1, so this takes out 01/BB. The stored row goes together with the
    // entry.
    lista.Remove(2);
    EXPECT_EQ(voci(lista), "01/AA/L0001=a 02/AA/L0003=c ");
    lista.Remove("02AAL0003");
    EXPECT_EQ(tabella(), "3|01|AA|L0001|a");
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);

    // Nothing named: nothing deleted, DatabaseCorrente not touched.
    auto altro = storage::Database::open(platform::resolvePath(kConfigurazione));
    // A second connection serves as a marker: a Remove that finds its entry leaves this global
    // null, so finding the same pointer afterwards shows that it was not touched.
    core::G().DatabaseCorrente = altro;
    lista.Remove("zz");
    lista.Remove(5);
    EXPECT_EQ(conta("AziendePerManifestazione"), 1);
    EXPECT_EQ(core::G().DatabaseCorrente, altro);

    // A row already gone: only the list entry goes.
    sql("DELETE FROM AziendePerManifestazione");
    lista.Remove(1);
    EXPECT_EQ(lista.Count(), 0);
}

// The trigger makes every delete fail. Remove does not raise: it drops the entry, leaves the row
// and keeps the error in lastError, so list and table differ afterwards. The next Remove clears
// that error even when it finds nothing.
TEST_F(PartecipazioniTest, ARemoveThatCannotDeleteSkipsTheDeleteAndKeepsWhatFailed) {
    riga(3, "01", "AA", "L0001", "a");
    sql("CREATE TRIGGER rifiuta BEFORE DELETE ON AziendePerManifestazione BEGIN SELECT RAISE(ABORT, 'no'); "
        "END");
    lista.CaricaDaTabella();
    lista.Remove(1);
    EXPECT_EQ(lista.Count(), 0);  // skip-on-error: the entry still goes
    EXPECT_EQ(conta("AziendePerManifestazione"), 1);
    EXPECT_TRUE(lista.lastError());
    lista.Remove("zz");  // names none: nothing failed, the earlier error is not kept
    EXPECT_FALSE(lista.lastError());
}

// The company code is padded to two digits, "7" to "07". An entry outside any list can build its
// path too.
TEST_F(PartecipazioniTest, GetPathIsTheCompanyFolder) {
    AziendaManifestazione p;
    p.codice = "7";
    EXPECT_EQ(p.GetPath(), "C:\\VORSEP\\KALDU2000\\Azienda07");
}

}  // namespace
}  // namespace kaldu::model::test
