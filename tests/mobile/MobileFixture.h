// A data root for the mobile-app export: the configuration, terminal and
// company databases built from their templates, a settings file naming
// company 01 as the mobile company with the export path C:\www\kaldu.xml,
// one active event in which the company takes part with collection C1, a
// fixed clock and a scripted message box. Tests fill the tables, run the
// export and read its lines; XML parsing goes through Qt's stream reader.
#pragma once

#include "core/Globals.h"
#include "mobile/EsportaXmlMobile.h"
#include "model/CKALDU.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempRoot.h"

#include <QString>
#include <QXmlStreamReader>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::mobile::test {

inline constexpr const char* kCartellaDati = "C:\\VORSEP\\KALDU2000";
inline constexpr const char* kConfigurazione = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";
inline constexpr const char* kTerminale = "C:\\VORSEP\\KALDU2000\\Terminal.mdb";
inline constexpr const char* kAzienda = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";
inline constexpr const char* kLocale = "C:\\VORSEP\\KALDU2000\\TMP\\kaldu.xml";
inline constexpr const char* kIncompleto = "C:\\VORSEP\\KALDU2000\\TMP\\kaldu-incompleto.xml";
inline constexpr const char* kTmp = "C:\\VORSEP\\KALDU2000\\TMP";
inline constexpr const char* kCopia = "C:\\www\\kaldu.xml";
inline constexpr const char* kTimeStamp = "20260305140709";

class MobileTest : public kaldu::test::TempRootTest {
protected:
    void SetUp() override {
        core::ResetGlobals();
        AzzeraSerialeBarcodeColore();
        root_.makeFolder(kCartellaDati);
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
        root_.makeFolder("C:\\www");
        storage::CreateFromSchema("configurazione", platform::resolvePath(kConfigurazione));
        storage::CreateFromSchema("terminal", platform::resolvePath(kTerminale));
        storage::CreateFromSchema("vorsep", platform::resolvePath(kAzienda));
        root_.write("C:\\VORSEP\\KALDU2000\\Kaldu.ini",
                    "[GENERAL]\r\nIOSDevice=True\r\nPathApache=C:\\www\\kaldu.xml\r\n"
                    "IOSLungBarcodeArticolo=6\r\nIOSLungBarcodeColore=5\r\nIOSLungBarcodeCliente=6\r\n"
                    "IOSLungBarcodeListino=3\r\nIOSLungBarcodeSerie=4\r\nIOSAziendaMobile=01\r\n");
        config("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'Tessile Uno & C.')");
        config("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) "
               "VALUES (1, 'Fiera d''autunno', '20260301')");
        config("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        config("INSERT INTO AziendePerManifestazione VALUES (1, '01', 'L1', 'C1', 'Collezione uno')");
        config("INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione, obb_agente) "
               "VALUES ('01', 1, 1)");
        core::G().ModalitaSilenziosa = true;
    }
    void TearDown() override {
        core::ResetGlobals();
        AzzeraSerialeBarcodeColore();
    }

    // A data root of its own for the next case of a table.
    void nuovaRadice() {
        TearDown();
        for (const auto& e : std::filesystem::directory_iterator(root_.path()))
            std::filesystem::remove_all(e.path());
        SetUp();
    }

    static void esegui(const char* file, const std::string& sql, std::initializer_list<storage::Value> p) {
        storage::Database::open(platform::resolvePath(file))->execute(sql, p);
    }
    void config(const std::string& sql, std::initializer_list<storage::Value> p = {}) {
        esegui(kConfigurazione, sql, p);
    }
    void terminale(const std::string& sql, std::initializer_list<storage::Value> p = {}) {
        esegui(kTerminale, sql, p);
    }
    void azienda(const std::string& sql, std::initializer_list<storage::Value> p = {}) {
        esegui(kAzienda, sql, p);
    }

    // Starts the application (the settings are read then) and runs the export.
    EsitoEsportazioneXml esporta(ProgressoEsportazione* progresso = nullptr) {
        model::Applicazione();
        platform::ScopedClock orologio(clock_);
        platform::ScopedMessageBoxService scatola(box_);
        auto esito = EsportaXmlMobile(progresso);
        scritto_ = esito.destinazione.empty() && !esito.file.empty() ? esito.file : kCopia;
        return esito;
    }
    // What the last export wrote: the copy at the export path, or, when the
    // export failed, the incomplete file it kept in TMP.
    std::string testo() const { return root_.read(scritto_); }
    // Its lines, without their CR LF.
    std::vector<std::string> righe() const { return dividi(testo()); }
    static std::vector<std::string> dividi(const std::string& testo) {
        std::vector<std::string> out;
        std::size_t inizio = 0;
        for (std::size_t fine; (fine = testo.find("\r\n", inizio)) != std::string::npos; inizio = fine + 2)
            out.push_back(testo.substr(inizio, fine - inizio));
        EXPECT_EQ(inizio, testo.size()) << "the file ends with CR LF";
        return out;
    }
    // The lines strictly between the first `apertura` and the next `chiusura`,
    // the time-stamp line left out.
    std::vector<std::string> sezione(const std::string& apertura, const std::string& chiusura) const {
        const auto tutte = righe();
        std::vector<std::string> out;
        bool dentro = false;
        for (const auto& r : tutte) {
            if (!dentro) {
                dentro = r == apertura;
                continue;
            }
            if (r == chiusura)
                return out;
            if (r != std::string("<TimeStamp>") + kTimeStamp + "</TimeStamp>")
                out.push_back(r);
        }
        ADD_FAILURE() << apertura << " ... " << chiusura << " not found";
        return out;
    }

    // Parses a whole file; empty when it is well formed, else the parser's complaint.
    static std::string erroreXml(const std::string& testo) {
        QXmlStreamReader xml(QString::fromUtf8(testo.data(), qsizetype(testo.size())));
        while (!xml.atEnd())
            xml.readNext();
        return xml.hasError() ? xml.errorString().toStdString() : std::string();
    }

    std::string scritto_ = kCopia;
    platform::FakeClock clock_{platform::LocalDateTime{2026, 3, 5, 14, 7, 9, 0}};
    platform::ScriptedMessageBox box_;
};

}  // namespace kaldu::mobile::test
