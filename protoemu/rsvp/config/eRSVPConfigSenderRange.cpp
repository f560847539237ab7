#include "eRSVPConfigSenderRange.h"

#include <algorithm>
#include <cstring>

#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigRows.h"
#include "eRSVPConfigRanges.h"

namespace {

// The SESSION_ATTRIBUTE flags (RFC 3209, section 4.7.1; RFC 4090, section 4.3).
constexpr uint8_t kFlagLocalProtectionDesired = 0x01;
constexpr uint8_t kFlagLabelRecordingDesired = 0x02;
constexpr uint8_t kFlagSeStyleDesired = 0x04;
constexpr uint8_t kFlagBandwidthProtectionDesired = 0x08;
constexpr uint8_t kFlagNodeProtectionDesired = 0x10;

constexpr uint32_t kDefaultComposedMtu = 1500;

// The versions the two older words are read as: above the numbered ones,
// so that only the rows every word carries take them.
enum SenderOlderWord : unsigned {
    kReadAsOldest = 13,  // 0x23320000
    kReadAsOlder = 14,   // 0x23320001
};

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
    : EditedRows(other), m_sourceToLeafs(this), m_headEndPoints(this)
{
    Fields().Assign(*this, other);
}

ERSVPConfigSenderRange::~ERSVPConfigSenderRange() = default;

const EmProto_eHal::ConfigFields<ERSVPConfigSenderRange>& ERSVPConfigSenderRange::Fields()
{
    using R = ERSVPConfigSenderRange;
    using F = EmProto_eHal::ConfigRows<R>;
    using EmProto_eHal::EditSelection;
    using EmProto_eHal::FieldIterator;
    // The two older words carry the common block only.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{kVersionLegacy, kReadAsOldest},
                                                                {kVersionLegacy1, kReadAsOlder}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigSenderRange::SerializeIn",
        .version = kVersion,
        .legacy = kOlder,
    };
    // Each version put its block in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        ERSVPConfigRows::ComponentPart<R>().Archived(11, 12),
        F::Member<&R::m_oamOptionA>("oamOptionA").Archived(10, 12).Edit(59),
        F::Member<&R::m_oamOptionB>("oamOptionB").Archived(10, 12).Edit(60),
        F::Member<&R::m_periodicReoptimisation>("periodicReoptimisation")
            .Setter<&R::SetPeriodicReoptimisation>()
            .Archived(9, 12)
            .Edit(57),
        F::Member<&R::m_reoptPeriod>("reoptPeriod").Setter<&R::SetReoptPeriod>().Archived(9, 12).Edit(58),
        F::Member<&R::m_reoptLspIdBase>("reoptLspIdBase").Setter<&R::SetReoptLspIdBase>().Archived(8, 12).Edit(56),
        F::Member<&R::m_reoptimisation>("reoptimisation").Archived(8, 12).Edit(55),
        F::Member<&R::m_headEndPoints>("headEndPoints").Archived(7, 12),
        F::Member<&R::m_sourceToLeafs>("sourceToLeafs").Archived(6, 12),
        F::Member<&R::m_oneToOneBackupDesired>("oneToOneBackupDesired").Archived(4, 12).Edit(42),
        F::Member<&R::m_facilityBackupDesired>("facilityBackupDesired").Archived(4, 12).Edit(43),
        F::Member<&R::m_pathObjects>("pathObjects").Archived(3, 12).Edit(50),
        F::Member<&R::m_pathTearObjects>("pathTearObjects").Archived(3, 12).Edit(51),
        F::Member<&R::m_bandwidthProtectionDesired>("bandwidthProtectionDesired").Archived(2, 12).Edit(14),
        F::Member<&R::m_nodeProtectionDesired>("nodeProtectionDesired").Archived(2, 12).Edit(15),
        F::Member<&R::m_sendFastReroute>("sendFastReroute").Archived(2, 12).Edit(38),
        F::Member<&R::m_frrSetupPriority>("frrSetupPriority").Archived(2, 12).Edit(39),
        F::Member<&R::m_frrHoldingPriority>("frrHoldingPriority").Archived(2, 12).Edit(40),
        F::Member<&R::m_frrHopLimit>("frrHopLimit").Archived(2, 12).Edit(41),
        F::Member<&R::m_frrIncludeAny>("frrIncludeAny").Archived(2, 12).Edit(44),
        F::Member<&R::m_frrExcludeAny>("frrExcludeAny").Archived(2, 12).Edit(45),
        F::Member<&R::m_frrIncludeAll>("frrIncludeAll").Archived(2, 12).Edit(46),
        F::Member<&R::m_frrBandwidth>("frrBandwidth").Archived(5, 12).Edit(47),
        // Versions 2 to 4 carried the bandwidth as a whole number.
        F::Hook("frrBandwidthInteger", [](R& r, EmProto_EArchive& ar) { r.m_frrBandwidth.SetFromUnsigned(ar.GetUnsigned()); })
            .Archived(2, 4),
        F::Member<&R::m_sendDetour>("sendDetour").Archived(2, 12).Edit(48),
        F::Member<&R::m_detourPairs>("detourPairs").Archived(2, 12).Edit(49),
        F::Member<&R::m_interfaceIds>("interfaceIds").Archived(1, 12).Edit(36),
        F::Member<&R::m_interfaceIds>("interfaceIds").EditOnly().Edit(37),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_headAddresses>("headAddresses").Setter<&R::SetHeadAddresses>().Archived(1).Edit(1),
        F::Member<&R::m_firstLspId>("firstLspId").Setter<&R::SetFirstLspId>().Archived(1).Edit(2),
        F::Member<&R::m_firstLspId>("firstLspId").Setter<&R::SetFirstLspId>().EditOnly().Edit(4),
        F::Member<&R::m_lastLspId>("lastLspId").Archived(1).Edit(3),
        F::Member<&R::m_lastLspId>("lastLspId").EditOnly().Edit(5),
        F::Member<&R::m_tokenBucketRate>("tokenBucketRate").Archived(1).Edit(20),
        F::Member<&R::m_tokenBucketSize>("tokenBucketSize").Archived(1).Edit(21),
        F::Member<&R::m_peakDataRate>("peakDataRate").Archived(1).Edit(22),
        F::Member<&R::m_minPolicedUnit>("minPolicedUnit").Archived(1).Edit(23),
        F::Member<&R::m_maxPacketSize>("maxPacketSize").Archived(1).Edit(24),
        F::Member<&R::m_adspecHopCount>("adspecHopCount").Archived(1).Edit(25),
        F::Member<&R::m_pathBandwidthEstimate>("pathBandwidthEstimate").Archived(1).Edit(26),
        F::Member<&R::m_adspecMinLatency>("adspecMinLatency").Archived(1).Edit(28),
        F::Member<&R::m_adspecMtu>("adspecMtu").Archived(1).Edit(29),
        F::Member<&R::m_adspecCtot>("adspecCtot").Archived(1).Edit(30),
        F::Member<&R::m_adspecDtot>("adspecDtot").Archived(1).Edit(31),
        F::Member<&R::m_adspecCsum>("adspecCsum").Archived(1).Edit(32),
        F::Member<&R::m_adspecDsum>("adspecDsum").Archived(1).Edit(33),
        F::Member<&R::m_refreshInterval>("refreshInterval").Archived(1).Edit(34),
        F::Member<&R::m_timeoutMultiplier>("timeoutMultiplier").Archived(1).Edit(35),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_autoSessionName>("autoSessionName").Archived(1).Edit(7),
        F::Member<&R::m_sessionName>("sessionName").Archived(1).Edit(8),
        F::Member<&R::m_holdingPriority>("holdingPriority").Archived(1).Edit(9),
        F::Member<&R::m_setupPriority>("setupPriority").Archived(1).Edit(10),
        F::Member<&R::m_localProtectionDesired>("localProtectionDesired").Archived(1).Edit(11),
        F::Member<&R::m_labelRecordingDesired>("labelRecordingDesired").Archived(1).Edit(12),
        F::Member<&R::m_seStyleDesired>("seStyleDesired").Archived(1).Edit(13),
        F::Member<&R::m_useResourceAffinities>("useResourceAffinities").Archived(1).Edit(16),
        F::Member<&R::m_excludeAny>("excludeAny").Archived(1).Edit(17),
        F::Member<&R::m_includeAny>("includeAny").Archived(1).Edit(18),
        F::Member<&R::m_includeAll>("includeAll").Archived(1).Edit(19),
        F::Member<&R::m_reoptPending>("reoptPending"),
        F::Member<&R::m_oamText>("oamText"),
        F::Member<&R::m_oamValue>("oamValue"),
        F::View<&R::GetLspIdCount, &R::SetLspIdCount>("lspIdCount").Edit(6),
        // The estimate as a whole number, and as the archive's raw float.
        F::Hook("pathBandwidthEstimateInteger", nullptr)
            .Edit(27)
            .OnEdit([](EditSelection<R> selection, FieldIterator, FieldIterator, EmProto_EArchive& ar) {
                EIEEFloat estimate;
                estimate.SetFromSigned(ar.GetSigned());
                for (R* r : selection) r->m_pathBandwidthEstimate = estimate;
                return true;
            }),
        F::Hook("pathBandwidthEstimateRaw", nullptr)
            .Edit(52)
            .OnEdit([](EditSelection<R> selection, FieldIterator, FieldIterator, EmProto_EArchive& ar) {
                const EIEEFloat estimate = FloatFromRaw(ar.GetFloat());
                for (R* r : selection) r->m_pathBandwidthEstimate = estimate;
                return true;
            }),
    };
    // The oldest word's rates are not taken.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& r, unsigned version) {
        if (version != kReadAsOldest) return;
        r.m_tokenBucketRate.Clear();
        r.m_tokenBucketSize.Clear();
        r.m_peakDataRate.Clear();
    });
    return kFields;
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

// --- field edits -------------------------------------------------------------------------
