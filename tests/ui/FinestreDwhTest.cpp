// The warehouse load's windows offscreen: Param shows and stores the link
// parameters, refuses a bad folder and cancels; Attesa runs the load from
// its one-shot timer, keeps processing window messages, shows the log and
// closes; Log shows dwh.log.
#include "core/Globals.h"
#include "platform/DataRoot.h"
#include "platform/SocketLink.h"
#include "storage/Templates.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeHost.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempRoot.h"
#include "ui/warehouse/Attesa.h"
#include "ui/warehouse/AvviaDataWareHouse.h"
#include "ui/warehouse/Log.h"
#include "ui/warehouse/Param.h"
#include "warehouse/LogDwh.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kaldu::ui {
namespace {

// These tests work the three windows through their widgets' object names and check the screen
// together with what lands in the INI file, the run log and the shared start record. Param edits a
// ParamDwh logic object that writes into avvio_, and dopoParametri then tells whether the load may
// go on. Attesa takes avvio_.caricamento and talks to a fake host over the installed socket link,
// and Log reads back what the run wrote. The test of AvviaDataWareHouse runs the whole chain in
// one call, so its answers to the modal windows have to be registered before that call.
constexpr const char* kFile01 = "c:\\vorsep\\system.net\\01dwhnt.ini";

class FinestreDwhTest : public test::TempRootTest {
protected:
    // The globals are reset before anything else, so that values left by an earlier test cannot
    // reach the windows. The folders come next because the load works on paths below them.
    FinestreDwhTest() : scopedBox_(box_) {
        core::ResetGlobals();
        root_.makeFolder("c:\\vorsep\\kaldu2000");
        root_.makeFolder("c:\\vorsep\\dwh");
        storage::EnsureTemplate("vorsep");  // the start-up's template the database is made from
        p_.LocazioneDB = "c:\\vorsep\\dwh";
        p_.CodiceDitta = "001";
        p_.IndirizzoIP = "127.0.0.1";
        p_.Stagione = "7";
        p_.ClienteDa = "1";
        p_.ClienteA = "99";
        p_.FattureDa = "000001";
        p_.EsercizioBil = "026";
        avvio_.azienda = "01";
    }

    // Looks a child up by type and object name. A missing one is reported by name but still comes
    // back as null, since gtest's ASSERT macros cannot be used in a function that returns a value;
    // callers use the result at once, so the name must be one the window really sets.
    template <class T> T* figlio(QWidget& w, const char* nome) {
        T* c = w.findChild<T*>(nome);
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }

    // The box is declared before the scope that installs it: members are destroyed in reverse, so
    // the service is taken out while the box still exists.
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_;
    warehouse::ParametriDwh p_;
    warehouse::AvvioDwh avvio_;
};

TEST_F(FinestreDwhTest, ParamShowsStoresRefusesAndCancels) {
    // The same encoder writes the starting file and builds the expected text below, so the
    // comparisons cover the whole file and not single keys.
    root_.write(kFile01, warehouse::CodificaParametriDwh(p_));
    warehouse::ParamDwh logica(avvio_);
    logica.carica();
    Param param(logica);
    param.show();
    EXPECT_EQ(figlio<QLineEdit>(param, "txtCodiceDitta")->text(), "001");
    EXPECT_EQ(figlio<QLineEdit>(param, "txtLocazioneDB")->text(), "c:\\vorsep\\dwh");
    EXPECT_TRUE(figlio<QCheckBox>(param, "chkMemorizza")->isChecked());

    // A company folder is refused; the window stays open and the file as it was.
    figlio<QLineEdit>(param, "txtLocazioneDB")->setText("C:\\VORSEP\\KALDU2000\\Azienda01");
    QTest::mouseClick(figlio<QPushButton>(param, "cmdConferma"), Qt::LeftButton);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_TRUE(param.isVisible());
    EXPECT_EQ(root_.read(kFile01), warehouse::CodificaParametriDwh(p_));

    // The window that refused the folder is used again, which shows that a refusal leaves it fit
    // for a second confirm.
    figlio<QLineEdit>(param, "txtLocazioneDB")->setText("c:\\vorsep\\dwh2");
    figlio<QLineEdit>(param, "txtClienteA")->setText("500");
    figlio<QCheckBox>(param, "chkSoloListini")->setChecked(true);
    QTest::mouseClick(figlio<QPushButton>(param, "cmdConferma"), Qt::LeftButton);
    EXPECT_EQ(param.result(), QDialog::Accepted);
    // Expected is the starting set with just the two edited fields changed. The chkSoloListini
    // tick is not among them: it goes to the start record only, and the file does not hold it.
    warehouse::ParametriDwh atteso = p_;
    atteso.LocazioneDB = "c:\\vorsep\\dwh2";
    atteso.ClienteA = "500";
    EXPECT_EQ(root_.read(kFile01), warehouse::CodificaParametriDwh(atteso));
    EXPECT_TRUE(avvio_.caricamento.dwh.SoloListini);
    EXPECT_TRUE(avvio_.dopoParametri());
    // The database path is the chosen folder plus the file name: c:\vorsep\dwh2 gives
    // c:\vorsep\dwh2\vorsep.mdb. The fixture does not make dwh2, so the folder need not exist
    // beforehand.
    EXPECT_EQ(avvio_.caricamento.dwh.PercorsoDbDwh, "c:\\vorsep\\dwh2\\vorsep.mdb");

    // A second window on the same logic and start record: its cancel must turn dopoParametri from
    // true to false, in spite of the confirm before it.
    Param ancora(logica);
    ancora.show();
    QTest::mouseClick(figlio<QPushButton>(ancora, "cmdChiudi"), Qt::LeftButton);
    EXPECT_TRUE(avvio_.ParametriAnnullati);
    EXPECT_FALSE(avvio_.dopoParametri());
}

TEST_F(FinestreDwhTest, AttesaRunsTheLoadFromItsTimerShowsTheLogAndCloses) {
    test::FakeHost host;
    host.script["WHD010"] = {"a050AR01 Rimessa diretta"};
    host.faults.stallAfter = 4;  // after the first program's output: the window must stay drawn
    platform::PosixSocketLink link;
    // Half a second bounds the host's stall, so the receive gives up and the run reaches its end
    // well inside the ten seconds waited below.
    link.receiveTimeoutMs = 500;
    platform::ScopedSocketLink scopedLink(link);
    platform::RecordingUiServices ui;
    platform::ScopedUiServices scopedUi(ui);

    // The start record is filled by hand in place of the Param step, including the port picked by
    // the fake host.
    avvio_.caricamento.porta = host.start();
    avvio_.caricamento.parametri = p_;
    avvio_.caricamento.dwh.SoloListini = true;
    avvio_.caricamento.dwh.PercorsoDbDwh = "c:\\vorsep\\dwh\\vorsep.mdb";
    Attesa attesa(avvio_);
    int logMostrati = 0;
    // A counter stands in for the log window, which would otherwise open as a modal window in the
    // middle of the run.
    attesa.mostraLog = [&] { ++logMostrati; };
    auto* timer = attesa.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    // The timer is there from construction but idle, so building the window starts no load. It
    // must fire once: a repeating one could start a second load while the first is still handling
    // messages.
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());

    attesa.show();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(figlio<QLabel>(attesa, "Label1")->text(),
              "                Attendere Prego .....\nCaricamento DataWareHouse in corso !!");
    // Waiting this way runs the event loop, which the timer needs in order to fire. Ten seconds is
    // a ceiling, not a delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return logMostrati == 1; }, 10'000));
    EXPECT_FALSE(attesa.isVisible());
    EXPECT_EQ(attesa.result(), QDialog::Accepted);
    EXPECT_GE(ui.pendingMessageCalls(), 3u);  // the stall was waited out in slices
    const std::string log = warehouse::LeggiLogDwh();
    // A failed receive does not stop the run half way: the error is logged, the benchmark line
    // still follows and the window has closed as accepted.
    EXPECT_NE(log.find("ERRORE SOCKETGETSTRING: -4"), std::string::npos) << log;
    EXPECT_NE(log.find("BENCHMARK TIME"), std::string::npos) << log;
}

TEST_F(FinestreDwhTest, TheStartShowsParamThenAttesaThenLog) {
    // AvviaDataWareHouse takes no arguments, so its input is laid out in the INI file and the
    // globals; the fixture's avvio_ plays no part here.
    root_.write(kFile01, warehouse::CodificaParametriDwh(p_));
    core::G().AziendaSelezionata = "01";
    test::FakeHost host;
    host.script["WHD010"] = {"a050AR01 Rimessa diretta"};
    const int porta = host.start();
    // The windows connect to the port 7400: the link sends that to the fake host.
    test::LinkToFakeHost link(porta);
    platform::ScopedSocketLink scopedLink(link);

    // Answers each modal window as a user would.
    ScriptedDialogs finestre;
    ScopedModalRunner scopedFinestre(finestre);
    finestre.expect("Param", [](QDialog& w) {
        child<QCheckBox>(w, "chkSoloListini")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(w, "cmdConferma"), Qt::LeftButton);
    });
    finestre.expect("Attesa", [](QDialog& w) {  // runs the load, shows the log and closes itself
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 10'000));
    });
    finestre.expect(
        "Log", [](QDialog& w) { QTest::mouseClick(child<QPushButton>(w, "cmdChiudi"), Qt::LeftButton); });
    // Returns after the last window has closed, so the checks below see a finished run.
    AvviaDataWareHouse();
    EXPECT_EQ(finestre.opened(), (std::vector<std::string>{"Param", "Attesa", "Log"}));
    // The short parameters are widened for the host: season 7 becomes four characters with
    // trailing blanks, and clients 1 and 99 become 0000001 and 0000099.
    EXPECT_EQ(host.received().front(), "comando cobrun /usr/menu/WHD010 001,7   ,000001,0000001,0000099,L");
    EXPECT_TRUE(box_.calls().empty());
}

TEST_F(FinestreDwhTest, ParamTakesTheChosenFolderInsideTheRootOnly) {
    root_.write(kFile01, warehouse::CodificaParametriDwh(p_));
    warehouse::ParamDwh logica(avvio_);
    logica.carica();
    Param param(logica);
    platform::ScriptedDesktop desktop;
    platform::ScopedDesktop scopedDesktop(desktop);
    // One answer for each click below, used in order. The first is a real path under the data
    // root, whose folder c must come back as the drive C:.
    desktop.folders = {(platform::DataRoot::current() / "c" / "vorsep" / "dwh2").string(), "/tmp", ""};
    auto* cambia = figlio<QPushButton>(param, "cmdCambiaDirectory");
    auto* cartella = figlio<QLineEdit>(param, "txtLocazioneDB");
    QTest::mouseClick(cambia, Qt::LeftButton);
    EXPECT_EQ(cartella->text(), "C:\\vorsep\\dwh2");
    QTest::mouseClick(cambia, Qt::LeftButton);  // outside the data root: refused
    EXPECT_EQ(cartella->text(), "C:\\vorsep\\dwh2");
    // One message after two clicks: the accepted folder raised none.
    ASSERT_EQ(box_.calls().size(), 1u);
    QTest::mouseClick(cambia, Qt::LeftButton);  // cancelled: nothing changes
    EXPECT_EQ(cartella->text(), "C:\\vorsep\\dwh2");
    EXPECT_EQ(desktop.asked.size(), 3u);
}

TEST_F(FinestreDwhTest, LogShowsTheRunLog) {
    // The lines are written before the window is built. Each one is shown with a line end of its
    // own, and the run of blanks inside the second is kept.
    warehouse::ScriviLogDwh("INIZIO ELABORAZIONE : 09:05:30");
    warehouse::ScriviLogDwh("FINE   ELABORAZIONE : 09:05:31");
    Log log;
    log.show();
    EXPECT_EQ(figlio<QLabel>(log, "lblRisultati")->text(), "    Risultati");
    EXPECT_EQ(figlio<QPlainTextEdit>(log, "txtRisultati")->toPlainText(),
              "INIZIO ELABORAZIONE : 09:05:30\nFINE   ELABORAZIONE : 09:05:31\n");
    QTest::mouseClick(figlio<QPushButton>(log, "cmdChiudi"), Qt::LeftButton);
    EXPECT_FALSE(log.isVisible());
}

}  // namespace
}  // namespace kaldu::ui
