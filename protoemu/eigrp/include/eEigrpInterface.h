// EIGRP::ConfigEigrpInterface: the one interface of an emulated EIGRP
// router: the interface-table item it runs on (through its interface
// reference) and the values eigrpd takes for it. The library interprets
// none of them; it stores, archives and sends them.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eEigrpServerHooks.h"
#include "eInterfaceAccessor.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

namespace EIGRP {

class ConfigEigrpRouter;

class ConfigEigrpInterface : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr unsigned kOldestVersion = 2;
    // The field id of the interface reference below the interface's path.
    static constexpr uint32_t kReferenceFieldId = 112;
    static constexpr EmProto_eHal::FieldClamp kBandwidthRule{.zero = 1};

    enum Field : uint32_t {
        kFieldInterfaceId = 101,
        kFieldHelloInterval = 102,
        kFieldHoldTime = 103,
        kFieldFlag104 = 104,
        kFieldParam105 = 105,
        kFieldBandwidth = 106,
        kFieldParam107 = 107,
        kFieldParam108 = 108,
        kFieldReliability = 109,
        kFieldFlag111 = 111,
    };

    using Reference = EInterfaceAccessorImpl<ConfigEigrpInterface>;

    ConfigEigrpInterface();
    // Every field and the component part; the parent stays the copy's own.
    ConfigEigrpInterface(const ConfigEigrpInterface& other);
    ConfigEigrpInterface& operator=(const ConfigEigrpInterface& other);
    ~ConfigEigrpInterface() override;

    // The root's hooks hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    // The local ID the interface list gives it: the hooks hear of it first.
    void SetLocalId(uint32_t id);
    // An empty path is not an edit of an interface.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 to 4; an older one keeps what it lacks as it was.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigEigrpInterface>& Fields();

    // The router above, through the interface list; null when a link is
    // missing.
    const ConfigEigrpRouter* GetRouter() const;
    const EEIGRPHooksHolder* GetServerHooks() const;

    // The hooks hear of the id first; the reference then names that item
    // alone (default kind, mode 1, no record).
    void SetInterfaceId(uint32_t id);
    // The first id of the reference, 0 when it names none.
    uint32_t GetInterfaceItemId() const;
    // With the default kind, the item the reference names in the root's
    // interface table; null otherwise or when a link is missing.
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    // What eigrpd is told: the item's description with the default kind
    // (none without an item), the reference's own description otherwise.
    std::string GetInterfaceName() const;
    Reference& GetReference() { return m_reference; }
    const Reference& GetReference() const { return m_reference; }

    uint16_t GetHelloInterval() const { return m_helloInterval; }
    void SetHelloInterval(uint16_t v) { m_helloInterval = v; }
    uint16_t GetHoldTime() const { return m_holdTime; }
    void SetHoldTime(uint16_t v) { m_holdTime = v; }
    bool GetInterfaceFlag104() const { return m_flag104; }
    void SetInterfaceFlag104(bool v) { m_flag104 = v; }
    uint8_t GetInterfaceParam105() const { return m_param105; }
    void SetInterfaceParam105(uint8_t v) { m_param105 = v; }
    uint32_t GetBandwidth() const { return m_bandwidth; }
    void SetBandwidth(uint32_t v) { m_bandwidth = kBandwidthRule(v); }
    uint32_t GetInterfaceParam107() const { return m_param107; }
    void SetInterfaceParam107(uint32_t v) { m_param107 = v; }
    uint8_t GetInterfaceParam108() const { return m_param108; }
    void SetInterfaceParam108(uint8_t v) { m_param108 = v; }
    uint8_t GetReliability() const { return m_reliability; }
    void SetReliability(uint8_t v) { m_reliability = v; }
    bool GetInterfaceFlag111() const { return m_flag111; }
    void SetInterfaceFlag111(bool v) { m_flag111 = v; }

private:
    void BindReference();
    void EditInterfaceId(int32_t id) { SetInterfaceId(static_cast<uint32_t>(id)); }
    static void ReadOldItemId(ConfigEigrpInterface& iface, EmProto_EArchive& ar);

    Reference m_reference;
    bool m_flag111 = false;
    uint16_t m_helloInterval = 5;
    uint16_t m_holdTime = 15;
    bool m_flag104 = true;
    uint8_t m_param105 = 0;
    uint32_t m_bandwidth = 10000;
    uint32_t m_param107 = 0;
    uint8_t m_param108 = 0;
    uint8_t m_reliability = 255;
};

}  // namespace EIGRP
