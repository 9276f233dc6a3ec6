// The list helpers: the number format of a row and the rows made from a
// text of fixed-width groups.
#include "hostfiles/ListeVoci.h"

#include <gtest/gtest.h>

namespace kaldu::hostfiles {
namespace {

TEST(FormattaNumero, BlankForZeroElseTheWholeNumber) {
    for (const auto& [testo, atteso] :
         std::vector<std::pair<std::string, std::string>>{{"0012", "12"},
                                                          {"0000", " "},
                                                          {"    ", " "},
                                                          {"", " "},
                                                          {"12.5", "12"},
                                                          {"13.5", "14"},
                                                          {"abc", " "},
                                                          {" -7", "-7"},
                                                          {"99999999999", " "}}) {
        EXPECT_EQ(FormattaNumero(testo), atteso) << "'" << testo << "'";
    }
}

TEST(AggiungiVoceLista, GroupsWithACodeBecomeRows) {
    ListaVoci lista;
    //       code  n1  n2    n3
    AggiungiVoceLista(std::string(20, ' ') + "AB  0012000100  0000" + "CD", lista);
    ASSERT_EQ(lista.voci.size(), 2u);
    EXPECT_EQ(lista.voci[0].chiave, "a2");
    EXPECT_EQ(lista.voci[0].testo, "AB");
    EXPECT_EQ(lista.voci[0].sottoVoci, (std::array<std::string, 3>{"12", "100", " "}));
    EXPECT_EQ(lista.voci[1].chiave, "a3");
    EXPECT_EQ(lista.voci[1].sottoVoci, (std::array<std::string, 3>{" ", " ", " "}));

    // A key already listed is not added again; a blank text empties the list.
    AggiungiVoceLista("ZZ  0001", lista);
    AggiungiVoceLista("YY  0002", lista);
    ASSERT_EQ(lista.voci.size(), 3u);
    EXPECT_EQ(lista.voci[2].testo, "ZZ");
    AggiungiVoceLista("   ", lista);
    EXPECT_TRUE(lista.voci.empty());
}

}  // namespace
}  // namespace kaldu::hostfiles
