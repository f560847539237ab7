// Field limits, edit rules and archive reads that several IS-IS
// configuration items share.
#pragma once

#include <cstdint>
#include <iterator>

#include "eArchive.h"
#include "eConfigFields.h"

namespace EISISConfigFields {

constexpr uint32_t kMax16 = 0xFFFF;
constexpr uint32_t kMaxVlanId = 4095;  // 12-bit VLAN ID
constexpr uint32_t kMaxCount = 0xFFFF;
constexpr uint32_t kMaxTopologyOrNickname = 0xFFFF;  // 16-bit topology ID or nickname
constexpr uint32_t kMaxSpSourceId = 0xFFFFF;         // 20 bits
constexpr uint32_t kMaxLinkMetric = 0xFFFFFF;        // 24 bits
constexpr uint32_t kMaxPorts = 255;

// The edit rules of the limits above: 0 stays 0 unless a count, which
// needs at least one.
inline constexpr EmProto_eHal::FieldClamp kVlanIdRule{0, kMaxVlanId};
inline constexpr EmProto_eHal::FieldClamp kCountRule{1, kMaxCount};
inline constexpr EmProto_eHal::FieldClamp kTopologyOrNicknameRule{0, kMaxTopologyOrNickname};
inline constexpr EmProto_eHal::FieldClamp kMax16Rule{0, kMax16};

// A child list the item owns: read whole, then told again who its parent
// is (its items take the parent from the list).
template <class C, auto M>
void WriteOwnedList(const C& c, EmProto_EArchive& ar)
{
    (c.*M).SerializeOut(ar);
}

template <class C, auto M>
void ReadOwnedList(C& c, EmProto_EArchive& ar)
{
    (c.*M).SerializeIn(ar);
    (c.*M).SetParent(&c);
}

inline bool ReadBool(EmProto_EArchive& ar)
{
    bool on = false;
    ar >> on;
    return on;
}

// Item `position` of a list or map in its order, or null; of a const or a
// changeable one.
template <class List>
auto ItemAt(List& list, unsigned position) -> decltype(list.GetItem(list.Begin()))
{
    if (position >= list.Size()) return nullptr;
    return list.GetItem(std::next(list.Begin(), position));
}

// ---- router-side items (SPB ranges, server, interfaces) ----

inline constexpr EmProto_eHal::FieldClamp kSpSourceIdRule{0, kMaxSpSourceId};
inline constexpr EmProto_eHal::FieldClamp kLinkMetricRule{0, kMaxLinkMetric};
inline constexpr EmProto_eHal::FieldClamp kPortsRule{0, kMaxPorts};

// The setter of a row that stores a value of a member object as read.
template <auto M>
struct StoreAs;
template <class C, class T, T C::*M>
struct StoreAs<M> {
    static void Set(C& c, const T& v) { c.*M = v; }
};

}  // namespace EISISConfigFields
