// The generic frames (keyed on pagamenti, append-only on esposizione), the
// error rows, the dispatcher's cobol.log, the emptying at the first reply,
// tables that cannot be opened, and the records with rules of their own
// (a101 tipofido, a205 quantity check).
#include "platform/Error.h"
#include "tests/warehouse/DwhFixture.h"

namespace kaldu::warehouse::test {
namespace {

// Feeds hand-made host lines to the warehouse loader and checks the rows, the per-table counts,
// the error rows and the logs they leave. A line starts with a four-character record code and an
// operation letter, which riga() puts before the named fields, and carica() hands a batch of such
// lines to dwh_. The results are read back through db_ with colonna() and conta(), or from the
// loader with conteggio() and resoconto(). Fields arrive padded with blanks to their full width
// and are stored that way, so the expected texts carry the padding too.
class CaricamentoDwhTest : public DwhTest {
protected:
    std::string pagamento(char lettera, const std::string& codice, const std::string& descrizione) {
        return riga("a050", lettera, {{"pagamento", codice}, {"descrizione", descrizione}});
    }
    // The bar between the two columns makes their padding visible: the code is four characters
    // wide and the description 65, so "B30" reads back as "B30 |" plus 65 characters.
    std::vector<std::string> pagamenti() {
        return colonna("SELECT pagamento || '|' || descrizione FROM pagamenti ORDER BY pagamento");
    }
    static std::string spazi(std::size_t n) { return std::string(n, ' '); }
};

// The letter picks the operation: 'A' adds, 'V' replaces or adds when the key is missing, 'C'
// deletes by key. Other letters, a lower-case 'a' included, are passed over without an error.
TEST_F(CaricamentoDwhTest, KeyedFrameAddsReplacesAndDeletes) {
    const std::string doppia = pagamento('A', "R01", "Doppione");
    carica({
        pagamento('A', "R01", "Rimessa diretta"),
        pagamento('A', "B30", "Ricevuta bancaria 30 gg"),
        doppia,                                            // duplicate key: error row, row unchanged
        pagamento('V', "B30", ""),                         // replaces every column, blanks included
        pagamento('V', "B60", "Ricevuta bancaria 60 gg"),  // not there: added
        pagamento('C', "ZZZ", "whatever"),                 // not there: nothing, no error
        pagamento('C', "R01", "anything after the key"),
        pagamento('X', "B60", "ignored letter"),
        pagamento('a', "B90", "letters are case-sensitive"),
    });
    // R01 was deleted by the 'C' line although the text after its key differed from the stored
    // row. B60's description has 23 characters, so 42 blanks fill it up to 65.
    EXPECT_EQ(pagamenti(),
              (std::vector<std::string>{"B30 |" + spazi(65), "B60 |Ricevuta bancaria 60 gg" + spazi(42)}));
    // The three additions are R01, B30 and the B60 that came in with 'V'; the refused duplicate
    // counts as an error only, and deleting the unknown ZZZ counts as nothing.
    const auto c = conteggio("pagamenti");
    EXPECT_EQ(c.aggiunte, 3);
    EXPECT_EQ(c.modificate, 1);
    EXPECT_EQ(c.eliminate, 1);
    EXPECT_EQ(c.errori, 1);

    // The error row: kind C, the error's text, the whole 1024-character reply.
    auto rs = db_->openQuery("SELECT tipo, errore, note FROM ERRORI");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("tipo").toText(), "C");
    EXPECT_FALSE(rs.field("errore").toText().empty());
    EXPECT_EQ(rs.field("note").toText(), doppia + spazi(1024 - doppia.size()));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// Padding is counted in characters after the conversion from Windows-1252: "Citt\xe0 \x80" is
// seven characters and gets 58 blanks, although it takes more bytes once it is UTF-8.
TEST_F(CaricamentoDwhTest, ShortAndOverLongLinesAndWindows1252Text) {
    carica({
        "a050AR01",                                                // short: the rest reads as blanks
        pagamento('A', "B30", "Tratta") + std::string(2000, 'x'),  // longer than the reply buffer
        pagamento('A', "P\xe8", "Citt\xe0 \x80"),                  // Windows-1252 bytes
    });
    EXPECT_EQ(pagamenti(),
              (std::vector<std::string>{"B30 |Tratta" + spazi(59), "P\u00e8  |Citt\u00e0 \u20ac" + spazi(58),
                                        "R01 |" + spazi(65)}));
    EXPECT_EQ(conta("ERRORI"), 0);
}

// There is no key here, so the same 'A' line twice gives two rows. 'V', 'C' and unknown letters
// leave the table alone and write no error row.
TEST_F(CaricamentoDwhTest, AppendOnlyFrameAddsOnlyOnA) {
    const auto esposizione = [&](char lettera, const std::string& cliente) {
        return riga("ainf", lettera,
                    {{"cliente", cliente}, {"importo", "1000"}, {"progressivo", "000000001"}});
    };
    carica({esposizione('A', "C1"), esposizione('A', "C1"), esposizione('V', "C2"), esposizione('C', "C1"),
            esposizione('X', "C3")});
    EXPECT_EQ(colonna("SELECT cliente FROM esposizione"),
              (std::vector<std::string>{"C1       ", "C1       "}));
    EXPECT_EQ(conteggio("esposizione").aggiunte, 2);
    EXPECT_EQ(conta("ERRORI"), 0);
}

TEST_F(CaricamentoDwhTest, TextTooLongForItsColumnIsAnErrorRow) {
    // A narrower column than the field, as an older template could have.
    db_->executeScript("DROP TABLE pagamenti; CREATE TABLE pagamenti (pagamento TEXT(4) NOT NULL COLLATE "
                       "NOCASE, descrizione TEXT(10)); CREATE UNIQUE INDEX \"pagamenti_PrimaryKey\" ON "
                       "pagamenti (pagamento);");
    // Blanks count towards the length: "Rimessa" has seven letters but arrives as 65 characters,
    // too many for TEXT(10), and the second line fails the same way with a wholly blank
    // description.
    carica({pagamento('A', "R01", "Rimessa"), riga("a050", 'A', {{"pagamento", "R02"}})});
    EXPECT_EQ(conta("pagamenti"), 0);
    EXPECT_EQ(conta("ERRORI", "errore LIKE '%too small%'"), 2);
}

TEST_F(CaricamentoDwhTest, UnknownCodesGoToCobolLog) {
    // Five lines match no record code and go to the log without their outer blanks, while inner
    // blanks stay, as in "@ok  x". An empty or blank line still gives an empty log line and counts
    // as unrecognised.
    carica({"A001Vupper case code   ", "@ec", "", "      ", "  @ok  x  ", pagamento('A', "R01", "ok")});
    EXPECT_EQ(cobolLog(), "A001Vupper case code\r\n@ec\r\n\r\n\r\n@ok  x\r\n");
    EXPECT_EQ(dwh_.righeNonRiconosciute(), 5);
    EXPECT_EQ(conta("pagamenti"), 1);
}

TEST_F(CaricamentoDwhTest, CobolLogNotOpenIsThrownToTheRun) {
    // The tables are opened by hand instead of through carica(), so that cobol.log is not open
    // when the unknown "@ec" needs it. The exception must leave the tables usable, which the
    // payment line dispatched after it proves.
    dwh_.ApriTabelleDwh(db_);
    EXPECT_THROW(dwh_.SmistaRecordHost("@ec"), Error);
    dwh_.SmistaRecordHost(pagamento('A', "R01", "stored all the same"));
    dwh_.ChiudiTabelleDwh();
    EXPECT_EQ(conta("pagamenti"), 1);
}

TEST_F(CaricamentoDwhTest, EmptyingWaitsForTheFirstReply) {
    db_->executeScript("INSERT INTO esposizione (cliente) VALUES ('old');"
                       "INSERT INTO scadenziario (cliente) VALUES ('old');"
                       "INSERT INTO anticipi (cliente) VALUES ('old');"
                       "INSERT INTO ordini_acquisto (conto) VALUES ('old');"
                       "INSERT INTO ERRORI (tipo, errore) VALUES ('L', 'ERRORE WHD010');"
                       "INSERT INTO ERRORI (tipo, errore) VALUES ('C', 'kept');");
    // Starts at six: one row in each of the four append-only tables and two in ERRORI. After the
    // emptying only the error row of type 'C' is left, because the emptying takes just the 'L'
    // rows out of ERRORI.
    const auto vecchie = [&] {
        return conta("esposizione") + conta("scadenziario") + conta("anticipi") + conta("ordini_acquisto") +
               conta("ERRORI");
    };
    carica({});  // the host never answered: nothing emptied
    EXPECT_EQ(vecchie(), 6);
    carica({"@ec"}, true);  // price lists only: nothing emptied
    EXPECT_EQ(vecchie(), 6);
    carica({"@ec"});
    EXPECT_EQ(vecchie(), 1);
    EXPECT_EQ(colonna("SELECT errore FROM ERRORI"), std::vector<std::string>{"kept"});
}

TEST_F(CaricamentoDwhTest, ATableThatCannotBeOpenedIsLoggedAndItsLinesGiveErrorRows) {
    db_->execute("DROP TABLE bilancio");
    // With the table closed even the 'X' line gives an error row, though an unknown letter is
    // ignored when the table is open. The log still names the table once, not once per line.
    carica({riga("abil", 'A', {{"esercizio", "001"}}), riga("abil", 'X', {{"esercizio", "001"}}),
            pagamento('A', "R01", "other kinds still load")});
    EXPECT_EQ(conta("pagamenti"), 1);
    EXPECT_EQ(conteggio("bilancio").errori, 2);
    EXPECT_EQ(conta("ERRORI", "note LIKE 'abil%'"), 2);
    const std::string log = dwhLog();
    EXPECT_EQ(log.rfind("TABELLA NON APERTA  : bilancio - ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    const auto r = dwh_.resoconto();
    EXPECT_FALSE(std::find_if(r.begin(), r.end(), [](auto& x) { return x.tabella == "bilancio"; })->aperta);
}

TEST_F(CaricamentoDwhTest, CustomersJoinTipoFidoAndKeepColumnsTheLineDoesNotName) {
    std::string a101 = riga("a101", 'A', {{"cliente", "C00000001"}, {"ragione_sociale1", "Lanificio"}});
    // Writes straight into the raw line at offset 313, over 20 characters. The line must reach
    // that offset, or std::string::replace throws. The ten leading blanks have to survive into
    // tipofido.
    a101.replace(313, 20, spazi(10) + "FIDO BANCA");
    db_->execute("INSERT INTO Clienti (cliente, CodiceIPOD) VALUES ('C00000002', 'IPOD2')");
    std::string v = riga("a101", 'V', {{"cliente", "C00000002"}, {"lingua", "\xe8"}});
    carica({a101, v});
    EXPECT_EQ(colonna("SELECT tipofido FROM Clienti WHERE cliente = 'C00000001'"),
              std::vector<std::string>{spazi(10) + "FIDO BANCA"});
    // 'V' overwrites the columns the line carries, so ragione_sociale1 becomes 30 blanks, but
    // CodiceIPOD is not part of the line and keeps "IPOD2".
    EXPECT_EQ(colonna("SELECT CodiceIPOD || '|' || lingua || '|' || length(ragione_sociale1) FROM Clienti "
                      "WHERE cliente = 'C00000002'"),
              std::vector<std::string>{"IPOD2|\u00e8|30"});
}

// One confirmation line's two quantities as raw 11-character text, and whether the line must be
// reported as 'CONFERMA ERRATA'.
struct CasoConferma {
    const char* ordinatoUm;
    const char* ordinatoNorm;
    bool segnalata;
};

TEST_F(CaricamentoDwhTest, ConfirmationLinesWithoutNormalisedQuantityAreReported) {
    // A normalised quantity that is zero, blank or not a number is reported. So is a blank
    // ordinato_um, even beside a normalised 1, whereas a written 0 beside 2,000 is accepted. Four
    // of the six cases are therefore reported.
    const CasoConferma casi[] = {
        {"      1,500", "          0", true},  {"          0", "      2,000", false},
        {"          0", "        abc", true},  {"           ", "          1", true},
        {"  1.234,500", "     12,000", false}, {"         12", "           ", true},
    };
    std::vector<std::string> righe;
    int attese = 0;
    // Letters alternate so that both 'A' and 'V' go through the check. Each line has its own riga,
    // 1000 to 1005, so the 'V' lines find no row and are added.
    for (int i = 0; i < int(std::size(casi)); ++i) {
        righe.push_back(riga("a205", i % 2 ? 'V' : 'A',
                             {{"serie", "S1"},
                              {"anno", "2026"},
                              {"numero", "00042"},
                              {"dettaglio", "0001"},
                              {"riga", std::to_string(1000 + i)},
                              {"articolo", "ART"},
                              {"colore", "ROSSO"},
                              {"ordinato_um", casi[i].ordinatoUm},
                              {"ordinato_norm", casi[i].ordinatoNorm}}));
        attese += casi[i].segnalata;
    }
    // A deletion is never checked, a refused line neither.
    righe.push_back(riga(
        "a205", 'C',
        {{"serie", "S1"}, {"anno", "2026"}, {"numero", "00042"}, {"dettaglio", "0001"}, {"riga", "1000"}}));
    righe.push_back(righe[2]);  // "A" again: duplicate key, the frame's error row only
    carica(righe);
    EXPECT_EQ(conta("righeconferme"), std::int64_t(std::size(casi)) - 1);
    EXPECT_EQ(conta("ERRORI", "errore = 'CONFERMA ERRATA'"), attese);
    EXPECT_EQ(conta("ERRORI"), attese + 1);
    // The first report is about riga 1000 and stays although that row was deleted later. The note
    // takes the fields at full width, hence the blanks after ART and ROSSO.
    EXPECT_EQ(colonna("SELECT note FROM ERRORI WHERE errore = 'CONFERMA ERRATA' ORDER BY rowid LIMIT 1"),
              std::vector<std::string>{"Serie S1, Anno 2026, Numero 00042, Riga 1000, Articolo ART" +
                                       spazi(15) + ", Colore ROSSO" + spazi(7)});
}

}  // namespace
}  // namespace kaldu::warehouse::test
