// Every window of `kaldu window` on the fair laptops' 1024x768 screen, on a
// root with the sample company and its imported host files: the frame and
// every button in sight lie inside the screen when the window opens and
// after a choice in each of its lists (a window that grows stays on
// screen), and so do the windows it opens.
#include "app/Command.h"
#include "app/Window.h"
#include "samples/Campioni.h"
#include "tests/support/TempRoot.h"
#include "ui/common/Finestre.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::app {
namespace {

QString testo(const QRect& r) {
    return QString("%1x%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A button inside a scroll area is brought into sight by scrolling.
bool inAreaScorrevole(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// Shows each dialog, checks it against the screen, picks the last entry of
// each of its lists and checks it again, then closes it.
class ControlloSchermo : public ui::ModalRunner {
public:
    std::vector<std::string> difetti;
    std::vector<std::string> viste;
    QSize schermo;

    int run(QDialog& d) override {
        d.show();
        QCoreApplication::processEvents();
        const std::string nome = d.objectName().toStdString();
        viste.push_back(nome);
        controlla(d, nome);
        for (auto* lista : d.findChildren<QComboBox*>()) {
            if (!lista->isVisible() || !lista->isEnabled() || lista->count() == 0)
                continue;
            const int ultima = lista->count() - 1;
            lista->setCurrentIndex(ultima);
            emit lista->activated(ultima);
            QCoreApplication::processEvents();
            controlla(d, nome + " after choosing in " + lista->objectName().toStdString());
        }
        d.reject();
        return d.result();
    }

private:
    void controlla(QDialog& d, const std::string& dove) {
        if (!d.isVisible())
            return;
        const QRect area = d.screen()->geometry();
        schermo = area.size();
        if (!area.contains(d.frameGeometry()))
            difetti.push_back(dove + ": frame " + testo(d.frameGeometry()).toStdString());
        for (auto* b : d.findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || inAreaScorrevole(b))
                continue;
            const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
            if (!area.contains(r))
                difetti.push_back(dove + ": button \"" + b->text().toStdString() + "\" " +
                                  testo(r).toStdString());
        }
    }
};

class FinestreSulloSchermoTest : public test::TempRootTest {
protected:
    void SetUp() override {
        const auto base = root_.path().parent_path() / (root_.path().filename().string() + "-schermo");
        sorgente_ = base / "host";
        samples::ScriviCampioni(sorgente_);
        configurazione_ = base / "schermo.json";
        std::ofstream(configurazione_)
            << R"({"screens": [{"name": "fiera", "x": 0, "y": 0, "width": 1024, "height": 768,)"
            << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        ASSERT_EQ(run({"init"}), 0) << err_.str();
        ASSERT_EQ(run({"setup-sample"}), 0) << err_.str();
        for (const char* tipo : {"ANAGRAFICI", "COLLEZIONI"})
            ASSERT_EQ(run({"import", tipo, "--company", "01", "--source", sorgente_.string()}), 0)
                << err_.str();
        piattaforma_ = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" + QByteArray::fromStdString(configurazione_.string()));
    }
    void TearDown() override {
        qputenv("QT_QPA_PLATFORM", piattaforma_);
        std::filesystem::remove_all(configurazione_.parent_path());
    }
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root_.path().string(), "--answers", "2,2,2,2,2,2"});
        out_.str("");
        err_.str("");
        return RunCommandLine(args, out_, err_);
    }

    std::filesystem::path sorgente_, configurazione_;
    QByteArray piattaforma_;
    std::ostringstream out_, err_;
};

TEST_F(FinestreSulloSchermoTest, EveryWindowFitsTheScreenWithItsButtonsInSight) {
    ControlloSchermo controllo;
    ui::ScopedModalRunner scoped(controllo);
    ASSERT_FALSE(WindowOpeners().empty());
    for (const WindowOpener* o : WindowOpeners()) {
        std::vector<std::string> a{"window", o->nome};
        // The sample company wherever the window takes one.
        if (std::string_view(o->arguments).find("--company") != std::string_view::npos)
            a.insert(a.end(), {"--company", "01"});
        // The check-results windows on wide lists of the imported data.
        if (std::string_view(o->arguments).find("--sql") != std::string_view::npos)
            a.insert(a.end(), {"--sql", "SELECT * FROM Clienti", "--title", "Clienti"});
        const auto prima = controllo.viste.size();
        EXPECT_NE(run(a), 2) << o->nome << ": " << err_.str();
        // Each window opened (the wait window is no dialog: it shows by itself).
        if (std::string_view(o->nome) != "frmAttesa") {
            EXPECT_GT(controllo.viste.size(), prima) << o->nome << " did not open: " << err_.str();
        }
    }
    EXPECT_EQ(controllo.schermo, QSize(1024, 768));
    for (const auto& d : controllo.difetti)
        ADD_FAILURE() << d;
}

}  // namespace
}  // namespace kaldu::app
