// The marks of an import under way (ImportazioneInCorso.h).
#include "model/ImportazioneInCorso.h"

#include "platform/Error.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace kaldu::model {

namespace fs = std::filesystem;

namespace {

// The constructor builds the mark's name from this and ImportazioniInterrotte strips it again:
// ".importazione-ANAGRAFICI" gives back "ANAGRAFICI". With another prefix, marks already on disk
// would go unnoticed.
constexpr const char* kPrefisso = ".importazione-";

}  // namespace

SegnoImportazione::SegnoImportazione(const std::string& azienda, const std::string& tipo) {
    const fs::path cartella = CartellaDeiSegni(azienda);
    if (cartella.empty())
        throw Error(errnum::InvalidProcedureCall,
                    "the company code '" + azienda + "' names no company folder");
    const fs::path file = cartella / (kPrefisso + tipo);
    std::error_code ec;
    // Asked before the mark is made, since afterwards the file would be there in every case.
    precedente_ = fs::exists(file, ec);
    segno_.emplace(file, "", "the import");
}

std::vector<std::string> ImportazioniInterrotte(const std::string& azienda) {
    std::vector<std::string> tipi;
    const fs::path cartella = CartellaDeiSegni(azienda);
    if (cartella.empty())
        return tipi;
    std::error_code ec;
    // An error on opening or advancing ends the loop without an exception, and the kinds found so
    // far are returned.
    for (fs::directory_iterator it(cartella, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        if (nome.rfind(kPrefisso, 0) == 0 && nome.size() > std::strlen(kPrefisso))
            tipi.push_back(nome.substr(std::strlen(kPrefisso)));
    }
    // A folder is listed in no fixed order, so sorting keeps the result stable.
    std::sort(tipi.begin(), tipi.end());
    return tipi;
}

}  // namespace kaldu::model
