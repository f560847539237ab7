// ConfigL2InterfaceRangeHolder: what an L2 interface range knows of the
// router whose list holds it. The LDP router derives from it; the VPN
// library sees no more of that router, whose library links this one.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigComponent.h"

namespace EVPN {

class ConfigL2InterfaceRangeHolder : public EmProto_eHal::ConfigComponent2 {
public:
    ~ConfigL2InterfaceRangeHolder() override;

    // The holder's own ID path; a range's path continues it with the list's
    // ID and the range's local ID.
    virtual void GetIDPath(std::vector<uint32_t>& path) const = 0;
};

}  // namespace EVPN
