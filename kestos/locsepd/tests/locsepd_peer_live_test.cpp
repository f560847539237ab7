// The daemon as an xTR against the Python map server and resolver
// (lisp_peer.py) across a veth: the daemon in-process in namespace A, the
// peer in F. Our Map-Registers verify in Python with the peer's key, the
// peer's Map-Notifies count with us, its Map-Replies resolve every remote
// EID (read back through the learned-information reply and the library's
// reader), and tshark reads the capture of the veth with nothing
// malformed; with HMAC-SHA-1 and HMAC-SHA-256, with no child thread and
// with three.
#include "locsepd_lisp_peer.h"
#include "locsepd_peer_lab.h"
#include "locsepd_site_msgs.h"
#include "locsepd_test_support.h"

#include <net/if.h>

#include "eLISPLearnedInfo.h"
#include "testsupport/netlab.h"

namespace {

using namespace locsepd_test;

namespace peer_live {

const char* const kOurs = "10.79.4.1";
const char* const kPeer = "10.79.4.2";
const uint32_t kInstance = 10;
const char* const kKey = "xtr-peer-key";

struct Run {
    const char* alg; // the peer's name of the hash
    bool sha256;
    int children;
};

void PrintTo(const Run& run, std::ostream* os)
{
    *os << run.alg << " with " << run.children << " child threads";
}

std::string Name(const ::testing::TestParamInfo<Run>& info)
{
    return std::string(info.param.alg) + "_t" + std::to_string(info.param.children);
}

Bytes Table()
{
    return Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, kInstance, kInstance));
}

Bytes MapServer(bool sha256)
{
    Bytes p(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, 1);
    Put32(p, OV_LISP_MSMR_TABLE, 2);
    Put32(p, OV_LISP_MSMR_INDEX, 5);
    p[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL | (sha256 ? OV_LISP_MSMR_F_SHA256 : 0);
    p[OV_LISP_MSMR_TYPE] = OV_LISP_MSMR_TYPE_MS_MR;
    in_addr a{};
    inet_pton(AF_INET, kPeer, &a);
    memcpy(&p[OV_LISP_MSMR_ADDR], &a, 4);
    Put32(p, OV_LISP_MSMR_KEY_LEN, uint32_t(strlen(kKey)));
    memcpy(&p[OV_LISP_MSMR_KEY], kKey, strlen(kKey));
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, p);
}

Bytes LearnedRequest()
{
    Bytes p(OV_LISP_GREQ_LEN, 0);
    memcpy(p.data(), "cl", 2);
    Put32(p, OV_LISP_LI_ROUTER, 1);
    Put32(p, OV_LISP_GREQ_IID, kInstance);
    return Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED, p);
}

}  // namespace peer_live

// The peer in F, the capture of its end, and our xTR in A configured in
// the library's order: router, interface, table, MS/MR, local range and
// its locator, remote range (`remote` prefixes of 10.1.0.0/24 on); the
// peer's own options after the common ones.
class PeerXtr : public PeerLabDaemon {
protected:
    PeerXtr() : PeerLabDaemon("locsepdpeer", peer_live::kOurs, {peer_live::kPeer}) {}
    void Configure(const peer_live::Run& run, const std::vector<std::string>& more = {}, uint32_t remote = 16)
    {
        ASSERT_TRUE(lab.StartCapture("F", "vF", "udp port 4342", pcap));
        std::vector<std::string> args{"--role", "ms", "--address", peer_live::kPeer, "--key", peer_live::kKey,
                                      "--alg", run.alg, "--iid", std::to_string(peer_live::kInstance), "--site",
                                      "10.1.0.0/24", "--site-count", "16", "--record", record};
        args.insert(args.end(), more.begin(), more.end());
        server = lisp_peer::Start(lab, "F", args);
        ASSERT_GT(server, 0);
        ASSERT_TRUE(lisp_peer::WaitFor(record, "ready", 1)) << "the peer did not start";
        Start(run.children);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_XTR))));
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 1, "vA"))));
        NsmLink(1, "vA", if_nametoindex("vA"));
        ASSERT_EQ(Answers(1).size(), 1u);
        NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", peer_live::kOurs, 24);
        ASSERT_EQ(Ask(peer_live::Table()), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(peer_live::MapServer(run.sha256)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(LocalRange24x16(0x0a000000, 10)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(InterfaceLocator(peer_live::kOurs)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(RemoteRange(0x0a010000, 24, remote, 10)), OV_LISP_RC_DONE);
    }
    // Registered: the first pass (16 EIDs in two Map-Registers, each
    // answered) and a Map-Register with the range's locator (the range's
    // first pass may go before its locator comes: the library sends the
    // range, then its locators; the next quick pass carries it).
    void WaitRegistered()
    {
        const int notified = ov_lisp_stat_slot[OV_LISP_ST_MAP_NOTIFY_RX];
        EXPECT_EQ(notified, 25);
        ASSERT_TRUE(PumpUntil([&] { return lisp_peer::Value(record, "map_register_auth_ok") >= 2; }))
            << lisp_peer::Summary(record);
        EXPECT_TRUE(PumpUntil([&] { return Counter(notified) >= 2; })) << "Map-Notifies counted: " << Counter(notified);
        EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Values(record)["locators_registered"] != "-"; }))
            << lisp_peer::Summary(record);
    }
    // Registered, then every remote EID resolved.
    void WaitRegisteredAndResolved()
    {
        ASSERT_NO_FATAL_FAILURE(WaitRegistered());
        const int resolved = ov_lisp_stat_slot[OV_LISP_ST_EIDS_RESOLVED];
        ASSERT_TRUE(PumpUntil([&] { return Counter(resolved) == 16; })) << "EIDs resolved: " << Counter(resolved);
        EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Value(record, "map_reply_sent") >= 16; }))
            << lisp_peer::Summary(record);
    }
    // The map cache as a client reads it (sub-code 8, every frame).
    void Learned(LISP::LISPEIDToRLOCMapLearnedInfoMsg& learned)
    {
        Send(peer_live::LearnedRequest());
        for (int frames = 0; frames < 8; frames++) {
            auto a = Answers(1);
            ASSERT_EQ(a.size(), 1u) << "no learned-information frame";
            Bytes f = a[0];
            ASSERT_EQ(f.size(), size_t(OV_LISP_LI_FRAME_LEN));
            size_t stated = size_t(f[OV_MSG_OFF_LENGTH] << 8 | f[OV_MSG_OFF_LENGTH + 1]);
            Bytes body(f.begin() + OV_FRAME_HEAD_LEN + OV_LISP_LI_CLIENT_LEN,
                       f.begin() + OV_FRAME_HEAD_LEN + long(stated));
            EXPECT_EQ(learned.Decode(body.data(), body.size()), body.size());
            if (!(f[OV_FRAME_HEAD_LEN + OV_LISP_LIR_MORE] & OV_LISP_LIR_MORE_FRAMES))
                break;
        }
        ASSERT_EQ(learned.GetRecords().count({24, peer_live::kInstance}), 1u);
    }
    const std::string record = lab.Dir() + "/peer.json", pcap = lab.Dir() + "/veth.pcap";
    pid_t server = -1;
};

class LiveLocsepdPeer : public PeerXtr, public ::testing::WithParamInterface<peer_live::Run> {
protected:
    void Configure() { PeerXtr::Configure(GetParam()); }
};

TEST_P(LiveLocsepdPeer, AnXtrRegistersAndResolvesItsRemoteRangeThroughThePeer)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    ASSERT_NO_FATAL_FAILURE(WaitRegisteredAndResolved());
    auto v = lisp_peer::Values(record);
    EXPECT_EQ(v.count("map_register_auth_bad"), 0u) << lisp_peer::Summary(record);
    EXPECT_EQ(v.count("map_register_malformed"), 0u);
    EXPECT_EQ(v["key_ids"], GetParam().sha256 ? "2" : "1");
    std::string eids;
    for (int i = 0; i < 16; i++)
        eids += (i ? "," : "") + ("10.0." + std::to_string(i) + ".0/24");
    EXPECT_EQ(v["eids_registered"], eids);
    EXPECT_EQ(v["ecm_checks_failed"], "0") << "inner IP and UDP of our ECMs";
    EXPECT_EQ(v.count("ecm_map_request_malformed"), 0u);
    EXPECT_EQ(v["errors"], "0");

    LISP::LISPEIDToRLOCMapLearnedInfoMsg learned;
    ASSERT_NO_FATAL_FAILURE(Learned(learned));
    EXPECT_EQ(learned.GetRecordCount(), 16u);
    EXPECT_EQ(learned.GetResolvedCount(), 16u);
    int at = 0;
    for (const auto& [eid, rec] : learned.GetRecords().at({24, peer_live::kInstance})) {
        EXPECT_EQ(rec->GetEID().ToString(), "10.1." + std::to_string(at++) + ".0");
        EXPECT_EQ(rec->GetLocators().size(), 1u);
    }
    EXPECT_EQ(at, 16);

    lab.Stop(server);
    lab.StopCapture();
    // No UDP checksum check here: what our sockets send crosses the veth
    // with its checksum left to an offload that never comes, and the
    // capture shows it unfilled. The peer has checked the inner UDP
    // checksums of our ECMs (ecm_checks_failed above).
    const std::string base = "tshark -r " + pcap + " -o ip.check_checksum:TRUE";
    EXPECT_EQ(testsupport::Output(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'"), "");
    // Every kind went over the veth: Map-Register, Map-Notify, ECM, Map-Reply.
    std::string kinds = testsupport::Output(base + " -T fields -e lisp.type | sort -u | tr '\\n' ' '");
    EXPECT_EQ(kinds, "2 3 4 8,1 ");
}

TEST_P(LiveLocsepdPeer, OurLocatorAndThePeersReadTheSameOnBothSides)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    ASSERT_NO_FATAL_FAILURE(WaitRegisteredAndResolved());
    EXPECT_EQ(lisp_peer::Values(record)["locators_registered"], peer_live::kOurs) << lisp_peer::Summary(record);
    LISP::LISPEIDToRLOCMapLearnedInfoMsg learned;
    ASSERT_NO_FATAL_FAILURE(Learned(learned));
    for (const auto& [eid, rec] : learned.GetRecords().at({24, peer_live::kInstance})) {
        EXPECT_EQ(rec->GetSource().ToString(), peer_live::kPeer);
        ASSERT_EQ(rec->GetLocators().size(), 1u);
        EXPECT_EQ(rec->GetLocators()[0].GetAddress().ToString(), peer_live::kPeer);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LiveLocsepdPeer,
                         ::testing::Values(peer_live::Run{"sha1", false, 0}, peer_live::Run{"sha256", true, 0},
                                           peer_live::Run{"sha1", false, 3}, peer_live::Run{"sha256", true, 3}),
                         peer_live::Name);

// Of four remote EIDs the peer maps one, answers one negatively and leaves
// two unanswered: the client's map cache lists all four, the two that no
// Map-Reply answered as unresolved.
class LiveLocsepdPeerMapCache : public PeerXtr, public ::testing::WithParamInterface<int> {};

TEST_P(LiveLocsepdPeerMapCache, RemoteEidsNoMapReplyAnsweredAreListedUnresolved)
{
    ASSERT_NO_FATAL_FAILURE(Configure({"sha1", false, GetParam()},
                                      {"--site-count", "1", "--ignore", "10.1.2.0/24", "--ignore", "10.1.3.0/24"}, 4));
    LISP::LISPEIDToRLOCMapLearnedInfoMsg learned;
    ASSERT_TRUE(PumpUntil([&] {
        learned.Clear();
        Learned(learned);
        return learned.GetResolvedCount() == 1 && learned.GetNegativeCount() == 1;
    })) << lisp_peer::Summary(record);
    // The requests of the two unanswered EIDs may still be on their way
    // when the answered ones are in.
    EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Value(record, "ecm_map_request_received") >= 4; }))
        << "each EID was asked\n" << lisp_peer::Summary(record);
    EXPECT_EQ(learned.GetRecordCount(), 4u);
    EXPECT_EQ(learned.GetUnresolvedCount(), 2u);
    const struct {
        const char* eid;
        uint8_t state;
    } want[] = {{"10.1.0.0", LISP::LISPEIDToRLOCMapLearnedInfoRecord::kResolved},
                {"10.1.1.0", LISP::LISPEIDToRLOCMapLearnedInfoRecord::kNegative},
                {"10.1.2.0", LISP::LISPEIDToRLOCMapLearnedInfoRecord::kUnresolved},
                {"10.1.3.0", LISP::LISPEIDToRLOCMapLearnedInfoRecord::kUnresolved}};
    size_t at = 0;
    for (const auto& [eid, base] : learned.GetRecords().at({24, peer_live::kInstance})) {
        ASSERT_LT(at, std::size(want));
        const auto& rec = static_cast<const LISP::LISPEIDToRLOCMapLearnedInfoRecord&>(*base);
        EXPECT_EQ(rec.GetEID().ToString(), want[at].eid);
        EXPECT_EQ(rec.GetState(), want[at].state) << want[at].eid;
        if (rec.GetState() == LISP::LISPEIDToRLOCMapLearnedInfoRecord::kUnresolved) {
            EXPECT_TRUE(rec.GetLocators().empty());
            EXPECT_EQ(rec.GetLifetimeText(), "0:0:0");
        }
        at++;
    }
    EXPECT_EQ(at, std::size(want));
}

std::string ThreadsName(const ::testing::TestParamInfo<int>& info) { return "t" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(Runs, LiveLocsepdPeerMapCache, ::testing::Values(0, 3), ThreadsName);

// What goes of a registering xTR (its router, its EID table, its local
// range, its map server) is withdrawn at the map server at once: the
// range's 16 EIDs in Map-Registers of TTL 0 (RFC 9301), signed with the
// table's key, rather than left registered for their TTL of a day.
namespace withdrawal {

struct Case {
    const char* name;
    uint8_t code;
    std::vector<uint32_t> ids; // the disable's payload words: router, table, object
    int children;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name << " with " << c.children << " child threads"; }

std::string Name(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.name) + "_t" + std::to_string(info.param.children);
}

}  // namespace withdrawal

class LiveLocsepdPeerWithdrawal : public PeerXtr, public ::testing::WithParamInterface<withdrawal::Case> {};

TEST_P(LiveLocsepdPeerWithdrawal, WhatGoesIsWithdrawnAtTheMapServerWithTtlZero)
{
    const withdrawal::Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Configure({"sha256", true, c.children}));
    ASSERT_NO_FATAL_FAILURE(WaitRegistered());
    EXPECT_EQ(lisp_peer::Values(record)["eids_deregistered"], "-") << "nothing withdrawn while it registers";
    Bytes p;
    for (uint32_t id : c.ids) {
        p.resize(p.size() + 4);
        Put32(p, p.size() - 4, id);
    }
    EXPECT_EQ(Ask(Msg(c.code, OV_LISP_SUB_DISABLE, p)), OV_LISP_RC_DONE);
    std::string eids;
    for (int i = 0; i < 16; i++)
        eids += (i ? "," : "") + ("10.0." + std::to_string(i) + ".0/24");
    EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Values(record)["eids_deregistered"] == eids; }))
        << lisp_peer::Summary(record);
    auto v = lisp_peer::Values(record);
    EXPECT_EQ(v.count("map_register_auth_bad"), 0u) << lisp_peer::Summary(record);
    EXPECT_EQ(v.count("map_register_malformed"), 0u);
    EXPECT_EQ(v["errors"], "0");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LiveLocsepdPeerWithdrawal,
    ::testing::Values(withdrawal::Case{"Router", OV_LISP_MSG_ROUTER, {1}, 0},
                      withdrawal::Case{"Router", OV_LISP_MSG_ROUTER, {1}, 3},
                      withdrawal::Case{"Table", OV_LISP_MSG_TABLE, {1, 2}, 0},
                      withdrawal::Case{"Table", OV_LISP_MSG_TABLE, {1, 2}, 3},
                      withdrawal::Case{"LocalRange", OV_LISP_MSG_LOCAL_EID_RANGE, {1, 2, 1}, 0},
                      withdrawal::Case{"LocalRange", OV_LISP_MSG_LOCAL_EID_RANGE, {1, 2, 1}, 3},
                      withdrawal::Case{"MapServer", OV_LISP_MSG_MS_MR, {1, 2, 5}, 0},
                      withdrawal::Case{"MapServer", OV_LISP_MSG_MS_MR, {1, 2, 5}, 3}),
    withdrawal::Name);

}  // namespace
