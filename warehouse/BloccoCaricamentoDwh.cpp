// The lock of the warehouse loads of one data root.
#include "warehouse/BloccoCaricamentoDwh.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "warehouse/LogDwh.h"

#include <filesystem>
#include <system_error>

namespace kaldu::warehouse {

namespace {
// Takes the data root's load lock, exclusive for Carico and shared for Lettura, and keeps it in
// `lock_`. The constructor resolves the fixed path, makes its folder and asks for the lock without
// waiting, so a busy lock shows up at once as an error.
constexpr const char* kFileBlocco = "c:\\vorsep\\kaldu2000\\caricamento-dwh";
}

BloccoCaricamentoDwh::BloccoCaricamentoDwh(Modo modo) {
    const std::filesystem::path file = platform::resolvePath(kFileBlocco);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);  // else the lock says why
    try {
        lock_ = storage::FileLock(
            file, modo == Modo::Carico ? storage::FileLock::Mode::Exclusive : storage::FileLock::Mode::Shared,
            false);
    } catch (const Error& e) {
        // Only a lock held elsewhere is reworded; other failures keep their own number and text.
        if (e.number() != errnum::DatabaseLocked)
            throw;
        throw Error(errnum::DatabaseLocked,
                    std::string(etichetta::CaricamentoInCorso) +
                        "un altro caricamento del DataWareHouse e' in corso su questo archivio");
    }
}

}  // namespace kaldu::warehouse
