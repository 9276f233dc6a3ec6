// Reading and writing the station settings, key by key, through the INI
// layer with the Windows profile functions' semantics, and the one way the
// file is written (see FileINI.h).
#include "core/FileINI.h"

#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "platform/Error.h"
#include "platform/FixedFolders.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/UiServices.h"
#include "platform/WaitNotice.h"
#include "platform/cp1252.h"
#include "storage/LockInTurn.h"

#include <filesystem>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace kaldu::core {

namespace {

constexpr std::string_view kSezione = "GENERAL";
// The profile functions were given a 128-byte buffer and a size of 127:
// at most 126 characters and the NUL come back.
constexpr std::size_t kLunghezzaMassima = 126;
// A plain box with no title of its own: it carries the application's name.
constexpr const char* kMancaNome = "Manca Nome File Ini";

// VB's Str: one blank before a number that is not negative.
std::string Str(int64_t n) {
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string SiNo(bool b) {
    return b ? "True" : "False";
}

// How a key's text becomes its field.
enum class Lettura {
    Testo,     // as read; an empty value takes seVuoto when given
    Cartella,  // as read; a blank folder is no folder and takes seVuoto
    Numero,    // the number at the start of the text (VB's Val)
    Intero,    // the whole text as a number; an empty or other text leaves the field
    SiNo,      // "True"/"False" in any capitals or a number; empty takes seVuoto when given,
               // else leaves the field
    SoloTrue,  // true for exactly "True", false for anything else
    Colore,    // the text as read; empty takes the colour number coloreSeVuoto
};

// How a field becomes the key's text.
enum class Scrittura {
    Valore,          // text as it stands, "True"/"False", decimal digits, a colour's text
    ConBlank,        // a number as VB's Str writes it: one blank before it when not negative
    TreCifre,        // a numeric code with at least three digits ("000"), other text unchanged
    UnBlankSeVuoto,  // one blank (which clears the key) when the text is empty or blank
    SeIOS,           // the value while the mobile export is on, else one blank
};

using Campo = std::variant<std::string FileINI::*, bool FileINI::*, int16_t FileINI::*, int32_t FileINI::*,
                           ValoreColore FileINI::*>;

struct ChiaveINI {
    const char* chiave;
    Campo campo;
    Lettura lettura;
    const char* seVuoto = nullptr;
    Scrittura scrittura = Scrittura::Valore;
    int32_t coloreSeVuoto = 0;  // the colour an empty colour setting takes
};

// Every key of section GENERAL with its field, in the order Save writes
// them. Load reads the same list; the rules that tie one setting to another
// (the font defaults, the export path cleared with the mobile export off)
// run after every key is read.
const std::vector<ChiaveINI>& chiavi() {
    using F = FileINI;
    using L = Lettura;
    using S = Scrittura;
    static const std::vector<ChiaveINI> c = {
        {"Lingua", &F::Lingua, L::Numero, nullptr, S::ConBlank},
        {"Azienda", &F::Azienda, L::Testo, nullptr, S::TreCifre},
        {"Manifestazione", &F::Manifestazione, L::Numero, nullptr, S::ConBlank},
        {"FontName", &F::AppFontName, L::Testo},
        {"FontSize", &F::AppFontSize, L::Testo},
        {"FontBold", &F::AppFontBold, L::SiNo},
        {"FontItalic", &F::AppFontItalic, L::SiNo},
        {"ForeColor", &F::AppForeColor, L::Colore, nullptr, S::Valore, kColoreTestoPulsanti},
        {"BackColor", &F::AppBackColor, L::Colore, nullptr, S::Valore, kColoreFacciaPulsanti},
        {"TipoImportazione", &F::AppTipoImportazione, L::Intero},
        {"NumeroCopie", &F::AppNumeroCopie, L::Intero},
        {"StampaPrezzi", &F::AppStampaPrezzi, L::SiNo, "True"},
        {"AppPath", &F::INIApp_Path, L::Cartella, platform::kDataFolder},
        {"Iniziale", &F::AppIniziale, L::SiNo, "True"},
        {"CercaSuTutte", &F::AppCercaSuTutte, L::SiNo, "True"},
        {"ImpNuoviClienti", &F::AppImpNuoviClienti, L::SiNo, "False"},
        {"ImportPath", &F::AppPathImportazione, L::Cartella, "A:\\"},
        {"ImportZipFormat", &F::AppZipFormat, L::SiNo, "True"},
        {"CodiceLinea", &F::AppCodiceLinea, L::Testo},
        {"CodiceDitta", &F::AppCodiceDitta, L::Testo},
        {"TipoTerm", &F::AppTipoTerm, L::Testo, "1"},
        {"ComPort", &F::AppComPort, L::Testo, "0"},
        {"ComSpeed", &F::AppComSpeed, L::Testo, "115200"},
        {"GestioneTirFC", &F::AppGestioneTirFC, L::Testo, "0"},
        {"GestioneTirFCnr", &F::AppGestioneTirFCnr, L::Testo, "0"},
        {"GestioneTirFCQta", &F::AppGestioneTirFCQta, L::Testo, "0"},
        {"GestioneCodiceOperatore", &F::AppGestioneCodiceOperatore, L::Testo, "0"},
        {"SchedaClienteInfoStagioniPrecedenti", &F::AppSchedaClienteConInfoStag, L::Testo, "0"},
        {"GestioneCommerciale", &F::AppGestioneCommerciale, L::Testo},
        {"EmailMittenteBrondavisse", &F::AppEmailMittenteBrondavisse, L::Testo},
        {"CodiceLDAP", &F::AppCodiceLDAP, L::Testo},
        {"PrefissoTestDitta", &F::AppPrefissoTestDitta, L::Testo, nullptr, S::UnBlankSeVuoto},
        {"IOSDevice", &F::AppIOSDevice, L::SoloTrue},
        {"PathApache", &F::AppPathExportApache, L::Testo, " ", S::SeIOS},
        {"IOSLungBarcodeArticolo", &F::AppLungBarcodeArticolo, L::Testo, " ", S::SeIOS},
        {"IOSLungBarcodeColore", &F::AppLungBarcodeColore, L::Testo, " ", S::SeIOS},
        {"IOSLungBarcodeCliente", &F::AppLungBarcodeCliente, L::Testo, " ", S::SeIOS},
        {"IOSLungBarcodeListino", &F::AppLungBarcodeListino, L::Testo, " ", S::SeIOS},
        {"IOSLungBarcodeSerie", &F::AppLungBarcodeSerie, L::Testo, " ", S::SeIOS},
        {"IOSAziendaMobile", &F::AppAziendaMobile, L::Testo, " ", S::SeIOS},
    };
    return c;
}

// Sets one field from its key's text. A conversion that fails raises, and
// the caller's skip-on-error leaves the field as it was.
void leggiCampo(FileINI& ini, const ChiaveINI& k, const std::string& valore) {
    std::visit(
        [&](auto campo) {
            auto& f = ini.*campo;
            using T = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<T, std::string>) {
                f = valore;
                const bool vuoto = k.lettura == Lettura::Cartella ? Trim(valore).empty() : valore.empty();
                if (vuoto && k.seVuoto)
                    f = k.seVuoto;
            } else if constexpr (std::is_same_v<T, bool>) {
                if (k.lettura == Lettura::SoloTrue)
                    f = valore == "True";
                else if (!valore.empty())
                    f = CBool(valore);
                else if (k.seVuoto)
                    f = CBool(k.seVuoto);
            } else if constexpr (std::is_same_v<T, ValoreColore>) {
                f = valore.empty() ? ValoreColore{k.coloreSeVuoto} : ValoreColore{valore};
            } else {
                const double numero = k.lettura == Lettura::Numero ? Val(valore) : CDbl(valore);
                if constexpr (std::is_same_v<T, int16_t>)
                    f = CInt(numero);
                else
                    f = CLng(numero);
            }
        },
        k.campo);
}

// The text of a field by its own writing rule, before the mobile-export
// switch decides whether its keys are written at all.
std::string testoProprio(const FileINI& ini, const ChiaveINI& k) {
    std::string testo = std::visit(
        [&](auto campo) -> std::string {
            const auto& f = ini.*campo;
            using T = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<T, std::string>)
                return f;
            else if constexpr (std::is_same_v<T, bool>)
                return SiNo(f);
            else if constexpr (std::is_same_v<T, ValoreColore>)
                return TestoColore(f);
            else
                return k.scrittura == Scrittura::ConBlank ? Str(f) : std::to_string(f);
        },
        k.campo);
    switch (k.scrittura) {
    case Scrittura::TreCifre: {
        SkipOnError err;  // a code that is no number is written unchanged
        err.step([&] { testo = Format(testo, "000"); });
        return testo;
    }
    case Scrittura::UnBlankSeVuoto:
        return Trim(testo).empty() ? " " : testo;
    default:
        return testo;
    }
}

// The text Save writes for one key.
std::string testoCampo(const FileINI& ini, const ChiaveINI& k) {
    if (k.scrittura == Scrittura::SeIOS && !ini.AppIOSDevice)
        return " ";
    return testoProprio(ini, k);
}

// The settings whose field or written text follows from another key's
// setting rather than from their own key alone:
// - an empty FontName gives the whole default font, size and style too;
// - the mobile export's keys are written only while IOSDevice is on, and
//   the export path reads as blank while it is off;
// - the current company, written to Azienda at the end, is the one the
//   start-up picked by CodiceDitta;
// - the operator code is forced by the terminal type (CodiceOperatoreDaTipoTerm),
//   and the back-office keys are cleared while GestioneCommerciale is not "S",
//   as the general parameters store them: with the setting as the file holds
//   it now, a save never writes a pair that store would never write.
// When the file holds another text for the key followed than the one this
// process read, and this save does not write that key itself, the text this
// process would derive from it is stale: the dependent key is then written
// only where this process changed its field, and with the writing rules
// applied to the other setting as the file holds it now.
struct Dipendenza {
    std::string_view chiave;
    std::string_view segue;
    // What the setting followed imposes on the dependent field, when more
    // than its own writing rule (none: the writing rule alone).
    void (*regola)(FileINI&) = nullptr;
};

// The back-office keys are cleared while the back-office export is off.
void commercialeDaGestione(FileINI& ini) {
    if (ini.AppGestioneCommerciale == "S")
        return;
    ini.AppCodiceLDAP.clear();
    ini.AppEmailMittenteBrondavisse.clear();
    ini.AppPrefissoTestDitta.clear();
}

void operatoreDaTipoTerm(FileINI& ini) {
    ini.CodiceOperatoreDaTipoTerm();
}

constexpr Dipendenza kDipendenze[] = {
    {"FontSize", "FontName"},
    {"FontBold", "FontName"},
    {"FontItalic", "FontName"},
    {"PathApache", "IOSDevice"},
    {"IOSLungBarcodeArticolo", "IOSDevice"},
    {"IOSLungBarcodeColore", "IOSDevice"},
    {"IOSLungBarcodeCliente", "IOSDevice"},
    {"IOSLungBarcodeListino", "IOSDevice"},
    {"IOSLungBarcodeSerie", "IOSDevice"},
    {"IOSAziendaMobile", "IOSDevice"},
    {"Azienda", "CodiceDitta"},
    {"GestioneCodiceOperatore", "TipoTerm", operatoreDaTipoTerm},
    {"CodiceLDAP", "GestioneCommerciale", commercialeDaGestione},
    {"EmailMittenteBrondavisse", "GestioneCommerciale", commercialeDaGestione},
    {"PrefissoTestDitta", "GestioneCommerciale", commercialeDaGestione},
};

bool haACapo(const std::string& valore) {
    return valore.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

std::size_t indiceChiave(std::string_view chiave) {
    const auto& elenco = chiavi();
    for (std::size_t i = 0; i < elenco.size(); ++i)
        if (elenco[i].chiave == chiave)
            return i;
    throw Error(errnum::InvalidProcedureCall, "no settings key " + std::string(chiave));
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

bool FileINI::ScriviChiave(platform::IniDocument& documento, std::string_view sezione,
                           std::string_view chiave, const std::string& valore) {
    if (nomeFile_.empty()) {
        platform::showMessageBox(kMancaNome, kTitoloApplicazione, platform::MB_OK);
        return false;
    }
    if (chiave.empty() || valore.empty())
        return true;                                // nothing to write: the key stays as the file holds it
    return documento.set(sezione, chiave, valore);  // false for a value the file cannot hold
}

std::optional<std::string> FileINI::LeggiChiave(const platform::IniDocument* documento,
                                                std::string_view sezione, std::string_view chiave) {
    if (nomeFile_.empty()) {
        platform::showMessageBox(kMancaNome, kTitoloApplicazione, platform::MB_OK);
        return std::nullopt;
    }
    if (!documento)
        return std::nullopt;  // no file, or one that cannot be read: every key is missing
    const auto valore = documento->get(sezione, chiave);
    if (!valore)
        return std::nullopt;
    return Left(*valore, kLunghezzaMassima);
}

bool FileINI::campoCambiato(std::size_t i) const {
    return i >= propri_.size() || testoProprio(*this, chiavi()[i]) != propri_[i];
}

bool FileINI::daScrivere(const platform::IniDocument& documento, const std::optional<std::string>& ora,
                         std::size_t i, const std::string& testo, bool segueCambiato) const {
    if (testo.empty())
        return false;
    const std::optional<std::string> letto = i < letti_.size() ? letti_[i] : std::nullopt;
    const std::string comeLetto = documento.readBack(testo);
    if (letto == comeLetto)
        return false;  // what this process read: nothing of its own to write
    if (ora == comeLetto)
        return false;  // the file holds it already
    if (segueCambiato)
        return campoCambiato(i);  // derived from a stale setting: only this process's own change
    const bool cambiato = i >= caricati_.size() || testo != caricati_[i];
    return cambiato || ora == letto;
}

bool FileINI::Unisci(platform::IniDocument& documento) {
    if (Lingua == 0)
        Lingua = 1;
    daConfermare_.clear();
    rifiutate_.clear();
    const auto& elenco = chiavi();
    // The file as it is now, before anything is set into it.
    std::vector<std::optional<std::string>> ora(elenco.size());
    for (std::size_t i = 0; i < elenco.size(); ++i)
        ora[i] = documento.get(kSezione, elenco[i].chiave);
    std::vector<std::string> testi(elenco.size());
    std::vector<char> scrivi(elenco.size());
    for (std::size_t i = 0; i < elenco.size(); ++i) {
        testi[i] = testoCampo(*this, elenco[i]);
        scrivi[i] = daScrivere(documento, ora[i], i, testi[i], false);
    }

    // The keys that follow another setting that changed in the file since
    // this process read it, and that this save leaves as the file holds it:
    // their texts are taken again with that setting as the file has it.
    FileINI vista = *this;
    std::vector<char> segueCambiato(elenco.size());
    std::vector<void (*)(FileINI&)> regole;
    for (const auto& d : kDipendenze) {
        const std::size_t seguita = indiceChiave(d.segue);
        const std::optional<std::string> letto = seguita < letti_.size() ? letti_[seguita] : std::nullopt;
        std::optional<std::string> adesso = ora[seguita];
        if (adesso)
            adesso = Left(*adesso, kLunghezzaMassima);
        if (scrivi[seguita] || adesso == letto || seguita >= letti_.size())
            continue;
        segueCambiato[indiceChiave(d.chiave)] = true;
        SkipOnError().step([&] { leggiCampo(vista, elenco[seguita], adesso.value_or(std::string())); });
        if (d.regola)
            regole.push_back(d.regola);
    }
    // The rules (each gives the same result however often it runs) once
    // every setting followed is as the file holds it.
    for (const auto regola : regole)
        regola(vista);
    for (std::size_t i = 0; i < elenco.size(); ++i) {
        if (!segueCambiato[i])
            continue;
        testi[i] = testoCampo(vista, elenco[i]);
        scrivi[i] = daScrivere(documento, ora[i], i, testi[i], true);
    }

    for (std::size_t i = 0; i < elenco.size(); ++i) {
        if (!scrivi[i])
            continue;
        if (!ScriviChiave(documento, kSezione, elenco[i].chiave, testi[i])) {
            rifiutate_.push_back(elenco[i].chiave);
            continue;
        }
        daConfermare_.push_back({i, Left(documento.readBack(testi[i]), kLunghezzaMassima), testi[i],
                                 testoProprio(*this, elenco[i])});
    }
    return !daConfermare_.empty();
}

void FileINI::Scritto() {
    const auto& elenco = chiavi();
    if (letti_.size() < elenco.size())
        letti_.resize(elenco.size());
    if (caricati_.size() < elenco.size())
        caricati_.resize(elenco.size());
    if (propri_.size() < elenco.size())
        propri_.resize(elenco.size());
    for (const auto& k : daConfermare_) {
        letti_[k.chiave] = k.letto;
        caricati_[k.chiave] = k.scritto;
        propri_[k.chiave] = k.proprio;
    }
    daConfermare_.clear();
}

void FileINI::ComeLetto(std::string_view chiave) {
    const std::size_t i = indiceChiave(chiave);
    if (i >= caricati_.size() || i >= propri_.size())
        return;  // never loaded: every field counts as changed
    caricati_[i] = testoCampo(*this, chiavi()[i]);
    propri_[i] = testoProprio(*this, chiavi()[i]);
}

std::string FileINI::ValoriRifiutati() const {
    if (rifiutate_.empty())
        return {};
    std::string elenco;
    for (const auto& chiave : rifiutate_)
        elenco += (elenco.empty() ? "" : ", ") + chiave;
    return "the settings file cannot hold the value of " + elenco + " (a line break or a NUL character)";
}

bool FileINI::Save() {
    if (Lingua == 0)
        Lingua = 1;
    erroreSalvataggio_.clear();
    if (nomeFile_.empty()) {
        platform::IniDocument scartato;  // an empty file name still shows its box for every key
        for (const auto& k : chiavi())
            ScriviChiave(scartato, kSezione, k.chiave, testoCampo(*this, k));
        erroreSalvataggio_ = "the settings file has no name";
        return false;
    }
    // Read, set and replaced under the lock: no other writer comes between
    // this reading of the file and its replacement, and the file is on disk,
    // folder included, before the next writer reads it.
    bool scritto = false;
    SkipOnError err;
    err.step([&] {
        const auto impostazioni = platform::resolvePath(nomeFile_);
        const auto bloccate = BloccoImpostazioni(impostazioni);
        const auto& file = bloccate.file;
        auto documento = platform::IniDocument::loadOrNew(file);
        if (!documento) {
            erroreSalvataggio_ = "the settings file " + file.string() + " could not be read";
            return;  // there but unreadable: never replaced blindly
        }
        const bool daScrivere = Unisci(*documento);
        if (daScrivere) {
            // The rule of every file put in place is asked of the file as
            // named: the lock has followed the link already, and a link
            // whose file went missing would leave it a new file to make,
            // where the link points, with only the keys changed here.
            platform::replacementTarget(impostazioni);
            std::string perche;
            if (!documento->save(file, &perche)) {
                erroreSalvataggio_ = perche;
                return;
            }
            Scritto();
        }
        erroreSalvataggio_ = ValoriRifiutati();
        if (!erroreSalvataggio_.empty())
            return;
        scritto = true;
    });
    if (err.number() != 0 && erroreSalvataggio_.empty())
        erroreSalvataggio_ = err.description();
    return scritto;
}

void FileINI::Load() {
    std::optional<platform::IniDocument> documento;
    SkipOnError err;  // a path that cannot be read reads as a missing file
    if (!nomeFile_.empty())
        err.step([&] { documento = platform::IniDocument::load(PercorsoImpostazioni(nomeFile_)); });
    // Each conversion that fails leaves its field as it was, and the next key
    // is read all the same.
    const auto& elenco = chiavi();
    letti_.assign(elenco.size(), std::nullopt);
    for (std::size_t i = 0; i < elenco.size(); ++i) {
        letti_[i] = LeggiChiave(documento ? &*documento : nullptr, kSezione, elenco[i].chiave);
        const std::string valore = letti_[i].value_or(std::string());
        err.step([&] { leggiCampo(*this, elenco[i], valore); });
    }

    // The rules that follow from what was read.
    if (Lingua == 0)
        Lingua = 1;
    if (AppFontName.empty()) {
        AppFontName = "Ms Sans Serif";
        AppFontSize = "8";
        AppFontBold = false;
        AppFontItalic = false;
    }
    // 0 (warehouse) and 1 (files) are the kinds there are; anything else
    // is marked as no kind at all.
    if (AppTipoImportazione != 0 && AppTipoImportazione != 1)
        AppTipoImportazione = 9;
    if (AppNumeroCopie == 0)
        AppNumeroCopie = 2;
    if (AppComSpeed == "0")
        AppComSpeed = "115200";
    if (!AppIOSDevice)
        AppPathExportApache = " ";

    // What this process has read: a save writes only what differs from it.
    caricati_.clear();
    propri_.clear();
    for (const auto& k : elenco) {
        caricati_.push_back(testoCampo(*this, k));
        propri_.push_back(testoProprio(*this, k));
    }
    daConfermare_.clear();
}

std::filesystem::path PercorsoImpostazioni(const std::filesystem::path& file) {
    return platform::finalTarget(file);
}

std::filesystem::path PercorsoImpostazioni(const std::string& nomeFile) {
    return PercorsoImpostazioni(platform::resolvePath(nomeFile));
}

namespace {

std::string avvisoAttesa(const std::filesystem::path& file) {
    return "Salvataggio impostazioni: file delle impostazioni " + file.filename().string() +
           " occupato da un altro processo, attendo";
}

// The lock of the file `impostazioni` names, taken in turn: at once only
// (attesaMs 0), or waited for with the wait shown. A link is followed
// again once the lock is held: when it was pointed elsewhere meanwhile, the
// lock of the file it names now is taken instead, so that no writer ever
// holds the lock of one file and writes another.
ImpostazioniBloccate blocca(const std::filesystem::path& impostazioni, std::int64_t attesaMs) {
    for (;;) {
        ImpostazioniBloccate b{PercorsoImpostazioni(impostazioni), {}};
        std::optional<platform::ShownWait> attesa;
        try {
            b.blocco = storage::lockInTurn(b.file, attesaMs, [&](std::int64_t trascorsi) {
                if (!attesa)
                    attesa.emplace(avvisoAttesa(b.file));
                attesa->show(trascorsi);
                platform::uiServices().processPendingMessages();
            });
        } catch (const Error& e) {
            if (e.number() != errnum::DatabaseLocked)
                throw;
            throw Error(errnum::DatabaseLocked,
                        "the settings file " + b.file.string() + " is being saved by another process");
        }
        if (PercorsoImpostazioni(impostazioni) != b.file)
            continue;
        // What a save of the file killed before its rename left: no live
        // save can own it while the lock is held.
        platform::removeReplacementLeftovers(b.file);
        return b;
    }
}

}  // namespace

ImpostazioniBloccate ProvaBloccoImpostazioni(const std::filesystem::path& impostazioni) {
    return blocca(impostazioni, 0);
}

ImpostazioniBloccate BloccoImpostazioni(const std::filesystem::path& impostazioni) {
    return blocca(impostazioni, platform::kLongestWaitMs);
}

std::optional<std::string> ValoreNonAmmesso(std::string_view chiave, const std::string& valore) {
    if (haACapo(valore))
        return "Valore non ammesso (contiene un a capo): " + std::string(chiave);
    if (platform::cp1252ToUtf8(platform::utf8ToCp1252(valore)) != valore)
        return "Valore non ammesso (contiene caratteri che il file delle impostazioni non puo' contenere): " +
               std::string(chiave) + " (" + valore + ")";
    return std::nullopt;
}

std::optional<std::string> FileINI::PrimoValoreNonAmmesso() const {
    const auto& elenco = chiavi();
    for (std::size_t i = 0; i < elenco.size(); ++i)
        if (campoCambiato(i))
            if (auto rifiuto = ValoreNonAmmesso(elenco[i].chiave, testoCampo(*this, elenco[i])))
                return rifiuto;
    return std::nullopt;
}

void FileINI::CodiceOperatoreDaTipoTerm() {
    if (AppTipoTerm == "1")
        AppGestioneCodiceOperatore = "0";
    else if (AppTipoTerm == "3")
        AppGestioneCodiceOperatore = "1";
}

}  // namespace kaldu::core
