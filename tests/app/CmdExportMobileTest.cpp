// `kaldu export-mobile` on the sample company: a file whole without its
// parameters is published with exit 0, and a company left by a killed
// rebuild of its environment is refused with that reason alone, the
// published file left as it was.
#include "model/ImportazioneInCorso.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "tests/app/RadiceCampioni.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kaldu::app {
namespace {

// Both the published and the refused export must leave nothing at this path.
constexpr const char* kIncompleto = "C:\\VORSEP\\KALDU2000\\TMP\\kaldu-incompleto.xml";

// Gives each test a company 01 with its collections imported, so an export has articles to write.
class CmdExportMobileTest : public test::RadiceCampioniTest {
protected:
    void SetUp() override {
        RadiceCampioniTest::SetUp();
        // Order matters: the import needs the company that setup-sample configures on the root
        // made by init. A fatal failure here keeps the test body from running.
        ASSERT_EQ(run({"init"}), 0) << err.str();
        ASSERT_EQ(run({"setup-sample"}), 0) << err.str();
        ASSERT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", sorgente_.string()}), 0)
            << err.str();
    }
    // The export path printed by a successful export.
    std::string pubblicato() const {
        // With "copied-to: C:\X" and a newline, the marker is 11 characters at 0 and the newline
        // is at 15, so 15 - 0 - 11 = 4 characters are taken. Without a newline the count is
        // oversized and substr stops at the end of the text. An absent marker gives an empty
        // string, which callers assert against before reading the file.
        const std::string segno = "copied-to: ";
        const auto inizio = out.str().find(segno);
        if (inizio == std::string::npos)
            return {};
        const auto fine = out.str().find('\n', inizio);
        return out.str().substr(inizio + segno.size(), fine - inizio - segno.size());
    }
    static void configurazione(const char* sql) {
        storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Configurazione.mdb"))
            ->execute(sql);
    }
};

TEST_F(CmdExportMobileTest, AnEmptyParameterTablePublishesTheFileWithoutItsSection) {
    // The table stays, only emptied. Its name holds a slash, so SQL needs the double quotes.
    configurazione("DELETE FROM \"ParametriPerAzienda/Manifestazione\"");
    ASSERT_EQ(run({"export-mobile"}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string destinazione = pubblicato();
    ASSERT_FALSE(destinazione.empty()) << out.str();
    const std::string scritto = root_.read(destinazione);
    EXPECT_EQ(scritto.find("<Parametri>"), std::string::npos);
    // An article and the closing root tag together show that dropping the section did not cut the
    // file short.
    EXPECT_NE(scritto.find("<Articolo "), std::string::npos);
    EXPECT_NE(scritto.find("</BrondavisseMobile>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath(kIncompleto)));
}

TEST_F(CmdExportMobileTest, AKilledRebuildIsRefusedWithItsReasonAlone) {
    ASSERT_EQ(run({"export-mobile"}), 0) << err.str();
    const std::string destinazione = pubblicato();
    ASSERT_FALSE(destinazione.empty()) << out.str();
    const std::string prima = root_.read(destinazione);

    // As a rebuild killed after the company's database went to the backup
    // leaves the folder.
    const std::string copia = "C:\\VORSEP\\KALDU2000\\CopieAmbiente\\20261218-090000\\Azienda01";
    // The rename below does not create its destination folder.
    root_.makeFolder(copia);
    std::filesystem::rename(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb"),
                            platform::resolvePath(copia + "\\vorsep.mdb"));
    // The temporary is gone by the end of this statement, so the refusal below depends on its mark
    // outliving it.
    model::SegnoRicostruzione(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01"), copia);

    EXPECT_EQ(run({"export-mobile"}, {"--answers", "1"}), 1);
    EXPECT_EQ(out.str(), "");
    const std::string motivo =
        "kaldu export-mobile: company 01: the rebuild of its environment was interrupted (or is still "
        "running): its files are in " +
        copia;
    const std::string errori = err.str();
    // rfind from position 0 matches only at the start; with the single newline counted next, no
    // second message can follow the reason.
    EXPECT_EQ(errori.rfind(motivo, 0), 0u) << errori;
    EXPECT_EQ(std::count(errori.begin(), errori.end(), '\n'), 1) << errori;
    EXPECT_EQ(root_.read(destinazione), prima);
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath(kIncompleto)));
    // The refused export must not put a new database where the moved one was.
    EXPECT_FALSE(
        std::filesystem::exists(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb")));
}

}  // namespace
}  // namespace kaldu::app
