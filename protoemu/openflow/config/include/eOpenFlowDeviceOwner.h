// What the objects of an interface's lists (sessions, switches) ask of the
// device above them: the OpenFlow versions it allows (bit 0 OpenFlow 1.0,
// bit 1 1.2, bit 2 1.3) and its role (0 controllers, 1 switches).
#pragma once

#include <cstdint>

#include "eConfigComponent.h"

namespace OpenFlow {

class OpenFlowDeviceOwner {
public:
    virtual ~OpenFlowDeviceOwner() = default;
    virtual uint16_t GetVersions() const = 0;
    virtual uint8_t GetRole() const = 0;
};

// The device above an object of an interface's list: its list, the
// interface, the interface list, the device. Null where a link is missing.
inline const OpenFlowDeviceOwner* DeviceOwnerOf(const EmProto_eHal::ConfigComponent& item)
{
    const EmProto_eHal::ConfigComponent* at = &item;
    for (int step = 0; step < 4 && at != nullptr; ++step) at = at->GetParent();
    return dynamic_cast<const OpenFlowDeviceOwner*>(at);
}

// `version` 0, 1 or 2 when the device allows OpenFlow 1.0, 1.2 or 1.3.
inline bool VersionAllowed(const EmProto_eHal::ConfigComponent& item, uint8_t version)
{
    const OpenFlowDeviceOwner* owner = DeviceOwnerOf(item);
    return owner != nullptr && version <= 2 && (owner->GetVersions() & (1u << version)) != 0;
}

}  // namespace OpenFlow
