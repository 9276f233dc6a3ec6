// Every layout checked against the company template: its table and columns
// exist, its fields lie inside the record and fit their columns, fixed
// texts fit too, numeric columns are filled by rules only, and a
// translation's key is the table's "PrimaryKey".
#include "hostfiles/Layouts.h"
#include "platform/TextCase.h"
#include "storage/TableSchema.h"
#include "tests/hostfiles/HostFilesFixture.h"

#include <cstring>
#include <set>

namespace kaldu::hostfiles::test {
namespace {

using LayoutsTest = HostFilesTest;

// The translation flag says which role the caller expects: only a translation may have a key
// field, and it must have one. A failed ASSERT leaves just this function, so the caller still goes
// on to the remaining layouts.
void checkLayout(storage::Database& db, const Layout& layout, bool translation) {
    SCOPED_TRACE(layout.file);
    const auto schema = storage::loadTableSchema(db.handle(), layout.table);
    ASSERT_GT(layout.recordLength, 0);
    std::set<std::string> columns;
    for (const auto& f : layout.fields) {
        SCOPED_TRACE(f.column);
        const int i = schema.columnIndex(f.column);
        ASSERT_GE(i, 0) << "no such column";
        // Names are lowered first, so the same column written in two cases still counts as filled
        // twice.
        EXPECT_TRUE(columns.insert(platform::asciiLower(f.column)).second) << "column filled twice";
        const auto& column = schema.columns[std::size_t(i)];
        // Only a rule makes a number of the field's text.
        if (f.fill != Fill::Rule) {
            EXPECT_EQ(column.kind, storage::ColumnKind::Text);
        }
        EXPECT_GE(f.offset, 0);
        // The end is exclusive: offset 10 with width 5 needs a record of at least 15.
        EXPECT_LE(f.offset + f.width, layout.recordLength) << "field past the record";
        switch (f.fill) {
        case Fill::Fixed:
            ASSERT_NE(f.fixed, nullptr);
            EXPECT_LE(std::strlen(f.fixed), column.maxChars);
            break;
        case Fill::Rule:
            EXPECT_NE(f.rule, nullptr);
            break;
        // A key must be the single column of the primary key, compared by its position in the
        // schema. It then falls through, because its text must also fit the column like that of an
        // ordinary field.
        case Fill::Key: {
            EXPECT_TRUE(translation);
            const auto* pk = schema.findIndex("PrimaryKey");
            ASSERT_NE(pk, nullptr);
            ASSERT_EQ(pk->columns.size(), 1u);
            EXPECT_EQ(pk->columns[0].column, i) << "the key is not the table's primary key";
            [[fallthrough]];
        }
        default:
            EXPECT_GT(f.width, 0);
            EXPECT_LE(std::size_t(f.width), column.maxChars) << "field wider than its column";
        }
    }
    // Catches what the loop can't: a translation with no key field at all.
    EXPECT_EQ(translation, layout.key() != nullptr);
}

TEST_F(LayoutsTest, EveryLayoutFitsTheCompanyTemplate) {
    // One set of file names serves main and translation layouts together, so no file can belong to
    // two loaders or to both roles of one.
    std::set<std::string> names, files;
    for (const auto& l : Loaders()) {
        EXPECT_TRUE(names.insert(l.name).second) << l.name;
        EXPECT_TRUE(files.insert(platform::asciiLower(l.main.file)).second) << l.main.file;
        ASSERT_NE(l.emptying, nullptr);
        checkLayout(db(), l.main, false);
        if (l.translation) {
            EXPECT_TRUE(files.insert(platform::asciiLower(l.translation->file)).second);
            EXPECT_TRUE(platform::equalsNoCase(l.translation->table, l.main.table));
            checkLayout(db(), *l.translation, true);
        }
        // Compares addresses: the search must return the very element of the list, both by loader
        // name and by file name in lower case.
        EXPECT_EQ(findLoader(l.name), &l);
        EXPECT_EQ(findLoader(platform::asciiLower(l.main.file)), &l);
    }
    EXPECT_EQ(findLoader("a050L"), findLoader("ImportaPagamenti"));
    EXPECT_EQ(findLoader("a999"), nullptr);
}

}  // namespace
}  // namespace kaldu::hostfiles::test
