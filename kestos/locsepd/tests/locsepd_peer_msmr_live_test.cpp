// Our MS/MR against the Python peer (lisp_peer.py) across a veth: the
// daemon in-process in namespace A, the peer in F, first as an ETR that
// registers its site with HMAC-SHA-256 asking for proxy Map-Replies (our
// Map-Notifies verify with its key), then as an ITR asking our map
// resolver for every EID of the site, plainly and encapsulated; with no
// child thread and with three.
#include "locsepd_lisp_peer.h"
#include "locsepd_peer_lab.h"
#include "locsepd_site_msgs.h"

#include <net/if.h>

#include "testsupport/netlab.h"

namespace {

using namespace locsepd_test;

namespace msmr_live {

const char* const kOurs = "10.79.6.1";
const char* const kEtr = "10.79.6.2";
const char* const kItr = "10.79.6.3";
const uint32_t kInstance = 10;
const char* const kKey = "peer-site-key";

std::string Name(const ::testing::TestParamInfo<int>& info) { return "t" + std::to_string(info.param); }

}  // namespace msmr_live

class LiveLocsepdMsMrPeer : public PeerLabDaemon, public ::testing::WithParamInterface<int> {
protected:
    LiveLocsepdMsMrPeer() : PeerLabDaemon("locsepdmsmr", msmr_live::kOurs, {msmr_live::kEtr, msmr_live::kItr}) {}
    void Configure()
    {
        Start(GetParam());
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_MS_MR))));
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 1, "vA"))));
        NsmLink(1, "vA", if_nametoindex("vA"));
        ASSERT_EQ(Answers(1).size(), 1u);
        NsmAddr(NSM_MSG_ADDR_ADD, 1, "vA", msmr_live::kOurs, 24);
        ASSERT_EQ(Ask(KeyedTable(msmr_live::kInstance, msmr_live::kKey, true)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(AcceptPrefix4({10, 2}, 16)), OV_LISP_RC_DONE);
        ASSERT_TRUE(Silent(SiteRange4(msmr_live::kInstance, {10, 2}, 16)));
    }
    pid_t Peer(const std::vector<std::string>& args, const std::string& record)
    {
        std::vector<std::string> all{"--iid", std::to_string(msmr_live::kInstance), "--site", "10.2.0.0/24",
                                     "--site-count", "16", "--record", record};
        all.insert(all.end(), args.begin(), args.end()); // the test's own options win
        return lisp_peer::Start(lab, "F", all);
    }
};

TEST_P(LiveLocsepdMsMrPeer, ThePeersMapNotifiesVerifyAndItsMapRequestsAreAnswered)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    const std::string etr = lab.Dir() + "/etr.json";
    ASSERT_GT(Peer({"--role", "etr", "--address", msmr_live::kEtr, "--ms", msmr_live::kOurs, "--key", msmr_live::kKey,
                    "--alg", "sha256", "--proxy", "--registers", "3"},
                   etr),
              0);
    ASSERT_TRUE(PumpUntil([&] { return lisp_peer::Value(etr, "map_notify_auth_ok") >= 1; }))
        << lisp_peer::Summary(etr);
    auto v = lisp_peer::Values(etr);
    EXPECT_EQ(v.count("map_notify_auth_bad"), 0u) << lisp_peer::Summary(etr);
    EXPECT_EQ(v.count("map_notify_malformed"), 0u);
    EXPECT_EQ(v["key_ids"], "2");

    for (bool ecm : {false, true}) {
        SCOPED_TRACE(ecm ? "encapsulated" : "plain");
        const std::string itr = lab.Dir() + (ecm ? "/itr_ecm.json" : "/itr.json");
        std::vector<std::string> args{"--role", "itr", "--address", msmr_live::kItr, "--mr", msmr_live::kOurs,
                                      "--query", "10.2.0.0/24", "--query-count", "16"};
        if (ecm)
            args.push_back("--ecm");
        ASSERT_GT(Peer(args, itr), 0);
        std::string eids;
        for (int i = 0; i < 16; i++)
            eids += (i ? "," : "") + ("10.2." + std::to_string(i) + ".0/24");
        EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Values(itr)["eids_resolved"] == eids; }))
            << lisp_peer::Summary(itr);
        auto w = lisp_peer::Values(itr);
        EXPECT_EQ(w.count("map_reply_malformed"), 0u) << lisp_peer::Summary(itr);
        EXPECT_EQ(w.count("map_reply_nonce_unknown"), 0u) << lisp_peer::Summary(itr);
        EXPECT_EQ(w["errors"], "0");
    }
}

// RFC 6833: a map server answers each EID-prefix with the locator set
// registered for it. One ETR address registers 10.2.0.0/24 at priority 4,
// weight 40, then 10.2.5.0/24 at 6/60 (two registrations, as two sites
// behind one RLOC make them); our proxy Map-Replies give each prefix its
// own priority and weight.
TEST_P(LiveLocsepdMsMrPeer, EachPrefixIsAnsweredWithThePriorityAndWeightItRegistered)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    const struct {
        const char* site;
        const char* priority;
        const char* weight;
    } sites[] = {{"10.2.0.0/24", "4", "40"}, {"10.2.5.0/24", "6", "60"}};
    int n = 0;
    for (const auto& site : sites) {
        const std::string etr = lab.Dir() + "/etr" + std::to_string(++n) + ".json";
        pid_t e = Peer({"--role", "etr", "--address", msmr_live::kEtr, "--ms", msmr_live::kOurs, "--key",
                        msmr_live::kKey, "--alg", "sha256", "--proxy", "--registers", "1", "--site", site.site,
                        "--site-count", "1", "--priority", site.priority, "--weight", site.weight},
                       etr);
        ASSERT_GT(e, 0);
        ASSERT_TRUE(PumpUntil([&] { return lisp_peer::Value(etr, "map_notify_auth_ok") >= 1; }))
            << lisp_peer::Summary(etr);
        lab.Stop(e);
    }
    const std::string itr = lab.Dir() + "/itr.json";
    ASSERT_GT(Peer({"--role", "itr", "--address", msmr_live::kItr, "--mr", msmr_live::kOurs, "--query", "10.2.0.0/24",
                    "--query-count", "6"},
                   itr),
              0);
    const std::string want = std::string("10.2.0.0/24=") + msmr_live::kEtr + ":4:40,10.2.5.0/24=" + msmr_live::kEtr +
                             ":6:60";
    EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Value(itr, "map_reply_nonce_ok") >= 6; })) << lisp_peer::Summary(itr);
    EXPECT_EQ(lisp_peer::Values(itr)["reply_locators"], want) << lisp_peer::Summary(itr);
}

// RFC 9301: a mapping of TTL 0 is removed at once. The peer ETR registers
// two EIDs asking for proxy Map-Replies, and our map resolver answers
// them; it registers them again with TTL 0, and the next Map-Requests for
// them are answered negatively, not from the registration until our aging
// finds its TTL run out.
TEST_P(LiveLocsepdMsMrPeer, ARegistrationOfTtlZeroIsWithdrawnAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    int n = 0;
    for (const char* ttl : {"1440", "0"}) {
        SCOPED_TRACE(std::string("TTL ") + ttl);
        const std::string etr = lab.Dir() + "/etr" + std::to_string(++n) + ".json";
        pid_t e = Peer({"--role", "etr", "--address", msmr_live::kEtr, "--ms", msmr_live::kOurs, "--key",
                        msmr_live::kKey, "--alg", "sha256", "--proxy", "--registers", "1", "--site-count", "2", "--ttl",
                        ttl},
                       etr);
        ASSERT_GT(e, 0);
        ASSERT_TRUE(PumpUntil([&] { return lisp_peer::Value(etr, "map_notify_auth_ok") >= 1; }))
            << lisp_peer::Summary(etr);
        lab.Stop(e);
        const std::string itr = lab.Dir() + "/itr" + std::to_string(n) + ".json";
        ASSERT_GT(Peer({"--role", "itr", "--address", msmr_live::kItr, "--mr", msmr_live::kOurs, "--query",
                        "10.2.0.0/24", "--query-count", "2"},
                       itr),
                  0);
        EXPECT_TRUE(PumpUntil([&] { return lisp_peer::Value(itr, "map_reply_nonce_ok") >= 2; }))
            << lisp_peer::Summary(itr);
        EXPECT_EQ(lisp_peer::Values(itr)["eids_resolved"], std::string(ttl) == "0" ? "-" : "10.2.0.0/24,10.2.1.0/24")
            << lisp_peer::Summary(itr);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LiveLocsepdMsMrPeer, ::testing::Values(0, 3), msmr_live::Name);

}  // namespace
