// The trees of the sales-area groups window, without any window: a keyed
// node collection as the tree views keep it, and the 81-character key of a
// price list.
//
// Nodes keep their insertion order (the trees' "node order"); every key is
// unique within one tree, keys comparing without regard to case as the
// tree control's do; a node's `padre` is spelt as its parent's key; a node's children are the nodes whose
// parent key names it, in insertion order. Removing a node removes its children.
//
// A price-list node carries its fields in `listino`: the key is only an
// identifier. The key text is built as it always was (blanks written as
// "_"), but nothing reads the fields back from it, so a value holding "_"
// survives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kaldu::terminal {

// Node images of both trees.
inline constexpr int IMMAGINE_AZIENDA = 1;  // a company and collection of TV_AC
inline constexpr int IMMAGINE_LISTINO = 3;  // a price list
inline constexpr int IMMAGINE_GRUPPO = 4;   // a group (sales area) of TV_NEWAC

// Fore colours: a price list in no group, and one in a group (the system's
// button-text colour).
inline constexpr std::uint32_t COLORE_LIBERO = 255;
inline constexpr std::uint32_t COLORE_IN_GRUPPO = 0x80000012;

// The fields of a price list, as AreeDiVendita stores them (blanks kept).
struct ChiaveListino {
    std::string Azienda;      // 2
    std::string Collezione;   // 5
    std::string Raggr;        // 7
    std::string Divisa;       // 5
    std::string um;           // 2
    std::string Scelta_Coll;  // 30
    std::string Descr_Raggr;  // 15
    std::string Istante;      // 15, not stored
    friend bool operator==(const ChiaveListino&, const ChiaveListino&) = default;
};

inline constexpr std::size_t LUNGHEZZA_CHIAVE = 81;
inline constexpr std::size_t INIZIO_ISTANTE = 66;  // characters 67 to 81
inline constexpr std::size_t LUNGHEZZA_ISTANTE = 15;

// Each field cut or padded with blanks to its width in the key, as the
// stored rows take them from the key.
ChiaveListino Allinea(const ChiaveListino& c);

// The key of a price list: the fields aligned, every blank written as "_".
std::string ComponiChiave(const ChiaveListino& c);

// `chiave` padded with blanks to 81 characters (cut beyond), its last 15
// characters replaced by `istante`; every other character kept as it is.
std::string RinnovaChiave(const std::string& chiave, const std::string& istante);

// True when two values are equal once leading and trailing blanks are
// removed from both, letter case counting.
bool UgualiSenzaSpazi(const std::string& a, const std::string& b);

struct Nodo {
    std::string chiave;
    std::string padre;  // empty: a root
    std::string testo;
    int immagine = 0;
    int immagineSelezionata = 0;
    std::uint32_t colore = COLORE_IN_GRUPPO;
    bool espanso = false;
    std::optional<ChiaveListino> listino;  // price-list nodes only
    std::string codiceArea;                // a group shown from AreeDiVendita: its Codice
};

class Albero {
public:
    // Adds a node after every other. Refused (nullptr) when the key is empty
    // or taken, or when the parent key names no node.
    Nodo* Aggiungi(Nodo nodo);
    Nodo* Trova(const std::string& chiave);
    const Nodo* Trova(const std::string& chiave) const;
    // Removes the node and its descendants; false when the key names no node.
    bool Rimuovi(const std::string& chiave);
    // Gives a node a new key, its children following; false when the new key
    // is taken or empty, or the old one names no node.
    bool CambiaChiave(const std::string& vecchia, const std::string& nuova);

    std::vector<Nodo*> Figli(const std::string& chiave);
    std::vector<const Nodo*> Figli(const std::string& chiave) const;
    // Every node in node order.
    const std::vector<Nodo>& Nodi() const noexcept { return nodi_; }
    std::vector<Nodo>& Nodi() noexcept { return nodi_; }
    std::size_t Count() const noexcept { return nodi_.size(); }
    bool Vuoto() const noexcept { return nodi_.empty(); }
    void Clear();

    void EspandiTutti(bool espanso);

private:
    void reindicizza();
    static std::string Indice(const std::string& chiave);
    std::vector<Nodo> nodi_;
    std::unordered_map<std::string, std::size_t> indice_;
};

}  // namespace kaldu::terminal
