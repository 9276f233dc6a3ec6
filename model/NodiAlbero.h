// The nodes of a keyed tree as a window's logic object keeps them, without
// any toolkit: key -> node, in the order they were added, each under the
// key of its parent ("" for a top node), with its text, the key of its
// image, its fore colour as a colour number (255 red, 0x80000012 the
// system's button text) and whether it shows its children.
//
// The Qt tree of ui/common/AlberoChiavi.h is filled from such a collection
// and hands drops and clicks back as keys, so the logic object changes its
// own collection and the tree is filled again.
//
// Errors are the tree control's: a key already in use 35602, an unknown key
// or parent 35601.
#pragma once

#include "model/KeyedList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kaldu::model {

inline constexpr int64_t kColoreTestoPulsanti = 0x80000012;

struct NodoAlbero {
    std::string Key;
    std::string Parent;  // "" for a top node
    std::string Text;
    std::string Image;
    int64_t ForeColor = kColoreTestoPulsanti;
    bool Expanded = false;
};

class NodiAlbero {
public:
    using Pointer = std::shared_ptr<NodoAlbero>;

    // A new node, last among its parent's children.
    Pointer Add(const std::string& parent, const std::string& key, const std::string& text,
                const std::string& image = {});
    Pointer Item(const std::string& key) const { return list_.Item(key); }
    bool Exists(const std::string& key) const { return list_.Contains(key); }
    // Removes the node and everything under it.
    void Remove(const std::string& key);
    // Moves the node (with everything under it) to the end of the children
    // of `parent`; a node cannot go under itself or its own descendants.
    void Move(const std::string& key, const std::string& parent);
    void Clear() { list_ = {}; }
    int32_t Count() const { return list_.Count(); }
    // The children of `parent` ("" for the top nodes), in order.
    std::vector<Pointer> Children(const std::string& parent) const;

    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    bool isUnder(const std::string& key, const std::string& ancestor) const;
    KeyedList<NodoAlbero> list_;
};

}  // namespace kaldu::model
