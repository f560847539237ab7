// ERSVPConfigTunnelLeafRange: a block of leaf addresses of a point-to-
// multipoint LSP tunnel (RFC 4875), list 37 of its tail range. The ingress
// signals one source-to-leaf sub-LSP per leaf address of every enabled leaf
// range, in list order and address order.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eRSVPConfigRows.h"
class ERSVPConfigDestinationRange;

class ERSVPConfigTunnelLeafRange
    : public ERSVPConfigRows::EditedRows<ERSVPConfigTunnelLeafRange, EmProto_eHal::ConfigComponent2> {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListKind = 37;
    enum EditField : uint32_t {
        kEditLeafAddresses = 2,
        kEditLeafFlag = 3,
    };

    ERSVPConfigTunnelLeafRange() = default;
    // The parent is the owning list's to set: a copy starts without one, an
    // assignment keeps its own.
    ERSVPConfigTunnelLeafRange(const ERSVPConfigTunnelLeafRange& other) : EditedRows(other)
    {
        Fields().Assign(*this, other);
    }
    ERSVPConfigTunnelLeafRange& operator=(const ERSVPConfigTunnelLeafRange& other)
    {
        return EmProto_eHal::AssignRows(*this, other);
    }
    ~ERSVPConfigTunnelLeafRange() override = default;

    uint32_t GetLocalId() const { return m_localId; }
    uint32_t SetLocalId(uint32_t id) { return m_localId = id; }
    const ERSVPConfigDestinationRange* GetParent() const { return m_parent; }
    // Null changes nothing; anything but a tail range leaves no parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetComponentId(EmProto_EComponentId& path) const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool GetLeafFlag() const { return m_leafFlag; }
    void SetLeafFlag(bool on) { m_leafFlag = on; }
    const EmProto_EIPAddressRange& GetLeafAddresses() const { return m_leafAddresses; }
    void GetLeafAddresses(EmProto_EIPAddressRange& out) const { out = m_leafAddresses; }
    void SetLeafAddresses(const EmProto_EIPAddressRange& range) { m_leafAddresses = range; }
    // False, and the output unchanged, past the last address.
    bool GetLeafAddress(uint32_t index, EmProto_EIPAddress& out) const;

    static const EmProto_eHal::ConfigFields<ERSVPConfigTunnelLeafRange>& Fields();

private:
    bool m_enabled = false;  // only enabled leaf ranges give sub-LSPs
    uint32_t m_localId = 0;
    EmProto_EIPAddressRange m_leafAddresses;
    const ERSVPConfigDestinationRange* m_parent = nullptr;  // the owning tail range; not owned
    bool m_leafFlag = false;
};
