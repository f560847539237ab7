// ELDPMulticastRRTrafficRange: the sources and groups of the traffic an
// mLDP root range sends over its LSPs.
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLDPMulticastRange.h"

class ELDPMulticastRootRange;

class ELDPMulticastRRTrafficRange
    : public LDPConfig::MulticastTrafficRange<ELDPMulticastRRTrafficRange, ELDPMulticastRootRange> {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListId = 7;  // the list's tag in its root range

    enum Field : uint32_t {
        kFieldTrafficMode = 1,
        kFieldSourceAddress = 2,
        kFieldSourceCount = 3,
        kFieldGroupAddress = 4,
        kFieldGroupCount = 5,
        kFieldTrafficOption = 6,
    };

    ELDPMulticastRRTrafficRange() = default;
    // Every member but the parent.
    ELDPMulticastRRTrafficRange(const ELDPMulticastRRTrafficRange& other) : ELDPMulticastRRTrafficRange()
    {
        Fields().Assign(*this, other);
    }
    // The source's members but the ID: a root traffic range keeps its own.
    ELDPMulticastRRTrafficRange& operator=(const ELDPMulticastRRTrafficRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ELDPMulticastRRTrafficRange() override;

    const EmProto_EIPAddress& GetSourceAddress() const { return m_sourceAddress; }
    void SetSourceAddress(const EmProto_EIPAddress& source) { m_sourceAddress = source; }
    uint32_t GetSourceCount() const { return m_sourceCount; }
    void SetSourceCount(uint32_t count) { m_sourceCount = count; }
    bool GetTrafficOption() const { return m_trafficOption; }
    void SetTrafficOption(bool on) { m_trafficOption = on; }

    // Its Swap and Reset leave the ID where it is.
    static const EmProto_eHal::ConfigFields<ELDPMulticastRRTrafficRange>& Fields();

private:
    EmProto_EIPAddress m_sourceAddress;
    uint32_t m_sourceCount = 1;
    bool m_trafficOption = false;
};
