// What the OpenFlow configuration root offers the objects below it: the
// hooks that are told of changes in the tree (registered with the root by
// name), and the walk up to them. An object not yet in a tree tells no one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "eConfigComponent.h"

namespace OpenFlow {

class ConfigOpenFlowDevice;
class ConfigOpenFlowInterface;
class ConfigOpenFlowServer;

class EOpenFlowServerHooks {
public:
    virtual ~EOpenFlowServerHooks() = default;
    // Before the change is stored.
    virtual void OnInterfaceEnabled(ConfigOpenFlowInterface&, bool) {}
    virtual void OnInterfaceIdChanging(ConfigOpenFlowInterface&, uint32_t) {}
    virtual void OnInterfaceLocalIdChanging(ConfigOpenFlowInterface&, uint32_t) {}
    virtual void OnDeviceEnabled(ConfigOpenFlowDevice&, bool) {}
    virtual void OnInterfaceRemoving(ConfigOpenFlowDevice&, uint32_t) {}
    // The root's own notices.
    virtual void OnAttached(ConfigOpenFlowServer&) {}
    virtual void OnDetached(ConfigOpenFlowServer&) {}
    virtual void OnDeviceRemoving(ConfigOpenFlowServer&, uint32_t) {}
    virtual void OnServerEnabled(ConfigOpenFlowServer&, bool) {}
};

// Objects by name, in name order.
template <class T>
struct MapHolder {
    std::map<std::string, std::shared_ptr<T>> items;
};

// The root as the devices see it: every registered hook, in order.
class OpenFlowHookSource {
public:
    virtual ~OpenFlowHookSource() = default;
    virtual void ForEachHook(const std::function<void(EOpenFlowServerHooks&)>& call) const = 0;
};

// The root above a device: its list, then the root.
inline const OpenFlowHookSource* HookSourceOf(const EmProto_eHal::ConfigComponent& device)
{
    const EmProto_eHal::ConfigComponent* list = device.GetParent();
    return list != nullptr ? dynamic_cast<const OpenFlowHookSource*>(list->GetParent()) : nullptr;
}

}  // namespace OpenFlow
