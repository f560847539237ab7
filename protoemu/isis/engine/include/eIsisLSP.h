// EIsisLSP: one LSP (or MGROUP PDU) as the link-state database holds it: a
// counted reference to the PDU, shared with the interface engines' transmit
// queues and the reception code, and two status flags. The stores keep
// entries by value, sorted by LSP identifier.
#pragma once

#include <cstdint>

#include "eCountedPtr.h"
#include "eISISLinkState.h"
#include "eIsisLspId.h"

class EIsisLSP {
public:
    EIsisLSP() = default;
    // The entry becomes the first owner of a PDU made by its caller.
    explicit EIsisLSP(EISISBaseLinkState* created) : pdu(created) {}

    EISISBaseLinkState* GetPdu() const { return pdu.Get(); }
    // The accessors below are for entries that hold a PDU; every entry of a
    // store does.
    const EIsisLspId& GetLspId() const { return pdu->GetLspId(); }
    uint32_t GetSequenceNumber() const { return pdu->GetSequenceNumber(); }
    uint16_t GetChecksum() const { return pdu->GetChecksum(); }

    // This entry shares the other's PDU; a copy is neither encoded nor a
    // placeholder until its new owner says so. The PDU stays what it is: a
    // header-only copy remains one.
    void CopyHandle(const EIsisLSP& other)
    {
        pdu = other.pdu;
        encoded = false;
        placeholder = false;
        headersOnly = other.headersOnly;
    }

    // Order and equality by LSP identifier, for the binary searches of the
    // stores.
    bool IsBeforeLspId(const EIsisLspId& key) const { return GetLspId() < key; }
    bool IsKeyBefore(const EIsisLspId& key) const { return key < GetLspId(); }
    bool EqualsLspId(const EIsisLspId& key) const
    {
        const EISISBaseLinkState* p = GetPdu();
        return p != nullptr && p->GetLspId() == key;
    }

    // The flags below sit in the reference's tail padding: an entry is two
    // words, and an own fragment with its handle list five.
    [[no_unique_address]] EmProto_ECountedRef<EISISBaseLinkState> pdu;
    // The PDU's sequence number already covers its contents; every change of
    // an own LSP clears it so that the next transmission advances the number.
    bool encoded = false;
    // Made from a CSNP entry (sequence number 0) before the LSP arrived;
    // never flooded.
    bool placeholder = false;
    // A learned copy kept as its header only: never transmitted, since the
    // checksum its encoding would compute over the empty body differs from
    // the originator's and would make the peer purge the LSP.
    bool headersOnly = false;
};
