// ELDPMulticastLRTrafficRange: the groups of the traffic an mLDP leaf range
// expects over its LSPs.
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eLDPMulticastRange.h"

class ELDPMulticastLeafRange;

class ELDPMulticastLRTrafficRange
    : public LDPConfig::MulticastTrafficRange<ELDPMulticastLRTrafficRange, ELDPMulticastLeafRange> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListId = 9;  // the list's tag in its leaf range

    enum Field : uint32_t {
        kFieldTrafficMode = 1,
        kFieldGroupAddress = 2,
        kFieldGroupCount = 3,
    };

    ELDPMulticastLRTrafficRange() = default;
    // Every member but the parent.
    ELDPMulticastLRTrafficRange(const ELDPMulticastLRTrafficRange& other) : ELDPMulticastLRTrafficRange()
    {
        Fields().Assign(*this, other);
    }
    ELDPMulticastLRTrafficRange& operator=(const ELDPMulticastLRTrafficRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ELDPMulticastLRTrafficRange() override;

    static const EmProto_eHal::ConfigFields<ELDPMulticastLRTrafficRange>& Fields();
};
