// ELSPOAMServerHooks: how the MPLS OAM configuration tree tells listeners
// about changes, and MapHolder, the named set of listeners a server keeps.
// A notification reaches every registered hooks object in name order; an
// absent holder means nobody is told.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace LSPOAM {

class ConfigLSPOAMServer;
class ConfigLSPOAMRouter;
class ConfigLSPOAMInterface;

class ELSPOAMServerHooks {
public:
    virtual ~ELSPOAMServerHooks() = default;

    virtual void OnInterfaceEnabled(ConfigLSPOAMInterface& /*iface*/, bool /*enabled*/) {}
    virtual void OnInterfaceIdChanged(ConfigLSPOAMInterface& /*iface*/, uint32_t /*interfaceId*/) {}
    virtual void OnInterfaceLocalIdChanged(ConfigLSPOAMInterface& /*iface*/, uint32_t /*localId*/) {}
    virtual void OnRouterEnabled(ConfigLSPOAMRouter& /*router*/, bool /*enabled*/) {}
    virtual void OnInterfaceRemoved(ConfigLSPOAMRouter& /*router*/, uint32_t /*localId*/) {}
    virtual void OnRouterAdded(ConfigLSPOAMServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void OnRouterRemoved(ConfigLSPOAMServer& /*server*/, uint32_t /*routerId*/) {}
    virtual void OnServerEnabled(ConfigLSPOAMServer& /*server*/, bool /*enabled*/) {}
};

// Listeners by name; a second registration under a name replaces the first.
// Used on the configuration thread only.
template <class Hooks>
class MapHolder {
public:
    void Add(const std::string& name, std::shared_ptr<Hooks> hooks) { m_hooks[name] = std::move(hooks); }
    void Remove(const std::string& name) { m_hooks.erase(name); }
    std::size_t Size() const { return m_hooks.size(); }

    // Calls `call(hooks)` for every listener, in name order.
    template <class Call>
    void Notify(Call call) const
    {
        for (const auto& [name, hooks] : m_hooks) {
            if (hooks) call(*hooks);
        }
    }

private:
    std::map<std::string, std::shared_ptr<Hooks>> m_hooks;
};

using ELSPOAMHooksHolder = MapHolder<ELSPOAMServerHooks>;

}  // namespace LSPOAM
