// ELDPMulticastRootRange: a range of mLDP P2MP LSPs for which an LDP router
// is the root, with the traffic it sends over them. Configuration only: no
// daemon message carries it.
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eLDPMulticastRRTrafficRange.h"
#include "eLDPMulticastRange.h"

class ELDPMulticastRootRange
    : public LDPConfig::MulticastRange<ELDPMulticastRootRange, ELDPMulticastRRTrafficRange> {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListId = 20;  // the list's tag in its router

    enum Field : uint32_t {
        kFieldRangeFlag = 1,
        kFieldRootAddress = 2,
        kFieldRootAddressCount = 3,
        kFieldRootAddressStep = 4,
        kFieldLspCount = 5,
        kFieldTrafficRanges = ELDPMulticastRRTrafficRange::kListId,
        kFieldOpaqueValues = 8,
        kFieldRangeOption = 9,
    };

    ELDPMulticastRootRange() = default;
    // Every member but the parent; both lists deep-copied.
    ELDPMulticastRootRange(const ELDPMulticastRootRange& other) : ELDPMulticastRootRange()
    {
        Fields().Assign(*this, other);
    }
    ELDPMulticastRootRange& operator=(const ELDPMulticastRootRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ELDPMulticastRootRange() override;
    // The router's path, the list's tag, the ID; without a router the last
    // two.
    void GetIDPath(EmProto_EComponentId& path) const override;

    // Archives are read after a Reset, versions 1 to 4, stored as read.
    static const EmProto_eHal::ConfigFields<ELDPMulticastRootRange>& Fields();
};
