// ItemId: a dotted identifier path such as 12.3.7, the configuration
// browsing id of interfaces. A path is a handle on the last node of an
// immutable chain of reference-counted nodes that runs back to one shared
// root; extending a path shares every node of the path it extends, so
// copies and extensions never copy the components in front.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "eItemIdSegment.h"

class EmProto_EArchive;

// The nodes of a path: ItemIdSegment, shared and counted.
using ItemIdNode = ItemIdSegment;

class ItemId {
public:
    ItemId();
    ItemId(const ItemId& other);
    ItemId& operator=(const ItemId& other);
    ~ItemId();
    void Clear();

    void Append(const char* text);
    void Append(const std::string& text);
    // Refers to the caller's text instead of copying it; the caller keeps
    // it alive and unchanged for as long as any path holds the node.
    void AppendBorrowed(const char* text);
    void AppendNumber(int value);

    unsigned GetDepth() const;
    bool IsEmpty() const { return GetDepth() == 0; }
    // Index 0 is the first component. An index outside the path throws
    // std::out_of_range("ItemId index out of range").
    const ItemIdNode& GetNode(int index) const;
    const char* GetComponent(int index) const { return GetNode(index).GetText(); }
    // The path of the first n components (n above the depth throws).
    ItemId GetPrefix(int n) const;
    // The component's number; `numeric` tells whether the text is one.
    int GetNumber(int index, bool& numeric) const;

    std::string ToString() const;
    // Replaces the path by the components of a dotted text; every piece
    // between dots, empty ones included, is one component. Length 0 gives
    // the empty path.
    void Parse(const char* text, size_t length);
    void Parse(const char* text);

    bool operator==(const ItemId& other) const;
    bool operator!=(const ItemId& other) const { return !(*this == other); }
    bool operator<(const ItemId& other) const;
    bool operator>(const ItemId& other) const { return other < *this; }
    // Three-way; "$" followed by a number in either component matches any
    // number at that place of the other (if$1 equals if27).
    int ComparePattern(const ItemId& other) const;
    int CompareLastComponent(const ItemId& other) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    explicit ItemId(ItemIdNode* node) : m_node(node) {}
    void AppendText(const char* text, size_t length, bool copy);

    ItemIdNode* m_node;  // the last node; the shared root for the empty path
};

std::ostream& operator<<(std::ostream& out, const ItemId& id);
