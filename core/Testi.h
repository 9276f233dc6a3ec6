// Small text and tree helpers: TroncaAlNull for the NUL-filled buffers the
// platform hands back, ProfonditaNodo for the depth of a tree node.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldu::core {

// The characters before the first NUL; an empty text when there is no NUL
// at all (a buffer that was never filled).
std::string TroncaAlNull(std::string_view testo);

// The number of ancestors of a node (0 for a root), for any tree whose
// nodes reach their parent through `genitore(node)`, which gives a null
// pointer (or a value testing false) at the root. A null node counts 0.
template <class Nodo, class Genitore> int16_t ProfonditaNodo(const Nodo* nodo, Genitore genitore) {
    int16_t profondita = 0;
    if (!nodo)
        return profondita;
    for (auto p = genitore(nodo); p; p = genitore(p))
        ++profondita;
    return profondita;
}

// The same for node types with a parent() member giving a pointer, such as
// QTreeWidgetItem.
template <class Nodo> int16_t ProfonditaNodo(const Nodo* nodo) {
    return ProfonditaNodo(nodo, [](const Nodo* n) -> const Nodo* { return n->parent(); });
}

}  // namespace kaldu::core
