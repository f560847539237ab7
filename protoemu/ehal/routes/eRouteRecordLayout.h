// What the route records' blobs and texts have in common. Private to the
// route records.
#pragma once

#include <cstddef>

namespace EmProto_eHal::RouteRecord {

// An address slot: 16 bytes whatever the family; an IPv4 address takes the
// first 4.
constexpr std::size_t kAddressSlot = 16;
// Between two fields of a route's text.
constexpr const char* kSep = ", ";

}  // namespace EmProto_eHal::RouteRecord
