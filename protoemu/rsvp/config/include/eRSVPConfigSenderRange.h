// ERSVPConfigSenderRange: the tunnel head range, a block of ingress LSPs
// from a range of head addresses toward the tails of its tail range (list 1
// of the tail range). Its LSPs are numbered by head address and LSP ID, the
// LSP ID varying fastest. It carries what the ingress puts into its Path
// messages (RFC 3209; RFC 2210 traffic specification and ADSPEC; RFC 4090
// fast reroute and detours), the make-before-break re-optimisation settings
// and the MPLS OAM options; its children are the P2MP source-to-leaf entries
// (list 53) and head traffic end points (list 54).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "eRSVPConfigCustomTLV.h"
#include "eRSVPConfigP2MPSourceToLeaf.h"
#include "eRSVPConfigP2MPTrafficEndPoint.h"
#include "eRSVPConfigPLRNodeIDPair.h"
#include "eRSVPConfigRows.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class ERSVPConfigDestinationRange;

class ERSVPConfigSenderRange : public ERSVPConfigRows::EditedRows<ERSVPConfigSenderRange, EmProto_eHal::ConfigComponent2> {
public:
    static constexpr int kVersion = 12;
    // Older words that carry only the common block.
    static constexpr unsigned kVersionLegacy = 0x23320000;
    static constexpr unsigned kVersionLegacy1 = 0x23320001;
    static constexpr uint32_t kListKind = 1;
    static constexpr uint32_t kDefaultReoptLspIdBase = 30000;
    static constexpr uint32_t kDefaultReoptPeriod = 180000;

    using SourceToLeafList = EmProto_eHal::EUniqueIDMapComponent2<ERSVPConfigSourceToLeaf>;
    using HeadEndPointList = EmProto_eHal::EUniqueIDMapComponent2<ERSVPConfigHeadTrafficEndPoint>;

    // Starts with one default head traffic end point.
    ERSVPConfigSenderRange();
    ERSVPConfigSenderRange(const ERSVPConfigSenderRange& other);
    // Every field but the parent, which stays.
    ERSVPConfigSenderRange& operator=(const ERSVPConfigSenderRange& other)
    {
        return EmProto_eHal::AssignRows(*this, other);
    }
    ~ERSVPConfigSenderRange() override;

    // --- identity ------------------------------------------------------------
    uint32_t GetLocalId() const { return m_localId; }
    uint32_t SetLocalId(uint32_t id) { return m_localId = id; }
    const ERSVPConfigDestinationRange* GetParent() const { return m_parent; }
    // Null changes nothing; anything but a tail range leaves no parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    // The tail range's path, the kind 1, the local ID.
    void GetComponentId(EmProto_EComponentId& path) const;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // --- LSP indexing ----------------------------------------------------------
    // N x L: N head addresses, L = last - first LSP ID + 1 (0 when the last
    // lies below the first).
    int32_t GetLSPCount() const;
    int32_t GetLspIdCount() const;
    int32_t GetLspIdOffset(int32_t index) const;
    // Head address start + index / L; false past the count.
    bool GetSourceAddress(int32_t index, EmProto_EIPAddress& out) const;
    // firstLspId + index mod L, or for the re-optimised instance
    // reoptLspIdBase + index mod L (cut to 16 bits); false past the count.
    bool GetLspId(int32_t index, uint16_t& out, bool reoptimised = false) const;

    // --- head addresses and LSP IDs ----------------------------------------------
    const EmProto_EIPAddressRange& GetHeadAddresses() const { return m_headAddresses; }
    // Also raises every head end point to at least the new address count.
    void SetHeadAddresses(const EmProto_EIPAddressRange& range);
    uint16_t GetFirstLspId() const { return m_firstLspId; }
    uint16_t GetLastLspId() const { return m_lastLspId; }
    // Keeps the count (as 16-bit values keep it); the last stops at 0xFFFF.
    void SetFirstLspId(uint16_t id);
    void SetLastLspId(uint16_t id) { m_lastLspId = id; }
    // A count of 0 is taken as 1; the last stops at 0xFFFF.
    void SetLspIdCount(uint16_t count);

    // --- re-optimisation ------------------------------------------------------------
    bool GetReoptimisation() const { return m_reoptimisation; }
    void SetReoptimisation(bool on) { m_reoptimisation = on; }
    uint32_t GetReoptLspIdBase() const { return m_reoptLspIdBase; }
    // Taken only when at most 0xFFFF and outside the range of LSP IDs, so a
    // re-optimised instance never reuses an LSP ID of the range.
    void SetReoptLspIdBase(uint32_t base);
    uint32_t GetReoptPeriod() const { return m_reoptPeriod; }
    // 0 leaves the period as it is.
    void SetReoptPeriod(uint32_t period);
    bool GetPeriodicReoptimisation() const { return m_periodicReoptimisation; }
    // Stored only while re-optimisation is allowed; false otherwise.
    void SetPeriodicReoptimisation(bool on);
    bool GetReoptPending() const { return m_reoptPending; }
    void SetReoptPending(bool on) { m_reoptPending = on; }

    // --- SESSION_ATTRIBUTE --------------------------------------------------------
    bool GetAutoSessionName() const { return m_autoSessionName; }
    void SetAutoSessionName(bool on) { m_autoSessionName = on; }
    const std::string& GetSessionName() const { return m_sessionName; }
    void SetSessionName(const std::string& name) { m_sessionName = name; }
    uint8_t GetHoldingPriority() const { return m_holdingPriority; }
    void SetHoldingPriority(uint8_t priority) { m_holdingPriority = priority; }
    uint8_t GetSetupPriority() const { return m_setupPriority; }
    void SetSetupPriority(uint8_t priority) { m_setupPriority = priority; }
    bool GetLocalProtectionDesired() const { return m_localProtectionDesired; }
    void SetLocalProtectionDesired(bool on) { m_localProtectionDesired = on; }
    bool GetLabelRecordingDesired() const { return m_labelRecordingDesired; }
    void SetLabelRecordingDesired(bool on) { m_labelRecordingDesired = on; }
    bool GetSeStyleDesired() const { return m_seStyleDesired; }
    void SetSeStyleDesired(bool on) { m_seStyleDesired = on; }
    bool GetBandwidthProtectionDesired() const { return m_bandwidthProtectionDesired; }
    void SetBandwidthProtectionDesired(bool on) { m_bandwidthProtectionDesired = on; }
    bool GetNodeProtectionDesired() const { return m_nodeProtectionDesired; }
    void SetNodeProtectionDesired(bool on) { m_nodeProtectionDesired = on; }
    bool GetUseResourceAffinities() const { return m_useResourceAffinities; }
    void SetUseResourceAffinities(bool on) { m_useResourceAffinities = on; }
    uint32_t GetExcludeAny() const { return m_excludeAny; }
    void SetExcludeAny(uint32_t mask) { m_excludeAny = mask; }
    uint32_t GetIncludeAny() const { return m_includeAny; }
    void SetIncludeAny(uint32_t mask) { m_includeAny = mask; }
    uint32_t GetIncludeAll() const { return m_includeAll; }
    void SetIncludeAll(uint32_t mask) { m_includeAll = mask; }
    // The affinities in their 4-byte big-endian wire form.
    EmProto_EBlob GetExcludeAnyBytes() const { return AffinityBytes(m_excludeAny); }
    EmProto_EBlob GetIncludeAnyBytes() const { return AffinityBytes(m_includeAny); }
    EmProto_EBlob GetIncludeAllBytes() const { return AffinityBytes(m_includeAll); }
    // The SESSION_ATTRIBUTE flags the five switches ask for (RFC 3209,
    // section 4.7.1; RFC 4090, section 4.3).
    uint8_t GetSessionAttributeFlags() const;
    // The generated session name of an LSP of a point-to-point tail range.
    static std::string MakeSessionName(const EmProto_EIPAddress& source, const EmProto_EIPAddress& tail,
                                       uint16_t tunnelId, uint16_t lspId);
    // The generated session name of a sub-LSP of a point-to-multipoint one.
    static std::string MakeP2MPSessionName(const EmProto_EIPAddress& source, const EmProto_EIPAddress& p2mpId,
                                           uint16_t tunnelId, uint16_t lspId, const EmProto_EIPAddress& leaf);

    // --- SENDER_TSPEC and ADSPEC -----------------------------------------------------
    const EIEEFloat& GetTokenBucketRate() const { return m_tokenBucketRate; }
    void SetTokenBucketRate(const EIEEFloat& value) { m_tokenBucketRate = value; }
    const EIEEFloat& GetTokenBucketSize() const { return m_tokenBucketSize; }
    void SetTokenBucketSize(const EIEEFloat& value) { m_tokenBucketSize = value; }
    const EIEEFloat& GetPeakDataRate() const { return m_peakDataRate; }
    void SetPeakDataRate(const EIEEFloat& value) { m_peakDataRate = value; }
    uint32_t GetMinPolicedUnit() const { return m_minPolicedUnit; }
    void SetMinPolicedUnit(uint32_t value) { m_minPolicedUnit = value; }
    uint32_t GetMaxPacketSize() const { return m_maxPacketSize; }
    void SetMaxPacketSize(uint32_t value) { m_maxPacketSize = value; }
    uint32_t GetAdspecHopCount() const { return m_adspecHopCount; }
    void SetAdspecHopCount(uint32_t value) { m_adspecHopCount = value; }
    const EIEEFloat& GetPathBandwidthEstimate() const { return m_pathBandwidthEstimate; }
    void SetPathBandwidthEstimate(const EIEEFloat& value) { m_pathBandwidthEstimate = value; }
    // The estimate as an integer (0 when it does not fit).
    int GetPathBandwidthEstimateInteger() const;
    uint32_t GetAdspecMinLatency() const { return m_adspecMinLatency; }
    void SetAdspecMinLatency(uint32_t value) { m_adspecMinLatency = value; }
    uint32_t GetAdspecMtu() const { return m_adspecMtu; }
    void SetAdspecMtu(uint32_t value) { m_adspecMtu = value; }
    // The composed MTU the ADSPEC carries: the configured one, else the
    // maximum packet size, else 1500.
    uint32_t GetComposedMtu() const;
    uint32_t GetAdspecCtot() const { return m_adspecCtot; }
    void SetAdspecCtot(uint32_t value) { m_adspecCtot = value; }
    uint32_t GetAdspecDtot() const { return m_adspecDtot; }
    void SetAdspecDtot(uint32_t value) { m_adspecDtot = value; }
    uint32_t GetAdspecCsum() const { return m_adspecCsum; }
    void SetAdspecCsum(uint32_t value) { m_adspecCsum = value; }
    uint32_t GetAdspecDsum() const { return m_adspecDsum; }
    void SetAdspecDsum(uint32_t value) { m_adspecDsum = value; }

    // --- refresh --------------------------------------------------------------------------
    uint32_t GetRefreshInterval() const { return m_refreshInterval; }
    void SetRefreshInterval(uint32_t ms) { m_refreshInterval = ms; }
    uint16_t GetTimeoutMultiplier() const { return m_timeoutMultiplier; }
    void SetTimeoutMultiplier(uint16_t multiplier) { m_timeoutMultiplier = multiplier; }

    // --- FAST_REROUTE and DETOUR -----------------------------------------------------------
    bool GetSendFastReroute() const { return m_sendFastReroute; }
    void SetSendFastReroute(bool on) { m_sendFastReroute = on; }
    uint8_t GetFrrSetupPriority() const { return m_frrSetupPriority; }
    void SetFrrSetupPriority(uint8_t priority) { m_frrSetupPriority = priority; }
    uint8_t GetFrrHoldingPriority() const { return m_frrHoldingPriority; }
    void SetFrrHoldingPriority(uint8_t priority) { m_frrHoldingPriority = priority; }
    uint8_t GetFrrHopLimit() const { return m_frrHopLimit; }
    void SetFrrHopLimit(uint8_t limit) { m_frrHopLimit = limit; }
    bool GetOneToOneBackupDesired() const { return m_oneToOneBackupDesired; }
    void SetOneToOneBackupDesired(bool on) { m_oneToOneBackupDesired = on; }
    bool GetFacilityBackupDesired() const { return m_facilityBackupDesired; }
    void SetFacilityBackupDesired(bool on) { m_facilityBackupDesired = on; }
    uint32_t GetFrrIncludeAny() const { return m_frrIncludeAny; }
    void SetFrrIncludeAny(uint32_t mask) { m_frrIncludeAny = mask; }
    uint32_t GetFrrExcludeAny() const { return m_frrExcludeAny; }
    void SetFrrExcludeAny(uint32_t mask) { m_frrExcludeAny = mask; }
    uint32_t GetFrrIncludeAll() const { return m_frrIncludeAll; }
    void SetFrrIncludeAll(uint32_t mask) { m_frrIncludeAll = mask; }
    const EIEEFloat& GetFrrBandwidth() const { return m_frrBandwidth; }
    void SetFrrBandwidth(const EIEEFloat& value) { m_frrBandwidth = value; }
    bool GetSendDetour() const { return m_sendDetour; }
    void SetSendDetour(bool on) { m_sendDetour = on; }
    const ERSVPConfigPLRNodeIDPairList& GetDetourPairs() const { return m_detourPairs; }
    void SetDetourPairs(const ERSVPConfigPLRNodeIDPairList& pairs) { m_detourPairs = pairs; }

    // --- custom objects, interfaces, OAM ------------------------------------------------------
    const ERSVP::ConfigCustomTLVList& GetPathObjects() const { return m_pathObjects; }
    void SetPathObjects(const ERSVP::ConfigCustomTLVList& objects) { m_pathObjects = objects; }
    const ERSVP::ConfigCustomTLVList& GetPathTearObjects() const { return m_pathTearObjects; }
    void SetPathTearObjects(const ERSVP::ConfigCustomTLVList& objects) { m_pathTearObjects = objects; }
    const std::vector<uint32_t>& GetInterfaceIds() const { return m_interfaceIds; }
    void SetInterfaceIds(const std::vector<uint32_t>& ids) { m_interfaceIds = ids; }
    bool GetOamOptionA() const { return m_oamOptionA; }
    void SetOamOptionA(bool on) { m_oamOptionA = on; }
    bool GetOamOptionB() const { return m_oamOptionB; }
    void SetOamOptionB(bool on) { m_oamOptionB = on; }
    const std::string& GetOamText() const { return m_oamText; }
    void SetOamText(const std::string& text) { m_oamText = text; }
    uint32_t GetOamValue() const { return m_oamValue; }
    void SetOamValue(uint32_t value) { m_oamValue = value; }

    // --- child lists ----------------------------------------------------------------------------
    SourceToLeafList& GetSourceToLeafs() { return m_sourceToLeafs; }
    const SourceToLeafList& GetSourceToLeafs() const { return m_sourceToLeafs; }
    HeadEndPointList& GetHeadEndPoints() { return m_headEndPoints; }
    const HeadEndPointList& GetHeadEndPoints() const { return m_headEndPoints; }

    static const EmProto_eHal::ConfigFields<ERSVPConfigSenderRange>& Fields();

private:
    static EmProto_EBlob AffinityBytes(uint32_t mask);

    uint32_t m_localId = 0;
    uint32_t m_excludeAny = 0;
    uint32_t m_includeAny = 0;
    uint32_t m_includeAll = 0;
    uint32_t m_refreshInterval = 30000;  // milliseconds, sent in TIME_VALUES
    uint32_t m_minPolicedUnit = 0;
    uint32_t m_maxPacketSize = 0;
    uint32_t m_adspecHopCount = 0;
    uint32_t m_adspecMinLatency = 0;
    uint32_t m_adspecMtu = 0;  // 0: the maximum packet size, else 1500
    uint32_t m_adspecCtot = 0;
    uint32_t m_adspecDtot = 0;
    uint32_t m_adspecCsum = 0;
    uint32_t m_adspecDsum = 0;
    uint32_t m_frrIncludeAny = 0;
    uint32_t m_frrExcludeAny = 0;
    uint32_t m_frrIncludeAll = 0;
    EIEEFloat m_tokenBucketRate;
    EIEEFloat m_tokenBucketSize;
    EIEEFloat m_peakDataRate;
    EIEEFloat m_pathBandwidthEstimate;
    EIEEFloat m_frrBandwidth;
    EmProto_EIPAddressRange m_headAddresses;
    std::string m_sessionName;  // used when autoSessionName is clear
    ERSVPConfigPLRNodeIDPairList m_detourPairs;
    std::vector<uint32_t> m_interfaceIds;  // read by the port's interface requirements
    ERSVP::ConfigCustomTLVList m_pathObjects;
    ERSVP::ConfigCustomTLVList m_pathTearObjects;
    const ERSVPConfigDestinationRange* m_parent = nullptr;  // the owning tail range; not owned
    SourceToLeafList m_sourceToLeafs;
    uint16_t m_firstLspId = 1;
    uint16_t m_lastLspId = 1;
    uint16_t m_timeoutMultiplier = 3;  // state lifetime = refreshInterval x this
    uint8_t m_holdingPriority = 7;
    uint8_t m_setupPriority = 7;
    bool m_autoSessionName = true;
    bool m_localProtectionDesired = true;
    bool m_labelRecordingDesired = false;
    bool m_seStyleDesired = true;
    bool m_useResourceAffinities = false;  // SESSION_ATTRIBUTE C-Type 1, else 7
    bool m_bandwidthProtectionDesired = false;
    bool m_nodeProtectionDesired = false;
    bool m_sendFastReroute = false;
    bool m_oneToOneBackupDesired = false;
    bool m_facilityBackupDesired = false;
    bool m_sendDetour = false;
    bool m_enabled = false;
    uint8_t m_frrSetupPriority = 7;
    uint8_t m_frrHoldingPriority = 7;
    uint8_t m_frrHopLimit = 3;
    bool m_reoptimisation = false;  // gates periodicReoptimisation
    HeadEndPointList m_headEndPoints;
    uint32_t m_reoptLspIdBase = kDefaultReoptLspIdBase;
    uint32_t m_reoptPeriod = kDefaultReoptPeriod;  // milliseconds
    bool m_periodicReoptimisation = false;
    bool m_oamOptionA = false;
    bool m_oamOptionB = false;
    bool m_reoptPending = false;  // read by the ingress re-optimisation; not archived
    std::string m_oamText;        // not archived
    uint32_t m_oamValue = 0;      // not archived
};
