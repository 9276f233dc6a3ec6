// The station settings of one installation: section "GENERAL" of the INI
// file "Kaldu.ini" (language, last company and event, screen font and
// colours, host-file import, handheld terminal, order entry, back office,
// mobile-app export). The application object creates one at start-up and
// loads it; set-up windows change its fields and save it.
//
// Several processes of one station share the file (a command left at a
// question, the settings window, the general parameters, a hand edit), so
// a save never writes back what this object only read. Every writer takes
// the file's lock ("Kaldu.ini.lck", BloccoImpostazioni below: waited for
// with the wait shown, as a held database is), reads the file as it is now,
// sets into it only the keys this object has to write (Unisci) and replaces
// it in one step; when there is no such key it writes nothing at all. A key
// is written when the text the writing rules give for its field now
//   1. is not empty (an empty text leaves the key as the file holds it),
//   2. reads back as another text than the one Load read for the key (a key
//      that was missing differs from every text; the read text is what the
//      profile functions gave, cut to 126 characters),
//   3. is not what the file already holds for the key now, and
//   4. either differs from the text the writing rules gave right after
//      Load (this process changed the field, and its change is the latest
//      one), or the file still holds for the key what Load read (the text
//      only puts Load's defaults, "Lingua=0" read as 1, a missing key given
//      its default, in place of the text read: it never overwrites a change
//      another process made since).
// A key whose field or text follows from another key's setting (the font
// defaults from FontName, the mobile export's keys from IOSDevice, the
// current company from CodiceDitta, the operator code from TipoTerm, the
// back-office keys from GestioneCommerciale; listed in FileINI.cpp) is a text derived
// from that setting: when the file holds another text for it than this
// process read, and this save does not write it, rule 4 becomes "this
// process changed the field itself", and the text is the writing rules'
// with that setting as the file holds it now. So a process never writes a
// text that follows from a setting another process changed since.
//
// So the end of a process that changed nothing leaves a file that holds
// every key as the writing rules give it exactly as it was, byte for byte,
// whatever its encoding and line ends (platform/IniFile.h keeps both); the
// current company is written when it changed; a missing file, or a missing
// key, gets the key as the writing rules give it unless another process
// wrote it meanwhile (so a file that lacks keys gets them once); a key
// removed by hand since stays removed unless this process changed it; and
// where nobody else changed the file, it ends up with every key as the
// fields hold them, as a save of the whole section would leave it. Once
// written, a key counts as read (Scritto), so that a later save of the same
// object never puts it back over another process's later change. An object
// never loaded has read no key and changed every field: its save writes
// every key.
//
// A settings file that is a symbolic link stays one: the lock, the reading
// and the replacement are those of the file it names (inside the data
// root), so stations sharing the file through links take turns on it. A
// file without write permission is not replaced, and a save killed part
// way leaves a temporary file that the next save, under the lock, removes.
//
// The general parameters put the file in place together with a unit of the
// configuration database (model/SalvataggioImpostazioni.h): the same lock,
// the same Unisci on the file as it is then.
#pragma once

#include "storage/FileLock.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kaldu::platform {
class IniDocument;
}

namespace kaldu::core {

// A colour setting: nothing yet, the text read from the file, or a colour
// number of the Windows palette (system colours are negative:
// -2147483630 is the button text). Saved as its text.
using ValoreColore = std::variant<std::monostate, std::string, int32_t>;
std::string TestoColore(const ValoreColore& colore);

// The two system colours Load puts in place of an empty setting.
inline constexpr int32_t kColoreTestoPulsanti = -2147483630;   // &H80000012
inline constexpr int32_t kColoreFacciaPulsanti = -2147483633;  // &H8000000F

class FileINI {
public:
    // The file, a Windows path ("C:\VORSEP\KALDU2000\Kaldu.ini"), is fixed
    // here for the object's life: the application builds it from the data
    // folder as it stands before the settings are read.
    explicit FileINI(std::string nomeFile);

    // Fields in the order of the settings' interface; their INI keys are
    // listed once, in FileINI.cpp, for both Load and Save. Euro1..Euro4 and
    // AppEmailBrondavisse have no key: they hold what callers store for the
    // object's life.
    std::string AppSchedaClienteConInfoStag;
    std::string Azienda;
    int32_t Manifestazione = 0;
    std::string INIApp_Path;
    int16_t Lingua = 0;
    std::string AppFontName;
    std::string AppFontSize;
    bool AppFontBold = false;
    bool AppFontItalic = false;
    int32_t AppNumeroCopie = 0;
    bool AppIniziale = false;
    bool AppCercaSuTutte = false;
    bool AppStampaPrezzi = false;
    bool AppImpNuoviClienti = false;
    int16_t AppTipoImportazione = 0;
    std::string AppPathImportazione;
    bool AppZipFormat = false;
    std::string AppCodiceLinea;
    std::string AppCodiceDitta;
    std::string AppTipoTerm;
    std::string AppComPort;
    std::string AppComSpeed;
    std::string AppGestioneTirFC;
    std::string AppGestioneTirFCnr;
    std::string AppGestioneTirFCQta;
    std::string AppGestioneCodiceOperatore;
    bool AppIOSDevice = false;
    std::string AppPathExportApache;
    std::string AppLungBarcodeArticolo;
    std::string AppLungBarcodeColore;
    std::string AppLungBarcodeCliente;
    std::string AppLungBarcodeListino;
    std::string AppLungBarcodeSerie;
    std::string AppAziendaMobile;
    ValoreColore AppForeColor;
    ValoreColore AppBackColor;
    std::string Euro1;
    std::string Euro2;
    std::string Euro3;
    std::string Euro4;
    std::string AppGestioneCommerciale;
    std::string AppEmailBrondavisse;
    std::string AppEmailMittenteBrondavisse;
    std::string AppCodiceLDAP;
    std::string AppPrefissoTestDitta;

    // Writes the keys of this object that the file must take (see above)
    // into the file as it is now, under its lock, in one replacement of the
    // file, flushed to disk before the lock is let go; nothing when there is
    // none. A field whose text is empty leaves its key as the file holds it;
    // the keys that must be cleared get one blank. Changes no field but
    // Lingua (0 becomes 1). A file that exists but cannot be read, or is
    // read-only, is left as it is. True when the file holds this object's
    // keys (written now, or nothing to write); false, with the reason in
    // ErroreSalvataggio(), when it could not be written or refused a value
    // (a line break or a NUL: that key is not written, the others are).
    bool Save();
    // Why the last Save failed; empty after one that succeeded.
    const std::string& ErroreSalvataggio() const { return erroreSalvataggio_; }
    // The keys Save would write, set into `documento` (the file as the
    // caller, holding the lock, read it now); true when one was set. For a
    // caller that puts the file in place itself: it calls Scritto once the
    // document is in place.
    bool Unisci(platform::IniDocument& documento);
    // The keys the last Unisci set are in the file: they count as read.
    void Scritto();
    // The field of `chiave` now holds what follows from the file as Load read
    // it (the current company the start-up picked), not a change of this
    // process: rule 4 treats it as read. Nothing for an object never loaded.
    void ComeLetto(std::string_view chiave);
    // Why the last Unisci left keys out because the file cannot hold their
    // values (a line break or a NUL), naming them; empty when it set all.
    std::string ValoriRifiutati() const;
    // The keys the last Unisci (or Save) left out so.
    const std::vector<std::string>& ChiaviRifiutate() const { return rifiutate_; }
    // Reads every key into its field and applies the defaults of empty
    // settings, so that a missing file gives a complete set of defaults. A
    // value that cannot be converted leaves its field as it was.
    void Load();

    const std::string& NomeFile() const { return nomeFile_; }

    // The first key whose field this process changed since Load and whose
    // text the file cannot hold (ValoreNonAmmesso), with its reason; nothing
    // when every changed key can be written.
    std::optional<std::string> PrimoValoreNonAmmesso() const;
    // The operator code as the terminal type imposes it: never asked ("0")
    // with terminal type 1, always ("1") with type 3; any other type leaves
    // it as it is.
    void CodiceOperatoreDaTipoTerm();

private:
    // Whether key `i` of the list, whose field's text is now `testo` and
    // which the file now holds as `ora`, goes into `documento` (rules 1 to 4
    // above); `segueCambiato`: the setting it follows changed in the file.
    bool daScrivere(const platform::IniDocument& documento, const std::optional<std::string>& ora,
                    std::size_t i, const std::string& testo, bool segueCambiato) const;
    // Whether this process changed the field of key `i` since Load, judged
    // on its own text (before the mobile-export switch).
    bool campoCambiato(std::size_t i) const;

    // Every key goes through these two, on the file's content read once by
    // Load or Save. An empty file name shows "Manca Nome File Ini" for each
    // key and reads or writes nothing; an empty key or value writes nothing;
    // ScriviChiave is false when the key is not written as asked (no file
    // name, or a value the file cannot hold: the key then stays as the file
    // holds it); a value read is cut to its first 126 characters, what the 128-byte
    // buffer of the profile functions has always held (none for a missing
    // key).
    bool ScriviChiave(platform::IniDocument& documento, std::string_view sezione, std::string_view chiave,
                      const std::string& valore);
    std::optional<std::string> LeggiChiave(const platform::IniDocument* documento, std::string_view sezione,
                                           std::string_view chiave);

    std::string nomeFile_;
    // By key, in the list's order; empty until Load. The text Load read (none
    // for a missing key), the text the writing rules gave after Load, and the
    // field's own text then.
    std::vector<std::optional<std::string>> letti_;
    std::vector<std::string> caricati_;
    std::vector<std::string> propri_;
    // The keys the last Unisci set, with the text each now reads as.
    struct Impostata {
        std::size_t chiave;
        std::string letto;
        std::string scritto;
        std::string proprio;
    };
    std::vector<Impostata> daConfermare_;
    std::vector<std::string> rifiutate_;
    std::string erroreSalvataggio_;
};

// The settings file's lock, held by every writer of the file from before it
// reads the file until the file is in place. `impostazioni` is the settings
// file as the application names it (a path of this machine, a link not yet
// followed): the lock function follows it itself (PercorsoImpostazioni), so
// that every writer locks and writes the file the link names, never one
// beside it, and gives the file it locked. Writers take it in turn
// (storage::lockInTurn): at once when free, else waited for,
// blocked until the holder lets it go, up to two minutes with the wait
// shown (its notice names the file); then kaldu::Error 3045. A link that
// leads out of the data root or cannot be followed: kaldu::Error 75. Once it
// is held, the temporary files a save killed before its rename left beside
// the file are removed.
struct ImpostazioniBloccate {
    std::filesystem::path file;  // the settings file itself, links followed
    storage::FileLock blocco;
};
ImpostazioniBloccate BloccoImpostazioni(const std::filesystem::path& impostazioni);
// The same lock taken only when it is free at once and nobody waits for it,
// else kaldu::Error 3045: for a caller that holds something else and waits
// only with nothing held.
ImpostazioniBloccate ProvaBloccoImpostazioni(const std::filesystem::path& impostazioni);

// The settings file itself: `file` (or the Windows path `nomeFile`) with
// its links followed, inside the data root (platform::finalTarget), else
// kaldu::Error 75.
std::filesystem::path PercorsoImpostazioni(const std::filesystem::path& file);
std::filesystem::path PercorsoImpostazioni(const std::string& nomeFile);

// Why `valore` cannot be the text of the settings key `chiave`, in the
// user's words, or nothing: a line break or a NUL (the file is one line per
// key), or a character Windows-1252 has no byte for (the file would hold
// "?" in its place and read back another value). Every window that writes
// the settings file refuses such a value with this reason.
std::optional<std::string> ValoreNonAmmesso(std::string_view chiave, const std::string& valore);

}  // namespace kaldu::core
