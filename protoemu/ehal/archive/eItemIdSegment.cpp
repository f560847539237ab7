#include "eItemIdSegment.h"

#include <cstring>

namespace {

// Constant-initialised: usable before any other static initialiser runs.
EmProto_ELock g_segmentLock;
std::atomic<long> g_liveNodes{0};
const char kEmptyText[1] = {0};

char* CopyText(const char* text, uint32_t length)
{
    char* copy = new char[static_cast<size_t>(length) + 1];
    size_t i = 0;
    if (text) {
        for (; i < length && text[i] != 0; ++i) {
            copy[i] = text[i];
        }
    }
    std::memset(copy + i, 0, static_cast<size_t>(length) + 1 - i);
    return copy;
}

}  // namespace

ItemIdSegment::ItemIdSegment(ItemIdSegment* parent, const char* text, int length, bool copy)
    : m_parent(parent),
      m_depth(parent ? parent->m_depth + 1 : 1),
      m_length(length > 0 ? static_cast<uint32_t>(length) : 0)
{
    if (copy || !text || text[m_length] != 0) {
        m_text = CopyText(text, m_length);
        m_ownsText = 1;
    } else {
        m_text = text;
    }
    AddRef(parent);
    g_liveNodes.fetch_add(1, std::memory_order_relaxed);
}

ItemIdSegment::~ItemIdSegment()
{
    if (m_count.load(std::memory_order_relaxed) != -1) {
        g_liveNodes.fetch_sub(1, std::memory_order_relaxed);
    }
    ItemIdSegment* parent = m_parent;
    m_parent = nullptr;
    ReleaseChain(parent);
    if (m_ownsText && m_text) {
        delete[] m_text;
    }
}

ItemIdSegment* ItemIdSegment::InitRoot(ItemIdSegment* node)
{
    node->m_count.store(-1, std::memory_order_relaxed);
    node->m_parent = nullptr;
    node->m_depth = 0;
    node->m_length = 0;
    node->m_text = kEmptyText;
    node->m_ownsText = 0;
    node->hasMarker = 0;
    node->classified = 1;
    node->numeric = 0;
    node->value = 0;
    return node;
}

ItemIdSegment& ItemIdSegment::Root()
{
    static ItemIdSegment* const root = InitRoot(new ItemIdSegment());
    return *root;
}

EmProto_ELock& ItemIdSegment::SegmentLock()
{
    return g_segmentLock;
}

long ItemIdSegment::LiveNodes()
{
    return g_liveNodes.load(std::memory_order_relaxed);
}

void ItemIdSegment::AddRef(ItemIdSegment* node)
{
    if (!node || node->m_count.load(std::memory_order_relaxed) == -1) {
        return;
    }
    EmProto_EAutoLock guard(g_segmentLock);
    node->m_count.fetch_add(1, std::memory_order_relaxed);
}

void ItemIdSegment::Release(ItemIdSegment* node)
{
    ReleaseChain(node);
}

// Walks up the chain instead of recursing, so a long path is freed without
// deep recursion: each node whose count reaches 0 is detached from its
// parent before it is deleted, and the walk goes on with that parent.
void ItemIdSegment::ReleaseChain(ItemIdSegment* node)
{
    while (node && node->m_count.load(std::memory_order_relaxed) != -1) {
        bool last;
        {
            EmProto_EAutoLock guard(g_segmentLock);
            last = node->m_count.fetch_sub(1, std::memory_order_relaxed) == 1;
        }
        if (!last) {
            return;
        }
        ItemIdSegment* parent = node->m_parent;
        node->m_parent = nullptr;
        delete node;
        node = parent;
    }
}

namespace {
// The root exists from library load on.
[[maybe_unused]] const ItemIdSegment& g_rootAtLoad = ItemIdSegment::Root();
}  // namespace
