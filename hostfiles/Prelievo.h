// Fetching a set of host files into the company's staging folder, as both
// the import and its verification do: where the files come from, the
// diskette prompt, the archive "trasf.zip" or the loose files, and how a
// run that stops early ends.
//
// The staging folder (the data folder, "\TMP" and the company code) is one
// company's: a run holds it locked from start to end, so a second import or
// verification of the same company, from this station or another, is
// refused instead of emptying the files the first one is reading. The
// company code becomes a folder name, so a code that is empty or holds
// anything but letters and digits is refused before anything is made.
//
// The staging folder is emptied right before the files are fetched, once
// the prompt has been answered and the archive found: a run that ends at
// the prompt or for a missing archive leaves it as it was. A fetched file
// replaces its staging copy whole or not at all (written to a temporary
// file and renamed); an archive is extracted through the shell's zip
// window, which writes plain top-level files only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::storage {
class FileLock;
}

namespace kaldu::hostfiles {

inline constexpr const char* kAnagrafici = "ANAGRAFICI";
inline constexpr const char* kCollezioni = "COLLEZIONI";

// How a run ended.
enum class Stato {
    Fatto,      // done
    Annullato,  // the user cancelled (or said no)
    Rifiutato,  // the files or the company did not pass a check
    Fallito,    // something could not be done
};
const char* nomeStato(Stato stato);  // "done", "cancelled", "refused", "failed"

struct Fine {
    Stato stato = Stato::Fallito;
    std::string motivo;
};

// Where a set of host files comes from.
struct Sorgente {
    std::string percorso;            // as given ("A:\", "C:\HOST\", "/srv/host")
    std::filesystem::path cartella;  // the host folder it names
    bool dischetto = false;          // its first three characters are "A:\", in any case
};

// The source a Windows path names ("A:\", "C:\HOST\"); kaldu::Error 52
// when it would leave the data root.
Sorgente SorgenteDaPercorso(const std::string& percorso);
// A folder of this machine given as it is (the command line's plain folder).
Sorgente SorgenteDaCartella(const std::filesystem::path& cartella);

// Why a company code cannot name a staging or company folder; nullopt when it can.
std::optional<std::string> codiceAziendaNonValido(const std::string& codice);

// The staging folder of AziendaSelezionata, made when missing (with the
// company folder) and held locked while the object lives.
class CartellaAppoggio {
public:
    // Throws kaldu::Error: 5 for a code that cannot name a folder, 3045
    // when another run holds the company's staging folder.
    CartellaAppoggio();
    ~CartellaAppoggio();
    CartellaAppoggio(const CartellaAppoggio&) = delete;
    CartellaAppoggio& operator=(const CartellaAppoggio&) = delete;

    const std::string& codice() const noexcept { return codice_; }      // trimmed
    const std::string& percorso() const noexcept { return percorso_; }  // Windows path
    const std::filesystem::path& cartella() const noexcept { return cartella_; }
    // The company folder, the data folder, "\Azienda" and the code (Windows path).
    const std::string& percorsoAzienda() const noexcept { return percorsoAzienda_; }

    // Deletes every plain file of the folder; what cannot be deleted is left.
    void svuota() const;
    // The names of the plain files, in the order the folder lists them.
    std::vector<std::string> elenco() const;
    // The host path of a file of the folder, matched without regard to case.
    std::filesystem::path file(const std::string& nome) const;
    bool contiene(const std::string& nome) const;

private:
    std::string codice_, percorso_, percorsoAzienda_;
    std::filesystem::path cartella_;
    std::unique_ptr<storage::FileLock> lock_;
};

// The staging folder of a run; nullptr when it cannot be had, `fine` then
// saying why (refused for a bad code or a folder another run holds).
std::unique_ptr<CartellaAppoggio> prendiCartellaAppoggio(Fine& fine);

// The diskette prompt (diskette only) and the fetch. nullopt when the files
// are in the staging folder; otherwise how the run ends: cancelled at the
// prompt, a folder without "trasf.zip" or the staging folder as source
// (refused), an extraction or copy that failed and was not retried (failed,
// naming the files that could not be fetched).
std::optional<Fine> prelevaArchivi(const Sorgente& sorgente, bool formatoZip,
                                   const CartellaAppoggio& appoggio);

}  // namespace kaldu::hostfiles
