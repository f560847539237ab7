// BFD::ConfigBFDInterface: an interface of an emulated BFD router, bound to
// an item of the port's interface table through its interface reference
// (field 104 of its path), with the parameters the daemon applies on it and
// the sessions configured on it ("SessionList", 102).
//
// The interface tells the root's observers of its changes before it makes
// them, finding them through its list, its router and the router's root.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eBFDParams.h"
#include "eBFDServerHooks.h"
#include "eBFDSession.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eInterfaceAccessor.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceItem;

namespace BFD {

class ConfigBFDRouter;
class ConfigBFDServer;

class ConfigBFDInterface : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 3;
    static constexpr unsigned kOldestVersion = 2;
    static constexpr uint32_t kSessionListId = 102;
    static constexpr uint32_t kReferenceFieldId = 104;
    enum Field : uint32_t { kFieldInterfaceId = 101, kFieldSessions = 102, kFieldParams = 103 };
    using SessionList = EmProto_eHal::EUniqueIDMapComponent<ConfigBFDSession>;
    using Reference = EInterfaceAccessorImpl<ConfigBFDInterface>;

    ConfigBFDInterface();
    ConfigBFDInterface(const ConfigBFDInterface& other);
    ConfigBFDInterface& operator=(const ConfigBFDInterface& other);
    ~ConfigBFDInterface() override;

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
    // Empties the sessions and resets the parameters first; versions 2 and 3.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    void Swap(ConfigBFDInterface& other);
    static const EmProto_eHal::ConfigFields<ConfigBFDInterface>& Fields();

    // The local id its list gives it: the observers hear of it first.
    void SetLocalId(uint32_t id);
    // The observers hear of the new id; then the reference holds that one
    // id, of the default kind and mode 1.
    bool SetInterfaceId(uint32_t id);
    // The first id of the reference, 0 when it has none.
    uint32_t GetInterfaceItemId() const;
    // The interface-table item the reference names, through the root's
    // table; null when the interface is not in a tree with a table, or the
    // item does not exist.
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    // The name the daemon receives: the item's description for a reference
    // of the default kind (null without an item), else the reference's own.
    const char* GetInterfaceName() const;
    // The same with `item`, the item GetInterfaceItem would give, found
    // already by the caller (read for a reference of the default kind).
    const char* GetInterfaceName(const EmProto_EInterfaceItem* item) const;
    const EBFDServerHooksHolder* GetServerHooks() const;
    ConfigBFDRouter* GetRouter() const;

    uint32_t AddSession(const ConfigBFDSession& session);
    SessionList& GetSessionList() { return m_sessions; }
    const SessionList& GetSessionList() const { return m_sessions; }
    BFDParams& GetParams() { return m_params; }
    const BFDParams& GetParams() const { return m_params; }
    Reference& GetReference() { return m_reference; }
    const Reference& GetReference() const { return m_reference; }

private:
    template <class Call>
    void NotifyHooks(Call call) const
    {
        if (const EBFDServerHooksHolder* hooks = GetServerHooks()) hooks->Notify(call);
    }
    void Adopt();
    static void ReadOldTableId(ConfigBFDInterface& iface, EmProto_EArchive& ar);
    static void ReadDroppedWord(ConfigBFDInterface& iface, EmProto_EArchive& ar);
    static void WriteDroppedWord(const ConfigBFDInterface& iface, EmProto_EArchive& ar);

    Reference m_reference;
    SessionList m_sessions;
    BFDParams m_params;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const ConfigBFDInterface& i)
{
    i.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, ConfigBFDInterface& i)
{
    i.SerializeIn(ar);
    return ar;
}

}  // namespace BFD
