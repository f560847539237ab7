// What the message sources share: the writer class's short name, the 16-bit
// switch form, and the words the dumps print.
#pragma once

#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <utility>

#include "eBGPOvOSMessage.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eWireBytes.h"

namespace EBGP::ovos {

using M = OvOSMessage;

inline uint16_t Bit(bool on) { return on ? 1 : 0; }
inline std::string N(uint64_t v) { return std::to_string(v); }
inline const char* YesNo(bool on) { return on ? "Yes" : "No"; }
inline const char* SpacedYesNo(bool on) { return on ? " Yes" : " No"; }
inline const char* SpacedEnabled(bool on) { return on ? " Enabled" : " Disabled"; }
inline const char* EnabledText(bool on) { return on ? "enabled" : "disabled"; }

// The four IPv4 bytes of an address read as a little-endian number: the
// daemon takes IPv4 steps and identifiers with their bytes reversed.
inline uint32_t Reversed(const EmProto_EIPAddress& a)
{
    const uint8_t* b = a.GetAddressBytes();
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

// A configuration object's id path.
template <class Item>
EmProto_EComponentId PathOf(const Item& item)
{
    EmProto_EComponentId path;
    path.Reserve(16);  // deeper than any configuration tree: built without regrowing
    item.GetIDPath(path);
    return path;
}

// The thread's path under way, whose allocation outlives the message.
inline EmProto_EComponentId& ScratchPathStore()
{
    thread_local EmProto_EComponentId path;
    return path;
}

// The item's id path in the thread's scratch path, built without an
// allocation once the scratch has grown; good until the next ScratchPath
// of the thread, so an encoder takes one path at a time.
template <class Item>
const EmProto_EComponentId& ScratchPath(const Item& item)
{
    EmProto_EComponentId& path = ScratchPathStore();
    path.Clear();
    item.GetIDPath(path);
    return path;
}

// A path's daemon id list (MakeDaemonIdList, MakeExtendedDaemonIdList)
// read in place: the whole path, or the ids its length's row picks, copied
// here. Lives no longer than the path it reads.
class DaemonIds {
public:
    static constexpr unsigned kMaxPicked = 10;

    DaemonIds(const EmProto_EComponentId& path, bool extended);
    DaemonIds(const DaemonIds&) = delete;
    DaemonIds& operator=(const DaemonIds&) = delete;

    unsigned GetLength() const { return m_length; }
    const uint32_t* Data() const { return m_whole != nullptr ? m_whole : m_picked; }

private:
    const uint32_t* m_whole = nullptr;
    unsigned m_length = 0;
    uint32_t m_picked[kMaxPicked];
};

inline const uint32_t* IdData(const EmProto_EComponentId& ids) { return ids.AsVector().data(); }
inline const uint32_t* IdData(const DaemonIds& ids) { return ids.Data(); }

// The 20-byte address field at p: family, two zero bytes, the 16 bytes.
inline void StoreAddress(unsigned char* p, const EmProto_EIPAddress& address)
{
    EmProto_Wire::Store16(p + OV_BGP_ADDR_OFF_FAMILY, address.IsIPv6() ? OV_BGP_ADDR_FAMILY_IPV6 : OV_BGP_ADDR_FAMILY_IPV4);
    EmProto_Wire::Store16(p + OV_BGP_ADDR_OFF_FAMILY + 2, 0);
    std::memcpy(p + OV_BGP_ADDR_OFF_BYTES, address.GetAddressBytes(), OV_BGP_ADDR_BYTES);
}

// The two ways a block's fields are written, one interface: field by field
// under the bound rule, or straight into a block that WriteBlock found to
// lie wholly inside the capacity, where the rule holds for every field at
// once. Offsets are the blob's.
struct CheckedFields {
    EmProto_EBlob& blob;
    void U8(unsigned at, uint8_t v) { M::EncodeByte(blob, at, v); }
    void U16(unsigned at, uint16_t v) { M::EncodeUInt16(blob, at, v); }
    void U32(unsigned at, uint32_t v) { M::EncodeUInt32(blob, at, v); }
    void U64(unsigned at, uint64_t v) { M::EncodeUInt64(blob, at, v); }
    void Bytes(unsigned at, const void* bytes, unsigned n) { M::EncodeBytes(blob, at, bytes, n); }
    void Address(unsigned at, const EmProto_EIPAddress& a) { M::EncodeIPAddress(blob, at, a); }
};

struct UncheckedFields {
    unsigned char* data;
    void U8(unsigned at, uint8_t v) { data[at] = v; }
    void U16(unsigned at, uint16_t v) { EmProto_Wire::Store16(data + at, v); }
    void U32(unsigned at, uint32_t v) { EmProto_Wire::Store32(data + at, v); }
    void U64(unsigned at, uint64_t v) { EmProto_Wire::Store64(data + at, v); }
    void Bytes(unsigned at, const void* bytes, unsigned n)
    {
        if (bytes != nullptr && n != 0) std::memcpy(data + at, bytes, n);
    }
    void Address(unsigned at, const EmProto_EIPAddress& a) { StoreAddress(data + at, a); }
};

// The block of `width` bytes at `offset` that `write` fills through either
// writer; its last field ends at `width`, so once the whole block lies
// inside the capacity the size it leaves is the one field-by-field writes
// would. Returns `width`.
template <class Write>
[[gnu::always_inline]] inline unsigned WriteBlock(EmProto_EBlob& blob, unsigned offset, unsigned width, Write write)
{
    const unsigned capacity = blob.GetCapacity();
    if (offset <= capacity && width <= capacity - offset) {
        if (width == 0) return 0;
        if (offset + width > blob.GetSize()) blob.SetUsedSize(offset + width);
        UncheckedFields f{blob.GetData()};
        write(f);
    } else {
        CheckedFields f{blob};
        write(f);
    }
    return width;
}

// The id list at `offset`: its count, then the ids.
inline unsigned PutIds(EmProto_EBlob& blob, unsigned offset, const uint32_t* ids, unsigned n)
{
    return WriteBlock(blob, offset, OV_BGP_ID_LEN * (n + 1), [&](auto& f) {
        f.U32(offset, n);
        for (unsigned i = 0; i < n; ++i) f.U32(offset + OV_BGP_ID_LEN * (i + 1), ids[i]);
    });
}

// The bits of the rows whose switch is on.
template <class Bits, size_t N>
Bits FlagBits(const std::pair<bool, Bits> (&rows)[N])
{
    Bits out = 0;
    for (const auto& [on, bit] : rows) {
        if (on) out = static_cast<Bits>(out | bit);
    }
    return out;
}

// The mLDP opaque value elements of an element map, in map order.
template <class Map>
std::list<EMulticastLDPConfigOpaqueValueElement> OpaqueElements(const Map& map)
{
    std::list<EMulticastLDPConfigOpaqueValueElement> out;
    for (auto it = map.Begin(); it != map.End(); ++it) {
        if (const auto* e = map.GetItem(it)) out.push_back(*e);
    }
    return out;
}

// A message of the id list and a payload of `payload` bytes that `write`
// fills from the offset it is given, returning the bytes it wrote.
// `ids` is an EmProto_EComponentId or a DaemonIds.
template <class Ids = EmProto_EComponentId, class Write>
unsigned EncodeMessage(EmProto_EBlob& blob, uint16_t type, const Ids& ids, unsigned long payload, Write write)
{
    const unsigned n = ids.GetLength();
    const unsigned long total = OV_BGP_MIN_LEN + OV_BGP_ID_LEN * static_cast<unsigned long>(n) + payload;
    if (!M::BeginMessage(blob, type, total)) return 0;
    const unsigned at = OV_BGP_HEADER_LEN + PutIds(blob, OV_BGP_HEADER_LEN, IdData(ids), n);
    return M::FinishMessage(blob, type, at + write(at));
}

// A message of one record after the id list.
template <class Ids, class Record>
unsigned EncodeRange(EmProto_EBlob& blob, uint16_t type, const Ids& ids, const Record& record, unsigned long payload)
{
    return EncodeMessage(blob, type, ids, payload, [&](unsigned at) { return record.Encode(blob, at); });
}

// The dump of a message of `length` bytes with its id list and the text of
// what it carries.
inline std::string DumpMessage(uint16_t type, const EmProto_EComponentId& ids, unsigned length, const std::string& text)
{
    return M::HeaderToString(type, static_cast<uint16_t>(length)) + ", Id: " + ids.ToString() + ", " + text + "\n";
}

template <class Record>
std::string DumpRange(uint16_t type, const EmProto_EComponentId& ids, const Record& record, unsigned payload)
{
    return DumpMessage(type, ids, OV_BGP_MIN_LEN + payload + OV_BGP_ID_LEN * ids.GetLength(), record.ToString());
}

}  // namespace EBGP::ovos
