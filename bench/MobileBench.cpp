// The mobile-app export of a company with 5,000 articles (four colours
// each), 30,000 customers (a third with a destination) and 300,000 price
// rows in ten price lists (one row in fifty a surcharge), against the
// sqlite3 shell writing the same article, customer and price rows to a
// file in one run. Both roads read the same databases; they take turns,
// seven rounds, the first road of a round swapped from round to round; the
// ratio export_time_over_shell_time (the goal being at most 1.5) is taken
// per round, by elapsed and, as export_cpu_over_shell_cpu, by processor
// time (the shell's included), and reported as its median with the lowest
// and highest, beside the medians of the times and the load average.
#include "bench/HostFilesBenchSupport.h"
#include "core/FileINI.h"
#include "core/Globals.h"
#include "mobile/EsportaXmlMobile.h"
#include "model/CKALDU.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>
#include <fstream>

namespace {

using namespace kaldu;
using namespace kaldu::bench;

constexpr long kArticoli = 5000;
constexpr long kClienti = 30000;
constexpr long kListini = 10;
constexpr long kRighePerArticolo = 6;  // price rows per article and list

// Recursive counting in SQL fills the tables without a round trip per row.
constexpr const char* kNumeri =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";

void riempiAzienda(storage::Database& db) {
    db.execute(
        std::string(kNumeri) +
            "INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, Peso, Peso2, Peso_Oz, "
            "Altezza, Altezza2, Altezza_YD, Perc1, Comp1, Perc2, Comp2, Perc3, Comp3, Perc4, Comp4, Perc5, "
            "Comp5, Perc6, Comp6, Cat_Merc, Titolo, TaglioMinimo) SELECT 'ART' || i, i, 'TESSUTO ' || i, "
            "'SETA & LANA', '120', '80', '4,2', '140', '150', '55', '80', 'WO', '20', 'PA', '', '', '', '', "
            "'', '', '', '', 'T', 'NM 2/48', 1.5 FROM n",
        {kArticoli});
    db.execute(
        std::string(kNumeri) +
            "INSERT INTO Articoli_In_Listino (Cod_List, Raggr, Divisa, um, Serial, Tipo_Colore, Codi_Costo, "
            "Prezzo) SELECT 'C' || l, 'R' || l, 'EUR', 'MT', i, 'T', '1', '12,50' FROM n, "
            "(SELECT i AS l FROM n WHERE i <= 10)",
        {kArticoli});
    db.execute(std::string(kNumeri) +
                   "INSERT INTO Colori (Articolo, Colore, Tipo_COlore, Codi_Costo, des_colore) "
                   "SELECT 'ART' || i, 'COL' || c, 'T', '1', 'COLORE ' || c FROM n, "
                   "(SELECT i AS c FROM n WHERE i <= 4)",
               {kArticoli});
    db.execute(
        std::string(kNumeri) +
            "INSERT INTO Clienti (serial, cliente, ragione_sociale1, ragione_sociale2, Indirizzo, CAP, "
            "Localita, Provincia, Nazione, Codice_Fiscale, Partita_Iva, sogiva, Telefono, Fax, abi, cab, "
            "Zona, Agente, area_vend, Banca_app1, Banca_app2, TipoFido, div_abi, Lingua, Importo_Fido) "
            "SELECT i, 'C' || i, 'CLIENTE ' || i || ' S.R.L.', '', 'VIA ROMA ' || i, '20100', 'MILANO', "
            "'MI', CASE i % 3 WHEN 0 THEN 'ITALIA' WHEN 1 THEN 'FRANCIA' ELSE 'GERMANIA' END, "
            "'RSSMRA80A01F205X', '01234567890', 'S', '02-1234567', '', '03069', '01600', 'Z1', 'A1', "
            "'R' || (i % 10 + 1), 'info@', 'cliente.it', 'FIDO', 'EUR', '1', '1000' FROM n",
        {kClienti});
    db.execute(
        std::string(kNumeri) +
            "INSERT INTO Destinazioni SELECT 'C' || i, '1', 'MAGAZZINO ' || i, 'VIA PO 1', '10100', 'TO', "
            "'TORINO', 'ITALIA' FROM n WHERE i % 3 = 0",
        {kClienti});
    db.execute(
        "INSERT INTO Agenti (Agente, Nominativo, Indirizzo, CAP, Localita, Provincia, Nazione, Fax, Telex, "
        "Telefono) VALUES ('A1', 'AGENTE UNO', '', '', '', '', '', '', '', '')");
    db.execute("INSERT INTO CodiciCosto VALUES ('1', 'SETA', 'SILK', 'SEIDE', 'SOIE', 'SEDA'), "
               "('[', 'MAGG', '', '', '', '')");
}

void riempiTerminale(storage::Database& db) {
    db.execute(std::string(kNumeri) +
                   "INSERT INTO AreeDiVendita (Azienda, Codice, Collezione, Raggr, Divisa, Um, Descr_Raggr) "
                   "SELECT '01', substr('00' || i, -3), 'C' || i, 'R' || i, 'EUR', 'MT', 'AREA ' || i FROM n",
               {kListini});
    // Six rows per article and list: five colour types, and a surcharge on
    // one article in eight; list by list, as the terminal preparation copies
    // them from the company's price rows.
    db.execute(
        std::string(kNumeri) +
            "INSERT INTO Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, prezzo, "
            "des_costo) SELECT '01', substr('00' || l, -3), 'C' || l, a, "
            "CASE WHEN r = 6 AND a % 8 = 0 THEN 'm' ELSE substr('TCFNAB', r, 1) END, '1', '12,50', "
            "CASE WHEN r = 6 AND a % 8 = 0 THEN '@MAGG[' ELSE 'COSTO' END FROM "
            "(SELECT i AS l FROM n WHERE i <= ?), (SELECT i AS a FROM n), "
            "(SELECT i AS r FROM n WHERE i <= ?) ORDER BY l, a, r",
        {kArticoli, kListini, kRighePerArticolo});
}

void BM_MobileExportVsShell(benchmark::State& state) {
    for (auto _ : state) {
        BenchRoot root;
        core::ResetGlobals();
        const std::string cartella = "C:\\VORSEP\\KALDU2000";
        fs::create_directories(platform::resolvePath(cartella + "\\Azienda01"));
        fs::create_directories(platform::resolvePath("C:\\www"));
        const fs::path config = platform::resolvePath(cartella + "\\Configurazione.mdb");
        const fs::path terminale = platform::resolvePath(cartella + "\\Terminal.mdb");
        const fs::path azienda = platform::resolvePath(cartella + "\\Azienda01\\vorsep.mdb");
        storage::CreateFromSchema("configurazione", config);
        storage::CreateFromSchema("terminal", terminale);
        storage::CreateFromSchema("vorsep", azienda);
        {
            auto db = storage::Database::open(config);
            db->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'TESSITURA UNO')");
            db->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) "
                        "VALUES (1, 'FIERA', '20260301')");
            db->execute("INSERT INTO ManifestazioneAttiva VALUES (1)");
            for (long l = 1; l <= kListini; ++l)
                db->execute("INSERT INTO AziendePerManifestazione VALUES (1, '01', 'L1', ?, 'x')",
                            {"C" + std::to_string(l)});
            db->execute("INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione) "
                        "VALUES ('01', 1)");
        }
        riempiAzienda(*storage::Database::open(azienda));
        riempiTerminale(*storage::Database::open(terminale));
        std::ofstream(platform::resolvePath(cartella + "\\Kaldu.ini"))
            << "[GENERAL]\r\nIOSDevice=True\r\nPathApache=C:\\www\\kaldu.xml\r\nIOSLungBarcodeArticolo=6\r\n"
               "IOSLungBarcodeColore=6\r\nIOSLungBarcodeCliente=6\r\nIOSLungBarcodeListino=3\r\n"
               "IOSLungBarcodeSerie=4\r\nIOSAziendaMobile=01\r\n";
        core::G().ModalitaSilenziosa = true;
        model::Applicazione();

        const fs::path uscita = root.path / "shell.txt";
        const std::vector<std::string> comandoShell = {
            kShell,
            azienda.string(),
            "ATTACH '" + terminale.string() + "' AS t",
            ".output " + uscita.string(),
            "SELECT * FROM Articoli;",
            "SELECT * FROM Colori;",
            "SELECT * FROM Clienti;",
            "SELECT * FROM Destinazioni;",
            "SELECT * FROM t.Prezzi;",
        };

        std::vector<double> esportazioni, shellTimes, esportazioniProcessore, shellProcessore;
        std::int32_t elementi = 0;
        for (int round = 0; round < kRoundsAlternati; ++round) {
            // Each round numbers its colours as a new run of the program does.
            mobile::AzzeraSerialeBarcodeColore();
            const auto esporta = [&] {
                mobile::EsitoEsportazioneXml esito;
                const auto cost = measure([&] { esito = mobile::EsportaXmlMobile(); });
                esportazioni.push_back(cost.elapsed);
                esportazioniProcessore.push_back(cost.processor);
                if (!esito.riuscito() || !esito.avvisi.empty())
                    throw std::runtime_error("export failed: " + (esito.errori.empty()
                                                                      ? esito.avvisi.front().descrizione
                                                                      : esito.errori[0]));
                elementi = esito.NumeroElement;
            };
            const auto shellRoad = [&] {
                const auto cost = measure([&] { shell(comandoShell); });
                shellTimes.push_back(cost.elapsed);
                shellProcessore.push_back(cost.processor);
            };
            inTurn(round, {esporta, shellRoad});
        }
        const double e = median(esportazioni), s = median(shellTimes);
        state.SetIterationTime(e + s);
        state.counters["load_avg"] = kaldu::bench::loadAverage();
        state.counters["export_s"] = e;
        state.counters["shell_s"] = s;
        state.counters["elements"] = elementi;
        Ratios ratios(state);
        ratios.put({"export", esportazioni}, {"shell", shellTimes});
        ratios.put({"export", esportazioniProcessore}, {"shell", shellProcessore}, Measure::Cpu);
        state.counters["xml_MB"] = double(fs::file_size(platform::resolvePath("C:\\www\\kaldu.xml"))) / 1e6;
        core::ResetGlobals();
    }
}

BENCHMARK(BM_MobileExportVsShell)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
