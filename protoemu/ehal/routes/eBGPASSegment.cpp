#include "eBGPASSegment.h"

#include <algorithm>

#include "eArchive.h"
#include "eBGPAttribute.h"
#include "eBlob.h"
#include "eWireBytes.h"

EBGPASSegment::EBGPASSegment(const EBGPASSegment& other)
    : m_asNumbers(other.m_asNumbers), m_segmentType(other.m_segmentType), m_enabled(other.m_enabled),
      m_id(other.m_id)
{
}

EBGPASSegment& EBGPASSegment::operator=(const EBGPASSegment& other)
{
    if (this != &other) {
        Reset();
        Assign(other);
    }
    return *this;
}

void EBGPASSegment::Assign(const EBGPASSegment& other)
{
    m_id = other.m_id;
    m_asNumbers = other.m_asNumbers;
    m_segmentType = other.m_segmentType;
    m_enabled = other.m_enabled;
    Changed();
}

void EBGPASSegment::Reset()
{
    m_segmentType = 0;
    m_enabled = false;
    m_asNumbers.clear();
    Changed();
}

bool EBGPASSegment::GetASNumberAt(int index, uint16_t& out) const
{
    if (index < 0 || static_cast<unsigned>(index) >= m_asNumbers.size()) return false;
    out = m_asNumbers[index];
    return true;
}

void EBGPASSegment::SetASNumberAt(int index, uint16_t value)
{
    if (index >= 0 && static_cast<unsigned>(index) < m_asNumbers.size()) {
        m_asNumbers[index] = value;
        Changed();
    }
}

bool EBGPASSegment::RemoveASNumberAt(int index)
{
    if (index < 0 || static_cast<unsigned>(index) >= m_asNumbers.size()) return false;
    m_asNumbers.erase(m_asNumbers.begin() + index);
    Changed();
    return true;
}

unsigned EBGPASSegment::GetEncodedSize() const
{
    const unsigned count = GetCount();
    const unsigned pieces = count == 0 ? 1 : (count + kMaxWireCount - 1) / kMaxWireCount;
    return 2 * pieces + 2 * count;
}

unsigned EBGPASSegment::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    const unsigned size = GetEncodedSize();
    if (offset > blob.GetCapacity() || size > blob.GetCapacity() - offset) return 0;
    // The whole form fits (checked above): written straight into the blob.
    unsigned char* p = blob.GetData() + offset;
    const unsigned total = GetCount();
    unsigned done = 0;
    do {
        const unsigned n = std::min(total - done, kMaxWireCount);
        *p++ = m_segmentType;
        *p++ = static_cast<unsigned char>(n);
        for (unsigned i = 0; i < n; ++i, p += 2) EmProto_Wire::Store16(p, m_asNumbers[done + i]);
        done += n;
    } while (done < total);
    if (offset + size > blob.GetSize()) blob.SetUsedSize(offset + size);
    return size;
}

unsigned EBGPASSegment::Decode(const EmProto_EBlob& blob, unsigned offset)
{
    // As a Reset followed by the read: the numbers take the storage of the
    // last ones, and the holder hears of the change once.
    m_enabled = false;
    const unsigned size = blob.GetSize();
    if (offset >= size) {
        m_segmentType = 0;
        m_asNumbers.clear();
        Changed();
        return 0;
    }
    const unsigned char* p = blob.GetData() + offset;
    m_segmentType = p[0];
    // The count byte says how many follow; only those all there are taken
    // (a header cut short, or a count of 0, consumes its two bytes).
    unsigned count = 0;
    if (size - offset >= 3) count = std::min<unsigned>(p[1], (size - offset - 2) / 2);
    m_asNumbers.resize(count);
    for (unsigned i = 0; i < count; ++i) m_asNumbers[i] = EmProto_Wire::Load16(p + 2 + 2 * i);
    Changed();
    return 2 + 2 * count;
}

void EBGPASSegment::TellParent() const
{
    m_parent->SegmentChanged();
}

void EBGPASSegment::GetIDPath(std::vector<uint32_t>& path) const
{
    path.clear();
    if (m_parent) m_parent->GetIDPath(path);
    path.push_back(m_id);
}

void EBGPASSegment::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_id << m_enabled << m_segmentType;
    ::SerializeOut(ar, m_asNumbers);
}

void EBGPASSegment::SerializeIn(EmProto_EArchive& ar)
{
    const int version = static_cast<int>(ar.GetUnsigned());
    switch (version) {
    case kVersion:
    case kVersionId:
        ar >> m_id >> m_enabled;
        break;
    case kVersionEnabled:
        ar >> m_enabled;
        break;
    case kVersionFirst:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EBGPASSegment::SerializeIn");
    }
    ar >> m_segmentType;
    ::SerializeIn(ar, m_asNumbers);
    Changed();
    // Older forms numbered the two confederation types the other way round.
    if (version != kVersion) {
        if (m_segmentType == kAsConfedSequence) {
            m_segmentType = kAsConfedSet;
        } else if (m_segmentType == kAsConfedSet) {
            m_segmentType = kAsConfedSequence;
        }
    }
}
