// The trees of the sales-area groups window (AlberoAree.h).
#include "terminal/AlberoAree.h"

#include "core/Vb.h"

#include <algorithm>

namespace kaldu::terminal {

namespace {

// Cuts or pads to exactly `larghezza` characters: with width 5, "AB" becomes "AB" plus three
// blanks and "ABCDEF" becomes "ABCDE".
std::string Campo(const std::string& valore, std::size_t larghezza) {
    // Widths count characters; ASCII text, the usual case, by bytes.
    const bool ascii = std::all_of(valore.begin(), valore.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string s = valore.substr(0, larghezza);
        s.resize(larghezza, ' ');
        return s;
    }
    const std::string s = core::Left(valore, larghezza);
    // Left has already cut the text to the width, so the subtraction cannot go below zero.
    return s + core::Space(larghezza - core::Len(s));
}

}  // namespace

// The values are passed by position, so their order must follow ChiaveListino. The seven fields
// before Istante take 2+5+7+5+2+30+15 = 66 characters.
ChiaveListino Allinea(const ChiaveListino& c) {
    return {Campo(c.Azienda, 2),      Campo(c.Collezione, 5),
            Campo(c.Raggr, 7),        Campo(c.Divisa, 5),
            Campo(c.um, 2),           Campo(c.Scelta_Coll, 30),
            Campo(c.Descr_Raggr, 15), Campo(c.Istante, LUNGHEZZA_ISTANTE)};
}

// Fixed widths take the place of separators: each field starts at a known position whatever its
// content. Blanks inside a value become '_' just like the padding.
std::string ComponiChiave(const ChiaveListino& c) {
    const ChiaveListino a = Allinea(c);
    std::string k =
        a.Azienda + a.Collezione + a.Raggr + a.Divisa + a.um + a.Scelta_Coll + a.Descr_Raggr + a.Istante;
    std::replace(k.begin(), k.end(), ' ', '_');
    return k;
}

std::string RinnovaChiave(const std::string& chiave, const std::string& istante) {
    // Character positions, as the key is sliced everywhere else: a key whose
    // fields hold accented letters is still 81 characters, not bytes.
    std::string k = core::Left(chiave, INIZIO_ISTANTE);
    // A key shorter than INIZIO_ISTANTE is filled up first, so that the new instant still starts
    // at its fixed position.
    k += core::Space(INIZIO_ISTANTE - core::Len(k));
    return k + Campo(istante, LUNGHEZZA_ISTANTE);
}

// Lets a padded field match its unpadded value: "EUR  " equals "EUR". Case still counts.
bool UgualiSenzaSpazi(const std::string& a, const std::string& b) {
    return core::Trim(a) == core::Trim(b);
}

std::string Albero::Indice(const std::string& chiave) {
    // Keys are nearly always ASCII: folded here byte by byte, the rest by
    // the full rule.
    std::string k = chiave;
    for (char& c : k) {
        // Starts again from the untouched `chiave`, dropping what was folded so far, so the whole
        // key follows one rule.
        if (static_cast<unsigned char>(c) >= 0x80)
            return core::UCase(chiave);
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return k;
}

// Gives nullptr for an empty key, a key already present in any case, or a parent not yet in the
// tree. Parents must therefore be added first, which sets the order in nodi_ that Rimuovi depends
// on.
Nodo* Albero::Aggiungi(Nodo nodo) {
    if (nodo.chiave.empty() || indice_.count(Indice(nodo.chiave)))
        return nullptr;
    if (!nodo.padre.empty() && !indice_.count(Indice(nodo.padre)))
        return nullptr;
    // Stores the parent's key as the parent spells it, because Figli, Rimuovi and CambiaChiave
    // compare padre with exact case.
    nodo.padre = nodo.padre.empty() ? "" : Trova(nodo.padre)->chiave;
    // Must precede push_back: size() is then the position the new node will get.
    indice_.emplace(Indice(nodo.chiave), nodi_.size());
    nodi_.push_back(std::move(nodo));
    // Points into nodi_, so it must not be held across Rimuovi or Clear.
    return &nodi_.back();
}

Nodo* Albero::Trova(const std::string& chiave) {
    const auto it = indice_.find(Indice(chiave));
    return it == indice_.end() ? nullptr : &nodi_[it->second];
}

const Nodo* Albero::Trova(const std::string& chiave) const {
    const auto it = indice_.find(Indice(chiave));
    return it == indice_.end() ? nullptr : &nodi_[it->second];
}

bool Albero::Rimuovi(const std::string& dato) {
    const Nodo* n = Trova(dato);
    if (!n)
        return false;
    // A copy, since n points into nodi_, whose elements move during the erase.
    const std::string chiave = n->chiave;
    // A node comes after its parent, so one pass finds every descendant.
    std::unordered_map<std::string, bool> via{{chiave, true}};
    std::erase_if(nodi_, [&](const Nodo& n) {
        // With A, A1 under A and A11 under A1, removing A puts A1 into `via`, which then catches
        // A11.
        if (n.chiave == chiave || (!n.padre.empty() && via.count(n.padre))) {
            via.emplace(n.chiave, true);
            return true;
        }
        return false;
    });
    // Erasing shifts the positions of later nodes, so the old index entries no longer hold.
    reindicizza();
    return true;
}

bool Albero::CambiaChiave(const std::string& data, const std::string& nuova) {
    const auto it = indice_.find(Indice(data));
    // The new key is refused when it is already indexed, which includes the node's own key in
    // different case.
    if (it == indice_.end() || nuova.empty() || indice_.count(Indice(nuova)))
        return false;
    // Read before the erase below, which invalidates `it`.
    const std::size_t i = it->second;
    const std::string vecchia = nodi_[i].chiave;
    indice_.erase(it);
    indice_.emplace(Indice(nuova), i);
    nodi_[i].chiave = nuova;
    // Direct children alone name the old key; deeper nodes refer to their own parents and need no
    // change. Positions stay as they were, so no reindexing is needed.
    for (auto& n : nodi_)
        if (n.padre == vecchia)
            n.padre = nuova;
    return true;
}

// Returns direct children in insertion order. An unknown key gives an empty list, the same as a
// node without children.
std::vector<Nodo*> Albero::Figli(const std::string& data) {
    std::vector<Nodo*> out;
    const Nodo* p = Trova(data);
    if (!p)
        return out;
    const std::string chiave = p->chiave;
    for (auto& n : nodi_)
        if (!n.padre.empty() && n.padre == chiave)
            out.push_back(&n);
    return out;
}

std::vector<const Nodo*> Albero::Figli(const std::string& data) const {
    std::vector<const Nodo*> out;
    const Nodo* p = Trova(data);
    if (!p)
        return out;
    const std::string chiave = p->chiave;
    for (const auto& n : nodi_)
        if (!n.padre.empty() && n.padre == chiave)
            out.push_back(&n);
    return out;
}

void Albero::Clear() {
    nodi_.clear();
    indice_.clear();
}

void Albero::EspandiTutti(bool espanso) {
    for (auto& n : nodi_)
        n.espanso = espanso;
}

// Rebuilds the map from folded key to position in nodi_; needed after anything that moves nodes.
void Albero::reindicizza() {
    indice_.clear();
    for (std::size_t i = 0; i < nodi_.size(); ++i)
        indice_.emplace(Indice(nodi_[i].chiave), i);
}

}  // namespace kaldu::terminal
