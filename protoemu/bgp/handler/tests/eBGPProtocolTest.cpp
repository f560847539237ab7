// BGP as a protocol of a port's host configuration: the interfaces its
// neighbour ranges need, the binding of a range to the interface the host
// names, the sessions' port filter, and what the port's owner keeps in the
// root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eBGPProtocol.h"
#include "eInterfaceTable.h"
#include "eProtocolOwner.h"
#include "recordingFilterManager.h"

namespace {

using EBGP::ConfigNeighborRange;

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// One requirement as the host reads it.
struct Seen {
    std::string address;
    int32_t maskLength;
    bool connected;
    std::string gateway;
    std::vector<uint32_t> path;
    uint32_t index;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    os << s.address << "/" << s.maskLength << (s.connected ? " connected" : "") << " via " << s.gateway << " [";
    for (uint32_t id : s.path) os << id << " ";
    return os << "] #" << s.index;
}

std::vector<Seen> Requirements(const EBGPServer* root)
{
    CInterfaceRequirementsList list(7);
    CollectBgpInterfaceRequirements(root, list);
    std::vector<Seen> seen;
    for (CInterfaceRequirements& r : list.Items()) {
        Seen s{};
        EmProto_EIPAddress address;
        EmProto_EIPAddress gateway;
        EXPECT_TRUE(r.GetIPAddress(address));
        EXPECT_TRUE(r.GetMaskLength(s.maskLength));
        EXPECT_TRUE(r.GetConnected(s.connected));
        EXPECT_TRUE(r.GetIPv4ConnectedIP(gateway));
        s.address = address.ToString();
        s.gateway = gateway.ToString();
        for (const auto& link : r.GetLinks()) {
            EXPECT_EQ(link->serverKind, CInterfaceRequirementsLink::kBgp);
            EXPECT_TRUE(link->hasIndex);
            s.path = link->ids.AsVector();
            s.index = link->index;
            seen.push_back(s);
        }
    }
    return seen;
}

ConfigNeighborRange Range(const char* local, uint32_t peers)
{
    ConfigNeighborRange range;
    range.SetLocalAddress(Ip(local));
    range.SetNumberOfPeers(peers);
    return range;
}

}  // namespace

TEST(BGPInterfaceRequirements, OnePerPeerOfEveryEnabledRangeOfTheDefaultKind)
{
    EBGPServer root;
    root.AddNeighborRange(Range("10.1.1.1", 3));
    EXPECT_EQ(Requirements(&root), (std::vector<Seen>{{"10.1.1.1", 24, true, "10.1.1.1", {3, 1}, 0},
                                                      {"10.1.1.2", 24, true, "10.1.1.1", {3, 1}, 1},
                                                      {"10.1.1.3", 24, true, "10.1.1.1", {3, 1}, 2}}));

    ConfigNeighborRange off = Range("10.2.0.1", 2);
    off.SetEnabled(false);
    root.AddNeighborRange(off);
    ConfigNeighborRange cpf = Range("10.3.0.1", 2);
    std::vector<uint32_t> kind = {EInterfaceAccessor::kFieldKind};
    EmProto_EArchive text;
    text.SetMode(EmProto_EArchive::kModeStoring);
    text << std::string("CpfInterface");
    EmProto_EArchive in;
    in.SetBuffer(text.GetBuffer(), false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    ASSERT_TRUE(cpf.GetInterfaceReference().ProcessEdit(kind.begin(), kind.end(), in));
    root.AddNeighborRange(cpf);
    ConfigNeighborRange v6 = Range("2001:db8::1", 2);
    root.AddNeighborRange(v6);
    ConfigNeighborRange none = Range("10.4.0.1", 2);
    EmProto_EIPAddress unset;
    unset.SetFamily(0);
    none.SetLocalAddress(unset);
    root.AddNeighborRange(none);
    const std::vector<Seen> seen = Requirements(&root);
    ASSERT_EQ(seen.size(), 5u) << "the disabled range, the other kind and the range without a family add nothing";
    EXPECT_EQ(seen[3], (Seen{"2001:DB8:0:0:0:0:0:1", 64, true, "2001:DB8:0:0:0:0:0:1",
                             {3, 4}, 0}));
    EXPECT_EQ(seen[4].address, "2001:DB8:0:0:0:0:0:2");
    EXPECT_TRUE(Requirements(nullptr).empty());
}

// A referenced interface gives an IPv4 range its address and its gateway.
TEST(BGPInterfaceRequirements, TheReferencedInterfaceGivesAddressAndGateway)
{
    EmProto_EInterfaceTable table;
    std::vector<uint32_t> refs;
    for (const char* gateway : {"10.0.0.254", "0.0.0.0"}) {
        EmProto_EInterfaceItem item;
        item.GetIPv4Item().SetEnabled(true);
        item.GetIPv4Item().SetAddress(Ip(refs.empty() ? "10.0.0.2" : "10.0.1.2"));
        item.GetIPv4Item().SetGateway(Ip(gateway));
        refs.push_back(table.GetInterface(table.AddInterface(item))->GetOwnerReference());
    }
    EBGPServer root;
    root.SetInterfaceTable(&table);
    for (uint32_t ref : refs) {
        ConfigNeighborRange range = Range("192.168.0.1", 2);
        range.SetInterfaceIds({ref});
        root.AddNeighborRange(range);
    }
    EXPECT_EQ(Requirements(&root), (std::vector<Seen>{{"10.0.0.2", 24, true, "10.0.0.254", {3, 1}, 0},
                                                      {"10.0.0.3", 24, true, "10.0.0.254", {3, 1}, 1},
                                                      {"10.0.1.2", 24, true, "10.0.1.2", {3, 2}, 0},
                                                      {"10.0.1.3", 24, true, "10.0.1.2", {3, 2}, 1}}))
        << "an unset gateway gives way to the local address";
}

TEST(BGPInterfaceLink, TheRangeTakesTheNamedInterfaceIntoItsList)
{
    EBGPServer root;
    ConfigNeighborRange range = Range("10.1.1.1", 1);
    range.SetInterfaceIds({5});
    root.AddNeighborRange(range);
    EmProto_ECommandLog log;
    const EmProto_EComponentId path(std::vector<uint32_t>{3, 1});
    EXPECT_EQ(BindBgpNeighborRange(&root, path, log, 9), 1);
    EXPECT_EQ(root.FindNeighborRange(path)->GetInterfaceReference().GetIds(), (std::vector<uint32_t>{5, 9}));
    EXPECT_EQ(BindBgpNeighborRange(&root, path, log, 9), 1);
    EXPECT_EQ(root.FindNeighborRange(path)->GetInterfaceReference().GetIds(), (std::vector<uint32_t>{5, 9}));
    EXPECT_EQ(log.GetSize(), 2u);
    EXPECT_EQ(BindBgpNeighborRange(&root, EmProto_EComponentId(std::vector<uint32_t>{3, 2}), log, 9), 0);
    EXPECT_EQ(BindBgpNeighborRange(nullptr, path, log, 9), 0);
    EXPECT_EQ(log.GetSize(), 2u) << "no command for a range that is not there";

    // The descriptor's binder for the BGP link kind.
    ProtocolConfig::ProtocolOwner<EBGPServer> owner(true, "BGP", EBGPServer::kProtocolType);
    owner.GetRoot()->AddNeighborRange(Range("10.1.1.1", 1));
    const EProtocolDescriptor d = EBGPProtocolDescriptor();
    ASSERT_EQ(d.host.binders.size(), 1u);
    EXPECT_EQ(d.host.binders[0].serverKind, CInterfaceRequirementsLink::kBgp);
    CInterfaceRequirementsLink link;
    link.ids = path;
    link.interfaceId = 12;
    EmProto_ECommandLog ownerLog;
    d.host.binders[0].bind(owner, link, ownerLog);
    EXPECT_EQ(owner.GetRoot()->FindNeighborRange(path)->GetInterfaceReference().GetIds(),
              (std::vector<uint32_t>{12}));
}

TEST(BGPPortFilter, TheSessionsTcpPort)
{
    RecordingFilterManager filters;
    AddBgpPortFilter(&filters);
    RemoveBgpPortFilter(&filters);
    AddBgpPortFilter(nullptr);
    RemoveBgpPortFilter(nullptr);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"add tcp 179", "remove tcp 179"}));
}

// The port-value notification reaches the root's port-state flag, which
// the root archives and the running state reads back; the owner links the
// root with the port's interface table.
TEST(BGPOwner, ThePortValueIsTheRootsPortStateFlag)
{
    ProtocolConfig::ProtocolOwner<EBGPServer> owner(true, "BGP", EBGPServer::kProtocolType);
    owner.ClearPending();
    owner.SetStatsEnabled(true);
    EXPECT_TRUE(owner.GetRoot()->GetPortStateFlag());
    EXPECT_TRUE(owner.GetStatsEnabled());
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    owner.SerializeOut(out);
    ProtocolConfig::ProtocolOwner<EBGPServer> back(true, "BGP", EBGPServer::kProtocolType);
    EmProto_EArchive in;
    in.SetBuffer(out.GetBuffer(), false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    back.SerializeIn(in);
    EXPECT_TRUE(back.GetStatsEnabled());
    owner.SetStatsEnabled(false);
    EXPECT_FALSE(owner.GetRoot()->GetPortStateFlag());

    EmProto_EInterfaceTable table;
    owner.SetInterfaceTable(&table);
    EXPECT_EQ(owner.GetRoot()->GetInterfaceTable(), &table);
}

// The host's chunk transfers of a BGP root run with the opaque-route switch
// off, and leave it on.
TEST(BGPOwner, ChunkTransfersRunWithTheOpaqueRouteSwitchOff)
{
    const EProtocolDescriptor d = EBGPProtocolDescriptor();
    ASSERT_TRUE(d.host.chunkScope);
    bool inside = true;
    d.host.chunkScope([&] { inside = EBGP::IsOpaqueRouteArchiveOn(); });
    EXPECT_FALSE(inside);
    EXPECT_TRUE(EBGP::IsOpaqueRouteArchiveOn());
}
