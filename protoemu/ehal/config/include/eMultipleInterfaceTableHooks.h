// EmProto_EMultipleInterfaceTableHooks: installed in a port's interface
// table (under the name "multi") when more than one party follows the
// table; passes every change notification on to every party registered in
// it, in the order of their names.
#pragma once

#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "eInterfaceTableHooks.h"

class EmProto_EMultipleInterfaceTableHooks : public EmProto_EInterfaceTableHooks {
public:
    using HooksPtr = boost::shared_ptr<EmProto_EInterfaceTableHooks>;

    EmProto_EMultipleInterfaceTableHooks() = default;
    ~EmProto_EMultipleInterfaceTableHooks() override { m_registry.clear(); }

    // Registers the hooks under a name not yet registered; a name already
    // present keeps its hooks. An empty pointer is not registered.
    void AddHooks(const char* name, const HooksPtr& hooks);
    HooksPtr FindHooks(const char* name) const;
    void RemoveHooks(const char* name);

    // Attach and detach (slots 2 and 3) concern this object itself and are
    // not passed on; every notification from slot 4 on is.
#define EMPROTO_HOOK_FANOUT(name, params, args)   \
    void name params override                     \
    {                                             \
        for (const auto& entry : m_registry) {    \
            entry.second->name args;              \
        }                                         \
    }
    EMPROTO_INTERFACE_TABLE_NOTIFICATIONS(EMPROTO_HOOK_FANOUT)
#undef EMPROTO_HOOK_FANOUT

private:
    // Ordered by name, byte-wise; shares ownership of the registered hooks.
    std::map<std::string, HooksPtr> m_registry;
};
