// What the message sources share: the writer class's short name, the 16-bit
// switch form, and the words the dumps print.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "eBGPOvOSMessage.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"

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
template <class Write>
unsigned EncodeMessage(EmProto_EBlob& blob, uint16_t type, const EmProto_EComponentId& ids, unsigned long payload,
                       Write write)
{
    const unsigned long total = OV_BGP_MIN_LEN + OV_BGP_ID_LEN * static_cast<unsigned long>(ids.GetLength()) + payload;
    if (!M::BeginMessage(blob, type, total)) return 0;
    const unsigned at = OV_BGP_HEADER_LEN + M::EncodeComponentIds(blob, OV_BGP_HEADER_LEN, ids);
    return M::FinishMessage(blob, type, at + write(at));
}

// A message of one record after the id list.
template <class Record>
unsigned EncodeRange(EmProto_EBlob& blob, uint16_t type, const EmProto_EComponentId& ids, const Record& record,
                     unsigned long payload)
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
