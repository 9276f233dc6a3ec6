// A data root with the configuration database (companies 01 and 02, event 1
// active with the participations 01/A23, 01/B11 and 02/C01), the two
// company databases made from the company template, the settings and
// general parameters the terminal files read, and the doubles of the shell,
// the message box and the transfer programs.
//
// The company template has no table Taglie and no column
// articoli.CodiceTaglia yet (the collection loaders bring them): the
// fixture adds both to its company databases.
#pragma once

#include "core/FileINI.h"
#include "core/Globals.h"
#include "model/CKALDU.h"
#include "model/ParametriGenerali.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "terminal/Comune.h"
#include "tests/support/FakeTerminalTransfer.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace kaldu::terminal::test {

inline constexpr const char* kCartellaDati = "C:\\VORSEP\\KALDU2000";

// The shell double, filling ParametriGeneraliCorrenti from a map.
class ShellTerminale : public core::ShellDiProva {
public:
    std::map<std::string, model::ParametriGenerali> parametri;
    void CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) override {
        ShellDiProva::CaricaParametriGenerali(manifestazione, azienda);
        auto it = parametri.find(azienda);
        core::G().ParametriGeneraliCorrenti =
            it == parametri.end() ? nullptr : std::make_shared<model::ParametriGenerali>(it->second);
    }
};

inline std::string le(std::int64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += char((std::uint64_t(v) >> (8 * i)) & 0xFF);
    return s;
}

class TerminalTest : public kaldu::test::TempRootTest {
protected:
    void SetUp() override {
        core::ResetGlobals();
        core::G().ModalitaSilenziosa = true;
        core::G().PercorsoApplicazione = kCartellaDati;
        root_.makeFolder(kCartellaDati);
        storage::CreateFromSchema("configurazione", host("Configurazione.mdb"));
        config_ = storage::Database::open(host("Configurazione.mdb"));
        config_->execute("INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES "
                         "('01', 'LANIFICIO ROSSI S.P.A.', 0), ('02', 'Rossi Filatura Tessile', 1)");
        config_->execute("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20260101')");
        config_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        partecipa("01", "A23");
        partecipa("01", "B11");
        partecipa("02", "C01");
        azienda("01");
        azienda("02");
        riempiAziende();

        model::ParametriGenerali p1;
        p1.CntSerieArticolo = true;
        p1.GestioneSerieAlfanumeriche = true;
        p1.SegnalazioneScelte = 7;
        p1.CntArticoloColore = 1;
        model::ParametriGenerali p2;
        p2.SegnalazioneScelte = 5;
        p2.DescrArticoloSuTerminalino = true;
        shell_.parametri = {{"01", p1}, {"02", p2}};
    }
    void TearDown() override {
        config_.reset();
        core::ResetGlobals();
    }

    // Starts the application object and gives it the settings of the fixture.
    void avvia(const std::string& tipoTerminale = "4") {
        auto ini = model::Applicazione().FileINI();
        ini->AppTipoTerm = tipoTerminale;
        ini->AppGestioneTirFC = "1";
        ini->AppGestioneTirFCnr = "0";
        ini->AppGestioneTirFCQta = "1,5";
        ini->AppGestioneCodiceOperatore = "1";
    }

    static std::filesystem::path host(const std::string& nome) {
        return platform::resolvePath(std::string(kCartellaDati) + "\\" + nome);
    }
    void partecipa(const std::string& azienda, const std::string& collezione) {
        config_->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                         "DescrizioneCollezione) VALUES (1, ?1, 'L1', ?2, '')",
                         {azienda, collezione});
    }
    void azienda(const std::string& codice) {
        root_.makeFolder(std::string(kCartellaDati) + "\\Azienda" + codice);
        const auto file = host("Azienda" + codice + "\\vorsep.mdb");
        storage::CreateFromSchema("vorsep", file);
        auto db = storage::Database::open(file);
        aziende_[codice] = db;
    }
    storage::Database& db(const std::string& codice) { return *aziende_.at(codice); }

    void riempiAziende() {
        auto& a = db("01");
        a.execute(
            "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
            "prezzo, des_costo, codice) VALUES "
            "('A23', 'ITA', 'EUR', 'MT', '000100', '1', '0', '12,50', '', '0012'), "
            "('B11', 'ITA', 'EUR', 'MT', '000100', '1', '0', '3,125', 'MIN 5', '0013'), "
            "('Z99', 'EXP', 'USD', 'YD', '000200', '2', '1', '7', '', '0099')");
        a.execute(
            "INSERT INTO articoli (articolo, serial, descrizione, magazzino, raggr_fisc, CodiceTaglia) "
            "VALUES "
            "('ART1', '000100', 'TWEED', '1', '120', 'T1'), ('ART2', '000200', 'FLANELLA', '', '0', 'T1')");
        a.execute("INSERT INTO colori (articolo, colore, tipo_colore, codi_costo) VALUES "
                  "('ART1', ' BLU ', '1', '0'), ('ART1', 'ROSSO', '2', '1')");
        a.execute("INSERT INTO ColoriAlfanumerici (Colore, Serial) VALUES ('NERO', '000000012')");
        a.execute("INSERT INTO CodiciCosto (Codice, Costo_Ita) VALUES ('0', '  Standard  ')");
        a.execute("INSERT INTO Taglie (Codice, Taglia1, Taglia2, Taglia3) VALUES ('T1', 'S', 'M', 'L')");
        auto& b = db("02");
        b.execute(
            "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
            "prezzo, des_costo, codice) VALUES ('C01', 'EXP', 'USD', 'YD', '000300', '1', '0', '', NULL, "
            "'0001')");
        b.execute("INSERT INTO articoli (articolo, serial, descrizione, magazzino, raggr_fisc, CodiceTaglia) "
                  "VALUES "
                  "('ART3', '000300', 'DESCR TRE', NULL, '2.5', 'T9')");
        b.execute("INSERT INTO Taglie (Codice, Taglia1) VALUES ('T9', 'U')");
    }

    // The sales areas the files read (as the groups window could leave them).
    void aree() {
        auto t = ApriTerminale();
        t->execute(
            "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, Um) VALUES "
            "('01', '002', 'ITA EUR', 'A23', 'ITA', 'EUR', 'MT'), "
            "('01', '002', 'ITA EUR', 'B11', 'ITA', 'EUR', 'MT'), "
            "('02', '001', 'EXPORT', 'C01', 'EXP', 'USD', 'YD')");
    }

    // A price row of company 01 whose collection code is longer than the
    // terminal's column, written around the rules of the company database
    // (through another connection that attaches it), as an older program
    // could have left it: the preparation cannot copy the company's prices.
    void prezzoFuoriMisura() {
        db("02").attach(host("Azienda01\\vorsep.mdb"), "altra");
        db("02").execute(
            "INSERT INTO altra.articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, prezzo, codice) VALUES ('LUNGO7', 'ITA', 'EUR', 'MT', 400, '1', '0', '1', '0012')");
        db("02").detach("altra");
    }

    // The rows of a query on the terminal database as "a|b;c|d", Nulls as "<null>".
    std::string righe(const std::string& sql) { return kaldu::test::rowsText(*ApriTerminale(), sql); }

    std::string file(const std::string& nome) {
        return root_.read(std::string(kCartellaDati) + "\\TMP\\" + nome);
    }

    ShellTerminale shell_;
    core::ScopedShell scopedShell_{shell_};
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    platform::FakeTerminalTransfer transfer_;
    platform::ScopedTerminalTransfer scopedTransfer_{transfer_};
    std::shared_ptr<storage::Database> config_;
    std::map<std::string, std::shared_ptr<storage::Database>> aziende_;
};

}  // namespace kaldu::terminal::test
