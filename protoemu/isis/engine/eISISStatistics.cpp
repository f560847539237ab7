#include "eISISStatistics.h"

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "eCPFMessaging.h"
#include "eISISLayer2Clv.h"
#include "eISISLinkState.h"
#include "eStatList.h"
#include "eStatRegistration.h"

namespace {

const char* const kIsisStatisticNames[32] = {
    "ISIS L1 Hellos Tx",
    "ISIS L1 Point-to-Point Hellos Tx",
    "ISIS L1 LSP Tx",
    "ISIS L1 CSNP Tx",
    "ISIS L1 PSNP Tx",
    "ISIS L1 Database Size",
    "ISIS L1 Init Count",
    "ISIS L1 Full Count",
    "ISIS L2 Hellos Tx",
    "ISIS L2 Point-to-Point Hellos Tx",
    "ISIS L2 LSP Tx",
    "ISIS L2 CSNP Tx",
    "ISIS L2 PSNP Tx",
    "ISIS L2 Database Size",
    "ISIS L2 Init Count",
    "ISIS L2 Full Count",
    "ISIS L1 Hellos Rx",
    "ISIS L1 LSP Rx",
    "ISIS L1 CSNP Rx",
    "ISIS L1 PSNP Rx",
    "ISIS L1 Point-to-Point Hellos Rx",
    "ISIS L2 Hellos Rx",
    "ISIS L2 LSP Rx",
    "ISIS L2 CSNP Rx",
    "ISIS L2 PSNP Rx",
    "ISIS L2 Point-to-Point Hellos Rx",
    "ISIS Number of Full L1 Neighbors",
    "ISIS Number of Full L2 Neighbors",
    "ISIS L1 Session Flap Count",
    "ISIS L2 Session Flap Count",
    "ISIS L1 Sessions Up",
    "ISIS L2 Sessions Up",
};

// The port node: nine port counters, then "ISIS Aggregated " and the rest.
const char* const kPortStatNames[IsisPortStatsNode::kCount] = {
    "ISIS L1 Sessions Configured",
    "ISIS L1 Sessions Up",
    "ISIS Number of Full L1 Neighbors",
    "ISIS L2 Sessions Configured",
    "ISIS L2 Sessions Up",
    "ISIS Number of Full L2 Neighbors",
    "ISIS L1 Session Flap Count",
    "ISIS L2 Session Flap Count",
    "ISIS Rate Control Blocked Sending LSP/MGROUP",
    "L1 Hellos Tx",
    "L1 Point-to-Point Hellos Tx",
    "L1 LSP Tx",
    "L1 CSNP Tx",
    "L1 PSNP Tx",
    "L1 Database Size",
    "L1 Init Count",
    "L1 Full Count",
    "M-GROUP LSP Tx",
    "M-GROUP CSNPs Tx",
    "M-GROUP PSNPs Tx",
    "L2 Hellos Tx",
    "L2 Point-to-Point Hellos Tx",
    "L2 LSP Tx",
    "L2 CSNP Tx",
    "L2 PSNP Tx",
    "L2 Database Size",
    "L2 Init Count",
    "L2 Full Count",
    "L1 Hellos Rx",
    "L1 LSP Rx",
    "L1 CSNP Rx",
    "L1 PSNP Rx",
    "L1 Point-to-Point Hellos Rx",
    "M-GROUP LSP Rx",
    "M-GROUP CSNPs Rx",
    "M-GROUP PSNPs Rx",
    "L2 Hellos Rx",
    "L2 LSP Rx",
    "L2 CSNP Rx",
    "L2 PSNP Rx",
    "L2 Point-to-Point Hellos Rx",
    "Unicast MAC Group Record Tx",
    "Multicast MAC Group Record Tx",
    "Multicast IPv4 Group Record Tx",
    "Multicast IPv6 Group Record Tx",
    "RBChannel Frames Tx",
    "RBChannel Echo Request Tx",
    "RBChannel Echo Reply Tx",
    "RBChannel Error Tx",
    "RBChannel ErrNotif Tx",
    "Unicast MAC Group Record Rx",
    "Multicast MAC Group Record Rx",
    "Multicast IPv4 Group Record Rx",
    "Multicast IPv6 Group Record Rx",
    "RBChannel Frames Rx",
    "RBChannel Echo Request Rx",
    "RBChannel Echo Reply Rx",
    "RBChannel Error Rx",
    "RBChannel ErrNotif Rx",
    "RBridges Learned",
    "Unicast MAC Ranges Learned",
    "MAC Group Records Learned",
    "IPv4 Group Records Learned",
    "IPv6 Group Records Learned",
};
constexpr int kPortOwnStats = IsisPortStatsNode::kL1HellosTx;

const char* const kRouterL1StatNames[IsisRouterStatsNode::kL1Count] = {
    "ISIS L1 Hellos Tx",
    "ISIS L1 Point-to-Point Hellos Tx",
    "ISIS L1 LSP Tx",
    "ISIS L1 CSNP Tx",
    "ISIS L1 PSNP Tx",
    "ISIS M-GROUP LSP Tx",
    "ISIS M-GROUP CSNPs Tx",
    "ISIS M-GROUP PSNPs Tx",
    "ISIS L1 Database Size",
    "ISIS L1 Init Count",
    "ISIS L1 Full Count",
    "ISIS Unicast MAC Group Record Tx",
    "ISIS Multicast MAC Group Record Tx",
    "ISIS Multicast IPv4 Group Record Tx",
    "ISIS Multicast IPv6 Group Record Tx",
    "ISIS RBChannel Frames Tx",
    "ISIS RBChannel Echo Request Tx",
    "ISIS RBChannel Echo Reply Tx",
    "ISIS RBChannel Error Tx",
    "ISIS RBChannel Error Notification Tx",
    "ISIS RBridges Learned",
    "ISIS Unicast MAC Ranges Learned",
    "ISIS MAC Group Records Learned",
    "ISIS IPv4 Group Records Learned",
    "ISIS IPv6 Group Records Learned",
};

const char* const kRouterL2StatNames[IsisRouterStatsNode::kL2Count] = {
    "ISIS L2 Hellos Tx", "ISIS L2 Point-to-Point Hellos Tx", "ISIS L2 LSP Tx",    "ISIS L2 CSNP Tx",
    "ISIS L2 PSNP Tx",   "ISIS L2 Database Size",            "ISIS L2 Init Count", "ISIS L2 Full Count",
};

const char* const kNeighbourL1StatNames[IsisNeighbourStatsNode::kL1Count] = {
    "ISIS L1 Session State",
    "ISIS L1 Hellos Rx",
    "ISIS L1 LSP Rx",
    "ISIS L1 CSNP Rx",
    "ISIS L1 PSNP Rx",
    "ISIS M-GROUP LSP Rx",
    "ISIS M-GROUP CSNPs Rx",
    "ISIS M-GROUP PSNPs Rx",
    "ISIS Unicast MAC Group Record Rx",
    "ISIS Multicast MAC Group Record Rx",
    "ISIS Multicast IPv4 Group Record Rx",
    "ISIS Multicast IPv6 Group Record Rx",
    "ISIS RBChannel Frames Rx",
    "ISIS RBChannel Echo Request Rx",
    "ISIS RBChannel Echo Reply Rx",
    "ISIS RBChannel Error Rx",
    "ISIS RBChannel Error Notification Rx",
    "ISIS L1 Point-to-Point Hellos Rx",
};

const char* const kNeighbourL2StatNames[IsisNeighbourStatsNode::kL2Count] = {
    "ISIS L2 Session State", "ISIS L2 Hellos Rx", "ISIS L2 LSP Rx",
    "ISIS L2 CSNP Rx",       "ISIS L2 PSNP Rx",   "ISIS L2 Point-to-Point Hellos Rx",
};

// A text is read by the host as at most 15 characters of its 16 bytes.
constexpr uint32_t kIsisTextWord = IsisNeighbourStatsNode::kStateTextSize - 1;

struct IsisStatTables {
    EStatNode::Descriptor port[IsisPortStatsNode::kCount];
    EStatNode::Descriptor routerL1[IsisRouterStatsNode::kL1Count];
    EStatNode::Descriptor routerL2[IsisRouterStatsNode::kL2Count];
    EStatNode::Descriptor neighbourL1[IsisNeighbourStatsNode::kL1Count];
    EStatNode::Descriptor neighbourL2[IsisNeighbourStatsNode::kL2Count];

    IsisStatTables()
    {
        for (int i = 0; i < IsisPortStatsNode::kCount; ++i) {
            port[i] = EStatNode::Counter(i < kPortOwnStats ? std::string(kPortStatNames[i])
                                                           : std::string("ISIS Aggregated ") + kPortStatNames[i]);
        }
        for (int i = 0; i < IsisRouterStatsNode::kL1Count; ++i) routerL1[i] = EStatNode::Counter(kRouterL1StatNames[i]);
        for (int i = 0; i < IsisRouterStatsNode::kL2Count; ++i) routerL2[i] = EStatNode::Counter(kRouterL2StatNames[i]);
        neighbourL1[0] = EStatNode::Text(kNeighbourL1StatNames[0], IsisNeighbourStatsNode::kStateTextSize);
        for (int i = 1; i < IsisNeighbourStatsNode::kL1Count; ++i) {
            neighbourL1[i] = EStatNode::Counter(kNeighbourL1StatNames[i]);
        }
        neighbourL2[0] = EStatNode::Text(kNeighbourL2StatNames[0], IsisNeighbourStatsNode::kStateTextSize);
        for (int i = 1; i < IsisNeighbourStatsNode::kL2Count; ++i) {
            neighbourL2[i] = EStatNode::Counter(kNeighbourL2StatNames[i]);
        }
    }
};

const IsisStatTables& TheIsisStatTables()
{
    static const IsisStatTables tables;
    return tables;
}

std::string IsisNodePath(uint32_t port, const std::string& subPath)
{
    return EStatNode::BasePath(port, "ISIS") + "/" + subPath;
}

// The sub-paths of a router's node at a level and of its neighbours'
// nodes below it.
std::string RouterSubPath(int level, const std::string& routerId)
{
    return (level == 1 ? "L1/RouterID-" : "L2/RouterID-") + routerId;
}

std::string NeighbourSubPath(int level, const std::string& routerId, const std::string& neighbourId)
{
    return RouterSubPath(level, routerId) + "/NeighborID-" + neighbourId;
}

// The node of a path on a port, kept for the life of the process as the
// host keeps the record it was given: `ready` creates it with the host the
// first time (made true) or, when it had a record already, readies it
// again (made false) after its counters went back to 0.
template <class Node, class Ready>
Node& KeptNodeOfPath(uint32_t port, const std::string& path, bool enabled, Ready ready)
{
    static std::mutex lock;
    static auto* nodes = new std::map<std::pair<uint32_t, std::string>, std::unique_ptr<Node>>();
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<Node>& node = (*nodes)[{port, path}];
    if (!node) node = std::make_unique<Node>();
    node->SetEnabled(enabled);
    const bool made = !node->HasNode();
    if (!made) node->ResetCounters();
    ready(*node, made);
    return *node;
}

// The host's statistics registration asks for IS-IS statistics by name.
struct IsisStatIndexRegistration {
    IsisStatIndexRegistration() { SetStatIndexFinder(kStatGroupISIS, &GetIsisStatisticIndex); }
} g_isisStatIndexRegistration;

}  // namespace

int GetIsisStatisticIndex(const std::string& name)
{
    for (int i = 0; i < 32; ++i) {
        if (name == kIsisStatisticNames[i]) return i;
    }
    return -1;
}

const char* GetIsisStatisticName(int index)
{
    return index >= 0 && index < 32 ? kIsisStatisticNames[index] : "Unknown";
}

int RegisterIsisStatistics(uint32_t port, uint32_t context)
{
    CPFMessaging* messaging = EmProto_GetCPFMessaging();
    for (uint32_t i = 0; i < EISISInterfaceStat::kCount; ++i) {
        messaging->RegisterStatistic(port, context, i);
    }
    return 0;
}

void AddToIsisStatList(EmProto_EStatList* list, int32_t id, int32_t delta)
{
    if (list == nullptr || delta == 0) return;
    if (delta > 0) {
        list->IncrementStat(id, delta);
    } else {
        list->DecrementStat(id, -delta);
    }
}

void CountIsisStatPair(EmProto_EStatList* list, int32_t first, int32_t second)
{
    if (list != nullptr) list->IncrementStats(first, second, 1);
}

EISISGroupRecordCounts CountGroupRecords(const EISISBaseLinkState& pdu, bool withMacReachability)
{
    // The counts wrap at 256, as the CLV's count fields do.
    EISISGroupRecordCounts counts;
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        const EISISClvField* field = clv.Get();
        if (field == nullptr) continue;
        if (field->GetType() == EISISClvRows::CodeOf<EISISGroupAddressClv>()) {
            if (const auto* groups = dynamic_cast<const EISISGroupAddressClv*>(field)) {
                for (const auto& sub : groups->macGroups) counts.macGroups += static_cast<uint8_t>(sub.records.size());
                for (const auto& sub : groups->ipv4Groups) counts.ipv4Groups += static_cast<uint8_t>(sub.records.size());
                for (const auto& sub : groups->ipv6Groups) counts.ipv6Groups += static_cast<uint8_t>(sub.records.size());
            }
        } else if (field->GetType() == EISISClvRows::CodeOf<EISISMACReachabilityTLV>() && withMacReachability) {
            if (const auto* macs = dynamic_cast<const EISISMACReachabilityTLV*>(field)) {
                counts.unicastMacs += static_cast<uint8_t>(macs->macs.size());
            }
        }
    }
    return counts;
}

// --- port node ------------------------------------------------------------------------

const EStatNode::Descriptor* IsisPortStatsNode::GetTable(int& count)
{
    count = kCount;
    return TheIsisStatTables().port;
}

int IsisPortStatsNode::Create(uint32_t port)
{
    Layout layout{nullptr, 0, kIsisTextWord};
    layout.table = GetTable(layout.count);
    return EStatNode::Create(layout, IsisNodePath(port, std::string()));
}

int IsisPortStatsNode::Reset()
{
    ResetCounters();
    return 0;
}

IsisPortStatsNode& IsisPortStatsNode::ForPort(uint32_t port)
{
    return ForPortOf<IsisPortStatsNode>(port);
}

// --- router node -------------------------------------------------------------------------

const EStatNode::Descriptor* IsisRouterStatsNode::GetTable(int level, int& count)
{
    if (level == 1) {
        count = kL1Count;
        return TheIsisStatTables().routerL1;
    }
    count = kL2Count;
    return TheIsisStatTables().routerL2;
}

int IsisRouterStatsNode::Create(int level, uint32_t port, const std::string& routerId)
{
    Layout layout{nullptr, 0, kIsisTextWord};
    layout.table = GetTable(level, layout.count);
    if (EStatNode::Create(layout, IsisNodePath(port, RouterSubPath(level, routerId))) != 0) return -1;
    m_level = level;
    return 0;
}

IsisRouterStatsNode& IsisRouterStatsNode::ForRouter(int level, uint32_t port, const std::string& routerId)
{
    return KeptNodeOfPath<IsisRouterStatsNode>(port, RouterSubPath(level, routerId), true,
                                               [&](IsisRouterStatsNode& node, bool made) {
                                                   if (made) node.Create(level == 1 ? 1 : 2, port, routerId);
                                               });
}

int IsisRouterStatsNode::CreateL1(uint32_t port, const std::string& routerId) { return Create(1, port, routerId); }

int IsisRouterStatsNode::CreateL2(uint32_t port, const std::string& routerId) { return Create(2, port, routerId); }

int IsisRouterStatsNode::ResetAt(int level)
{
    if (m_level == level) ResetCounters();
    return 0;
}

int IsisRouterStatsNode::ResetL1() { return ResetAt(1); }

int IsisRouterStatsNode::ResetL2() { return ResetAt(2); }

// --- neighbour node ------------------------------------------------------------------------

const EStatNode::Descriptor* IsisNeighbourStatsNode::GetTable(int level, int& count)
{
    if (level == 1) {
        count = kL1Count;
        return TheIsisStatTables().neighbourL1;
    }
    count = kL2Count;
    return TheIsisStatTables().neighbourL2;
}

int IsisNeighbourStatsNode::Create(int level, uint32_t port, const std::string& subPath)
{
    Layout layout{nullptr, 0, kIsisTextWord};
    layout.table = GetTable(level, layout.count);
    if (EStatNode::Create(layout, IsisNodePath(port, subPath)) != 0) return -1;
    m_level = level;
    SetText("Init");
    return 0;
}

int IsisNeighbourStatsNode::CreateL1(uint32_t port, const std::string& routerId, const std::string& neighbourId)
{
    return Create(1, port, NeighbourSubPath(1, routerId, neighbourId));
}

int IsisNeighbourStatsNode::CreateL2(uint32_t port, const std::string& routerId, const std::string& neighbourId)
{
    return Create(2, port, NeighbourSubPath(2, routerId, neighbourId));
}

struct IsisNeighbourStatsNode::Keeper {
    // The port and the router path ("L1/RouterID-...").
    using Router = std::pair<uint32_t, std::string>;
    struct Kept {
        std::unique_ptr<IsisNeighbourStatsNode> node;
        size_t holds = 0;
        size_t up = 0;  // of the holds, those whose adjacency is up
        // Its place among the idle ones, while no record holds it and the
        // host may still take it back.
        std::optional<std::list<std::string>::iterator> idle;
        // The host would not take it back: it stays the system's, and is
        // never offered again, so that the refusal costs later systems
        // nothing and is said once.
        bool refused = false;
    };
    explicit Keeper(Router of) : router(std::move(of)) {}
    const Router router;
    std::map<std::string, Kept> systems;
    std::list<std::string> idle;  // the systems of the idle nodes, longest idle first
    size_t refusedIdle = 0;       // the idle nodes the host would not take back
    // The engines (circuits) of the router that run now: once the last one
    // ends, the router is gone or runs under another system id.
    size_t circuits = 0;
    // No engine of the router runs: each node goes once it is idle.
    bool retired = false;

    // Offers a system's idle node back to the host (a node it refused
    // before is not offered again): true when the host took it back and
    // the node may be freed. A new refusal names the system in `refused`.
    static bool TakenBack(const std::string& system, Kept& kept, std::vector<std::string>& refused)
    {
        // A host without the call keeps every node it was given: that is
        // no refusal, and nothing to say.
        if (kept.refused || !EStatNode::HostTakesNodesBack()) return false;
        if (kept.node->Remove() == 0) return true;
        kept.refused = true;
        refused.push_back(system);
        return false;
    }

    // Room for the node of one more system: while the bound is reached the
    // node idle longest goes, taken back from the host first; one the host
    // keeps stays its system's and the next idle one goes instead. False
    // when idle nodes the host keeps fill the bound.
    bool MakeRoom(std::vector<std::string>& refused)
    {
        if (!EStatNode::HostTakesNodesBack()) return systems.size() < kNeighbourNodesPerRouter || idle.empty();
        while (systems.size() >= kNeighbourNodesPerRouter && !idle.empty()) {
            const auto oldest = systems.find(idle.front());
            idle.pop_front();
            oldest->second.idle.reset();
            if (TakenBack(oldest->first, oldest->second, refused)) {
                systems.erase(oldest);
            } else {
                ++refusedIdle;
            }
        }
        return systems.size() < kNeighbourNodesPerRouter || refusedIdle == 0;
    }

    // The keepers by port and router path, and those retired while records
    // that outlive the router's engines still hold some of their nodes: the
    // holds are given back here, and a retired keeper goes with its last
    // node. A router path that runs again gets a new keeper beside the
    // retired one.
    struct All {
        // Guards every keeper and the holds of its nodes: the records of
        // other routers and ports come and go on other dispatcher threads.
        std::mutex lock;
        std::map<Router, std::unique_ptr<Keeper>> byRouter;
        std::map<const Keeper*, std::unique_ptr<Keeper>> retired;
    };
    static All& Keepers()
    {
        static auto* all = new All();
        return *all;
    }
    // The keeper of a router path that runs, made at its first use; under
    // the keepers' lock.
    static Keeper& Of(All& all, const Router& router)
    {
        std::unique_ptr<Keeper>& keeper = all.byRouter[router];
        if (!keeper) keeper = std::make_unique<Keeper>(router);
        return *keeper;
    }
};

EStatNodeHold IsisNeighbourStatsNode::ForNeighbour(int level, uint32_t port, const std::string& routerId,
                                                   const std::string& neighbourId, bool enabled,
                                                   std::vector<std::string>* refused)
{
    const int at = level == 1 ? 1 : 2;
    std::vector<std::string> unsaid;
    Keeper::All& keepers = Keeper::Keepers();
    std::lock_guard<std::mutex> guard(keepers.lock);
    Keeper& keeper = Keeper::Of(keepers, {port, RouterSubPath(at, routerId)});
    auto found = keeper.systems.find(neighbourId);
    if (found == keeper.systems.end()) {
        if (!keeper.MakeRoom(refused != nullptr ? *refused : unsaid)) return {};
        found = keeper.systems.emplace(neighbourId, Keeper::Kept{}).first;
        found->second.node = std::make_unique<IsisNeighbourStatsNode>();
        found->second.node->m_keeper = &keeper;
        found->second.node->m_system = neighbourId;
    }
    Keeper::Kept& kept = found->second;
    IsisNeighbourStatsNode& node = *kept.node;
    // A node already held is the adjacency of another circuit of the
    // router to the system: it stays as that one left it.
    if (kept.holds == 0) {
        if (kept.idle) {
            keeper.idle.erase(*kept.idle);
            kept.idle.reset();
        } else if (kept.refused) {
            --keeper.refusedIdle;
        }
        node.SetEnabled(enabled);
        if (!node.HasNode()) {
            node.Create(at, port, NeighbourSubPath(at, routerId, neighbourId));
        } else {
            node.ResetCounters();
            node.SetText("Init");
        }
    }
    ++kept.holds;
    return EStatNodeHold(&node, EStatNodeGiveBack{&IsisNeighbourStatsNode::GiveBack});
}

void IsisNeighbourStatsNode::SetHeldState(EStatNodeHold& hold, bool up)
{
    auto* node = static_cast<IsisNeighbourStatsNode*>(hold.get());
    if (node == nullptr) return;
    if (node->m_keeper == nullptr) {
        node->SetText(up ? "Full" : "Init");
        return;
    }
    Keeper::All& keepers = Keeper::Keepers();
    std::lock_guard<std::mutex> guard(keepers.lock);
    Keeper::Kept& kept = node->m_keeper->systems.at(node->m_system);
    bool& was = hold.get_deleter().up;
    if (was != up) {
        was = up;
        if (up) {
            ++kept.up;
        } else {
            --kept.up;
        }
    }
    node->SetText(kept.up != 0 ? "Full" : "Init");
}

void IsisNeighbourStatsNode::GiveBack(EStatNode* given, bool up)
{
    auto* node = static_cast<IsisNeighbourStatsNode*>(given);
    Keeper::All& keepers = Keeper::Keepers();
    std::lock_guard<std::mutex> guard(keepers.lock);
    Keeper* keeper = node->m_keeper;
    const auto found = keeper->systems.find(node->m_system);
    Keeper::Kept& kept = found->second;
    if (up) --kept.up;
    if (--kept.holds != 0) {
        // An adjacency of another circuit goes on; the node shows its state.
        if (kept.up == 0) node->SetText("Init");
        return;
    }
    // The last adjacency to the system at this level went.
    if (keeper->retired) {
        // No router's log is left to say a refusal in; the host keeps the
        // record it would not give back, as it keeps those never removed.
        std::vector<std::string> unsaid;
        Keeper::TakenBack(found->first, kept, unsaid);
        keeper->systems.erase(found);
        if (keeper->systems.empty()) keepers.retired.erase(keeper);
        return;
    }
    node->ResetAt(node->m_level);
    if (kept.refused) {
        ++keeper->refusedIdle;
    } else {
        kept.idle = keeper->idle.insert(keeper->idle.end(), node->m_system);
    }
}

void IsisNeighbourStatsNode::CircuitBegins(int level, uint32_t port, const std::string& routerId)
{
    Keeper::All& keepers = Keeper::Keepers();
    std::lock_guard<std::mutex> guard(keepers.lock);
    ++Keeper::Of(keepers, {port, RouterSubPath(level == 1 ? 1 : 2, routerId)}).circuits;
}

void IsisNeighbourStatsNode::CircuitGone(int level, uint32_t port, const std::string& routerId,
                                         std::vector<std::string>* refused)
{
    std::vector<std::string> unsaid;
    Keeper::All& keepers = Keeper::Keepers();
    std::lock_guard<std::mutex> guard(keepers.lock);
    const auto found = keepers.byRouter.find({port, RouterSubPath(level == 1 ? 1 : 2, routerId)});
    if (found == keepers.byRouter.end() || found->second->circuits == 0 || --found->second->circuits != 0) return;
    std::unique_ptr<Keeper> keeper = std::move(found->second);
    keepers.byRouter.erase(found);
    keeper->retired = true;
    keeper->idle.clear();
    keeper->refusedIdle = 0;
    for (auto kept = keeper->systems.begin(); kept != keeper->systems.end();) {
        if (kept->second.holds != 0) {
            ++kept;
            continue;
        }
        Keeper::TakenBack(kept->first, kept->second, refused != nullptr ? *refused : unsaid);
        kept = keeper->systems.erase(kept);
    }
    if (!keeper->systems.empty()) keepers.retired.emplace(keeper.get(), std::move(keeper));
}

size_t IsisNeighbourStatsNode::KeptNeighbourNodes(int level, uint32_t port, const std::string& routerId)
{
    const Keeper::Router router{port, RouterSubPath(level, routerId)};
    Keeper::All& keepers = Keeper::Keepers();
    std::lock_guard<std::mutex> guard(keepers.lock);
    const auto found = keepers.byRouter.find(router);
    size_t kept = found != keepers.byRouter.end() ? found->second->systems.size() : 0;
    for (const auto& [at, keeper] : keepers.retired) {
        if (keeper->router == router) kept += keeper->systems.size();
    }
    return kept;
}

int IsisNeighbourStatsNode::ResetAt(int level)
{
    if (m_level != level || !IsEnabled() || !HasNode()) return 0;
    SetText("Down");
    ResetCounters();
    return 0;
}

int IsisNeighbourStatsNode::ResetL1() { return ResetAt(1); }

int IsisNeighbourStatsNode::ResetL2() { return ResetAt(2); }
