// `kaldu warehouse-replay --db PATH FILE`: hands each line of FILE (one host
// reply per line, Windows-1252, LF or CR LF) to the warehouse dispatcher on
// the warehouse database PATH, as the host link does, with the run's
// cobol.log open. PATH is a Windows path on the data root or a Linux path;
// a missing database is made from the company template. Prints per table
// the rows added, changed and deleted and the ERRORI rows written (tables
// without any are left out), then the lines sent to cobol.log. It holds the
// data root's load lock, as a load does, so it never runs beside one.
// Exit status 1 when FILE is no readable file (nothing is made then), another
// load runs, the database cannot be used or a batch could not be stored.
#include "app/Command.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "warehouse/BloccoCaricamentoDwh.h"
#include "warehouse/DataWareHouse.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kaldu::app {

namespace {

std::filesystem::path percorsoDatabase(const std::string& percorso) {
    if (platform::hasDrive(percorso))
        return platform::resolvePath(percorso);
    return std::filesystem::path(percorso);
}

}  // namespace

int CmdWarehouseReplay(CommandContext& ctx) {
    std::string db, file;
    ArgReader a{ctx.args};
    while (!a.done()) {
        const std::string opt = a.next();
        if (opt == "--db")
            db = a.path(opt);
        else if (file.empty() && !opt.starts_with("-"))
            file = opt;
        else
            ArgReader::unexpected(opt);
    }
    ArgReader::require(!db.empty(), "--db PATH");
    ArgReader::require(!file.empty(), "the FILE of host replies");

    // Only a file is a set of replies: a folder (or a device) would read as
    // an empty one, and the database would be made for nothing.
    if (const std::string motivo = NotAFile(file, false); !motivo.empty()) {
        ctx.err << "kaldu warehouse-replay: cannot read " << file << ": " << motivo << "\n";
        return 1;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ctx.err << "kaldu warehouse-replay: cannot read " << file << ": "
                << std::generic_category().message(errno) << "\n";
        return 1;
    }
    warehouse::BloccoCaricamentoDwh blocco;
    warehouse::DataWareHouse dwh;
    std::shared_ptr<storage::Database> database;
    try {
        blocco = warehouse::BloccoCaricamentoDwh(warehouse::BloccoCaricamentoDwh::Modo::Carico);
        const auto percorso = percorsoDatabase(db);
        try {
            if (!std::filesystem::exists(percorso))
                storage::CreateFromSchema("vorsep", percorso);
        } catch (const Error& e) {
            if (e.number() != errnum::DatabaseExists)  // made meanwhile by another process
                throw;
        }
        database = storage::Database::open(percorso);
        const auto cobol = platform::resolvePath(warehouse::kPercorsoCobolLog);
        std::filesystem::create_directories(cobol.parent_path());
        dwh.cobolLog.apri();
    } catch (const Error& e) {
        ctx.err << "kaldu warehouse-replay: " << e.description() << " (error " << e.number() << ")\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        ctx.err << "kaldu warehouse-replay: " << e.what() << "\n";
        return 1;
    }

    dwh.ApriTabelleDwh(database);
    int esito = 0;
    std::string riga;
    while (std::getline(in, riga)) {
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        try {
            dwh.SmistaRecordHost(riga);
        } catch (const Error& e) {
            ctx.err << "kaldu warehouse-replay: " << e.description() << "\n";
            esito = 1;
            break;
        }
    }
    dwh.FineProgramma();
    try {
        dwh.cobolLog.chiudi();
    } catch (const Error& e) {
        ctx.err << "kaldu warehouse-replay: " << e.description() << "\n";
        esito = 1;
    }
    dwh.ChiudiTabelleDwh();

    ctx.out << "table\tadded\tchanged\tdeleted\terrors\n";
    for (const auto& r : dwh.resoconto()) {
        const auto& c = r.conteggio;
        if (!r.aperta)
            ctx.out << r.tabella << "\tnot opened\n";
        if (c.aggiunte || c.modificate || c.eliminate || c.errori)
            ctx.out << r.tabella << '\t' << c.aggiunte << '\t' << c.modificate << '\t' << c.eliminate << '\t'
                    << c.errori << '\n';
    }
    ctx.out << "cobol.log\t" << dwh.righeNonRiconosciute() << '\n';
    if (dwh.scritturaFallita()) {
        ctx.err << "kaldu warehouse-replay: " << dwh.righePerse()
                << " lines could not be stored (see dwh.log)\n";
        esito = 1;
    }
    return esito;
}

}  // namespace kaldu::app
