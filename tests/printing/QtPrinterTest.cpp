// The Qt printer writing PDF files: pages, where the file goes, and that no
// half-written PDF ever carries a real name.
#include "platform/Clock.h"
#include "platform/qt/QtPrinter.h"
#include "printing/CPrintListView.h"
#include "tests/support/ApplicazioneQt.h"
#include "tests/support/FakeClock.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kaldu::platform {
namespace {

namespace fs = std::filesystem;

std::string leggi(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pages of a PDF: its page objects ("/Type /Page", not "/Pages").
int pagine(const std::string& pdf) {
    static const std::regex pagina(R"(/Type\s*/Page(?![s\w]))");
    return int(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), pagina), std::sregex_iterator()));
}

std::vector<std::string> nomi(const fs::path& cartella) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(cartella))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class QtPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::applicazioneQt();
        cartella_ =
            fs::temp_directory_path() / ("kaldu-stampe-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cartella_);
    }
    void TearDown() override { fs::remove_all(cartella_); }
    fs::path cartella_;
};

TEST_F(QtPrinterTest, PdfHasThePagesPrinted) {
    const fs::path file = cartella_ / "prova.pdf";
    QtPrinter p({DestinazioneStampa::Tipo::FilePdf, file});
    ScopedPrinter installata(p);
    // 150 rows of a list, title and column titles on each page: the page
    // printer breaks by the device's metrics; the PDF has the pages it made.
    printing::ElencoDaStampare elenco;
    elenco.ColumnHeaders = {{1, "Serie", 2000, 0}, {2, "Numero", 2000, 1}};
    for (int i = 1; i <= 150; ++i)
        elenco.ListItems.push_back({"A", 0, std::nullopt, {std::to_string(i)}});
    printing::CPrintListView lista;
    lista.Control = &elenco;
    lista.Title = {"Elenco", printing::Carattere{"Arial", 14, true}, printing::ALLINEA_CENTRO};
    lista.Page.Footer = {"Pag. <pag>", printing::Carattere{"Arial", 8}, printing::ALLINEA_CENTRO};
    ASSERT_TRUE(lista.Stampa(false));
    EXPECT_EQ(p.lastDestination(), file.string());
    const std::string pdf = leggi(file);
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0U);
    // Rows of 10 points or so on an A4 page: more than one page, a handful.
    const int ultima = pagine(pdf);
    EXPECT_GT(ultima, 1);
    EXPECT_LT(ultima, 10);
    EXPECT_EQ(p.Page(), 1);  // the next document starts again at 1

    // Three pages by hand.
    p.Print("uno");
    p.NewPage();
    p.Print("due");
    p.NewPage();
    p.Print("tre");
    EXPECT_EQ(p.Page(), 3);
    p.EndDoc();
    EXPECT_EQ(pagine(leggi(file)), 3);
    EXPECT_EQ(nomi(cartella_), std::vector<std::string>{"prova.pdf"});  // no temporary file left
}

TEST_F(QtPrinterTest, PdfsInTheFolderAreNamedByTitleAndTimeAndNeverOverwritten) {
    FakeClock orologio{{2026, 3, 17, 10, 15, 0, 0}};
    ScopedClock installato(orologio);
    QtPrinter p({DestinazioneStampa::Tipo::CartellaPdf, cartella_});
    for (int i = 0; i < 2; ++i) {
        p.setDocumentName("Controllo aree/vendita");
        p.Print("x");
        p.EndDoc();
    }
    p.Print("scartato");
    p.KillDoc();
    EXPECT_EQ(nomi(cartella_), (std::vector<std::string>{"Controllo_aree_vendita_20260317_101500.pdf",
                                                         "Controllo_aree_vendita_20260317_101500_2.pdf"}));
    EXPECT_EQ(p.lastDestination(), (cartella_ / "Controllo_aree_vendita_20260317_101500_2.pdf").string());
}

TEST_F(QtPrinterTest, TheEnvironmentForcesAPdf) {
    qputenv("KALDU_PRINTER", "pdf:/tmp/x/forzato.pdf");
    auto d = destinazionePredefinita(cartella_);
    EXPECT_EQ(d.tipo, DestinazioneStampa::Tipo::FilePdf);
    EXPECT_EQ(d.percorso, fs::path("/tmp/x/forzato.pdf"));
    qputenv("KALDU_PRINTER", "pdf:");
    d = destinazionePredefinita(cartella_);
    EXPECT_NE(d.tipo, DestinazioneStampa::Tipo::FilePdf);
    if (d.tipo == DestinazioneStampa::Tipo::CartellaPdf) {
        EXPECT_EQ(d.percorso, cartella_);
    }
    qunsetenv("KALDU_PRINTER");
}

TEST_F(QtPrinterTest, AKilledPrintLeavesNoPdfUnderARealName) {
    fs::create_directories(cartella_);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        QtPrinter p({DestinazioneStampa::Tipo::CartellaPdf, cartella_});
        for (int i = 0;; ++i) {  // pages until killed
            p.Print("riga " + std::to_string(i));
            if (i % 40 == 39)
                p.NewPage();
        }
    }
    // Kill it once its temporary file has grown.
    bool scritto = false;
    for (int i = 0; i < 1000 && !scritto; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const auto& e : fs::directory_iterator(cartella_))
            scritto = scritto || fs::file_size(e.path()) > 4096;
    }
    ::kill(figlio, SIGKILL);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    EXPECT_TRUE(scritto);
    for (const auto& n : nomi(cartella_))
        EXPECT_EQ(n.find(".pdf"), std::string::npos) << n;
}

}  // namespace
}  // namespace kaldu::platform
