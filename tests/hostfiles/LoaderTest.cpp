// The loader frame on small fixtures: raw, trimmed and fixed values, the
// rounding of the record count, translations, refused rows and values,
// missing files and folders, Windows-1252 text, and the rows of exposure,
// due dates and stock.
#include "platform/Error.h"
#include "tests/hostfiles/HostFilesFixture.h"
#include "tests/hostfiles/ReplicaAzienda.h"

namespace kaldu::hostfiles::test {
namespace {

using LoaderTest = HostFilesTest;

// Builds one 34-byte record: the code takes bytes 0 to 3 and the text the 30 bytes from 4 on.
// Bytes left unset come out as blanks, which is why the expected values below carry trailing
// spaces.
std::string a051(const std::string& code, const std::string& text) {
    return record(34, {{0, code}, {4, text}});
}

// Each loader chooses per column whether blanks are kept. The code " R2 " of a051 is stored with
// both its blanks, while " A1  " of a052 is stored as "A1" although the name beside it keeps its
// leading blank. Cod_Trasp, Conto and Italia_Estero are blanks that the record does not supply.
TEST_F(LoaderTest, RawTrimmedAndFixedValues) {
    // a051 and a053 share one layout; each adds its own fixed text.
    file("a051", a051("R1", "FRANCO") + a051(" R2 ", " PORTO "));
    // The name is in upper case here and in lower case for the other files. A file that is not
    // found also gives ok, so only the row check on spedizionieri would show that this one was
    // missed.
    file("A053", a051("S1", "CORRIERE"));
    // The name field runs from byte 14 for 30 bytes and the telephone from 152 to the end, 20
    // bytes, so "0574" is stored with 16 blanks after it.
    file("a052", record(172, {{0, " A1  "}, {5, "000000001"}, {14, " ROSSI"}, {104, "PO"}, {152, "0574"}}));
    file("a058", record(32, {{0, "01"}, {2, "NORD"}}));
    for (const char* l : {"ImportaRese", "ImportaSpedizionieri", "ImportaAgenti", "ImportaZone"}) {
        const auto r = load(l);
        EXPECT_TRUE(r.ok) << describe(r);
    }
    EXPECT_EQ(rows("SELECT Resa, Descr, Cod_Trasp FROM rese ORDER BY rowid"),
              "R1  |FRANCO                        |    ; R2 | PORTO                        |    ");
    EXPECT_EQ(rows("SELECT Spedizioniere, Nominativo, Conto FROM spedizionieri"),
              "S1  |CORRIERE                      |         ");
    EXPECT_EQ(rows("SELECT Agente, Conto, Nominativo, Provincia, Telefono, Agente_1, Agente_4 FROM Agenti"),
              "A1|000000001| ROSSI" + std::string(24, ' ') + "|PO|0574" + std::string(16, ' ') + "| | ");
    // Zone code and description fill the record, 2 + 30 = 32 bytes, so the blank in Italia_Estero
    // is added by the loader and not read from the file.
    EXPECT_EQ(rows("SELECT zona, descr, Italia_Estero FROM zone"), "01|NORD                          | ");
}

// The two halves lie on either side of an even number: 2.5 goes down to 2 and 3.5 goes up to 4.
// Rounding always up or always down would break one of the two cases.
TEST_F(LoaderTest, RecordCountRoundsHalfToEvenAndShortRecordsAreReported) {
    // 85 bytes: 2.5 records, counted as 2; the tail is ignored and reported.
    file("a051", a051("R1", "A") + a051("R2", "B") + std::string(17, 'x'));
    auto r = load("ImportaRese");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(count("rese"), 2);
    EXPECT_EQ(r.files[0].ignoredBytes, 17);
    // A tail dropped by the rounding counts only as ignored bytes. Damaged is kept for a short
    // record that is still loaded, as in the second case.
    EXPECT_EQ(r.files[0].damaged, 0);

    // 119 bytes: 3.5 records, counted as 4; the last is completed with blanks.
    file("a051", a051("R1", "A") + a051("R2", "B") + a051("R3", "C") + "R4  DAMAGED-TAILS");
    // The second load starts from an emptied table, so R1 and R2 are written again and the count
    // is 4 rather than 2.
    r = load("ImportaRese");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.files[0].records, 4);
    EXPECT_EQ(r.files[0].damaged, 1);
    EXPECT_EQ(r.written, 4);
    ASSERT_FALSE(r.reasons.empty());
    // Records are numbered from 1 in the reasons, so the completed record is 4 and not 3. It gets
    // a reason even though its row was written.
    EXPECT_EQ(r.reasons.back().record, 4);
    EXPECT_EQ(rows("SELECT Descr FROM rese WHERE Resa = 'R4  '"), "DAMAGED-TAILS" + std::string(17, ' '));
}

// The main file inserts rows and the translation file then only updates them. The code "p1" finds
// the row P1, so the match ignores case, and P9 has no row and is counted as unmatched instead of
// being inserted.
TEST_F(LoaderTest, TranslationUpdatesOnlyExistingRowsLaterRecordWinning) {
    auto a050 = [](const std::string& code, const std::string& text) {
        return record(69, {{0, code}, {4, text}});
    };
    // The five texts start at 69 and follow every 65 bytes, the last ending at 329 + 65 = 394. The
    // text at byte 4 is there to show that the loader takes the Italian description from 69.
    auto a050L = [](const std::string& code, const std::string& ita, const std::string& eng) {
        return record(
            394,
            {{0, code}, {4, "NOT READ"}, {69, ita}, {134, eng}, {199, "FRA"}, {264, "TED"}, {329, "SPA"}});
    };
    // P1 twice: the second row is refused by the key and the first stays.
    file("a050", a050("P1", "RIMESSA") + a050("P2", "BONIFICO") + a050("P1", "DOPPIO"));
    file("a050L", a050L("P1", "RIMESSA DIRETTA", "CASH") + a050L("P9", "NESSUNO", "NONE") +
                      a050L("p1", "RIMESSA DIRETTA 2", "CASH 2"));
    const auto r = load("ImportaPagamenti");
    EXPECT_TRUE(r.ok) << describe(r);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.refused, 1);
    // Updates are counted per translation record and not per distinct row: P1 and p1 both change
    // the same row and give 2.
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.unmatched, 1);
    ASSERT_FALSE(r.reasons.empty());
    EXPECT_EQ(r.reasons[0].record, 3);
    EXPECT_EQ(r.reasons[0].number, errnum::DuplicateKey);
    // P2 has no translation record, so its description stays as a050 gave it and its other
    // languages stay null, not blank.
    EXPECT_EQ(rows("SELECT Pagamento, trim(Descrizione), trim(Descrizione_eng), trim(Descrizione_spa) FROM "
                   "pagamenti ORDER BY Pagamento"),
              "P1  |RIMESSA DIRETTA 2|CASH 2|SPA;P2  |BONIFICO|<null>|<null>");

    // Without its translation file the main file alone is loaded.
    std::filesystem::remove(staging() / "a050L");
    // The reload inserts the rows afresh, so the translated texts of the first load are gone. In
    // the result files[0] is the main file and files[1] its translation, present in the list even
    // when missing.
    const auto r2 = load("ImportaPagamenti");
    EXPECT_TRUE(r2.ok);
    EXPECT_TRUE(r2.files[1].missing);
    EXPECT_FALSE(fileExists("a050L"));
    EXPECT_EQ(rows("SELECT trim(Descrizione) FROM pagamenti ORDER BY Pagamento"), "RIMESSA;BONIFICO");
}

// On a company database that is a replica each row loaded or translated is
// also logged by the change capture: the counts are still the rows.
TEST_F(LoaderTest, OnAReplicaTheRowsWrittenAndUpdatedAreTheRows) {
    // The database must be closed before it is replaced by the replica and opened again after,
    // otherwise the fixture would go on holding the old file.
    db_.reset();
    rendiReplica(dbPath(), {"rese", "pagamenti"});
    db_ = storage::Database::open(dbPath());
    file("a051", a051("R1", "A") + a051("R2", "B") + a051("R3", "C"));
    file("a050", record(69, {{0, "P1"}, {4, "RIMESSA"}}) + record(69, {{0, "P2"}, {4, "BONIFICO"}}));
    file("a050L",
         record(394, {{0, "P1"}, {69, "RIMESSA DIRETTA"}}) + record(394, {{0, "P2"}, {69, "BONIFICO"}}));
    const auto rese = load("ImportaRese");
    EXPECT_TRUE(rese.ok) << describe(rese);
    // Writing a row also adds a row to the capture log. Counting every change made in the database
    // would give more than 3 here.
    EXPECT_EQ(rese.written, 3);
    const auto pagamenti = load("ImportaPagamenti");
    EXPECT_TRUE(pagamenti.ok) << describe(pagamenti);
    EXPECT_EQ(pagamenti.written, 2);
    EXPECT_EQ(pagamenti.updated, 2);
    EXPECT_NE(describe(rese).find("3 rows written"), std::string::npos) << describe(rese);
    // Only the inserts are expected under this op: 3 rows of rese and 2 of pagamenti make 5. The
    // two translated rows are not among them.
    EXPECT_EQ(rows("SELECT count(*) FROM _kaldu_replica_log WHERE op = 1"), "5")
        << "the load was not captured";
}

// A missing file is a success with no records, not a failure: the old zone is deleted and the
// result only marks the file as missing. The next test holds the opposite case, where the old rows
// must stay.
TEST_F(LoaderTest, MissingFileEmptiesTheTableWithoutCreatingIt) {
    db().execute("INSERT INTO zone (zona, descr) VALUES ('01', 'OLD')");
    const auto r = load("ImportaZone");
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_TRUE(r.files[0].missing);
    EXPECT_TRUE(r.anyMissing());
    EXPECT_EQ(count("zone"), 0);
    EXPECT_FALSE(fileExists("a058"));
    EXPECT_NE(describe(r).find("missing"), std::string::npos);
}

// Three failures met at different points: no folder to look in, a folder in place of the file, no
// table to write to. In the first two the old row must survive, so the table may not be emptied
// until the file is known to be readable or plainly absent.
TEST_F(LoaderTest, UnreadableFileOrMissingTableKeepsTheOldRowsAndFails) {
    db().execute("INSERT INTO zone (zona, descr) VALUES ('01', 'OLD')");
    // The staging folder is gone: the file cannot even be looked for.
    std::filesystem::remove_all(staging());
    auto r = load("ImportaZone");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failureNumber, errnum::PathNotFound);
    EXPECT_EQ(rows("SELECT descr FROM zone"), "OLD");
    EXPECT_FALSE(std::filesystem::exists(staging()));

    // A folder where the file should be.
    root_.makeFolder(std::string(kStaging) + "\\a058");
    r = load("ImportaZone");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(rows("SELECT descr FROM zone"), "OLD");

    // A table missing from the database.
    std::filesystem::remove_all(staging());
    // The folder is made again from nothing because a058 was a folder until now and would stand in
    // the way of the file.
    root_.makeFolder(kStaging);
    file("a058", record(32, {{0, "02"}, {2, "NEW"}}));
    db().execute("DROP TABLE zone");
    r = load("ImportaZone");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failureNumber, errnum::NoSuchTable);
    EXPECT_NE(describe(r).find("FAILED"), std::string::npos);
}

// A value that its column refuses does not cost the row. The column takes its default, '?' for
// descr and null for Italia_Estero, which declares none, and the row still counts as written.
TEST_F(LoaderTest, RefusedValuesLeaveTheColumnDefaultAndAreCounted) {
    // A narrower column than the file's field, and a numeric one.
    db().execute("DROP TABLE zone");
    db().execute("CREATE TABLE zone (zona TEXT(2) NOT NULL COLLATE NOCASE, descr TEXT(5) DEFAULT '?', "
                 "Italia_Estero INTEGER)");
    // Dropping the table took its indexes with it, so the unique key on zona has to be made again.
    db().execute("CREATE UNIQUE INDEX zone_PrimaryKey ON zone (zona)");
    file("a058", record(32, {{0, "01"}, {2, "NORD"}}) + record(32, {{0, "02"}, {2, "MERIDIONE"}}));
    const auto r = load("ImportaZone");
    EXPECT_TRUE(r.ok) << describe(r);
    EXPECT_EQ(r.written, 2);
    // Both descriptions are too long; Italia_Estero (one blank) is no number.
    EXPECT_EQ(r.valuesRefused, 4);
    EXPECT_EQ(rows("SELECT zona, descr, Italia_Estero FROM zone ORDER BY zona"), "01|?|<null>;02|?|<null>");
    ASSERT_GE(r.reasons.size(), 2u);
    // Reasons follow the records and, within a record, its columns: first descr, then
    // Italia_Estero, both of record 1.
    EXPECT_EQ(r.reasons[0].record, 1);
    EXPECT_EQ(r.reasons[0].number, errnum::TextTooLong);  // "NORD" and 26 blanks
    EXPECT_EQ(r.reasons[0].column, "descr");
    EXPECT_EQ(r.reasons[1].number, errnum::DataTypeConversion);
}

// Progressivo comes from the position of the record, written with nine digits. Three identical
// records therefore give three distinct rows, and the second pass starts again from 000000001
// instead of going on to 000000004.
TEST_F(LoaderTest, ExposureIsNumberedByRecordAgainOnEachLoad) {
    const std::string rec =
        record(40, {{0, "010000001"}, {9, "ROSSI "}, {15, "S"}, {16, "20240131"}, {24, "        1234,56"}});
    file("cinf", rec + rec + rec);
    for (int pass = 0; pass < 2; ++pass) {
        const auto r = load("ImportaEsposizione");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(rows("SELECT Progressivo FROM esposizione ORDER BY rowid"),
                  "000000001;000000002;000000003");
    }
    // The amount stays text with its decimal comma. The field is 16 bytes from 24 to 40 and the
    // sample fills 15, hence the blank at the end.
    EXPECT_EQ(rows("SELECT cliente, keyrag, tipo, scadenza, importo FROM esposizione LIMIT 1"),
              "010000001|ROSSI |S|20240131|        1234,56 ");
}

TEST_F(LoaderTest, DueDatesStockNotesAndDestinationsKeepTheirBytes) {
    // The first record is wholly blank and still becomes a row. Its num_scad reads 000 all the
    // same, so that value does not come from the record.
    file("csca", std::string(217, ' ') +
                     record(217, {{0, "A"}, {2, "010000001"}, {143, "FATTURA"}, {211, "123456"}}));
    file("f304", record(91, {{0, "ART1"}, {18, "C1"}, {30, "     12,50"}, {81, "1"}}));
    file("a017", record(205, {{0, "01"}, {12, "010000001"}, {21, "PRIMA"}, {159, "QUARTA"}}));
    file("a064", record(117, {{0, "010000001"}, {9, "1"}, {75, "FI"}, {77, "FIRENZE"}}));
    for (const char* l : {"ImportaScadenziario", "ImportaGiacenze", "ImportaNote", "ImportaDestinazioni"})
        EXPECT_TRUE(load(l).ok) << l;
    EXPECT_EQ(rows("SELECT length(tipo), length(descrizione), num_scad FROM scadenziario ORDER BY rowid"),
              "1|60|000;1|60|000");
    EXPECT_EQ(
        rows("SELECT trim(tipo), cliente, trim(descrizione), partitastampa FROM scadenziario WHERE tipo "
             "= 'A'"),
        "A|010000001|FATTURA|123456");
    EXPECT_EQ(rows("SELECT articolo, colore, \"1sc_mag_mt\", campionario_mt FROM giacenze"),
              "ART1              |C1          |     12,50|1         ");
    // The four notes are 46 bytes each from byte 21, so the fourth starts at 21 + 3 * 46 = 159 and
    // ends at 205. The empty nota2 keeps its 46 blanks.
    EXPECT_EQ(rows("SELECT keyid, codice, trim(nota1), trim(nota4), length(nota2) FROM note"),
              "01|010000001|PRIMA|QUARTA|46");
    EXPECT_EQ(rows("SELECT Cliente, Destinazione, Provincia, trim(Localita) FROM Destinazioni"),
              "010000001|1|FI|FIRENZE");
}

// The X at byte 31 is the 30th and last byte of the description. Decoding before slicing would
// turn each accented letter into two bytes and push the X two places on, out of its field.
TEST_F(LoaderTest, WindowsTextIsSlicedOnBytesThenDecoded) {
    // "CITTÀ" and "PERCHÈ" hold one byte per letter in the file.
    file("a058", record(32, {{0, "01"}, {2, "CITT\xC0 PERCH\xC8"}, {31, "X"}}));
    EXPECT_TRUE(load("ImportaZone").ok);
    EXPECT_EQ(rows("SELECT rtrim(substr(descr, 1, 29)), substr(descr, 30) FROM zone"),
              "CITT\xC3\x80 PERCH\xC3\x88|X");
}

TEST_F(LoaderTest, ReportsProgressPerFile) {
    struct Recorder : Progress {
        std::string log;
        void start(std::string_view f, std::int32_t n) override {
            log += "start " + std::string(f) + " " + std::to_string(n) + ";";
        }
        void update(std::int32_t pos) override { log += std::to_string(pos) + ";"; }
        void end() override { log += "end;"; }
    } progress;
    file("a051", a051("R1", "A") + a051("R2", "B"));
    // The loader is called directly, since the recorder has to be handed to it.
    runLoader(db(), *findLoader("ImportaRese"), staging(), {}, &progress);
    // The translation file is missing, yet it is still announced, with 0 records, and closed:
    // every start has its end. The two records of a051 give a single update, at position 2.
    EXPECT_EQ(progress.log, "start a051 2;2;end;start a051L 0;0;end;");
    // The record length of a051 is 34, so the globals show the state after the translation file
    // had its turn, not the one a051 left.
    EXPECT_EQ(core::G().LunghezzaRecord, 184);
    EXPECT_EQ(core::G().NumeroRecordCorrente, 1);
}

}  // namespace
}  // namespace kaldu::hostfiles::test
