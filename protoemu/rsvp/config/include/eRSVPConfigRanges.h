// Index arithmetic shared by the RSVP-TE ranges. The n-th address of an
// address range is its start, taken as a 32-bit big-endian number, plus n,
// as an IPv4 address; a range ends at 255.255.255.255 rather than wrapping
// to 0.0.0.0, so an index past the last address has no address. LSP counts
// are products of such counts and of ID spans (last - first + 1, nothing
// when the last lies below the first), reckoned in 64 bits and capped so
// that every index below the count is a signed 32-bit number.
#pragma once

#include <cstdint>

#include "eIPAddress.h"

namespace ERSVPConfigRanges {

constexpr int64_t kMaxCount = INT32_MAX;

// The addresses of the range that lie at or below 255.255.255.255.
uint32_t UsableCount(const EmProto_EIPAddressRange& range);
// The IPv4 address at index n (below UsableCount).
EmProto_EIPAddress AddressAt(const EmProto_EIPAddressRange& range, uint32_t n);
// last - first + 1, or 0 when the last lies below the first.
inline int64_t Span(int64_t first, int64_t last) { return last < first ? 0 : last - first + 1; }
inline int32_t CapCount(int64_t count)
{
    return static_cast<int32_t>(count > kMaxCount ? kMaxCount : count);
}
// An ID span of 16-bit IDs moved to start at `first` with the same count,
// its last ID stopping at 0xFFFF.
uint16_t MovedLast(uint16_t oldFirst, uint16_t oldLast, uint16_t first);
// The last ID of `count` IDs from `first` (a count of 0 taken as 1), at most
// 0xFFFF.
uint16_t LastOfCount(uint16_t first, uint16_t count);

}  // namespace ERSVPConfigRanges
