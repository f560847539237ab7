// ConfigLISPInterface: an interface of a LISP router, on one port interface
// (an interface-table item), through which the router's control packets
// pass. At most one interface of a router is its transmit interface.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eLISPConfig.h"
#include "eUniqueIDMap.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

namespace LISP {

class ConfigLISPRouter;

class ConfigLISPInterface : public ELISPConfigNode<ConfigLISPInterface> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint8_t kFlagTxEnabled = 0x01;
    enum Field : uint32_t {
        kFieldInterfaceItemId = 101,
        kFieldTxEnabled = 102,
    };

    ConfigLISPInterface() = default;
    ConfigLISPInterface(const ConfigLISPInterface& other) : ELISPConfigNode(other) { AssignFrom(other); }
    ConfigLISPInterface& operator=(const ConfigLISPInterface& other) { return AssignFrom(other); }

    // The hooks hear of it first.
    void SetEnabled(bool enabled) override;

    uint32_t GetInterfaceItemId() const { return m_interfaceItemId; }
    // The hooks hear of the new id while the old one is still stored.
    void SetInterfaceItemId(uint32_t id);
    bool IsTxEnabled() const { return (m_flags & kFlagTxEnabled) != 0; }
    uint8_t GetFlags() const { return m_flags; }
    // Takes the transmit flag from the first other interface of the same
    // list that has it (the search stops there), then sets its own.
    void MakeTxInterface();
    // The id setter of the router's interface list: the hooks hear of the
    // new id before the interface holds it.
    void SetLocalId(uint32_t id);

    // The port interface named by the item id, through the router and the
    // root; null when a link is missing.
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    // That item's description, which the daemon takes as the interface's
    // protocol id; null without the item.
    const std::string* GetProtocolInterfaceName() const;
    const ConfigLISPRouter* GetRouter() const;

    static const EmProto_eHal::ConfigFields<ConfigLISPInterface>& Fields();

private:
    // An edit of true makes this the transmit interface; false changes
    // nothing.
    void EditTxEnabled(bool on);

    uint8_t m_flags = 0;
    uint32_t m_interfaceItemId = 0;
};

}  // namespace LISP

// The router's interface list gives an interface its id through the
// notifying setter; the other lists of the tree set ids plainly.
template <>
struct EmProto_EUniqueIDMapTraits<LISP::ConfigLISPInterface, const EmProto_eHal::ConfigComponent*> {
    static uint32_t GetID(const LISP::ConfigLISPInterface& item) { return item.GetLocalId(); }
    static void SetID(LISP::ConfigLISPInterface& item, uint32_t id) { item.SetLocalId(id); }
    static void SetParent(LISP::ConfigLISPInterface& item, const EmProto_eHal::ConfigComponent* parent)
    {
        item.SetParentComponent(parent);
    }
};
