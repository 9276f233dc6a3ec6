// The plain keyed tree: order kept, keys without regard to case, the tree
// control's errors, removal and moves of whole branches.
#include "model/NodiAlbero.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace kaldu::model {
namespace {

std::string chiavi(const NodiAlbero& n) {
    std::string r;
    for (const auto& x : n)
        r += x->Key + "<" + x->Parent + ">;";
    return r;
}

int errore(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

TEST(NodiAlberoTest, AddFindRemoveAndMoveBranches) {
    NodiAlbero n;
    n.Add("", "A01", "Lanificio", "azienda");
    n.Add("A01", "L1", "Uomo", "linea");
    n.Add("L1", "G1", "Nord", "gruppo");
    n.Add("", "A02", "Tessuti", "azienda");
    EXPECT_EQ(n.Item("a01")->Text, "Lanificio");
    EXPECT_EQ(n.Item("L1")->ForeColor, kColoreTestoPulsanti);
    EXPECT_EQ(errore([&] { n.Add("", "a01", "x"); }), 35602);
    EXPECT_EQ(errore([&] { n.Add("NO", "X", "x"); }), 35601);
    EXPECT_EQ(n.Children("").size(), 2u);

    n.Move("L1", "A02");  // the line moves with its group
    EXPECT_EQ(chiavi(n), "A01<>;A02<>;L1<A02>;G1<L1>;");
    EXPECT_EQ(errore([&] { n.Move("A02", "G1"); }), 5);  // under its own descendant
    EXPECT_EQ(errore([&] { n.Move("A02", "a02"); }), 5);
    EXPECT_EQ(chiavi(n), "A01<>;A02<>;L1<A02>;G1<L1>;");

    n.Remove("A02");
    EXPECT_EQ(chiavi(n), "A01<>;");
    EXPECT_EQ(errore([&] { n.Remove("G1"); }), 35601);
}

}  // namespace
}  // namespace kaldu::model
