// The edit of a FEC range's prefix block, field 1 of every FEC range: a
// whole route range when the path ends there, otherwise the one field of
// the route range that the rest of the path names.
#pragma once

#include <vector>

#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eConfigFields.h"

namespace LDPConfig {

template <class C, EmProto_EAnyIpRouteRange C::*Member>
bool EditFecRange(EmProto_eHal::EditSelection<C> selection, EmProto_eHal::FieldIterator next,
                  EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (next == last) {
        EmProto_EAnyIpRouteRange read;
        ar >> read;
        for (C* c : selection) c->*Member = read;
        return true;
    }
    std::vector<EmProto_EAnyIpRouteRange*> ranges;
    for (C* c : selection) ranges.push_back(&(c->*Member));
    return EmProto_EAnyIpRouteRange::ApplyFieldEdit(ranges, EmProto_eHal::FieldPath(next, last), ar);
}

// The first four bytes of the first address: a range that starts at 0.0.0.0
// (or at an IPv6 address that begins with four zero bytes) is refused by the
// daemon.
inline bool HasFirstAddress(const EmProto_EAnyIpRouteRange& range)
{
    const unsigned char* bytes = range.GetAddress().GetAddressBytes();
    return (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0;
}

}  // namespace LDPConfig
