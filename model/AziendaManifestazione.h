// Participations: an `AziendaManifestazione` says that a company takes part
// in a fair event with one product line and one collection (price list);
// `AziendeManifestazione` is the list of one event's participations, kept
// in table AziendePerManifestazione and written through on Add and Remove.
#pragma once

#include "model/KeyedList.h"
#include "model/LastError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kaldu::storage {
class TableRecordset;
}

namespace kaldu::model {

class AziendaManifestazione {
public:
    std::string codice = "   ";        // company code
    std::int32_t Manifestazione = 0;   // event code
    std::string Linea = "  ";          // product line code
    std::string collezione = "     ";  // price-list code
    std::string Descrizione;           // description of the collection

    // The company's folder (as Azienda.GetPath gives it).
    std::string GetPath() const;
};

class AziendeManifestazione : public LastError {
public:
    using Pointer = std::shared_ptr<model::AziendaManifestazione>;

    std::int32_t Manifestazione = 0;  // the event whose participations are listed

    // The key of a participation. The company, line and collection codes are
    // joined with a separator that no code holds, so that two different
    // participations never share a key ("01B"+"BA" and "01"+"BBA" would).
    static std::string Chiave(const std::string& codice, const std::string& Linea,
                              const std::string& collezione);

    // Blank filling first: an empty Linea becomes 2 blanks, an empty
    // collezione 5, an empty Descrizione 60, in the caller's variables too.
    // Lists the participation (replacing one with the same company, line
    // and collection, which goes to the end) and writes its row. Errors
    // reach the caller with the list already changed. DatabaseCorrente ends
    // released.
    Pointer Add(const std::string& codice, std::string& Linea, std::string& collezione,
                std::string& Descrizione);
    // Blank filling, then lists a participation read from the table; memory
    // only. A key already listed is error 457 and leaves the list unchanged.
    Pointer AddFromDB(const std::string& codice, std::string& Linea, std::string& collezione,
                      std::string& Descrizione);

    // By position from 1, by key (Chiave), or by the three codes joined
    // without separator as the rest of the system writes them (the first
    // such entry). An empty reference when none.
    Pointer Item(const IndexKey& vntIndexKey) const;
    std::int32_t Count() const noexcept { return list_.Count(); }
    // Deletes the participation's row and takes it out of the list.
    // Skip-on-error: a key or position naming none changes nothing; a row
    // not found leaves only the list entry to go. DatabaseCorrente ends
    // released (untouched when nothing is named).
    void Remove(const IndexKey& vntIndexKey);
    std::vector<Pointer> NewEnum() const { return list_.NewEnum(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

    // Fills the list with the event's rows of AziendePerManifestazione, in
    // index order (company, line, collection), through a database reference
    // of its own. Skip-on-error; rows with a Null field are left out.
    void CaricaDaTabella();
    // The same through a record set on AziendePerManifestazione that the
    // caller keeps open, so that every event's participations are read on
    // one connection.
    void CaricaDa(storage::TableRecordset& righe);

    // Takes every entry out of the list; memory only.
    void SvuotaElenco() noexcept { list_.Clear(); }

private:
    std::int32_t positionOf(const IndexKey& vntIndexKey) const;
    Pointer nuova(const std::string& codice, const std::string& Linea, const std::string& collezione,
                  const std::string& Descrizione) const;

    KeyedList<model::AziendaManifestazione> list_;
};

}  // namespace kaldu::model
