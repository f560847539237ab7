// ItemIdSegment: one shared, reference-counted node of a dotted item-id
// path. A path is a chain of nodes from its last segment back to one
// process-wide root; paths that share a prefix share its nodes, so copying
// a path or appending a segment never copies the segments in front of it.
// Every count change happens under the process-wide segment lock; nodes are
// destroyed only after that lock has been released.
#pragma once

#include <atomic>
#include <cstdint>
#include "ePortable.h"

class ItemIdSegment {
public:
    // A node with count 1 that holds one reference to `parent`. With `copy`
    // the node owns a copy of the text; without it the node borrows the
    // caller's text when it is zero-terminated at `length`, and copies it
    // otherwise.
    ItemIdSegment(ItemIdSegment* parent, const char* text, int length, bool copy);
    ItemIdSegment(const ItemIdSegment&) = delete;
    ItemIdSegment& operator=(const ItemIdSegment&) = delete;
    // Gives back the reference to the parent (destroying it, and so on up
    // the chain, when that was the last one), then frees an owned text.
    ~ItemIdSegment();

    // Gives a node the root values (count -1: never counted nor freed).
    static ItemIdSegment* InitRoot(ItemIdSegment* node);
    // The process-wide root, the last node of every empty path.
    static ItemIdSegment& Root();
    // The lock under which every count of every node changes.
    static EmProto_ELock& SegmentLock();

    // A path taking, respectively giving back, its reference to its last
    // node. The root (count -1) is left alone and takes no lock; a node
    // whose count reaches 0 is destroyed after the lock is released.
    static void AddRef(ItemIdSegment* node);
    static void Release(ItemIdSegment* node);

    // Nodes alive in the process (the root not included).
    static long LiveNodes();

    int GetCount() const { return m_count.load(std::memory_order_relaxed); }
    ItemIdSegment* GetParent() const { return m_parent; }
    uint32_t GetDepth() const { return m_depth; }
    uint32_t GetLength() const { return m_length; }
    const char* GetText() const { return m_text; }
    bool OwnsText() const { return m_ownsText != 0; }

    // Classification fields, filled by the path type on first need.
    uint8_t hasMarker = 0;
    uint8_t classified = 0;
    uint8_t numeric = 0;
    int32_t value = 0;

private:
    ItemIdSegment() = default;
    static void ReleaseChain(ItemIdSegment* node);

    // Changed only under SegmentLock(); read without it only to test for
    // the root's -1, which never changes.
    std::atomic<int32_t> m_count{1};
    ItemIdSegment* m_parent = nullptr;  // null only for the root
    uint32_t m_depth = 0;               // segments from the root
    uint32_t m_length = 0;              // text length in bytes, kept whole
    const char* m_text = nullptr;
    uint8_t m_ownsText = 0;
};
