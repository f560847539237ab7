// EIsisSrv6Items: the SRv6 (RFC 9352) and flexible-algorithm (RFC 9350)
// items of the router's configuration in one level's database: locators
// with their End SIDs and prefixes, End.X SIDs and flex-algo link
// attributes that wait for an adjacency, and the IPv6 prefixes they place
// per topology (RFC 5120). It is a part the database is made of; the LSP
// assembly is the database's.
//
// Threads: the dispatcher thread of the database only; no lock of its own.
#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "eComponentId.h"
#include "eISISClvPrefix.h"
#include "eIsisLspId.h"
#include "eIsisOwnLspFwd.h"

class EISISInterface;
class EISISSRv6AdjSID;
class EISISRouterFlexAlgo;
class EISISInterfaceFlexAlgoApps;
class EISISLinkStateDB;
class EISISRouter;
class EISISSRv6LocatorEntry;
class EISISServer;

class EIsisSrv6Items {
public:
    explicit EIsisSrv6Items(EISISLinkStateDB& database) : db(database) {}
    EIsisSrv6Items(const EIsisSrv6Items&) = delete;
    EIsisSrv6Items& operator=(const EIsisSrv6Items&) = delete;

    // The SRv6 End.X SIDs and flexible-algorithm links waiting for an
    // adjacency, advertised once one exists.
    void AdvertiseSrv6EndXSidsOnce();
    void AdvertiseFlexAlgoLinksOnce();
    // An IPv6 prefix in each enabled topology of the router (MT IPv6
    // reachability, or for topology 0 the plain form unless
    // `zeroTopologyAsMt`), in the plain form without topologies.
    void PlaceIpv6Prefix(const EISISRouter& router, const EISISClvIPv6Reachability::RouteData& route,
                         const EIsisRouterId& systemId, bool zeroTopologyAsMt);
    // The locator's prefix as IPv6 reachability, and its locator CLVs once
    // its End SIDs are all there.
    void AddSrv6Locator(const EISISRouter& router, const EISISSRv6LocatorEntry& locator);
    void AddSrv6LocatorEndSids(const EISISSRv6LocatorEntry& locator);
    // The End.X SIDs and the flexible-algorithm link attributes of the
    // router as entries for the neighbour of a circuit record.
    void AddSrv6EndXSidClvs(const EISISRouter& router, const EISISInterface& first,
                            const CircuitNeighborRecord& record);
    void AddFlexAlgoLinkClvs(const EISISRouter& router, const EISISInterface& first,
                             const CircuitNeighborRecord& record);
    // The locators advertised before a rebuild again: their prefixes, and
    // the locator TLVs of those whose End SIDs had all arrived.
    void AddConfiguredSrv6Locators();
    const EISISInterface* FirstRouterInterface(const EISISRouter& router) const;
    // The first circuit record with an engine.
    const CircuitNeighborRecord* FirstCircuitRecord() const;
    // SRv6 adjacency SIDs, interface flex-algo applications, locators, End
    // SIDs and flexible algorithms join the lists they wait in (or the LSPs).
    void AddSrv6OrFlexAlgoItem(EISISServer& server, const EmProto_EComponentId& path, int kind);
    // The removed item (and what lies below it) leaves those lists, and the
    // LSPs are rebuilt without it.
    void DropSrv6OrFlexAlgoItem(const EmProto_EComponentId& path);
    // The listed items at or below `path` leave the lists (an interface
    // removed takes its adjacency SIDs along); true when there were any.
    bool DropPendingItemsUnder(const EmProto_EComponentId& path);
    // The prefix in one topology (RFC 5120): MT IPv6 reachability for a
    // non-zero id, or any id with `zeroAsMt`; else IPv6 reachability.
    void PlaceIpv6PrefixInTopology(const EIsisRouterId& systemId, const EISISClvIPv6Reachability::RouteData& route,
                                   uint16_t topologyId, bool zeroAsMt);
    // Every interface flex-algo application has had its turn.
    bool flexAlgoAppsComplete = false;
    // The locators whose prefixes were advertised on their addition.
    std::list<const EISISSRv6LocatorEntry*> advertisedSrv6Locators;
    // The path each item of the database's pending SRv6 and flex-algo
    // lists was added under: a removed item is dropped by its path, its
    // object being gone.
    std::map<const void*, EmProto_EComponentId> pendingItemPaths;

    // The items that wait for an adjacency, and the locators placed whole.
    std::list<EISISSRv6AdjSID*> pendingSrv6AdjSids;
    std::list<EISISRouterFlexAlgo*> pendingFlexAlgos;
    std::list<EISISInterfaceFlexAlgoApps*> pendingFlexAlgoApps;
    std::list<EISISInterfaceFlexAlgoApps*>::iterator flexAlgoAppsCursor;
    bool flexAlgoLinksAdvertised = false;
    bool srv6EndXSidsAdvertised = false;
    std::list<EISISSRv6LocatorEntry*> completeSrv6Locators;

private:
    EISISLinkStateDB& db;
};
