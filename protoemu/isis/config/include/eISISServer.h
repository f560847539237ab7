// The IS-IS configuration root: the link-state root under the name "ISIS",
// whose routers are IS-IS routers, with the port's emulation mode, which the
// routers and interfaces below it follow (layer-2 flavours run level 1 only,
// over point-to-point links), the transmit rate limit, the destination MACs
// and NLPID of the layer-2 flavours, and the code points of the newer CLVs.
//
// Every object below it is named by its ID path: 0, the router list 1, a
// router, then per level the list index of a collection and a local ID. The
// lookups below resolve such paths; the appliers turn the host's commands
// into changes of the tree.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "eConfigFields.h"
#include "eISISBierSubDomain.h"
#include "eISISCustomTLVs.h"
#include "eISISFieldRows.h"
#include "eISISFlexAlgo.h"
#include "eISISGroupRange.h"
#include "eISISInterface.h"
#include "eISISL2Grid.h"
#include "eISISL2GridRanges.h"
#include "eISISL2InterestedVLANRanges.h"
#include "eISISL2NetworkTopology.h"
#include "eISISL2TopologyRanges.h"
#include "eISISL3NetworkTopology.h"
#include "eISISMacRange.h"
#include "eISISNetworkTopology.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eISISRouterList.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISSRMappingServer.h"
#include "eISISSRv6.h"
#include "eISISTRILLOAMPing.h"
#include "eIsisGrid.h"
#include "eLSServer.h"
#include "eMACAddress.h"

class EISISServer : public ELSServer {
public:
    enum EmulationMode : uint8_t { kModeIsis = 0, kModeDce = 1, kModeSpb = 2, kModeTrill = 3 };
    static constexpr uint32_t kVersion = 0x110100C;
    static constexpr uint32_t kVersionOldest = 0x1101001;
    // The protocol type id of IS-IS configuration.
    static constexpr int32_t kProtocolType = 1;
    static constexpr uint32_t kMaxRateControlCount = 100000;
    static constexpr uint8_t kNlpidLayer2 = 192;
    static constexpr uint8_t kNlpidSpb = 193;
    static constexpr unsigned kFlagUnicastP2PHello = 0;
    static constexpr unsigned kMsdTypeCount = 5;

    EISISServer();
    EISISServer(const EISISServer& other);
    EISISServer& operator=(const EISISServer& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISServer() override;

    void Reset() override;
    void Swap(ELSServer& other) override;
    void Assign(const ELSServer& other) override { EISISItemCopy::Assign<EISISServer, ELSServer>(*this, other); }
    void SerializeOut(EmProto_EArchive& ar) const override { Fields().Write(*this, ar); }
    // Resets, then reads the words 0x1101001 to 0x110100C; an empty or all
    // but empty archive leaves the defaults.
    void SerializeIn(EmProto_EArchive& ar) override
    {
        EISISServer::Reset();
        if (ar.Remaining() >= 2) Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EISISServer>& Fields();

    const std::string& GetName() const override
    {
        static const std::string name("ISIS");
        return name;
    }

    // ---- settings ----
    uint8_t GetEmulationMode() const { return m_emulationMode; }
    // The mode as an archive read stores it: the routers are not prepared
    // for it.
    void StoreEmulationMode(uint8_t mode) { m_emulationMode = mode; }
    // A new mode prepares every IS-IS router for it and sets the NLPID and
    // the unicast hello flag the mode goes with.
    void SetEmulationMode(uint8_t mode);

    uint32_t GetRateControlInterval() const { return m_rateControlInterval; }
    void SetRateControlInterval(uint32_t ms) { m_rateControlInterval = ms; }
    uint32_t GetRateControlCount() const { return m_rateControlCount; }
    void SetRateControlCount(uint32_t count);
    bool GetLegacyFlag() const { return m_legacyFlag; }
    void SetLegacyFlag(bool flag) { m_legacyFlag = flag; }
    uint8_t GetLayer2Nlpid() const { return m_layer2Nlpid; }
    void SetLayer2Nlpid(uint8_t nlpid) { m_layer2Nlpid = nlpid; }
    // Index 0 only; any other throws std::out_of_range.
    bool TestServerFlag(unsigned index) const { return m_serverFlags.test(index); }
    void SetServerFlag(unsigned index, bool on) { m_serverFlags.set(index, on); }

    // Each takes group addresses only, clamped into its range.
    const EmProto_EMACAddress& GetTrillIsisMac() const { return m_trillIsisMac; }
    void SetTrillIsisMac(const EmProto_EMACAddress& mac);
    const EmProto_EMACAddress& GetDceIsisMac() const { return m_dceIsisMac; }
    void SetDceIsisMac(const EmProto_EMACAddress& mac);
    const EmProto_EMACAddress& GetSpbHelloMac() const { return m_spbHelloMac; }
    void SetSpbHelloMac(const EmProto_EMACAddress& mac);
    const EmProto_EMACAddress& GetSpbIsisMac() const { return m_spbIsisMac; }
    void SetSpbIsisMac(const EmProto_EMACAddress& mac);

    // Code points of the newer CLVs and sub-CLVs, as the archive sets them.
    struct TypeCodes {
        uint32_t srCapabilityFormat = 0;
        uint32_t srmsPreferenceType = 0;
        uint32_t srlbType = 0;
        uint8_t srv6CapabilityType = 0;
        uint8_t nodeMsdType = 0;
        uint8_t linkMsdType = 0;
        std::array<uint8_t, kMsdTypeCount> msdTypes{};
        uint8_t srv6LocatorType = 0;
        uint8_t srv6EndSidType = 0;
        uint8_t srv6EndXSidType = 0;
        uint8_t srv6LanEndXSidType = 0;
        uint8_t bierInfoType = 0;
        uint8_t flexAlgoDefinitionType = 0;
        std::array<uint8_t, 5> extraTypes{};  // stored, copied and archived only
        bool operator==(const TypeCodes&) const = default;
    };
    const TypeCodes& GetTypeCodes() const { return m_types; }
    TypeCodes& GetTypeCodes() { return m_types; }

    // The router list as IS-IS routers' list; null when it is another kind.
    EISISRouterList* GetISISRouterList();
    const EISISRouterList* GetISISRouterList() const;
    // Empties `path`, then [0].
    void GetServerPath(std::vector<uint32_t>& path) const;

    // ---- lookups (mode kMatchPrefix or kMatchExact) ----
    // Each single and list lookup has a const form that behaves the same:
    // it takes the same steps through the const tree.
#define EISIS_SERVER_CONST_LOOKUP(Type, Function)                                                \
    Type* Function(const Path& path, int mode);                                                  \
    const Type* Function(const Path& path, int mode) const;
    EISIS_SERVER_CONST_LOOKUP(EISISRouter, FindRouter)
    EISIS_SERVER_CONST_LOOKUP(EISISRouterList, FindRouterList)
    EISIS_SERVER_CONST_LOOKUP(EISISInterface, FindInterface)
    EISIS_SERVER_CONST_LOOKUP(EISISInterfaceList, FindInterfaceList)
    EISIS_SERVER_CONST_LOOKUP(EISISRouteRange, FindRouteRange)
    EISIS_SERVER_CONST_LOOKUP(EISISRouteRangeList, FindRouteRangeList)
    EISIS_SERVER_CONST_LOOKUP(EISISTRILLOAMPing, FindTrillOamPing)

// One kind: its single lookup, its list lookup and its list form.
#define EISIS_SERVER_LOOKUP(Name, Plural, Type, ListType)                                        \
    EISIS_SERVER_CONST_LOOKUP(Type, Find##Name)                                                  \
    EISIS_SERVER_CONST_LOOKUP(ListType, Find##Name##List)                                        \
    bool FindAll##Plural(const EmProto_EMultiComponentId& ids, std::list<Type*>& out);           \
    std::list<Type*> FindAll##Plural(const EmProto_EMultiComponentId& ids)                       \
    {                                                                                            \
        std::list<Type*> out;                                                                    \
        FindAll##Plural(ids, out);                                                               \
        return out;                                                                              \
    }
    EISIS_SERVER_LOOKUP(Grid, Grids, EIsisGrid, EISISRouter::GridList)
    EISIS_SERVER_LOOKUP(MulticastMacRange, MulticastMacRanges, EISISMulticastMacRange,
                        EISISRouter::MulticastMacRangeList)
    EISIS_SERVER_LOOKUP(UnicastMacRange, UnicastMacRanges, EISISUnicastMacRange, EISISRouter::UnicastMacRangeList)
    EISIS_SERVER_LOOKUP(FirstGroupRange, FirstGroupRanges, EISISGroupRange, EISISRouter::GroupRangeList)
    EISIS_SERVER_LOOKUP(SecondGroupRange, SecondGroupRanges, EISISGroupRange, EISISRouter::GroupRangeList)
    EISIS_SERVER_LOOKUP(L2Grid, L2Grids, EISISL2Grid, EISISRouter::L2GridList)
    EISIS_SERVER_LOOKUP(NetworkTopology, NetworkTopologies, EISISNetworkTopology, EISISRouter::NetworkTopologyList)
    EISIS_SERVER_LOOKUP(NetworkTopologyNode, NetworkTopologyNodes, EISISNetworkTopologyNode,
                        EISISNetworkTopology::NodeList)
    EISIS_SERVER_LOOKUP(NetworkTopologyRtrLink, NetworkTopologyRtrLinks, EISISNetworkTopologyRtrLink,
                        EISISNetworkTopology::RouterLinkList)
    EISIS_SERVER_LOOKUP(NetworkTopologyLinkNode, NetworkTopologyLinkNodes, EISISNetworkTopologyLinkNode,
                        EISISNetworkTopologyNode::LinkList)
    EISIS_SERVER_LOOKUP(L2TopologyRanges, L2TopologyRanges, EISISL2TopologyRanges, EISISRouter::L2TopologyRangeList)
    EISIS_SERVER_LOOKUP(SPBTopologyRanges, SPBTopologyRanges, EISISSPBTopologyRanges,
                        EISISRouter::SPBTopologyRangeList)
    EISIS_SERVER_LOOKUP(SPBMNetworkRange, SPBMNetworkRanges, EISISSPBMNetworkRange,
                        EISISRouter::SPBMNetworkRangeList)
    EISIS_SERVER_LOOKUP(RouterCustomTLVs, RouterCustomTLVs, EISISRouterCustomTLVs, EISISRouter::CustomTlvList)
    EISIS_SERVER_LOOKUP(L2GridUnicastMACRange, L2GridUnicastMACRanges, EISISL2GridUnicastMACRange,
                        EISISL2GridUnicastMACRangeList)
    EISIS_SERVER_LOOKUP(L2GridMulticastMACRange, L2GridMulticastMACRanges, EISISL2GridMulticastMACRange,
                        EISISL2GridMulticastMACRangeList)
    EISIS_SERVER_LOOKUP(L2GridFirstMulticastIPGroupRange, L2GridFirstMulticastIPGroupRanges,
                        EISISL2GridMulticastIPGroupRange, EISISL2GridGroupRangeList)
    EISIS_SERVER_LOOKUP(L2GridSecondMulticastIPGroupRange, L2GridSecondMulticastIPGroupRanges,
                        EISISL2GridMulticastIPGroupRange, EISISL2GridGroupRangeList)
    EISIS_SERVER_LOOKUP(L2GridOutsideLinks, L2GridOutsideLinks, EISISL2GridOutsideLinks, EISISL2GridOutsideLinkList)
    EISIS_SERVER_LOOKUP(L2TopologyRangesPerNetworkRange, L2TopologyRangesPerNetworkRange,
                        EISISL2TopologyRangesPerNetworkRange, EISISL2GridTopologyRangeList)
    EISIS_SERVER_LOOKUP(L2InterestedVLANRangesPerNetworkRange, L2InterestedVLANRangesPerNetworkRange,
                        EISISL2InterestedVLANRangesPerNetworkRange, EISISL2GridInterestedVLANRangesMap)
    EISIS_SERVER_LOOKUP(L2InterestedVLANRanges, L2InterestedVLANRanges, EISISL2InterestedVLANRanges,
                        EISISL2InterestedVLANRangesMap)
    EISIS_SERVER_LOOKUP(SPBBaseVIDRange, SPBBaseVIDRanges, EISISSPBBaseVIDRange, EISISSPBBaseVIDRangeList)
    EISIS_SERVER_LOOKUP(SPBISidRanges, SPBISidRanges, EISISSPBISidRanges, EISISSPBISidRangeList)
    EISIS_SERVER_LOOKUP(SPBMNodeTopologyRange, SPBMNodeTopologyRanges, EISISSPBMNodeTopologyRange,
                        EISISSPBMNodeTopologyRangeList)
    EISIS_SERVER_LOOKUP(SPBMNodeBaseVIDRange, SPBMNodeBaseVIDRanges, EISISSPBMNodeBaseVIDRange,
                        EISISSPBMNodeBaseVIDRangeList)
    EISIS_SERVER_LOOKUP(SPBNodeISIDRange, SPBNodeISIDRanges, EISISSPBNodeISIDRange, EISISSPBNodeISIDRangeList)
    EISIS_SERVER_LOOKUP(SPBGridOutsideLinks, SPBGridOutsideLinks, EISISSPBGridOutsideLinks,
                        EISISSPBGridOutsideLinkList)
    // A simulated SPB topology's node ranges (list 15 below a topology with
    // SPB data); under other kinds of data the lookups find nothing.
    EISIS_SERVER_LOOKUP(SPBNodeTopologyRange, SPBNodeTopologyRanges, EISISSPBNodeTopologyRange,
                        EISISSPBNodeTopologyRangeMap)
    EISIS_SERVER_LOOKUP(SPBNodeBaseVIDRange, SPBNodeBaseVIDRanges, EISISSPBNodeBaseVIDRange,
                        EISISSPBNodeBaseVIDRangeMap)
    EISIS_SERVER_LOOKUP(SPBMNodeISIDRange, SPBMNodeISIDRanges, EISISSPBMNodeISIDRange, EISISSPBMNodeISIDRangeMap)
#undef EISIS_SERVER_LOOKUP
    // The topology item of a router's topology list.
    EISISNetworkTopology* FindNetworkTopologyObject(const Path& path, int mode) { return FindNetworkTopology(path, mode); }
    const EISISNetworkTopology* FindNetworkTopologyObject(const Path& path, int mode) const
    {
        return FindNetworkTopology(path, mode);
    }

    // The node routes of a topology with layer-3 data (list 10 below the
    // topology); other kinds of data hold other lists there.
    EISIS_SERVER_CONST_LOOKUP(EIsisNetworkTopologyNodeRoutes, FindNetworkTopologyNodeRoutes)
    EISIS_SERVER_CONST_LOOKUP(EISISL3NetworkTopologyData::NodeRoutesList, FindNetworkTopologyNodeRoutesList)

    // Single lookups only.
    EISIS_SERVER_CONST_LOOKUP(EISISSRMappingServer, FindFirstSRMappingServer)
    EISIS_SERVER_CONST_LOOKUP(EISISSRMappingServer, FindSecondSRMappingServer)
    EISIS_SERVER_CONST_LOOKUP(EISISBierSubDomain, FindBierSubDomain)
    EISIS_SERVER_CONST_LOOKUP(EISISSRv6LocatorEntry, FindSRv6Locator)
    EISIS_SERVER_CONST_LOOKUP(EISISRouterFlexAlgo, FindRouterFlexAlgo)
    EISIS_SERVER_CONST_LOOKUP(EISISSRv6AdjSID, FindSRv6AdjSID)
    EISIS_SERVER_CONST_LOOKUP(EISISInterfaceFlexAlgoApps, FindInterfaceFlexAlgoApps)
    EISIS_SERVER_CONST_LOOKUP(EISISSRv6EndSID, FindSRv6EndSID)
#undef EISIS_SERVER_CONST_LOOKUP

    // ---- commands ----
    // A command whose archive cannot be read is refused: nothing changes.
    bool ApplyConfigEvent(const ESingleCommand& command, Event* result, EmProto_EMultiComponentId* created) override;
    using ELSServer::ApplyConfigEvent;
    bool ApplyReplaceCommand(const ESingleCommand& command, Event& event) override;
    bool ApplyEnableCommand(const ESingleCommand& command, Event& event) override;
    bool ApplyAddCommand(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created) override;
    bool ApplyRemoveCommand(const ESingleCommand& command, Event& event) override;
    bool ApplyEditCommand(const ESingleCommand& command, Event& event) override;
    // Field path 0.x edits a setting of the server, 3 the base's flag.
    bool ApplyServerFieldEdit(const std::vector<uint32_t>& fields, EmProto_EArchive& ar);

private:
    // The target of a field edit by the shape of its path, else the
    // interface accessor that contains it.
    bool ApplyItemFieldEdit(const ESingleCommand& command);
    bool ApplyAccessorFieldEdit(const ESingleCommand& command);

    uint32_t m_rateControlInterval = 0;
    uint32_t m_rateControlCount = 0;
    std::bitset<1> m_serverFlags{1u << kFlagUnicastP2PHello};
    EmProto_EMACAddress m_trillIsisMac{"01:80:C2:00:00:41"};
    EmProto_EMACAddress m_dceIsisMac{"01:80:C2:00:00:40"};
    EmProto_EMACAddress m_spbHelloMac{"09:00:2B:00:00:05"};
    EmProto_EMACAddress m_spbIsisMac{"09:00:2B:00:00:05"};
    bool m_legacyFlag = false;
    uint8_t m_emulationMode = kModeIsis;
    uint8_t m_layer2Nlpid = kNlpidLayer2;
    TypeCodes m_types;
};
