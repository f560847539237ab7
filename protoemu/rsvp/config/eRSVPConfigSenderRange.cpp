#include "eRSVPConfigSenderRange.h"

#include <algorithm>
#include <cstring>

#include "eArchive.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigEdits.h"
#include "eRSVPConfigRanges.h"

namespace {

// The archive words of the blocks a head range reads: each block is read
// when the version word reaches its first word, the common block by every
// accepted word.
enum SenderRangeBlock : unsigned {
    kSenderComponentPart = 11,
    kSenderOamOptions = 10,
    kSenderPeriodicReopt = 9,
    kSenderReopt = 8,
    kSenderHeadEndPoints = 7,
    kSenderSourceToLeafs = 6,
    kSenderFrrBandwidthAsFloat = 5,
    kSenderBackupFlags = 4,
    kSenderCustomObjects = 3,
    kSenderFastReroute = 2,
    kSenderInterfaceIds = 1,
};

// The SESSION_ATTRIBUTE flags (RFC 3209, section 4.7.1; RFC 4090, section 4.3).
constexpr uint8_t kFlagLocalProtectionDesired = 0x01;
constexpr uint8_t kFlagLabelRecordingDesired = 0x02;
constexpr uint8_t kFlagSeStyleDesired = 0x04;
constexpr uint8_t kFlagBandwidthProtectionDesired = 0x08;
constexpr uint8_t kFlagNodeProtectionDesired = 0x10;

constexpr uint32_t kDefaultComposedMtu = 1500;

EIEEFloat FloatFromRaw(float value)
{
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return EIEEFloat::FromBits(bits);
}

}  // namespace

ERSVPConfigSenderRange::ERSVPConfigSenderRange() : m_sourceToLeafs(this), m_headEndPoints(this)
{
    m_headEndPoints.AddCopy(ERSVPConfigHeadTrafficEndPoint());
}

ERSVPConfigSenderRange::ERSVPConfigSenderRange(const ERSVPConfigSenderRange& other)
    : ConfigComponent2(other), m_sourceToLeafs(this), m_headEndPoints(this)
{
    AssignFields(other);
}

ERSVPConfigSenderRange& ERSVPConfigSenderRange::operator=(const ERSVPConfigSenderRange& other)
{
    if (this != &other) {
        ConfigComponent2::operator=(other);
        AssignFields(other);
    }
    return *this;
}

ERSVPConfigSenderRange::~ERSVPConfigSenderRange() = default;

void ERSVPConfigSenderRange::AssignFields(const ERSVPConfigSenderRange& o)
{
    m_localId = o.m_localId;
    m_excludeAny = o.m_excludeAny;
    m_includeAny = o.m_includeAny;
    m_includeAll = o.m_includeAll;
    m_refreshInterval = o.m_refreshInterval;
    m_minPolicedUnit = o.m_minPolicedUnit;
    m_maxPacketSize = o.m_maxPacketSize;
    m_adspecHopCount = o.m_adspecHopCount;
    m_adspecMinLatency = o.m_adspecMinLatency;
    m_adspecMtu = o.m_adspecMtu;
    m_adspecCtot = o.m_adspecCtot;
    m_adspecDtot = o.m_adspecDtot;
    m_adspecCsum = o.m_adspecCsum;
    m_adspecDsum = o.m_adspecDsum;
    m_frrIncludeAny = o.m_frrIncludeAny;
    m_frrExcludeAny = o.m_frrExcludeAny;
    m_frrIncludeAll = o.m_frrIncludeAll;
    m_tokenBucketRate = o.m_tokenBucketRate;
    m_tokenBucketSize = o.m_tokenBucketSize;
    m_peakDataRate = o.m_peakDataRate;
    m_pathBandwidthEstimate = o.m_pathBandwidthEstimate;
    m_frrBandwidth = o.m_frrBandwidth;
    m_headAddresses = o.m_headAddresses;
    m_sessionName = o.m_sessionName;
    m_detourPairs = o.m_detourPairs;
    m_interfaceIds = o.m_interfaceIds;
    m_pathObjects = o.m_pathObjects;
    m_pathTearObjects = o.m_pathTearObjects;
    m_sourceToLeafs = o.m_sourceToLeafs;
    m_firstLspId = o.m_firstLspId;
    m_lastLspId = o.m_lastLspId;
    m_timeoutMultiplier = o.m_timeoutMultiplier;
    m_holdingPriority = o.m_holdingPriority;
    m_setupPriority = o.m_setupPriority;
    m_autoSessionName = o.m_autoSessionName;
    m_localProtectionDesired = o.m_localProtectionDesired;
    m_labelRecordingDesired = o.m_labelRecordingDesired;
    m_seStyleDesired = o.m_seStyleDesired;
    m_useResourceAffinities = o.m_useResourceAffinities;
    m_bandwidthProtectionDesired = o.m_bandwidthProtectionDesired;
    m_nodeProtectionDesired = o.m_nodeProtectionDesired;
    m_sendFastReroute = o.m_sendFastReroute;
    m_oneToOneBackupDesired = o.m_oneToOneBackupDesired;
    m_facilityBackupDesired = o.m_facilityBackupDesired;
    m_sendDetour = o.m_sendDetour;
    m_enabled = o.m_enabled;
    m_frrSetupPriority = o.m_frrSetupPriority;
    m_frrHoldingPriority = o.m_frrHoldingPriority;
    m_frrHopLimit = o.m_frrHopLimit;
    m_reoptimisation = o.m_reoptimisation;
    m_headEndPoints = o.m_headEndPoints;
    m_reoptLspIdBase = o.m_reoptLspIdBase;
    m_reoptPeriod = o.m_reoptPeriod;
    m_periodicReoptimisation = o.m_periodicReoptimisation;
    m_oamOptionA = o.m_oamOptionA;
    m_oamOptionB = o.m_oamOptionB;
    m_reoptPending = o.m_reoptPending;
    m_oamText = o.m_oamText;
    m_oamValue = o.m_oamValue;
}

void ERSVPConfigSenderRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigDestinationRange*>(parent);
}

void ERSVPConfigSenderRange::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetComponentId(path);
    path.Append(kListKind);
    path.Append(m_localId);
}

// --- LSP indexing ----------------------------------------------------------------------

int32_t ERSVPConfigSenderRange::GetLspIdCount() const
{
    return static_cast<int32_t>(ERSVPConfigRanges::Span(m_firstLspId, m_lastLspId));
}

int32_t ERSVPConfigSenderRange::GetLSPCount() const
{
    return ERSVPConfigRanges::CapCount(int64_t(ERSVPConfigRanges::UsableCount(m_headAddresses)) * GetLspIdCount());
}

int32_t ERSVPConfigSenderRange::GetLspIdOffset(int32_t index) const
{
    const int32_t ids = GetLspIdCount();
    return ids == 0 ? 0 : index % ids;
}

bool ERSVPConfigSenderRange::GetSourceAddress(int32_t index, EmProto_EIPAddress& out) const
{
    if (index < 0 || index >= GetLSPCount()) return false;
    out = ERSVPConfigRanges::AddressAt(m_headAddresses, static_cast<uint32_t>(index) / GetLspIdCount());
    return true;
}

bool ERSVPConfigSenderRange::GetLspId(int32_t index, uint16_t& out, bool reoptimised) const
{
    if (index < 0 || index >= GetLSPCount()) return false;
    const uint32_t offset = static_cast<uint32_t>(index) % static_cast<uint32_t>(GetLspIdCount());
    out = static_cast<uint16_t>((reoptimised ? m_reoptLspIdBase : m_firstLspId) + offset);
    return true;
}

// --- settings with rules ----------------------------------------------------------------

void ERSVPConfigSenderRange::SetHeadAddresses(const EmProto_EIPAddressRange& range)
{
    m_headAddresses = range;
    for (auto it = m_headEndPoints.Begin(); it != m_headEndPoints.End(); ++it) {
        const ERSVPConfigHeadTrafficEndPoint* endPoint = m_headEndPoints.GetItem(it);
        if (endPoint == nullptr) continue;
        ERSVPConfigHeadTrafficEndPoint raised(*endPoint);
        raised.SetCount(std::max(endPoint->GetCount(), range.GetCount()));
        m_headEndPoints.Modify(it, raised);
    }
}

void ERSVPConfigSenderRange::SetFirstLspId(uint16_t id)
{
    m_lastLspId = ERSVPConfigRanges::MovedLast(m_firstLspId, m_lastLspId, id);
    m_firstLspId = id;
}

void ERSVPConfigSenderRange::SetLspIdCount(uint16_t count)
{
    m_lastLspId = ERSVPConfigRanges::LastOfCount(m_firstLspId, count);
}

void ERSVPConfigSenderRange::SetReoptLspIdBase(uint32_t base)
{
    if (base > 0xFFFF || (base >= m_firstLspId && base <= m_lastLspId)) return;
    m_reoptLspIdBase = base;
}

void ERSVPConfigSenderRange::SetReoptPeriod(uint32_t period)
{
    if (period != 0) m_reoptPeriod = period;
}

void ERSVPConfigSenderRange::SetPeriodicReoptimisation(bool on) { m_periodicReoptimisation = m_reoptimisation && on; }

uint8_t ERSVPConfigSenderRange::GetSessionAttributeFlags() const
{
    uint8_t flags = 0;
    if (m_localProtectionDesired) flags |= kFlagLocalProtectionDesired;
    if (m_labelRecordingDesired) flags |= kFlagLabelRecordingDesired;
    if (m_seStyleDesired) flags |= kFlagSeStyleDesired;
    if (m_bandwidthProtectionDesired) flags |= kFlagBandwidthProtectionDesired;
    if (m_nodeProtectionDesired) flags |= kFlagNodeProtectionDesired;
    return flags;
}

std::string ERSVPConfigSenderRange::MakeSessionName(const EmProto_EIPAddress& source, const EmProto_EIPAddress& tail,
                                                    uint16_t tunnelId, uint16_t lspId)
{
    return "Orva-SrcIP=" + source.ToString() + "-DestIP=" + tail.ToString() + "-" + "TunnelID=" +
           std::to_string(tunnelId) + "-LSPID=" + std::to_string(lspId);
}

std::string ERSVPConfigSenderRange::MakeP2MPSessionName(const EmProto_EIPAddress& source,
                                                        const EmProto_EIPAddress& p2mpId, uint16_t tunnelId,
                                                        uint16_t lspId, const EmProto_EIPAddress& leaf)
{
    return "Orva-SrcIP=" + source.ToString() + "-P2MP ID=" + p2mpId.ToString() + "-" + "TunnelID=" +
           std::to_string(tunnelId) + "-LSPID=" + std::to_string(lspId) + "-LeafIP=" + leaf.ToString();
}

int ERSVPConfigSenderRange::GetPathBandwidthEstimateInteger() const
{
    int value = 0;
    m_pathBandwidthEstimate.ToInteger(value);
    return value;
}

uint32_t ERSVPConfigSenderRange::GetComposedMtu() const
{
    if (m_adspecMtu != 0) return m_adspecMtu;
    return m_maxPacketSize != 0 ? m_maxPacketSize : kDefaultComposedMtu;
}

EmProto_EBlob ERSVPConfigSenderRange::AffinityBytes(uint32_t mask)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(mask >> 24), static_cast<unsigned char>(mask >> 16),
                                    static_cast<unsigned char>(mask >> 8), static_cast<unsigned char>(mask)};
    return EmProto_EBlob(bytes, 4);
}

// --- archive ------------------------------------------------------------------------------

void ERSVPConfigSenderRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ConfigComponent2::SerializeOut(ar);
    ar << m_oamOptionA << m_oamOptionB;
    ar << m_periodicReoptimisation << m_reoptPeriod;
    ar << m_reoptLspIdBase << m_reoptimisation;
    m_headEndPoints.SerializeOut(ar);
    m_sourceToLeafs.SerializeOut(ar);
    ar << m_oneToOneBackupDesired << m_facilityBackupDesired;
    ar << m_pathObjects << m_pathTearObjects;
    ar << m_bandwidthProtectionDesired << m_nodeProtectionDesired << m_sendFastReroute << m_frrSetupPriority
       << m_frrHoldingPriority << m_frrHopLimit << m_frrIncludeAny << m_frrExcludeAny << m_frrIncludeAll;
    m_frrBandwidth.SerializeOut(ar);
    ar << m_sendDetour << m_detourPairs;
    ar << m_interfaceIds;
    ar << m_localId;
    m_headAddresses.SerializeOut(ar);
    ar << m_firstLspId << m_lastLspId;
    m_tokenBucketRate.SerializeOut(ar);
    m_tokenBucketSize.SerializeOut(ar);
    m_peakDataRate.SerializeOut(ar);
    ar << m_minPolicedUnit << m_maxPacketSize << m_adspecHopCount;
    m_pathBandwidthEstimate.SerializeOut(ar);
    ar << m_adspecMinLatency << m_adspecMtu << m_adspecCtot << m_adspecDtot << m_adspecCsum << m_adspecDsum
       << m_refreshInterval << m_timeoutMultiplier << m_enabled << m_autoSessionName << m_sessionName
       << m_holdingPriority << m_setupPriority << m_localProtectionDesired << m_labelRecordingDesired
       << m_seStyleDesired << m_useResourceAffinities << m_excludeAny << m_includeAny << m_includeAll;
}

void ERSVPConfigSenderRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    unsigned reach = 0;  // the older words carry only the common block
    if (version >= 1 && version <= static_cast<unsigned>(kVersion)) {
        reach = version;
    } else if (version != kVersionLegacy && version != kVersionLegacy1) {
        EMPROTO_SERIALIZE_ERROR("ERSVPConfigSenderRange::SerializeIn");
    }
    if (reach >= kSenderComponentPart) ConfigComponent2::SerializeIn(ar);
    if (reach >= kSenderOamOptions) ar >> m_oamOptionA >> m_oamOptionB;
    if (reach >= kSenderPeriodicReopt) ar >> m_periodicReoptimisation >> m_reoptPeriod;
    if (reach >= kSenderReopt) ar >> m_reoptLspIdBase >> m_reoptimisation;
    if (reach >= kSenderHeadEndPoints) m_headEndPoints.SerializeIn(ar);
    if (reach >= kSenderSourceToLeafs) m_sourceToLeafs.SerializeIn(ar);
    if (reach >= kSenderBackupFlags) ar >> m_oneToOneBackupDesired >> m_facilityBackupDesired;
    if (reach >= kSenderCustomObjects) ar >> m_pathObjects >> m_pathTearObjects;
    if (reach >= kSenderFastReroute) {
        ar >> m_bandwidthProtectionDesired >> m_nodeProtectionDesired >> m_sendFastReroute >> m_frrSetupPriority >>
            m_frrHoldingPriority >> m_frrHopLimit >> m_frrIncludeAny >> m_frrExcludeAny >> m_frrIncludeAll;
        if (reach >= kSenderFrrBandwidthAsFloat) {
            m_frrBandwidth.SerializeIn(ar);
        } else {
            m_frrBandwidth.SetFromUnsigned(ar.GetUnsigned());
        }
        ar >> m_sendDetour >> m_detourPairs;
    }
    if (reach >= kSenderInterfaceIds) ar >> m_interfaceIds;
    ar >> m_localId;
    m_headAddresses.SerializeIn(ar);
    ar >> m_firstLspId >> m_lastLspId;
    m_tokenBucketRate.SerializeIn(ar);
    m_tokenBucketSize.SerializeIn(ar);
    m_peakDataRate.SerializeIn(ar);
    ar >> m_minPolicedUnit >> m_maxPacketSize >> m_adspecHopCount;
    m_pathBandwidthEstimate.SerializeIn(ar);
    ar >> m_adspecMinLatency >> m_adspecMtu >> m_adspecCtot >> m_adspecDtot >> m_adspecCsum >> m_adspecDsum >>
        m_refreshInterval >> m_timeoutMultiplier >> m_enabled >> m_autoSessionName >> m_sessionName >>
        m_holdingPriority >> m_setupPriority >> m_localProtectionDesired >> m_labelRecordingDesired >>
        m_seStyleDesired >> m_useResourceAffinities >> m_excludeAny >> m_includeAny >> m_includeAll;
    if (version == kVersionLegacy) {
        // The oldest form's rates are not taken.
        m_tokenBucketRate.Clear();
        m_tokenBucketSize.Clear();
        m_peakDataRate.Clear();
    }
}

// --- field edits -------------------------------------------------------------------------

bool ERSVPConfigSenderRange::ProcessEdit(const std::vector<ERSVPConfigSenderRange*>& ranges,
                                         const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
{
    using ERSVPConfigEdits::ForEach;
    using Range = ERSVPConfigSenderRange;
    if (fields.empty()) return false;
    // A value read in its archive form and handed to the setter.
    auto edit = [&](auto value, auto set) {
        ar >> value;
        return ForEach(ranges, [&](Range& r) { (r.*set)(value); });
    };
    switch (fields.front()) {
    case 1: return edit(EmProto_EIPAddressRange(), &Range::SetHeadAddresses);
    case 2:
    case 4: return edit(uint16_t{0}, &Range::SetFirstLspId);
    case 3:
    case 5: return edit(uint16_t{0}, &Range::SetLastLspId);
    case 6: return edit(uint16_t{0}, &Range::SetLspIdCount);
    case 7: return edit(false, &Range::SetAutoSessionName);
    case 8: return edit(std::string(), &Range::SetSessionName);
    case 9: return edit(uint8_t{0}, &Range::SetHoldingPriority);
    case 10: return edit(uint8_t{0}, &Range::SetSetupPriority);
    case 11: return edit(false, &Range::SetLocalProtectionDesired);
    case 12: return edit(false, &Range::SetLabelRecordingDesired);
    case 13: return edit(false, &Range::SetSeStyleDesired);
    case 14: return edit(false, &Range::SetBandwidthProtectionDesired);
    case 15: return edit(false, &Range::SetNodeProtectionDesired);
    case 16: return edit(false, &Range::SetUseResourceAffinities);
    case 17: return edit(uint32_t{0}, &Range::SetExcludeAny);
    case 18: return edit(uint32_t{0}, &Range::SetIncludeAny);
    case 19: return edit(uint32_t{0}, &Range::SetIncludeAll);
    case 20: return edit(EIEEFloat(), &Range::SetTokenBucketRate);
    case 21: return edit(EIEEFloat(), &Range::SetTokenBucketSize);
    case 22: return edit(EIEEFloat(), &Range::SetPeakDataRate);
    case 23: return edit(uint32_t{0}, &Range::SetMinPolicedUnit);
    case 24: return edit(uint32_t{0}, &Range::SetMaxPacketSize);
    case 25: return edit(uint32_t{0}, &Range::SetAdspecHopCount);
    case 26: return edit(EIEEFloat(), &Range::SetPathBandwidthEstimate);
    case 27: {
        EIEEFloat estimate;
        estimate.SetFromSigned(ar.GetSigned());
        return ForEach(ranges, [&](Range& r) { r.SetPathBandwidthEstimate(estimate); });
    }
    case 28: return edit(uint32_t{0}, &Range::SetAdspecMinLatency);
    case 29: return edit(uint32_t{0}, &Range::SetAdspecMtu);
    case 30: return edit(uint32_t{0}, &Range::SetAdspecCtot);
    case 31: return edit(uint32_t{0}, &Range::SetAdspecDtot);
    case 32: return edit(uint32_t{0}, &Range::SetAdspecCsum);
    case 33: return edit(uint32_t{0}, &Range::SetAdspecDsum);
    case 34: return edit(uint32_t{0}, &Range::SetRefreshInterval);
    case 35: return edit(uint16_t{0}, &Range::SetTimeoutMultiplier);
    case 36:
    case 37: return edit(std::vector<uint32_t>(), &Range::SetInterfaceIds);
    case 38: return edit(false, &Range::SetSendFastReroute);
    case 39: return edit(uint8_t{0}, &Range::SetFrrSetupPriority);
    case 40: return edit(uint8_t{0}, &Range::SetFrrHoldingPriority);
    case 41: return edit(uint8_t{0}, &Range::SetFrrHopLimit);
    case 42: return edit(false, &Range::SetOneToOneBackupDesired);
    case 43: return edit(false, &Range::SetFacilityBackupDesired);
    case 44: return edit(uint32_t{0}, &Range::SetFrrIncludeAny);
    case 45: return edit(uint32_t{0}, &Range::SetFrrExcludeAny);
    case 46: return edit(uint32_t{0}, &Range::SetFrrIncludeAll);
    case 47: return edit(EIEEFloat(), &Range::SetFrrBandwidth);
    case 48: return edit(false, &Range::SetSendDetour);
    case 49: return edit(ERSVPConfigPLRNodeIDPairList(), &Range::SetDetourPairs);
    case 50: return edit(ERSVP::ConfigCustomTLVList(), &Range::SetPathObjects);
    case 51: return edit(ERSVP::ConfigCustomTLVList(), &Range::SetPathTearObjects);
    case 52: {
        const EIEEFloat estimate = FloatFromRaw(ar.GetFloat());
        return ForEach(ranges, [&](Range& r) { r.SetPathBandwidthEstimate(estimate); });
    }
    case 55: return edit(false, &Range::SetReoptimisation);
    case 56: return edit(uint32_t{0}, &Range::SetReoptLspIdBase);
    case 57: return edit(false, &Range::SetPeriodicReoptimisation);
    case 58: return edit(uint32_t{0}, &Range::SetReoptPeriod);
    case 59: return edit(false, &Range::SetOamOptionA);
    case 60: return edit(false, &Range::SetOamOptionB);
    default: return false;
    }
}
