#include "eRSVPLabelPool.h"

#include <cstring>

namespace ERSVP {

LabelPool::LabelPool(const LabelPool& other)
{
    *this = other;
}

LabelPool& LabelPool::operator=(const LabelPool& other)
{
    if (this == &other) return *this;
    // Lock order of copies: the target's lock, then the source's.
    EmProto_EAutoLock mine(m_lock);
    EmProto_EAutoLock theirs(other.m_lock);
    m_bitmap = other.m_bitmap;
    m_first = other.m_first;
    m_count = other.m_count;
    m_lowestFree = other.m_lowestFree;
    return *this;
}

void LabelPool::SetRange(uint32_t first, uint32_t last)
{
    if (last > kLastLabel) last = kLastLabel;
    if (last < first) return;
    EmProto_EAutoLock hold(m_lock);
    const uint32_t count = last - first + 1;
    if (first == m_first && count == m_count) return;
    m_first = first;
    m_count = count;
    const unsigned bytes = (count + 7) / 8;
    m_bitmap.SetCapacity(bytes, false);
    m_bitmap.Fill(0, 0, bytes);
    m_lowestFree = 0;
}

bool LabelPool::Allocate(uint32_t& label)
{
    EmProto_EAutoLock hold(m_lock);
    if (m_bitmap.IsEmpty()) return false;
    const uint32_t reserved = m_first < kFirstUnreserved ? kFirstUnreserved - m_first : 0;
    const uint32_t start = reserved > m_lowestFree ? reserved : m_lowestFree;
    unsigned char* bits = m_bitmap.GetData();
    for (uint32_t index = start; index < m_count; ++index) {
        const uint32_t byte = index / 8;
        if (bits[byte] == 0xFF) {
            index = byte * 8 + 7;  // the whole byte is in use
            continue;
        }
        const unsigned char mask = static_cast<unsigned char>(0x80u >> (index % 8));
        if ((bits[byte] & mask) == 0) {
            bits[byte] |= mask;
            label = m_first + index;
            m_lowestFree = index + 1;
            return true;
        }
    }
    m_lowestFree = m_count;
    return false;
}

void LabelPool::Release(uint32_t label)
{
    EmProto_EAutoLock hold(m_lock);
    if (label < m_first || label - m_first >= m_count) return;
    const uint32_t index = label - m_first;
    m_bitmap.GetData()[index / 8] &= static_cast<unsigned char>(~(0x80u >> (index % 8)));
    if (index < m_lowestFree) m_lowestFree = index;
}

uint32_t LabelPool::GetFirst() const
{
    EmProto_EAutoLock hold(m_lock);
    return m_first;
}

uint32_t LabelPool::GetCount() const
{
    EmProto_EAutoLock hold(m_lock);
    return m_count;
}

void NeighborLabelTables::SetName(const std::string& name)
{
    m_name = name;
    m_client.SetName(name + " ClientTable");
    m_server.SetName(name + " ServerTable");
}

void NeighborLabelTables::SetIdPath(const EmProto_EComponentId& path)
{
    EmProto_EComponentId client = path;
    client.Append(ConfigLabelTable::kClientTableId);
    m_client.SetComponentId(client);
    EmProto_EComponentId server = path;
    server.Append(ConfigLabelTable::kServerTableId);
    m_server.SetComponentId(server);
}

void NeighborLabelTables::SplitClientTable(ConfigLabelTableList& out, bool convertTimes) const
{
    m_client.SplitIntoChunks(out, kChunkSize, convertTimes);
}

void NeighborLabelTables::SplitServerTable(ConfigLabelTableList& out, bool convertTimes) const
{
    m_server.SplitIntoChunks(out, kChunkSize, convertTimes);
}

}  // namespace ERSVP
