// The company database made from its template when missing.
#include "hostfiles/DatabaseAzienda.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "hostfiles/Prelievo.h"
#include "platform/Error.h"
#include "platform/FixedFolders.h"
#include "platform/Paths.h"
#include "terminal/Terminale.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace kaldu::hostfiles {

namespace fs = std::filesystem;

bool CreaDatabaseAziendaSeManca(const fs::path& target) {
    const fs::path modello =
        platform::resolvePath(platform::joinWindowsPath(platform::kTemplateFolder, "vorsep.mdb"));
    std::ifstream in(modello, std::ios::binary);
    if (!in)
        throw Error(errnum::FileNotFound, "The template " + modello.string() + " cannot be read");
    std::string temp = (target.parent_path() / ".vorsep.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw Error(errnum::PathFileAccess,
                    "Cannot write in " + target.parent_path().string() + ": " + std::strerror(errno));
    bool scritto = true;
    char buffer[1 << 16];
    while (scritto && in) {
        in.read(buffer, sizeof buffer);
        const char* p = buffer;
        std::streamsize resto = in.gcount();
        while (scritto && resto > 0) {
            const ssize_t n = ::write(fd, p, std::size_t(resto));
            if (n < 0 && errno == EINTR)
                continue;
            scritto = n > 0;
            p += n;
            resto -= n;
        }
    }
    scritto = scritto && !in.bad() && ::fsync(fd) == 0;
    ::close(fd);
    int errore = 0;
    if (scritto && ::link(temp.c_str(), target.c_str()) != 0)
        errore = errno;
    ::unlink(temp.c_str());
    if (!scritto)
        throw Error(errnum::PathFileAccess, "Cannot copy the template to " + target.string());
    if (errore == EEXIST)
        return false;
    if (errore)
        throw Error(errnum::PathFileAccess,
                    "Cannot copy the template to " + target.string() + ": " + std::strerror(errore));
    return true;
}

std::string PercorsoCartellaAzienda(const std::string& azienda) {
    const std::string codice = core::Trim(azienda);
    if (const auto perche = codiceAziendaNonValido(codice))
        throw Error(errnum::InvalidProcedureCall, *perche);
    return platform::joinWindowsPath(core::G().PercorsoApplicazione, "Azienda") + codice;
}

void RicostruisciAreeDiVendita(std::int64_t& scritte, std::vector<std::string>& errori) {
    const auto aree = terminal::CreaAreeDiVendita();
    errori = aree.errori;
    if (aree.eseguito)
        scritte = aree.righe;
}

}  // namespace kaldu::hostfiles
