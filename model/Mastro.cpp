// Master accounts of a company at an event and their rows in
// "MastriPerAzienda/Manifestazione".
#include "model/Mastro.h"

#include "core/OnError.h"
#include "core/Vb.h"
#include "model/ConfigDb.h"

namespace kaldu::model {

namespace {
// Keeps a company's accounts at one event in two places: a list keyed by codice + Linea, and table
// rows sought by event, company, codice and Linea. Add, Remove and Sostituisci change both, while
// AddFromDB fills only the list. The adding methods pad a blank Linea first, so that list key and
// row key agree. CodiceAzienda and Manifestazione must be set before a call that reaches the
// table, being part of the row key.
constexpr const char* kTabella = "MastriPerAzienda/Manifestazione";

using R = RigaMastro;

// Without one form for a missing line, "" and " " would give different keys for the same account;
// code "10" is listed as "10" plus two blanks. A Linea with text is left untrimmed.
void riempiLinea(std::string& Linea) {
    if (core::Trim(Linea).empty())
        Linea = "  ";
}

std::shared_ptr<mastro> nuovo(const std::string& codice, const std::string& Linea,
                              const std::string& Descrizione, const std::string& serie,
                              std::int32_t NumeroPartenza) {
    auto m = std::make_shared<mastro>();
    m->Linea = Linea;
    m->codice = codice;
    m->Descrizione = Descrizione;
    m->serie = serie;
    m->NumeroPartenza = NumeroPartenza;
    return m;
}
}  // namespace

const CampiRecord<RigaMastro>& RigaMastro::Campi() {
    static const CampiRecord<R> c = {
        {"Azienda", &R::Azienda},
        {"Manifestazione", &R::Manifestazione},
        {"Mastro", &R::Mastro},
        {"Linea", &R::Linea},
        {"DescrizioneMastro", &R::Descrizione},
        {"Serie", &R::Serie},
        {"NumeroPartenza", &R::NumeroPartenza},
    };
    return c;
}

Mastri::Pointer Mastri::Add(const std::string& codice, std::string& Linea, const std::string& Descrizione,
                            const std::string& serie, std::int32_t NumeroPartenza) {
    riempiLinea(Linea);
    auto m = nuovo(codice, Linea, Descrizione, serie, NumeroPartenza);
    list_.Add(m, codice + Linea);
    {
        auto db = openConfigIntoCurrent();
        auto rs = openKeyedTable(*db, kTabella);
        rs.seek("=", {Manifestazione, CodiceAzienda, codice, Linea});
        if (rs.noMatch())
            rs.addNew();
        else
            rs.edit();
        // R is filled by position, so the values must follow the member order of RigaMastro; two
        // swapped strings would still compile.
        scriviCampi(rs, R{CodiceAzienda, Manifestazione, codice, Linea, Descrizione, serie, NumeroPartenza},
                    R::Campi());
        rs.update();
        rs.close();
    }
    closeAndReleaseCurrent();
    return m;
}

Mastri::Pointer Mastri::AddFromDB(const std::string& codice, std::string& Linea,
                                  const std::string& Descrizione, const std::string& serie,
                                  std::int32_t NumeroPartenza) {
    riempiLinea(Linea);
    auto m = nuovo(codice, Linea, Descrizione, serie, NumeroPartenza);
    list_.Add(m, codice + Linea);
    return m;
}

void Mastri::Sostituisci(const std::vector<mastro>& nuovi) {
    // Declared before db and rs, so destroyed after them; it also releases the database when an
    // error leaves the function.
    struct Rilascio {
        ~Rilascio() { closeAndReleaseCurrent(); }
    } rilascio;
    auto db = openConfigIntoCurrent();
    auto rs = openKeyedTable(*db, kTabella);
    while (list_.Count() > 0) {
        const Pointer m = list_.Item(1);
        rs.seek("=", {Manifestazione, CodiceAzienda, m->codice, m->Linea});
        if (!rs.noMatch())
            rs.del();
        list_.Remove(1);
    }
    for (const auto& n : nuovi) {
        std::string linea = n.Linea;
        riempiLinea(linea);
        list_.Add(nuovo(n.codice, linea, n.Descrizione, n.serie, n.NumeroPartenza), n.codice + linea);
        // A row can still be found here when the table held one that the list did not; it is then
        // changed, not added twice.
        rs.seek("=", {Manifestazione, CodiceAzienda, n.codice, linea});
        if (rs.noMatch())
            rs.addNew();
        else
            rs.edit();
        scriviCampi(
            rs, R{CodiceAzienda, Manifestazione, n.codice, linea, n.Descrizione, n.serie, n.NumeroPartenza},
            R::Campi());
        rs.update();
    }
    rs.close();
}

void Mastri::Remove(const IndexKey& vntIndexKey) {
    core::SkipOnError steps;
    std::shared_ptr<storage::Database> db;
    steps.step([&] { db = openConfigIntoCurrent(); });
    // Fetched before the list removal because the seek needs its codice and Linea; null for an
    // unknown key skips the row delete.
    const Pointer m = list_.Item(vntIndexKey);
    if (db && m) {
        steps.step([&] {
            auto rs = openKeyedTable(*db, kTabella);
            rs.seek("=", {Manifestazione, CodiceAzienda, m->codice, m->Linea});
            if (!rs.noMatch())
                rs.del();
            rs.close();
        });
    }
    closeAndReleaseCurrent();
    // Runs even when the database did not open or the row delete failed, so the account leaves the
    // list regardless.
    steps.step([&] { list_.Remove(vntIndexKey); });
    keepError(steps);
}

}  // namespace kaldu::model
