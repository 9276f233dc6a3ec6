// The nodes of a keyed tree.
#include "model/NodiAlbero.h"

#include "platform/Error.h"
#include "platform/TextCase.h"

namespace kaldu::model {

namespace {

// Holds a tree as a flat ordered list in which a node knows only its parent's key. Children scans
// that list, isUnder climbs the Parent links, and sibling order is list order. Add, Remove and
// Move keep two rules: a non-empty Parent names a listed node, and climbing from a node ends at a
// top one.
constexpr int kElementoNonTrovato = 35601;
constexpr int kChiaveNonUnica = 35602;

}  // namespace

NodiAlbero::Pointer NodiAlbero::Add(const std::string& parent, const std::string& key,
                                    const std::string& text, const std::string& image) {
    if (!parent.empty() && !Exists(parent))
        throw Error(kElementoNonTrovato, "Element not found: " + parent);
    if (Exists(key))
        throw Error(kChiaveNonUnica, "Key is not unique in collection: " + key);
    auto n = std::make_shared<NodoAlbero>(NodoAlbero{key, parent, text, image});
    list_.Add(n, key);
    return n;
}

void NodiAlbero::Remove(const std::string& key) {
    if (!Exists(key))
        throw Error(kElementoNonTrovato, "Element not found: " + key);
    // Children returns its own vector of pointers, so removing nodes during the loop does not
    // disturb it.
    for (const auto& figlio : Children(key))
        Remove(figlio->Key);
    list_.Remove(key);
}

void NodiAlbero::Move(const std::string& key, const std::string& parent) {
    auto n = Item(key);
    if (!n || (!parent.empty() && !Exists(parent)))
        throw Error(kElementoNonTrovato, "Element not found: " + (n ? parent : key));
    // A loop in the Parent links would keep isUnder climbing and the gathering below growing
    // without end.
    if (platform::equalsNoCase(parent, key) || isUnder(parent, key))
        throw Error(errnum::InvalidProcedureCall, "A node cannot go under itself: " + key);
    // Re-added last, its descendants after it, so the order among the new
    // parent's children is the order of the collection.
    std::vector<Pointer> ramo{n};
    // Gathers level by level, by index because push_back may reallocate: A with children B and C,
    // and D under B, gives A, B, C, D.
    for (std::size_t i = 0; i < ramo.size(); ++i)
        for (const auto& f : Children(ramo[i]->Key))
            ramo.push_back(f);
    for (const auto& r : ramo)
        list_.Remove(r->Key);
    n->Parent = parent;
    for (const auto& r : ramo)
        list_.Add(r, r->Key);
}

std::vector<NodiAlbero::Pointer> NodiAlbero::Children(const std::string& parent) const {
    std::vector<Pointer> r;
    for (const auto& n : list_)
        if (platform::equalsNoCase(n->Parent, parent))
            r.push_back(n);
    return r;
}

bool NodiAlbero::isUnder(const std::string& key, const std::string& ancestor) const {
    for (auto n = Item(key); n && !n->Parent.empty(); n = Item(n->Parent))
        if (platform::equalsNoCase(n->Parent, ancestor))
            return true;
    return false;
}

}  // namespace kaldu::model
