// Identifiers that route requests and address configuration objects:
// the requesting client, the path of unique IDs to one object, and a parent
// path with several child IDs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EmProto_EArchive;
class EmProto_EBlob;

namespace EmProto_eHal {

class EmProto_EClientID {
public:
    EmProto_EClientID() = default;
    EmProto_EClientID(const EmProto_EClientID& other) = default;
    EmProto_EClientID& operator=(const EmProto_EClientID& other);
    ~EmProto_EClientID() = default;

    void Assign(const EmProto_EClientID& other);
    void Clear();
    void SetName(const std::string& name) { m_name = name; }
    std::string GetName() const { return m_name; }
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    bool operator<(const EmProto_EClientID& other) const;
    bool operator==(const EmProto_EClientID& other) const { return m_name == other.m_name && m_id == other.m_id; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    // The record daemon messages carry: the name, NUL-terminated (cut to
    // 127 characters), in a 128-byte field, then the id as a big-endian
    // 32-bit word.
    static constexpr unsigned kRecordLength = 132;
    static constexpr unsigned kNameField = 128;
    // Writes the record at `offset` of the blob: each of its two fields
    // where it lies whole inside the blob's capacity (the size grows over
    // what is written, never past the capacity); returns kRecordLength.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    // Writes the record to `out`, which has room for kRecordLength bytes.
    unsigned Encode(unsigned char* out) const;
    // Reads a record at `offset` of the `size` bytes; kRecordLength, or 0
    // (nothing changed) when the record does not lie inside them.
    unsigned Decode(const unsigned char* bytes, unsigned size, unsigned offset);
    void CopyFrom(const EmProto_EClientID& other) { Assign(other); }

    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionLegacy = 0x45980022;

private:
    std::string m_name;  // the major part of the identity
    int m_id = 0;        // the minor part
};

}  // namespace EmProto_eHal

// Hands out process-wide sequence numbers, 1 for the first call.
unsigned NextSequenceNumber();
