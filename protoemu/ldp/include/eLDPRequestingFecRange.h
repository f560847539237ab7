// ELDPRequestingFecRange: a block of prefixes for which an LDP router asks
// its peers for labels, with the peer to ask and the hop count of the
// request. Field 1 is the prefix block: a whole route range, or with more
// ids one field of it.
#pragma once

#include <cstdint>

#include "eAnyIpRouteRange.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLDPConfigLeaf.h"

class EmProto_EArchive;
class ELDPRouter;

class ELDPRequestingFecRange : public LDPConfig::ConfigLeaf<ELDPRequestingFecRange, ELDPRouter> {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListId = 3;  // the list's tag in its router
    static constexpr EmProto_eHal::FieldClamp kValue4Rule{.min = 1, .max = 65535, .zero = 300};
    static constexpr EmProto_eHal::FieldClamp kHopCountRule{.min = 1, .max = 255, .zero = 1};

    enum Field : uint32_t {
        kFieldFecRange = 1,
        kFieldPeerAddress = 2,
        kFieldFlag3 = 3,
        kFieldValue4 = 4,
        kFieldHopCountFlag = 5,
        kFieldHopCount = 6,
    };

    ELDPRequestingFecRange() = default;
    // Every member but the parent.
    ELDPRequestingFecRange(const ELDPRequestingFecRange& other) : ConfigLeaf(other)
    {
        Fields().Assign(*this, other);
    }
    ELDPRequestingFecRange& operator=(const ELDPRequestingFecRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ELDPRequestingFecRange() override;

    const EmProto_EAnyIpRouteRange& GetFecRange() const { return m_fecRange; }
    EmProto_EAnyIpRouteRange& GetFecRange() { return m_fecRange; }
    void SetFecRange(const EmProto_EAnyIpRouteRange& range) { m_fecRange = range; }
    const EmProto_EIPAddress& GetPeerAddress() const { return m_peerAddress; }
    void SetPeerAddress(const EmProto_EIPAddress& address) { m_peerAddress = address; }
    uint32_t GetValue4() const { return m_value4; }
    // Kept within 1..65535 (0 stores 300); false when the value was changed.
    bool SetValue4(uint32_t value);
    uint32_t GetHopCount() const { return m_hopCount; }
    // Kept within 1..255; false when the value was changed.
    bool SetHopCount(uint32_t count);
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool GetFlag3() const { return m_flag3; }
    void SetFlag3(bool on) { m_flag3 = on; }
    bool GetHopCountFlag() const { return m_hopCountFlag; }
    void SetHopCountFlag(bool on) { m_hopCountFlag = on; }

    // A range starting at 0.0.0.0 is refused.
    bool IsValid() const;
    static const EmProto_eHal::ConfigFields<ELDPRequestingFecRange>& Fields();

private:
    EmProto_EAnyIpRouteRange m_fecRange;
    EmProto_EIPAddress m_peerAddress;
    uint32_t m_value4 = 300;
    uint32_t m_hopCount = 1;
    bool m_enabled = false;
    bool m_flag3 = true;        // a flag bit sent beside value4
    bool m_hopCountFlag = true;  // a flag bit sent beside the hop count
};
