// The keyed list under every collection of the model: keys without regard
// to case, positions from 1, VB's collection errors.
#include "ConfigFixture.h"
#include "model/KeyedList.h"

namespace kaldu::model::test {
namespace {

struct Voce {
    std::string nome;
};

std::shared_ptr<Voce> voce(std::string nome) {
    return std::make_shared<Voce>(Voce{std::move(nome)});
}

// Joins the names in list order, each followed by a space, so expected strings end in one: a list
// of "a" and "c" gives "a c ".
std::string ordine(const KeyedList<Voce>& l) {
    std::string s;
    for (const auto& v : l)
        s += v->nome + " ";
    return s;
}

TEST(KeyedListTest, KeysIgnoreCaseAndDifferFromPositions) {
    KeyedList<Voce> l;
    // The key "7" sits at position 1 of three, so the text "7" finds this element while the number
    // 7 is past the end and gives null.
    l.Add(voce("sette"), "7");
    l.Add(voce("ab"), "Ab");
    l.Add(voce("senza chiave"));
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Item("7")->nome, "sette");
    EXPECT_EQ(l.Item(std::string("AB"))->nome, "ab");
    EXPECT_EQ(l.Item(1)->nome, "sette");
    EXPECT_EQ(l.Item(3)->nome, "senza chiave");
    EXPECT_EQ(l.Item(7), nullptr);
    EXPECT_EQ(l.Item(0), nullptr);
    EXPECT_EQ(l.Item("x"), nullptr);
    EXPECT_EQ(l.PositionOf("aB"), 2);
    EXPECT_EQ(l.KeyAt(2), "Ab");  // kept as given
}

TEST(KeyedListTest, AddOfAListedKeyRaises457AndChangesNothing) {
    KeyedList<Voce> l;
    l.Add(voce("a"), "k");
    expectError(errnum::KeyAlreadyAssociated, [&] { l.Add(voce("b"), "K"); });
    // Position 1 is valid here, so the key clash alone accounts for the error.
    expectError(errnum::KeyAlreadyAssociated, [&] { l.Insert(1, voce("c"), "k"); });
    EXPECT_EQ(ordine(l), "a ");
}

TEST(KeyedListTest, InsertRemoveAndTheirErrors) {
    KeyedList<Voce> l;
    l.Add(voce("b"), "b");
    l.Insert(1, voce("a"), "a");
    l.Add(voce("c"), "c");
    EXPECT_EQ(ordine(l), "a b c ");
    // With three elements, position 4 is just past the end; Insert refuses it, so appending goes
    // through Add.
    expectError(errnum::InvalidProcedureCall, [&] { l.Insert(4, voce("d"), "d"); });
    expectError(errnum::InvalidProcedureCall, [&] { l.Remove("zz"); });
    expectError(errnum::InvalidProcedureCall, [&] { l.Remove(0); });
    expectError(errnum::InvalidProcedureCall, [&] { l.ItemOrRaise("zz"); });
    expectError(errnum::InvalidProcedureCall, [&] { l.ItemOrRaise(4); });
    l.Remove("B");
    EXPECT_EQ(ordine(l), "a c ");
    l.Add(voce("b2"), "b");  // the key is free again
    // The list is now a, c, b2; removing position 1 drops "a" and the others move down.
    l.Remove(1);
    EXPECT_EQ(ordine(l), "c b2 ");
}

TEST(KeyedListTest, NewEnumIsASnapshotSafeToWalkWhileRemoving) {
    KeyedList<Voce> l;
    for (const char* k : {"a", "b", "c"})
        l.Add(voce(k), k);
    // Each name equals its key, so Remove finds it. The loop walks the returned snapshot, which
    // lives until the loop ends, while l itself shrinks.
    for (const auto& v : l.NewEnum())
        l.Remove(v->nome);
    EXPECT_EQ(l.Count(), 0);
}

}  // namespace
}  // namespace kaldu::model::test
