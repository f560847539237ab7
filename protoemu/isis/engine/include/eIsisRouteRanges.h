// EIsisRouteRanges: the route ranges of the router's own LSPs in one
// level's database: their routes in reachability CLVs (RFC 5305 4,
// RFC 5308, RFC 5120) with prefix SIDs (RFC 8667 2.1) and BIER info
// (RFC 8401), one slice per CLV; their withdrawal, partial withdrawal and
// readvertisement; and the reports that answer an operation once the LSPs
// of its slices have gone out. It is a part the database is made of; the
// LSP assembly and the request answers are the database's.
//
// Threads: the dispatcher thread of the database only (configuration
// events, event-service operations and the engines' send reports of the
// same delivery); no lock of its own.
#pragma once

#include <map>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPMaskedAddress.h"
#include "eISISClvPrefix.h"
#include "eISISLspTracking.h"
#include "eIsisOwnLspFwd.h"

class EISISBaseLinkState;
class EISISLinkStateDB;
class EISISRouteRange;
class EISISRouter;
class EISISStateMachine;
struct RouteRangeRecord;

class EIsisRouteRanges {
public:
    explicit EIsisRouteRanges(EISISLinkStateDB& database) : db(database) {}
    EIsisRouteRanges(const EIsisRouteRanges&) = delete;
    EIsisRouteRanges& operator=(const EIsisRouteRanges&) = delete;

    // Route ranges: their routes in reachability CLVs (RFC 5305 4,
    // RFC 5308, RFC 5120), with prefix SIDs (RFC 8667 2.1) and BIER info
    // (RFC 8401), one slice per CLV.
    int AddRouteRange(const EIsisRouterId& systemId, const EISISRouteRange& range, uint32_t sequence, bool readvertise);
    // A CLV of the routes from `index` on while they fit; `index` and
    // `current` (the route at `index`) advance past them. Empty for a
    // family other than IPv4 and IPv6. `router` is the database's router
    // (FindRouter(2)), looked up once for all the CLVs of a range.
    EISISClvPtr BuildRouteRangeClv(const EISISRouteRange& range, uint32_t& index, uint32_t end, uint16_t family,
                                   EmProto_EIPMaskedAddress& current, bool multiTopology, const EISISRouter* router);
    std::vector<RouteRangeRecord*>::iterator FindRouteRangeRecord(const EmProto_EComponentId& key);
    // The whole range leaves the LSPs: kSuccess, kRouteRangeNotFound, or
    // kInternalError when a CLV of it also holds another range's routes.
    int RemoveRouteRange(const EmProto_EComponentId& path, uint32_t sequence);
    // The range's routes from route 0 on again.
    int ReadvertiseRouteRange(const EISISRouteRange& range);
    // Withdraws the first `percent` of the configured `count` routes
    // (counting the routes withdrawn before); the routes of the front
    // CLVs go with them, the CLV that keeps some is trimmed.
    int PartialWithdrawRouteRange(const EmProto_EComponentId& path, uint32_t count, int32_t percent, uint16_t family,
                                  bool external, uint32_t sequence);
    int PartialReadvertiseRouteRange(const EISISRouteRange& range, uint32_t sequence);
    // The slice's CLV keeps its last `keep` entries.
    void TrimRouteRangeClv(RouteRangeSlice& slice, uint16_t family, bool external, uint32_t keep);
    // The withdrawn front routes are built again; the CLV that reaches into
    // the first slice still advertised replaces that slice's CLV.
    void RestoreWithdrawnRoutes(const EISISRouteRange& range, RouteRangeRecord& record);
    // A slice of the routes [first, end) in its own CLV of the router's
    // LSPs; null (nothing kept) when the CLV found no room.
    RouteRangeSlice* PlaceRouteRangeSlice(RouteRangeRecord& record, uint32_t first, uint32_t end,
                                          const EIsisPseudonodeId& originator, const EISISClvPtr& clv);
    // The slice leaves its CLV (withdrawn with its last slice) and is freed.
    void ReleaseRouteRangeSlice(RouteRangeSlice* slice);
    void ReleaseRouteRangeRecords();
    // The circuits the emulation mode floods own LSPs on; 0: nowhere.
    uint32_t CountFloodTargets();
    // The slice goes into the report list of `pdu` (it stays in one list
    // only), its next send counting `routes` more routes for the range.
    void LinkSliceReport(RouteRangeSlice& slice, EISISBaseLinkState* pdu, int32_t routes);
    // The slice leaves the report list of the LSP that holds it.
    void UnlinkSliceReport(RouteRangeSlice& slice);
    // Every slice of the record leaves its report list; the retiring ones
    // are freed, and a reported operation still waiting is answered now.
    void SettleRangeReport(RouteRangeRecord& record);
    // What an engine's send of an LSP reported: time-stamp requests to the
    // handler, and the answers of requests whose LSPs have all gone out.
    void ProcessTrackingReport(EISISStateMachine& engine, EISISTrackingReport& report);
    // Answers, as done, a request whose reply waited for its LSPs.
    void AcknowledgeTransmitted(const EmProto_EComponentId& path, uint32_t sequence);
    // The range's dotted id is in the handler's component-tracking table.
    bool IsRangeTracked(const std::string& dottedId);
    // Pending tracking records of the LSP encoder; owned.
    EISISPendingRanges pendingTrackingRanges;
    uint32_t prefixSidBase = 0;
    std::vector<RouteRangeRecord*> routeRangeTable;
    // The BFR-id of the next route of the BIER route range being built,
    // and the step between its routes (RFC 8401 6.1).
    uint16_t bierBfrIdCounter = 0;
    uint16_t bierBfrIdStep = 0;

    // The first route, count and steps of each route range, by its id, for
    // the BGP-LS prefix NLRIs of its routes.
    std::map<EmProto_EComponentId, EmProto_EIPMaskedAddress> routeRangeFirstRoutes;
    std::map<EmProto_EComponentId, uint32_t> routeRangeCounts;
    std::map<EmProto_EComponentId, uint32_t> routeRangeIPv4Steps;
    std::map<EmProto_EComponentId, EmProto_EBlob> routeRangeIPv6Steps;

private:
    EISISLinkStateDB& db;
};
