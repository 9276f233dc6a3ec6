// Fair events: start-date order (stable for events of the same day), the
// counter read between AddNew and Update, replacement by Add, Remove of an
// event with its participations in one transaction, and the active event.
#include "ConfigFixture.h"
#include "model/Manifestazione.h"

namespace kaldu::model::test {
namespace {

// Checks the list of fair events against the database from both sides. Rows put in by evento and
// partecipazione show what a list loads, and objects made by nuova show what Add writes; codici
// then tells the order in memory while righe tells what is stored. A Manifestazioni loads its rows
// as it is constructed, so a test inserts its rows first and makes the list after; later rows are
// seen only through CaricaManifestazioni.
class ManifestazioniTest : public ConfigTest {
protected:
    // The date is a Value so that null can stand for an event without a start date. The fixed
    // columns are the ones LoadsInStartDateOrderThenCodeWithEveryField reads back, so a change
    // here must be made there too.
    void evento(int codice, storage::Value data, const char* descrizione = "fiera") {
        sql("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, Sigla, "
            "OffertaUnica, "
            "ClientiDiversi, DataArc, OraArc, Supporto, Scadenza) VALUES (?, ?, ?, 'FI', 0, 1, '20240105', "
            "'10:30', 'CD', '20240110')",
            {codice, descrizione, data});
    }
    void partecipazione(int evento, const char* azienda) {
        sql("INSERT INTO AziendePerManifestazione VALUES (?, ?, 'AA', 'L0001', 'listino')",
            {evento, azienda});
    }
    static std::string codici(const Manifestazioni& m) {
        std::string s;
        for (const auto& e : m)
            s += std::to_string(e->codice) + " ";
        return s;
    }
    // Code 0 stands for an event not yet stored, which Add numbers from the counter. A code
    // already listed makes Add replace that event instead.
    static std::shared_ptr<Manifestazione> nuova(const char* data, int codice = 0) {
        auto e = std::make_shared<Manifestazione>();
        e->codice = codice;
        e->Descrizione = std::string("evento del ") + data;
        e->DataInizio = data;
        return e;
    }
};

TEST_F(ManifestazioniTest, AnEmptyTableGivesAnEmptyList) {
    Manifestazioni m;
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.Item(1), nullptr);
    EXPECT_FALSE(m.lastError());
}

TEST_F(ManifestazioniTest, LoadsInStartDateOrderThenCodeWithEveryField) {
    evento(1, "20240301");
    evento(2, "20240201");
    evento(3, "20240101");
    // Code 5 goes in before code 4 with the same date, so reading the rows in insertion order
    // would give 2 5 4 and fail the test.
    evento(5, "20240201");
    evento(4, "20240201");
    evento(6, nullptr);  // no start date sorts first
    partecipazione(2, "01");
    partecipazione(2, "02");

    Manifestazioni m;
    EXPECT_EQ(codici(m), "6 3 2 4 5 1 ");
    EXPECT_EQ(m.Item("4")->codice, 4);  // by code
    EXPECT_EQ(m.Item(4)->codice, 4);    // by position: the fourth in date order
    EXPECT_EQ(m.Item(5)->codice, 5);
    EXPECT_EQ(m.Item("5")->codice, 5);
    // A number is a position and a text is a code: position 2 holds event 3, while the text 2
    // below finds event 2.
    EXPECT_EQ(m.Item(2)->codice, 3);
    EXPECT_EQ(m.Item("2")->AziendeManifestazione()->Count(), 2);

    const auto& e = *m.Item("1");
    EXPECT_EQ(e.Descrizione, "fiera");
    EXPECT_EQ(e.DataInizio, "20240301");
    EXPECT_EQ(e.Sigla, "FI");
    EXPECT_FALSE(e.OffertaPerLinea);
    EXPECT_TRUE(e.ClientiDiversiPerLinea);
    EXPECT_EQ(e.DataArc, "20240105");
    EXPECT_EQ(e.OraArc, "10:30");
    EXPECT_EQ(e.Supporto, "CD");
    EXPECT_EQ(e.scadenza, "20240110");
    EXPECT_EQ(m.Item("6")->DataInizio, "");
    EXPECT_FALSE(m.lastError());
}

TEST_F(ManifestazioniTest, ANewEventTakesTheCounterAndItsDatePlace) {
    evento(1, "20240301");
    evento(2, "20240101");
    Manifestazioni m;

    auto tarda = nuova("20240401");
    EXPECT_EQ(m.Add(tarda), tarda);
    // The stored codes are 1 and 2, so the counter gives 3, and Add writes it back into the
    // caller's object.
    EXPECT_EQ(tarda->codice, 3);
    EXPECT_EQ(m.Item("3"), tarda);
    auto presto = nuova("20240201");
    m.Add(presto);
    EXPECT_EQ(presto->codice, 4);
    // The dates run 0101, 0201, 0301, 0401, so event 4, though added last, lands in second place.
    EXPECT_EQ(codici(m), "2 4 1 3 ");
    EXPECT_EQ(
        righe("SELECT Manifestazione, DescrizioneManifestazione, Data, OffertaUnica FROM Manifestazioni "
              "WHERE Manifestazione >= 3"),
        "3|evento del 20240401|20240401|1;4|evento del 20240201|20240201|1");
    // Add leaves the shared connection open, whereas Remove sets it back to null.
    ASSERT_NE(core::G().DatabaseCorrente, nullptr);
    EXPECT_TRUE(core::G().DatabaseCorrente->isOpen());
}

TEST_F(ManifestazioniTest, AddOfANewObjectWithAListedCodeReplacesItAndMovesIt) {
    evento(1, "20240101");
    evento(2, "20240201");
    Manifestazioni m;
    auto vecchia = m.Item("1");
    auto spostata = nuova("20240301", 1);
    m.Add(spostata);
    // Event 1 now starts on 0301, after event 2 on 0201, so it moves behind it. Its row is edited,
    // not added: the table still holds two.
    EXPECT_EQ(codici(m), "2 1 ");
    EXPECT_EQ(m.Item("1"), spostata);
    EXPECT_EQ(righe("SELECT Manifestazione, Data FROM Manifestazioni"), "1|20240301;2|20240201");
    // Back before the other one: the old date no longer holds a place.
    m.Add(nuova("20240115", 1));
    EXPECT_EQ(codici(m), "1 2 ");
    EXPECT_EQ(m.Count(), 2);
}

TEST_F(ManifestazioniTest, EventsOfTheSameDayAreBothListedAndRemovedOneByOne) {
    Manifestazioni m;
    auto a = m.Add(nuova("20240501"));
    auto b = m.Add(nuova("20240501"));
    auto c = m.Add(nuova("20240401"));
    EXPECT_EQ(codici(m), "3 1 2 ");
    // The code is passed as text, because a number would be taken as a position. Only this event
    // may go, although the next one has the same date.
    m.Remove(std::to_string(a->codice));
    EXPECT_EQ(codici(m), "3 2 ");
    EXPECT_EQ(m.Item(2), b);
    EXPECT_EQ(righe("SELECT Manifestazione FROM Manifestazioni"), "2;3");
    // The survivor keeps its place against later inserts.
    m.Add(nuova("20240501"));
    EXPECT_EQ(codici(m), "3 2 4 ");
    (void)c;
}

TEST_F(ManifestazioniTest, AddOfAnEventWhoseRowWentStoresItUnderANewCode) {
    evento(1, "20240101");
    Manifestazioni m;
    auto e = m.Item("1");
    // The row goes while the list still holds the event, so Add finds nothing to edit under code 1
    // and has to insert.
    sql("DELETE FROM Manifestazioni");
    m.Add(e);
    // The table is empty, yet the code is 2 and not 1: the counter does not give a deleted number
    // again. The same object must then be found under its new code and no longer under the old
    // one.
    EXPECT_EQ(e->codice, 2);
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.Item("2"), e);
    EXPECT_EQ(m.Item("1"), nullptr);
    EXPECT_EQ(righe("SELECT Manifestazione, Data FROM Manifestazioni"), "2|20240101");
}

TEST_F(ManifestazioniTest, RemoveDeletesTheEventWithItsParticipations) {
    evento(1, "20240101");
    evento(2, "20240201");
    partecipazione(1, "01");
    partecipazione(1, "02");
    partecipazione(2, "01");
    Manifestazioni m;
    auto e = m.Item("1");
    // Taken before the removal, so that the list can still be looked at afterwards: Remove must
    // empty it in memory as well as delete its rows.
    auto partecipazioni = e->AziendeManifestazione();
    m.Remove(1);
    EXPECT_EQ(codici(m), "2 ");
    EXPECT_EQ(partecipazioni->Count(), 0);
    EXPECT_EQ(righe("SELECT Manifestazione FROM Manifestazioni"), "2");
    EXPECT_EQ(righe("SELECT Manifestazione, Azienda FROM AziendePerManifestazione"), "2|01");
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);
    EXPECT_FALSE(m.lastError());

    m.Remove("99");  // names no event
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(conta("Manifestazioni"), 1);
}

TEST_F(ManifestazioniTest, RemoveThatCannotDeleteTheEventKeepsItsParticipations) {
    evento(1, "20240101");
    partecipazione(1, "01");
    partecipazione(1, "02");
    // The trigger makes the delete of the event row fail. If the participations were deleted on
    // their own, they would be gone by then; both tables must keep their rows and the list its
    // event.
    sql("CREATE TRIGGER rifiuta BEFORE DELETE ON Manifestazioni BEGIN SELECT RAISE(ABORT, 'bloccata'); END");
    Manifestazioni m;
    m.Remove("1");
    EXPECT_EQ(conta("AziendePerManifestazione"), 2);
    EXPECT_EQ(conta("Manifestazioni"), 1);
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.Item("1")->AziendeManifestazione()->Count(), 2);
    EXPECT_TRUE(m.lastError());
    m.Remove("99");  // names no event: nothing failed, the earlier error is not kept
    EXPECT_FALSE(m.lastError());
}

TEST_F(ManifestazioniTest, ASecondLoadKeepsTheListedEventsAndAddsNewRows) {
    evento(1, "20240201");
    Manifestazioni m;
    auto prima = m.Item("1");
    evento(2, "20240101");
    // Event 2 has the earlier date and goes in front, while event 1 stays the same object, so
    // pointers held by callers remain good after a reload.
    m.CaricaManifestazioni();
    EXPECT_EQ(codici(m), "2 1 ");
    EXPECT_EQ(m.Item("1"), prima);
}

TEST_F(ManifestazioniTest, ManifestazioneAttivaWritesTheEventWhenEmptyAndCachesTheAnswer) {
    Manifestazione e;
    e.codice = 7;
    EXPECT_EQ(e.ManifestazioneAttiva(), 7);
    EXPECT_EQ(righe("SELECT Manifestazione FROM ManifestazioneAttiva"), "7");
    sql("UPDATE ManifestazioneAttiva SET Manifestazione = 9");
    EXPECT_EQ(e.ManifestazioneAttiva(), 7);  // cached

    Manifestazione altro;
    altro.codice = 3;
    // The cache belongs to each object, so a new one reads the table. It finds 9 there and returns
    // that, not its own code 3.
    EXPECT_EQ(altro.ManifestazioneAttiva(), 9);
    sql("UPDATE ManifestazioneAttiva SET Manifestazione = -1");
    Manifestazione terzo;
    terzo.codice = 3;
    // A stored -1 is an answer like another: the row exists, so code 3 is not written over it and
    // the table keeps its one row.
    EXPECT_EQ(terzo.ManifestazioneAttiva(), -1);
    EXPECT_EQ(conta("ManifestazioneAttiva"), 1);
}

TEST_F(ManifestazioniTest, ManifestazioneAttivaWithoutADatabaseIsTheEventItself) {
    std::filesystem::remove(platform::resolvePath(kConfigurazione));
    Manifestazione e;
    e.codice = 4;
    // With no file to read or write, the event answers with its own code, keeps it in ManifAttiva,
    // and tells the failure only through lastError.
    EXPECT_EQ(e.ManifestazioneAttiva(), 4);
    EXPECT_EQ(e.ManifAttiva, 4);
    EXPECT_TRUE(e.lastError());
}

}  // namespace
}  // namespace kaldu::model::test
