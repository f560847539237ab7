// The configuration event of static endpoints: a command the static
// endpoint root applied, and the root. No handler takes it: the root fills
// it for whoever applied the command.
#pragma once

#include "eConfigEvent.h"

namespace Static {
class ConfigServer;
}

class ConfigEventStatic : public EmProto_eHal::EmProto_ConfigEventFor<ConfigEventStatic, Static::ConfigServer> {
public:
    using Base = EmProto_eHal::EmProto_ConfigEventFor<ConfigEventStatic, Static::ConfigServer>;
    ConfigEventStatic() { Clear(); }
    // From any event: its base part, and the root when it is a static
    // endpoint event.
    explicit ConfigEventStatic(const EmProto_eHal::EmProto_ConfigEvent& other)
    {
        Clear();
        Copy(other);
    }
    ConfigEventStatic(const ConfigEventStatic& other) = default;
    using Base::operator=;
    ConfigEventStatic& operator=(const ConfigEventStatic& other)
    {
        Assign(other);
        return *this;
    }
};
