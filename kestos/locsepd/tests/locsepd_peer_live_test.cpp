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

class LiveLocsepdPeer : public PeerLabDaemon, public ::testing::WithParamInterface<peer_live::Run> {
protected:
    LiveLocsepdPeer() : PeerLabDaemon("locsepdpeer", peer_live::kOurs, {peer_live::kPeer}) {}
    // The peer in F, the capture of its end, and our xTR in A configured
    // in the library's order: router, interface, table, MS/MR, local range
    // and its locator, remote range.
    void Configure()
    {
        const peer_live::Run run = GetParam();
        ASSERT_TRUE(lab.StartCapture("F", "vF", "udp port 4342", pcap));
        server = lisp_peer::Start(lab, "F",
                                  {"--role", "ms", "--address", peer_live::kPeer, "--key", peer_live::kKey, "--alg",
                                   run.alg, "--iid", std::to_string(peer_live::kInstance), "--site", "10.1.0.0/24",
                                   "--site-count", "16", "--record", record});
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
        ASSERT_EQ(Ask(RemoteRange24x16(0x0a010000, 10)), OV_LISP_RC_DONE);
    }
    // Registered (the first pass: 16 EIDs in two Map-Registers, each
    // answered), then every remote EID resolved and a Map-Register with
    // the range's locator: the range's first pass may go before its
    // locator comes (the library sends the range, then its locators), the
    // next quick pass carries it.
    void WaitRegisteredAndResolved()
    {
        const int notified = ov_lisp_stat_slot[OV_LISP_ST_MAP_NOTIFY_RX];
        const int resolved = ov_lisp_stat_slot[OV_LISP_ST_EIDS_RESOLVED];
        EXPECT_EQ(notified, 25);
        ASSERT_TRUE(PumpUntil([&] { return lisp_peer::Value(record, "map_register_auth_ok") >= 2; }))
            << lisp_peer::Summary(record);
        EXPECT_TRUE(PumpUntil([&] { return Counter(notified) >= 2; })) << "Map-Notifies counted: " << Counter(notified);
        ASSERT_TRUE(PumpUntil([&] { return Counter(resolved) == 16; })) << "EIDs resolved: " << Counter(resolved);
        EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Value(record, "map_reply_sent") >= 16; }))
            << lisp_peer::Summary(record);
        EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Values(record)["locators_registered"] != "-"; }))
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

}  // namespace
