// LSP ping and traceroute: the request sizes of both encapsulations and
// the packets as tshark reads them, the FEC validation table, the
// responder's reply with its optional TLVs, a ping and traceroutes between
// two ranges that are each other's peer, and the traceroute stop rules.
#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

namespace {

constexpr uint32_t kNodeA = 0x0A000001, kNodeB = 0x0A000002;

struct PingOptions {
    uint8_t validate = 0, reverse = 0, sourceId = 0, destId = 0, dsmap = 0, ddmap = 0, type = 1, encap = 1;
    uint32_t ttl = 255, timeout = 2000;
    uint8_t padAction = 3, padLength = 0, tosFlag = 0, tos = 0, flagI = 0, flagN = 0, addrType = 1;
    uint32_t ingress = 0, egress = 0, address = 0xC0A80001, ifAddress = 0xC0A80002;
};

Bytes Params(const PingOptions& o)
{
    Bytes b{o.validate, o.reverse, o.sourceId, o.destId, o.dsmap, o.ddmap, o.type, o.encap};
    Append32(b, o.ttl);
    Append32(b, o.timeout);
    b.insert(b.end(), {o.padAction, o.padLength, o.tosFlag, o.tos, o.flagI, o.flagN, o.addrType, 0});
    for (uint32_t v : {o.ingress, o.egress, o.address, o.ifAddress}) AppendHost(b, v);
    return b;
}

class Ping : public OamDaemon {
protected:
    // Range 1 (node A, tunnel 10, LSP 1) and range 2, its mirror image
    // (node B, tunnel 20, LSP 2): each the other's far end.
    void Pair(uint32_t count = 1, uint32_t farNode = kNodeB)
    {
        Range& a = NewRange(count);
        Identity(a, 1, kNodeA, 10, 1, 2, farNode, 20, 2);
        Range& b = NewRange(count);
        Edit<uint32_t>(b, kLspOutStart, 600);
        Edit<uint32_t>(b, kLspInStart, 700);
        Identity(b, 2, kNodeB, 20, 2, 1, kNodeA, 10, 1);
        peer = Enable(2);
        Enable(1);
    }
    static void Identity(Range& r, uint32_t global, uint32_t node, uint16_t tunnel, uint16_t lsp, uint32_t peerGlobal,
                         uint32_t peerNode, uint16_t peerTunnel, uint16_t peerLsp)
    {
        Edit<uint32_t>(r, kSourceGlobal, global);
        Edit<uint32_t>(r, kSourceNode, node);
        Edit<uint16_t>(r, kSourceTunnel, tunnel);
        Edit<uint16_t>(r, kSourceLsp, lsp);
        Edit<uint32_t>(r, kDestGlobal, peerGlobal);
        Edit<uint32_t>(r, kDestNode, peerNode);
        Edit<uint16_t>(r, kDestTunnel, peerTunnel);
        Edit<uint16_t>(r, kDestLsp, peerLsp);
    }
    // A trigger straight to one LSP/PW, outside any request.
    int Start(const PingOptions& o, uint32_t sm)
    {
        ov_tpoam_ping_param p;
        const Bytes b = Params(o);
        ov_tpoam_ping_param_read(b.data(), &p);
        return ov_tpoam_lsp_ping_start(range, sm, &p);
    }
    void Request(const PingOptions& o, std::vector<uint32_t> sms = {0})
    {
        Bytes head = ClientHead(6);
        const Bytes p = Params(o);
        head.insert(head.end(), p.begin(), p.end());
        Send(Trigger(6, head, sms));
    }
    // Hands a sent packet to a range's receive path as the wire would.
    void Deliver(ov_tpoam_lsp_pw_range* to, const Bytes& packet, uint32_t sm = 0)
    {
        const uint16_t channel = uint16_t(packet[10] << 8 | packet[11]);
        if (channel == OV_TPOAM_CH_IPV4)
            ov_tpoam_ip_rcv(to, sm, packet.data() + 12, uint32_t(packet.size() - 12), channel);
        else
            ov_tpoam_lsp_ping_channel_rcv(to, sm, packet.data() + 12, uint32_t(packet.size() - 12), channel);
        Pump(1);
    }
    // The TLVs of an echo message: type -> value.
    static std::vector<std::pair<uint16_t, Bytes>> Tlvs(const Bytes& packet, size_t echo)
    {
        std::vector<std::pair<uint16_t, Bytes>> out;
        for (size_t at = echo + 32; at + 4 <= packet.size();) {
            const size_t len = size_t(packet[at + 2] << 8 | packet[at + 3]);
            out.emplace_back(uint16_t(packet[at] << 8 | packet[at + 1]),
                             Bytes(packet.begin() + long(at + 4), packet.begin() + long(at + 4 + len)));
            at += 4 + len;
        }
        return out;
    }
    ov_tpoam_ping* G(uint32_t sm = 0) { return static_cast<ov_tpoam_ping*>(range->sm[sm].ping); }
    ov_tpoam_lsp_pw_range* peer = nullptr;
};

using LivePing = Ping;

TEST_F(LivePing, RequestsOfBothEncapsulationsAndTheirSizes)
{
    Pair(3);
    PingOptions gach;
    EXPECT_EQ(Start(gach, 0), 1);
    PingOptions ip;
    ip.encap = 2;
    ip.sourceId = ip.destId = 1;  // left out with IP and UDP
    EXPECT_EQ(Start(ip, 1), 1);
    PingOptions ids;
    ids.sourceId = ids.destId = 1;
    EXPECT_EQ(Start(ids, 2), 1);
    EXPECT_EQ(Start(ids, 2), 2);  // one at a time per LSP/PW
    ASSERT_EQ(g_sent.size(), 3u);
    EXPECT_EQ(g_sent[0].bytes.size(), 76u);
    EXPECT_EQ(g_sent[1].bytes.size(), 108u);
    EXPECT_EQ(g_sent[2].bytes.size(), 100u);
    const Bytes& r = g_sent[0].bytes;
    EXPECT_EQ(Get32(r.data()), (300u << 12) | 0xFF);  // TTL 255
    EXPECT_EQ(Get32(r.data() + 8), 0x10000025u);
    EXPECT_EQ(Get32(r.data() + 20), (1u << 16) | 0);  // sender handle: range 1, LSP 0
    EXPECT_EQ(Get32(r.data() + 24), 1u);              // the first sequence number
    EXPECT_EQ(Get32(r.data() + 28), kWallBase + OV_TPOAM_NTP_OFFSET);
    const auto tlvs = Tlvs(r, 12);
    ASSERT_EQ(tlvs.size(), 1u);
    EXPECT_EQ(tlvs[0].first, 1);
    // Static LSP: source node A, tunnel 10, LSP 1; destination node B, tunnel 20.
    EXPECT_EQ(tlvs[0].second, (Bytes{0, 22, 0, 24, 0, 0, 0, 1, 0x0A, 0, 0, 1, 0, 10, 0, 1, 0, 0, 0, 2, 0x0A, 0, 0,
                                     2, 0, 20, 0, 0}));
    const Bytes& u = g_sent[1].bytes;
    EXPECT_EQ(Get32(u.data() + 8), 0x10000021u);
    EXPECT_EQ(u[12], 0x46);                          // IPv4 with the router alert
    EXPECT_EQ(u[20], 1);                             // TTL 1
    EXPECT_EQ(Get32(u.data() + 28), 0x7F000001u);    // to 127.0.0.1
    EXPECT_EQ(Get32(u.data() + 24), kNodeA);
    const std::string pcap = root.path + "/echo.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_TRUE(Tshark(pcap, "-Y _ws.malformed").empty());
    const auto lines = Tshark(pcap, "-T fields -e mpls_echo.msg_type -e mpls_echo.reply_mode -e mpls_echo.sender_handle "
                                    "-e mpls_echo.tlv.type");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1\t4\t0x00010000\t1\n");
    EXPECT_EQ(lines[1], "1\t4\t0x00010001\t1\n");
    EXPECT_EQ(lines[2], "1\t4\t0x00010002\t1,13,14\n");
}

TEST_F(Ping, TheTargetFecIsValidatedFieldByField)
{
    Pair();
    // As the peer's request names it: source B (20, 2), destination A (10).
    const Bytes good{0, 22, 0, 24, 0, 0, 0, 2, 0x0A, 0, 0, 2, 0, 20, 0, 2, 0, 0, 0, 1, 0x0A, 0, 0, 1, 0, 10, 0, 0};
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        uint32_t length;
        int reverse;
        uint8_t rc;
    };
    const Case cases[] = {
        {"as sent by the peer", 0, 0, 28, 0, 3},
        {"another destination node", 23, 9, 28, 0, 4},
        {"another LSP number", 15, 9, 28, 0, 4},
        {"a sub-TLV length of 20", 3, 20, 28, 0, 1},
        {"a Static PW sub-TLV on an LSP range", 1, 23, 28, 0, 4},
        {"fewer bytes than the sub-TLV says", 0, 0, 14, 0, 1},
        {"the peer's FEC as the reverse path", 0, 0, 28, 1, 4},
    };
    for (const Case& c : cases) {
        Bytes sub = good;
        if (c.at) sub[c.at] = c.value;
        EXPECT_EQ(ov_tpoam_validate_target_fec(range, 0, sub.data(), c.length, c.reverse), c.rc) << c.what;
    }
    // Our own FEC is what a reverse path names.
    const Bytes mine{0, 22, 0, 24, 0, 0, 0, 1, 0x0A, 0, 0, 1, 0, 10, 0, 1, 0, 0, 0, 2, 0x0A, 0, 0, 2, 0, 20, 0, 0};
    EXPECT_EQ(ov_tpoam_validate_target_fec(range, 0, mine.data(), 28, 1), 3);
}

// RFC 8029 section 3.1: a reply's codes "at stack-depth <RSC>" (3 and 4)
// carry the depth of the FEC in the subcode, here the one FEC of the
// stack at depth 1; the others carry 0, whatever the request held there.
TEST_F(Ping, TheReplysSubcodeIsTheStackDepthOfTheCodesThatNameOne)
{
    Pair();
    ASSERT_EQ(Start(PingOptions(), 0), 1);
    const Bytes sent = g_sent[0].bytes;
    constexpr size_t echo = 12, sub = echo + 32 + 4;  // the Static LSP sub-TLV
    struct Case {
        const char* what;
        bool validate;
        size_t at;
        uint8_t value;
        uint8_t rc, rsc;
    };
    const Case cases[] = {
        {"egress, not validated", false, 0, 0, 3, 1},
        {"egress, validated", true, 0, 0, 3, 1},
        {"a subcode in the request is not echoed", true, echo + 7, 5, 3, 1},
        {"no mapping for another destination node", true, sub + 23, 9, 4, 1},
        {"a malformed sub-TLV length", true, sub + 3, 20, 1, 0},
        {"an unknown FEC sub-TLV", true, sub + 1, 99, 2, 0},
    };
    for (const Case& c : cases) {
        Bytes request = sent;
        if (c.validate) request[echo + 3] |= 0x01;
        request[echo + 7] = 2;  // a stray subcode unless the case sets one
        if (c.at) request[c.at] = c.value;
        g_sent.clear();
        Deliver(peer, request);
        ASSERT_EQ(g_sent.size(), 1u) << c.what;
        EXPECT_EQ(g_sent[0].bytes[echo + 6], c.rc) << c.what;
        EXPECT_EQ(g_sent[0].bytes[echo + 7], c.rsc) << c.what;
    }
    // Without a Target FEC Stack the request's own code and subcode return.
    Bytes bare(sent.begin(), sent.begin() + long(echo + 32));
    bare[echo + 6] = 4;
    bare[echo + 7] = 7;
    g_sent.clear();
    Deliver(peer, bare);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].bytes[echo + 6], 4);
    EXPECT_EQ(g_sent[0].bytes[echo + 7], 7);
}

TEST_F(LivePing, APingBetweenTwoPeersWithEveryOptionOfTheReply)
{
    Pair();
    PingOptions o;
    o.validate = o.reverse = o.dsmap = o.flagI = 1;
    o.padAction = 2;
    o.padLength = 10;
    Request(o);
    ASSERT_EQ(g_sent.size(), 1u);
    const Bytes request = g_sent[0].bytes;
    EXPECT_EQ(request.size(), 76u + 20u + 14u);
    g_sent.clear();
    ManualClock::now = 12;
    Deliver(peer, request);
    ASSERT_EQ(g_sent.size(), 1u);
    const Bytes reply = g_sent[0].bytes;
    // Labels of the peer, G-ACh, echo header 32, reverse FEC 32, Source
    // Identifier 12, Interface and Label Stack 24, the pad 14.
    ASSERT_EQ(reply.size(), 12u + 32u + 32u + 12u + 24u + 14u);
    EXPECT_EQ(Get32(reply.data()) >> 12, 600u);
    EXPECT_EQ(reply[12 + 2] << 8 | reply[12 + 3], 0x0001);  // V set, R clear
    EXPECT_EQ(reply[12 + 4], 2);
    EXPECT_EQ(reply[12 + 6], 3);                           // egress for the FEC
    EXPECT_EQ(reply[12 + 7], 1);                           // at stack depth 1
    const auto tlvs = Tlvs(reply, 12);
    ASSERT_EQ(tlvs.size(), 4u);
    EXPECT_EQ(tlvs[0].first, 16);
    EXPECT_EQ(tlvs[1].first, 13);
    EXPECT_EQ(Get32(tlvs[1].second.data() + 4), kNodeB);
    EXPECT_EQ(tlvs[2].first, 7);
    ASSERT_EQ(tlvs[2].second.size(), 20u);
    EXPECT_EQ(Get32(tlvs[2].second.data() + 12), (700u << 12) | 1);  // the peer's receive labels, TTL 1
    EXPECT_EQ(Get32(tlvs[2].second.data() + 16), (13u << 12) | 1);
    EXPECT_EQ(tlvs[3].first, 3);
    EXPECT_EQ(tlvs[3].second[0], 2);  // the pad, as it came
    const std::string pcap = root.path + "/reply.pcap";
    WritePcap(pcap, {Sent{0, request}, Sent{12, reply}});
    EXPECT_TRUE(Tshark(pcap, "-Y _ws.malformed").empty());

    ManualClock::now = 25;
    Deliver(range, reply);
    const std::vector<Answer> a = Answers(6);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].Count(), 1);
    EXPECT_TRUE(a[0].Last());
    const uint8_t* r = a[0].Record(0);
    EXPECT_EQ(Get32(r), 300u);
    EXPECT_EQ(Get32(r + 20), 1u << 16);
    EXPECT_EQ(Get32(r + 24), 1u);
    EXPECT_EQ(Get32(r + 44), 0u);
    EXPECT_EQ(Get32(r + 48), 25000u);  // microseconds of the round trip
    EXPECT_EQ(Get32(r + 52), 3u);
    EXPECT_EQ(Get32(r + 56), 1u);
    EXPECT_EQ(Get32(r + 60), 3u);  // the reverse path validated
    EXPECT_EQ(r[64], 1);
    EXPECT_EQ(Get32(r + 68), 1u);
    EXPECT_EQ(Get32(r + 72), kNodeB);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 80)), "700,13");
    EXPECT_EQ(G()->ping_mode, 0);
}

TEST_F(Ping, RequestsThatGetNoReply)
{
    Pair();
    PingOptions o;
    Request(o);
    Bytes request = g_sent[0].bytes;
    g_sent.clear();
    request[12 + 5] = 1;  // reply mode: do not reply
    Deliver(peer, request);
    EXPECT_TRUE(g_sent.empty());
    // Two mapping TLVs drop the request.
    Bytes two = g_sent.empty() ? Bytes(request.begin(), request.end()) : Bytes();
    two[12 + 5] = 4;
    for (int i = 0; i < 2; i++) {
        const Bytes map{0, 2, 0, 16, 5, 0xDC, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
        two.insert(two.end(), map.begin(), map.end());
    }
    Deliver(peer, two);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range2:LSP/PW:0] More than one DSMAP TLV.Dropping.\n"));
    // A Pad TLV that claims more than arrived is not copied.
    Bytes pad(request.begin(), request.end());
    pad[12 + 5] = 4;
    pad.insert(pad.end(), {0, 3, 0, 200, 2, 0x7F, 0x7F});
    Deliver(peer, pad);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].bytes.size(), 12u + 32u + 12u);
    // A second request while the first one's answer is open is refused,
    // and answered at once with an empty last frame.
    Request(o);
    EXPECT_TRUE(Logged(" Learned info trigger for LSP Ping Traceroute rejected.\n"));
    const std::vector<Answer> a = Answers(6);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Count(), 0);
    EXPECT_TRUE(a[0].Last());
}

TEST_F(Ping, ATracerouteEndsAtTheEgress)
{
    Pair();
    PingOptions o;
    o.type = 2;
    o.ttl = 5;
    o.encap = 2;
    o.dsmap = 1;
    o.addrType = 2;
    Request(o);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].bytes[3], 1);  // TTL 1
    const Bytes request = g_sent[0].bytes;
    g_sent.clear();
    Deliver(peer, request);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(Get32(g_sent[0].bytes.data() + 12 + 16), kNodeA);  // to the request's source
    Deliver(range, g_sent[0].bytes);
    const std::vector<Answer> a = Answers(7);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].Count(), 1);
    const uint8_t* r = a[0].Record(0);
    EXPECT_EQ(r[20], 1);  // complete
    EXPECT_EQ(Get32(r + 24), 1u);
    EXPECT_EQ(Get32(r + 28), 1u << 16);
    EXPECT_EQ(r[32], 1);                         // hop TTL
    EXPECT_EQ(Get32(r + 32 + 4), kNodeB);        // the replier: the reply's IPv4 source
    EXPECT_EQ(Get32(r + 32 + 24), 3u);
    EXPECT_EQ(Get32(r + 32 + 292), 2u);          // no Interface and Label Stack TLV
    EXPECT_EQ(G()->ping_mode, 0);
}

TEST_F(Ping, ATracerouteWithoutRepliesStopsAtItsHopLimit)
{
    Pair(2);
    PingOptions o;
    o.type = 2;
    o.ttl = 3;
    o.timeout = 1000;
    Request(o, {0});
    RunTo(2900);
    EXPECT_TRUE(Answers(7).empty());
    RunTo(3000);
    o.ttl = 0;  // counts as one hop
    Request(o, {1});
    RunTo(5000);
    std::vector<std::pair<uint32_t, int>> sent;
    for (const Sent& s : g_sent) sent.emplace_back(Get32(s.bytes.data()) >> 12, s.bytes[3]);
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, int>>{{300, 1}, {300, 2}, {300, 3}, {310, 1}}));
    EXPECT_EQ(SendTimes(), (std::vector<int32_t>{0, 1000, 2000, 3000}));
    const std::vector<Answer> a = Answers(7);
    ASSERT_EQ(a.size(), 2u);
    for (const Answer& x : a) {
        ASSERT_EQ(x.Count(), 1);
        EXPECT_TRUE(x.Last());
        EXPECT_EQ(x.Record(0)[20], 3);  // no hops at all
        EXPECT_EQ(Get32(x.Record(0) + 24), 0u);
    }
    EXPECT_EQ(CountLogged("Triggered LSP Traceroute Done!!\n"), 2);
}

TEST_F(Ping, ATracerouteTooLongForOneFrameIsCountedOff)
{
    Pair(1, kNodeB + 1);  // the peer finds no mapping for our FEC: every hop goes on
    PingOptions o;
    o.type = 2;
    o.ttl = 6;
    o.validate = 1;
    Request(o);
    for (int hop = 1; hop <= 6; hop++) {
        ASSERT_EQ(g_sent.size(), size_t(2 * hop - 1));
        EXPECT_EQ(g_sent.back().bytes[3], hop);
        Deliver(peer, g_sent.back().bytes);
        EXPECT_EQ(g_sent.back().bytes[12 + 6], 4);  // no mapping for the FEC
        Deliver(range, g_sent.back().bytes);
    }
    // 32 + 6 x 436 bytes can never fit a frame: the answer ends without it.
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Request is too big to fit in 1 message. Need to increase max "
                       "message size.\n"));
    const std::vector<Answer> a = Answers(7);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Count(), 0);
    EXPECT_TRUE(a[0].Last());
    EXPECT_EQ(G()->ping_mode, 0);
}

// The lines a ping and a traceroute say of themselves, each in its own
// words: the trigger, the refusal while another is open, the hop sent and
// the result, here with no client waiting for it.
TEST_F(Ping, BothTriggersSayWhatTheyDo)
{
    Pair();
    PingOptions o;
    o.ttl = 7;
    o.timeout = 1000;
    o.validate = 1;
    EXPECT_EQ(Start(o, 0), 1);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Do PING : MPLS TTL 7 , Resp Timeout 1000 ms, Validate "
                       "FEC,Encapsulation:GACH.\n"));
    EXPECT_EQ(Start(o, 0), 2);
    EXPECT_TRUE(Logged("Cant do LSP Ping now. Currently another ping/traceroute in progress.\n"));
    PingOptions t;
    t.type = 2;
    t.ttl = 1;
    t.timeout = 1000;
    t.encap = 2;
    EXPECT_EQ(Start(t, 0), 2);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Do Traceroute : Max Hops 1 , Resp Timeout 1000 ms,  "
                       "Encapsulation:GACH-IP-UDP.\n"));
    EXPECT_TRUE(Logged("Cant do LSP Traceroute now. Currently another ping/traceroute in progress.\n"));
    RunTo(1000);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LSP Ping Trigger Complete:Type:LSP In-labels 500-13 "
                       "Out-labels 300-13 \n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LSP Ping complete but failed when attempting to send back "
                       "learned info to client\n"));
    EXPECT_EQ(Start(t, 0), 1);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Triggered LSP Traceroute packet [TTL = 1]sent for LSP \n"));
    RunTo(2000);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LSP Traceroute Trigger Complete:Type:LSP In-labels 500-13 "
                       "Out-labels 300-13 \n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LSP Traceroute complete but failed when attempting to send "
                       "back learned info to client\n"));
    EXPECT_EQ(G()->ping_mode, 0);
}

// A reply's first mapping TLV is read; one after it, of either kind, is
// only said.
TEST_F(Ping, AReplyReadsOnlyItsFirstMappingTlv)
{
    Pair();
    const Bytes body{5, 0xDC, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
    auto map = [&](uint8_t type) {
        Bytes tlv{0, type, 0, 16};
        tlv.insert(tlv.end(), body.begin(), body.end());
        return tlv;
    };
    for (const std::pair<uint8_t, uint8_t>& kinds : {std::pair<uint8_t, uint8_t>{2, 20}, {20, 20}}) {
        g_sent.clear();
        ASSERT_EQ(Start(PingOptions(), 0), 1);
        ASSERT_EQ(g_sent.size(), 1u);
        Deliver(peer, g_sent[0].bytes);
        ASSERT_EQ(g_sent.size(), 2u);
        Bytes reply = g_sent[1].bytes;
        for (uint8_t type : {kinds.first, kinds.second}) {
            const Bytes tlv = map(type);
            reply.insert(reply.end(), tlv.begin(), tlv.end());
        }
        Deliver(range, reply);
        EXPECT_EQ(G()->ping_mode, 0);
    }
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Received DSMAP TLV in Echo Reply \n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Received DDMAP TLV in Echo Reply\n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Already found DSMAP TLV.Skipping.\n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] More than one DDMAP TLV.Not supported.Skipping.\n"));
    EXPECT_FALSE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Already found DDMAP TLV.Skipping.\n"));
}

// A referee: tshark reads a request with the Downstream Detailed Mapping
// and the peer's echo reply to it, field by field.
using LivePingReferee = Ping;

TEST_F(LivePingReferee, TsharkReadsTheRequestWithItsDetailedMappingAndTheReply)
{
    Pair();
    PingOptions o;
    o.ddmap = o.flagI = 1;
    o.addrType = 1;
    Request(o);
    ASSERT_EQ(g_sent.size(), 1u);
    const Bytes request = g_sent[0].bytes;
    g_sent.clear();
    ManualClock::now = 12;
    Deliver(peer, request);
    ASSERT_EQ(g_sent.size(), 1u);
    const Bytes reply = g_sent[0].bytes;
    const std::string pcap = root.path + "/ddmap.pcap";
    WritePcap(pcap, {Sent{0, request}, Sent{12, reply}});
    EXPECT_EQ(TsharkComplaints(pcap), std::vector<std::string>{});
    const auto lines = Tshark(pcap, "-T fields -e mpls_echo.msg_type -e mpls_echo.reply_mode -e mpls_echo.return_code "
                                    "-e mpls_echo.return_subcode -e mpls_echo.tlv.type -e mpls_echo.tlv.dd_map.addr_type "
                                    "-e mpls_echo.tlv.dd_map.flag_i -e mpls_echo.tlv.dd_map.ds_ip "
                                    "-e mpls_echo.tlv.dd_map.int_ip -e mpls_echo.tlv.dd_map.return_code "
                                    "-e mpls_echo.tlv.dd_map.subtlv_len");
    // The request: FEC stack and Downstream Detailed Mapping (IPv4
    // numbered, the I flag, the configured addresses, no sub-TLVs); the
    // reply of the egress (code 3 at stack depth 1): Source Identifier
    // and, for the I flag, Interface and Label Stack.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "1\t4\t0\t0\t1,20\t1\t1\t192.168.0.1\t192.168.0.2\t0\t0\n",
                         "2\t4\t3\t1\t13,7\t\t\t\t\t\t\n",
                     }));
}

}  // namespace
