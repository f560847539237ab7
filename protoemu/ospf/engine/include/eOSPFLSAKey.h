// The identity of an LSA (LS type, link-state ID, advertising router) and
// the two orders in which the link-state database keeps its entries:
//  - key order: LS type, link-state ID, advertising router;
//  - range order: LS type, advertising router, then link-state ID, except
//    that entries of LS types 3, 5 and 7 with the same type and advertising
//    router compare equal, because such an entry may stand for a range of
//    link-state IDs; a lookup takes the run of equal entries and tests
//    coverage one by one.
// Link-state IDs and advertising routers are held in wire order; both
// orders compare them as the unsigned number read from the four bytes with
// the first wire byte least significant, on every host.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>

#include "eOSPFLSA.h"

struct EOSPFLSAKey {
    uint8_t lsType = 0;
    uint32_t linkStateId = 0;        // wire order
    uint32_t advertisingRouter = 0;  // wire order

    static EOSPFLSAKey Of(const EOSPFLSAHeader& h) { return {h.lsType, h.linkStateId, h.advertisingRouter}; }
    static EOSPFLSAKey Of(const EOSPFLSRequestEntry& e)
    {
        return {static_cast<uint8_t>(e.lsType), e.linkStateId, e.advertisingRouter};
    }
    bool operator==(const EOSPFLSAKey& o) const
    {
        return lsType == o.lsType && linkStateId == o.linkStateId && advertisingRouter == o.advertisingRouter;
    }
    bool operator!=(const EOSPFLSAKey& o) const { return !(*this == o); }
    bool Matches(const EOSPFLSAHeader& h) const { return *this == Of(h); }

    // The order word of a wire-order identifier.
    static uint32_t OrderWord(uint32_t wire)
    {
        unsigned char b[4];
        std::memcpy(b, &wire, 4);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }
    // LS types whose user LSAs may stand for several link-state IDs.
    static bool IsRangeType(unsigned lsType) { return lsType == 3 || lsType == 5 || lsType == 7; }
};

struct EOSPFLSAKeyOrder {
    bool operator()(const EOSPFLSAKey& a, const EOSPFLSAKey& b) const
    {
        if (a.lsType != b.lsType) return a.lsType < b.lsType;
        const uint32_t la = EOSPFLSAKey::OrderWord(a.linkStateId), lb = EOSPFLSAKey::OrderWord(b.linkStateId);
        if (la != lb) return la < lb;
        return EOSPFLSAKey::OrderWord(a.advertisingRouter) < EOSPFLSAKey::OrderWord(b.advertisingRouter);
    }
};

struct EOSPFLSARangeOrder {
    bool operator()(const EOSPFLSAKey& a, const EOSPFLSAKey& b) const
    {
        if (a.lsType != b.lsType) return a.lsType < b.lsType;
        const uint32_t ra = EOSPFLSAKey::OrderWord(a.advertisingRouter);
        const uint32_t rb = EOSPFLSAKey::OrderWord(b.advertisingRouter);
        if (ra != rb) return ra < rb;
        if (EOSPFLSAKey::IsRangeType(a.lsType)) return false;
        return EOSPFLSAKey::OrderWord(a.linkStateId) < EOSPFLSAKey::OrderWord(b.linkStateId);
    }
};

// LSA headers by identity, one per LSA: the flood list of the database, the
// flood queue of the interface and the retransmission list of a neighbour.
using EOSPFHeaderSet = std::map<EOSPFLSAKey, EOSPFLSAHeader, EOSPFLSAKeyOrder>;

// LSA sequence numbers (RFC 2328 12.1.6) run from 0x80000001 to 0x7FFFFFFF
// and compare as signed numbers; 0x80000000 is never used.
namespace EOSPFSequence {
constexpr uint32_t kInitial = 0x80000001;
constexpr uint32_t kMax = 0x7FFFFFFF;
inline bool IsNewer(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a) > static_cast<int32_t>(b);
}
}  // namespace EOSPFSequence
