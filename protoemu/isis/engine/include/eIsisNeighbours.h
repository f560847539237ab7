// EIsisNeighbours: the IS neighbours of the router's LSPs in one level's
// database (ISO 10589 9.8; RFC 5305, RFC 5120): one record per adjacency
// and circuit, the neighbour CLVs rebuilt from them with their TE, address,
// SRLG and protection sub-CLVs, the point-to-point host entries, and the
// pseudonode LSP of a LAN circuit the router is DIS of. It is a part the
// database is made of; the circuit tables, the LSP assembly and the host
// names (under lsdbLock) are the database's.
//
// Threads: the dispatcher thread of the database only (the engines'
// adjacency changes arrive in its deliveries); no lock of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eIsisLspId.h"
#include "eIsisOwnLspFwd.h"
#include "eTrafficEngineeringData.h"

class EISISClvRouterCapability;
class EISISLinkStateDB;
class EISISRouter;
class EISISStateMachine;
class EIsisLSP;
struct EISISTopologyElement;

// What a neighbour entry's builder takes: the router and the circuit's
// interface (none when the router is gone).
struct EISISNeighborEntryContext {
    const EISISRouter* router = nullptr;
    const class EISISInterface* circuit = nullptr;
};

// TE data with the CLVs a grid override range shares (released first).
struct EISISTeHolder {
    EmProto_ETrafficEngineeringData te;
    std::vector<EISISClvPtr> sharedClvs;
};

class EIsisNeighbours {
public:
    explicit EIsisNeighbours(EISISLinkStateDB& database) : db(database) {}
    EIsisNeighbours(const EIsisNeighbours&) = delete;
    EIsisNeighbours& operator=(const EIsisNeighbours&) = delete;

    // The kinds of neighbour CLV: IS neighbours (2), extended (22) and MT
    // (222) IS reachability.
    enum NeighborClvKind : int { kNarrowNeighbors = 2, kExtendedNeighbors = 22, kMtNeighbors = 222 };
    // The IS neighbours of the router's LSPs (ISO 10589 9.8; RFC 5305,
    // 5120): one record per adjacency and circuit, in a table chosen by the
    // emulation mode and the topology index (mode 0: 0 the base topology,
    // 1 topology 2; mode 1: the VLAN; modes 2 and 3: their one table);
    // the records of one CLV rebuild it whenever one of them changes.
    void AddISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology);
    void DropISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology);
    // Adds `to` when `from` is not there.
    void ReplaceISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& from, const EIsisPseudonodeId& to,
                           unsigned topology);
    void DropCircuitNeighbors(EISISStateMachine& engine);
    // The neighbour CLV (kind 2, 22 or 222) of some records, in their
    // order, while the entries fit.
    EISISClvPtr BuildNeighborClv(int kind, const EIsisRefList<CircuitNeighborRecord*>& records, uint16_t topology);
    // The SRLG CLVs of the records' point-to-point adjacencies.
    void AddSrlgClvs(const std::vector<CircuitNeighborRecord*>& records);
    // The host entry of a point-to-point neighbour with its extended
    // circuit id (RFC 5303), made when its adjacency takes the neighbour's
    // identity; erased when the adjacency goes down.
    void AddPointToPointNeighbor(const EIsisRouterId& systemId, uint32_t circuitId);
    void RemovePointToPointNeighbor(const EIsisRouterId& systemId);
    // The pseudonode's neighbour CLVs follow the circuit's neighbours when
    // their number changed.
    void RefreshPseudonodeNeighbors(EISISStateMachine& circuit);
    // One neighbour entry of an MT IS reachability CLV (the router's TE
    // switch), and of an extended IS reachability CLV (the circuit's TE
    // switch, then link protection and the SPBM link metric).
    void BuildNeighborEntry(const EISISNeighborEntryContext& context, const CircuitNeighborRecord& record,
                            const EmProto_ETrafficEngineeringData& te, EISISClvExISReachability::NeighborData& out);
    void BuildExtendedNeighborEntry(const EISISNeighborEntryContext& context, const CircuitNeighborRecord& record,
                                    const EmProto_ETrafficEngineeringData& te,
                                    EISISClvExISReachability::NeighborData& out);
    void AddIPv6AddressSubClvs(const EISISNeighborEntryContext& context, const CircuitNeighborRecord& record,
                               EISISClvExISReachability::NeighborData& entry);
    // The five TE sub-CLVs (RFC 5305 3.1 to 3.7); their encoded sizes are
    // added to `running`.
    static void AddTeSubClvs(EISISClvExISReachability::NeighborData& entry, const EmProto_ETrafficEngineeringData& te,
                             uint32_t& running);
    // The TE sub-CLVs, then the extended ones of the TE data; the last
    // application-specific entry without its L flag (RFC 8919 3) encloses
    // them all.
    static void AddTeAndUserSubClvs(EISISClvExISReachability::NeighborData& entry,
                                    const EmProto_ETrafficEngineeringData& te);
    // The interface (and, unless none, neighbour) addresses of a simulated
    // link: the network's last byte or-ed with each side's host number.
    static void AddIPv4AddressSubClvs(EISISClvExISReachability::NeighborData& entry, const EmProto_EIPAddress& network,
                                      uint32_t ownHost, uint32_t farHost, bool noNeighbour);
    static void DestroyTeHolder(EISISTeHolder* holder);
    // Marks, for the grid node at (a, b), the links on the path from
    // (c, e) to (d, f) (0 lower first, 1 higher second, 2 higher first,
    // 3 lower second coordinate).
    static void GridLinkDirections(int a, int b, int c, int d, int e, int f, int g, int h, bool secondFirst,
                                   bool bothWays, uint8_t out[4]);
    void AttachLspToTopology(EIsisLSP& lsp, EISISTopologyElement* element);
    // The pseudonode's neighbour CLV from list position `next` on (0 the
    // router itself, then the circuit's neighbours), while entries fit;
    // `next` is left at the first one not listed.
    EISISClvPtr BuildPseudonodeNeighborClv(const EISISStateMachine& circuit, size_t& next) const;
    EISISClvPtr BuildMtExtendedIsReachabilityClv(std::vector<CircuitNeighborRecord*>::const_iterator& at,
                                                 std::vector<CircuitNeighborRecord*>::const_iterator end,
                                                 uint16_t topology);
    EISISClvPtr BuildExtendedIsReachabilityClv(std::vector<CircuitNeighborRecord*>::const_iterator& at,
                                               std::vector<CircuitNeighborRecord*>::const_iterator end);
    // An IP reachability CLV (128, 135, 236, 237) of interface addresses
    // while they fit; empty for another type.
    static EISISClvPtr BuildIpReachabilityClv(uint32_t type, std::vector<InterfaceAddressItem*>::const_iterator& at,
                                              std::vector<InterfaceAddressItem*>::const_iterator end);
    static EISISClvPtr BuildIpReachabilityClv(uint32_t type, InterfaceAddressItem* const*& at,
                                              InterfaceAddressItem* const* end);
    // The BIER info (RFC 8401) and attribute flags (RFC 7794) sub-CLVs of
    // a prefix of a BIER route range.
    static void AddIPv4BierSubClvs(const EISISRouter& router, const class EISISRouteRange& range,
                                   EISISClvExIPERI::RouteData& entry, uint16_t bfrId);
    static void AddIPv6BierSubClvs(const EISISRouter& router, const class EISISRouteRange& range,
                                   EISISClvIPv6Reachability::RouteData& entry, uint16_t bfrId);
    // One SR capability sub-CLV per SRGB range (RFC 8667 3.1), or one
    // multi-range one, by the process-wide format.
    static void AddSrCapabilitySubClvs(EISISClvRouterCapability& capability, const EISISRouter& router, uint8_t flags);
    // A route range's CLV is divided: the shares of its first `first`
    // entries go to a new handle.
    static void SplitRangeShares(EIsisClvHandle* divided, EIsisClvHandle*& newHandle, const EISISClvField& first);
    // Withdraws the pseudonode LSP (pseudonodeLsp) and frees its handle.
    void RemovePseudonodeLsp();
    // Originates the pseudonode LSP of a LAN circuit this router is DIS of:
    // fragment 0 of `pseudonodeId` with the circuit's one neighbour CLV.
    void CreatePseudonodeLsp(EISISStateMachine& circuit, const EIsisPseudonodeId& pseudonodeId);
    // The pseudonode's neighbour CLV (22 with wide metrics, else 2): the
    // router, then the circuit's neighbours while they fit, metric 0.
    EISISClvPtr BuildPseudonodeClv(const EISISStateMachine& circuit) const;
    std::vector<EIsisRouterId> PseudonodeMembers(const EISISStateMachine& circuit) const;
    // The circuit table of a topology index, and the handle of its CLV.
    struct NeighborTable;
    NeighborTable SelectNeighborTable(unsigned index, bool adding);
    void TraceNeighbor(const std::string& text) const;
    // The handle's CLV becomes `clv` (placed anew when it never was).
    void ReplaceNeighborClv(EIsisClvHandle& handle, const EISISClvPtr& clv);
    void ReleaseSrlgClv(CircuitNeighborRecord& record);
    // The entry builders' common steps; `teOn` the switch of the address
    // and TE sub-CLVs.
    void FillNeighborEntry(const EISISNeighborEntryContext& context, const CircuitNeighborRecord& record,
                           const EmProto_ETrafficEngineeringData& te, bool teOn,
                           EISISClvExISReachability::NeighborData& entry);
    // The router and its first interface.
    EISISNeighborEntryContext NeighborEntryContext() const;
    // The entries of MT IS reachability CLVs are sized as MT ones.
    bool mtNeighborSizing = false;

private:
    EISISLinkStateDB& db;
};
