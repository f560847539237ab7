// EBGPServer: the root of a port's BGP configuration tree (its own path is
// empty). It holds the port's BGP switch, the neighbour ranges (path [3, id])
// under which the rest of the tree hangs, the global settings of internal
// and external peers, the code points and start options the BGP daemon is
// told at start, and the registry of named observers.
//
// Paths below the root (owner path, list tag, local ID):
//   3, n                           neighbour range n
//   3, n, 1|3|2|35|42|46|47|52, x  its route ranges, MPLS route ranges, L3 and
//                                  L2 sites, opaque route ranges, AD-VPLS
//                                  ranges, user-defined AFI/SAFIs, segments
//   L3 site  2|29|18|19|24         VPN and UMH route ranges, receiver and
//                                  sender sites, opaque value elements
//   sender site 31, L2 site 8|9, AFI/SAFI 4, segment 1|2, EVI 1|2,
//   broadcast domain 2, MAC range (either level) 10
//   3, n, 44, f                    import-filter records: edits read, dropped
//
// The root takes no lock: commands are applied one after another on the
// thread of the port's host messages, and the handler reads the tree
// between them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "eBGPConfigNeighborRange.h"
#include "eBGPLegacyConfig.h"
#include "eBGPRouteConfig.h"
#include "eBGPServerHooks.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventBGP.h"
#include "eConfigFields.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EFilterManagerBase;
class EmProto_EArchive;
class EmProto_EInterfaceTable;

namespace EBGP {
class ConfigMcastReceiverSite;
class ConfigMcastSenderSite;
}  // namespace EBGP

class EBGPServer : public EmProto_eHal::ConfigComponent2,
                   public EmProto_eHal::CommandPath::RootCommands,
                   public EBGP::NeighborRangeOwner {
public:
    static constexpr int32_t kProtocolType = 4;
    // Archive versions 1 to 16 carry the words 0x20111111 to 0x20111120.
    static constexpr unsigned kVersion = 16;
    static constexpr int kVersionWord = 0x20111120;
    static constexpr unsigned kFirstWord = 0x20111110;
    // Versions up to 0x2011111D knew BIER only under the tunnel type 10.
    static constexpr unsigned kLastOldBierVersion = 13;
    static constexpr uint8_t kOldBierTunnelType = 10;
    static constexpr unsigned kSrPolicyCodeCount = 23;
    static constexpr unsigned kSrPolicyArchivedFrom = 20;  // entries 21 to 23
    static constexpr unsigned kPrefixSidCodeCount = 5;
    // The one port the emulated sessions need let through (RFC 4271
    // section 8.2.1).
    static constexpr uint16_t kTcpPort = 179;

    using Event = EmProto_eHal::ConfigEventBGP;
    using NeighborRanges = EmProto_eHal::EUniqueIDMapComponent2<EBGP::ConfigNeighborRange>;
    using SrPolicyCodes = std::array<uint8_t, kSrPolicyCodeCount>;
    using PrefixSidCodes = std::array<uint8_t, kPrefixSidCodeCount>;

    EBGPServer();
    // Every configuration member; the interface table and the observers
    // start empty.
    EBGPServer(const EBGPServer& other);
    // The interface table and the observers are kept.
    EBGPServer& operator=(const EBGPServer& other);
    ~EBGPServer() override;

    // Deletes every range; the interface table, the observers, start option
    // 5 and the fourth prefix-SID code are kept.
    void ResetToDefaults();

    // "BGP": the name table messages address the root by.
    const std::string& GetTableName() const { return EmProto_eHal::EProtocolName::BGP().GetName(); }
    bool IsEnabled() const { return m_enabled; }
    // The observers hear of it while the old value is stored; switching on
    // refreshes every L3 site's sender sites.
    void SetEnabled(bool enabled);
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    void GetIDPath(EmProto_EComponentId& path) const { path.Clear(); }
    void GetIDPath(std::vector<uint32_t>& path) const { path.clear(); }

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // After a reset; an archive with fewer than two bytes left leaves it so.
    void SerializeIn(EmProto_EArchive& ar);
    // 1 and 2 a whole global record, 4 to 20 one member; every edit counts
    // as taken, whatever its field.
    int ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<EBGPServer>& Fields();

    // ---- neighbour ranges
    // A copy under a new ID (0 when the list took none); the observers
    // hear of the ID.
    uint32_t AddNeighborRange(const EBGP::ConfigNeighborRange& range);
    // The observers hear of it first, even of an unknown ID.
    bool EraseNeighborRange(uint32_t id);
    uint32_t GetNeighborRangeCount() const { return static_cast<uint32_t>(m_neighborRanges.Size()); }
    // In ascending ID order; null past the end.
    EBGP::ConfigNeighborRange* GetNeighborRangeAt(uint32_t index);
    NeighborRanges& GetNeighborRanges() { return m_neighborRanges; }
    const NeighborRanges& GetNeighborRanges() const { return m_neighborRanges; }

    EBGPGlobalConfig& GetInternalGlobalConfig() { return m_internalGlobalConfig; }
    const EBGPGlobalConfig& GetInternalGlobalConfig() const { return m_internalGlobalConfig; }
    EBGPGlobalConfig& GetExternalGlobalConfig() { return m_externalGlobalConfig; }
    const EBGPGlobalConfig& GetExternalGlobalConfig() const { return m_externalGlobalConfig; }

    // ---- what the chassis handler keeps here
    // The interface table (set by the common handler) and the observers are
    // the NeighborRangeOwner part the ranges read.
    bool GetPortStateFlag() const { return m_portStateFlag; }
    void SetPortStateFlag(bool on) { m_portStateFlag = on; }
    // The chassis handler's port-value notification (a value present or
    // not): the flag the port's running state reports.
    bool GetPortValue() const { return m_portStateFlag; }
    void SetPortValue(unsigned value) { m_portStateFlag = value != 0; }
    bool GetReservedFlag() const { return m_reservedFlag; }

    // ---- the code points and start options the daemon is told
    uint16_t GetEvpnAfi() const { return m_evpnAfi; }
    uint8_t GetEvpnSafi() const { return m_evpnSafi; }
    uint8_t GetMacMobilityType() const { return m_macMobilityType; }
    uint8_t GetMacMobilitySubType() const { return m_macMobilitySubType; }
    uint8_t GetEsiLabelType() const { return m_esiLabelType; }
    uint8_t GetEsiLabelSubType() const { return m_esiLabelSubType; }
    uint8_t GetEsImportType() const { return m_esImportType; }
    uint8_t GetEsImportSubType() const { return m_esImportSubType; }
    uint8_t GetBierTunnelType() const { return m_bierTunnelType; }
    uint8_t GetExtraCode1() const { return m_extraCode1; }
    uint8_t GetExtraCode2() const { return m_extraCode2; }
    const SrPolicyCodes& GetSrPolicyCodes() const { return m_srPolicyCodes; }
    const PrefixSidCodes& GetPrefixSidCodes() const { return m_prefixSidCodes; }
    uint8_t GetLearnedBierTunnelType() const { return m_learnedBierTunnelType; }
    bool GetStartOption1() const { return m_startOption1; }
    bool GetStartOption2() const { return m_startOption2; }
    bool GetStartOption3() const { return m_startOption3; }
    bool GetStartOption4() const { return m_startOption4; }
    uint8_t GetStartOption5() const { return m_startOption5; }

    // ---- observers
    // Attach is told first; a second observer under a name replaces the
    // first. A null observer is refused.
    void AddHooks(const char* name, const std::shared_ptr<EBGPServerHooks>& hooks);
    void RemoveHooks(const char* name);

    // ---- commands
    // Applies one command: 2 modify, 3 enable, 4 disable, 5 add, 6 remove,
    // 7 field edit. `event`, when given, receives what was done whatever the
    // result; `newPath` the path of an added object (empty when the add
    // failed).
    bool ApplyConfigEvent(const ESingleCommand& command, Event* event = nullptr,
                          EmProto_EComponentId* newPath = nullptr);
    // Without an output, as ApplyConfigEvent without event; otherwise the
    // output is emptied and given an added object's path.
    bool ApplyConfigCommand(const ESingleCommand& command, EmProto_EMultiComponentId* created = nullptr);

    // The dispatcher's operations.
    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& created);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    // ---- path lookups: exact (the path ends at the object) or prefix
    using Path = EmProto_EComponentId;
    EBGP::ConfigNeighborRange* FindNeighborRange(const Path& path, bool exact = true);
    EBGP::ConfigRouteRange* FindRouteRange(const Path& path, bool exact = true);
    EBGP::ConfigMPLSRouteRange* FindMplsRouteRange(const Path& path, bool exact = true);
    EBGP::ConfigL3Site* FindL3Site(const Path& path, bool exact = true);
    EBGP::ConfigL2Site* FindL2Site(const Path& path, bool exact = true);
    EBGP::ConfigOpaqueRouteRange* FindOpaqueRouteRange(const Path& path, bool exact = true);
    EBGP::ConfigAdVplsRange* FindAdVplsRange(const Path& path, bool exact = true);
    EBGP::ConfigUserDefinedAfiSafi* FindUserDefinedAfiSafi(const Path& path, bool exact = true);
    EBGP::ConfigUserDefinedAfiSafiRoute* FindUserDefinedAfiSafiRoute(const Path& path, bool exact = true);
    EBGP::ConfigBGPES* FindBgpEs(const Path& path, bool exact = true);
    EBGP::ConfigVPNRouteRange* FindVpnRouteRange(const Path& path, bool exact = true);
    EBGP::ConfigUmhSelectionRouteRange* FindUmhRouteRange(const Path& path, bool exact = true);
    EBGP::ConfigMcastReceiverSite* FindMcastReceiverSite(const Path& path, bool exact = true);
    EBGP::ConfigMcastSenderSite* FindMcastSenderSite(const Path& path, bool exact = true);
    EMulticastLDPConfigOpaqueValueElement* FindL3SiteOpaqueElement(const Path& path, bool exact = true);
    EMulticastLDPConfigOpaqueValueElement* FindSenderSiteOpaqueElement(const Path& path, bool exact = true);
    EBGP::ConfigL2LabelBlock* FindL2LabelBlock(const Path& path, bool exact = true);
    EBGP::ConfigL2MacAddressRange* FindL2MacRange(const Path& path, bool exact = true);
    EBGP::ConfigBGPEVI* FindBgpEvi(const Path& path, bool exact = true);
    EMulticastLDPConfigOpaqueValueElement* FindEviOpaqueElement(const Path& path, bool exact = true);
    EBGP::ConfigBGPBroadCastDomain* FindBroadcastDomain(const Path& path, bool exact = true);
    EBGP::ConfigBGPEVPNMACAddressRange* FindDomainMacRange(const Path& path, bool exact = true);
    EBGP::ConfigBGPEVPNMACAddressRange* FindSegmentMacRange(const Path& path, bool exact = true);
    // Below a domain-level MAC range first, then below a segment-level one.
    EBGP::ConfigBGPEVPNIPAddress* FindEvpnIpAddress(const Path& path, bool exact = true);

private:
    template <class Call>
    void Notify(Call call);
    static void AfterRead(EBGPServer& server, unsigned version);
    static void ReadLegacy(EBGPServer& server, EmProto_EArchive& ar);
    static void WriteLegacy(const EBGPServer& server, EmProto_EArchive& ar);
    static void ReadSrPolicyCodes(EBGPServer& server, EmProto_EArchive& ar);
    static void WriteSrPolicyCodes(const EBGPServer& server, EmProto_EArchive& ar);
    static void ReadBase(EBGPServer& server, EmProto_EArchive& ar);
    static void WriteBase(const EBGPServer& server, EmProto_EArchive& ar);
    void CopyCodes(const EBGPServer& other);
    bool EditFilters(EBGP::ConfigNeighborRange& range, const ESingleCommand& command, Event& event);
    bool EditInterfaceReference(const Path& path, const ESingleCommand& command);

    NeighborRanges m_neighborRanges;  // parent: this server
    EBGPGlobalConfig m_internalGlobalConfig;
    EBGPGlobalConfig m_externalGlobalConfig;
    bool m_enabled = false;
    bool m_portStateFlag = false;
    bool m_reservedFlag = false;  // stored, edited, copied and archived only
    uint16_t m_evpnAfi = 25;      // RFC 7432 section 7
    uint8_t m_evpnSafi = 70;
    uint8_t m_macMobilityType = 6;  // RFC 7432 section 7.7
    uint8_t m_macMobilitySubType = 0;
    uint8_t m_esiLabelType = 6;  // RFC 7432 section 7.5
    uint8_t m_esiLabelSubType = 1;
    uint8_t m_esImportType = 6;  // RFC 7432 section 7.6
    uint8_t m_esImportSubType = 2;
    uint8_t m_bierTunnelType = 11;
    uint8_t m_extraCode1 = 0;
    uint8_t m_extraCode2 = 0;
    // SAFI 73, tunnel-encapsulation attribute 23 with tunnel type 15, its
    // sub-TLV and segment type codes.
    SrPolicyCodes m_srPolicyCodes{4, 73, 15, 23, 4, 5, 128, 12, 13, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 14, 15, 129};
    // The prefix-SID attribute (RFC 8669) and four TLV type codes.
    PrefixSidCodes m_prefixSidCodes{40, 4, 1, 3, 2};
    uint8_t m_learnedBierTunnelType = 11;
    bool m_startOption1 = true;
    bool m_startOption2 = true;
    bool m_startOption3 = false;
    bool m_startOption4 = false;
    uint8_t m_startOption5 = 6;
    // Read by old archives and converted after the read; empty otherwise.
    std::unique_ptr<EBGPInternalConfig> m_legacyInternal;
    std::unique_ptr<EBGPExternalConfig> m_legacyExternal;
};

// The port filter of the BGP sessions (TCP port 179) asked of and taken back
// from the port's filter manager; a null manager is left alone.
void AddBgpPortFilter(EFilterManagerBase* filters);
void RemoveBgpPortFilter(EFilterManagerBase* filters);
