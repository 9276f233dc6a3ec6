// The station settings of one installation: section "GENERAL" of the INI
// file "Kaldu.ini" (language, last company and event, screen font and
// colours, host-file import, handheld terminal, order entry, back office,
// mobile-app export). The application object creates one at start-up and
// loads it; set-up windows change its fields and save it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

    // Writes every key from its field, in one replacement of the file. A
    // field whose text is empty leaves its key as the file holds it; the
    // keys that must be cleared get one blank. Changes no field but Lingua
    // (0 becomes 1). A file that exists but cannot be read is left as it
    // is. True when the file was written; the system's own callers ignore
    // it, a window that must not report a failure as success reads it.
    bool Save();
    // The whole text Save would write (UTF-8; the file holds it in
    // Windows-1252), without writing it: for a caller that puts the file in
    // place together with another store. None when Save would write nothing.
    std::optional<std::string> TestoDaSalvare();
    // Reads every key into its field and applies the defaults of empty
    // settings, so that a missing file gives a complete set of defaults. A
    // value that cannot be converted leaves its field as it was.
    void Load();

    const std::string& NomeFile() const { return nomeFile_; }

private:
    // The file's document with every key set, and its host path; none when
    // the file is there but cannot be read (or has no usable name).
    std::optional<platform::IniDocument> documentoDaSalvare(std::optional<std::filesystem::path>& file);

    // Every key goes through these two, on the file's content read once by
    // Load or Save. An empty file name shows "Manca Nome File Ini" for each
    // key and reads or writes nothing; an empty key or value writes nothing;
    // a value read is cut to its first 126 characters, what the 128-byte
    // buffer of the profile functions has always held.
    void ScriviChiave(platform::IniDocument& documento, std::string_view sezione, std::string_view chiave,
                      const std::string& valore);
    std::string LeggiChiave(const platform::IniDocument* documento, std::string_view sezione,
                            std::string_view chiave);

    std::string nomeFile_;
};

}  // namespace kaldu::core
