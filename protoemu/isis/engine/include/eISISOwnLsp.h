// The router's own LSP fragments: each one's PDU, its CLV handles
// (eIsisClvHandle.h) in the PDU's CLV order and the last image encoded. The
// placement of CLVs in a run of fragments is in eIsisAssemblyRuns.h.
#pragma once

#include <cstdint>

#include "eISISLinkState.h"
#include "eIsisClvHandle.h"
#include "eIsisLSP.h"
#include "eThreadBlockCache.h"
#include "eIsisOwnLspFwd.h"

// One fragment of the router's own LSPs (or MGROUP PDUs): its PDU with the
// two store flags, and one handle per CLV, in the PDU's CLV order.
class EIsisOwnLsp : public EIsisLSP {
public:
    // A range of simulated routers makes and frees a fragment a node: those
    // a thread freed last serve its next ones.
    using Cache = EmProto_eHal::ThreadObjectCache<EIsisOwnLsp, 2048>;
    static void* operator new(std::size_t size) { return Cache::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { Cache::Give(block, size); }

    EIsisClvHandleList clvHandles;
    // The last image of the fragment that was encoded, which neighbours may
    // hold: its sequence number and a digest of what it carries besides its
    // number, checksum and lifetime. A change that leaves the contents as
    // they were keeps the number (one content per sequence number, ISO
    // 10589 7.3.16); `imageKnown` false makes the next encode advance it.
    uint32_t imageSequence = 0;
    uint64_t imageDigest = 0;
    uint16_t imageChecksum = 0;
    bool imageKnown = false;

    uint8_t GetFragmentNumber() const { return pdu->GetFragmentNumber(); }
    uint32_t GetSize() const { return pdu->GetPduLength(); }
    // Points every handle at its CLV and its own place again after the
    // PDU's CLVs or the handles changed (the k-th handle names the k-th
    // CLV).
    void RebindClvPositions();
};

inline void EIsisOwnLsp::RebindClvPositions()
{
    auto position = pdu->ClvBegin();
    for (auto at = clvHandles.begin(); at != clvHandles.end(); ++at) {
        (*at)->clvPosition = position++;
        (*at)->handlePosition = at;
    }
}
