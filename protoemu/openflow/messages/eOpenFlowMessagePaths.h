// What every builder takes from the objects it sends: the elements of an
// object's ID path that name it to the daemon, IPv4 addresses as numbers,
// and an object's archive text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "eArchive.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eFrameWriter.h"
#include "eIPAddress.h"
#include "eMVConfigRange.h"
#include "ov_wire_openflow.h"

namespace OpenFlow {

// An ID path alternates list and object IDs from the root down: element 1
// is the device, 3 the interface, 5 the session or switch, 7 the object
// below those (a controller table, an OpenFlow channel).
class MessagePath {
public:
    explicit MessagePath(const EmProto_eHal::ConfigComponent& object) { object.GetIDPath(m_path); }
    explicit MessagePath(const EmProto_EComponentId& path) : m_path(path) {}
    uint32_t Element(int n) const { return m_path.GetId(n); }
    uint32_t Device() const { return Element(1); }
    uint32_t Interface() const { return Element(3); }
    uint32_t Session() const { return Element(5); }
    uint32_t Switch() const { return Element(5); }
    uint32_t Below() const { return Element(7); }

private:
    EmProto_EComponentId m_path;
};

inline uint8_t Flag(bool on) { return on ? 1 : 0; }

// The ID words from the payload's first byte.
inline void Words(EmProto_eHal::EFieldWriter& w, const std::vector<uint32_t>& words)
{
    std::size_t at = 0;
    for (uint32_t word : words) {
        w.LE32(at, word);
        at += OV_OF_WORD;
    }
}

inline uint8_t Direction(bool increment) { return increment ? OV_OF_DIRECTION_UP : OV_OF_DIRECTION_DOWN; }

// Start, step, repeat, counter count and total, then the direction byte
// when `direction` is set.
inline void Range(EmProto_eHal::EFieldWriter& w, std::size_t at, const MVConfigRange& range, bool direction = true)
{
    w.LE32(at + OV_OF_RANGE_START, range.GetRangeStartAsUint32());
    w.LE32(at + OV_OF_RANGE_STEP, range.GetRangeStepAsUint32());
    w.LE32(at + OV_OF_RANGE_REPEAT, static_cast<uint32_t>(range.GetRangeRepeat()));
    w.LE32(at + OV_OF_RANGE_COUNT, static_cast<uint32_t>(range.GetRangeWrap()));
    w.LE32(at + OV_OF_RANGE_TOTAL, static_cast<uint32_t>(range.GetTotalCount()));
    if (direction) w.Byte(at + OV_OF_RANGE_DIRECTION, Direction(range.GetRangeIncrementType()));
}

// The first octet most significant.
inline uint32_t Ipv4Number(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// What the object's SerializeOut writes into a fresh storing archive.
template <class T>
EmProto_EBlob ArchiveText(const T& object)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    object.SerializeOut(ar);
    EmProto_EBlob text;
    ar.GetBlob(text);
    return text;
}

}  // namespace OpenFlow
