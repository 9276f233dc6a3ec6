// TroncaAlNull and ProfonditaNodo.
#include "core/Testi.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kaldu::core {
namespace {

using namespace std::string_literals;

TEST(Testi, TroncaAlNull) {
    const std::pair<std::string, std::string> casi[] = {
        {"It\0aly"s, "It"}, {"Italy"s, ""},        {"\0Italy"s, ""},
        {""s, ""},          {"L.\0\0\0\0"s, "L."}, {"39\0"s, "39"},
    };
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(TroncaAlNull(testo), atteso) << testo.size();
}

struct Nodo {
    Nodo* genitore = nullptr;
    Nodo* parent() const { return genitore; }
};

TEST(Testi, ProfonditaNodoCountsTheAncestors) {
    Nodo radice, figlio{&radice}, nipote{&figlio}, pronipote{&nipote};
    EXPECT_EQ(ProfonditaNodo(&radice), 0);
    EXPECT_EQ(ProfonditaNodo(&figlio), 1);
    EXPECT_EQ(ProfonditaNodo(&nipote), 2);
    EXPECT_EQ(ProfonditaNodo(&pronipote), 3);
    EXPECT_EQ(ProfonditaNodo(static_cast<const Nodo*>(nullptr)), 0);

    // Any tree, given how a node reaches its parent: here nodes held in a
    // vector, each knowing its parent's position (-1 at the root).
    struct Voce {
        int padre;
    };
    const std::vector<Voce> albero = {{-1}, {0}, {1}, {1}, {3}};
    const auto padreDi = [&](const Voce* v) -> const Voce* {
        return v->padre < 0 ? nullptr : &albero[v->padre];
    };
    EXPECT_EQ(ProfonditaNodo(&albero[0], padreDi), 0);
    EXPECT_EQ(ProfonditaNodo(&albero[4], padreDi), 3);
}

}  // namespace
}  // namespace kaldu::core
