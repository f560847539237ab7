// An emulated CFM bridge ("BridgeList" item of the root) and its CFM
// interfaces ("InterfaceList" items): the bridge's MAC address, its
// operation mode (IEEE 802.1ag, ITU-T Y.1731 or PBB-TE) with a few
// bridge-wide options packed in one flag word, and its seven child lists.
// A PBB-TE bridge (mode 2) works with the trunks of "CFMTrunkList" where
// the other modes work with the MEPs of "CFMMPList".
#pragma once

#include <cstdint>

#include "eCFMServerHooks.h"
#include "eConfigCFMBlocks.h"
#include "eConfigCFMLink.h"
#include "eConfigCFMMP.h"
#include "eConfigCFMRanges.h"
#include "eConfigCFMRecords.h"
#include "eConfigCFMTrunk.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace CFM {

// An interface of the port's interface table the bridge runs CFM on.
class ConfigCFMInterface : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldInterfaceId = 101 };

    ConfigCFMInterface() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMInterface);

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    void SetInterfaceId(uint32_t id);
    void SetLocalId(uint32_t id);

private:
    template <class Call>
    void NotifyHooks(Call call);

    uint32_t m_interfaceId = 0;
};

using CFMInterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMInterface>;
using CFMLinkList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMLink>;
using CFMMPList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMMP>;
using CFMMdLevelList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMMultiMDLevel>;
using CFMVlanList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMVlan>;
using CFMTrunkList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMTrunk>;
using CFMCustomTLVList = EmProto_eHal::EUniqueIDMapComponent<ConfigCustomTLV>;

class ConfigCFMBridge : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 6;
    static constexpr uint32_t kInterfaceListId = 102;
    static constexpr uint32_t kLinkListId = 103;
    static constexpr uint32_t kMPListId = 104;
    static constexpr uint32_t kMdLevelListId = 106;
    static constexpr uint32_t kVlanListId = 107;
    static constexpr uint32_t kTrunkListId = 113;
    static constexpr uint32_t kCustomTLVListId = 115;
    static constexpr size_t kMaxCustomTLVs = 10;
    static constexpr uint16_t kDefaultEtherType = 0x8902;  // IEEE 802.1ag CFM
    // The smallest value that is an EtherType rather than a length (IEEE 802.3 3.2.6).
    static constexpr EmProto_eHal::FieldClamp kEtherTypeRule{.min = 0x0600};
    enum OperationMode : unsigned { kModeIeee = 0, kModeY1731 = 1, kModePbbTe = 2 };
    enum Field : uint32_t {
        kFieldMacAddress = 101,
        kFieldInterfaces = kInterfaceListId,
        kFieldLinks = kLinkListId,
        kFieldMPs = kMPListId,
        kFieldOperationMode = 105,
        kFieldMdLevels = kMdLevelListId,
        kFieldVlans = kVlanListId,
        kFieldAisFlag = 108,
        kFieldBridgeValue = 109,
        kFieldAisEnable = 110,
        kFieldBridgeOption = 111,
        kFieldEtherType = 112,
        kFieldTrunks = kTrunkListId,
        kFieldOptionFlag = 114,
        kFieldCustomTLVs = kCustomTLVListId,
        kFieldMegIdFormatFlag = 116,
    };

    ConfigCFMBridge();
    // The lists of the copy are the copy's own.
    ConfigCFMBridge(const ConfigCFMBridge& other) : ConfigCFMBridge() { *this = other; }
    // Each list keeps its own local id, whatever the other's list carries:
    // it is the field id and the path element the server addresses it by.
    ConfigCFMBridge& operator=(const ConfigCFMBridge& other);
    ~ConfigCFMBridge() override = default;
    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Starts from a new bridge's values.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigCFMBridge>& Fields();

    // Each the new item's local id, 0 when the list refused it.
    uint32_t AddInterface(const ConfigCFMInterface& item);
    uint32_t AddLink(const ConfigCFMLink& item);
    uint32_t AddMP(const ConfigCFMMP& item);
    uint32_t AddMultiMDLevel(const ConfigCFMMultiMDLevel& item);
    uint32_t AddVlan(const ConfigCFMVlan& item);
    uint32_t AddTrunk(const ConfigCFMTrunk& item);
    // 0 without adding once the list holds ten.
    uint32_t AddCustomTLV(const ConfigCustomTLV& item);
    // The observers hear of it first, whether or not the interface exists.
    bool RemoveInterface(uint32_t id);
    bool RemoveLink(uint32_t id) { return m_links.EraseByID(id); }
    bool RemoveMP(uint32_t id) { return m_mps.EraseByID(id); }
    bool RemoveMultiMDLevel(uint32_t id) { return m_mdLevels.EraseByID(id); }
    bool RemoveVlan(uint32_t id) { return m_vlans.EraseByID(id); }
    bool RemoveTrunk(uint32_t id) { return m_trunks.EraseByID(id); }
    bool RemoveCustomTLV(uint32_t id) { return m_customTlvs.EraseByID(id); }
    // The item keeps its local id and parent; a modified interface tells
    // the observers its id again.
    bool ModifyInterface(uint32_t id, const ConfigCFMInterface& item) { return m_interfaces.ModifyByID(id, item); }
    bool ModifyLink(uint32_t id, const ConfigCFMLink& item) { return m_links.ModifyByID(id, item); }
    bool ModifyMP(uint32_t id, const ConfigCFMMP& mp) { return m_mps.ModifyByID(id, mp); }
    bool ModifyMultiMDLevel(uint32_t id, const ConfigCFMMultiMDLevel& item)
    {
        return m_mdLevels.ModifyByID(id, item);
    }
    bool ModifyVlan(uint32_t id, const ConfigCFMVlan& item) { return m_vlans.ModifyByID(id, item); }
    bool ModifyTrunk(uint32_t id, const ConfigCFMTrunk& item) { return m_trunks.ModifyByID(id, item); }
    bool ModifyCustomTLV(uint32_t id, const ConfigCustomTLV& item) { return m_customTlvs.ModifyByID(id, item); }

    CFMInterfaceList& GetInterfaceList() { return m_interfaces; }
    const CFMInterfaceList& GetInterfaceList() const { return m_interfaces; }
    CFMLinkList& GetLinkList() { return m_links; }
    const CFMLinkList& GetLinkList() const { return m_links; }
    CFMMPList& GetMPList() { return m_mps; }
    const CFMMPList& GetMPList() const { return m_mps; }
    CFMMdLevelList& GetMdLevelList() { return m_mdLevels; }
    const CFMMdLevelList& GetMdLevelList() const { return m_mdLevels; }
    CFMVlanList& GetVlanList() { return m_vlans; }
    const CFMVlanList& GetVlanList() const { return m_vlans; }
    CFMTrunkList& GetTrunkList() { return m_trunks; }
    const CFMTrunkList& GetTrunkList() const { return m_trunks; }
    CFMCustomTLVList& GetCustomTLVList() { return m_customTlvs; }
    const CFMCustomTLVList& GetCustomTLVList() const { return m_customTlvs; }

    const EmProto_EMACAddress& GetBridgeMacAddress() const { return m_bridgeMacAddress; }
    void SetBridgeMacAddress(const EmProto_EMACAddress& mac) { m_bridgeMacAddress = mac; }
    uint16_t GetBridgeFlags() const { return m_bridgeFlags; }
    uint32_t GetOperationMode() const { return FlagPart(m_bridgeFlags, 0, 2); }
    // A new mode (the low two bits of the value); a change to mode 0 takes
    // bit 3 of every point's MEP options away.
    void SetOperationMode(uint32_t mode);
    bool GetAisFlag() const { return FlagPart(m_bridgeFlags, 3, 1) != 0; }
    void SetAisFlag(bool on) { m_bridgeFlags = WithFlagPart(m_bridgeFlags, 3, 1, on); }
    uint32_t GetAisEnable() const { return FlagPart(m_bridgeFlags, 4, 1); }
    void SetAisEnable(uint32_t v) { m_bridgeFlags = WithFlagPart(m_bridgeFlags, 4, 1, v & 1u); }
    uint32_t GetBridgeOption() const { return FlagPart(m_bridgeFlags, 5, 2); }
    void SetBridgeOption(uint32_t v) { m_bridgeFlags = WithFlagPart(m_bridgeFlags, 5, 2, v & 3u); }
    bool GetOptionFlag() const { return FlagPart(m_bridgeFlags, 7, 1) != 0; }
    void SetOptionFlag(bool on) { m_bridgeFlags = WithFlagPart(m_bridgeFlags, 7, 1, on); }
    bool GetMegIdFormatFlag() const { return FlagPart(m_bridgeFlags, 8, 1) != 0; }
    // Cleared, it puts every point back to MEG ID format 0 with the
    // default MEG ID.
    void SetMegIdFormatFlag(bool on);
    uint16_t GetBridgeValue() const { return m_bridgeValue; }
    void SetBridgeValue(uint16_t v) { m_bridgeValue = v; }
    uint16_t GetEtherType() const { return m_etherType; }
    void SetEtherType(uint16_t v) { m_etherType = v; }
    uint16_t GetBridgeStoredValue() const { return m_bridgeStoredValue; }
    void SetBridgeStoredValue(uint16_t v) { m_bridgeStoredValue = v; }

    // The observers of the root that holds the bridge; null when the
    // bridge is in no root's list or the root has none.
    const CFMHooksHolder* GetServerHooks() const;

private:
    template <class Call>
    void NotifyHooks(Call call)
    {
        if (const CFMHooksHolder* hooks = GetServerHooks()) hooks->Notify(call);
    }
    // Every list with its local id and name, in member order.
    template <class Visit>
    void ForEachList(Visit visit);
    void AdoptLists();
    static void ReadLegacyInput(ConfigCFMBridge& b, EmProto_EArchive& ar);
    static void WriteLegacyInput(const ConfigCFMBridge& b, EmProto_EArchive& ar);
    static void ReadLegacyTables(ConfigCFMBridge& b, EmProto_EArchive& ar);
    static void WriteLegacyTables(const ConfigCFMBridge& b, EmProto_EArchive& ar);
    // Before version 6 the bridge held the AIS switch its MEPs now hold.
    static void ConvertOldAis(ConfigCFMBridge& b, unsigned version);

    EmProto_EMACAddress m_bridgeMacAddress;
    uint16_t m_bridgeFlags = 0;
    uint16_t m_bridgeValue = 10;
    uint16_t m_etherType = kDefaultEtherType;
    uint16_t m_bridgeStoredValue = 0;  // archived and copied only
    CFMInterfaceList m_interfaces;
    CFMLinkList m_links;
    CFMMPList m_mps;
    CFMMdLevelList m_mdLevels;
    CFMVlanList m_vlans;
    CFMTrunkList m_trunks;
    CFMCustomTLVList m_customTlvs;
};

}  // namespace CFM
