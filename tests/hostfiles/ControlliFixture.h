// A data root for the checks of imported data: the configuration database
// with companies 01 and 02 and event 1 active, and one company database per
// company made from the company template. Codes are written as the importer
// stores them, with the host's trailing blanks, and participations name
// companies and collections shorter than their fields.
#pragma once

#include "core/Globals.h"
#include "model/CKALDU.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace kaldu::hostfiles::test {

// Gives a test a complete data root and short calls to seed it: SetUp fills the configuration
// database, azienda() builds the two company databases, and the helpers insert rows that righe()
// reads back as text. Connections stay open in config_ and aziende_ for the whole test and are let
// go in TearDown. Company 01 is the selected one and the default of the row helpers, while
// partecipa() writes to the configuration database instead.
class ControlliTest : public kaldu::test::TempRootTest {
protected:
    static constexpr const char* kDati = "C:\\VORSEP\\KALDU2000";

    void SetUp() override {
        // Comes before the settings below, which a later reset would wipe out.
        core::ResetGlobals();
        core::G().ModalitaSilenziosa = true;
        core::G().PercorsoApplicazione = kDati;
        core::G().AziendaSelezionata = "01";
        root_.makeFolder(kDati);
        storage::CreateFromSchema("configurazione", percorso("Configurazione.mdb"));
        config_ = storage::Database::open(percorso("Configurazione.mdb"));
        config_->execute("INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES "
                         "('01', 'LANIFICIO UNO', 0), ('02', 'TESSITURA DUE', 0)");
        config_->execute("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20260101')");
        config_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        azienda("01");
        azienda("02");
    }
    void TearDown() override {
        // The connections go before the globals are reset; a test that copied one of these shared
        // pointers would keep its database open past this point.
        aziende_.clear();
        config_.reset();
        core::ResetGlobals();
    }

    static std::filesystem::path percorso(const std::string& nome) {
        return platform::resolvePath(std::string(kDati) + "\\" + nome);
    }
    // For "01" this is Azienda01\vorsep.mdb under kDati, turned into a real path by the platform
    // layer.
    static std::filesystem::path percorsoAzienda(const std::string& codice) {
        return percorso("Azienda" + codice + "\\vorsep.mdb");
    }
    void azienda(const std::string& codice) {
        root_.makeFolder(std::string(kDati) + "\\Azienda" + codice);
        storage::CreateFromSchema("vorsep", percorsoAzienda(codice));
        aziende_[codice] = storage::Database::open(percorsoAzienda(codice));
    }
    // The event is fixed at 1, the one SetUp makes active. Codes are stored as given, so a test
    // can pass "01 " and "01" as two spellings.
    void partecipa(const std::string& azienda, const std::string& collezione) {
        config_->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                         "DescrizioneCollezione) VALUES (1, ?1, '  ', ?2, '')",
                         {azienda, collezione});
    }
    // A code that did not go through azienda() makes at() throw std::out_of_range.
    storage::Database& db(const std::string& codice = "01") { return *aziende_.at(codice); }

    // A header: price list, area, currency, unit and header code.
    void testata(const std::string& listino, const std::string& raggr, const std::string& divisa,
                 const std::string& um, const std::string& codice, const std::string& azienda = "01") {
        // The area is bound once and used twice: ?2 fills both raggr and desc_raggr.
        db(azienda).execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um, desc_raggr, codice) "
                            "VALUES (?1, ?2, ?3, ?4, ?2, ?5)",
                            {listino, raggr, divisa, um, codice});
    }
    // The price is text, with a decimal comma as in "1,00". No article or header needs to exist
    // for the row, which lets a test seed orphans; the header code is '0001' whatever testata()
    // was given.
    void prezzo(const std::string& listino, const std::string& raggr, const std::string& divisa,
                const std::string& um, int serial, const std::string& prezzo,
                const std::string& azienda = "01") {
        db(azienda).execute(
            "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, prezzo, codice) VALUES (?1, ?2, ?3, ?4, ?5, '1', '0', ?6, '0001')",
            {listino, raggr, divisa, um, serial, prezzo});
    }
    void articolo(const std::string& codice, int serial, const std::string& azienda = "01") {
        db(azienda).execute("INSERT INTO articoli (articolo, serial, descrizione) VALUES (?1, ?2, 'DESCR')",
                            {codice, serial});
    }
    std::string righe(const std::string& sql, const std::string& azienda = "01") {
        return kaldu::test::rowsText(db(azienda), sql);
    }

    core::ShellDiProva shell_;
    // Declared after shell_, so it is destroyed first and does not outlive the object it refers
    // to; the message box pair below follows the same order.
    core::ScopedShell scopedShell_{shell_};
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    std::shared_ptr<storage::Database> config_;
    std::map<std::string, std::shared_ptr<storage::Database>> aziende_;
};

}  // namespace kaldu::hostfiles::test
