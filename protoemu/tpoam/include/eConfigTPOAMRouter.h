// The two middle levels of the MPLS-TP configuration tree: an emulated
// MPLS-TP node of the port (router) and its bindings to emulated interfaces
// of the port's interface table (interfaces), which own the LSP/PW ranges.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigTPOAMLspPwRange.h"
#include "eMACAddress.h"
#include "eTPOAMServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceItem;

namespace TPOAM {

class ConfigTPOAMServer;

class ConfigTPOAMInterface : public EmProto_eHal::ConfigComponent {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kRangeListId = 103;
    // The interface message carries at most this much of the description.
    static constexpr size_t kMaxDescription = 132;

    using RangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigTPOAMLspPwRange>;

    ConfigTPOAMInterface();
    ConfigTPOAMInterface(const ConfigTPOAMInterface& other);
    ConfigTPOAMInterface& operator=(const ConfigTPOAMInterface& other);
    ~ConfigTPOAMInterface() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    // The map gives the interface its ID through this; the server's hooks
    // hear of it first.
    void SetLocalId(uint32_t id);

    uint32_t AddLspPwRange(const ConfigTPOAMLspPwRange& range);
    bool RemoveLspPwRange(uint32_t id);
    bool ReplaceLspPwRange(uint32_t id, const ConfigTPOAMLspPwRange& range)
    {
        return m_lspPwRangeList.ModifyByID(id, range);
    }
    RangeList& GetLspPwRangeList() { return m_lspPwRangeList; }
    const RangeList& GetLspPwRangeList() const { return m_lspPwRangeList; }

    // The router reached through its interface list, and that router's
    // server's hooks; none outside a tree.
    ConfigTPOAMRouter* GetRouter() const;
    const ETPOAMHooksHolder* GetHooks() const;
    // The bound item of the port's interface table; null when the interface
    // is not under a server's router or no item has `interfaceId`.
    const EmProto_EInterfaceItem* GetPortInterface() const;
    const std::string* GetPortInterfaceDescription() const;

    const EmProto_EMACAddress& GetMacAddress() const { return m_macAddress; }
    void SetMacAddress(const EmProto_EMACAddress& mac) { m_macAddress = mac; }
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    void SetInterfaceId(uint32_t id) { m_interfaceId = id; }
    bool GetInterfaceOption() const { return m_interfaceOption; }
    void SetInterfaceOption(bool option) { m_interfaceOption = option; }

private:
    void AdoptList();

    EmProto_EMACAddress m_macAddress;
    RangeList m_lspPwRangeList;
    uint32_t m_interfaceId = 0;
    bool m_interfaceOption = false;
};

class ConfigTPOAMRouter : public EmProto_eHal::ConfigComponent {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kInterfaceListId = 102;

    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigTPOAMInterface>;

    ConfigTPOAMRouter();
    ConfigTPOAMRouter(const ConfigTPOAMRouter& other);
    ConfigTPOAMRouter& operator=(const ConfigTPOAMRouter& other);
    ~ConfigTPOAMRouter() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    uint32_t AddInterface(const ConfigTPOAMInterface& iface);
    // The hooks hear of the removal while the interface still exists.
    bool RemoveInterface(uint32_t id);
    bool ReplaceInterface(uint32_t id, const ConfigTPOAMInterface& iface)
    {
        return m_interfaceList.ModifyByID(id, iface);
    }
    InterfaceList& GetInterfaceList() { return m_interfaceList; }
    const InterfaceList& GetInterfaceList() const { return m_interfaceList; }

    // The server this router belongs to, reached through its list; null
    // when the router is not in a server.
    const ConfigTPOAMServer* GetServer() const;
    const ETPOAMHooksHolder* GetHooks() const;
    const EmProto_EInterfaceItem* FindPortInterface(uint32_t interfaceId) const;

    uint32_t GetRouterNumber() const { return m_routerNumber; }
    // A router number is never 0.
    void SetRouterNumber(uint32_t n) { m_routerNumber = n == 0 ? 1 : n; }

private:
    void AdoptList();

    uint32_t m_routerNumber = 1;
    InterfaceList m_interfaceList;
};

}  // namespace TPOAM
