/*
 * Implements the configuration of a CFM bridge and its interfaces: seven child lists, flag
 * settings with side effects on the MPs, and the archive format back to version 1. Change notices
 * travel upwards: an interface finds the bridge that owns its list, the bridge finds its server,
 * and the server supplies the hooks. That path depends on the parent links set by AdoptLists().
 * The setters that notify do so before they store, so observers can still read the old state.
 * After an old archive is read, ConvertOldAis adapts its AIS settings.
 */
#include "eConfigCFMBridge.h"

#include "eArchive.h"
#include "eCFMDefaults.h"
#include "eCFMServer.h"

namespace CFM {

// --- interface ---

template <class Call>
void ConfigCFMInterface::NotifyHooks(Call call)
{
    // An interface outside a bridge's list, such as one being filled in before AddInterface copies
    // it, has no owner here. It then changes without notice to anyone, as does one whose bridge
    // has no hooks.
    const ConfigCFMBridge* bridge = EmProto_eHal::ListOwner<ConfigCFMBridge>(*this);
    const CFMHooksHolder* hooks = bridge != nullptr ? bridge->GetServerHooks() : nullptr;
    if (hooks != nullptr) hooks->Notify(call);
}

// The hook gets the new value as an argument while the object still holds the old one; swapping
// the two lines would hide the old state. It fires even if the value does not change.
void ConfigCFMInterface::SetEnabled(bool enabled)
{
    NotifyHooks([&](ECFMServerHooks& h) { h.InterfaceEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigCFMInterface::SetInterfaceId(uint32_t id)
{
    NotifyHooks([&](ECFMServerHooks& h) { h.InterfaceIdChanged(*this, id); });
    m_interfaceId = id;
}

void ConfigCFMInterface::SetLocalId(uint32_t id)
{
    NotifyHooks([&](ECFMServerHooks& h) { h.InterfaceLocalIdChanged(*this, id); });
    ConfigComponent::SetLocalId(id);
}

// Unlike the blocks, an interface has a component part, and baseFirst puts it in front of the rows
// in the archive.
const EmProto_eHal::ConfigFields<ConfigCFMInterface>& ConfigCFMInterface::Fields()
{
    using R = ConfigCFMInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "CFM::ConfigCFMInterface::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .line = __LINE__,
    };
    // An edit tells the observers; a read stores the id as it is.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_interfaceId>("interfaceId").Setter<&R::SetInterfaceId>().Archived(1).Edit(kFieldInterfaceId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- bridge ---

template <class Visit>
void ConfigCFMBridge::ForEachList(Visit visit)
{
    // The one place that ties a list to its id and name. A new list belongs here, so that it is
    // numbered and given its parent, and also needs a row in Fields() to be archived.
    visit(m_interfaces, kInterfaceListId, "InterfaceList");
    visit(m_links, kLinkListId, "CFMLinkList");
    visit(m_mps, kMPListId, "CFMMPList");
    visit(m_mdLevels, kMdLevelListId, "CFMMultiMDLevelList");
    visit(m_vlans, kVlanListId, "CFMVlanList");
    visit(m_trunks, kTrunkListId, "CFMTrunkList");
    visit(m_customTlvs, kCustomTLVListId, "CutomTLVList");
}

// Every list is named and numbered before any of them is given its parent.
ConfigCFMBridge::ConfigCFMBridge()
{
    ForEachList([](auto& list, uint32_t id, const char* name) {
        list.SetName(name);
        list.SetLocalId(id);
    });
    AdoptLists();
}

// Copies through the field table, then puts the fixed list ids back, so they hold whatever the
// copy did to them.
ConfigCFMBridge& ConfigCFMBridge::operator=(const ConfigCFMBridge& other)
{
    if (this == &other) return *this;
    Fields().Assign(*this, other);
    ForEachList([](auto& list, uint32_t id, const char*) { list.SetLocalId(id); });
    return *this;
}

// The parent is this object's own address, so each bridge must adopt its own lists; owner lookups
// from the items depend on it.
void ConfigCFMBridge::AdoptLists()
{
    ForEachList([this](auto& list, uint32_t, const char*) { list.SetParent(this); });
}

// Null when the bridge has no server or the server has no hooks, so callers must test the result.
const CFMHooksHolder* ConfigCFMBridge::GetServerHooks() const
{
    const ConfigCFMServer* server = EmProto_eHal::ListOwner<ConfigCFMServer>(*this);
    return server != nullptr ? server->GetHooks() : nullptr;
}

void ConfigCFMBridge::SetEnabled(bool enabled)
{
    NotifyHooks([&](ECFMServerHooks& h) { h.BridgeEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

namespace {

// Stores a copy and returns that copy's id, or 0 if the list did not take it. Later changes to the
// caller's item do not reach the list.
template <class List, class Item>
uint32_t AddTo(List& list, const Item& item)
{
    const auto it = list.AddCopy(item);
    return it == list.End() ? 0 : list.GetIDAt(it);
}

}  // namespace

uint32_t ConfigCFMBridge::AddInterface(const ConfigCFMInterface& item) { return AddTo(m_interfaces, item); }
uint32_t ConfigCFMBridge::AddLink(const ConfigCFMLink& item) { return AddTo(m_links, item); }
uint32_t ConfigCFMBridge::AddMP(const ConfigCFMMP& item) { return AddTo(m_mps, item); }
uint32_t ConfigCFMBridge::AddMultiMDLevel(const ConfigCFMMultiMDLevel& item) { return AddTo(m_mdLevels, item); }
uint32_t ConfigCFMBridge::AddVlan(const ConfigCFMVlan& item) { return AddTo(m_vlans, item); }
uint32_t ConfigCFMBridge::AddTrunk(const ConfigCFMTrunk& item) { return AddTo(m_trunks, item); }

// A full list gives 0, the same answer as a failed insertion.
uint32_t ConfigCFMBridge::AddCustomTLV(const ConfigCustomTLV& item)
{
    if (m_customTlvs.GetCount() >= kMaxCustomTLVs) return 0;
    return AddTo(m_customTlvs, item);
}

// The notice goes out before the erase, while observers can still look the interface up by its id.
bool ConfigCFMBridge::RemoveInterface(uint32_t id)
{
    NotifyHooks([&](ECFMServerHooks& h) { h.BridgeInterfaceRemoved(*this, id); });
    return m_interfaces.EraseByID(id);
}

// Only the low two bits count, so 6 selects mode 2. Setting the current mode again returns early
// and leaves the MPs alone. Entering kModeIeee clears option 3 on each MP, and leaving that mode
// does not bring it back.
void ConfigCFMBridge::SetOperationMode(uint32_t mode)
{
    const uint32_t masked = mode & 3u;
    if (masked == GetOperationMode()) return;
    m_bridgeFlags = WithFlagPart(m_bridgeFlags, 0, 2, masked);
    // IEEE 802.1ag has no use for the Y.1731 option of bit 3.
    if (masked != kModeIeee) return;
    for (auto it = m_mps.Begin(); it != m_mps.End(); ++it) {
        if (ConfigCFMMP* mp = m_mps.GetItem(it)) mp->SetMepOption(3, false);
    }
}

// Switching off returns MPs with a nonzero format to format 0 and replaces their MEG id with the
// default, as an id entered for another format is not kept. MPs already at format 0 keep their id.
// Switching on changes only the flag.
void ConfigCFMBridge::SetMegIdFormatFlag(bool on)
{
    if (!on) {
        for (auto it = m_mps.Begin(); it != m_mps.End(); ++it) {
            ConfigCFMMP* mp = m_mps.GetItem(it);
            if (mp == nullptr || mp->GetMegIdFormat() == 0) continue;
            mp->SetMegIdFormat(0);
            mp->SetMegId(kCFMDefaultMPIdentifier);
        }
    }
    m_bridgeFlags = WithFlagPart(m_bridgeFlags, 8, 1, on);
}

// The object is no longer kept, but if present it must still be parsed in full so that the next
// row starts at the right place. The writer stores false, which keeps this row down to its marker.
void ConfigCFMBridge::ReadLegacyInput(ConfigCFMBridge&, EmProto_EArchive& ar)
{
    bool present = false;
    ar >> present;
    if (!present) return;
    CProtocolCFMLearnedInfoInput dropped;
    dropped.SerializeIn(ar);
}

void ConfigCFMBridge::WriteLegacyInput(const ConfigCFMBridge&, EmProto_EArchive& ar) { ar << false; }

// Three tables the bridge once kept: per entry a key and its values.
void ConfigCFMBridge::ReadLegacyTables(ConfigCFMBridge&, EmProto_EArchive& ar)
{
    // Reads and discards the numbers to reach the next row. A table with one entry of two values
    // takes five: entry count 1, key, value count 2 and the two values. The writer puts three zero
    // counts, which this loop reads as three empty tables.
    static constexpr const char* kFn = "CFM::ConfigCFMBridge::SerializeIn";
    for (int table = 0; table < 3; ++table) {
        const unsigned entries = ar.GetCount(kFn);
        for (unsigned e = 0; e < entries; ++e) {
            (void)ar.GetUnsigned();
            const unsigned values = ar.GetCount(kFn);
            for (unsigned v = 0; v < values; ++v) (void)ar.GetUnsigned();
        }
    }
}

void ConfigCFMBridge::WriteLegacyTables(const ConfigCFMBridge&, EmProto_EArchive& ar)
{
    for (int table = 0; table < 3; ++table) ar << 0u;
}

// Needs the flags, trunks and MPs already loaded, so it runs after the rows. It acts on versions
// up to 5 with the AIS flag set, on the trunks in PBB-TE mode and otherwise on MEPs that have
// blocks. With the bridge's switch on, a block in mode 2 that was off ends in mode 0 and on. A
// block already on stays on even if the bridge's switch is off.
void ConfigCFMBridge::ConvertOldAis(ConfigCFMBridge& b, unsigned version)
{
    if (version > 5 || !b.GetAisFlag()) return;
    const bool enable = b.GetAisEnable() != 0;
    // AIS mode 2 has gone; an AIS block that was off takes the bridge's switch.
    auto convert = [enable](ConfigCFMAIS& ais) {
        if (ais.GetAisMode() == 2) ais.SetAisMode(0);
        if (!ais.GetAisEnabled()) ais.SetAisEnabled(enable);
    };
    if (b.GetOperationMode() == kModePbbTe) {
        for (auto it = b.m_trunks.Begin(); it != b.m_trunks.End(); ++it) {
            if (ConfigCFMTrunk* trunk = b.m_trunks.GetItem(it)) convert(trunk->GetAisParams());
        }
        return;
    }
    for (auto it = b.m_mps.Begin(); it != b.m_mps.End(); ++it) {
        ConfigCFMMP* mp = b.m_mps.GetItem(it);
        if (mp != nullptr && mp->IsMep() && mp->GetBlocks() != nullptr) convert(mp->GetBlocks()->aisParams);
    }
}

// A version 3 archive starts at the etherType row and reads down from there, so a new archived row
// goes on top with a higher kVersion. The operation mode and MEG id format views change parts of
// bridgeFlags, whose own row archives them. Editing those views runs their setters, including the
// changes to the MPs.
const EmProto_eHal::ConfigFields<ConfigCFMBridge>& ConfigCFMBridge::Fields()
{
    using R = ConfigCFMBridge;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "CFM::ConfigCFMBridge::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .line = __LINE__,
    };
    // Each version put its additions in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("learnedInfoInput", &R::ReadLegacyInput, &R::WriteLegacyInput).Archived(6),
        F::Member<&R::m_customTlvs>("CutomTLVList").Archived(5).Edit(kFieldCustomTLVs),
        F::Member<&R::m_bridgeStoredValue>("bridgeStoredValue").Archived(4),
        F::Member<&R::m_etherType>("etherType").Archived(3).Edit(kFieldEtherType).Clamp(kEtherTypeRule),
        F::Member<&R::m_trunks>("CFMTrunkList").Archived(3).Edit(kFieldTrunks),
        F::Hook("legacyTables", &R::ReadLegacyTables, &R::WriteLegacyTables).Archived(2),
        F::Member<&R::m_bridgeValue>("bridgeValue").Archived(1).Edit(kFieldBridgeValue),
        F::Member<&R::m_bridgeMacAddress>("bridgeMacAddress").Archived(1).Edit(kFieldMacAddress),
        F::Member<&R::m_bridgeFlags>("bridgeFlags").Archived(1),
        F::Member<&R::m_interfaces>("InterfaceList").Archived(1).Edit(kFieldInterfaces),
        F::Member<&R::m_links>("CFMLinkList").Archived(1).Edit(kFieldLinks),
        F::Member<&R::m_mps>("CFMMPList").Archived(1).Edit(kFieldMPs),
        F::Member<&R::m_mdLevels>("CFMMultiMDLevelList").Archived(1).Edit(kFieldMdLevels),
        F::Member<&R::m_vlans>("CFMVlanList").Archived(1).Edit(kFieldVlans),
        F::View<&R::GetOperationMode, &R::SetOperationMode>("operationMode").Edit(kFieldOperationMode).Unlisted(),
        F::View<&R::GetAisFlag, &R::SetAisFlag>("aisFlag").Edit(kFieldAisFlag).Unlisted(),
        F::View<&R::GetAisEnable, &R::SetAisEnable>("aisEnable").Edit(kFieldAisEnable).Unlisted(),
        F::View<&R::GetBridgeOption, &R::SetBridgeOption>("bridgeOption").Edit(kFieldBridgeOption).Unlisted(),
        F::View<&R::GetOptionFlag, &R::SetOptionFlag>("optionFlag").Edit(kFieldOptionFlag).Unlisted(),
        F::View<&R::GetMegIdFormatFlag, &R::SetMegIdFormatFlag>("megIdFormatFlag")
            .Edit(kFieldMegIdFormatFlag)
            .Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::ConvertOldAis);
    return kFields;
}

}  // namespace CFM
