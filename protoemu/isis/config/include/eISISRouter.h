// EISISRouter: an emulated IS-IS router on the link-state router: its
// identity (system ID, area addresses, IS type), timers, authentication,
// graceful restart, traffic engineering, segment routing (SR-MPLS and SRv6),
// BIER, multi-topology and multi-instance settings, the layer-2 (DCE, SPB,
// TRILL) settings, and the lists of items it owns. Its interfaces and route
// ranges are the link-state router's lists, made by the IS-IS factories.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eISISAreaAddressList.h"
#include "eISISBierSubDomain.h"
#include "eISISCustomTLVs.h"
#include "eISISFieldRows.h"
#include "eISISFlexAlgo.h"
#include "eISISGroupRange.h"
#include "eISISInterface.h"
#include "eISISL2Grid.h"
#include "eISISL2InterestedVLANRanges.h"
#include "eISISL2TopologyRanges.h"
#include "eISISLearnedLabelTable.h"
#include "eISISMacRange.h"
#include "eISISNetworkTopology.h"
#include "eISISRouteRange.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISSRMappingServer.h"
#include "eISISSRv6.h"
#include "eISISTRILLOAMPing.h"
#include "eIsisGrid.h"
#include "eLSRouter.h"
#include "eUniqueIDMapComponent.h"

// Holds the configuration of one emulated router and hands it to the code that runs the protocol.
// Most accessors read or write a plain value in m_s, while the owned items sit in m_lists and are
// reached by local ID or by position. The archive goes through the row table of Fields(), whose
// rows find both parts by member pointers. The learned labels and the NSM marks stay outside both
// parts because they describe a running engine and not the configuration. Setters defined in the
// class store their argument almost unchanged, so rules that tie several values together live in
// the setters declared without a body.
class EISISRouter : public ELSRouter {
public:
    // Equal to the last of the archive versions that SerializeIn reads, so a new archived setting
    // must keep this number and the rows of Fields() in step.
    static constexpr int kVersion = 53;
    // Upper end of the range that SetSystemIdLength accepts; the default length is 6.
    static constexpr int kMaxSystemIdLength = 8;
    static constexpr size_t kMaxHostName = 255;  // dynamic host name CLV (RFC 5301)
    // One below 255, the value that the one-byte count field reserves for "unspecified".
    static constexpr int32_t kMaxAreaAddressCount = 254;
    // 60 seconds, in the milliseconds that the interval settings use.
    static constexpr uint32_t kMaxTimerMs = 60000;
    // 65,535 seconds in milliseconds, the largest whole number of seconds that 16 bits can hold.
    // It is far above kMaxTimerMs, so the two limits are not interchangeable.
    static constexpr uint32_t kMaxCsnpIntervalMs = 65535000;

    // {first label, size} of an SR global or local block.
    struct LabelRange {
        // The block runs from firstLabel to firstLabel + size - 1: {16000, 8000} covers the labels
        // 16000 to 23999. The default of size 0 covers no label.
        uint32_t firstLabel = 0;
        uint32_t size = 0;
        // The defaulted comparison takes in each member, so a member added later counts without a
        // change here. Two lists of blocks are therefore equal only with the same blocks in the
        // same order.
        bool operator==(const LabelRange&) const = default;
        // Writing and reading share the one table of Fields(), which keeps the order of the
        // members in the archive the same in both directions.
        void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
        // Unlike the router's SerializeIn, this does not reset the entry first. A caller that
        // reuses an entry should start from a fresh one if old values must not linger.
        void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
        static const EmProto_eHal::ConfigFields<LabelRange>& Fields();
    };
    // One node maximum-SID-depth entry (RFC 8491).
    struct MsdEntry {
        // Each entry has its own switch, besides nodeMsdEnabled for the whole set, so a value can
        // be kept while its entry is off.
        bool enabled = false;
        uint8_t value = 0;
        bool operator==(const MsdEntry&) const = default;
    };
    // Fixes the length of the nodeMsd array at compile time. Code that walks or archives the
    // entries depends on it, so changing it also changes what an archive has to hold.
    static constexpr unsigned kNodeMsdCount = 5;
    // One topology of the multi-topology CLV (RFC 5120).
    struct TopologyEntry {
        bool enabled = false;
        // RFC 5120 gives the topology ID 12 bits, so its values run from 0 to 4095 and fit here
        // with room to spare.
        uint16_t mtId = 0;
        bool operator==(const TopologyEntry&) const = default;
        void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
        void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
        static const EmProto_eHal::ConfigFields<TopologyEntry>& Fields();
    };
    // One instance of the instance-identifier TLV (RFC 8202).
    struct InstanceEntry {
        bool enabled = false;
        uint16_t instanceId = 0;
        // The topologies that belong to this instance. Equality compares them in order, so {0, 2}
        // and {2, 0} make two instances differ.
        std::vector<uint16_t> topologyIds;
        bool operator==(const InstanceEntry&) const = default;
        void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
        void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
        static const EmProto_eHal::ConfigFields<InstanceEntry>& Fields();
    };

    // Shared shape of most item lists. The network topologies and custom TLVs use another map that
    // names the router type as its parent argument, and the interested-VLAN ranges use a third one
    // without a parent argument. AddTo and ItemAt are templates so that one body serves all three.
    template <class Item>
    using ItemList = EmProto_eHal::EUniqueIDMapComponent2<Item>;
    using GridList = ItemList<EIsisGrid>;
    using MulticastMacRangeList = ItemList<EISISMulticastMacRange>;
    using UnicastMacRangeList = ItemList<EISISUnicastMacRange>;
    using GroupRangeList = ItemList<EISISGroupRange>;
    using L2GridList = ItemList<EISISL2Grid>;
    using L2TopologyRangeList = ItemList<EISISL2TopologyRanges>;
    using SPBTopologyRangeList = ItemList<EISISSPBTopologyRanges>;
    using SPBMNetworkRangeList = ItemList<EISISSPBMNetworkRange>;
    using MappingServerList = ItemList<EISISSRMappingServer>;
    using SRv6LocatorList = ItemList<EISISSRv6LocatorEntry>;
    using FlexAlgoList = ItemList<EISISRouterFlexAlgo>;
    using BierSubDomainList = ItemList<EISISBierSubDomain>;
    using NetworkTopologyList = EmProto_EUniqueIDMap<EISISNetworkTopology, const EISISRouter*>;
    using CustomTlvList = EmProto_EUniqueIDMap<EISISRouterCustomTLVs, const EISISRouter*>;
    using InterestedVlanRangeList = EUniqueIDMapEx<EISISL2InterestedVLANRanges>;
    using PathList = std::vector<EmProto_EComponentId>;
    using Strings = std::vector<std::string>;
    using SystemIdSet = std::set<EmProto_EBlob>;

    EISISRouter();
    // The items of a copied list must name the new router as their parent, which is why Lists has
    // a constructor that takes the owner along with the source. The learned labels and the NSM
    // marks start afresh in the copy.
    EISISRouter(const EISISRouter& other);
    // Defaults, then Assign: a plain link-state router gives its base part.
    explicit EISISRouter(const ELSRouter* other);
    // Goes through the item-copy helper and not a defaulted operator, because a memberwise copy
    // would also carry over the NSM marks, which belong to the engine of one router.
    EISISRouter& operator=(const EISISRouter& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISRouter() override;

    void Reset() override;
    void Swap(ELSRouter& other) override;
    // The argument may be any link-state router. The two template arguments tell the helper the
    // full type and the base type, so that a source which is not an IS-IS router still gives its
    // base part.
    void Assign(const ELSRouter& other) override { EISISItemCopy::Assign<EISISRouter, ELSRouter>(*this, other); }
    void SerializeOut(EmProto_EArchive& ar) const override;
    // Resets, then reads the versions 1 to 53 and the framework's two words
    // before them (0x1101001, 0x1101002).
    void SerializeIn(EmProto_EArchive& ar) override;
    // One table for the class, returned by const reference; the router's state is passed to it on
    // each read or write and is not stored in it.
    static const EmProto_eHal::ConfigFields<EISISRouter>& Fields();

    // ---- identity ----
    int32_t GetIsType() const { return m_s.isType; }
    // Stores the number unchecked. Readers treat 1 as level 1 only and anything else as level 1-2,
    // so an unexpected value such as 0 means both levels.
    void SetIsType(int32_t type) { m_s.isType = type; }
    int32_t GetMaxAreaAddresses() const { return m_s.maxAreaAddresses; }
    // The count goes into a one-byte field whose 255 means "unspecified".
    void SetMaxAreaAddresses(int32_t count);
    EISISAreaAddressList& GetAreaAddressList() { return m_s.areaAddresses; }
    const EISISAreaAddressList& GetAreaAddressList() const { return m_s.areaAddresses; }
    // Copies the contents into the existing list object, so references handed out by
    // GetAreaAddressList stay valid.
    void SetAreaAddressList(const EISISAreaAddressList& list) { m_s.areaAddresses.Assign(list); }
    int32_t GetSystemIdLength() const { return m_s.systemIdLength; }
    // Resizes the system ID to the length; a length outside 1 to 8 (the ID
    // length field of ISO 10589, 9.5) is refused: false, nothing changed.
    bool SetSystemIdLength(int32_t length);
    // Writing through this reference skips what SetSystemId does: no right-alignment to the
    // system-ID length, and no update of the base-VID ranges that follow the ID in SPB mode. Use
    // the setter to change the ID.
    EmProto_EBlob& GetSystemId() { return m_s.systemId; }
    const EmProto_EBlob& GetSystemId() const { return m_s.systemId; }
    // Right-aligned to the system-ID length; in SPB mode the base-VID ranges
    // whose B-MAC follows the system ID take it too.
    void SetSystemId(const EmProto_EBlob& id);
    // The start value, stepped by 0x10000 past every ID in use, becomes the
    // system ID; the interfaces take the following addresses in ID order.
    void AssignUniqueSystemId(const EmProto_EBlob& start, const SystemIdSet& inUse);
    // The MAC address after the last interface's (after the system ID
    // without interfaces).
    EmProto_EBlob NextInterfaceAddress() const;

    // ---- metrics and traffic engineering ----
    // Traffic engineering needs the extended reachability CLVs (RFC 5305),
    // so it implies wide metrics.
    bool IsWideMetricInUse() const { return m_s.wideMetric || m_s.teEnabled; }
    // The stored choice alone. With wideMetric off and traffic engineering on this returns false
    // while IsWideMetricInUse returns true, so code that picks a metric format should ask the
    // latter.
    bool IsWideMetric() const { return m_s.wideMetric; }
    void SetWideMetric(bool on) { m_s.wideMetric = on; }
    bool IsTEEnabled() const { return m_s.teEnabled; }
    // Leaves wideMetric untouched. Switching traffic engineering on and later off therefore brings
    // back the metric style that was chosen before.
    void SetTEEnabled(bool on) { m_s.teEnabled = on; }
    // Gives direct access to the 4 octets in network order; a change made here does not pass
    // through SetTeRouterId.
    EmProto_EBlob& GetTeRouterId() { return m_s.teRouterId; }
    const EmProto_EBlob& GetTeRouterId() const { return m_s.teRouterId; }
    void SetTeRouterId(const EmProto_EBlob& id);
    bool GetTeRouterIdPrefix() const { return m_s.teRouterIdPrefix; }
    void SetTeRouterIdPrefix(bool on) { m_s.teRouterIdPrefix = on; }
    bool IsIpv6TeRouterIdEnabled() const { return m_s.ipv6TeRouterIdEnabled; }
    const EmProto_EIPAddress& GetIpv6TeRouterId() const { return m_s.ipv6TeRouterId; }

    // ---- LSPs and timers ----
    bool GetReceivedLspOption() const { return m_s.receivedLspOption; }
    void SetReceivedLspOption(bool on) { m_s.receivedLspOption = on; }
    bool GetAttachedBit() const { return m_s.attachedBit; }
    void SetAttachedBit(bool on) { m_s.attachedBit = on; }
    bool GetPartitionRepairBit() const { return m_s.partitionRepairBit; }
    void SetPartitionRepairBit(bool on) { m_s.partitionRepairBit = on; }
    bool GetOverloadBit() const { return m_s.overloadBit; }
    // A set overload bit tells other routers not to use this one for transit traffic, while its
    // directly attached prefixes stay reachable (ISO 10589).
    void SetOverloadBit(bool on) { m_s.overloadBit = on; }
    uint32_t GetLspRefreshInterval() const { return m_s.lspRefreshInterval; }
    // In seconds, and not compared with the lifetime. The caller should keep it below that: with
    // the defaults of 900 and 1200 an LSP is renewed 300 seconds before it would expire.
    void SetLspRefreshInterval(uint32_t seconds) { m_s.lspRefreshInterval = seconds; }
    // The remaining lifetime field of an LSP has 16 bits.
    uint32_t GetLspLifetime() const { return m_s.lspLifetime > 0xFFFF ? 0xFFFF : m_s.lspLifetime; }
    // Keeps the full number and leaves the cap to the getter: 70000 is stored as 70000 and read
    // back through GetLspLifetime as 65535.
    void SetLspLifetime(uint32_t seconds) { m_s.lspLifetime = seconds; }
    uint32_t GetLspMaxSize() const { return m_s.lspMaxSize; }
    void SetLspMaxSize(uint32_t bytes) { m_s.lspMaxSize = bytes; }
    uint32_t GetLspBurstSize() const { return m_s.lspBurstSize; }
    // A burst of 0 would describe a transmit interval in which nothing is sent, so 0 becomes 1.
    // Other counts are kept, without an upper limit.
    void SetLspBurstSize(uint32_t count) { m_s.lspBurstSize = count == 0 ? 1 : count; }
    // This and the PSNP, retransmit and CSNP intervals are in milliseconds, whereas the refresh
    // interval and the lifetime above are in seconds.
    uint32_t GetLspTransmitInterval() const { return m_s.lspTransmitInterval; }
    void SetLspTransmitInterval(uint32_t ms);
    uint32_t GetPsnpInterval() const { return m_s.psnpInterval; }
    void SetPsnpInterval(uint32_t ms);
    uint32_t GetLspRetransmitInterval() const { return m_s.lspRetransmitInterval; }
    void SetLspRetransmitInterval(uint32_t ms);
    uint32_t GetCsnpInterval() const { return m_s.csnpInterval; }
    void SetCsnpInterval(uint32_t ms);
    bool GetHelloPadding() const { return m_s.helloPadding; }
    // Padding brings hellos up to the link's size, so that neighbors whose MTUs do not match fail
    // to form an adjacency instead of losing large LSPs later (ISO 10589).
    void SetHelloPadding(bool on) { m_s.helloPadding = on; }
    bool GetAdjacencyOption() const { return m_s.adjacencyOption; }
    void SetAdjacencyOption(bool on) { m_s.adjacencyOption = on; }
    bool GetMtuProbing() const { return m_s.mtuProbing; }
    void SetMtuProbing(bool on) { m_s.mtuProbing = on; }
    uint16_t GetMtuProbeCount() const { return m_s.mtuProbeCount; }
    void SetMtuProbeCount(uint16_t count) { m_s.mtuProbeCount = count; }
    uint32_t GetMtuProbeSize() const { return m_s.mtuProbeSize; }
    void SetMtuProbeSize(uint32_t bytes) { m_s.mtuProbeSize = bytes; }

    // ---- authentication ----
    bool GetIgnoreReceivedDigest() const { return m_s.ignoreReceivedDigest; }
    void SetIgnoreReceivedDigest(bool on) { m_s.ignoreReceivedDigest = on; }
    int32_t GetLevel1AuthType() const { return m_s.level1AuthType; }
    // Takes 0 for none, 1 for clear text and 2 for HMAC-MD5, without a check. The type and the
    // passwords are independent settings, so setting a password does not switch authentication on.
    void SetLevel1AuthType(int32_t type) { m_s.level1AuthType = type; }
    int32_t GetLevel2AuthType() const { return m_s.level2AuthType; }
    void SetLevel2AuthType(int32_t type) { m_s.level2AuthType = type; }
    const Strings& GetLevel1AcceptedPasswords() const { return m_s.level1AcceptedPasswords; }
    // Replaces the whole list. The single password of the level is a separate member and is not
    // added to the list, nor does changing that password alter the list.
    void SetLevel1AcceptedPasswords(const Strings& list) { m_s.level1AcceptedPasswords = list; }
    const Strings& GetLevel2AcceptedPasswords() const { return m_s.level2AcceptedPasswords; }
    void SetLevel2AcceptedPasswords(const Strings& list) { m_s.level2AcceptedPasswords = list; }
    const std::string& GetLevel1Password() const { return m_s.level1Password; }
    void SetLevel1Password(const std::string& password) { m_s.level1Password = password; }
    const std::string& GetLevel2Password() const { return m_s.level2Password; }
    void SetLevel2Password(const std::string& password) { m_s.level2Password = password; }

    // ---- graceful restart (RFC 5306) ----
    bool GetGracefulRestart() const { return m_s.gracefulRestart; }
    void SetGracefulRestart(bool on) { m_s.gracefulRestart = on; }
    int32_t GetRestartMode() const { return m_s.restartMode; }
    // Expects 1 for restarting or 2 for starting; 0 is the default. The mode does not turn
    // graceful restart on, which has its own flag.
    void SetRestartMode(int32_t mode) { m_s.restartMode = mode; }
    int32_t GetRestartDraftVersion() const { return m_s.restartDraftVersion; }
    void SetRestartDraftVersion(int32_t version) { m_s.restartDraftVersion = version; }
    int32_t GetRestartHoldTime() const { return m_s.restartHoldTime; }
    void SetRestartHoldTime(int32_t seconds) { m_s.restartHoldTime = seconds; }
    uint32_t GetSpareValue() const { return m_s.spareValue; }
    void SetSpareValue(uint32_t value) { m_s.spareValue = value; }

    // ---- host name (RFC 5301) and multi-topology (RFC 5120) ----
    const std::string& GetHostName() const { return m_s.hostName; }
    void SetHostName(const std::string& name);
    bool IsHostNameEnabled() const { return m_s.hostNameEnabled; }
    // The name and its switch are separate, so the name survives while it is switched off.
    void SetHostNameEnabled(bool on) { m_s.hostNameEnabled = on; }
    bool IsMultiTopologyEnabled() const { return m_s.ipv6MultiTopology; }
    // The flag behind this accessor is the IPv6 multi-topology one. The custom topology list has a
    // switch of its own, customMultiTopology, and neither setter changes the other.
    void SetMultiTopologyEnabled(bool on) { m_s.ipv6MultiTopology = on; }
    bool IsCustomMultiTopology() const { return m_s.customMultiTopology; }
    void SetCustomMultiTopology(bool on) { m_s.customMultiTopology = on; }
    const std::vector<TopologyEntry>& GetMultiTopologies() const { return m_s.multiTopologies; }
    void SetMultiTopologies(const std::vector<TopologyEntry>& list) { m_s.multiTopologies = list; }
    bool IsMultiInstance() const { return m_s.multiInstance; }
    // Only sets the flag; the configured instances are kept, so turning it off and on again gives
    // back the same list.
    void SetMultiInstance(bool on) { m_s.multiInstance = on; }
    const std::vector<InstanceEntry>& GetInstances() const { return m_s.instances; }
    void SetInstances(const std::vector<InstanceEntry>& instances) { m_s.instances = instances; }

    // ---- layer 2 ----
    const EmProto_EIPAddress& GetLayer2RouterId() const { return m_s.layer2RouterId; }
    void SetLayer2RouterId(const EmProto_EIPAddress& address);
    uint16_t GetLayer2Value1() const { return m_s.layer2Value1; }
    // This setter and the four like it take 32 bits while the members hold 16, so a value above
    // 65535 cannot be read back unchanged.
    void SetLayer2Value1(uint32_t value);
    uint16_t GetLayer2Value2() const { return m_s.layer2Value2; }
    void SetLayer2Value2(uint32_t value);
    uint16_t GetLayer2Value3() const { return m_s.layer2Value3; }
    void SetLayer2Value3(uint32_t value);
    uint16_t GetLayer2Value4() const { return m_s.layer2Value4; }
    void SetLayer2Value4(uint32_t value);
    uint16_t GetLayer2Value5() const { return m_s.layer2Value5; }
    void SetLayer2Value5(uint32_t value);
    bool GetLayer2Flag() const { return m_s.layer2Flag; }
    void SetLayer2Flag(bool on) { m_s.layer2Flag = on; }
    bool IsLayer2Topology() const { return m_s.layer2Topology; }
    void SetLayer2Topology(bool on) { m_s.layer2Topology = on; }
    uint8_t GetModeFlags() const { return m_s.modeFlags; }
    // Replaces all eight bits. To change one and keep the others use SetModeFlag; the default 0x30
    // has bits 4 and 5 set, and passing 0x01 here would clear both.
    void SetModeFlags(uint8_t flags) { m_s.modeFlags = flags; }
    void SetModeFlag(uint8_t bit, bool on);
    bool IsTrillOam() const { return m_s.trillOam; }
    void SetTrillOam(bool on) { m_s.trillOam = on; }
    // The object lives beside m_s and not in it, so copying or exchanging the settings block does
    // not cover it. Code that handles a whole router has to deal with it separately.
    EISISTRILLOAMPing& GetTrillOamPing() { return m_trillOamPing; }
    const EISISTRILLOAMPing& GetTrillOamPing() const { return m_trillOamPing; }

    // ---- segment routing (RFC 8667), SRv6 (RFC 9352) and BIER (RFC 8401) ----
    bool IsSrEnabled() const { return m_s.srEnabled; }
    void SetSrEnabled(bool on) { m_s.srEnabled = on; }
    bool GetSrOption() const { return m_s.srOption; }
    EmProto_EBlob& GetSrRouterId() { return m_s.srRouterId; }
    const EmProto_EBlob& GetSrRouterId() const { return m_s.srRouterId; }
    void SetSrRouterId(const EmProto_EBlob& id);
    bool GetSrCapabilityDFlag() const { return m_s.srCapabilityDFlag; }
    bool GetSrCapabilitySFlag() const { return m_s.srCapabilitySFlag; }
    bool GetSrMplsIpv4() const { return m_s.srMplsIpv4; }
    bool GetSrMplsIpv6() const { return m_s.srMplsIpv6; }
    void SetSrMplsIpv4(bool on) { m_s.srMplsIpv4 = on; }
    EmProto_EBlob& GetNodePrefix() { return m_s.nodePrefix; }
    const EmProto_EBlob& GetNodePrefix() const { return m_s.nodePrefix; }
    void SetNodePrefix(const EmProto_EBlob& prefix);
    uint32_t GetNodePrefixLength() const { return m_s.nodePrefixLength; }
    // Stored without looking at the prefix. The caller supplies a length that fits the prefix, at
    // most 32 for IPv4 or 128 for IPv6.
    void SetNodePrefixLength(uint32_t length) { m_s.nodePrefixLength = length; }
    uint32_t GetNodePrefixDownFlag() const { return m_s.nodePrefixDownFlag; }
    bool IsNodeSidEnabled() const { return m_s.nodeSidEnabled; }
    void SetNodeSidEnabled(bool on) { m_s.nodeSidEnabled = on; }
    uint32_t GetNodeSidValue() const { return m_s.nodeSidValue; }
    // What the value means depends on the V flag. With the flag clear it is an index into the SR
    // global block: index 10 in a block that starts at 16000 gives label 16010. With the flag set
    // it is itself a label (RFC 8667).
    void SetNodeSidValue(uint32_t value) { m_s.nodeSidValue = value; }
    bool GetNodeSidOption() const { return m_s.nodeSidOption; }
    bool GetNodeSidRFlag() const { return m_s.nodeSidRFlag; }
    bool GetNodeSidNFlag() const { return m_s.nodeSidNFlag; }
    bool GetNodeSidPFlag() const { return m_s.nodeSidPFlag; }
    bool GetNodeSidEFlag() const { return m_s.nodeSidEFlag; }
    bool GetNodeSidVFlag() const { return m_s.nodeSidVFlag; }
    void SetNodeSidVFlag(bool on) { m_s.nodeSidVFlag = on; }
    bool GetNodeSidLFlag() const { return m_s.nodeSidLFlag; }
    const std::vector<LabelRange>& GetSrgbRanges() const { return m_s.srgbRanges; }
    // Appends without sorting, merging or checking for overlap. The order matters because a SID
    // index counts through the blocks one after the other (RFC 8667): with {100, 100} followed by
    // {1000, 100}, index 150 falls at offset 50 of the second block, label 1050.
    void AddSrgbRange(uint32_t firstLabel, uint32_t size) { m_s.srgbRanges.push_back({firstLabel, size}); }
    // Returns a copy, unlike the label-block getters. Changing the result does not change the
    // router, and a loop should hold it in a variable instead of calling this for begin and end
    // separately.
    std::vector<uint32_t> GetSrAlgorithms() const { return m_s.srAlgorithms; }
    // Appends the number as it is, so adding the same algorithm twice lists it twice.
    void AddSrAlgorithm(uint32_t algorithm) { m_s.srAlgorithms.push_back(algorithm); }
    bool IsSrlbEnabled() const { return m_s.srlbEnabled; }
    uint8_t GetSrlbFlags() const { return m_s.srlbFlags; }
    const std::vector<LabelRange>& GetSrlbRanges() const { return m_s.srlbRanges; }
    bool IsSrmsPreferenceEnabled() const { return m_s.srmsPreferenceEnabled; }
    uint8_t GetSrmsPreference() const { return m_s.srmsPreference; }
    bool GetMappingServerFlag() const { return m_s.mappingServerFlag; }
    uint32_t GetMappingServerValue1() const { return m_s.mappingServerValue1; }
    uint32_t GetMappingServerValue2() const { return m_s.mappingServerValue2; }
    bool IsNsmSrExport() const { return m_s.nsmSrExport; }
    void SetNsmSrExport(bool on) { m_s.nsmSrExport = on; }
    bool IsSrv6Enabled() const { return m_s.srv6Enabled; }
    void SetSrv6Enabled(bool on) { m_s.srv6Enabled = on; }
    bool GetSrv6OFlag() const { return m_s.srv6OFlag; }
    uint16_t GetSrv6Flags() const { return m_s.srv6Flags; }
    const EmProto_EBlob& GetSrv6RouterId() const { return m_s.srv6RouterId; }
    bool GetSrv6CapabilityDFlag() const { return m_s.srv6CapabilityDFlag; }
    bool GetSrv6CapabilitySFlag() const { return m_s.srv6CapabilitySFlag; }
    uint32_t GetSrv6Spare() const { return m_s.srv6Spare; }
    const EmProto_EIPAddress& GetSrv6NodePrefix() const { return m_s.srv6NodePrefix; }
    uint32_t GetSrv6NodePrefixLength() const { return m_s.srv6NodePrefixLength; }
    bool IsNodeMsdEnabled() const { return m_s.nodeMsdEnabled; }
    // The array has a fixed length, so callers look at the enabled flag of each entry, as well as
    // IsNodeMsdEnabled, to learn what is in use.
    const std::array<MsdEntry, kNodeMsdCount>& GetNodeMsd() const { return m_s.nodeMsd; }
    // A stored number and not the size of the flexible-algorithm list. AddFlexAlgorithm and
    // EraseFlexAlgorithm work on the list and do not update it.
    uint8_t GetFlexAlgoCount() const { return m_s.flexAlgoCount; }
    bool IsBierEnabled() const { return m_s.bierEnabled; }
    void SetBierEnabled(bool on) { m_s.bierEnabled = on; }
    void SetBierIpv4Prefix(const EmProto_EBlob& prefix) { m_s.bierIpv4Prefix = prefix; }
    // The values are 0 for IPv4, 1 for IPv6 and 2 for both. They are not bit flags: testing bit 0
    // for IPv6 would miss the value 2.
    void SetBierPrefixFamily(uint8_t families) { m_s.bierPrefixFamily = families; }
    const EmProto_EBlob& GetBierIpv4Prefix() const { return m_s.bierIpv4Prefix; }
    const EmProto_EIPAddress& GetBierIpv6Prefix() const { return m_s.bierIpv6Prefix; }
    uint8_t GetBierPrefixFamily() const { return m_s.bierPrefixFamily; }
    uint32_t GetBierPrefixDownFlag() const { return m_s.bierPrefixDownFlag; }
    bool GetBierAttributeFlags() const { return m_s.bierAttributeFlags; }
    bool GetBierRFlag() const { return m_s.bierRFlag; }
    bool GetBierNFlag() const { return m_s.bierNFlag; }
    uint32_t GetBierSpare() const { return m_s.bierSpare; }
    bool IsNetworkTopologyEnabled() const { return m_s.networkTopologyEnabled; }
    void SetNetworkTopologyEnabled(bool on) { m_s.networkTopologyEnabled = on; }
    // Paths of the items in use; the protocol handler starts them again
    // when it restarts the router.
    const PathList& GetActiveFirstMappingServers() const { return m_s.activeFirstMappingServers; }
    // These path lists are members of the settings block, so they are copied and reset with the
    // configuration, unlike the learned labels and the NSM marks below.
    const PathList& GetActiveSecondMappingServers() const { return m_s.activeSecondMappingServers; }
    const PathList& GetActiveSrv6Locators() const { return m_s.activeSrv6Locators; }
    const PathList& GetActiveFlexAlgorithms() const { return m_s.activeFlexAlgorithms; }
    const PathList& GetActiveBierSubDomains() const { return m_s.activeBierSubDomains; }
    // Filled by the link-state databases while the SR information is
    // exported to NSM, read by NSM's label requests, each through the
    // table's methods, which take its lock (eISISLearnedLabelTable.h);
    // engine state, never copied or archived.
    EISISLearnedLabelTable& GetLearnedLabels() { return m_learnedLabels; }
    // Whether NSM has been told that the router started (54) and stopped
    // (55) on its interfaces: once each however many of its interface
    // engines start and stop. Engine state, never copied or archived.
    bool nsmStartedMark = false;
    // Kept apart from the started mark so that each of the two notices has its own once-only
    // state.
    bool nsmStoppedMark = false;

    // ---- item lists ----
    GridList& GetGrids() { return m_lists.grids; }
    const GridList& GetGrids() const { return m_lists.grids; }
    MulticastMacRangeList& GetMulticastMacRanges() { return m_lists.multicastMacRanges; }
    const MulticastMacRangeList& GetMulticastMacRanges() const { return m_lists.multicastMacRanges; }
    UnicastMacRangeList& GetUnicastMacRanges() { return m_lists.unicastMacRanges; }
    const UnicastMacRangeList& GetUnicastMacRanges() const { return m_lists.unicastMacRanges; }
    GroupRangeList& GetFirstGroupRanges() { return m_lists.firstGroupRanges; }
    const GroupRangeList& GetFirstGroupRanges() const { return m_lists.firstGroupRanges; }
    GroupRangeList& GetSecondGroupRanges() { return m_lists.secondGroupRanges; }
    const GroupRangeList& GetSecondGroupRanges() const { return m_lists.secondGroupRanges; }
    L2GridList& GetL2Grids() { return m_lists.l2Grids; }
    const L2GridList& GetL2Grids() const { return m_lists.l2Grids; }
    // Adding through the list itself goes past AddL2TopologyRange and its rule that only the first
    // range may leave its topology unset.
    L2TopologyRangeList& GetL2TopologyRanges() { return m_lists.l2TopologyRanges; }
    const L2TopologyRangeList& GetL2TopologyRanges() const { return m_lists.l2TopologyRanges; }
    SPBTopologyRangeList& GetSPBTopologyRanges() { return m_lists.spbTopologyRanges; }
    const SPBTopologyRangeList& GetSPBTopologyRanges() const { return m_lists.spbTopologyRanges; }
    SPBMNetworkRangeList& GetSPBMNetworkRanges() { return m_lists.spbmNetworkRanges; }
    const SPBMNetworkRangeList& GetSPBMNetworkRanges() const { return m_lists.spbmNetworkRanges; }
    MappingServerList& GetFirstMappingServers() { return m_lists.firstMappingServers; }
    const MappingServerList& GetFirstMappingServers() const { return m_lists.firstMappingServers; }
    MappingServerList& GetSecondMappingServers() { return m_lists.secondMappingServers; }
    const MappingServerList& GetSecondMappingServers() const { return m_lists.secondMappingServers; }
    SRv6LocatorList& GetSRv6Locators() { return m_lists.srv6Locators; }
    const SRv6LocatorList& GetSRv6Locators() const { return m_lists.srv6Locators; }
    FlexAlgoList& GetFlexAlgorithms() { return m_lists.flexAlgorithms; }
    const FlexAlgoList& GetFlexAlgorithms() const { return m_lists.flexAlgorithms; }
    BierSubDomainList& GetBierSubDomains() { return m_lists.bierSubDomains; }
    const BierSubDomainList& GetBierSubDomains() const { return m_lists.bierSubDomains; }
    NetworkTopologyList& GetNetworkTopologies() { return m_lists.networkTopologies; }
    const NetworkTopologyList& GetNetworkTopologies() const { return m_lists.networkTopologies; }
    CustomTlvList& GetCustomTlvs() { return m_lists.customTlvs; }
    const CustomTlvList& GetCustomTlvs() const { return m_lists.customTlvs; }
    InterestedVlanRangeList& GetInterestedVlanRanges() { return m_lists.interestedVlanRanges; }
    const InterestedVlanRangeList& GetInterestedVlanRanges() const { return m_lists.interestedVlanRanges; }

    // Each add takes a copy under a new local ID and returns the ID, 0 when
    // the list took none.
    uint32_t AddGrid(const EIsisGrid& grid) { return AddTo(m_lists.grids, grid); }
    // Takes the local ID that AddGrid returned, whereas GetGridAt takes a position. The two part
    // ways after an erase: with the items 1, 2 and 3 in ID order, erasing 2 puts item 3 at
    // position 1 while its ID stays 3.
    EIsisGrid* GetGrid(uint32_t id) { return m_lists.grids.GetByID(id); }
    bool ModifyGrid(uint32_t id, const EIsisGrid& grid) { return m_lists.grids.ModifyByID(id, grid); }
    bool EraseGrid(uint32_t id) { return m_lists.grids.EraseByID(id); }
    const EIsisGrid* GetGridAt(unsigned position) const { return ItemAt(m_lists.grids, position); }
    uint32_t AddMulticastMacRange(const EISISMulticastMacRange& r) { return AddTo(m_lists.multicastMacRanges, r); }
    uint32_t AddUnicastMacRange(const EISISUnicastMacRange& r) { return AddTo(m_lists.unicastMacRanges, r); }
    uint32_t AddFirstGroupRange(const EISISGroupRange& r) { return AddTo(m_lists.firstGroupRanges, r); }
    uint32_t AddSecondGroupRange(const EISISGroupRange& r) { return AddTo(m_lists.secondGroupRanges, r); }
    uint32_t AddSPBMNetworkRange(const EISISSPBMNetworkRange& r) { return AddTo(m_lists.spbmNetworkRanges, r); }
    // Only the first range may leave its topology unset (0).
    uint32_t AddL2TopologyRange(const EISISL2TopologyRanges& range);
    // A plain add; the restriction on an unset topology that applies to the L2 topology ranges is
    // not applied here.
    uint32_t AddSPBTopologyRange(const EISISSPBTopologyRanges& r) { return AddTo(m_lists.spbTopologyRanges, r); }
    const EISISSPBTopologyRanges* GetSPBTopologyRangeAt(unsigned p) const { return ItemAt(m_lists.spbTopologyRanges, p); }
    uint32_t AddL2Grid(const EISISL2Grid& grid) { return AddTo(m_lists.l2Grids, grid); }
    const EISISL2Grid* GetL2GridAt(unsigned position) const { return ItemAt(m_lists.l2Grids, position); }
    uint32_t AddCustomTlvs(const EISISRouterCustomTLVs& tlvs) { return AddTo(m_lists.customTlvs, tlvs); }
    const EISISRouterCustomTLVs* GetCustomTlvsAt(unsigned p) const { return ItemAt(m_lists.customTlvs, p); }
    uint32_t AddNetworkTopology(const EISISNetworkTopology& t) { return AddTo(m_lists.networkTopologies, t); }
    const EISISNetworkTopology* GetNetworkTopologyAt(unsigned p) const { return ItemAt(m_lists.networkTopologies, p); }
    uint32_t AddInterestedVlanRange(const EISISL2InterestedVLANRanges& r) { return AddTo(m_lists.interestedVlanRanges, r); }
    const EISISL2InterestedVLANRanges* GetInterestedVlanRangeAt(unsigned p) const
    {
        return ItemAt(m_lists.interestedVlanRanges, p);
    }
    // Both overloads call the same ItemAt, whose return type follows the constness of the list, so
    // this one gives a pointer through which the stored range can be edited.
    EISISL2InterestedVLANRanges* GetInterestedVlanRangeAt(unsigned p) { return ItemAt(m_lists.interestedVlanRanges, p); }
    uint32_t AddFirstMappingServer(const EISISSRMappingServer& m) { return AddTo(m_lists.firstMappingServers, m); }
    EISISSRMappingServer* GetFirstMappingServer(uint32_t id) { return m_lists.firstMappingServers.GetByID(id); }
    bool ModifyFirstMappingServer(uint32_t id, const EISISSRMappingServer& m)
    {
        return m_lists.firstMappingServers.ModifyByID(id, m);
    }
    bool EraseFirstMappingServer(uint32_t id) { return m_lists.firstMappingServers.EraseByID(id); }
    uint32_t AddSecondMappingServer(const EISISSRMappingServer& m) { return AddTo(m_lists.secondMappingServers, m); }
    // The first and second lists hold the same item type but number their items separately. An ID
    // returned by AddFirstMappingServer must not be used here, since it may match a different item
    // or none.
    EISISSRMappingServer* GetSecondMappingServer(uint32_t id) { return m_lists.secondMappingServers.GetByID(id); }
    bool ModifySecondMappingServer(uint32_t id, const EISISSRMappingServer& m)
    {
        return m_lists.secondMappingServers.ModifyByID(id, m);
    }
    bool EraseSecondMappingServer(uint32_t id) { return m_lists.secondMappingServers.EraseByID(id); }
    uint32_t AddFlexAlgorithm(const EISISRouterFlexAlgo& f) { return AddTo(m_lists.flexAlgorithms, f); }
    EISISRouterFlexAlgo* GetFlexAlgorithm(uint32_t id) { return m_lists.flexAlgorithms.GetByID(id); }
    bool ModifyFlexAlgorithm(uint32_t id, const EISISRouterFlexAlgo& f) { return m_lists.flexAlgorithms.ModifyByID(id, f); }
    bool EraseFlexAlgorithm(uint32_t id) { return m_lists.flexAlgorithms.EraseByID(id); }
    // Only fills the list; bierEnabled has to be set separately.
    uint32_t AddBierSubDomain(const EISISBierSubDomain& b) { return AddTo(m_lists.bierSubDomains, b); }
    EISISBierSubDomain* GetBierSubDomain(uint32_t id) { return m_lists.bierSubDomains.GetByID(id); }
    bool ModifyBierSubDomain(uint32_t id, const EISISBierSubDomain& b) { return m_lists.bierSubDomains.ModifyByID(id, b); }
    bool EraseBierSubDomain(uint32_t id) { return m_lists.bierSubDomains.EraseByID(id); }
    // Likewise independent of srv6Enabled, which decides on its own whether SRv6 is on.
    uint32_t AddSRv6Locator(const EISISSRv6LocatorEntry& l) { return AddTo(m_lists.srv6Locators, l); }
    EISISSRv6LocatorEntry* GetSRv6Locator(uint32_t id) { return m_lists.srv6Locators.GetByID(id); }
    bool ModifySRv6Locator(uint32_t id, const EISISSRv6LocatorEntry& l) { return m_lists.srv6Locators.ModifyByID(id, l); }
    bool EraseSRv6Locator(uint32_t id) { return m_lists.srv6Locators.EraseByID(id); }

    void CollectGridIds(EmProto_EMultiComponentId& out) const;
    void CollectL2GridIds(EmProto_EMultiComponentId& out) const;
    // Five IDs, the fourth 10: a grid of a router.
    static bool IsGridPath(const EmProto_EComponentId& path);

    // Some enabled interface bound to an interface-table item runs on both
    // levels.
    bool HasLevel12Interface() const;

    // ---- emulation mode ----
    // The mode of the server that holds the router (layer 3 without one).
    uint8_t GetEmulationMode() const;
    void SetEmulationFlags(uint8_t mode);
    void PrepareLayer3();
    void PrepareDce(bool threeWay);
    void PrepareSpb(bool threeWay);
    void PrepareTrill(bool pointToPoint);

    // One field edit on every router of the list; the value is read once.
    static bool ApplyFieldEdit(const std::vector<EISISRouter*>& routers, const std::vector<uint32_t>& path,
                               EmProto_EArchive& ar);

private:
    // The settings, copied, exchanged and reset as one.
    struct Settings {
        // Runs after the initializers below have been applied. Members without one, such as
        // systemId and teRouterId, begin with the default of their own type, so a different
        // starting value for them has to be given in this constructor.
        Settings();

        bool multiInstance = false;
        std::vector<InstanceEntry> instances;
        bool ipv6TeRouterIdEnabled = false;
        EmProto_EIPAddress ipv6TeRouterId;
        uint8_t flexAlgoCount = 0;
        PathList activeFlexAlgorithms;
        EmProto_EIPAddress srv6NodePrefix;
        uint32_t srv6NodePrefixLength = 0;
        bool customMultiTopology = false;
        EmProto_EBlob srv6RouterId;
        bool srv6CapabilityDFlag = false;
        bool srv6CapabilitySFlag = false;
        bool nodeMsdEnabled = false;
        // The empty braces start all five entries as switched off with value 0.
        std::array<MsdEntry, kNodeMsdCount> nodeMsd{};
        uint32_t srv6Spare = 0;
        PathList activeSrv6Locators;
        std::vector<TopologyEntry> multiTopologies;
        bool networkTopologyEnabled = false;
        bool nsmSrExport = false;
        uint8_t bierPrefixFamily = 0;  // 0 IPv4, 1 IPv6, 2 both
        EmProto_EIPAddress bierIpv6Prefix;
        bool bierEnabled = false;
        EmProto_EBlob bierIpv4Prefix;
        uint32_t bierPrefixDownFlag = 0;
        bool bierAttributeFlags = false;
        bool bierRFlag = false;
        bool bierNFlag = false;
        uint32_t bierSpare = 0;
        PathList activeBierSubDomains;
        bool srv6OFlag = false;
        uint16_t srv6Flags = 0;
        bool srmsPreferenceEnabled = false;
        uint8_t srmsPreference = 1;
        bool srlbEnabled = false;
        uint8_t srlbFlags = 0;
        std::vector<LabelRange> srlbRanges;
        bool srv6Enabled = false;
        std::vector<uint32_t> srAlgorithms;
        bool mappingServerFlag = false;
        uint32_t mappingServerValue1 = 0;
        uint32_t mappingServerValue2 = 0;
        PathList activeFirstMappingServers;
        PathList activeSecondMappingServers;
        // Starts on while srEnabled starts off, so enabling segment routing does not require a
        // second step for the node SID.
        bool nodeSidEnabled = true;
        uint32_t nodeSidValue = 0;
        bool nodeSidOption = false;
        bool srOption = true;
        uint32_t nodePrefixDownFlag = 0;
        bool nodeSidEFlag = false;
        bool nodeSidVFlag = false;
        bool nodeSidLFlag = false;
        EmProto_EBlob srRouterId;
        bool srCapabilityDFlag = false;
        bool srCapabilitySFlag = false;
        bool srEnabled = false;
        EmProto_EBlob nodePrefix;
        uint32_t nodePrefixLength = 0;
        bool nodeSidRFlag = false;
        bool nodeSidNFlag = false;
        bool nodeSidPFlag = false;
        bool srMplsIpv4 = false;
        bool srMplsIpv6 = false;
        std::vector<LabelRange> srgbRanges;
        // 10 seconds. The timers below follow the same unit: 2000 is 2 seconds for PSNPs and 5000
        // is 5 seconds for retransmission.
        uint32_t csnpInterval = 10000;
        bool trillOam = false;
        bool mtuProbing = false;
        uint16_t mtuProbeCount = 3;
        uint32_t mtuProbeSize = 1476;
        bool adjacencyOption = false;
        bool layer2Topology = false;
        bool helloPadding = true;
        bool ipv6MultiTopology = false;
        uint32_t lspBurstSize = 1;
        // With the default burst of 1, one LSP every 33 ms comes to about 30 LSPs a second; a
        // burst of 10 would allow about 300.
        uint32_t lspTransmitInterval = 33;
        uint32_t psnpInterval = 2000;
        uint32_t lspRetransmitInterval = 5000;
        std::string hostName;
        bool hostNameEnabled = false;
        uint8_t modeFlags = 0x30;
        EmProto_EIPAddress layer2RouterId;
        uint16_t layer2Value1 = 0xFFFF;
        uint16_t layer2Value2 = 2;
        uint16_t layer2Value3 = 1;
        uint16_t layer2Value4 = 1;
        bool layer2Flag = false;
        uint16_t layer2Value5 = 1;
        bool ignoreReceivedDigest = false;
        uint32_t spareValue = 0;
        int32_t restartHoldTime = 30;
        bool gracefulRestart = false;
        int32_t restartMode = 0;  // 1 restarting, 2 starting
        int32_t restartDraftVersion = 2;
        int32_t level2AuthType = 0;  // 0 none, 1 clear text, 2 HMAC-MD5
        int32_t level1AuthType = 0;
        Strings level2AcceptedPasswords;
        Strings level1AcceptedPasswords;
        std::string level2Password;
        std::string level1Password;
        bool teRouterIdPrefix = true;
        uint32_t lspMaxSize = 1492;
        // On from the start. In a level-1 LSP the bit says that the router reaches other areas,
        // and level-1 routers use it to choose a default way out (ISO 10589).
        bool attachedBit = true;
        bool partitionRepairBit = false;
        bool overloadBit = false;
        uint32_t lspRefreshInterval = 900;
        uint32_t lspLifetime = 1200;
        bool receivedLspOption = true;
        bool wideMetric = false;
        bool teEnabled = false;
        EmProto_EBlob teRouterId;  // 4 octets, network order
        // Must agree with the size of systemId, so change it through SetSystemIdLength, which
        // resizes the ID as well.
        int32_t systemIdLength = 6;
        // Right-aligned to systemIdLength: at length 6, a two-byte ID given to SetSystemId ends up
        // in the fifth and sixth bytes.
        EmProto_EBlob systemId;
        int32_t isType = 3;  // 1 level-1 only, otherwise level 1-2
        // ISO 10589 takes 3 as the standard number of area addresses, which a PDU header can also
        // express as 0.
        int32_t maxAreaAddresses = 3;
        EISISAreaAddressList areaAddresses;
    };

    // The owned item lists; every one but the interested-VLAN ranges gives
    // its items the router as parent.
    struct Lists {
        // Takes the router under construction as the parent for the items. The router's own
        // constructor has not finished at that point, so the pointer may be kept but the router
        // should not yet be used through it.
        explicit Lists(const EISISRouter* owner);
        // Copies the items for a new owner. A memberwise copy of the struct would lack the owner,
        // and the parent is needed for items to find the router that now holds them.
        Lists(const Lists& other, const EISISRouter* owner);
        void Swap(Lists& other);

        GridList grids;
        MulticastMacRangeList multicastMacRanges;
        GroupRangeList firstGroupRanges;
        GroupRangeList secondGroupRanges;
        L2GridList l2Grids;
        L2TopologyRangeList l2TopologyRanges;
        SPBTopologyRangeList spbTopologyRanges;
        SPBMNetworkRangeList spbmNetworkRanges;
        UnicastMacRangeList unicastMacRanges;
        MappingServerList firstMappingServers;
        MappingServerList secondMappingServers;
        SRv6LocatorList srv6Locators;
        FlexAlgoList flexAlgorithms;
        BierSubDomainList bierSubDomains;
        NetworkTopologyList networkTopologies;
        CustomTlvList customTlvs;
        InterestedVlanRangeList interestedVlanRanges;
    };

    template <class Map, class Item>
    static uint32_t AddTo(Map& list, const Item& item)
    {
        // The result of AddCopy only locates the new entry; GetIDAt turns it into the local ID
        // that callers keep. The caller's item is taken by const reference and stays as it was.
        return list.GetIDAt(list.AddCopy(item));
    }
    // Map is deduced as const for a const router, and decltype then yields whatever GetItem
    // returns for that list. This lets one template serve the const and non-const accessors.
    template <class Map>
    static auto ItemAt(Map& list, unsigned position) -> decltype(list.GetItem(list.Begin()))
    {
        // The lists are addressed by ID, so a position is found by walking from the start:
        // position 2 takes two steps. Calling this for each position in a loop therefore costs
        // quadratic time; iterate over the list for long ones.
        auto it = list.Begin();
        // The end is tested before each step, so the iterator never moves past it. Asking for
        // position 7 of three items stops after three steps, and the result is then what GetItem
        // gives for End().
        for (; it != list.End() && position > 0; --position) ++it;
        return list.GetItem(it);
    }

    // The archive rows reach the settings and the item lists through these.
    template <auto Part, auto M>
    struct Within;
    // The return type is deduced, so the definition has to come before the first use. Being a
    // private member, it can work with member pointers to m_s and m_lists that outside code cannot
    // name.
    template <class Access>
    static constexpr auto RowOf(const char* name);
    // M is a pointer to a member of Settings, for example &Settings::wideMetric, fixed at compile
    // time, and the name labels the row.
    template <auto M>
    static constexpr auto Setting(const char* name);
    // The counterpart for a member of Lists, such as &Lists::grids.
    template <auto M>
    static constexpr auto Listed(const char* name);
    // Gets the archive version along with the router, so what it does can depend on how old the
    // data is. Being static, it reaches the router only through its argument.
    static void AfterRead(EISISRouter& r, unsigned version);
    // The blob right-aligned in exactly `size` bytes.
    static EmProto_EBlob Sized(const EmProto_EBlob& blob, unsigned size);
    void ApplySpbUnicastRule();
    void InstallSingleArea(const EmProto_EBlob& area);

    // Declared before the lists, so it is built first and destroyed after them; the settings still
    // exist while the owned items are being destroyed.
    Settings m_s;
    // Needs the owning router when it is constructed, so each constructor of the class has to
    // initialize it explicitly.
    Lists m_lists;
    EISISTRILLOAMPing m_trillOamPing;  // its router: always this one
    EISISLearnedLabelTable m_learnedLabels;  // the one router that holds it clears it
};
