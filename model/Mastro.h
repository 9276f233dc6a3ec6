// Master accounts: a `mastro` is a ledger account of the host accounting
// under which a company's customers are kept at an event, with its line,
// description, offer series and starting number; `Mastri` is the list of
// one company's accounts at one event, kept in table
// "MastriPerAzienda/Manifestazione" and written through on Add and Remove.
#pragma once

#include "model/KeyedList.h"
#include "model/LastError.h"
#include "model/RecordFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kaldu::model {

class mastro {
public:
    std::string codice;  // master account code
    std::string Linea;   // product line; 2 blanks for none
    std::string Descrizione;
    std::string serie;                // offer series
    std::int32_t NumeroPartenza = 0;  // starting number of the series
};

// A row of "MastriPerAzienda/Manifestazione": one account with the company
// and event of its list.
struct RigaMastro {
    std::string Azienda;
    std::int32_t Manifestazione = 0;
    std::string Mastro;
    std::string Linea;
    std::string Descrizione;
    std::string Serie;
    std::int32_t NumeroPartenza = 0;

    // The columns of the row, in the order Add writes them.
    static const CampiRecord<RigaMastro>& Campi();
};

class Mastri : public LastError {
public:
    using Pointer = std::shared_ptr<mastro>;

    std::string CodiceAzienda;
    std::int32_t Manifestazione = 0;

    // Line filling first: a Linea that is blank once trimmed becomes exactly
    // 2 blanks, in the caller's variable too. Lists the account at the end
    // under codice + Linea (a key already listed is error 457, raised before
    // the table is touched) and writes its row, added or changed. Errors
    // reach the caller. DatabaseCorrente ends released.
    Pointer Add(const std::string& codice, std::string& Linea, const std::string& Descrizione,
                const std::string& serie, std::int32_t NumeroPartenza);
    // Line filling, then lists an account read from the table; memory only.
    Pointer AddFromDB(const std::string& codice, std::string& Linea, const std::string& Descrizione,
                      const std::string& serie, std::int32_t NumeroPartenza);
    // By key (codice + Linea) or position from 1; error 5 when none.
    Pointer Item(const IndexKey& vntIndexKey) const { return list_.ItemOrRaise(vntIndexKey); }
    std::int32_t Count() const noexcept { return list_.Count(); }
    // Deletes the account's row and takes it out of the list. Skip-on-error:
    // a key or position naming none deletes nothing. DatabaseCorrente ends
    // released.
    void Remove(const IndexKey& vntIndexKey);
    // Every listed account removed with its row, then each of `nuovi` added
    // as Add adds it (line filling, error 457 for a key already listed, the
    // row added or changed): what Remove(1) until Count is 0 and one Add per
    // account do, on one record set of the table, so that a whole list is
    // rewritten at the cost of its rows. Errors reach the caller, with the
    // list changed up to them; DatabaseCorrente ends released.
    void Sostituisci(const std::vector<mastro>& nuovi);
    std::vector<Pointer> NewEnum() const { return list_.NewEnum(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    KeyedList<mastro> list_;
};

}  // namespace kaldu::model
