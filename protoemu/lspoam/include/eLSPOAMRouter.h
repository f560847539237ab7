// ConfigLSPOAMRouter: one emulated MPLS OAM router of a port, at path
// [101, router]. Its interface list (local ID 102, "InterfaceList") owns
// the router's MPLS OAM interfaces.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eLSPOAMInterface.h"
#include "eLSPOAMServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceItem;

namespace LSPOAM {

class ConfigLSPOAMServer;

class ConfigLSPOAMRouter : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kInterfaceListId = 102;
    static constexpr uint32_t kFieldRouterParameter = 101;
    static constexpr uint32_t kFieldInterfaceList = 102;

    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigLSPOAMInterface>;

    ConfigLSPOAMRouter();
    ConfigLSPOAMRouter(const ConfigLSPOAMRouter& other);
    ConfigLSPOAMRouter& operator=(const ConfigLSPOAMRouter& other);
    ~ConfigLSPOAMRouter() override;
    void Assign(const ConfigLSPOAMRouter& other) { *this = other; }

    void Reset();
    void SetEnabled(bool enabled) override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    uint32_t GetRouterParameter() const { return m_routerParameter; }
    // Never 0.
    void SetRouterParameter(uint32_t value) { m_routerParameter = value == 0 ? 1 : value; }

    // A copy of `iface` under the next free ID, named "Interface<ID>"; 0 when
    // nothing was added.
    uint32_t AddInterface(const ConfigLSPOAMInterface& iface);
    // The hooks hear of the removal while the interface still exists.
    bool RemoveInterface(uint32_t id);
    bool ModifyInterfaceByID(uint32_t id, const ConfigLSPOAMInterface& iface)
    {
        return m_interfaceList.ModifyByID(id, iface);
    }
    InterfaceList& GetInterfaceList() { return m_interfaceList; }
    const InterfaceList& GetInterfaceList() const { return m_interfaceList; }

    // The server reached through the router list; none outside a server.
    ConfigLSPOAMServer* GetServer() const;
    const ELSPOAMHooksHolder* GetHooks() const;
    const EmProto_EInterfaceItem* GetInterfaceItem(uint32_t interfaceId) const;

private:
    void AdoptList();

    uint32_t m_routerParameter = 1;
    InterfaceList m_interfaceList;
};

}  // namespace LSPOAM
