// The rules of the event window, the participation dialog and the operator
// dialog, without widgets: dates in and out, the coupled options, the
// checks of "Conferma" with their messages, the rows and their one-line
// rule, the lines of a company, the operator text.
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/SchedaAziendaManif.h"
#include "model/SchedaManifestazione.h"
#include "model/SchedaOperatore.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace kaldu::model {
namespace {

using platform::IDNO;
using platform::IDYES;

// Puts a scripted message box in place of the real one, so each check reads the texts and styles
// that were shown and queues the answers in advance.
class SchedeTest : public ::testing::Test {
protected:
    std::vector<std::string> messaggi() const { return box_.texts(); }
    platform::ScriptedMessageBox box_;
    // Declared after box_ because it is built from it: members are constructed in this order and
    // destroyed in reverse, so box_ outlives the registration.
    platform::ScopedMessageBoxService scoped_{box_};
};

// The reader takes bare digits, day first, and gives no value for anything else. Seven digits are
// read as if a zero stood in front: 1032024 becomes 01 03 2024. Text with separators, nine digits
// or an impossible day such as 29 February 2023 is refused rather than adjusted.
TEST(DateManifestazione, DayFirstInYearFirstOut) {
    struct Caso {
        const char* in;
        std::optional<Data> atteso;
    } casi[] = {
        {"01032024", Data{2024, 3, 1}},
        {"1032024", Data{2024, 3, 1}},  // the day lost its leading zero
        {"31122025", Data{2025, 12, 31}},
        {"29022023", std::nullopt},  // no such day
        {"", std::nullopt},
        {"01/03/2024", std::nullopt},
        {"123456789", std::nullopt},
    };
    for (const auto& c : casi)
        EXPECT_EQ(DataDaGiornoPrima(c.in), c.atteso) << c.in;
    EXPECT_EQ(DataAnnoPrima({2024, 3, 1}), "20240301");
    // 2024 is a leap year, so two days after 28 February pass through the 29th and end on 1 March.
    EXPECT_EQ(AggiungiGiorni({2024, 2, 28}, 2), (Data{2024, 3, 1}));
    // The difference counts from the first argument to the second, so it is negative when the
    // second date is earlier.
    EXPECT_EQ(DifferenzaGiorni({2024, 3, 1}, {2024, 2, 29}), -1);
}

// A new event ignores what was handed in: it starts today, expires two days later and has both
// options off. An existing event keeps its values, and an expiry that cannot be read becomes the
// start plus two days, as 1 March gives 3 March.
TEST_F(SchedeTest, LoadingNewAndExistingEvents) {
    // Chosen so that the two days added for the default expiry cross the end of the year: 30
    // December 2026 gives 1 January 2027.
    const Data oggi{2026, 12, 30};
    struct Caso {
        bool nuova;
        const char* inizio;
        const char* scadenza;
        bool offerta, clienti;
        Data attesoInizio, attesaScadenza;
        bool attesaOfferta, attesiClienti;
    } casi[] = {
        {true, "01032024", "05032024", true, true, oggi, {2027, 1, 1}, false, false},
        {false, "1032024", "05032024", false, false, {2024, 3, 1}, {2024, 3, 5}, false, false},
        {false, "01032024", "", true, false, {2024, 3, 1}, {2024, 3, 3}, true, false},
        {false, "01032024", "x", false, true, {2024, 3, 1}, {2024, 3, 3}, true, true},
        {false, "", "", false, false, oggi, {2027, 1, 1}, false, false},  // unreadable start: today
    };
    for (const auto& c : casi) {
        ConsegnaManifestazione in{c.nuova, "Fiera", c.inizio, c.scadenza, "PV", c.offerta, c.clienti};
        SchedaManifestazione s(in);
        s.carica(oggi);
        SCOPED_TRACE(std::string(c.inizio) + "/" + c.scadenza);
        // Loading alone leaves the count at -1; only an accepted confirmation sets it to the
        // number of rows.
        EXPECT_EQ(s.UserDataCount, -1);
        EXPECT_EQ(*s.dataInizio, c.attesoInizio);
        EXPECT_EQ(*s.dataScadenza, c.attesaScadenza);
        // The fourth case hands in customers per line without the offer per line, and loading
        // turns the offer on to keep the pair consistent.
        EXPECT_EQ(s.offertaPerLinea(), c.attesaOfferta);
        EXPECT_EQ(s.clientiDiversi(), c.attesiClienti);
        EXPECT_EQ(s.descrizione, c.nuova ? "" : "Fiera");
    }
}

// Customers per line implies the offer per line. Turning the first on turns the second on, and
// turning the second off turns the first off; the opposite moves leave the other option alone.
TEST_F(SchedeTest, CustomersPerLineOnlyWithTheOfferPerLine) {
    ConsegnaManifestazione in;
    // The form works on the caller's structure itself, as the later confirmations show by changing
    // it, so the structure must be declared first and outlive the form.
    SchedaManifestazione s(in);
    s.impostaClientiDiversi(true);
    EXPECT_TRUE(s.offertaPerLinea());
    s.impostaOffertaPerLinea(false);
    EXPECT_FALSE(s.clientiDiversi());
    // Turning the offer back on does not bring back the customers option that was lost when it
    // went off.
    s.impostaOffertaPerLinea(true);
    EXPECT_FALSE(s.clientiDiversi());
    s.impostaClientiDiversi(false);
    EXPECT_TRUE(s.offertaPerLinea());
}

// Builds the six columns in their fixed order: company code and name, line code and name, price
// list code and description. Other checks rely on these positions, for example index 5 for the
// description.
RigaPartecipazione riga(const char* azienda, const char* linea, const char* listino) {
    return {azienda, "Ditta " + std::string(azienda),  linea, "Linea",
            listino, "Listino " + std::string(listino)};
}

// Each case starts from a form that would be accepted and spoils one thing, so the message seen
// belongs to that check alone.
TEST_F(SchedeTest, ConfirmChecksInOrderWithTheirMessages) {
    struct Caso {
        const char* nome;
        std::function<void(SchedaManifestazione&)> cambia;
        const char* messaggio;
    } casi[] = {
        {"description", [](auto& s) { s.descrizione = "  "; }, "Manifestazione Obbligatoria !!!"},
        {"start", [](auto& s) { s.dataInizio.reset(); }, "Data Inizio Manifestazione Obbligatoria !!!"},
        {"expiry", [](auto& s) { s.dataScadenza.reset(); }, "Data Scadenza Manifestazione Obbligatoria !!!"},
        {"expiry first",
         [](auto& s) {
             // One day before the start of 10 March, the smallest gap that must be refused.
             s.dataScadenza = Data{2026, 3, 9};
         },
         "Data Scadenza Manifestazione minore della Data di Inizio !!!"},
        {"initials", [](auto& s) { s.sigla = " "; }, "Sigla Manifestazione Obbligatoria !!!"},
        {"no rows", [](auto& s) { s.elimina(); }, "Inserire almeno un Listino !!!"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        box_.clear();
        // Needed by the case without rows, where elimina asks before it removes the only row;
        // without a Yes the row would stay and the confirmation would not reach the expected
        // message.
        box_.queue(IDYES);
        ConsegnaManifestazione in{false, "Fiera", "10032026", "10032026", "pv", false, false};
        SchedaManifestazione s(in);
        s.righeIniziali = {riga("01", "  ", "AA")};
        s.carica({2026, 1, 1});
        // Rows are counted from 1 because 0 is the heading, so this selects the single row that
        // the last case deletes.
        s.rigaCorrente = 1;
        c.cambia(s);
        EXPECT_FALSE(s.conferma(0, std::nullopt));
        ASSERT_FALSE(box_.calls().empty());
        // The last box is compared, not the first, because the case without rows has already shown
        // the deletion question.
        EXPECT_EQ(box_.calls().back().text, c.messaggio);
        EXPECT_EQ(box_.calls().back().style, 0 + 256 + 4096);
        // After a refusal the row accessors give empty text even though the form still holds rows.
        EXPECT_EQ(s.AziendaManifestazioneCodice(1), "");
    }
    // Same day for start and expiry is accepted; the values go back year first and trimmed.
    box_.clear();
    ConsegnaManifestazione in{false, "x", "10032026", "10032026", "x", false, false};
    SchedaManifestazione s(in);
    s.righeIniziali = {riga("01", "  ", "AA"), riga("02", "L1", "BB")};
    s.carica({2026, 1, 1});
    s.descrizione = "  Fiera  ";
    s.sigla = " PV ";
    // Only the customers option is set here; the offer per line expected below comes from the
    // coupling of the two.
    s.impostaClientiDiversi(true);
    ASSERT_TRUE(s.conferma(0, std::nullopt));
    EXPECT_TRUE(box_.calls().empty());
    EXPECT_EQ(s.UserDataCount, 2);
    EXPECT_EQ(in.ManifDescrizione, "Fiera");
    EXPECT_EQ(in.ManifDataInizio, "20260310");
    EXPECT_EQ(in.ManifScadenza, "20260310");
    EXPECT_EQ(in.ManifSigla, "PV");
    EXPECT_TRUE(in.ManifOffertaPerLinea);
    EXPECT_TRUE(in.ManifClientiDiversiPerLinea);
    EXPECT_EQ(s.AziendaManifestazioneCodice(2), "02");
    // The line code is handed out with its two blanks, unlike the description and initials, which
    // are trimmed. Two blanks are how a row says it has no line.
    EXPECT_EQ(s.AziendaManifestazioneLinea(1), "  ");
    EXPECT_EQ(s.AziendaManifestazioneCollezione(2), "BB");
    EXPECT_EQ(s.AziendaManifestazioneDescrizione(2), "Listino BB");
    // Row numbers run from 1 to UserDataCount; 0 and anything past the end give empty text instead
    // of failing.
    EXPECT_EQ(s.AziendaManifestazioneCodice(3), "");
    EXPECT_EQ(s.AziendaManifestazioneCodice(0), "");
    // Closing resets the count and empties the description and start date in the caller's
    // structure, but the initials stay. The caller must therefore read the results before this
    // call.
    s.chiudi();
    EXPECT_EQ(s.UserDataCount, -1);
    EXPECT_EQ(in.ManifDescrizione, "");
    EXPECT_EQ(in.ManifDataInizio, "");
    EXPECT_EQ(in.ManifSigla, "PV");
}

// The start must be strictly later than the compared event's: against 10 March 2026, the 9th and
// the 10th are refused with different messages and the 11th passes. The comparison is made only
// for a new event and only when at least one event is stored.
TEST_F(SchedeTest, ANewEventMustStartAfterTheOneItIsComparedWith) {
    const EventoConfronto corrente{"Fiera di marzo", "20260310"};
    struct Caso {
        bool nuova;
        const char* inizio;
        int32_t eventi;
        const char* messaggio;  // nullptr: accepted
    } casi[] = {
        {true, "10032026", 1, "Esiste gia' una Manifestazione con questa data !!!"},
        {true, "09032026", 1,
         "La Data Manifestazione e' inferiore a quella di una Manifestazione gia' esistente !!!"},
        {true, "11032026", 1, nullptr},
        {true, "01012020", 0, nullptr},   // no event stored yet
        {false, "01012020", 1, nullptr},  // an existing event is not compared
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.inizio);
        box_.clear();
        // Loaded as an existing event so that carica keeps the start date of the case; a new one
        // would get today's date. The empty expiry becomes start plus two days and so passes its
        // own check.
        ConsegnaManifestazione in{false, "Nuova", c.inizio, "", "NU", false, false};
        SchedaManifestazione s(in);
        s.righeIniziali = {riga("01", "  ", "AA")};
        s.carica({2026, 1, 1});
        // Switched after loading and before confirming: conferma reads the flag from the caller's
        // structure at that moment.
        in.ManifNuova = c.nuova;
        EXPECT_EQ(s.conferma(c.eventi, corrente), c.messaggio == nullptr);
        if (c.messaggio == nullptr) {
            EXPECT_TRUE(box_.calls().empty());
            continue;
        }
        // A refusal shows two boxes, first the reason and then the event compared with, its date
        // turned from 20260310 into 10/03/2026.
        ASSERT_EQ(box_.calls().size(), 2u);
        EXPECT_EQ(box_.calls()[0].text, c.messaggio);
        EXPECT_EQ(box_.calls()[1].text, "Fiera di marzo\r10/03/2026");
        EXPECT_EQ(box_.calls()[1].style, 4096);
        // The count is what tells a refusal from an acceptance here, since the date fields have
        // been written in both cases.
        EXPECT_EQ(s.UserDataCount, -1);
        EXPECT_EQ(in.ManifDataInizio, DataAnnoPrima(*DataDaGiornoPrima(c.inizio)));  // already handed back
    }
}

TEST_F(SchedeTest, RowsFromTheDialogAndTheOneLineRule) {
    // The dialog gives code and name as one text, which is split at the blank after the code: "01
    // Lanificio Rossi" gives "01" and "Lanificio Rossi". Price list and description are trimmed at
    // this point.
    UscitaAziendaManif conLinea{0, 1, "01 Lanificio Rossi", "L2 Uomo", " aa ", " Autunno "};
    EXPECT_EQ(RigaDaDialogo(conLinea),
              (RigaPartecipazione{"01", "Lanificio Rossi", "L2", "Uomo", "aa", "Autunno"}));
    // A line index of -1 means no line, which is stored as blanks of fixed width, 2 for the code
    // and 30 for the name, not as empty text.
    UscitaAziendaManif senza{1, -1, "02 Filatura", "", "BB", "Inverno"};
    EXPECT_EQ(RigaDaDialogo(senza), (RigaPartecipazione{"02", "Filatura", std::string(2, ' '),
                                                        std::string(30, ' '), "BB", "Inverno"}));

    ConsegnaManifestazione in;
    SchedaManifestazione s(in);
    s.carica({2026, 1, 1});
    EXPECT_TRUE(s.inserisci(riga("01", "L1", "AA"), true));
    // One line may carry several price lists; the rule only forbids one price list of a company
    // under two lines.
    EXPECT_TRUE(s.inserisci(riga("01", "L1", "BB"), true));
    // The same price list of the company under another line is refused.
    EXPECT_FALSE(s.inserisci(riga("01", "L2", "AA"), true));
    EXPECT_EQ(messaggi(),
              std::vector<std::string>{"Una collezione deve essere abbinata solo ad una Linea !!"});
    // The same company, line and price list rewrite their row.
    auto nuova = riga("01", "L1", "AA");
    // The description is not part of what identifies a row, so changing it makes inserisci
    // overwrite the first row and the count stays at 2.
    nuova[5] = "Nuova descrizione";
    EXPECT_TRUE(s.inserisci(nuova, true));
    ASSERT_EQ(s.righe().size(), 2u);
    EXPECT_EQ(s.righe()[0][5], "Nuova descrizione");

    // Elimina: nothing with the heading row current; asks; No keeps the row.
    box_.clear();
    s.rigaCorrente = 0;
    EXPECT_FALSE(s.elimina());
    EXPECT_TRUE(box_.calls().empty());
    // Current row 2 is righe()[1], because the heading takes number 0; the values for editing come
    // from that row.
    s.rigaCorrente = 2;
    EXPECT_EQ(s.ingressoModifica().MyCmbAzienda, "01");
    EXPECT_EQ(s.ingressoModifica().MytxtCollezione, "BB");
    box_.queue(IDNO);
    EXPECT_FALSE(s.elimina());
    EXPECT_EQ(box_.calls().back().text, "Confermi eliminazione ?");
    EXPECT_EQ(box_.calls().back().style, 4100 + 256 + 4096);
    box_.queue(IDYES);
    EXPECT_TRUE(s.elimina());
    // No row is selected again between the two deletions, so the first must leave a remaining data
    // row current. When the last one goes, the current row falls back to the heading.
    box_.queue(IDYES);
    EXPECT_TRUE(s.elimina());
    EXPECT_TRUE(s.righe().empty());
    EXPECT_EQ(s.rigaCorrente, 0);
}

// Returns four companies, with none, one, two and one lines. The checks address them by zero-based
// position, so inserting or reordering entries changes their meaning.
std::vector<VoceAzienda> treAziende() {
    return {
        {"01", "Lanificio", {}},
        {"02", "Filatura", {{"L1", "Uomo"}}},
        {"03", "Tessuti", {{"L1", "Uomo"}, {"L2", "Donna"}}},
        {"04", "Confezione", {{"L9", "Bimbo"}}},
    };
}

// Loading finds the company and line by trimmed code. An unknown company falls back to the first
// one and drops the requested line: "99" with "L1" ends on position 0 with no line chosen.
TEST_F(SchedeTest, ParticipationChoicesAtLoad) {
    struct Caso {
        const char* azienda;
        const char* linea;
        int scelta, lineaScelta;
        bool lineeVisibili;
    } casi[] = {
        {"", "", 0, -1, false},                               // the first company, which has no lines
        {" 03 ", "L2 ", 2, 1, true},                          // third company, its second line
        {"03", "", 2, -1, true},     {"02", "", 1, 0, true},  // the only line is chosen
        {"99", "L1", 0, -1, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.azienda) + "/" + c.linea);
        SchedaAziendaManif s;
        s.aziende = treAziende();
        s.valori.MyCmbAzienda = c.azienda;
        s.valori.MyCmbLinea = c.linea;
        s.valori.MytxtCollezione = "AA";
        ASSERT_TRUE(s.carica());
        EXPECT_EQ(s.aziendaScelta(), c.scelta);
        EXPECT_EQ(s.lineaScelta(), c.lineaScelta);
        EXPECT_EQ(s.lineeVisibili(), c.lineeVisibili);
        EXPECT_EQ(s.collezione, "AA");
    }
    // Switching afterwards to a company with one line leaves it unchosen.
    SchedaAziendaManif s;
    s.aziende = treAziende();
    ASSERT_TRUE(s.carica());
    // A sole line is chosen automatically only by carica; scegliAzienda always leaves the user to
    // choose one.
    s.scegliAzienda(3);
    EXPECT_EQ(s.lineaScelta(), -1);
    EXPECT_TRUE(s.lineeVisibili());

    // With no companies the dialog cannot open: carica shows the message and returns false, so
    // callers must check its result.
    SchedaAziendaManif vuota;
    EXPECT_FALSE(vuota.carica());
    EXPECT_EQ(messaggi(), std::vector<std::string>{"Nessuna Azienda memorizzata sul Sistema!"});
}

// The checks run in the order price list, description, line. The first case has both texts empty
// and still gets only the first message.
TEST_F(SchedeTest, ParticipationConfirmChecksAndOutValues) {
    struct Caso {
        int azienda, linea;
        const char* collezione;
        const char* descrizione;
        const char* messaggio;
    } casi[] = {
        {0, -1, "", "", "Collezione Obbligatoria!!"},
        {0, -1, "AA", "  ", "Descrizione Collezione !!"},
        {2, -1, "AA", "Autunno", "Linea Obbligatoria !!"},
        {-1, -1, "AA", "Autunno", "Linea Obbligatoria !!"},  // the choice cleared by Backspace
    };
    for (const auto& c : casi) {
        box_.clear();
        SchedaAziendaManif s;
        s.aziende = treAziende();
        ASSERT_TRUE(s.carica());
        // The company goes first because choosing one clears the chosen line.
        s.scegliAzienda(c.azienda);
        s.scegliLinea(c.linea);
        s.collezione = c.collezione;
        s.descrizione = c.descrizione;
        EXPECT_FALSE(s.conferma());
        EXPECT_EQ(messaggi(), std::vector<std::string>{c.messaggio});
        EXPECT_EQ(box_.calls().back().style, 16 + 256 + 4096);
        // The index stays 0 even when company 2 or none was chosen, so a refused confirmation does
        // not write the choice out.
        EXPECT_EQ(s.valori.MyCmbAziendaListIndex, 0);
    }
    box_.clear();
    SchedaAziendaManif s;
    s.aziende = treAziende();
    ASSERT_TRUE(s.carica());
    s.collezione = "aa ";
    s.descrizione = " Autunno";
    ASSERT_TRUE(s.conferma());  // a company without lines needs no line
    EXPECT_EQ(s.valori.MyCmbAziendaListIndex, 0);
    EXPECT_EQ(s.valori.MyCmbLineaListIndex, -1);
    EXPECT_EQ(s.valori.MyCmbAzienda, "01 Lanificio");
    EXPECT_EQ(s.valori.MyCmbLinea, "");
    // Handed out as typed, with its blank; the trimming happens later, when RigaDaDialogo builds
    // the row.
    EXPECT_EQ(s.valori.MytxtCollezione, "aa ");
    EXPECT_EQ(s.valori.MytxtDescrColl, " Autunno");
    s.scegliAzienda(2);
    s.scegliLinea(1);
    ASSERT_TRUE(s.conferma());
    EXPECT_EQ(s.valori.MyCmbAzienda, "03 Tessuti");
    EXPECT_EQ(s.valori.MyCmbLinea, "L2 Donna");
    // Closing resets the company index to -1 but leaves the texts, so the index, not the text,
    // shows whether a choice is present.
    s.chiudi();
    EXPECT_EQ(s.valori.MyCmbAziendaListIndex, -1);
    EXPECT_EQ(s.valori.MyCmbAzienda, "03 Tessuti");
}

// The text has the form code|name. Reading takes the first two parts, so "01|Rossi|x" fills in
// "01" and "Rossi"; confirming needs both boxes filled, trims them and joins them again.
TEST_F(SchedeTest, OperatorTextInAndOut) {
    struct Caso {
        const char* params;
        bool modifica;
        const char* codice;      // as typed, after the boxes were filled
        const char* nominativo;  // nullptr: keep what the boxes received
        const char* attesiCodice;
        const char* attesoNominativo;
        const char* risultato;  // nullptr: refused with the message
    } casi[] = {
        {"", false, "01", "", "", "", nullptr},
        {"01|Rossi", true, nullptr, " Bianchi ", "01", "Rossi", "01|Bianchi"},
        {"01", false, nullptr, nullptr, "", "", nullptr},  // no "|": both boxes empty
        {"01|Rossi|x", false, " 02 ", "  Verdi  ", "01", "Rossi", "02|Verdi"},
        {"", false, "03", "A|B", "", "", "03|A|B"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.params);
        box_.clear();
        SchedaOperatore s;
        s.prepara(c.params, c.modifica);
        EXPECT_EQ(s.codice, c.attesiCodice);
        EXPECT_EQ(s.nominativo, c.attesoNominativo);
        EXPECT_EQ(s.modifica(), c.modifica);
        EXPECT_EQ(s.testo(), c.params);  // closed any other way: params unchanged
        if (c.codice)
            s.codice = c.codice;
        if (c.nominativo)
            s.nominativo = c.nominativo;
        EXPECT_EQ(s.conferma(), c.risultato != nullptr);
        if (c.risultato) {
            EXPECT_EQ(s.testo(), c.risultato);
        } else {
            EXPECT_EQ(messaggi(), std::vector<std::string>{"Parametri inseriti insufficienti"});
            EXPECT_EQ(box_.calls().back().style, 0 + 256 + 4096);
        }
        // Closing empties the text even after an accepted confirmation, so the result has to be
        // read before it.
        s.chiudi();
        EXPECT_EQ(s.testo(), "");
    }
}

// The stored side: the event compared with, and the stored rows handed in.
class SchedeArchivioTest : public ApplicazioneTest {
protected:
    void SetUp() override {
        // Must come first, as the inserts below need the database that the base fixture prepares.
        ApplicazioneTest::SetUp();
        db_->execute(
            "INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'Lanificio'), ('02', 'Filatura')");
        db_->execute("INSERT INTO LineeAzienda VALUES ('02', 'L1', 'Uomo')");
        db_->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) VALUES "
                     "(1, 'Prima', '20250101'), (2, 'Ultima', '20250201')");
        // Company 02 is inserted before 01 on purpose for the later check, which expects the rows
        // in order of company code.
        db_->execute("INSERT INTO AziendePerManifestazione VALUES (2, '02', 'L1', 'AA', 'Autunno'), "
                     "(2, '01', '  ', 'BB', 'Inverno')");
    }
};

TEST_F(SchedeArchivioTest, WithoutAnActiveEventTheLatestOneIsComparedWith) {
    // Here -1 stands for no active event, and the choice then falls on the event with the latest
    // date.
    db_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (-1)");
    auto e = EventoDiConfronto(Applicazione());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Descrizione, "Ultima");
    EXPECT_EQ(e->DataInizio, "20250201");
}

TEST_F(SchedeArchivioTest, TheActiveEventIsComparedWithAndItsRowsCanBeHandedIn) {
    // Event 1 is older than event 2, so getting "Prima" shows that the active event wins over the
    // latest date.
    db_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    auto& app = Applicazione();
    EXPECT_EQ(EventoDiConfronto(app)->Descrizione, "Prima");
    auto evento = app.Manifestazioni()->Item("2");
    ASSERT_TRUE(evento);
    // The stored participations hold only the codes of company and line; the names are looked up
    // in the list of companies. A blank line code gives 30 blanks as its name, the same form that
    // RigaDaDialogo produces.
    const auto righe = RigheDaPartecipazioni(*evento->AziendeManifestazione(), *app.Aziende());
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0], (RigaPartecipazione{"01", "Lanificio", "  ", std::string(30, ' '), "BB", "Inverno"}));
    EXPECT_EQ(righe[1], (RigaPartecipazione{"02", "Filatura", "L1", "Uomo", "AA", "Autunno"}));
    const auto voci = VociAziende(*app.Aziende());
    ASSERT_EQ(voci.size(), 2u);
    EXPECT_EQ(voci[1].testo(), "02 Filatura");
    ASSERT_EQ(voci[1].linee.size(), 1u);
    EXPECT_EQ(voci[1].linee[0].testo(), "L1 Uomo");
}

}  // namespace
}  // namespace kaldu::model
