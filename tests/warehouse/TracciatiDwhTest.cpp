// The 34 record layouts: checked against the template schema, and each one
// loaded from a generated line whose fields carry distinct markers.
#include "storage/TableSchema.h"
#include "tests/warehouse/DwhFixture.h"

#include <set>

namespace kaldu::warehouse::test {
namespace {

class TracciatiDwhTest : public DwhTest {};

TEST_F(TracciatiDwhTest, EveryLayoutFitsItsLineAndTheTemplate) {
    std::set<std::string> codici, tabelle;
    for (const auto& t : TracciatiDwh()) {
        SCOPED_TRACE(t.codice);
        ASSERT_EQ(std::string_view(t.codice).size(), 4u);
        EXPECT_TRUE(codici.insert(t.codice).second);
        EXPECT_TRUE(tabelle.insert(t.tabella).second);
        EXPECT_EQ(trovaTracciato(t.codice), &t);

        // The slices cover characters 5..N-1 once each, in line order.
        std::size_t prossimo = 5;
        for (const auto& c : t.campi) {
            EXPECT_EQ(c.inizio, prossimo) << (c.colonna ? c.colonna : "(not read)");
            prossimo = std::size_t(c.inizio) + c.lunghezza;
        }
        EXPECT_EQ(prossimo, t.lunghezza);

        const auto schema = storage::loadTableSchema(db_->handle(), t.tabella);
        for (const auto& c : t.campi) {
            if (!c.colonna)
                continue;
            const int col = schema.columnIndex(c.colonna);
            ASSERT_GE(col, 0) << c.colonna;
            const auto& info = schema.columns[std::size_t(col)];
            // A text column takes the whole field; a column of another kind
            // (where another road stores a number) takes what converts.
            if (info.kind == storage::ColumnKind::Text && info.maxChars > 0) {
                EXPECT_GE(info.maxChars, c.lunghezza) << c.colonna;
            }
        }

        const auto* pk = schema.findIndex("PrimaryKey");
        if (t.tipo == TipoTabella::SoloAggiunta) {
            EXPECT_TRUE(t.chiave.empty());
            EXPECT_EQ(pk, nullptr);
            continue;
        }
        ASSERT_NE(pk, nullptr);
        EXPECT_TRUE(pk->unique);
        ASSERT_EQ(pk->columns.size(), t.chiave.size());
        for (std::size_t i = 0; i < t.chiave.size(); ++i)
            EXPECT_TRUE(
                storage::equalsNoCase(schema.columns[std::size_t(pk->columns[i].column)].name, t.chiave[i]))
                << t.chiave[i];
    }
    EXPECT_EQ(codici.size(), 34u);

    // Every table is opened once.
    std::set<std::string> aperte(TabelleDwhInOrdineDiApertura().begin(),
                                 TabelleDwhInOrdineDiApertura().end());
    EXPECT_EQ(aperte, tabelle);
}

TEST_F(TracciatiDwhTest, CodesAreFoundExactly) {
    EXPECT_NE(trovaTracciato("a001"), nullptr);
    EXPECT_EQ(trovaTracciato("A001"), nullptr);
    EXPECT_EQ(trovaTracciato("a00"), nullptr);
    EXPECT_EQ(trovaTracciato("@ec "), nullptr);
    EXPECT_EQ(trovaTracciato("    "), nullptr);
    EXPECT_EQ(std::string(trovaTracciato("a060")->tabella), "CodiciCosto");
    EXPECT_EQ(std::string(trovaTracciato("a062")->tabella), "Composizioni");
}

// Field i of a layout: its width of one character, with "<" and ">" at the
// ends when it is wide enough, so that a slice shifted by one shows.
std::string marcatore(std::size_t i, std::size_t larghezza) {
    static const std::string alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(larghezza, alfabeto[i % alfabeto.size()]);
    if (larghezza >= 3) {
        s.front() = '<';
        s.back() = '>';
    }
    return s;
}

struct Generata {
    std::string riga;
    std::vector<std::pair<std::string, std::string>> attesi;  // column, value
};

std::string minuscolo(std::string s) {
    for (auto& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// A numeric column takes digits instead (they read back as the same text).
std::string marcatoreNumerico(std::size_t i, std::size_t larghezza) {
    std::string s;
    for (std::size_t p = 0; p < larghezza; ++p)
        s += static_cast<char>('1' + (i + p) % 9);
    return s;
}

// A full line of the layout and, when `taglio` is shorter, what a line cut
// there leaves in each column (blanks past the cut).
Generata genera(const TracciatoRecord& t, char lettera, std::size_t taglio,
                const std::set<std::string>& numeriche) {
    Generata g;
    g.riga = std::string(t.codice) + lettera;
    std::size_t i = 0;
    for (const auto& c : t.campi) {
        std::string v = !c.colonna                              ? std::string(c.lunghezza, '#')
                        : numeriche.count(minuscolo(c.colonna)) ? marcatoreNumerico(i++, c.lunghezza)
                                                                : marcatore(i++, c.lunghezza);
        g.riga += v;
        if (!c.colonna)
            continue;
        std::string atteso = v;
        for (std::size_t p = 0; p < atteso.size(); ++p)
            if (c.inizio + p >= taglio)
                atteso[p] = ' ';
        g.attesi.emplace_back(c.colonna, atteso);
    }
    g.riga.resize(std::min(g.riga.size(), taglio));
    return g;
}

TEST_F(TracciatiDwhTest, EachColumnTakesItsOwnSliceAndShortLinesReadAsBlanks) {
    for (const auto& t : TracciatiDwh()) {
        SCOPED_TRACE(t.codice);
        // A whole line, then the same key cut short: "V" on keyed tables
        // replaces the row, append-only tables take it as a second row.
        std::set<std::string> numeriche;
        for (const auto& tipo : colonna("SELECT lower(name) || '|' || upper(type) FROM pragma_table_info('" +
                                        std::string(t.tabella) + "')"))
            if (tipo.ends_with("|INTEGER"))
                numeriche.insert(tipo.substr(0, tipo.find('|')));
        const auto intera = genera(t, 'A', t.lunghezza, numeriche);
        // The cut keeps the whole key, so that "V" finds the row again, and
        // every numeric column, whose blanks would not be a number.
        const bool conChiave = t.tipo == TipoTabella::ConChiave;
        std::size_t taglio = t.lunghezza * 2u / 3u;
        for (const auto& c : t.campi) {
            if (!c.colonna)
                continue;
            bool tieni = numeriche.count(minuscolo(c.colonna)) > 0;
            for (const char* k : t.chiave)
                tieni = tieni || std::string_view(k) == c.colonna;
            if (tieni)
                taglio = std::max<std::size_t>(taglio, std::size_t(c.inizio) + c.lunghezza);
        }
        const auto corta = genera(t, conChiave ? 'V' : 'A', taglio, numeriche);

        const std::string tabella = t.tabella;
        const auto verifica = [&](const Generata& g, std::int64_t righe) {
            ASSERT_EQ(conta(tabella), righe);
            auto rs = db_->openQuery("SELECT * FROM " + tabella + " ORDER BY rowid DESC");
            for (const auto& [col, atteso] : g.attesi)
                EXPECT_EQ(rs.field(col).textOr("<Null>"), atteso) << col;
        };
        carica({intera.riga + std::string(300, 'Z')});  // characters past the length are not read
        verifica(intera, 1);
        carica({corta.riga}, true);  // price lists only: the append-only tables are not emptied
        verifica(corta, conChiave ? 1 : 2);
        // No frame error; only the confirmation check may speak up about the
        // markers in the quantities of a205.
        EXPECT_EQ(conta("ERRORI", "errore <> 'CONFERMA ERRATA'"), 0)
            << colonna("SELECT errore FROM ERRORI").front();
    }
}

}  // namespace
}  // namespace kaldu::warehouse::test
