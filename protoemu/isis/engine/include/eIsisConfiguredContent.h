// EIsisConfiguredContent: the router's own LSPs as its configuration makes
// them in one level's database: the rebuild that lays everything out again
// in a fixed order (area addresses, multi-topology, segment routing, the
// layer-3 contents, mapping-server and BIER entries), the router capability
// CLV, the CLVs kept by configured id, and the SRv6 prefixes BGP hands
// over. It is a part the database is made of; the dispatch of
// configuration events and request answers, and the LSP assembly, are the
// database's.
//
// Threads: the dispatcher thread of the database only; no lock of its own.
#pragma once

#include <cstdint>
#include <map>

#include "eComponentId.h"
#include "eIPMaskedAddress.h"
#include "eISISClv.h"
#include "eISISClvPrefix.h"
#include "eIsisLspId.h"
#include "eIsisOwnLspFwd.h"

class EEventData;
class EISISBierSubDomain;
class EISISClvRouterCapability;
class EISISLinkStateDB;
class EISISRouteRange;
class EISISRouter;
class EISISSRMappingServer;
struct EIsisContentView;

// Prefixes ordered by address, then prefix length.
struct EIsisMaskedAddressLess {
    bool operator()(const EmProto_EIPMaskedAddress& a, const EmProto_EIPMaskedAddress& b) const
    {
        if (a < b || b < a) return a < b;
        return a.GetPrefixLength() < b.GetPrefixLength();
    }
};

class EIsisConfiguredContent {
public:
    explicit EIsisConfiguredContent(EISISLinkStateDB& database) : db(database) {}
    ~EIsisConfiguredContent();
    EIsisConfiguredContent(const EIsisConfiguredContent&) = delete;
    EIsisConfiguredContent& operator=(const EIsisConfiguredContent&) = delete;

    // Everything that came from configuration goes and is built again in
    // a fixed order (area addresses, the layer-2 or layer-3 contents, the
    // simulated topologies, custom TLVs); what the router's running
    // adjacencies and event handovers added is put back.
    void RebuildOwnLsps(EISISRouter* router);
    // The router capability CLV (RFC 7981) of the router; the caller owns it.
    EISISClvRouterCapability* BuildRouterCapabilityClv(const EISISRouter& router);
    void AddSrv6CapabilitySubClv(EISISClvRouterCapability& capability, const EISISRouter& router);
    void AddNodeMsdSubClv(EISISClvRouterCapability& capability, const EISISRouter& router);
    // A CLV of the router's own non-pseudonode LSP (or the system's) with
    // a handle of its own.
    void PlaceOwnClv(const EISISClvPtr& clv);
    void PlaceClvOf(const EIsisRouterId& systemId, const EISISClvPtr& clv);
    const EISISRouteRange* FindConfiguredRouteRange(const EmProto_EComponentId& path) const;
    // The steps of the rebuild.
    void AddAreaAddressClvs(const EISISRouter& router);
    void AddMultiTopologyClvs(const EISISRouter& router);
    void AddSegmentRoutingClvs(const EISISRouter& router);
    void AddLayer3Contents(EISISRouter& router);
    void AddMappingServerAndBierClvs(const EISISRouter& router);
    // Places a CLV of the system's LSP and keeps its handle in the table
    // under `id` (nothing is kept when it could not be placed).
    void PlaceTableClv(std::map<EmProto_EComponentId, EIsisClvHandle*>& table, const EmProto_EComponentId& id,
                       const EIsisRouterId& systemId, const EISISClvPtr& clv);
    // Segment routing (RFC 8667 2.4), BIER (RFC 8401) and SRv6 (RFC 9352)
    // items of the router's configuration, each a CLV of its own.
    void AddIPv4MappingServerBinding(const EISISRouter& router, const EISISSRMappingServer& entry,
                                     const EmProto_EComponentId& id);
    void AddIPv6MappingServerBinding(const EISISRouter& router, const EISISSRMappingServer& entry,
                                     const EmProto_EComponentId& id);
    void AddBierSubDomain(const EISISRouter& router, const EISISBierSubDomain& subDomain,
                          const EmProto_EComponentId& id);
    // SRv6 prefixes handed over by BGP (the payload of events 50 and 51).
    void AddBgpSrv6Prefixes(EEventData* prefixes);
    void RemoveBgpSrv6Prefixes(EEventData* prefixes);
    // The percentage of the last partial withdrawal of each route range,
    // which decides how the range is readvertised (100: in full).
    std::map<EmProto_EComponentId, int32_t> withdrawPercents;

    // The CLVs of the mapping-server entries and BIER sub-domains, by
    // configured id, and of the SRv6 prefixes BGP handed over.
    std::map<EmProto_EComponentId, EIsisClvHandle*> ipv4BindingHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> ipv6BindingHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> mtIpv6BindingHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> bierIpv4PrefixHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> bierIpv6PrefixHandles;
    std::map<EmProto_EComponentId, EIsisClvHandle*> bierMtIpv6PrefixHandles;
    std::map<EmProto_EIPMaskedAddress, EIsisClvHandle*, EIsisMaskedAddressLess> bgpSrv6PrefixHandles;

private:
    // The database's parts, made on first use and kept (the parts live as
    // long as the database): a CLV is placed many times per simulated node.
    const EIsisContentView& View() const;

    EISISLinkStateDB& db;
    mutable EIsisContentView* m_view = nullptr;
};
