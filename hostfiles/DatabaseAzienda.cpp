// The company database made from its template when missing.
#include "hostfiles/DatabaseAzienda.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "hostfiles/Prelievo.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/FixedFolders.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "terminal/Terminale.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace kaldu::hostfiles {

namespace fs = std::filesystem;

// Puts a company database in place by copying the template to a temporary file in the target's own
// folder and giving it the final name only once it is whole. The result is true when this call
// made the file and false when the name was already taken; every other failure throws. The other
// two functions are independent of it: one turns a company code into its folder path, the other
// passes on the outcome of the sales-area rebuild.
bool CreaDatabaseAziendaSeManca(const fs::path& target) {
    // Where a rebuild was interrupted the company's database is in the
    // backup, not gone: an empty one in its place would hide it.
    if (const auto copie = model::RicostruzioneInterrottaIn(target.parent_path())) {
        std::string dove;
        for (const auto& c : *copie)
            dove += (dove.empty() ? "" : ", ") + c;
        throw Error(errnum::CannotFindFile, "the rebuild of the environment of " +
                                                target.parent_path().string() + " was interrupted" +
                                                (dove.empty() ? "" : ": its files are in " + dove) +
                                                "; no new company database is made in their place");
    }
    const fs::path modello =
        platform::resolvePath(platform::joinWindowsPath(platform::kTemplateFolder, "vorsep.mdb"));
    std::ifstream in(modello, std::ios::binary);
    if (!in)
        throw Error(errnum::FileNotFound, "The template " + modello.string() + " cannot be read");
    platform::ReplacementFile copia(target.parent_path(), ".vorsep.");
    if (!copia.opened())
        throw Error(errnum::PathFileAccess,
                    "Cannot write in " + target.parent_path().string() + ": " + std::strerror(errno));
    std::vector<char> buffer(1 << 16);
    bool scritto = true;
    // The last read usually comes up short and sets both eof and fail, yet its bytes still count,
    // so gcount is written before the stream is tested again. A template of 150000 bytes goes out
    // as 65536, 65536 and 18928.
    while (scritto && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        scritto = copia.write(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Only bad() tells a read error here, since fail() is also set by a normal end of file.
    if (!scritto || in.bad())
        throw Error(errnum::PathFileAccess, "Cannot copy the template to " + target.string());
    // Linked in only under a free name: a database another station has
    // just made stays, and this copy goes.
    std::string perche;
    if (copia.commitAsNew(target, &perche))
        return true;
    // errno must still be the one commitAsNew left, so no call may come between.
    if (errno == EEXIST)
        return false;
    throw Error(errnum::PathFileAccess, "Cannot copy the template: " + perche);
}

std::string PercorsoCartellaAzienda(const std::string& azienda) {
    const std::string codice = core::Trim(azienda);
    if (const auto perche = codiceAziendaNonValido(codice))
        throw Error(errnum::InvalidProcedureCall, *perche);
    // The code follows "Azienda" with no separator: " 12 " gives the folder "Azienda12".
    return platform::joinWindowsPath(core::G().PercorsoApplicazione, "Azienda") + codice;
}

void RicostruisciAreeDiVendita(std::int64_t& scritte, std::vector<std::string>& errori) {
    const auto aree = terminal::CreaAreeDiVendita();
    errori = aree.errori;
    // When the rebuild did not run, scritte keeps the caller's value, while errori is replaced
    // either way.
    if (aree.eseguito)
        scritte = aree.righe;
}

}  // namespace kaldu::hostfiles
