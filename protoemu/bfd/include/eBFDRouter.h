// BFD::ConfigBFDRouter: one emulated BFD router of a port with its
// interfaces ("InterfaceList", 102) and the id generator the daemon's
// discriminators come from (0 to 0x3FFFFFFF). The router tells the root's
// observers of its changes before it makes them.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eBFDInterface.h"
#include "eBFDServerHooks.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eUniqueIDMapComponent.h"
#include "eUniqueIdGeneratorGeneric.h"

namespace BFD {

class ConfigBFDServer;

class ConfigBFDRouter : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kInterfaceListId = 102;
    static constexpr uint32_t kGeneratorMax = 0x3FFFFFFF;
    enum Field : uint32_t { kFieldParam101 = 101, kFieldInterfaces = 102, kFieldIdGenerator = 103, kFieldParam104 = 104 };
    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigBFDInterface>;

    ConfigBFDRouter();
    ConfigBFDRouter(const ConfigBFDRouter& other);
    ConfigBFDRouter& operator=(const ConfigBFDRouter& other);
    ~ConfigBFDRouter() override;

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Back to the defaults first; version 2 only.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    void Swap(ConfigBFDRouter& other);
    static const EmProto_eHal::ConfigFields<ConfigBFDRouter>& Fields();

    // A copy under the next free id; that id, 0 when none was given.
    uint32_t AddInterface(const ConfigBFDInterface& iface);
    // The observers hear of it first; true when one was erased.
    bool RemoveInterface(uint32_t id);
    const EBFDServerHooksHolder* GetServerHooks() const;
    ConfigBFDServer* GetServer() const;

    InterfaceList& GetInterfaceList() { return m_interfaces; }
    const InterfaceList& GetInterfaceList() const { return m_interfaces; }
    uint32_t GetParam101() const { return m_param101; }
    void SetParam101(uint32_t v) { m_param101 = v; }
    uint32_t GetParam104() const { return m_param104; }
    void SetParam104(uint32_t v) { m_param104 = v; }
    const EUniqueIDGeneratorGeneric& GetIdGenerator() const { return m_idGenerator; }
    EUniqueIDGeneratorGeneric& GetIdGenerator() { return m_idGenerator; }

private:
    template <class Call>
    void NotifyHooks(Call call) const
    {
        if (const EBFDServerHooksHolder* hooks = GetServerHooks()) hooks->Notify(call);
    }
    void Adopt();

    uint32_t m_param101 = 1;
    InterfaceList m_interfaces;
    EUniqueIDGeneratorGeneric m_idGenerator{0, kGeneratorMax};
    uint32_t m_param104 = 0;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const ConfigBFDRouter& r)
{
    r.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, ConfigBFDRouter& r)
{
    r.SerializeIn(ar);
    return ar;
}

}  // namespace BFD
