// What the terminal operations share (Comune.h).
#include "terminal/Comune.h"

#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Regional.h"
#include "platform/UiServices.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "terminal/Terminale.h"

#include <algorithm>
#include <cctype>

namespace kaldu::terminal {

// Holds the hourglass for as long as the object lives, so early returns and exceptions restore the
// pointer too. The destructor sets the default pointer, not the one found at the start.
Clessidra::Clessidra() {
    platform::uiServices().setPointer(platform::POINTER_HOURGLASS);
}

Clessidra::~Clessidra() {
    platform::uiServices().setPointer(platform::POINTER_DEFAULT);
}

// One to three letters or digits. The code becomes part of names such as "R2" + code + ".DAT", so
// separators, dots, blanks and wildcards must not get through.
bool CodiceValido(const std::string& codice) {
    if (codice.empty() || codice.size() > 3)
        return false;
    return std::all_of(codice.begin(), codice.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Folds the participations into one entry per company, in order of first appearance and with the
// first spelling met. Participations A1/X, a1/Y and A1/x give one entry A1 with collections X and
// Y.
std::vector<AziendaEvento> AziendeDellEvento(Esito& esito) {
    std::vector<AziendaEvento> aziende;
    auto evento = model::Applicazione().Manifestazione();
    if (!evento)
        return aziende;
    auto partecipazioni = evento->AziendeManifestazione();
    if (!partecipazioni)
        return aziende;
    for (const auto& p : *partecipazioni) {
        const std::string codice = core::Trim(p->codice);
        if (!CodiceValido(codice)) {
            // A company can take part several times, so its bad code is looked for, quotes
            // included, among the errors already in `esito` and reported once.
            const bool giaDetto = std::any_of(esito.errori.begin(), esito.errori.end(), [&](const auto& e) {
                return e.find("'" + codice + "'") != std::string::npos;
            });
            if (!giaDetto)
                esito.errore("company code '" + codice + "' cannot name a file or folder: left out");
            continue;
        }
        auto it = std::find_if(aziende.begin(), aziende.end(), [&](const AziendaEvento& a) {
            return core::UCase(a.codice) == core::UCase(codice);
        });
        // The entry is made before the collection is looked at, so a company whose collections are
        // all blank is still listed, with none. The iterator is taken again because push_back may
        // invalidate it.
        if (it == aziende.end()) {
            aziende.push_back({codice, {}});
            it = aziende.end() - 1;
        }
        // Cut before the comparison: codes that agree in their first five characters count as one
        // collection.
        const std::string collezione = core::Left(core::Trim(p->collezione), 5);
        if (collezione.empty())
            continue;
        const bool presente =
            std::any_of(it->collezioni.begin(), it->collezioni.end(),
                        [&](const std::string& c) { return core::UCase(c) == core::UCase(collezione); });
        if (!presente)
            it->collezioni.push_back(collezione);
    }
    return aziende;
}

std::string PercorsoTerminale() {
    return platform::joinWindowsPath(core::G().PercorsoApplicazione, "terminal.mdb");
}

std::string CartellaLavoro() {
    return platform::joinWindowsPath(core::G().PercorsoApplicazione, "TMP");
}

std::shared_ptr<storage::Database> ApriTerminale() {
    const auto file = platform::resolvePath(PercorsoTerminale());
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        try {
            storage::CreateFromSchema("terminal", file);
        } catch (const Error&) {
            // Made meanwhile by another station, or not makeable: open() says which.
        }
    }
    return storage::Database::open(file);
}

std::filesystem::path PreparaCartellaLavoro() {
    const std::string cartella = CartellaLavoro();
    if (!platform::FolderExists(cartella)) {
        try {
            platform::MkDir(cartella);
        } catch (const Error&) {
            if (!platform::FolderExists(cartella))  // made meanwhile by another station is no error
                throw;
        }
    }
    return platform::resolvePath(cartella);
}

// A separator that is empty or longer than one character leaves the NumberFormat default in place.
core::NumberFormat FormatoRegionale() {
    const platform::RegionalSettings r = platform::regionalSettings();
    core::NumberFormat nf;
    if (r.decimalSeparator.size() == 1)
        nf.decimal = r.decimalSeparator[0];
    if (r.thousandsSeparator.size() == 1)
        nf.thousands = r.thousandsSeparator[0];
    return nf;
}

// Works on the digits, never on a floating-point value, and rounds halves to the even hundredth.
// With a decimal comma, "0,015" gives 2 and "0,025" also gives 2, while "0,0251" gives 3. Blank
// text is 0; nullopt means unreadable or out of range.
std::optional<std::int32_t> PrezzoInCentesimi(const std::string& testo, const core::NumberFormat& nf) {
    const std::string t = core::Trim(testo);
    if (t.empty())
        return 0;
    std::size_t i = 0;
    bool negativo = false;
    if (t[i] == '+' || t[i] == '-')
        negativo = t[i++] == '-';
    std::string interi, decimali;
    bool virgola = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9')
            (virgola ? decimali : interi) += c;
        else if (c == nf.decimal && !virgola)
            virgola = true;
        else if (c == nf.thousands && !virgola)
            continue;
        else
            return std::nullopt;
    }
    // A lone sign or separator holds no digit and is refused, unlike blank text.
    if (interi.empty() && decimali.empty())
        return std::nullopt;
    // Whole hundredths, then the rest decides the rounding.
    const std::string centesimi = (interi.empty() ? "0" : interi) + (decimali + "00").substr(0, 2);
    const std::string resto = decimali.size() > 2 ? decimali.substr(2) : std::string();
    // Leading zeros do not count towards the limit. Twelve digits always fit std::stoll, which
    // would throw on an overlong number.
    const auto inizio = centesimi.find_first_not_of('0');
    if (inizio != std::string::npos && centesimi.size() - inizio > 12)
        return std::nullopt;
    std::int64_t v = inizio == std::string::npos ? 0 : std::stoll(centesimi.substr(inizio));
    if (!resto.empty()) {
        const bool oltreMeta =
            resto[0] > '5' || (resto[0] == '5' && resto.find_first_not_of('0', 1) != std::string::npos);
        const bool meta = resto[0] == '5' && !oltreMeta;
        if (oltreMeta || (meta && (v % 2) == 1))
            ++v;
    }
    if (negativo)
        v = -v;
    // Checked after rounding, which can itself pass the limit: "21474836,475" rounds up to
    // 2147483648 and is refused.
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// The check comes first, so when it throws the caller gets no path to open.
std::filesystem::path DatabaseAzienda(const std::string& codice) {
    model::RifiutaSeRicostruzioneInterrotta(codice);
    return platform::resolvePath(platform::joinWindowsPath(model::CartellaAzienda(codice), "vorsep.mdb"));
}

}  // namespace kaldu::terminal
