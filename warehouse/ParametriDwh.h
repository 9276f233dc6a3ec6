// The link parameter file of a company and its settings.
//
// "c:\vorsep\system.net\" + company code + "dwhnt.ini" (a fixed folder that
// does not follow the data folder): eight records of 51 bytes, Windows-1252,
// no separators and no line ends; each record is a 20-byte label (never
// read), a 30-byte value and one end byte (never read). The records, their
// labels and the width each setting keeps are listed once, in
// kRigheParametriDwh, and serve reading and writing alike.
//
// Reading never creates the file, and a file that is missing, empty or
// shorter than 408 bytes is reported and leaves the settings empty: a
// company never runs with the settings of the one before. Something else
// standing at the file's name (a folder, a pipe, a link out of the data
// root) is never opened: reading says what it is.
//
// The settings are checked before any exchange (ControllaParametriDwh):
// none longer than its width, nor holding a control character or a
// character the file's code page (Windows-1252) cannot hold, which the file
// would keep as a '?' (one rule for all eight, controlloCaratteri); the
// values that become host command arguments without what could change the
// command (",", ";", quotes, the shell's operators, anything outside
// printable ASCII). The warehouse folder is checked by ControllaLocazioneDB,
// where its links lead: a Windows folder (no character Windows refuses in a
// name), and since a full reload replaces the database in it, a folder of
// its own inside the data root, not the data folder nor a company folder.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kaldu::warehouse {

struct ParametriDwh {
    std::string LocazioneDB;   // 30 characters, trailing blanks included
    std::string CodiceDitta;   // 3
    std::string IndirizzoIP;   // 30
    std::string Stagione;      // 4
    std::string ClienteDa;     // 7
    std::string ClienteA;      // 7
    std::string FattureDa;     // 6
    std::string EsercizioBil;  // 3

    friend bool operator==(const ParametriDwh&, const ParametriDwh&) = default;
};

struct RigaParametroDwh {
    const char* etichetta;  // as written, padded to 20 bytes
    const char* nome;       // the setting, as the command line names it
    std::size_t larghezza;  // characters kept of the 30-byte value
    std::string ParametriDwh::*campo;
    bool argomentoHost;  // sent to the host programs
};

inline constexpr std::size_t kLunghezzaRigaParametro = 51;
inline constexpr std::size_t kRigheParametro = 8;
inline constexpr std::size_t kLunghezzaFileParametri = kLunghezzaRigaParametro * kRigheParametro;
inline constexpr std::size_t kLunghezzaValoreParametro = 30;

extern const std::array<RigaParametroDwh, kRigheParametro> kRigheParametriDwh;

// A company code that can name the file: letters and digits, at most 10.
bool CodiceAziendaValido(std::string_view azienda);

// "c:\vorsep\system.net\01dwhnt.ini" for company 01.
std::string PercorsoFileParametriDwh(std::string_view azienda);

// The settings of 408 bytes of file (shorter input: nullopt).
std::optional<ParametriDwh> DecodificaParametriDwh(std::string_view bytes);
// The 408 bytes of the file; each value left-aligned, blank-padded and cut
// to 30 characters, the end byte a blank.
std::string CodificaParametriDwh(const ParametriDwh& p);

// Each setting kept at its width (as reading the file would keep it).
ParametriDwh NormalizzaParametriDwh(const ParametriDwh& p);

// The box's words for a file that is there but cannot be read, before
// the reason.
inline constexpr const char* kParametriDwhNonLeggibili =
    "Attenzione File di Parametri per DataWareHouse non leggibile: ";

// NonUnFile: something that is no file to read stands at the file's name
// (a folder, a pipe or a device, a link that leads out of the data root).
enum class EsitoLetturaParametri { Letti, Mancante, Vuoto, Corto, Illeggibile, NonUnFile };
const char* TestoEsitoLettura(EsitoLetturaParametri e);

// Whether the file of `azienda` is there to read: Letti with its host path
// in `file` (links followed) when a plain file is there; else Mancante,
// or NonUnFile or Illeggibile with what stands in the way in `perche`.
EsitoLetturaParametri TrovaFileParametriDwh(std::string_view azienda, std::filesystem::path& file,
                                            std::string* perche = nullptr);

// Reads the file of `azienda` into `p` (cleared first). When it was read,
// sets `azzera` to true if the warehouse database holds an ERRORI row of
// kind "L" (never to false), through core::G().DatabaseCorrente, which is
// released at the end. When it is NonUnFile or Illeggibile, `perche` (when
// given) gets what stands in the way, naming the file.
EsitoLetturaParametri LeggiParametriDwh(std::string_view azienda, ParametriDwh& p, bool& azzera,
                                        std::string* perche = nullptr);

// Why the file of `azienda` cannot be put in place, under the rule of every
// file the system puts in place (platform::replacementTarget: a folder, a
// pipe, a read-only file, a dangling link or one out of the data root), or
// "" when it can.
std::string ControllaFileParametriDwh(std::string_view azienda);

// Writes the file of `azienda` whole (temporary file and rename), making its
// folder; the file's place (ControllaFileParametriDwh), then the settings
// are checked first. An error text, or "" when stored.
std::string ScriviParametriDwh(std::string_view azienda, const ParametriDwh& p);

// The first fault of the host arguments, or "".
std::string ControllaParametriDwh(const ParametriDwh& p);
// The fault of a warehouse folder, or "".
std::string ControllaLocazioneDB(std::string_view locazione);

// The warehouse database file: trimmed LocazioneDB + "\vorsep.mdb".
std::string PercorsoDbDwhDa(const ParametriDwh& p);

}  // namespace kaldu::warehouse
