// The master-account grid's rows, their rules, the check and the rebuild.
#include "model/GrigliaMastri.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "model/Mastro.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <map>
#include <optional>

namespace kaldu::model {

const std::array<ColonnaGrigliaMastri, kNumeroColonneMastri> kColonneMastri = {{
    {"Linea", 500, ""},
    {"Codice Mastro", 600, ""},
    {"Descrizione Mastro", 3400, ""},
    {"Serie Offerta", 600, ""},
    {"Numero Iniziale", 1000, "0"},
}};

namespace {

bool soloCifre(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

void critico(const std::string& testo) {
    core::Messaggio(testo, platform::MB_ICONSTOP);
}

const std::string& cella(const RigaGrigliaMastri& r, int c) {
    static const std::string vuota;
    return std::size_t(c) < r.size() ? r[std::size_t(c)] : vuota;
}

// The line as Mastri::Add stores it: two blanks for none.
std::string lineaRiempita(const std::string& linea) {
    return core::Trim(linea).empty() ? std::string("  ") : linea;
}

// The start number as a 32-bit whole number, or nothing when the cell
// cannot be one (overflow, not a number).
std::optional<int32_t> numeroPartenza(const std::string& testo) {
    core::SkipOnError passo;
    int32_t n = 0;
    if (!passo.step([&] { n = core::CLng(testo); }))
        return std::nullopt;
    return n;
}

std::string nomeRiga(const RigaGrigliaMastri& r) {
    std::string nome = core::Trim(cella(r, kColCodice));
    if (!core::Trim(cella(r, kColLinea)).empty())
        nome += " Linea " + core::Trim(cella(r, kColLinea));
    return nome;
}

}  // namespace

std::string NormalizzaCellaMastri(int colonna, const std::string& testo) {
    switch (colonna) {
    case kColCodice: {
        const std::string t = core::Trim(testo);
        if (soloCifre(t)) {
            // Format "00" of a whole number, without passing through a
            // floating-point number that would round a long code.
            const auto primaCifra = t.find_first_not_of('0');
            const std::string cifre = primaCifra == std::string::npos ? "0" : t.substr(primaCifra);
            return cifre.size() < 2 ? "0" + cifre : cifre;
        }
        if (core::IsNumeric(t) || core::IsNumeric(t, core::NumberFormat{'.', ','})) {
            // "7.6" would become "08" and "-5" "-05": a code nobody typed.
            critico(kMsgCodiceNonIntero);
            return {};
        }
        return testo;
    }
    case kColSerie: {
        const std::string t = core::UCase(core::Trim(testo));
        if (core::Len(t) > 2) {
            critico(kMsgSerieLunga);
            return {};
        }
        return t;
    }
    case kColNumero:
        return core::IsNumeric(testo) ? testo : std::string();
    default:
        return testo;
    }
}

void GrigliaMastri::CaricaGrigliaMastri(const Mastri& mastri) {
    DatiGriglia.clear();
    for (const auto& m : mastri)
        DatiGriglia.push_back(
            {m->Linea, m->codice, m->Descrizione, m->serie, std::to_string(m->NumeroPartenza)});
}

RigaGrigliaMastri GrigliaMastri::RigaNuova() {
    RigaGrigliaMastri r;
    for (const auto& c : kColonneMastri)
        r.emplace_back(c.predefinito);
    return r;
}

bool GrigliaMastri::RigaVuota(const RigaGrigliaMastri& riga) {
    for (int c : {kColCodice, kColDescrizione, kColSerie, kColNumero})
        if (!core::Trim(cella(riga, c)).empty())
            return false;
    return true;
}

bool GrigliaMastri::ControllaGrigliaMastri() const {
    for (const auto& r : DatiGriglia) {
        if (RigaVuota(r))
            continue;
        for (int c : {kColCodice, kColDescrizione, kColSerie, kColNumero}) {
            if (core::Trim(cella(r, c)).empty()) {
                critico(kMsgCompletaMastri);
                return false;
            }
        }
    }
    // The rows the list would refuse, named all at once: the rebuild must
    // not remove an account it cannot add back.
    std::string problemi;
    std::map<std::string, bool, core::CaseInsensitiveLess> chiavi;
    for (const auto& r : DatiGriglia) {
        if (RigaVuota(r))
            continue;
        const std::string chiave = core::Trim(cella(r, kColCodice)) + lineaRiempita(cella(r, kColLinea));
        if (auto [it, nuova] = chiavi.emplace(chiave, false); !nuova) {
            if (!it->second)
                problemi += "\rMastro " + nomeRiga(r) + " ripetuto";
            it->second = true;
        }
        if (!numeroPartenza(cella(r, kColNumero)))
            problemi += "\rMastro " + nomeRiga(r) + ": Numero Iniziale fuori limite";
    }
    if (!problemi.empty()) {
        critico("Mastri non registrabili:" + problemi);
        return false;
    }
    return true;
}

void GrigliaMastri::SalvaGrigliaMastri(Mastri& mastri) const {
    std::vector<mastro> nuovi;
    for (const auto& r : DatiGriglia) {
        if (RigaVuota(r))
            continue;
        const auto numero = numeroPartenza(cella(r, kColNumero));
        if (!numero)
            throw Error(errnum::Overflow, "Numero Iniziale fuori limite: " + cella(r, kColNumero));
        mastro m;
        m.codice = core::Trim(cella(r, kColCodice));
        m.Linea = cella(r, kColLinea);
        m.Descrizione = core::Trim(cella(r, kColDescrizione));
        m.serie = core::Trim(cella(r, kColSerie));
        m.NumeroPartenza = *numero;
        nuovi.push_back(std::move(m));
    }
    // Every account removed with its row, then one added per row, on one
    // record set of the table.
    mastri.Sostituisci(nuovi);
}

}  // namespace kaldu::model
