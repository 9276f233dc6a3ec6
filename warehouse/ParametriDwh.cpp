// The link parameter file: codec, reading, writing and checks.
#include "warehouse/ParametriDwh.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "platform/DataRoot.h"
#include "platform/Error.h"
#include "platform/FixedFolders.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/cp1252.h"
#include "storage/Database.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kaldu::warehouse {

namespace fs = std::filesystem;

// Turns the link settings into a fixed-width text file and back, and judges them before they are
// stored. This table drives both directions and the checks: a row's position is its record's
// position in the file, so reordering rows makes existing files decode into the wrong fields.
// Reading goes from finding the file to decoding it and then looking into the load's database;
// writing runs every check first and replaces the file only when all of them return an empty text.
// Expected faults come back as an outcome or a message, not as an exception.
const std::array<RigaParametroDwh, kRigheParametro> kRigheParametriDwh = {{
    {"Locazione DB = ", "LocazioneDB", 30, &ParametriDwh::LocazioneDB, false},
    {"Codice Ditta = ", "CodiceDitta", 3, &ParametriDwh::CodiceDitta, true},
    {"IndirizzoIP  = ", "IndirizzoIP", 30, &ParametriDwh::IndirizzoIP, false},
    {"Stagione Conf= ", "Stagione", 4, &ParametriDwh::Stagione, true},
    {"Cliente    Da= ", "ClienteDa", 7, &ParametriDwh::ClienteDa, true},
    {"Cliente    a = ", "ClienteA", 7, &ParametriDwh::ClienteA, true},
    {"Fatture  Da  = ", "FattureDa", 6, &ParametriDwh::FattureDa, true},
    {"Eserzizio Bil= ", "EsercizioBil", 3, &ParametriDwh::EsercizioBil, true},
}};

namespace {

// The settings file has its own fixed folder, independent of the LocazioneDB stored inside it; the
// file has to be found before that value is known.
constexpr const char* kCartellaParametri = "c:\\vorsep\\system.net\\";
constexpr const char* kCarattereNonAmmesso = ": carattere non ammesso";

// `s` cut or blank-padded to n bytes.
std::string aLarghezza(std::string_view s, std::size_t n) {
    // Counts bytes, so text must already be Windows-1252 here; cutting UTF-8 could split a
    // character. With n = 3, "12" gives "12 " and "1234" gives "123".
    std::string r(s.substr(0, std::min(n, s.size())));
    r.resize(n, ' ');
    return r;
}

// Works byte by byte; the unsigned char parameter matters because std::tolower is undefined for
// negative values, which bytes above 0x7f would be in a signed char.
std::string minuscolo(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// `dentro` is `cartella` or lies inside it (both host paths, case ignored).
bool contenuto(const fs::path& dentro, const fs::path& cartella) {
    // Purely textual: links are not followed, so callers pass paths already resolved.
    const std::string d = minuscolo(dentro.lexically_normal().string());
    std::string c = minuscolo(cartella.lexically_normal().string());
    // Normalising keeps a trailing slash, which would make "/dati/" differ from "/dati".
    while (c.size() > 1 && c.back() == '/')
        c.pop_back();
    // The character after the prefix must be a slash: "/dati/dwh" lies inside "/dati", while
    // "/dati2" shares the prefix but does not.
    return d == c || (d.size() > c.size() && d.compare(0, c.size(), c) == 0 && d[c.size()] == '/');
}

// The one check every setting passes: no control character (a tab, a line
// end, DEL, ...), which a record of the file, a host command and a Windows
// path alike cannot hold, and nothing the file's code page lacks (an emoji,
// a CJK character, a combining accent), which the file would keep as a '?':
// a value other than the one confirmed. The fault, or "".
std::string controlloCaratteri(std::string_view nome, std::string_view valore) {
    // Read as unsigned, the bytes of a multi-byte UTF-8 character are 0x80 or more and pass; as
    // signed chars they would be negative and count as control characters.
    for (unsigned char c : valore)
        if (c < 0x20 || c == 0x7f)
            return std::string(nome) + ": carattere di controllo non ammesso";
    // A round trip through the code page finds what it lacks: a character that comes back
    // different could not be stored faithfully.
    if (platform::cp1252ToUtf8(platform::utf8ToCp1252(valore)) != valore)
        return std::string(nome) + kCarattereNonAmmesso;
    return "";
}

}  // namespace

// The code becomes part of a file name, so letters and digits only: no separator or dot can lead
// the path to another folder.
bool CodiceAziendaValido(std::string_view azienda) {
    return !azienda.empty() && azienda.size() <= 10 &&
           std::all_of(azienda.begin(), azienda.end(), [](unsigned char c) { return std::isalnum(c); });
}

// Does not check the code; callers run CodiceAziendaValido first. Code "01" gives "01dwhnt.ini" in
// the fixed folder.
std::string PercorsoFileParametriDwh(std::string_view azienda) {
    return std::string(kCartellaParametri) + std::string(azienda) + "dwhnt.ini";
}

// Goes by position alone and does not compare the labels. A shorter file is refused as a whole,
// while bytes beyond the expected length are ignored.
std::optional<ParametriDwh> DecodificaParametriDwh(std::string_view bytes) {
    if (bytes.size() < kLunghezzaFileParametri)
        return std::nullopt;
    ParametriDwh p;
    for (std::size_t i = 0; i < kRigheParametro; ++i) {
        const auto& r = kRigheParametriDwh[i];
        // Skips the 20 bytes of the label and takes only the field's own width, not the whole
        // value area. Padding stays in the value: a company code "12" is read as "12 ", so users
        // of the values trim them.
        const std::string_view valore = bytes.substr(i * kLunghezzaRigaParametro + 20, r.larghezza);
        p.*r.campo = platform::cp1252ToUtf8(valore);
    }
    return p;
}

// Each record is a 20-byte label, the value area and one closing blank, with no line end. This sum
// has to equal kLunghezzaRigaParametro, the step by which decoding advances.
std::string CodificaParametriDwh(const ParametriDwh& p) {
    std::string out;
    out.reserve(kLunghezzaFileParametri);
    for (const auto& r : kRigheParametriDwh) {
        out += aLarghezza(r.etichetta, 20);
        // Converted before padding, so that an accented letter takes one byte and the records
        // after it keep their offsets.
        out += aLarghezza(platform::utf8ToCp1252(p.*r.campo), kLunghezzaValoreParametro);
        out += ' ';
    }
    return out;
}

// Gives the settings as a later read would return them, cut and blank-padded to their widths, so
// they can be compared with settings read from the file. The result is dereferenced unchecked
// because encoding always writes all the records.
ParametriDwh NormalizzaParametriDwh(const ParametriDwh& p) {
    return *DecodificaParametriDwh(CodificaParametriDwh(p));
}

// The switch has no default, so a compiler can warn when a new outcome lacks its text; the empty
// text after it serves values outside the enumeration.
const char* TestoEsitoLettura(EsitoLetturaParametri e) {
    switch (e) {
    case EsitoLetturaParametri::Letti:
        return "letti";
    case EsitoLetturaParametri::Mancante:
        return "File di Parametri per DataWareHouse non Trovato";
    case EsitoLetturaParametri::Vuoto:
        return "File di Parametri per DataWareHouse vuoto";
    case EsitoLetturaParametri::Corto:
        return "File di Parametri per DataWareHouse incompleto";
    case EsitoLetturaParametri::Illeggibile:
        return "File di Parametri per DataWareHouse illeggibile";
    case EsitoLetturaParametri::NonUnFile:
        return "File di Parametri per DataWareHouse: al suo posto non c'e' un file";
    }
    return "";
}

namespace {

// Lets a failing branch set the reason and return in one statement; callers that want no reason
// pass null.
EsitoLetturaParametri conMotivo(std::string* perche, EsitoLetturaParametri esito, std::string testo) {
    if (perche)
        *perche = std::move(testo);
    return esito;
}

}  // namespace

// Here Letti means only that a regular file stands at the name; nothing has been read yet.
// `perche` is left untouched when the file is missing or found, so a caller should start with it
// empty.
EsitoLetturaParametri TrovaFileParametriDwh(std::string_view azienda, fs::path& file, std::string* perche) {
    if (!CodiceAziendaValido(azienda))
        return conMotivo(perche, EsitoLetturaParametri::Illeggibile, "Codice azienda non valido");
    const std::string nome = PercorsoFileParametriDwh(azienda);
    try {
        // Judged where a link leads, as writing judges it: a pipe would
        // hang the read, and nothing outside the data root is read.
        file = platform::finalTarget(platform::resolvePath(nome));
    } catch (const Error& e) {
        // A link that leads out of the data root or cannot be followed.
        return conMotivo(perche, EsitoLetturaParametri::NonUnFile, e.description());
    }
    std::error_code ec;
    const fs::file_status stato = fs::status(file, ec);
    // Tested before `ec`, which may be set for a missing file too; the other order could report a
    // missing file as unreadable.
    if (stato.type() == fs::file_type::not_found)
        return EsitoLetturaParametri::Mancante;
    if (ec)
        return conMotivo(perche, EsitoLetturaParametri::Illeggibile, nome + ": " + ec.message());
    if (fs::is_directory(stato))
        return conMotivo(perche, EsitoLetturaParametri::NonUnFile, nome + ": e' una cartella, non un file");
    if (!fs::is_regular_file(stato))
        return conMotivo(perche, EsitoLetturaParametri::NonUnFile,
                         nome + ": non e' un file ma una pipe o un dispositivo");
    return EsitoLetturaParametri::Letti;
}

// `p` is reset first, so every outcome other than Letti leaves default settings. `azzera` is only
// ever raised, never cleared: the caller sets its starting value.
EsitoLetturaParametri LeggiParametriDwh(std::string_view azienda, ParametriDwh& p, bool& azzera,
                                        std::string* perche) {
    p = ParametriDwh{};
    fs::path file;
    if (const auto trovato = TrovaFileParametriDwh(azienda, file, perche);
        trovato != EsitoLetturaParametri::Letti)
        return trovato;
    std::string bytes;
    {
        const std::string nome = PercorsoFileParametriDwh(azienda);
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return conMotivo(perche, EsitoLetturaParametri::Illeggibile, nome + ": " + std::strerror(errno));
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return conMotivo(perche, EsitoLetturaParametri::Illeggibile, nome + ": " + std::strerror(errno));
    }
    if (bytes.empty())
        return EsitoLetturaParametri::Vuoto;
    const auto letti = DecodificaParametriDwh(bytes);
    if (!letti)
        return EsitoLetturaParametri::Corto;
    p = *letti;

    // Borrows the global current database for one query. After a successful read it is always
    // empty, whatever it held before, so the caller must open its own afterwards.
    auto& dbCorrente = core::G().DatabaseCorrente;
    try {
        dbCorrente = storage::Database::open(platform::resolvePath(PercorsoDbDwhDa(p)));
        // One "L" row in ERRORI is enough to ask for the reset. The record set ends with the try
        // block, before the database is closed.
        auto rs = dbCorrente->openQuery("select * from errori Where tipo = 'L';");
        if (!rs.eof())
            azzera = true;
    } catch (const Error&) {
        // No database or no ERRORI: the flag keeps its value.
    }
    if (dbCorrente)
        dbCorrente->close();
    dbCorrente.reset();
    return EsitoLetturaParametri::Letti;
}

std::string ControllaFileParametriDwh(std::string_view azienda) {
    if (!CodiceAziendaValido(azienda))
        return "Codice azienda non valido";
    try {
        // Called only for the exception it throws when the name cannot be replaced; the returned
        // target is not needed.
        platform::replacementTarget(platform::resolvePath(PercorsoFileParametriDwh(azienda)));
    } catch (const Error& e) {
        return e.description();
    }
    return "";
}

// Returns an empty text on success, otherwise the first fault found. Nothing is created on disk
// until all three checks have passed.
std::string ScriviParametriDwh(std::string_view azienda, const ParametriDwh& p) {
    // What stands at the file's name is said before the settings: no
    // setting can be stored there.
    if (std::string e = ControllaFileParametriDwh(azienda); !e.empty())
        return e;
    if (std::string e = ControllaLocazioneDB(p.LocazioneDB); !e.empty())
        return e;
    if (std::string e = ControllaParametriDwh(p); !e.empty())
        return e;
    try {
        const fs::path file = platform::resolvePath(PercorsoFileParametriDwh(azienda));
        fs::create_directories(file.parent_path());
        // Created in the destination's own folder, which therefore has to exist by now.
        platform::ReplacementFile out(file.parent_path());
        std::string perche;
        // Short-circuiting keeps the order open, write, commit and stops at the first failure.
        // Only commit fills `perche`, so the message has no reason attached when opening or
        // writing fails.
        if (!out.opened() || !out.write(CodificaParametriDwh(p)) || !out.commit(file, &perche))
            return "Impossibile scrivere " + PercorsoFileParametriDwh(azienda) +
                   (perche.empty() ? "" : ": " + perche);
        return "";
    } catch (const Error& e) {
        return e.description();
    } catch (const fs::filesystem_error& e) {
        return e.what();
    }
}

std::string ControllaParametriDwh(const ParametriDwh& p) {
    for (const auto& r : kRigheParametriDwh) {
        // Trailing blanks are dropped first, since values decoded from the file carry their
        // padding.
        const std::string valore = core::RTrim(p.*r.campo);
        if (std::string e = controlloCaratteri(r.nome, valore); !e.empty())
            return e;
        // Measured in Windows-1252 bytes, as stored: "è" takes two bytes in UTF-8 but counts as
        // one here. A ClienteDa of 8 characters fails against its width of 7.
        if (platform::utf8ToCp1252(valore).size() > r.larghezza)
            return std::string(r.nome) + ": al massimo " + std::to_string(r.larghezza) + " caratteri";
        if (!r.argomentoHost)
            continue;
        // The values are joined into one command line for the host's
        // interpreter: what separates arguments or commands, quotes and
        // what is not printable ASCII could change the command.
        for (unsigned char c : valore)
            if (c < 0x20 || c > 0x7e ||
                std::string_view(",;'\"`|&$<>\\").find(char(c)) != std::string_view::npos)
                return std::string(r.nome) + kCarattereNonAmmesso;
    }
    // Unlike the host arguments, which may be blank, the address is required. Only its characters
    // are judged, so host names and dotted or colon-separated addresses all pass, while an inner
    // blank is refused.
    const std::string ip = core::Trim(p.IndirizzoIP);
    if (ip.empty())
        return "IndirizzoIP: valore mancante";
    for (unsigned char c : ip)
        if (!(std::isalnum(c) || c == '.' || c == ':' || c == '-'))
            return "IndirizzoIP: indirizzo non valido";
    return "";
}

std::string ControllaLocazioneDB(std::string_view locazione) {
    if (std::string e = controlloCaratteri("LocazioneDB", locazione); !e.empty())
        return e;
    const std::string cartella = core::Trim(locazione);
    if (cartella.empty())
        return "LocazioneDB: cartella mancante";
    // What Windows refuses in a name names no folder; a '?' is also what an
    // older version stored for a character the file cannot hold.
    for (std::size_t i = 0; i < cartella.size(); ++i)
        if (std::string_view("<>\"|?*").find(cartella[i]) != std::string_view::npos ||
            (cartella[i] == ':' && i != 1))
            return std::string("LocazioneDB") + kCarattereNonAmmesso;
    // Runs after the character test, which allows a colon only in second place, as in "c:\dwh".
    if (!platform::hasDrive(cartella))
        return "LocazioneDB: serve un percorso completo (unita' e cartella)";
    try {
        // Judged where the links lead: a link inside the root may point at
        // a company folder, or out of the root. The database file itself
        // may be a link too.
        const auto reale = [](const fs::path& p) { return fs::weakly_canonical(p); };
        // The root is resolved like the folders compared with it; otherwise a root reached through
        // a link would seem not to contain them.
        const fs::path radice = reale(platform::DataRoot::current());
        const fs::path dove = reale(platform::resolvePath(cartella));
        const fs::path file = reale(platform::resolvePath(cartella + "\\vorsep.mdb"));
        // The data folder in use may differ from the fixed one, so both are protected; when none
        // is configured the two coincide.
        std::string datiWin = core::G().PercorsoApplicazione;
        if (core::Trim(datiWin).empty())
            datiWin = platform::kDataFolder;
        const fs::path modelli = reale(platform::resolvePath(platform::kTemplateFolder));
        const fs::path cartelleDati[] = {reale(platform::resolvePath(datiWin)),
                                         reale(platform::resolvePath(platform::kDataFolder))};
        // Both the named folder and the folder where vorsep.mdb really lies must pass, because a
        // link on the file alone can lead elsewhere.
        for (const fs::path& d : {dove, file.parent_path()}) {
            if (!contenuto(d, radice))
                return "LocazioneDB: percorso fuori dall'archivio dei dati";
            for (const fs::path& dati : cartelleDati) {
                // Strictly below a data folder, the first step down decides: "azienda01/dwh" is
                // refused because of "azienda01", while "dwh" passes.
                if (contenuto(d, dati) && !contenuto(dati, d) &&
                    minuscolo(d.lexically_relative(dati).begin()->string()).starts_with("azienda"))
                    return "LocazioneDB: non puo' essere la cartella di un'azienda";
                // Containment both ways means the same folder, so other subfolders of the data
                // folder remain allowed.
                if (contenuto(d, dati) && contenuto(dati, d))
                    return "LocazioneDB: non puo' essere la cartella dei dati";
            }
            if (contenuto(d, modelli) && contenuto(modelli, d))
                return "LocazioneDB: non puo' essere la cartella dei modelli";
        }
    } catch (const Error&) {
        return "LocazioneDB: percorso fuori dall'archivio dei dati";
    } catch (const fs::filesystem_error&) {
        return "LocazioneDB: percorso non leggibile";
    }
    return "";
}

// Trimming is essential: a decoded location is padded to 30 characters, and the blanks would end
// up in the middle of the path.
std::string PercorsoDbDwhDa(const ParametriDwh& p) {
    return core::Trim(p.LocazioneDB) + "\\vorsep.mdb";
}

}  // namespace kaldu::warehouse
