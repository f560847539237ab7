#include "eISISInterface.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eIPAddress.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISConfigFields.h"
#include "eISISTopologyArchive.h"
#include "eInterfaceItem.h"

// ---------------------------------------------------------------------------
// EISISLevelXInfo

namespace {

// The older value of the 0x1101002 form, from its row to the end of the
// read that returns it.
thread_local uint32_t t_levelOlderValue = 0;

void ReadLevelOlderValue(EISISLevelXInfo&, EmProto_EArchive& ar)
{
    t_levelOlderValue = ar.GetUnsigned();
    ar.GetUnsigned();
}

// The leading metric keeps the place of the value older readers take.
void ReadLevelLeadingMetric(EISISLevelXInfo&, EmProto_EArchive& ar)
{
    ar.GetUnsigned();
}

void WriteLevelLeadingMetric(const EISISLevelXInfo& info, EmProto_EArchive& ar)
{
    ar << info.GetStoredMetric();
}

}  // namespace

// Version 1 and the two framework words before it (0x1101001 bare,
// 0x1101002 with the older value), read as versions 2 and 3.
const EmProto_eHal::ConfigFields<EISISLevelXInfo>& EISISLevelXInfo::Fields()
{
    using R = EISISLevelXInfo;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{kVersionBare, 2}, {kVersionOlder, 3}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISLevelXInfo::SerializeIn",
        .version = kVersion,
        .legacy = kOlder,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_owner>("owner").Kept(),
        F::Hook("olderValue", ReadLevelOlderValue).Archived(3, 3),
        F::Hook("leadingMetric", ReadLevelLeadingMetric, WriteLevelLeadingMetric).Archived(1, 1),
        F::Member<&R::m_priority>("priority").Archived(1),
        F::Member<&R::m_helloInterval>("helloInterval").Archived(1),
        F::Member<&R::m_holdingTime>("holdingTime").Archived(1),
        F::Member<&R::m_metric>("metric").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EISISLevelXInfo::operator==(const EISISLevelXInfo& other) const
{
    return m_priority == other.m_priority && m_helloInterval == other.m_helloInterval &&
           m_holdingTime == other.m_holdingTime && m_metric == other.m_metric;
}

void EISISLevelXInfo::SetPriority(int32_t priority)
{
    m_priority = std::clamp(priority, 0, kMaxPriority);
}

uint32_t EISISLevelXInfo::CapMetric(uint32_t metric, const ELSRouter* router)
{
    if (metric <= kMaxNarrowMetric) return metric;
    const auto* isis = dynamic_cast<const EISISRouter*>(router);
    if (isis == nullptr) return metric;
    if (!isis->IsWideMetricInUse()) return kMaxNarrowMetric;
    return std::min(metric, kMaxWideMetric);
}

uint32_t EISISLevelXInfo::GetMetric() const
{
    return CapMetric(m_metric, m_owner ? m_owner->GetParent() : nullptr);
}

uint32_t EISISLevelXInfo::Read(EmProto_EArchive& ar)
{
    t_levelOlderValue = 0;
    Fields().Read(*this, ar);
    return t_levelOlderValue;
}

// ---------------------------------------------------------------------------
// EISISInterface: construction and copying

EISISInterface::EISISInterface()
{
    m_level1.SetOwner(this);
    m_level2.SetOwner(this);
    m_macAddress.Reset(0);
    m_macAddress.SetSize(static_cast<unsigned>(kDefaultMacLength));
    AdoptLists();
}

// The items are cloned once this interface is whole, so that each finds
// its parent an EISISInterface.
EISISInterface::EISISInterface(const EISISInterface& o) : ELSInterface(o)
{
    m_level1.SetOwner(this);
    m_level2.SetOwner(this);
    AdoptLists();
    Fields().Assign(*this, o);
    m_macAddress = o.GetMacAddress();
}

EISISInterface::EISISInterface(const ELSInterface& other) : EISISInterface()
{
    EISISInterface::Assign(other);
}

EISISInterface::~EISISInterface()
{
    ELSInterface::Reset();
    m_srv6AdjSids.Clear();
    m_flexAlgoApps.Clear();
}

// The items of both lists point to this interface for its whole life, also
// after Reset and archive reads, so their paths and the database's lookups
// from an item to its link always work.
void EISISInterface::AdoptLists()
{
    m_flexAlgoApps.SetParent(this);
    m_srv6AdjSids.SetParent(this);
}

// The lists are emptied in place: their items keep this interface.
void EISISInterface::Reset()
{
    ELSInterface::Reset();
    Fields().Reset(*this);
    m_srv6AdjSids.Clear();
    m_flexAlgoApps.Clear();
}

void EISISInterface::Swap(ELSInterface& other)
{
    ELSInterface::Swap(other);
    if (auto* iface = dynamic_cast<EISISInterface*>(&other)) Fields().Swap(*this, *iface);
}

// ---------------------------------------------------------------------------
// Accessors with rules

uint8_t EISISInterface::EmulationMode() const
{
    const auto* router = dynamic_cast<const EISISRouter*>(GetParent());
    const auto* server = router ? dynamic_cast<const EISISServer*>(router->GetParent()) : nullptr;
    if (server == nullptr) return EISISServer::kModeIsis;
    return server->GetEmulationMode();
}

void EISISInterface::SetLevel(int32_t level)
{
    switch (EmulationMode()) {
    case EISISServer::kModeDce:
    case EISISServer::kModeSpb:
    case EISISServer::kModeTrill: m_levelMask = kLevel1; break;
    default: m_levelMask = level; break;
    }
}

void EISISInterface::SetNetworkType(int32_t type)
{
    switch (EmulationMode()) {
    case EISISServer::kModeDce:
    case EISISServer::kModeSpb: ELSInterface::SetNetworkType(kNetworkPointToPoint); break;
    case EISISServer::kModeTrill:
        ELSInterface::SetNetworkType(type);
        m_threeWayHandshake = type == kNetworkPointToPoint;
        break;
    default: ELSInterface::SetNetworkType(type); break;
    }
}

void EISISInterface::SetMetric(uint32_t metric)
{
    m_level1.SetMetric(metric);
    m_level2.SetMetric(metric);
    ELSInterface::SetMetric(metric);
}

uint32_t EISISInterface::GetAlternateMetric() const
{
    return EISISLevelXInfo::CapMetric(m_alternateMetric, GetParent());
}

EmProto_EBlob EISISInterface::GetMacAddress() const
{
    if (const EmProto_EInterfaceItem* item = GetInterfaceItem()) return item->GetMacAddress().GetBlob();
    return m_macAddress;
}

void EISISInterface::SetMacAddress(const EmProto_EBlob& mac)
{
    m_macAddress = mac;
    m_macAddress.SetSize(static_cast<unsigned>(m_macLength));
}

bool EISISInterface::SetMacAddressLength(int32_t length)
{
    if (length < 0 || length > kMaxMacLength) return false;
    m_macLength = length;
    m_macAddress.SetSize(static_cast<unsigned>(length));
    return true;
}

uint32_t EISISInterface::AddSRv6AdjSid(const EISISSRv6AdjSID& sid)
{
    return m_srv6AdjSids.GetIDAt(m_srv6AdjSids.AddCopy(sid));
}

uint32_t EISISInterface::AddFlexAlgoApp(const EISISInterfaceFlexAlgoApps& app)
{
    const uint32_t id = m_flexAlgoApps.GetIDAt(m_flexAlgoApps.AddCopy(app));
    m_flexAlgoAppsAdded = true;
    return id;
}

void EISISInterface::SetLayer2Preset(bool pointToPoint)
{
    SetLevel(kLevel1);
    m_bfdRegistration = false;
    SetNetworkType(pointToPoint ? kNetworkPointToPoint : kNetworkBroadcast);
}

void EISISInterface::SetLayer2ThreeWayPreset(bool threeWay)
{
    SetLevel(kLevel1);
    SetNetworkType(kNetworkPointToPoint);
    m_bfdRegistration = false;
    m_threeWayHandshake = threeWay;
}

void EISISInterface::SetLayer3Preset()
{
    m_levelMask = kLevel2;
    ELSInterface::SetNetworkType(kNetworkBroadcast);
    m_bfdRegistration = false;
    m_threeWayHandshake = false;
}

// ---------------------------------------------------------------------------
// Field edits

bool EISISInterface::ProcessEdit(const std::vector<EISISInterface*>& interfaces, const EmProto_eHal::FieldPath& path,
                                 EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) return ELSInterface::ApplyEdit(interfaces, path, ar);
    std::vector<EISISInterface*> selection;
    std::copy_if(interfaces.begin(), interfaces.end(), std::back_inserter(selection),
                 [](const EISISInterface* i) { return i != nullptr; });
    if (!selection.empty()) return Fields().Edit(selection, path.begin() + 1, path.end(), ar);
    // No interface takes the value, but it is read all the same; a TE
    // field is told apart by an interface's TE data only.
    if (path.size() > 1 && path[1] != kFieldTE) {
        EISISInterface unused;
        Fields().Edit(unused, path.begin() + 1, path.end(), ar);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Archive form: every version wrote its new fields in front of the older
// ones, so a version enters the rows at its own group and reads on to the
// end. The two forms older than version 1 read as versions 19 (0x1101001:
// the tail only) and 20 (0x1101002: the older TE attributes and the tail),
// which the groups of versions 3 to 18 do not carry.

namespace {

constexpr const char* kInterfaceReader = "EISISInterface::SerializeIn";
constexpr unsigned kInterfaceBareForm = 19;
constexpr unsigned kInterfaceOlderForm = 20;

// The level infos' older value, from the levels' row to the end of the
// read that takes it.
thread_local uint32_t t_olderTeMetric = 0;

void ReadInterfaceRetiredWords(EISISInterface&, EmProto_EArchive& ar)
{
    ar.GetUnsigned();
    ar.GetUnsigned();
    ar.GetUnsigned();
}

void WriteInterfaceRetiredWords(const EISISInterface&, EmProto_EArchive& ar)
{
    ar << static_cast<uint8_t>(0) << static_cast<uint8_t>(0) << static_cast<uint16_t>(0);
}

void ReadInterfaceRetiredAddress(EISISInterface&, EmProto_EArchive& ar)
{
    EmProto_EIPAddress retired;
    ar >> retired;
}

void WriteInterfaceRetiredAddress(const EISISInterface&, EmProto_EArchive& ar)
{
    ar << EmProto_EIPAddress();
}

// Version 1's former TE enabled flag.
void ReadInterfaceRetiredFlag(EISISInterface&, EmProto_EArchive& ar)
{
    ar.GetUnsigned();
}

void ReadInterfaceBase(EISISInterface& i, EmProto_EArchive& ar)
{
    i.ELSInterface::SerializeIn(ar);
}

void WriteInterfaceBase(const EISISInterface& i, EmProto_EArchive& ar)
{
    i.ELSInterface::SerializeOut(ar);
}

using InterfaceSelection = EmProto_eHal::EditSelection<EISISInterface>;

// Path element 2 selects the levels (1, 2, or 3 for both); without element
// 3 a whole level info is read, with it one value of the selected levels.
bool EditInterfaceLevels(InterfaceSelection interfaces, EmProto_eHal::FieldIterator next,
                         EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (next == last) return false;
    const uint32_t selector = *next++;
    const bool level1 = selector == EISISInterface::kLevel1 || selector == EISISInterface::kLevel12;
    const bool level2 = selector == EISISInterface::kLevel2 || selector == EISISInterface::kLevel12;
    if (next == last) {
        if (!level1 && !level2) return false;
        EISISLevelXInfo info;
        info.Read(ar);
        for (EISISInterface* i : interfaces) {
            if (level1) i->SetLevel1Info(info);
            if (level2) i->SetLevel2Info(info);
        }
        return true;
    }
    const uint32_t valueId = *next;
    if (valueId < EISISLevelXInfo::kFieldPriority || valueId > EISISLevelXInfo::kFieldMetric) return false;
    const uint32_t value =
        valueId == EISISLevelXInfo::kFieldMetric ? ar.GetUnsigned() : static_cast<uint32_t>(ar.GetSigned());
    std::vector<EISISLevelXInfo*> infos;
    for (EISISInterface* i : interfaces) {
        if (level1) infos.push_back(&i->GetLevel1Info());
    }
    for (EISISInterface* i : interfaces) {
        if (level2) infos.push_back(&i->GetLevel2Info());
    }
    for (EISISLevelXInfo* info : infos) {
        switch (valueId) {
        case EISISLevelXInfo::kFieldPriority: info->SetPriority(static_cast<int32_t>(value)); break;
        case EISISLevelXInfo::kFieldHelloInterval: info->SetHelloInterval(static_cast<int32_t>(value)); break;
        case EISISLevelXInfo::kFieldHoldingTime: info->SetHoldingTime(static_cast<int32_t>(value)); break;
        default: info->SetMetric(value); break;
        }
    }
    return !infos.empty();
}

// One interface's TE data at a time.
bool EditInterfaceTe(InterfaceSelection interfaces, EmProto_eHal::FieldIterator next, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar)
{
    return interfaces.front()->GetTEData().ApplyFieldEdit(EmProto_eHal::FieldPath(next, last), ar);
}

// The list goes to the first interface only; the change is reported so
// that the handler hears of it like of any other edit.
bool EditInterfacePasswords(InterfaceSelection interfaces, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                            EmProto_EArchive& ar)
{
    std::vector<std::string> passwords;
    ar >> passwords;
    interfaces.front()->SetAcceptedPasswords(passwords);
    return true;
}

// An interface that refuses the length is left out of the change.
bool EditInterfaceMacLength(InterfaceSelection interfaces, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                            EmProto_EArchive& ar)
{
    const int32_t length = ar.GetSigned();
    bool changed = false;
    for (EISISInterface* i : interfaces) changed = i->SetMacAddressLength(length) || changed;
    return changed;
}

}  // namespace

// The count, then as many values (0 for those the list lacks).
void EISISInterface::WriteSrlgs(const EISISInterface& i, EmProto_EArchive& ar)
{
    ar << i.srlgCount;
    for (uint32_t k = 0; k < i.srlgCount; ++k) ar << (k < i.srlgValues.size() ? i.srlgValues[k] : 0u);
}

void EISISInterface::ReadSrlgs(EISISInterface& i, EmProto_EArchive& ar)
{
    i.srlgCount = ar.GetCount(kInterfaceReader);
    i.srlgValues.assign(i.srlgCount, 0);
    for (uint32_t& value : i.srlgValues) value = ar.GetUnsigned();
}

// The TE attributes as versions 1 and 2 kept them.
void EISISInterface::ReadOlderTE(EISISInterface& i, EmProto_EArchive& ar)
{
    ar.GetUnsigned();  // the former enabled flag
    EmProto_EBlob adminGroup;
    ar >> adminGroup;
    i.m_teData.SetAdminGroupFromBytes(adminGroup);
    EIEEFloat value;
    ar >> value;
    i.m_teData.SetMaxBandwidth(value);
    ar >> value;
    i.m_teData.SetMaxReservableBandwidth(value);
    for (unsigned priority = 0; priority < EmProto_ETrafficEngineeringData::kPriorities; ++priority) {
        ar >> value;
        i.m_teData.SetUnreservedBandwidth(priority, value);
    }
}

void EISISInterface::WriteLevels(const EISISInterface& i, EmProto_EArchive& ar)
{
    ar << i.m_level1 << i.m_level2;
}

void EISISInterface::ReadLevels(EISISInterface& i, EmProto_EArchive& ar)
{
    const uint32_t older1 = i.m_level1.Read(ar);
    const uint32_t older2 = i.m_level2.Read(ar);
    t_olderTeMetric = std::max(older1, older2);
}

void EISISInterface::WriteMac(const EISISInterface& i, EmProto_EArchive& ar)
{
    ar << i.m_macLength << i.GetMacAddress();
}

void EISISInterface::ReadMac(EISISInterface& i, EmProto_EArchive& ar)
{
    int32_t macLength = 0;
    ar >> macLength;
    if (macLength < 0 || macLength > kMaxMacLength) EMPROTO_SERIALIZE_ERROR(kInterfaceReader);
    i.m_macLength = macLength;
    ar >> i.m_macAddress;
}

void EISISInterface::AfterRead(EISISInterface& i, unsigned version)
{
    // Before version 3 the TE metric travelled with the level infos.
    if (version < 3 || version >= kInterfaceBareForm) i.m_teData.SetTEMetric(t_olderTeMetric);
    // The level metrics follow the link-state metric the archive carries.
    i.EISISInterface::SetMetric(i.ELSInterface::GetMetric());
}

const EmProto_eHal::ConfigFields<EISISInterface>& EISISInterface::Fields()
{
    using R = EISISInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    using EISISConfigFields::ReadOwnedList;
    using EISISConfigFields::WriteOwnedList;
    static constexpr unsigned kLast = kVersion;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {
        {kVersionBare, kInterfaceBareForm},
        {kVersionOlder, kInterfaceOlderForm},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kInterfaceReader,
        .version = kVersion,
        .legacy = kOlder,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_flexAlgoAppsAdded>("flexAlgoAppsAdded").Archived(18, kLast),
        F::Member<&R::flexAlgoAppCount>("flexAlgoAppCount").Archived(17, kLast),
        F::Member<&R::m_flexAlgoApps>("flexAlgoApps")
            .Through(WriteOwnedList<R, &R::m_flexAlgoApps>, ReadOwnedList<R, &R::m_flexAlgoApps>)
            .Archived(17, kLast)
            .NotReset(),
        F::Member<&R::linkMsdEnabled>("linkMsdEnabled").Archived(16, kLast),
        // The entries have no listing form; the archive shows them.
        F::Member<&R::msd>("msd")
            .Through(EISISTopologyArchive::WriteEach<R, &R::msd, &MsdEntry::enabled, &MsdEntry::value>,
                     EISISTopologyArchive::ReadEach<R, &R::msd, &MsdEntry::enabled, &MsdEntry::value>)
            .Archived(16, kLast)
            .Unlisted(),
        F::Member<&R::m_srv6AdjSids>("srv6AdjSids")
            .Through(WriteOwnedList<R, &R::m_srv6AdjSids>, ReadOwnedList<R, &R::m_srv6AdjSids>)
            .Archived(16, kLast)
            .NotReset(),
        F::Member<&R::srv6Enabled>("srv6Enabled").Archived(15, kLast),
        F::Hook("retiredWords", ReadInterfaceRetiredWords, WriteInterfaceRetiredWords).Archived(14, kLast),
        F::Member<&R::adjSidPFlag>("adjSidPFlag").Archived(13, kLast).NotReset(),
        F::Hook("retiredAddress", ReadInterfaceRetiredAddress, WriteInterfaceRetiredAddress).Archived(12, kLast),
        F::Member<&R::linkProtectionEnabled>("linkProtectionEnabled").Archived(11, kLast).NotReset(),
        F::Member<&R::linkProtectionType>("linkProtectionType").Archived(11, kLast).NotReset(),
        F::Member<&R::srlgEnabled>("srlgEnabled").Archived(11, kLast).NotReset(),
        F::Member<&R::srlgCount>("srlgCount").NotReset(),
        F::Member<&R::srlgValues>("srlgValues").Through(WriteSrlgs, ReadSrlgs).Archived(11, kLast).NotReset(),
        F::Member<&R::hellosSuspended>("hellosSuspended").Archived(10, kLast).NotReset(),
        F::Member<&R::adjSidEnabled>("adjSidEnabled").Archived(9, kLast).NotReset(),
        F::Member<&R::adjSid>("adjSid").Archived(9, kLast).NotReset(),
        F::Member<&R::adjSidBFlag>("adjSidBFlag").Archived(9, kLast).NotReset(),
        F::Member<&R::adjSidFFlagEnable>("adjSidFFlagEnable").Archived(9, kLast).NotReset(),
        F::Member<&R::adjSidFFlag>("adjSidFFlag").Archived(9, kLast).NotReset(),
        F::Member<&R::adjSidVFlag>("adjSidVFlag").Archived(9, kLast).NotReset(),
        F::Member<&R::adjSidLFlag>("adjSidLFlag").Archived(9, kLast).NotReset(),
        F::Member<&R::adjSidSFlag>("adjSidSFlag").Archived(9, kLast).NotReset(),
        F::Member<&R::adjSidWeight>("adjSidWeight").Archived(9, kLast).NotReset(),
        F::Member<&R::m_alternateMetric>("alternateMetric").Archived(8, kLast).Edit(kFieldAlternateMetric),
        F::Member<&R::m_extendedCircuitId>("extendedCircuitId").Archived(7, kLast).Edit(kFieldExtendedCircuitId),
        F::Member<&R::m_threeWayHandshake>("threeWayHandshake").Archived(7, kLast).Edit(kFieldThreeWayHandshake),
        F::Member<&R::m_overrideHoldTime>("overrideHoldTime").Archived(6, kLast).Edit(kFieldOverrideHoldTime),
        F::Member<&R::m_neighborHoldTime>("neighborHoldTime").Archived(6, kLast).Edit(kFieldNeighborHoldTime),
        F::Member<&R::m_bfdRegistration>("bfdRegistration").Archived(5, kLast).Edit(kFieldBfdRegistration),
        F::Member<&R::m_authType>("authType").Archived(4, kLast).Edit(kFieldAuthType),
        F::Member<&R::m_acceptedPasswords>("acceptedPasswords")
            .Archived(4, kLast)
            .Edit(kFieldAcceptedPasswords)
            .OnEdit(EditInterfacePasswords),
        F::Member<&R::m_authKey>("authKey").Archived(4, kLast).Edit(kFieldAuthKey),
        F::Member<&R::m_teData>("teData").Archived(3, kLast).Edit(kFieldTE).OnEdit(EditInterfaceTe),
        F::Member<&R::m_autoAdjustMtu>("autoAdjustMtu").Archived(3, kLast).Edit(kFieldAutoAdjustMtu),
        F::Member<&R::m_autoAdjustArea>("autoAdjustArea").Archived(3, kLast).Edit(kFieldAutoAdjustArea),
        F::Member<&R::m_autoAdjustProtocols>("autoAdjustProtocols")
            .Archived(3, kLast)
            .Edit(kFieldAutoAdjustProtocols),
        F::Hook("retiredTeFlag", ReadInterfaceRetiredFlag).Archived(1, 1),
        F::Hook("olderTe", ReadOlderTE).Archived(1, 2),
        F::Hook("olderFormTe", ReadOlderTE).Archived(kInterfaceOlderForm, kInterfaceOlderForm),
        F::Hook("linkState", ReadInterfaceBase, WriteInterfaceBase).Archived(1),
        F::Member<&R::m_levelMask>("levelMask").Setter<&R::SetLevel>().Archived(1).Edit(kFieldLevel),
        F::Edited<&R::SetNetworkType>("networkType").Edit(kFieldNetworkType),
        F::Member<&R::m_level1>("level1"),
        F::Member<&R::m_level2>("level2"),
        F::Hook("levels", ReadLevels, WriteLevels).Archived(1).Edit(kFieldLevelInfo).OnEdit(EditInterfaceLevels),
        F::Member<&R::m_macLength>("macLength").Edit(kFieldMacLength).OnEdit(EditInterfaceMacLength),
        F::Member<&R::m_macAddress>("macAddress"),
        // An edited address is sized to the MAC length; an archive's is kept as read.
        F::Edited<&R::SetMacAddress>("macAddressEdit").Edit(kFieldMacAddress),
        F::Hook("mac", ReadMac, WriteMac).Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, AfterRead);
    return kFields;
}

// ---------------------------------------------------------------------------
// EISISInterfaceList

bool EISISInterfaceList::HasMacAddress(const EmProto_EBlob& mac) const
{
    for (auto it = Begin(); it != End(); ++it) {
        const auto* iface = dynamic_cast<const EISISInterface*>(GetItem(it));
        if (iface != nullptr && iface->GetMacAddress() == mac) return true;
    }
    return false;
}
