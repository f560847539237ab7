#include "eLDPInterface.h"

#include "eArchive.h"
#include "eConfigTree.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLDPLearnedLabelFromIf.h"
#include "eLDPRouter.h"
#include "eLDPServer.h"

ELDPInterface::ELDPInterface()
{
    m_targetedPeers.SetParent(this);
    m_atmLabelRanges.SetParent(this);
    m_interfaceRef.SetOwner(this);
    m_interfaceRef.SetFieldId(kFieldInterfaceRef);
}

ELDPInterface::ELDPInterface(const ELDPInterface& other) : ELDPInterface()
{
    Fields().Assign(*this, other);
    m_address = other.GetAddress();
    m_labelSpaceId = other.m_labelSpaceId.Clamped();
}

ELDPInterface::~ELDPInterface() = default;

const EmProto_eHal::ConfigFields<ELDPInterface>& ELDPInterface::Fields()
{
    using R = ELDPInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPInterface::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 9,
        .resetBeforeRead = true,
    };
    // Archives are stored as read: the clamps and couplings are the edits'.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_priorEnableState>("priorEnableState").Kept(),
        F::Member<&R::m_vpiVciIdMap>("vpiVciIdMap").Kept().Unlisted(),
        F::Member<&R::m_interfaceRef>("interfaceRef").Archived(8),
        F::Member<&R::m_optionFlag>("optionFlag").Archived(7).Edit(kFieldOptionFlag),
        F::Member<&R::m_optionMode>("optionMode").Archived(7).Edit(kFieldOptionMode),
        F::Member<&R::m_authenticationType>("authenticationType").Archived(6).Edit(kFieldAuthenticationType),
        // An edit stores the key whatever the type.
        F::Member<&R::m_authenticationKey>("authenticationKey").Archived(6).Edit(kFieldAuthenticationKey),
        F::Member<&R::m_atmSessionEnabled>("atmSessionEnabled").Archived(5).Edit(kFieldAtmSessionEnabled),
        F::Member<&R::m_atmMergeCapability>("atmMergeCapability")
            .Setter<&R::SetAtmMergeCapability>()
            .EditAs<uint32_t>()
            .Archived(5)
            .Edit(kFieldAtmMergeCapability),
        F::Member<&R::m_atmVcDirection>("atmVcDirection").EditAs<uint32_t>().Archived(5).Edit(kFieldAtmVcDirection),
        // Read whole: the list may hold more than AddAtmLabelRange allows.
        F::Member<&R::m_atmLabelRanges>("atmLabelRanges").Archived(5),
        F::Member<&R::m_learnedLabelFilter>("learnedLabelFilter")
            .Setter<&R::SetLearnedLabelFilter>()
            .Archived(4)
            .Edit(kFieldLearnedLabelFilter),
        F::Hook("former interface id", &R::ReadFormerInterfaceId).Archived(3, 7),
        // Written as 0 since the reference came: read and dropped.
        F::Hook("former interface id", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(8),
        F::Member<&R::m_discoveryMode>("discoveryMode")
            .Setter<&R::SetDiscoveryMode>()
            .Archived(2)
            .Edit(kFieldDiscoveryMode),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_targetedPeers>("targetedPeers").Archived(1),
        // The resolved address is written; what is read is stored.
        F::Member<&R::m_address>("address")
            .Setter<&R::SetAddress>()
            .Through([](const R& r, EmProto_EArchive& ar) { ar << r.GetAddress(); },
                     [](R& r, EmProto_EArchive& ar) { ar >> r.m_address; })
            .Archived(1)
            .Edit(kFieldAddress),
        F::Member<&R::m_prefixLength>("prefixLength").Archived(1).Edit(kFieldPrefixLength).Clamp(kPrefixRule),
        F::Member<&R::m_advertiseMode>("advertiseMode")
            .Setter<&R::SetAdvertiseMode>()
            .Archived(1)
            .Edit(kFieldAdvertiseMode),
        F::Member<&R::m_reservedSetting>("reservedSetting").Archived(1).Edit(kFieldReservedSetting),
        F::Member<&R::m_labelSpaceId>("labelSpaceId").Archived(1).Edit(kFieldLabelSpaceId),
        F::Edited<&R::SetInterfaceId>("interfaceId").Edit(kFieldInterfaceId),
        // In no archive: a listing of them would not read back.
        F::Member<&R::m_helloSetMask>("helloSetMask").Unlisted(),
        F::Member<&R::m_helloInterval>("helloInterval").Unlisted(),
        F::Member<&R::m_helloHoldTime>("helloHoldTime").Unlisted(),
        F::Member<&R::m_lowerLayerAddress>("lowerLayerAddress").Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ELDPInterface::ReadFormerInterfaceId(ELDPInterface& i, EmProto_EArchive& ar)
{
    i.SetInterfaceId(ar.GetUnsigned());
}

template <class Call>
void ELDPInterface::Notify(Call call) const
{
    if (const ELDPServerHooksHolder* hooks = GetServerHooks()) hooks->Notify(call);
}

const ELDPServerHooksHolder* ELDPInterface::GetServerHooks() const
{
    return m_parent != nullptr ? m_parent->GetServerHooks() : nullptr;
}

void ELDPInterface::GetIDPath(EmProto_EComponentId& path) const
{
    ConfigLeaf::GetIDPath(path);
}

bool ELDPInterface::SetId(uint32_t id)
{
    Notify([&](ELDPServerHooks& h) { h.OnInterfaceId(*this, id); });
    m_localId = id;
    return true;
}

void ELDPInterface::SetEnabled(bool on)
{
    Notify([&](ELDPServerHooks& h) { h.OnInterfaceEnable(*this, on); });
    m_priorEnableState = m_enabled ? kPriorEnabled : kPriorDisabled;
    m_enabled = on;
}

bool ELDPInterface::IsEnableUnchanged() const
{
    return (m_priorEnableState == kPriorEnabled && m_enabled) || (m_priorEnableState == kPriorDisabled && !m_enabled);
}

void ELDPInterface::SetInterfaceId(uint32_t id)
{
    Notify([&](ELDPServerHooks& h) { h.OnInterfaceReference(*this, id); });
    m_interfaceRef.Reset();
    m_interfaceRef.SetIds({id});
}

const EmProto_EInterfaceItem* ELDPInterface::FindInterfaceItem() const
{
    const ELDPServer* root = m_parent != nullptr ? m_parent->GetParent() : nullptr;
    const EmProto_EInterfaceTable* table = root != nullptr ? root->GetInterfaceTable() : nullptr;
    return table != nullptr ? table->GetInterface(m_interfaceRef.GetFirstId()) : nullptr;
}

bool ELDPInterface::IsAtmRoutedInterface() const
{
    const EmProto_EInterfaceItem* item = FindInterfaceItem();
    if (item == nullptr) return false;
    const unsigned encapsulation = item->GetAtmEncapsulation();
    return encapsulation == kAtmVmrIpV4 || encapsulation == kAtmLlcrClip;
}

bool ELDPInterface::GetGatewayAddress(EmProto_EIPAddress& out) const
{
    const EmProto_EInterfaceItem* item = FindInterfaceItem();
    if (item == nullptr) return false;
    out = item->GetIPv4Item().GetGateway();
    return true;
}

const EmProto_EIPAddress& ELDPInterface::GetAddress() const
{
    const EmProto_EInterfaceItem* item = FindInterfaceItem();
    return item != nullptr ? item->GetIPv4Item().GetAddress() : m_address;
}

void ELDPInterface::SetAddress(const EmProto_EIPAddress& address)
{
    const ELDPServer* root = m_parent != nullptr ? m_parent->GetParent() : nullptr;
    const EmProto_EInterfaceTable* table = root != nullptr ? root->GetInterfaceTable() : nullptr;
    const EmProto_EInterfaceItem* item = table != nullptr ? table->FindInterfaceByAddress(address) : nullptr;
    SetInterfaceId(item != nullptr ? item->GetOwnerReference() : 0);
    m_address = address;
}

uint32_t ELDPInterface::GetPrefixLength() const
{
    const EmProto_EInterfaceItem* item = FindInterfaceItem();
    return item != nullptr ? item->GetIPv4Item().GetPrefixLength() : m_prefixLength;
}

const std::string* ELDPInterface::GetInterfaceName() const
{
    if (!m_interfaceRef.IsDefaultKind()) return &m_interfaceRef.GetDescription();
    // The reference's first id, its kind already read: a push asks each of
    // its interfaces.
    const std::vector<uint32_t>& ids = m_interfaceRef.GetIds();
    const ELDPServer* root = m_parent != nullptr ? m_parent->GetParent() : nullptr;
    const EmProto_EInterfaceTable* table = root != nullptr ? root->GetInterfaceTable() : nullptr;
    const EmProto_EInterfaceItem* item = table != nullptr ? table->GetInterface(ids.empty() ? 0 : ids.front()) : nullptr;
    return item != nullptr ? &item->GetDescription() : nullptr;
}

const std::string* ELDPInterface::GetInterfaceName(NameCache& cache) const
{
    if (!m_interfaceRef.IsDefaultKind()) return &m_interfaceRef.GetDescription();
    const std::vector<uint32_t>& ids = m_interfaceRef.GetIds();
    const ELDPServer* root = m_parent != nullptr ? m_parent->GetParent() : nullptr;
    const EmProto_EInterfaceTable* table = root != nullptr ? root->GetInterfaceTable() : nullptr;
    if (table == nullptr) return nullptr;
    const uint32_t id = ids.empty() ? 0 : ids.front();
    if (table != cache.table || id != cache.id) {
        const EmProto_EInterfaceItem* item = table->GetInterface(id);
        cache = NameCache{table, id, item != nullptr ? &item->GetDescription() : nullptr};
    }
    return cache.name;
}

int32_t ELDPInterface::SetAdvertiseMode(int32_t mode)
{
    return m_advertiseMode = m_discoveryMode == kDiscoveryExtendedOnly ? kDownstreamUnsolicited : mode;
}

void ELDPInterface::SetDiscoveryMode(int32_t mode)
{
    if (mode == kDiscoveryBasic) m_optionMode = 0;
    if (mode == kDiscoveryExtendedOnly) m_advertiseMode = kDownstreamUnsolicited;
    m_discoveryMode = mode;
}

bool ELDPInterface::SetAtmMergeCapability(int32_t)
{
    m_atmMergeCapability = 0;
    return true;
}

bool ELDPInterface::SetAtmVcDirection(int32_t direction)
{
    m_atmVcDirection = direction;
    return true;
}

bool ELDPInterface::SetAtmSessionEnabled(bool on)
{
    m_atmSessionEnabled = on;
    return true;
}

void ELDPInterface::SetAuthenticationKey(const std::string& key)
{
    if (m_authenticationType == kAuthenticationMd5) m_authenticationKey = key;
}

void ELDPInterface::SetHelloInterval(uint32_t seconds)
{
    m_helloInterval = seconds;
    m_helloSetMask |= kHelloIntervalSet;
}

void ELDPInterface::SetHelloHoldTime(uint32_t seconds)
{
    m_helloHoldTime = seconds;
    m_helloSetMask |= kHelloHoldTimeSet;
}

void ELDPInterface::RebuildVpiVciIdMap(const ELDPLearnedLabelFromIf& labels)
{
    VpiVciIdMap old;
    old.swap(m_vpiVciIdMap);
    for (const auto& [key, list] : labels.GetLists()) {
        for (const auto& record : list) {
            if (dynamic_cast<const ELDPLearnedLabelIPv4Atm*>(record.get()) == nullptr) continue;
            const auto previous = old.find(record->GetLabel());
            m_vpiVciIdMap[record->GetLabel()] = previous != old.end() ? previous->second : 0;
        }
    }
}

uint32_t ELDPInterface::AddTargetedPeer(const ELDPTargetedPeer& peer)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_targetedPeers, peer);
}

void ELDPInterface::GetTargetedPeerIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_targetedPeers, out);
}

uint32_t ELDPInterface::AddAtmLabelRange(const ELDPAtmLabelRangeComponent& range)
{
    if (m_atmLabelRanges.Size() >= kMaxAtmLabelRanges) return 0;
    return EmProto_eHal::ConfigTree::AddCopyOf(m_atmLabelRanges, range);
}

const ELDPAtmLabelRangeComponent* ELDPInterface::GetAtmLabelRangeAt(uint32_t n) const
{
    return EmProto_eHal::ConfigTree::ItemAt(m_atmLabelRanges, n);
}
