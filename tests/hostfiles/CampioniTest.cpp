// The sample host files kept in samples/host are what their generator
// makes from the layouts, and every loader reads them without a refusal.
#include "hostfiles/Importa.h"
#include "samples/Campioni.h"
#include "tests/hostfiles/HostFilesFixture.h"

#include <fstream>
#include <sstream>

namespace kaldu::hostfiles::test {
namespace {

TEST(Campioni, TheKeptFilesAreTheGeneratorsOutput) {
    const std::filesystem::path cartella = std::filesystem::path(KALDU_SOURCE_DIR) / "samples" / "host";
    std::size_t nelDisco = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(cartella))
        ++nelDisco;
    const auto campioni = samples::CampioniHost();
    EXPECT_EQ(nelDisco, campioni.size()) << "run `make samples`";
    for (const auto& [nome, dati] : campioni) {
        std::ifstream in(cartella / nome, std::ios::binary);
        std::stringstream letto;
        letto << in.rdbuf();
        EXPECT_EQ(letto.str(), dati) << nome << ": run `make samples`";
    }
}

TEST_F(HostFilesTest, EveryLoaderTakesTheSamplesWhole) {
    for (const auto& [nome, dati] : samples::CampioniHost())
        file(nome, dati);
    LoadContext contesto;
    contesto.tipologia = 3;
    for (const auto& loader : Loaders()) {
        if (std::string(loader.name) == "ImportaTestateListini" ||
            std::string(loader.name) == "ImportaClienti" ||
            std::string(loader.name) == "ImportaArticoliInListino")
            continue;  // their checks read the configuration: the import tests run them
        const auto r = runLoader(db(), loader, staging(), contesto);
        EXPECT_TRUE(r.ok) << describe(r);
        EXPECT_EQ(r.refused + r.valuesRefused, 0) << describe(r);
        EXPECT_FALSE(r.anyMissing()) << describe(r);
        EXPECT_GT(r.written, 0) << describe(r);
    }
}

}  // namespace
}  // namespace kaldu::hostfiles::test
