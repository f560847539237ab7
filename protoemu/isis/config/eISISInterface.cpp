#include "eISISInterface.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eIPAddress.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eInterfaceItem.h"

// ---------------------------------------------------------------------------
// EISISLevelXInfo

EISISLevelXInfo::EISISLevelXInfo(const EISISLevelXInfo& other)
    : m_priority(other.m_priority),
      m_helloInterval(other.m_helloInterval),
      m_holdingTime(other.m_holdingTime),
      m_metric(other.m_metric)
{
}

EISISLevelXInfo& EISISLevelXInfo::operator=(const EISISLevelXInfo& other)
{
    m_priority = other.m_priority;
    m_helloInterval = other.m_helloInterval;
    m_holdingTime = other.m_holdingTime;
    m_metric = other.m_metric;
    return *this;
}

void EISISLevelXInfo::Reset()
{
    m_priority = 0;
    m_helloInterval = 10;
    m_holdingTime = 30;
    m_metric = 10;
}

void EISISLevelXInfo::Swap(EISISLevelXInfo& other)
{
    std::swap(m_priority, other.m_priority);
    std::swap(m_helloInterval, other.m_helloInterval);
    std::swap(m_holdingTime, other.m_holdingTime);
    std::swap(m_metric, other.m_metric);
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

void EISISLevelXInfo::SerializeOut(EmProto_EArchive& ar) const
{
    // The leading metric keeps the place of the value older readers take.
    ar << kVersion << m_metric << m_priority << m_helloInterval << m_holdingTime << m_metric;
}

uint32_t EISISLevelXInfo::Read(EmProto_EArchive& ar)
{
    Reset();
    uint32_t older = 0;
    switch (ar.GetUnsigned()) {
    case kVersion: ar.GetUnsigned(); break;
    case kVersionBare: break;
    case kVersionOlder:
        older = ar.GetUnsigned();
        ar.GetUnsigned();
        break;
    default: EMPROTO_SERIALIZE_ERROR("EISISLevelXInfo::SerializeIn");
    }
    ar >> m_priority >> m_helloInterval >> m_holdingTime >> m_metric;
    return older;
}

// ---------------------------------------------------------------------------
// EISISInterface: construction and copying

EISISInterface::EISISInterface()
{
    InitConstructionOnly();
    m_level1.SetOwner(this);
    m_level2.SetOwner(this);
    EISISInterface::Reset();
    AdoptLists();
}

EISISInterface::EISISInterface(const EISISInterface& o)
    : ELSInterface(o),
      adjSidEnabled(o.adjSidEnabled),
      adjSid(o.adjSid),
      adjSidBFlag(o.adjSidBFlag),
      adjSidFFlagEnable(o.adjSidFFlagEnable),
      adjSidFFlag(o.adjSidFFlag),
      adjSidVFlag(o.adjSidVFlag),
      adjSidLFlag(o.adjSidLFlag),
      adjSidSFlag(o.adjSidSFlag),
      adjSidPFlag(o.adjSidPFlag),
      adjSidWeight(o.adjSidWeight),
      hellosSuspended(o.hellosSuspended),
      linkProtectionEnabled(o.linkProtectionEnabled),
      linkProtectionType(o.linkProtectionType),
      srlgEnabled(o.srlgEnabled),
      srlgCount(o.srlgCount),
      srlgValues(o.srlgValues),
      srv6Enabled(o.srv6Enabled),
      linkMsdEnabled(o.linkMsdEnabled),
      flexAlgoAppCount(o.flexAlgoAppCount),
      m_flexAlgoAppsAdded(o.m_flexAlgoAppsAdded),
      m_teData(o.m_teData),
      m_levelMask(o.m_levelMask),
      m_level1(o.m_level1),
      m_level2(o.m_level2),
      m_macLength(o.m_macLength),
      m_macAddress(o.GetMacAddress()),
      m_authType(o.m_authType),
      m_acceptedPasswords(o.m_acceptedPasswords),
      m_authKey(o.m_authKey),
      m_extendedCircuitId(o.m_extendedCircuitId),
      m_alternateMetric(o.m_alternateMetric),
      m_neighborHoldTime(o.m_neighborHoldTime),
      m_autoAdjustMtu(o.m_autoAdjustMtu),
      m_autoAdjustArea(o.m_autoAdjustArea),
      m_autoAdjustProtocols(o.m_autoAdjustProtocols),
      m_bfdRegistration(o.m_bfdRegistration),
      m_overrideHoldTime(o.m_overrideHoldTime),
      m_threeWayHandshake(o.m_threeWayHandshake)
{
    std::copy(std::begin(o.msd), std::end(o.msd), std::begin(msd));
    m_level1.SetOwner(this);
    m_level2.SetOwner(this);
    // The items are cloned once this interface is whole, so that each
    // finds its parent an EISISInterface.
    AdoptLists();
    m_flexAlgoApps.Assign(o.m_flexAlgoApps);
    m_srv6AdjSids.Assign(o.m_srv6AdjSids);
}

EISISInterface::EISISInterface(const ELSInterface& other) : EISISInterface()
{
    EISISInterface::Assign(other);
}

EISISInterface::~EISISInterface()
{
    EISISInterface::Reset();
}

void EISISInterface::InitConstructionOnly()
{
    adjSidEnabled = false;
    adjSid = kDefaultAdjSid;
    adjSidBFlag = adjSidFFlagEnable = adjSidFFlag = adjSidVFlag = adjSidLFlag = adjSidSFlag = adjSidPFlag = false;
    adjSidWeight = 0;
    hellosSuspended = false;
    linkProtectionEnabled = false;
    linkProtectionType = 0;
    srlgEnabled = false;
    srlgCount = 0;
    srlgValues.clear();
}

// The items of both lists point to this interface for its whole life, also
// after Reset and archive reads, so their paths and the database's lookups
// from an item to its link always work.
void EISISInterface::AdoptLists()
{
    m_flexAlgoApps.SetParent(this);
    m_srv6AdjSids.SetParent(this);
}

void EISISInterface::Reset()
{
    m_teData.Clear();
    ELSInterface::Reset();
    m_levelMask = kLevel2;
    m_level1.Reset();
    m_level2.Reset();
    m_macLength = kDefaultMacLength;
    m_macAddress.Reset(0);
    m_macAddress.SetSize(static_cast<unsigned>(kDefaultMacLength));
    m_autoAdjustMtu = true;
    m_autoAdjustArea = true;
    m_autoAdjustProtocols = false;
    m_authType = kAuthNone;
    m_bfdRegistration = false;
    m_overrideHoldTime = false;
    m_neighborHoldTime = 30;
    m_extendedCircuitId = 1;
    m_threeWayHandshake = false;
    m_alternateMetric = 10;
    srv6Enabled = false;
    linkMsdEnabled = false;
    for (MsdEntry& entry : msd) entry = MsdEntry();
    m_srv6AdjSids.Clear();
    flexAlgoAppCount = 0;
    m_flexAlgoAppsAdded = false;
    m_flexAlgoApps.Clear();
}

void EISISInterface::SwapOwn(EISISInterface& o)
{
    std::swap(adjSidEnabled, o.adjSidEnabled);
    std::swap(adjSid, o.adjSid);
    std::swap(adjSidBFlag, o.adjSidBFlag);
    std::swap(adjSidFFlagEnable, o.adjSidFFlagEnable);
    std::swap(adjSidFFlag, o.adjSidFFlag);
    std::swap(adjSidVFlag, o.adjSidVFlag);
    std::swap(adjSidLFlag, o.adjSidLFlag);
    std::swap(adjSidSFlag, o.adjSidSFlag);
    std::swap(adjSidPFlag, o.adjSidPFlag);
    std::swap(adjSidWeight, o.adjSidWeight);
    std::swap(hellosSuspended, o.hellosSuspended);
    std::swap(linkProtectionEnabled, o.linkProtectionEnabled);
    std::swap(linkProtectionType, o.linkProtectionType);
    std::swap(srlgEnabled, o.srlgEnabled);
    std::swap(srlgCount, o.srlgCount);
    srlgValues.swap(o.srlgValues);
    std::swap(srv6Enabled, o.srv6Enabled);
    std::swap(linkMsdEnabled, o.linkMsdEnabled);
    std::swap(msd, o.msd);
    std::swap(flexAlgoAppCount, o.flexAlgoAppCount);
    std::swap(m_flexAlgoAppsAdded, o.m_flexAlgoAppsAdded);
    m_teData.Swap(o.m_teData);
    std::swap(m_levelMask, o.m_levelMask);
    m_level1.Swap(o.m_level1);
    m_level2.Swap(o.m_level2);
    std::swap(m_macLength, o.m_macLength);
    m_macAddress.Swap(o.m_macAddress);
    std::swap(m_authType, o.m_authType);
    m_acceptedPasswords.swap(o.m_acceptedPasswords);
    m_authKey.swap(o.m_authKey);
    std::swap(m_extendedCircuitId, o.m_extendedCircuitId);
    std::swap(m_alternateMetric, o.m_alternateMetric);
    std::swap(m_neighborHoldTime, o.m_neighborHoldTime);
    std::swap(m_autoAdjustMtu, o.m_autoAdjustMtu);
    std::swap(m_autoAdjustArea, o.m_autoAdjustArea);
    std::swap(m_autoAdjustProtocols, o.m_autoAdjustProtocols);
    std::swap(m_bfdRegistration, o.m_bfdRegistration);
    std::swap(m_overrideHoldTime, o.m_overrideHoldTime);
    std::swap(m_threeWayHandshake, o.m_threeWayHandshake);
    // The maps' own exchange gives each side's items their new parent.
    m_flexAlgoApps.Swap(o.m_flexAlgoApps);
    m_srv6AdjSids.Swap(o.m_srv6AdjSids);
}

void EISISInterface::Swap(ELSInterface& other)
{
    ELSInterface::Swap(other);
    if (auto* iface = dynamic_cast<EISISInterface*>(&other)) SwapOwn(*iface);
}

void EISISInterface::Assign(const ELSInterface& other)
{
    if (&other == this) return;
    if (const auto* iface = dynamic_cast<const EISISInterface*>(&other)) {
        EISISInterface copy(*iface);
        EISISInterface::Swap(copy);
    } else {
        ELSInterface::Assign(other);
    }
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

namespace {

EISISInterface* FirstOf(const std::vector<EISISInterface*>& interfaces)
{
    for (EISISInterface* iface : interfaces) {
        if (iface != nullptr) return iface;
    }
    return nullptr;
}

}  // namespace

bool EISISInterface::ProcessEdit(const std::vector<EISISInterface*>& interfaces, const EmProto_eHal::FieldPath& path,
                                 EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) return ELSInterface::ApplyEdit(interfaces, path, ar);
    if (path.size() < 2 || path[1] == 0 || path[1] > kFieldAlternateMetric) return false;
    const uint32_t field = path[1];
    EISISInterface* first = FirstOf(interfaces);
    switch (field) {
    case kFieldLevelInfo: return ProcessLevelEdit(interfaces, path, ar);
    case kFieldTE:
        // One interface's TE data at a time.
        if (first == nullptr) return false;
        return first->m_teData.ApplyFieldEdit(EmProto_eHal::FieldPath(path.begin() + 2, path.end()), ar);
    case kFieldAcceptedPasswords: {
        // The list goes to the first interface only; the change is reported
        // so that the handler hears of it like of any other edit.
        std::vector<std::string> passwords;
        ar >> passwords;
        if (first == nullptr) return false;
        first->m_acceptedPasswords = std::move(passwords);
        return true;
    }
    default: break;
    }
    // The value, read once before any interface is touched.
    EmProto_EBlob blob;
    std::string text;
    uint32_t number = 0;
    switch (field) {
    case kFieldMacAddress: ar >> blob; break;
    case kFieldAuthKey: ar >> text; break;
    case kFieldMacLength:
    case kFieldLevel:
    case kFieldAuthType:
    case kFieldNeighborHoldTime:
    case kFieldNetworkType: number = static_cast<uint32_t>(ar.GetSigned()); break;
    default: number = ar.GetUnsigned(); break;
    }
    const auto signedNumber = static_cast<int32_t>(number);
    const bool flag = number != 0;
    bool changed = false;
    for (EISISInterface* i : interfaces) {
        if (i == nullptr) continue;
        switch (field) {
        case kFieldMacAddress: i->SetMacAddress(blob); break;
        case kFieldMacLength:
            if (!i->SetMacAddressLength(signedNumber)) continue;
            break;
        case kFieldLevel: i->SetLevel(signedNumber); break;
        case kFieldAutoAdjustMtu: i->m_autoAdjustMtu = flag; break;
        case kFieldAutoAdjustArea: i->m_autoAdjustArea = flag; break;
        case kFieldAutoAdjustProtocols: i->m_autoAdjustProtocols = flag; break;
        case kFieldAuthType: i->m_authType = signedNumber; break;
        case kFieldAuthKey: i->m_authKey = text; break;
        case kFieldBfdRegistration: i->m_bfdRegistration = flag; break;
        case kFieldOverrideHoldTime: i->m_overrideHoldTime = flag; break;
        case kFieldNeighborHoldTime: i->m_neighborHoldTime = signedNumber; break;
        case kFieldNetworkType: i->SetNetworkType(signedNumber); break;
        case kFieldThreeWayHandshake: i->m_threeWayHandshake = flag; break;
        case kFieldExtendedCircuitId: i->m_extendedCircuitId = number; break;
        case kFieldAlternateMetric: i->m_alternateMetric = number; break;
        default: break;
        }
        changed = true;
    }
    return changed;
}

// Path element 2 selects the levels (1, 2, or 3 for both); without element
// 3 a whole level info is read, with it one value of the selected levels.
bool EISISInterface::ProcessLevelEdit(const std::vector<EISISInterface*>& interfaces,
                                      const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
{
    if (path.size() < 3) return false;
    const uint32_t selector = path[2];
    const bool level1 = selector == kLevel1 || selector == kLevel12;
    const bool level2 = selector == kLevel2 || selector == kLevel12;
    if (path.size() < 4) {
        if (!level1 && !level2) return false;
        EISISLevelXInfo info;
        info.Read(ar);
        bool changed = false;
        for (EISISInterface* i : interfaces) {
            if (i == nullptr) continue;
            if (level1) i->m_level1 = info;
            if (level2) i->m_level2 = info;
            changed = true;
        }
        return changed;
    }
    const uint32_t valueId = path[3];
    if (valueId < EISISLevelXInfo::kFieldPriority || valueId > EISISLevelXInfo::kFieldMetric) return false;
    const uint32_t value =
        valueId == EISISLevelXInfo::kFieldMetric ? ar.GetUnsigned() : static_cast<uint32_t>(ar.GetSigned());
    std::vector<EISISLevelXInfo*> infos;
    for (EISISInterface* i : interfaces) {
        if (i != nullptr && level1) infos.push_back(&i->m_level1);
    }
    for (EISISInterface* i : interfaces) {
        if (i != nullptr && level2) infos.push_back(&i->m_level2);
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

// ---------------------------------------------------------------------------
// Archive form: every version wrote its new fields in front of the older
// ones, so a version enters the sequence below at its own group and reads on
// to the end.

void EISISInterface::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_flexAlgoAppsAdded;
    ar << flexAlgoAppCount;
    m_flexAlgoApps.SerializeOut(ar);
    ar << linkMsdEnabled;
    for (const MsdEntry& entry : msd) ar << entry.enabled << entry.value;
    m_srv6AdjSids.SerializeOut(ar);
    ar << srv6Enabled;
    ar << static_cast<uint8_t>(0) << static_cast<uint8_t>(0) << static_cast<uint16_t>(0);  // retired
    ar << adjSidPFlag;
    ar << EmProto_EIPAddress();  // retired
    ar << linkProtectionEnabled << linkProtectionType << srlgEnabled << srlgCount;
    for (uint32_t k = 0; k < srlgCount; ++k) ar << (k < srlgValues.size() ? srlgValues[k] : 0u);
    ar << hellosSuspended;
    ar << adjSidEnabled << adjSid << adjSidBFlag << adjSidFFlagEnable << adjSidFFlag << adjSidVFlag << adjSidLFlag
       << adjSidSFlag << adjSidWeight;
    ar << m_alternateMetric;
    ar << m_extendedCircuitId << m_threeWayHandshake;
    ar << m_overrideHoldTime << m_neighborHoldTime;
    ar << m_bfdRegistration;
    ar << m_authType << m_acceptedPasswords << m_authKey;
    ar << m_teData << m_autoAdjustMtu << m_autoAdjustArea << m_autoAdjustProtocols;
    ELSInterface::SerializeOut(ar);
    ar << m_levelMask << m_level1 << m_level2;
    ar << m_macLength << GetMacAddress();
}

// The TE attributes as versions 1 and 2 kept them.
void EISISInterface::ReadOlderTE(EmProto_EArchive& ar)
{
    ar.GetUnsigned();  // the former enabled flag
    EmProto_EBlob adminGroup;
    ar >> adminGroup;
    m_teData.SetAdminGroupFromBytes(adminGroup);
    EIEEFloat value;
    ar >> value;
    m_teData.SetMaxBandwidth(value);
    ar >> value;
    m_teData.SetMaxReservableBandwidth(value);
    for (unsigned priority = 0; priority < EmProto_ETrafficEngineeringData::kPriorities; ++priority) {
        ar >> value;
        m_teData.SetUnreservedBandwidth(priority, value);
    }
}

void EISISInterface::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EISISInterface::SerializeIn";
    EISISInterface::Reset();
    const uint32_t version = ar.GetUnsigned();
    // The two oldest forms precede version 1.
    const bool bare = version == kVersionBare;
    const bool older = version == kVersionOlder;
    if (!bare && !older && (version < 1 || version > static_cast<uint32_t>(kVersion))) EMPROTO_SERIALIZE_ERROR(kFn);
    const uint32_t v = (bare || older) ? 0 : version;

    if (v >= 18) ar >> m_flexAlgoAppsAdded;
    if (v >= 17) {
        ar >> flexAlgoAppCount;
        m_flexAlgoApps.SerializeIn(ar);
    }
    if (v >= 16) {
        ar >> linkMsdEnabled;
        for (MsdEntry& entry : msd) ar >> entry.enabled >> entry.value;
        m_srv6AdjSids.SerializeIn(ar);
    }
    if (v >= 15) ar >> srv6Enabled;
    if (v >= 14) {
        ar.GetUnsigned();
        ar.GetUnsigned();
        ar.GetUnsigned();
    }
    if (v >= 13) ar >> adjSidPFlag;
    if (v >= 12) {
        EmProto_EIPAddress retired;
        ar >> retired;
    }
    if (v >= 11) {
        ar >> linkProtectionEnabled >> linkProtectionType >> srlgEnabled;
        srlgCount = ar.GetCount(kFn);
        srlgValues.assign(srlgCount, 0);
        for (uint32_t& value : srlgValues) value = ar.GetUnsigned();
    }
    if (v >= 10) ar >> hellosSuspended;
    if (v >= 9) {
        ar >> adjSidEnabled >> adjSid >> adjSidBFlag >> adjSidFFlagEnable >> adjSidFFlag >> adjSidVFlag >>
            adjSidLFlag >> adjSidSFlag >> adjSidWeight;
    }
    if (v >= 8) ar >> m_alternateMetric;
    if (v >= 7) ar >> m_extendedCircuitId >> m_threeWayHandshake;
    if (v >= 6) ar >> m_overrideHoldTime >> m_neighborHoldTime;
    if (v >= 5) ar >> m_bfdRegistration;
    if (v >= 4) ar >> m_authType >> m_acceptedPasswords >> m_authKey;
    if (v >= 3) ar >> m_teData >> m_autoAdjustMtu >> m_autoAdjustArea >> m_autoAdjustProtocols;
    if (v == 1) ar.GetUnsigned();
    if (v == 1 || v == 2 || older) ReadOlderTE(ar);
    ELSInterface::SerializeIn(ar);
    ar >> m_levelMask;
    const uint32_t older1 = m_level1.Read(ar);
    const uint32_t older2 = m_level2.Read(ar);
    // Before version 3 the TE metric travelled with the level infos.
    if (v < 3) m_teData.SetTEMetric(std::max(older1, older2));
    int32_t macLength = 0;
    ar >> macLength;
    if (macLength < 0 || macLength > kMaxMacLength) EMPROTO_SERIALIZE_ERROR(kFn);
    m_macLength = macLength;
    ar >> m_macAddress;
    // The level metrics follow the link-state metric the archive carries.
    SetMetric(ELSInterface::GetMetric());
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
