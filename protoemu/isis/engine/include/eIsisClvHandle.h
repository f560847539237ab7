// EIsisClvHandle: the ticket by which a part of the router that advertises
// something owns one CLV of the router's own fragments, and the records that
// name it. The fragments themselves are in eISISOwnLsp.h.
#pragma once

#include <cstdint>
#include <memory>

#include "eISISClv.h"
#include "eISISMessage.h"
#include "eThreadBlockCache.h"
#include "eIsisOwnLspFwd.h"

// The records that name one handle, by kind. Most handles have none, so
// they are a block of their own, made when the first record is added.
struct EIsisClvRefs {
    EIsisRefList<CircuitNeighborRecord*> neighborRefs;
    EIsisRefList<InterfaceAddressItem*> addressRefs;
    EIsisRefList<RouteRangeSlice*> rangeSliceRefs;
    EIsisL2RefList unicastMacRefs;
    EIsisL2RefList multicastMacRefs;
    EIsisL2RefList multicastIpv4Refs;
    EIsisL2RefList multicastIpv6Refs;
    // The interested-VLAN sub-CLVs of a capability CLV, in its order.
    EIsisRefList<InterestedVlanPiece*> interestedVlanRefs;
};

// The ticket for one CLV of the own fragments. Allocated (empty) by its
// owner; filled by the placement and kept pointing at the CLV while it
// moves between fragments.
struct EIsisClvHandle {
    // A range of simulated routers makes and frees a few handles a node:
    // those a thread freed last serve its next ones.
    using Cache = EmProto_eHal::ThreadObjectCache<EIsisClvHandle, 4096>;
    static void* operator new(std::size_t size) { return Cache::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { Cache::Give(block, size); }

    EIsisOwnLsp* fragment = nullptr;
    EISISMessage::Iterator clvPosition{};
    EIsisClvHandleList::iterator handlePosition{};
    uint32_t searchStamp = 0;
    // The order rank of its CLV, set when the CLV is linked or replaced (a
    // copy of the PDU clones it, same rank): placement reads the ranks of
    // every fragment's first and last CLV for each CLV it places.
    uint32_t clvRank = 0;

    bool IsFilled() const { return fragment != nullptr; }
    const EISISClvField& Clv() const { return **clvPosition; }
    const EISISClvPtr& ClvRef() const { return *clvPosition; }

    // The records that name this handle (all lists empty while none does);
    // EditRefs makes their block when the handle has none yet.
    const EIsisClvRefs& Refs() const { return m_refs ? *m_refs : NoRefs(); }
    EIsisClvRefs& EditRefs()
    {
        if (!m_refs) m_refs = std::make_unique<EIsisClvRefs>();
        return *m_refs;
    }

private:
    static const EIsisClvRefs& NoRefs()
    {
        static const EIsisClvRefs none;
        return none;
    }
    std::unique_ptr<EIsisClvRefs> m_refs;
};
