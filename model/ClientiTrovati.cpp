// The list of customers found (ClientiTrovati.h).
#include "model/ClientiTrovati.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Linea.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/Database.h"

#include <charconv>

namespace kaldu::model {

namespace {

// Widths in twips of columns 0 to 6; column 7 is 1755 with several
// companies, the rest of the grid otherwise.
constexpr std::array<int, 7> kLarghezzeFisse{15, 960, 855, 4005, 550, 2445, 960};
constexpr int kLarghezzaIndirizzo = 1755;
// Twips held back from the grid's width before the last visible column takes what remains.
constexpr int kMargineGriglia = 350;

// Accepts a text only when, once trimmed, all of it is a decimal integer that fits 32 bits. " 42 "
// gives 42 and "-7" gives -7, while "", "+5", "12a" and "3000000000" give nothing.
std::optional<std::int32_t> numeroIntero(const std::string& testo) {
    const std::string t = core::Trim(testo);
    std::int32_t v = 0;
    const auto [fine, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars reports success on "12a" after reading 12, so the end pointer must also have
    // reached the end of the text.
    if (t.empty() || ec != std::errc() || fine != t.data() + t.size())
        return std::nullopt;
    return v;
}

}  // namespace

// Only the start of the company name is upper-cased, so `ditta` must already be in capitals:
// "Borvami Srl" matches "BORVAMI". A leading space in the name prevents the match.
bool NomeDiDitta(std::string_view ragioneSociale, std::string_view ditta) {
    return ragioneSociale.size() >= ditta.size() &&
           core::UCase(ragioneSociale.substr(0, ditta.size())) == ditta;
}

ElencoClientiTrovati::ElencoClientiTrovati(std::string ragioneSociale, bool piuAziende)
    : ragioneSociale_(std::move(ragioneSociale)), piuAziende_(piuAziende) {
    // The firm variants are settled here once, so headings and field names stay the same for every
    // later load. A search over all companies has no Keyrag column, so column 2 then stays empty
    // under its Keyrag heading.
    const bool keyrag = NomeDiDitta(ragioneSociale_, kDittaKeyrag);
    const bool fatturato = NomeDiDitta(ragioneSociale_, kDittaFatturato);
    intestazioni_ = {"Serial",
                     "Codice",
                     keyrag ? "Keyrag" : "_",
                     "Ragione Sociale",
                     fatturato ? "Fatturato" : "Classe",
                     "Citta",
                     "Nazione",
                     "Indirizzo",
                     "Azienda",
                     "codice Azienda"};
    campi_ = intestazioni_;
    // The lookup in carica ignores case but not spaces, so the heading "codice Azienda" would
    // never find the column codiceazienda.
    campi_[9] = "CodiceAzienda";
}

// The fixed columns add up to 9790 twips. In a grid of 12000, one company leaves column 7 with
// 12000 - 350 - 9790 = 1860; with several, column 7 takes 1755 and column 8 gets the last 105.
std::array<int, kColonneClienti> ElencoClientiTrovati::larghezze(int larghezzaGriglia) const {
    std::array<int, kColonneClienti> w{};
    int somma = 0;
    for (std::size_t i = 0; i < kLarghezzeFisse.size(); ++i) {
        w[i] = kLarghezzeFisse[i];
        somma += w[i];
    }
    if (piuAziende_) {
        w[7] = kLarghezzaIndirizzo;
        somma += w[7];
        // A grid too narrow for the fixed columns would give a negative width, so the remainder
        // stops at 0.
        w[8] = std::max(0, larghezzaGriglia - kMargineGriglia - somma);
    } else {
        w[7] = std::max(0, larghezzaGriglia - kMargineGriglia - somma);
        w[8] = 0;
    }
    // The company code has no width on screen, but aziendaDaAttivare reads it from the row.
    w[9] = 0;
    return w;
}

// Replaces the rows of an earlier load. The result is used up by the walk, so it cannot be loaded
// a second time.
void ElencoClientiTrovati::carica(UnioneOrdinata& risultato) {
    righe_.clear();
    // Field positions looked up once; -1 for a field the result lacks.
    std::array<int, kColonneClienti> posizioni{};
    for (int c = 0; c < kColonneClienti; ++c) {
        posizioni[c] = -1;
        // Searched by hand because fieldIndex raises 3265 for an absent name, while here an absent
        // column is allowed.
        for (int i = 0; i < risultato.fieldCount(); ++i)
            if (core::UCase(risultato.fieldName(i)) == core::UCase(campi_[c])) {
                posizioni[c] = i;
                break;
            }
    }
    for (; !risultato.eof(); risultato.moveNext()) {
        RigaClienti riga;
        for (int c = 0; c < kColonneClienti; ++c)
            if (posizioni[c] >= 0)
                riga[c] = risultato.field(posizioni[c]).textOr();
        righe_.push_back(std::move(riga));
    }
}

// Only the serial can fall back on `precedente`; name, account and code are taken from the row
// even when empty.
std::optional<ClienteScelto> ElencoClientiTrovati::leggi(int riga, const ClienteScelto& precedente) const {
    if (riga < 0 || riga >= int(righe_.size()))
        return std::nullopt;
    const RigaClienti& r = righe_[std::size_t(riga)];
    ClienteScelto s;
    s.ClienteSerial = numeroIntero(r[0]).value_or(precedente.ClienteSerial);
    s.Cliente = r[3];
    // The account is the first two characters of the customer code: "10ABC" gives "10".
    s.ClienteMastro = core::Left(r[1], 2);
    s.ClienteCodice = r[1];
    return s;
}

std::optional<std::string> ElencoClientiTrovati::aziendaDaAttivare(int riga,
                                                                   const std::string& aziendaSelezionata,
                                                                   const Aziende& aziende) const {
    if (!piuAziende_ || riga < 0 || riga >= int(righe_.size()))
        return std::nullopt;
    const std::string codice = core::Trim(righe_[std::size_t(riga)][9]);
    // The codes are compared with regard to case once both are trimmed. An empty code is turned
    // away before the company lookup.
    if (codice.empty() || codice == core::Trim(aziendaSelezionata) || !aziende.Item(codice))
        return std::nullopt;
    return codice;
}

// The title is empty when the company is unknown. An unknown line leaves the company name alone; a
// known one gives, for example, "Ditta LINEA: 01 Estate".
std::string TitoloClientiTrovati(const std::string& azienda, const std::string& linea) {
    auto aziende = Applicazione().Aziende();
    auto a = aziende ? aziende->Item(azienda) : nullptr;
    if (!a)
        return {};
    std::string titolo = core::Trim(a->RagioneSociale);
    if (core::Trim(linea).empty())
        return titolo;
    auto linee = a->Linee();
    auto l = linee ? linee->Item(linea) : nullptr;
    // The line code is tried first as given, since stored codes may carry spaces, and trimmed only
    // if that finds nothing.
    if (!l)
        l = linee ? linee->Item(core::Trim(linea)) : nullptr;
    if (l)
        titolo += " LINEA: " + core::Trim(l->Linea) + " " + core::Trim(l->Descrizione);
    return titolo;
}

std::vector<std::pair<std::string, std::string>> LeggiSchedaCliente(std::int32_t serial) {
    std::vector<std::pair<std::string, std::string>> campi;
    auto aziende = Applicazione().Aziende();
    auto a = aziende ? aziende->Item(core::G().AziendaSelezionata) : nullptr;
    // An unconfigured company is an error, so that an empty list can only mean that no customer
    // has the serial.
    if (!a)
        throw Error(errnum::InvalidProcedureCall,
                    "company " + core::G().AziendaSelezionata + " is not configured");
    // Called before the database is opened, so an error raised here stops the read before it
    // touches the file.
    RifiutaSeRicostruzioneInterrotta(a->Azienda);
    const auto file = platform::resolvePath(platform::joinWindowsPath(a->GetPath(), "vorsep.mdb"));
    auto db = storage::Database::open(file, {.readOnly = true});
    auto rs = db->openQuery("SELECT * FROM clienti WHERE serial = ?", {serial});
    if (rs.eof())
        return campi;
    // The pairs keep the table's column order and raw names; EtichettaCampoCliente turns a name
    // into its label.
    for (int i = 0; i < rs.fieldCount(); ++i)
        campi.emplace_back(rs.fieldName(i), rs.field(i).textOr());
    return campi;
}

namespace {

// Column of clienti, label on the customer's card.
constexpr std::pair<const char*, const char*> kEtichetteClienti[] = {
    {"serial", "Serial"},
    {"cliente", "Codice Cliente"},
    {"keyrag", "Chiave Ragione Sociale"},
    {"Attivita", "Attività"},
    {"ragione_sociale1", "Ragione Sociale"},
    {"ragione_sociale2", "Ragione Sociale (seguito)"},
    {"Indirizzo", "Indirizzo"},
    {"CAP", "CAP"},
    {"Localita", "Località"},
    {"Provincia", "Provincia"},
    {"Nazione", "Nazione"},
    {"Telefono", "Telefono"},
    {"Pagamento", "Pagamento"},
    {"Banca_app1", "Banca d'Appoggio"},
    {"Banca_app2", "Banca d'Appoggio (seguito)"},
    {"abi", "ABI"},
    {"cab", "CAB"},
    {"Agente", "Agente"},
    {"Zona", "Zona"},
    {"Resa", "Resa"},
    {"Spedizioniere", "Spedizioniere"},
    {"Lingua", "Lingua"},
    {"sogiva", "Soggetto IVA"},
    {"Cint", "Codice Interno"},
    {"Codice_Fiscale", "Codice Fiscale"},
    {"Partita_Iva", "Partita IVA"},
    {"Fax", "Fax"},
    {"TipoFido", "Tipo Fido"},
    {"Importo_Fido", "Importo Fido"},
    {"Fatturato_Att", "Fatturato Anno Corrente"},
    {"Fatturato_Prec", "Fatturato Anno Precedente"},
    {"Scaduto", "Scaduto"},
    {"Ordini", "Ordini"},
    {"Mastro", "Mastro"},
    {"Sotconto", "Sottoconto"},
    {"Classe1", "Classe 1"},
    {"Rappr1", "Rappresentante 1"},
    {"Classe2", "Classe 2"},
    {"Rappr2", "Rappresentante 2"},
    {"area_vend", "Area di Vendita"},
    {"div_abi", "Divisa"},
    {"cin", "CIN"},
    {"Conto", "Conto"},
    {"CodiceIPOD", "Codice App"},
};

}  // namespace

// Both sides are upper-cased because the table mixes spellings such as "serial" and "CAP":
// "partita_iva" gives "Partita IVA". An unknown column comes back spelled as the caller wrote it.
std::string EtichettaCampoCliente(const std::string& colonna) {
    for (const auto& [nome, etichetta] : kEtichetteClienti)
        if (core::UCase(colonna) == core::UCase(nome))
            return etichetta;
    return colonna;
}

}  // namespace kaldu::model
