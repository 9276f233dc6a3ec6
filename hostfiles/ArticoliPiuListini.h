// The article variants that the current event prices in two or more
// collections of their company, the marks that choose which of their
// prices to delete, and the delete.
//
// A variant is the serial with its grouping, currency, unit, colour type and
// cost code; the rows of one variant are consecutive in `righe`, ordered by
// price-list code. A marked row (`selezionata`) is a price to delete.
//
// Each row keeps the serial it was read with and its key as stored, so the
// delete removes exactly the row listed, whether or not its serial still
// has an article. The deletes of one company run in one transaction: a
// company's prices are all deleted or, when one delete fails, none. A
// company database another station holds is waited for, as an order
// registration waits (model/AttesaDatabase.h).
//
// Codes that differ only in blanks are one code: the rows of a variant are
// found, and the marks checked, on the trimmed codes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kaldu::hostfiles {

inline constexpr const char* kSelezionaPrezzi = "Seleziona i Prezzi da Cancellare";
inline constexpr const char* kSelezionaPerArticolo = "Seleziona i prezzi da cancellare per ogni Articolo!!";

inline const std::string kTestoVuoto;

// A listed price row. Its texts point into the pool of its load (a load can
// list hundreds of thousands of rows that share a few codes, which would
// otherwise be copied into every row): a row is valid while the
// ArticoliPiuListini that loaded it, or a copy of it, lives.
struct RigaPrezzo {
    enum Campo { Azienda, Articolo, Divisa, Prezzo, Listino, Raggr, Um, TipoColore, CodiCosto, kCampi };

    const std::string& azienda() const { return *testi[Azienda]; }    // company code, trimmed
    const std::string& articolo() const { return *testi[Articolo]; }  // "" when the serial has no article
    // The row's codes and price, as stored.
    const std::string& divisa() const { return *testi[Divisa]; }
    const std::string& prezzo() const { return *testi[Prezzo]; }
    const std::string& listino() const { return *testi[Listino]; }
    const std::string& raggr() const { return *testi[Raggr]; }
    const std::string& um() const { return *testi[Um]; }
    const std::string& tipoColore() const { return *testi[TipoColore]; }
    const std::string& codiCosto() const { return *testi[CodiCosto]; }

    std::array<const std::string*, kCampi> testi{&kTestoVuoto, &kTestoVuoto, &kTestoVuoto,
                                                 &kTestoVuoto, &kTestoVuoto, &kTestoVuoto,
                                                 &kTestoVuoto, &kTestoVuoto, &kTestoVuoto};
    std::int64_t serial = 0;
    bool selezionata = false;
};

enum class VerificaSegni {
    Valida,
    NessunaSelezionata,    // no row is marked
    PiuPrezziPerArticolo,  // an article keeps more than one price
};

struct EsitoCancellazione {
    std::int64_t cancellate = 0;
    std::int64_t nonTrovate = 0;      // rows another station removed meanwhile
    std::vector<std::string> errori;  // companies whose deletes were undone, and why
};

class ArticoliPiuListini {
public:
    // A deque: a load can list hundreds of thousands of rows, and a
    // vector's regrowth would copy them and touch twice their memory.
    std::deque<RigaPrezzo> righe;
    // Price-list codes (trimmed) of the rows, in the order first met.
    std::vector<std::string> listini;
    // One line per company database that could not be read.
    std::vector<std::string> errori;

    // Reads the companies and collections of the current event and fills
    // righe, listini and errori anew.
    void carica();

    // Marks every row, then unmarks those of the price lists to keep
    // (trimmed codes, compared exactly). Nothing happens without lists.
    void aggiorna(const std::set<std::string>& listiniDaTenere);
    // The same for the one price list chosen in the combo box; nothing for "".
    void scegliCollezione(const std::string& listino);

    VerificaSegni verifica() const;
    // Deletes the marked rows, company by company; `errori` names the
    // companies whose deletes did not happen.
    EsitoCancellazione cancella() const;

private:
    struct HashTesto {
        using is_transparent = void;
        std::size_t operator()(std::string_view t) const noexcept { return std::hash<std::string_view>{}(t); }
    };
    using Testi = std::unordered_set<std::string, HashTesto, std::equal_to<>>;
    // The texts the rows point to; shared by copies, which share the rows.
    std::shared_ptr<Testi> testi_ = std::make_shared<Testi>();
    const std::string* interna(std::string_view testo);
};

// The query of one company: the distinct price rows whose price list is one
// of `quanti` bound collection codes; "" when there are none.
std::string QueryArticoliPiuListini(int quanti);

}  // namespace kaldu::hostfiles
