// The configuration event of STP: a command the STP root applied, and the
// root. The protocol server passes it to the STP handler.
#pragma once

#include "eConfigEvent.h"

namespace STP {
class ConfigServer;
}

namespace EmProto_eHal {

class ConfigEventSTP : public EmProto_ConfigEventFor<ConfigEventSTP, STP::ConfigServer> {
public:
    using Base = EmProto_ConfigEventFor<ConfigEventSTP, STP::ConfigServer>;
    ConfigEventSTP() { Clear(); }
    // From any event: its base part, and the root when it is an STP event.
    explicit ConfigEventSTP(const EmProto_ConfigEvent& other)
    {
        Clear();
        Copy(other);
    }
    ConfigEventSTP(const ConfigEventSTP& other) = default;
    using Base::operator=;
    ConfigEventSTP& operator=(const ConfigEventSTP& other)
    {
        Assign(other);
        return *this;
    }
};

}  // namespace EmProto_eHal
