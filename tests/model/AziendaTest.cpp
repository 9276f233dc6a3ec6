// Companies: loading in code order with their lines, the write-through of
// Add and Remove, Clear, and the company folder.
#include "ConfigFixture.h"
#include "core/Globals.h"
#include "model/Azienda.h"

namespace kaldu::model::test {
namespace {

// Checks the company list against a configuration database. The helpers insert rows in Aziende and
// LineeAzienda, a list constructed afterwards reads them, and codici turns its order into one
// string to compare. Rows go in before the list is built, because the constructor loads them; rows
// changed behind its back show only after CaricaAziende. Tests that change the list compare it
// with the tables, since Add and Remove write through while Clear does not. The global
// DatabaseCorrente is shared state that loading, Add and Remove leave null, open or closed, and
// three tests pin that down.
class AziendeTest : public ConfigTest {
protected:
    // The type is a storage::Value rather than an int so that a test can pass nullptr and store a
    // Null. Firm and paths are fixed, which lets the load test compare them.
    void azienda(const char* codice, const char* nome, storage::Value tipologia = 1) {
        sql("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, PathDataWareHouse, DBRaccoltaOrdini, "
            "\"Tipologia Azienda\") VALUES (?, '100', ?, 'C:\\dwh.mdb', 'C:\\ordini', ?)",
            {codice, nome, tipologia});
    }
    void linea(const char* azienda, const char* linea, storage::Value descrizione) {
        sql("INSERT INTO LineeAzienda VALUES (?, ?, ?)", {azienda, linea, descrizione});
    }
    // Leaves a blank after every code, the last one too: codes 01 and 02 give "01 02 ", an empty
    // list gives "".
    static std::string codici(const Aziende& a) {
        std::string s;
        for (const auto& x : a)
            s += x->Azienda + " ";
        return s;
    }
    // The object is in neither the list nor the table. Its type 3 differs from the default 1 of
    // azienda, so an edited row can be told from an untouched one.
    static std::shared_ptr<Azienda> nuova(const char* codice, const char* nome) {
        auto a = std::make_shared<Azienda>();
        a->Azienda = codice;
        a->RagioneSociale = nome;
        a->Tipologia = 3;
        return a;
    }
};

TEST_F(AziendeTest, LoadsInCodeOrderWithEachCompanysOwnLines) {
    // Inserted as 02, 10, 01, so the expected 01, 02, 10 cannot come from insertion order.
    azienda("02", "Due");
    azienda("10", "Dieci");
    azienda("01", "Uno", nullptr);
    linea("01", " A", " prima ");
    linea("01", "B", "seconda");
    linea("10", "Z", "altra azienda");
    linea("02", "C", nullptr);  // a Null leaves the row out

    Aziende aziende;
    EXPECT_EQ(codici(aziende), "01 02 10 ");
    EXPECT_FALSE(aziende.lastError());
    // Item takes a position counted from 1 or a code; a string key ignores case, as "a" finding
    // line "A" shows below.
    auto uno = aziende.Item(1);
    EXPECT_EQ(uno->Azienda, "01");
    EXPECT_EQ(uno->Tipologia, 0);  // Null
    EXPECT_EQ(uno->RagioneSociale, "Uno");
    EXPECT_EQ(uno->Ditta, "100");
    EXPECT_EQ(uno->PathDataWareHouse, "C:\\dwh.mdb");
    EXPECT_EQ(uno->DBRaccoltaOrdini, "C:\\ordini");
    EXPECT_EQ(aziende.Item("02")->Tipologia, 1);

    // Lines stop at the next company; codes lose their blanks, descriptions keep them.
    auto linee = uno->Linee();
    ASSERT_EQ(linee->Count(), 2);
    EXPECT_EQ(linee->Azienda, "01");
    EXPECT_EQ(linee->Item(1)->Linea, "A");
    EXPECT_EQ(linee->Item("a")->Descrizione, " prima ");
    EXPECT_EQ(aziende.Item("02")->Linee()->Count(), 0);
    EXPECT_EQ(aziende.Item("10")->Linee()->Count(), 1);
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);  // the line loads release it
}

TEST_F(AziendeTest, AddOfAListedCodeMovesItToTheEndAndEditsItsRow) {
    azienda("01", "Uno");
    azienda("02", "Due");
    Aziende aziende;
    auto nuovo = nuova("01", "Uno bis");
    aziende.Add(nuovo);
    EXPECT_EQ(codici(aziende), "02 01 ");
    EXPECT_EQ(aziende.Item("01"), nuovo);  // the object itself, not a copy
    EXPECT_EQ(righe("SELECT Azienda, RagioneSociale, \"Tipologia Azienda\" FROM Aziende ORDER BY Azienda"),
              "01|Uno bis|3;02|Due|1");
    // Add leaves the shared database open, whereas Remove leaves it closed.
    ASSERT_NE(core::G().DatabaseCorrente, nullptr);
    EXPECT_TRUE(core::G().DatabaseCorrente->isOpen());
}

TEST_F(AziendeTest, AddOfACompanyWhoseRowWentAddsTheRow) {
    azienda("01", "Uno");
    Aziende aziende;
    sql("DELETE FROM Aziende");
    // The listed object replaces itself, so the count stays 1; with no row left to edit, Add has
    // to insert one.
    aziende.Add(aziende.Item("01"));
    EXPECT_EQ(righe("SELECT Azienda, RagioneSociale FROM Aziende"), "01|Uno");
    EXPECT_EQ(aziende.Count(), 1);
}

TEST_F(AziendeTest, RemoveDeletesTheRowButNotTheLines) {
    azienda("01", "Uno");
    azienda("02", "Due");
    linea("01", "A", "a");
    Aziende aziende;
    aziende.Remove("01");
    EXPECT_EQ(codici(aziende), "02 ");
    EXPECT_EQ(righe("SELECT Azienda FROM Aziende"), "02");
    EXPECT_EQ(conta("LineeAzienda"), 1);
    // The reference keeps the database, closed.
    ASSERT_NE(core::G().DatabaseCorrente, nullptr);
    EXPECT_FALSE(core::G().DatabaseCorrente->isOpen());

    // A row already gone: nothing deleted, the company still leaves the list.
    sql("DELETE FROM Aziende");
    // Here 1 is a position: company 02 moved up to it when 01 left.
    aziende.Remove(1);
    EXPECT_EQ(aziende.Count(), 0);
}

TEST_F(AziendeTest, RemoveOfAnUnlistedCodeRaisesAndDeletesNothing) {
    azienda("01", "Uno");
    Aziende aziende;
    expectError(errnum::InvalidProcedureCall, [&] { aziende.Remove("09"); });
    // With one company listed, position 2 is just past the end and fails like an unknown code.
    expectError(errnum::InvalidProcedureCall, [&] { aziende.Remove(2); });
    EXPECT_EQ(conta("Aziende"), 1);
    EXPECT_EQ(aziende.Count(), 1);
}

TEST_F(AziendeTest, ClearEmptiesMemoryOnly) {
    azienda("01", "Uno");
    azienda("02", "Due");
    Aziende aziende;
    aziende.Clear();
    EXPECT_EQ(aziende.Count(), 0);
    EXPECT_EQ(conta("Aziende"), 2);
    // The list now holds 05 alone while the table has three rows; only the reload below brings
    // them together.
    aziende.Add(nuova("05", "Cinque"));
    EXPECT_EQ(codici(aziende), "05 ");
    aziende.Clear();
    aziende.CaricaAziende();
    EXPECT_EQ(codici(aziende), "01 02 05 ");
}

TEST_F(AziendeTest, AddFailsToTheCallerWithTheListAlreadyChanged) {
    Aziende aziende;
    // The company joins the list before its row is written, so a refused write leaves one entry in
    // memory and no row.
    auto troppoLungo = nuova("0001", "codice oltre la misura della colonna");
    expectError(errnum::TextTooLong, [&] { aziende.Add(troppoLungo); });
    EXPECT_EQ(aziende.Count(), 1);
    EXPECT_EQ(conta("Aziende"), 0);
}

TEST_F(AziendeTest, MissingDatabaseGivesAnEmptyListAndKeepsWhatFailed) {
    std::filesystem::remove(platform::resolvePath(kConfigurazione));
    Aziende aziende;
    EXPECT_EQ(aziende.Count(), 0);
    ASSERT_TRUE(aziende.lastError());
    EXPECT_EQ(aziende.lastError()->number(), errnum::CannotFindFile);
}

TEST_F(AziendeTest, LinesOfACompanyMadeInMemoryAreWrittenWithItsCode) {
    auto a = nuova("07", "Sette");
    // The company itself is never added to a list: its line collection takes the code from the
    // object and writes the row at once.
    a->Linee()->Add("AA", "linea aa");
    EXPECT_EQ(righe("SELECT Azienda, Linea, DescrizioneLinea FROM LineeAzienda"), "07|AA|linea aa");
}

TEST_F(AziendeTest, GetPathFormatsNumericCodesWithTwoDigits) {
    // A number is trimmed, read and written with at least two digits, so " 7 " gives 07 and "001"
    // gives 01; "A1" is no number and stays as it is.
    const struct {
        const char* codice;
        const char* cartella;
    } casi[] = {
        {" 7 ", "C:\\VORSEP\\KALDU2000\\Azienda07"}, {"1", "C:\\VORSEP\\KALDU2000\\Azienda01"},
        {"001", "C:\\VORSEP\\KALDU2000\\Azienda01"}, {"12", "C:\\VORSEP\\KALDU2000\\Azienda12"},
        {"A1", "C:\\VORSEP\\KALDU2000\\AziendaA1"},
    };
    for (const auto& c : casi) {
        Azienda a;
        a.Azienda = c.codice;
        EXPECT_EQ(a.GetPath(), c.cartella) << c.codice;
    }
}

}  // namespace
}  // namespace kaldu::model::test
