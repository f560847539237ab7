// The dispatch of received RSVP packets: crafted packets, the state
// machines registered for them, and the events each one gets; tshark reads
// the same bytes and must find the session and sender fields the dispatch
// routed by.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "eRSVPReferee.h"
#include "rsvpPacketTestSupport.h"

using namespace rsvppackettest;
using EmProto_eHal::Protocol::RSVPEgressKey;
using EmProto_eHal::Protocol::RSVPIngressKey;
using EmProto_eHal::Protocol::RSVPLspKey;
namespace RSVPMessageFlag = EmProto_eHal::Protocol::RSVPMessageFlag;
using EmProto_eHal::Protocol::RSVPNeighborKey;
using EmProto_eHal::Protocol::RSVPReceiveTally;

namespace {

using Lines = std::vector<std::string>;
using Listeners = std::map<std::string, LineListener*>;

const char* const kPeer = "10.0.0.1";
const char* const kUs = "10.0.0.2";

RSVPIngressKey Ingress(int interfaceIndex, const char* endPoint = "2.2.2.2", uint16_t tunnelId = 5)
{
    return {tunnelId, Ip(kPeer), Ip(kUs), Ip(endPoint), interfaceIndex};
}
RSVPEgressKey Egress(int interfaceIndex, const char* endPoint = "2.2.2.2")
{
    return {Ip(endPoint), interfaceIndex};
}
RSVPNeighborKey Neighbor(int interfaceIndex)
{
    return {Ip(kPeer), Ip(kUs), 1, interfaceIndex};
}
RSVPLspKey SubLsp(uint16_t subGroupId)
{
    RSVPLspKey k;
    k.tunnelId = 5;
    k.lspId = 3;
    k.subGroupId = subGroupId;
    k.tunnelSender = Ip("1.1.1.1");
    k.source = Ip(kPeer);
    k.destination = Ip(kUs);
    k.tunnelEndPoint = Ip("0.0.0.7");
    k.interfaceIndex = 4;
    return k;
}

EmProto_EBlob P2MPResv()
{
    return MessageOf(2, {P2MPSession("0.0.0.7", 5), Hop("10.0.0.2"), TimeValues(), Style(0x0A),
                         P2MPFilterSpec("1.1.1.1", 3, 0), Label(16), P2MPFilterSpec("1.1.1.1", 3, 1), Label(17),
                         P2MPFilterSpec("1.1.1.1", 3, 2), Label(18)});
}

EmProto_EBlob AckDesiredPath()
{
    return Path("2.2.2.2", 5, {MessageId(true, 9, 77)});
}

struct Case {
    const char* name;
    EmProto_EBlob payload;
    uint8_t ttl;
    bool cpf;
    int interfaceIndex;
    // Registers the state machines of the case with the protocol object.
    std::function<void(RSVP&, Listeners&)> registerTargets;
    std::map<std::string, Lines> events;  // per listener, in posting order
    std::vector<std::string> traces;      // texts the trace holds
    RSVPReceiveTally::Reason tallied;     // the reason counted once at least
};

LineListener* Add(DispatchLab& lab, Listeners& l, const std::string& name)
{
    return l[name] = lab.Listener();
}

std::vector<Case> Cases(DispatchLab& lab)
{
    const std::string pathBytes = std::to_string(Path().GetSize());
    const std::string resvBytes = std::to_string(Resv().GetSize());
    return {
        {"Hello with TTL 1 reaches its neighbour", Hello(), 1, false, 4,
         [&](RSVP& r, Listeners& l) { r.InsertNeighbor(Neighbor(4), Add(lab, l, "neighbour")); },
         {{"neighbour", {"9 type 20 tail 0.0.0.0 tunnel 0 sub 0/0 rr 0 from 10.0.0.1 bytes 20"}}},
         {},
         RSVPReceiveTally::kDelivered},
        {"Path with ACK_Desired also asks its egress for an acknowledgement", AckDesiredPath(), 64, false, 4,
         [&](RSVP& r, Listeners& l) { r.InsertEgress(Egress(4), Add(lab, l, "egress")); },
         {{"egress",
           {"9 type 1 tail 2.2.2.2 tunnel 5 sub 0/0 rr 0 from 10.0.0.1 bytes " +
                std::to_string(AckDesiredPath().GetSize()),
            "29 id " + std::to_string(0x01000009u) + "/77"}}},
         {},
         RSVPReceiveTally::kDelivered},
        {"Resv reaches its ingress", Resv(), 64, false, 4,
         [&](RSVP& r, Listeners& l) {
             r.InsertIngress(Ingress(4), Add(lab, l, "ingress"));
             r.InsertEgress(Egress(4), Add(lab, l, "egress"));
         },
         {{"ingress", {"9 type 2 tail 2.2.2.2 tunnel 5 sub 0/0 rr 0 from 10.0.0.1 bytes " + resvBytes}},
          {"egress", {}}},
         {},
         RSVPReceiveTally::kDelivered},
        {"CPF P2MP Resv goes to each sub-LSP by its FILTER_SPEC", P2MPResv(), 64, true, 4,
         [&](RSVP& r, Listeners& l) {
             for (uint16_t i : {0, 1, 2}) r.InsertIngressLsp(SubLsp(i), Add(lab, l, "sub" + std::to_string(i)));
         },
         {{"sub0", {"9 type 2 tail 0.0.0.7 tunnel 5 sub 1/0 rr 0 from 10.0.0.1 bytes " +
                    std::to_string(P2MPResv().GetSize())}},
          {"sub1", {"9 type 2 tail 0.0.0.7 tunnel 5 sub 1/1 rr 0 from 10.0.0.1 bytes " +
                    std::to_string(P2MPResv().GetSize())}},
          {"sub2", {"9 type 2 tail 0.0.0.7 tunnel 5 sub 1/2 rr 0 from 10.0.0.1 bytes " +
                    std::to_string(P2MPResv().GetSize())}}},
         {},
         RSVPReceiveTally::kDelivered},
        {"Bundle of a Path and a Resv", Bundle({Path(), Resv()}), 1, false, 4,
         [&](RSVP& r, Listeners& l) {
             r.InsertNeighbor(Neighbor(4), Add(lab, l, "neighbour"));
             r.InsertEgress(Egress(4), Add(lab, l, "egress"));
             r.InsertIngress(Ingress(4), Add(lab, l, "ingress"));
         },
         {{"neighbour", {"30"}},
          // A sub-message's bytes run to the end of the Bundle.
          {"egress", {"9 type 1 tail 2.2.2.2 tunnel 5 sub 0/0 rr 1 from 10.0.0.1 bytes " +
                      std::to_string(Path().GetSize() + Resv().GetSize())}},
          {"ingress", {"9 type 2 tail 2.2.2.2 tunnel 5 sub 0/0 rr 1 from 10.0.0.1 bytes " + resvBytes}}},
         {"Received RSVP Bundle Message with SubMessages: Path Message Resv Message \n"},
         RSVPReceiveTally::kDelivered},
        {"Bundle under 8 bytes", rsvptest::Bytes("11 0c 00 00 01 00"), 1, false, 4,
         [&](RSVP& r, Listeners& l) { r.InsertNeighbor(Neighbor(4), Add(lab, l, "neighbour")); },
         {{"neighbour", {}}},
         {"Received RSVP Bundle Message with SubMessages: \n"},
         RSVPReceiveTally::kCutShort},
        {"Path without its egress", Path(), 64, false, 4,
         [&](RSVP& r, Listeners& l) { r.InsertIngress(Ingress(4), Add(lab, l, "ingress")); },
         {{"ingress", {}}},
         {"Packet dropped as no matching Ingress / Egress / Neighbor configuration was found : \n"
          "RSVP Descriptor\nSource Address: 10.0.0.1\nDestination Address: 10.0.0.2\nTail IP/P2MP Id: 2.2.2.2\n"
          "Tunnel Id: 5\nTarget State Machine: Egress \nInterface index : 4\n=== Packet Hex Dump===\n10 01 "},
         RSVPReceiveTally::kUnmatched},
        {"Resv without interface information matches only index -1", Resv(), 64, false, -1,
         [&](RSVP& r, Listeners& l) {
             r.InsertIngress(Ingress(4), Add(lab, l, "on 4"));
             r.InsertIngress(Ingress(-1), Add(lab, l, "on -1"));
         },
         {{"on 4", {}}, {"on -1", {"9 type 2 tail 2.2.2.2 tunnel 5 sub 0/0 rr 0 from 10.0.0.1 bytes " + resvBytes}}},
         {},
         RSVPReceiveTally::kDelivered},
    };
}

TEST(RSVPDispatch, CraftedPacketsReachTheirStateMachines)
{
    const std::size_t n = [] {
        DispatchLab lab;
        return Cases(lab).size();
    }();
    for (std::size_t i = 0; i < n; ++i) {
        DispatchLab lab;
        Case c = Cases(lab)[i];
        SCOPED_TRACE(c.name);
        lab.services.cpf = c.cpf;
        Listeners listeners;
        c.registerTargets(lab.rsvp, listeners);
        lab.Dispatch(Datagram(c.payload, kPeer, kUs, c.ttl), c.interfaceIndex);
        for (const auto& [name, expected] : c.events) {
            ASSERT_TRUE(listeners.count(name)) << name;
            EXPECT_EQ(DispatchLab::Await(listeners[name], expected.size()), expected) << name;
        }
        const std::string traced = lab.tracer.Lines();
        for (const std::string& t : c.traces) EXPECT_NE(traced.find(t), std::string::npos) << traced;
        EXPECT_GE(lab.Tally(c.tallied), 1u);
    }
}

// tshark's reading of the same bytes names the sessions and senders the
// dispatch found.
TEST(LiveRSVPDispatchReferee, TsharkReadsTheSessionsAndSendersTheDispatchRoutedBy)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    DispatchLab lab;
    for (Case& c : Cases(lab)) {
        if (c.payload.GetSize() < 8) continue;
        SCOPED_TRACE(c.name);
        lab.services.cpf = c.cpf;
        ReceivedPacket p(Datagram(c.payload, kPeer, kUs, c.ttl));
        RSVP::DescriptorList list;
        bool bundle = false;
        ASSERT_TRUE(lab.rsvp.ParseMessages(list, p.packet, bundle));
        Lines endPoints, tunnels, lspIds, subGroups;
        for (const auto& d : list) {
            const uint16_t f = d->GetMessageFlags();
            if ((f & (RSVPMessageFlag::kSessionless | RSVPMessageFlag::kBundle)) != 0) continue;
            endPoints.push_back(d->GetTunnelEndPoint().ToString());
            tunnels.push_back(std::to_string(d->GetTunnelId()));
            if (d->GetSubLsp()) {
                lspIds.push_back(std::to_string(d->GetLspId()));
                subGroups.push_back(std::to_string(d->GetSubGroupId()));
            }
        }
        const RsvpReferee::Verdict v =
            RsvpReferee::Judge({RsvpReferee::Packet(c.payload.GetData(), c.payload.GetData() + c.payload.GetSize())});
        // tshark checks the checksums of a Bundle's sub-messages, not the
        // Bundle's own; the dispatch checked that one.
        EXPECT_TRUE(v.problems.empty()) << v.problems;
        EXPECT_NE(v.checksums, 0u);
        EXPECT_EQ(v.correctChecksums, bundle ? v.checksums - 1 : v.checksums) << v.verbose;
        Lines theirEndPoints = v.Values("rsvp.session.ip");
        for (const std::string& id : v.Values("rsvp.session.p2mp_id")) {
            theirEndPoints.push_back(EmProto_EIPAddress(Ip(("0.0.0." + id).c_str())).ToString());
        }
        if (c.cpf) {
            // One descriptor per sub-LSP, each with the message's one SESSION.
            for (const std::string& e : endPoints) EXPECT_EQ(Lines{e}, theirEndPoints);
            EXPECT_EQ(lspIds, v.Values("rsvp.sender.lsp_id"));
            EXPECT_EQ(subGroups, v.Values("rsvp.template_filter.sub_group_id"));
        } else {
            EXPECT_EQ(endPoints, theirEndPoints);
            EXPECT_EQ(tunnels, v.Values("rsvp.session.tunnel_id"));
        }
    }
}

TEST(RSVPDispatch, DropsWhatCannotBeReadAndCountsWhy)
{
    EmProto_EBlob otherVersion = Resv();
    otherVersion[0] = 0x20;
    EmProto_EBlob longer = Resv();
    longer[7] = static_cast<unsigned char>(longer[7] + 4);
    EmProto_EBlob badSum = Resv();
    badSum[3] ^= 0xFF;
    EmProto_EBlob unknown = MessageOf(99, {Session("2.2.2.2", 5)});
    EmProto_EBlob shortLength = Resv();
    shortLength[6] = 0;
    shortLength[7] = 4;
    const struct {
        EmProto_EBlob payload;
        RSVPReceiveTally::Reason reason;
    } drops[] = {
        {otherVersion, RSVPReceiveTally::kOtherVersion},
        {longer, RSVPReceiveTally::kLongerThanReceived},
        {badSum, RSVPReceiveTally::kBadChecksum},
        {unknown, RSVPReceiveTally::kUnknownType},
        {shortLength, RSVPReceiveTally::kCutShort},
        {rsvptest::Bytes("10 02 00"), RSVPReceiveTally::kCutShort},
    };
    for (const auto& d : drops) {
        DispatchLab lab;
        Listeners l;
        lab.rsvp.InsertIngress(Ingress(4), Add(lab, l, "ingress"));
        lab.rsvp.InsertEgress(Egress(4), Add(lab, l, "egress"));
        lab.Dispatch(Datagram(d.payload), 4);
        EXPECT_EQ(lab.Tally(d.reason), 1u) << d.reason;
        EXPECT_EQ(lab.Tally(RSVPReceiveTally::kDelivered), 0u) << d.reason;
        EXPECT_NE(lab.tracer.Lines().find("Packet dropped as no matching"), std::string::npos) << d.reason;
        // A zero checksum is "none sent" (RFC 2205 section 3.1.1) and is read.
        if (d.reason == RSVPReceiveTally::kBadChecksum) {
            EmProto_EBlob none = Resv();
            none[2] = none[3] = 0;
            lab.Dispatch(Datagram(none), 4);
            EXPECT_EQ(DispatchLab::Await(l["ingress"], 1).size(), 1u);
        }
    }
}

// A sub-message whose length is below its own header ends the Bundle's
// walk: it is dropped, and nothing behind it is read as a message.
TEST(RSVPDispatch, ABundleWalkEndsAtASubMessageShorterThanItsHeader)
{
    DispatchLab lab;
    Listeners l;
    lab.rsvp.InsertNeighbor(Neighbor(4), Add(lab, l, "neighbour"));
    lab.rsvp.InsertEgress(Egress(4), Add(lab, l, "egress"));
    EmProto_EBlob stub = Path();
    stub[6] = 0;
    stub[7] = 4;
    lab.Dispatch(Datagram(Bundle({stub, Path()}), kPeer, kUs, 1), 4);
    EXPECT_EQ(DispatchLab::Await(l["neighbour"], 1), Lines{"30"});
    EXPECT_EQ(lab.Tally(RSVPReceiveTally::kCutShort), 1u);
    EXPECT_EQ(lab.Tally(RSVPReceiveTally::kDelivered), 1u);
    EXPECT_TRUE(l["egress"]->Lines().empty());
}

// A Bundle whose sub-message carries ACK_Desired only in the message after
// it: the scan of the first stops at its own end.
TEST(RSVPDispatch, ScansStopAtTheirMessagesEnd)
{
    DispatchLab lab;
    Listeners l;
    lab.rsvp.InsertEgress(Egress(4), Add(lab, l, "egress"));
    lab.rsvp.InsertEgress(Egress(4, "3.3.3.3"), Add(lab, l, "second"));
    lab.Dispatch(Datagram(Bundle({Path(), Path("3.3.3.3", 6, {MessageId(true, 1, 2)})})), 4);
    EXPECT_EQ(DispatchLab::Await(l["second"], 2).size(), 2u);
    const Lines first = DispatchLab::Await(l["egress"], 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].substr(0, 8), "9 type 1");
}

TEST(RSVPLookupTables, BucketsAndKeys)
{
    DispatchLab lab;
    Listeners l;
    RSVPLspKey a = SubLsp(0), b = SubLsp(0);
    a.tunnelId = 10;
    a.lspId = 20;
    b.tunnelId = 20;
    b.lspId = 10;
    EXPECT_EQ(RSVP::HashLspKey(a), RSVP::HashLspKey(b));
    RSVPLspKey wrap = SubLsp(0);
    wrap.tunnelId = wrap.lspId = wrap.subGroupId = 0xFFFF;
    EXPECT_EQ(RSVP::HashLspKey(wrap), (3u * 0xFFFF) % RSVP::kBuckets);
    LineListener* first = Add(lab, l, "a");
    EXPECT_TRUE(lab.rsvp.InsertIngressLsp(a, first));
    EXPECT_TRUE(lab.rsvp.InsertIngressLsp(b, Add(lab, l, "b")));
    EXPECT_FALSE(lab.rsvp.InsertIngressLsp(a, Add(lab, l, "again")));
    const uint32_t bucket = lab.rsvp.LockBucket(a);
    EXPECT_EQ(lab.rsvp.FindIngressLsp(bucket, a), first);
    EXPECT_EQ(lab.rsvp.FindIngressLsp(bucket, b), l["b"]);
    lab.rsvp.UnlockBucket(bucket);
    EXPECT_TRUE(lab.rsvp.EraseIngressLsp(a));
    EXPECT_FALSE(lab.rsvp.EraseIngressLsp(a));
    // The TTL of a neighbour key is carried, not compared.
    RSVPNeighborKey n = Neighbor(4);
    EXPECT_TRUE(lab.rsvp.InsertNeighbor(n, Add(lab, l, "n")));
    n.ttl = 255;
    EXPECT_FALSE(lab.rsvp.InsertNeighbor(n, l["n"]));
    EXPECT_TRUE(lab.rsvp.EraseNeighbor(n));
}

TEST(RSVPDescriptor, MatchesAsARegisteredPattern)
{
    using namespace EmProto_eHal::Protocol;
    RSVPDescriptor pattern;
    RSVPDescriptor path;
    path.SetMessageFlags(RSVPMessageFlag::kPath);
    path.SetSourceAddress(Ip("10.0.0.1"));
    path.SetTunnelEndPoint(Ip("2.2.2.2"));
    path.SetTunnelId(5);
    EXPECT_TRUE(pattern.Equals(&path));  // zero addresses, every flag, any tunnel
    pattern.SetTunnelEndPoint(Ip("3.3.3.3"));
    EXPECT_FALSE(pattern.Equals(&path));
    RSVPDescriptor hello = path;
    hello.SetMessageFlags(RSVPMessageFlag::kHello);
    EXPECT_TRUE(pattern.Equals(&hello));  // no SESSION: the end point is not compared
    pattern.SetTunnelEndPoint(Ip("2.2.2.2"));
    pattern.SetAnyTunnel(false);
    pattern.SetTunnelId(6);
    EXPECT_FALSE(pattern.Equals(&path));
    pattern.SetTunnelId(5);
    pattern.SetMessageFlags(RSVPMessageFlag::kIngressMask);
    EXPECT_FALSE(pattern.Equals(&path));
    pattern.AddMessageFlags(RSVPMessageFlag::kPath);
    EXPECT_TRUE(pattern.Equals(&path));
    pattern.SetSourceAddress(Ip("10.0.0.9"));
    EXPECT_FALSE(pattern.Equals(&path));
    IPDescriptor plain;
    EXPECT_FALSE(pattern.Equals(&plain));
    std::unique_ptr<SocketDescriptor> copy(pattern.Clone());
    EXPECT_TRUE(dynamic_cast<RSVPDescriptor*>(copy.get())->GetTunnelId() == 5);
}

TEST(RSVPDescriptor, FlagsOfEveryMessageType)
{
    using namespace EmProto_eHal::Protocol;
    const struct {
        uint8_t type;
        uint16_t bit;
        const char* name;
    } table[] = {{20, 0x0001, "Hello Message "}, {1, 0x0002, "Path Message "},   {2, 0x0004, "Resv Message "},
                 {3, 0x0008, "PathErr Message "}, {5, 0x0010, "PathTear Message "}, {4, 0x0020, "ResvErr Message "},
                 {6, 0x0040, "ResvTear Message "}, {7, 0x0080, "Resvconf Message "}, {15, 0x0100, "Refresh Message "},
                 {13, 0x0200, "Ack Message "},   {12, 0x0800, "Bundle Message "},
                 {25, 0x1000, "Integrity Challenge Message "}, {26, 0x2000, "Integrity Response Message "}};
    for (const auto& row : table) {
        EXPECT_EQ(RSVPMessageFlag::FromType(row.type), row.bit);
        EXPECT_EQ(RSVPMessageFlag::ToType(row.bit), row.type);
        EXPECT_STREQ(RSVPMessageFlag::Name(row.type), row.name);
    }
    EXPECT_EQ(RSVPMessageFlag::FromType(99), 0);
    EXPECT_EQ(RSVPMessageFlag::ToType(0x0006), 0);
    EXPECT_EQ(RSVPMessageFlag::ToType(RSVPMessageFlag::kAckWanted), 0);
}

TEST(RSVPProtocol, SendHeadersCarryTheDescriptorsTtlAndRouterAlert)
{
    using namespace EmProto_eHal::Protocol;
    RSVP rsvp;
    RSVPDescriptor d;
    d.SetSource(Ip("10.0.0.2"));
    d.SetDestination(Ip("10.0.0.1"));
    d.SetTTL(1);
    EmProto_EIPv4 header;
    ASSERT_TRUE(rsvp.SetHeaderFields(header, &d, 20));
    EXPECT_EQ(header.GetTTL(), 1);
    EXPECT_TRUE(header.GetRouterAlert());
    EXPECT_EQ(header.GetProtocol(), 46);
    IPDescriptor plain;
    EmProto_EIPv4 untouched;
    EXPECT_FALSE(rsvp.SetHeaderFields(untouched, &plain, 20));
    EXPECT_FALSE(untouched.GetRouterAlert());
}

}  // namespace
