// The configuration event of OpenFlow: the command the OpenFlow root
// applied (type, objects, edited fields) and the root, for the OpenFlow
// protocol handler to follow the change.
#pragma once

#include "eConfigEvent.h"

namespace OpenFlow {
class ConfigOpenFlowServer;
}

namespace EmProto_eHal {

class ConfigEventOpenFlow : public EmProto_ConfigEventFor<ConfigEventOpenFlow, OpenFlow::ConfigOpenFlowServer> {
public:
    using Base = EmProto_ConfigEventFor<ConfigEventOpenFlow, OpenFlow::ConfigOpenFlowServer>;
    ConfigEventOpenFlow() { Clear(); }
    // From any event: its base part, and the root when it is an OpenFlow
    // event.
    explicit ConfigEventOpenFlow(const EmProto_ConfigEvent& other)
    {
        Clear();
        Copy(other);
    }
    ConfigEventOpenFlow(const ConfigEventOpenFlow& other) = default;
    using Base::operator=;
    ConfigEventOpenFlow& operator=(const ConfigEventOpenFlow& other)
    {
        Assign(other);
        return *this;
    }
};

}  // namespace EmProto_eHal
