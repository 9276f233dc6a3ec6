// Reading and writing the station settings, key by key, through the INI
// layer with the Windows profile functions' semantics.
#include "core/FileINI.h"

#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <optional>

namespace kaldu::core {

namespace {

constexpr std::string_view kSezione = "GENERAL";
// The profile functions were given a 128-byte buffer and a size of 127:
// at most 126 characters and the NUL come back.
constexpr std::size_t kLunghezzaMassima = 126;
// A plain box with no title of its own: it carries the application's name.
constexpr const char* kMancaNome = "Manca Nome File Ini";
constexpr const char* kCartellaDati = "C:\\VORSEP\\KALDU2000";

// VB's Str: one blank before a number that is not negative.
std::string Str(int64_t n) {
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string SiNo(bool b) {
    return b ? "True" : "False";
}

// A setting that is cleared is written as one blank: an empty value would
// leave the key as it was.
std::string SeAttivo(bool attivo, const std::string& valore) {
    return attivo ? valore : " ";
}

}  // namespace

std::string TestoColore(const ValoreColore& colore) {
    if (const auto* testo = std::get_if<std::string>(&colore))
        return *testo;
    if (const auto* numero = std::get_if<int32_t>(&colore))
        return std::to_string(*numero);
    return {};
}

FileINI::FileINI(std::string nomeFile) : nomeFile_(std::move(nomeFile)) {}

void FileINI::ScriviChiave(std::string_view sezione, std::string_view chiave, const std::string& valore) {
    if (nomeFile_.empty()) {
        platform::showMessageBox(kMancaNome, kTitoloApplicazione, platform::MB_OK);
        return;
    }
    if (chiave.empty() || valore.empty())
        return;
    SkipOnError err;  // a file that cannot be written stays as it was
    err.step([&] { platform::writeIniString(platform::resolvePath(nomeFile_), sezione, chiave, valore); });
}

std::string FileINI::LeggiChiave(std::string_view sezione, std::string_view chiave) {
    if (nomeFile_.empty()) {
        platform::showMessageBox(kMancaNome, kTitoloApplicazione, platform::MB_OK);
        return {};
    }
    std::string valore;
    SkipOnError err;  // a path that cannot be read reads as a missing key
    err.step([&] { valore = platform::readIniString(platform::resolvePath(nomeFile_), sezione, chiave); });
    return Left(valore, kLunghezzaMassima);
}

void FileINI::Save() {
    const auto scrivi = [&](std::string_view chiave, const std::string& valore) {
        ScriviChiave(kSezione, chiave, valore);
    };
    if (Lingua == 0)
        Lingua = 1;
    scrivi("Lingua", Str(Lingua));
    std::string azienda = Azienda;
    SkipOnError err;
    err.step([&] { azienda = Format(Azienda, "000"); });
    scrivi("Azienda", azienda);
    scrivi("Manifestazione", Str(Manifestazione));
    scrivi("FontName", AppFontName);
    scrivi("FontSize", AppFontSize);
    scrivi("FontBold", SiNo(AppFontBold));
    scrivi("FontItalic", SiNo(AppFontItalic));
    scrivi("ForeColor", TestoColore(AppForeColor));
    scrivi("BackColor", TestoColore(AppBackColor));
    scrivi("TipoImportazione", std::to_string(AppTipoImportazione));
    scrivi("NumeroCopie", std::to_string(AppNumeroCopie));
    scrivi("StampaPrezzi", SiNo(AppStampaPrezzi));
    scrivi("AppPath", INIApp_Path);
    scrivi("Iniziale", SiNo(AppIniziale));
    scrivi("CercaSuTutte", SiNo(AppCercaSuTutte));
    scrivi("ImpNuoviClienti", SiNo(AppImpNuoviClienti));
    scrivi("ImportPath", AppPathImportazione);
    scrivi("ImportZipFormat", SiNo(AppZipFormat));
    scrivi("CodiceLinea", AppCodiceLinea);
    scrivi("CodiceDitta", AppCodiceDitta);
    scrivi("TipoTerm", AppTipoTerm);
    scrivi("ComPort", AppComPort);
    scrivi("ComSpeed", AppComSpeed);
    scrivi("GestioneTirFC", AppGestioneTirFC);
    scrivi("GestioneTirFCnr", AppGestioneTirFCnr);
    scrivi("GestioneTirFCQta", AppGestioneTirFCQta);
    scrivi("GestioneCodiceOperatore", AppGestioneCodiceOperatore);
    scrivi("SchedaClienteInfoStagioniPrecedenti", AppSchedaClienteConInfoStag);
    scrivi("GestioneCommerciale", AppGestioneCommerciale);
    scrivi("EmailMittenteBrondavisse", AppEmailMittenteBrondavisse);
    scrivi("CodiceLDAP", AppCodiceLDAP);
    scrivi("PrefissoTestDitta", Trim(AppPrefissoTestDitta).empty() ? " " : AppPrefissoTestDitta);
    scrivi("IOSDevice", SiNo(AppIOSDevice));
    scrivi("PathApache", SeAttivo(AppIOSDevice, AppPathExportApache));
    scrivi("IOSLungBarcodeArticolo", SeAttivo(AppIOSDevice, AppLungBarcodeArticolo));
    scrivi("IOSLungBarcodeColore", SeAttivo(AppIOSDevice, AppLungBarcodeColore));
    scrivi("IOSLungBarcodeCliente", SeAttivo(AppIOSDevice, AppLungBarcodeCliente));
    scrivi("IOSLungBarcodeListino", SeAttivo(AppIOSDevice, AppLungBarcodeListino));
    scrivi("IOSLungBarcodeSerie", SeAttivo(AppIOSDevice, AppLungBarcodeSerie));
    scrivi("IOSAziendaMobile", SeAttivo(AppIOSDevice, AppAziendaMobile));
}

void FileINI::Load() {
    // Each conversion that fails leaves its field as it was, and the next key
    // is read all the same.
    SkipOnError err;
    const auto leggi = [&](std::string_view chiave) { return LeggiChiave(kSezione, chiave); };
    // A text setting; an empty value takes `seVuoto` when given. A value
    // that is only blanks (written in quotes) is a value and is kept.
    const auto testo = [&](std::string_view chiave, std::string& campo, const char* seVuoto = nullptr) {
        campo = leggi(chiave);
        if (seVuoto && campo.empty())
            campo = seVuoto;
    };
    // A folder setting: a blank folder is no folder, so it takes `seVuoto` too.
    const auto cartella = [&](std::string_view chiave, std::string& campo, const char* seVuoto) {
        campo = leggi(chiave);
        if (Trim(campo).empty())
            campo = seVuoto;
    };
    // A yes/no setting: "True"/"False" in any capitals or a number; an empty
    // value takes `seVuoto` when given, else leaves the field as it was.
    const auto siNo = [&](std::string_view chiave, bool& campo, std::optional<bool> seVuoto = std::nullopt) {
        const std::string valore = leggi(chiave);
        if (valore.empty() && seVuoto) {
            campo = *seVuoto;
            return;
        }
        err.step([&] { campo = CBool(valore); });
    };
    const auto colore = [&](std::string_view chiave, ValoreColore& campo, int32_t seVuoto) {
        const std::string valore = leggi(chiave);
        campo = valore.empty() ? ValoreColore{seVuoto} : ValoreColore{valore};
    };

    {
        const std::string valore = leggi("Lingua");
        err.step([&] { Lingua = CInt(Val(valore)); });
        if (Lingua == 0)
            Lingua = 1;
    }
    testo("Azienda", Azienda);
    {
        const std::string valore = leggi("Manifestazione");
        err.step([&] { Manifestazione = CLng(Val(valore)); });
    }
    testo("FontName", AppFontName);
    testo("FontSize", AppFontSize);
    siNo("FontBold", AppFontBold);
    siNo("FontItalic", AppFontItalic);
    if (AppFontName.empty()) {
        AppFontName = "Ms Sans Serif";
        AppFontSize = "8";
        AppFontBold = false;
        AppFontItalic = false;
    }
    colore("ForeColor", AppForeColor, kColoreTestoPulsanti);
    colore("BackColor", AppBackColor, kColoreFacciaPulsanti);
    {
        const std::string valore = leggi("TipoImportazione");
        err.step([&] { AppTipoImportazione = CInt(valore); });
        // 0 (warehouse) and 1 (files) are the kinds there are; anything else
        // is marked as no kind at all.
        if (AppTipoImportazione != 0 && AppTipoImportazione != 1)
            AppTipoImportazione = 9;
    }
    {
        const std::string valore = leggi("NumeroCopie");
        err.step([&] { AppNumeroCopie = CLng(valore); });
        if (AppNumeroCopie == 0)
            AppNumeroCopie = 2;
    }
    siNo("StampaPrezzi", AppStampaPrezzi, true);
    cartella("AppPath", INIApp_Path, kCartellaDati);
    siNo("Iniziale", AppIniziale, true);
    siNo("CercaSuTutte", AppCercaSuTutte, true);
    siNo("ImpNuoviClienti", AppImpNuoviClienti, false);
    cartella("ImportPath", AppPathImportazione, "A:\\");
    siNo("ImportZipFormat", AppZipFormat, true);
    testo("CodiceLinea", AppCodiceLinea);
    testo("CodiceDitta", AppCodiceDitta);
    testo("TipoTerm", AppTipoTerm, "1");
    testo("ComPort", AppComPort, "0");
    testo("ComSpeed", AppComSpeed, "115200");
    if (AppComSpeed == "0")
        AppComSpeed = "115200";
    testo("GestioneTirFC", AppGestioneTirFC, "0");
    testo("GestioneTirFCnr", AppGestioneTirFCnr, "0");
    testo("GestioneTirFCQta", AppGestioneTirFCQta, "0");
    testo("GestioneCodiceOperatore", AppGestioneCodiceOperatore, "0");
    testo("SchedaClienteInfoStagioniPrecedenti", AppSchedaClienteConInfoStag, "0");
    testo("GestioneCommerciale", AppGestioneCommerciale);
    testo("EmailMittenteBrondavisse", AppEmailMittenteBrondavisse);
    testo("CodiceLDAP", AppCodiceLDAP);
    testo("PrefissoTestDitta", AppPrefissoTestDitta);
    // The export path is read before the switch that may clear it.
    testo("PathApache", AppPathExportApache, " ");
    AppIOSDevice = leggi("IOSDevice") == "True";
    if (!AppIOSDevice)
        AppPathExportApache = " ";
    testo("IOSLungBarcodeArticolo", AppLungBarcodeArticolo, " ");
    testo("IOSLungBarcodeColore", AppLungBarcodeColore, " ");
    testo("IOSLungBarcodeCliente", AppLungBarcodeCliente, " ");
    testo("IOSLungBarcodeListino", AppLungBarcodeListino, " ");
    testo("IOSLungBarcodeSerie", AppLungBarcodeSerie, " ");
    testo("IOSAziendaMobile", AppAziendaMobile, " ");
}

}  // namespace kaldu::core
