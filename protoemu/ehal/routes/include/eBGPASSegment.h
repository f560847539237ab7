// EBGPASSegment: one AS_PATH segment of a configured route range (RFC 4271
// section 4.3, confederation types of RFC 5065): a segment type and a list
// of 2-byte AS numbers.
#pragma once

#include <cstdint>
#include <vector>

class EmProto_EArchive;
class EmProto_EBlob;
class EBGPAttribute;

class EBGPASSegment final {
public:
    enum Type : uint8_t { kAsSet = 1, kAsSequence = 2, kAsConfedSequence = 3, kAsConfedSet = 4 };

    static constexpr int kVersion = 0x11130003;
    static constexpr int kVersionId = 0x11130002;       // id, enabled, type, numbers
    static constexpr int kVersionEnabled = 0x11130001;  // enabled, type, numbers
    static constexpr int kVersionFirst = 0x11130000;    // type, numbers
    // The wire count byte holds at most this many AS numbers.
    static constexpr unsigned kMaxWireCount = 255;

    EBGPASSegment() = default;
    EBGPASSegment(const EBGPASSegment& other);
    EBGPASSegment& operator=(const EBGPASSegment& other);
    void Assign(const EBGPASSegment& other);
    virtual ~EBGPASSegment() = default;

    virtual void Reset();

    uint8_t GetType() const { return m_segmentType; }
    void SetType(uint8_t type)
    {
        m_segmentType = type;
        Changed();
    }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled)
    {
        m_enabled = enabled;
        Changed();
    }

    unsigned GetCount() const { return static_cast<unsigned>(m_asNumbers.size()); }
    bool GetASNumberAt(int index, uint16_t& out) const;
    void SetASNumberAt(int index, uint16_t value);
    bool RemoveASNumberAt(int index);
    void AddASNumber(uint16_t value)
    {
        m_asNumbers.push_back(value);
        Changed();
    }
    void InsertASNumberFront(uint16_t value)
    {
        m_asNumbers.insert(m_asNumbers.begin(), value);
        Changed();
    }
    void ClearASNumbers()
    {
        m_asNumbers.clear();
        Changed();
    }
    const std::vector<uint16_t>& GetASNumbers() const { return m_asNumbers; }

    // Bytes of the wire form. A segment of more than 255 AS numbers goes out
    // as several segments of the same type, each with a count byte that
    // matches the numbers behind it.
    unsigned GetEncodedSize() const;
    // Writes the wire form at offset when it fits in the blob's capacity;
    // returns the bytes written (0 when it does not fit).
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    // Reads one wire segment at offset, never past the blob's size; returns
    // the bytes consumed (0 at the end of the blob, 2 for a header without
    // AS numbers).
    unsigned Decode(const EmProto_EBlob& blob, unsigned offset);

    uint32_t GetID() const { return m_id; }
    bool SetID(uint32_t id)
    {
        m_id = id;
        return true;
    }
    void SetParent(const EBGPAttribute* parent) { m_parent = parent; }
    const EBGPAttribute* GetParent() const { return m_parent; }
    void GetIDPath(std::vector<uint32_t>& path) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    // Every change of what goes on the wire tells the attribute that holds
    // the segment: its AS_PATH value is then built anew.
    void Changed() const
    {
        if (m_parent) TellParent();
    }
    void TellParent() const;

    std::vector<uint16_t> m_asNumbers;  // path order
    uint8_t m_segmentType = 0;
    bool m_enabled = false;             // only enabled segments are encoded and counted
    const EBGPAttribute* m_parent = nullptr;
    uint32_t m_id = 0;
};
