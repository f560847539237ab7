// ELDPMulticastLeafRange: a range of mLDP P2MP LSPs for which an LDP router
// is a leaf, with the labels it gives them and the traffic it expects.
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eLDPMulticastLRTrafficRange.h"
#include "eLDPMulticastRange.h"

class ELDPMulticastLeafRange
    : public LDPConfig::MulticastRange<ELDPMulticastLeafRange, ELDPMulticastLRTrafficRange> {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListId = 19;  // the list's tag in its router
    static constexpr EmProto_eHal::FieldClamp kNotZeroRule{.zero = 1};
    static constexpr EmProto_eHal::FieldClamp kLabelRule{.max = 0xFFFFF};  // a 20-bit label (RFC 3032)

    enum Field : uint32_t {
        kFieldRangeFlag = 1,
        kFieldRootAddress = 2,
        kFieldRootAddressCount = 3,
        kFieldRootAddressStep = 4,
        kFieldLspCount = 5,
        kFieldLabelValueStart = 6,
        kFieldLabelValueStep = 7,
        kFieldTrafficRanges = ELDPMulticastLRTrafficRange::kListId,
        kFieldOpaqueValues = 10,
        kFieldRangeOption = 11,
    };

    ELDPMulticastLeafRange() = default;
    // Every member but the parent; both lists deep-copied.
    ELDPMulticastLeafRange(const ELDPMulticastLeafRange& other) : ELDPMulticastLeafRange()
    {
        Fields().Assign(*this, other);
    }
    ELDPMulticastLeafRange& operator=(const ELDPMulticastLeafRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ELDPMulticastLeafRange() override;
    // The router's path, the list's tag, the ID; without a router the last
    // two.
    void GetIDPath(EmProto_EComponentId& path) const override;

    uint32_t GetLabelValueStart() const { return m_labelValueStart; }
    // At most 0xFFFFF; what was stored.
    uint32_t SetLabelValueStart(uint32_t label) { return m_labelValueStart = kLabelRule(label); }
    uint32_t GetLabelValueStep() const { return m_labelValueStep; }
    uint32_t SetLabelValueStep(uint32_t step) { return m_labelValueStep = kLabelRule(step); }

    // Archives are read after a Reset, versions 1 to 4, stored as read.
    static const EmProto_eHal::ConfigFields<ELDPMulticastLeafRange>& Fields();

private:
    uint32_t m_labelValueStart = 16;
    uint32_t m_labelValueStep = 1;
};
