/*
 * Moves a client identity, a name and an integer id, between memory, a fixed-length wire record
 * and an archive. The raw Encode builds the whole record; the blob overload calls it and then
 * copies out the fields that fit, and Decode reads the same layout back. Apart from that,
 * NextSequenceNumber hands out process-wide numbers from one counter under a lock.
 */
#include "eClientID.h"

#include <algorithm>
#include <cstring>

#include "eBlob.h"
#include "eWireBytes.h"
#include "eArchive.h"
#include "ePortable.h"

namespace EmProto_eHal {

EmProto_EClientID& EmProto_EClientID::operator=(const EmProto_EClientID& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

void EmProto_EClientID::Assign(const EmProto_EClientID& other)
{
    m_name = other.m_name;
    m_id = other.m_id;
}

unsigned EmProto_EClientID::Encode(unsigned char* out) const
{
    std::memset(out, 0, kRecordLength);
    // At most one byte less than the field is copied, so the zeros set above leave a terminator; a
    // longer name is cut.
    std::memcpy(out, m_name.data(), std::min<size_t>(m_name.size(), kNameField - 1));
    EmProto_Wire::Store32(out + kNameField, static_cast<uint32_t>(m_id));
    return kRecordLength;
}

unsigned EmProto_EClientID::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    // The sender sized the message: the record's two fields are written
    // only where they lie whole inside the blob's capacity, and the blob
    // never grows past it.
    unsigned char record[kRecordLength];
    Encode(record);
    struct Field {
        unsigned at;
        unsigned length;
    };
    static constexpr Field kFields[] = {{0, kNameField}, {kNameField, kRecordLength - kNameField}};
    for (const Field& f : kFields) {
        // Summed in 64 bits so that a large offset cannot wrap round and pass the capacity test. A
        // skipped field does not change the return value, which stays kRecordLength.
        const uint64_t last = static_cast<uint64_t>(offset) + f.at + f.length;
        if (last > blob.GetCapacity()) continue;
        // Bytes between what the blob held and the record are zeros, not
        // what the buffer last held.
        if (blob.GetSize() < offset + f.at) blob.Fill(0, blob.GetSize(), offset + f.at - blob.GetSize());
        std::memcpy(blob.GetData() + offset + f.at, record + f.at, f.length);
        if (last > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(last));
    }
    return kRecordLength;
}

unsigned EmProto_EClientID::Decode(const unsigned char* bytes, unsigned size, unsigned offset)
{
    // The offset is tested before the subtraction, which could otherwise wrap. Input that is too
    // short returns 0 and leaves the object as it was.
    if (bytes == nullptr || offset > size || size - offset < kRecordLength) return 0;
    const unsigned char* record = bytes + offset;
    // The length is bounded by the field, so a name that fills it without a terminator is still
    // read.
    m_name.assign(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), kNameField));
    m_id = static_cast<int>(EmProto_Wire::Load32(record + kNameField));
    return kRecordLength;
}

void EmProto_EClientID::Clear()
{
    m_name.clear();
    m_id = 0;
}

bool EmProto_EClientID::operator<(const EmProto_EClientID& other) const
{
    const int c = m_name.compare(other.m_name);
    if (c != 0) {
        return c < 0;
    }
    return m_id < other.m_id;
}

void EmProto_EClientID::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_name << m_id;
}

void EmProto_EClientID::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_EClientID::SerializeIn");
    }
    ar >> m_name >> m_id;
}

}  // namespace EmProto_eHal

namespace {
EmProto_ELock g_sequenceLock;  // guards g_sequence
unsigned g_sequence = 0;
}  // namespace

unsigned NextSequenceNumber()
{
    EmProto_EAutoLock guard(g_sequenceLock);
    // The first number handed out is 1; after the largest unsigned value the count wraps to 0.
    return ++g_sequence;
}
