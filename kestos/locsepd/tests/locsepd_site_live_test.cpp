// A LISP site end to end between two locsepd programs: A, an xTR in
// namespace A, registers 10.0.0.0/24 x16 with the MS/MR of B in namespace B
// across a veth and resolves the same EIDs as its remote range through it.
// Each program has its own NSM stand-in and its own path root (the stand-in
// serves on a socket below the root). With a proxy Map-Reply the MS/MR
// answers from its registrations; without, it forwards A's Map-Requests to
// A's ETR as ECMs and the ETR answers. B's registrations (sub-code 10) hold
// the 16 EIDs, A's map cache (sub-code 8) resolves them, tshark reads the
// capture of the veth with nothing malformed and Python finds the HMAC of
// the shared key in every Map-Register and Map-Notify of it; with no child
// thread and with three, and at trace level 2 (a received batch's answers
// then leave together). Both programs publish their port counters into the
// nodes of a statistics engine from the chassis's attach on: read from the
// node by name, the register, notify, request and reply counters move in
// their slots on both sides and the others stay at 0.
#include "locsepd_lisp_peer.h"
#include "locsepd_site_lab.h"
#include "locsepd_site_msgs.h"
#include "locsepd_test_support.h"

#include <memory>

#include "eLISPLearnedInfo.h"

namespace {

using namespace locsepd_test;
using locsepd_lab::Side;

namespace site_live {

const char* const kXtr = "10.79.5.1";
const char* const kMsMr = "10.79.5.2";
const uint32_t kInstance = 10;
const char* const kKey = "site-key";
const uint32_t kEids = 0x0a000000; // 10.0.0.0/24, 16 of them

struct Run {
    bool proxy;
    int children;
    // The programs' trace level: below 7 they send without a line per
    // packet, and a batch of received packets sends its answers together.
    int trace = 7;
};

void PrintTo(const Run& run, std::ostream* os)
{
    *os << (run.proxy ? "proxy" : "ETR answers") << " with " << run.children << " child threads";
    if (run.trace < 7)
        *os << ", traced at level " << run.trace;
}

std::string Name(const ::testing::TestParamInfo<Run>& info)
{
    return std::string(info.param.proxy ? "Proxy" : "EtrAnswers") + "_t" + std::to_string(info.param.children) +
           (info.param.trace < 7 ? "_level" + std::to_string(info.param.trace) : "");
}

bool WaitFor(const std::function<bool()>& done, int seconds = locsepd_lab::kWaitSeconds)
{
    return locsepd_lab::WaitFor(done, seconds);
}

// What a side's counters must come to: a statistic by its name at least
// `least` and, unless `most` is -1, at most `most`.
struct Want {
    const char* name;
    uint64_t least;
    int64_t most;
};

// The wants that do not hold, one line each ("" when all do).
std::string Unmet(const std::vector<uint64_t>& values, const std::vector<Want>& wants)
{
    std::string out;
    for (const Want& w : wants) {
        const int column = locsepd_lab::StatColumn(w.name);
        if (column < 0 || size_t(column) >= values.size()) {
            out += std::string(w.name) + ": no such statistic\n";
            continue;
        }
        const uint64_t v = values[size_t(column)];
        if (v < w.least || (w.most >= 0 && v > uint64_t(w.most)))
            out += std::string(w.name) + " (column " + std::to_string(column) + ") is " + std::to_string(v) + "\n";
    }
    return out;
}

}  // namespace site_live

class LiveLocsepdSite : public ::testing::TestWithParam<site_live::Run> {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::NetLabUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_EQ(site.Make(site_live::kXtr, site_live::kMsMr), "");
        ASSERT_EQ(site.StatEngine(), "");
    }
    // The key of the side's node (any value; keys are signatures): the
    // chassis attaches it and the engine is asked to create one node more
    // under the group's name.
    void AttachNode(Side& s, int& key)
    {
        const size_t before = site.NodeKeys("OvRouter/LISP/").size();
        ASSERT_TRUE(s.Send(locsepd_lab::Attach()));
        std::vector<int> keys;
        ASSERT_TRUE(site_live::WaitFor([&] {
            keys = site.NodeKeys("OvRouter/LISP/");
            return keys.size() > before;
        })) << "no node for " << s.ns << ": " << s.logs;
        key = keys[before];
    }
    void Bring(Side& s, int children, int trace) { ASSERT_EQ(site.Bring(s, children, trace), ""); }
    void Router(Side& s, uint8_t mode) { ASSERT_EQ(site.Router(s, mode), ""); }
    locsepd_lab::SiteLab site{"locsepdsite"};
    testsupport::NetLab& lab = site.lab;
    Side &a = site.a, &b = site.b;
    const std::string pcap = lab.Dir() + "/veth.pcap";
};

TEST_P(LiveLocsepdSite, AnXtrRegistersWithTheOthersMapServerAndResolvesItsEidsThroughIt)
{
    const site_live::Run run = GetParam();
    ASSERT_TRUE(lab.StartCapture("B", "vB", "udp port 4342", pcap));
    ASSERT_NO_FATAL_FAILURE(Bring(b, run.children, run.trace));
    ASSERT_NO_FATAL_FAILURE(Bring(a, run.children, run.trace));
    int b_node = 0, a_node = 0;
    ASSERT_NO_FATAL_FAILURE(AttachNode(b, b_node));
    ASSERT_NO_FATAL_FAILURE(AttachNode(a, a_node));
    ASSERT_NE(b_node, a_node);
    // B: the MS/MR, its table keyed, accepting 10.0.0.0/8 inside the site range.
    ASSERT_NO_FATAL_FAILURE(Router(b, OV_LISP_MODE_MS_MR));
    ASSERT_EQ(b.Ask(KeyedTable(site_live::kInstance, site_live::kKey)), OV_LISP_RC_DONE) << b.logs;
    ASSERT_EQ(b.Ask(AcceptPrefix4({10}, 8)), OV_LISP_RC_DONE) << b.logs;
    // A site range is answered only when refused.
    ASSERT_TRUE(b.Send(SiteRange4(site_live::kInstance, {10}, 8)));
    // A: the xTR in the library's order.
    ASSERT_NO_FATAL_FAILURE(Router(a, OV_LISP_MODE_XTR));
    ASSERT_EQ(a.Ask(KeyedTable(site_live::kInstance, "")), OV_LISP_RC_DONE) << a.logs;
    ASSERT_EQ(a.Ask(ExternalMsMr(site_live::kMsMr, site_live::kKey)), OV_LISP_RC_DONE) << a.logs;
    ASSERT_EQ(a.Ask(LocalRange24x16(site_live::kEids, 5, run.proxy)), OV_LISP_RC_DONE) << a.logs;
    ASSERT_EQ(a.Ask(InterfaceLocator(site_live::kXtr)), OV_LISP_RC_DONE) << a.logs;
    std::unique_ptr<LISP::LISPMapServerLearnedInfoMsg> registered;
    EXPECT_TRUE(site_live::WaitFor(
        [&] {
            registered = std::make_unique<LISP::LISPMapServerLearnedInfoMsg>();
            if (!b.Learned(OV_LISP_SUB_MS_LEARNED, site_live::kInstance, *registered))
                return false;
            int with_locator = 0;
            for (const auto& [key, records] : registered->GetRecords())
                for (const auto& [eid, base] : records) {
                    const auto* rec = dynamic_cast<const LISP::LISPMapServerLearnedInfoRecord*>(base.get());
                    with_locator += rec && rec->IsRegistration() && !rec->GetLocators().empty();
                }
            return with_locator == 16;
        },
        60))
        << "B's registrations: " << registered->GetRecordCount() << "\n" << b.logs;
    int at = 0;
    for (const auto& [key, records] : registered->GetRecords())
        for (const auto& [eid, base] : records) {
            const auto* rec = dynamic_cast<const LISP::LISPMapServerLearnedInfoRecord*>(base.get());
            ASSERT_NE(rec, nullptr);
            if (!rec->IsRegistration())
                continue;
            EXPECT_EQ(rec->GetInstanceId(), site_live::kInstance);
            EXPECT_EQ(rec->GetEID().ToString(), "10.0." + std::to_string(at++) + ".0");
            EXPECT_EQ(rec->GetSource().ToString(), site_live::kXtr);
        }
    EXPECT_EQ(at, 16);

    // The remote range once B holds the registrations with their locator:
    // the first pass may register before the locator comes (the library
    // sends the range, then its locators), and a negative answer to an EID
    // not yet known holds for a minute.
    ASSERT_EQ(a.Ask(RemoteRange24x16(site_live::kEids, 5)), OV_LISP_RC_DONE) << a.logs;

    std::unique_ptr<LISP::LISPEIDToRLOCMapLearnedInfoMsg> cache;
    EXPECT_TRUE(site_live::WaitFor(
        [&] {
            cache = std::make_unique<LISP::LISPEIDToRLOCMapLearnedInfoMsg>();
            b.Answer(0); // B's log texts as they come
            return a.Learned(OV_LISP_SUB_REMOTE_EID_LEARNED, site_live::kInstance, *cache) && cache->GetResolvedCount() >= 16;
        },
        60))
        << "A's resolved EIDs: " << cache->GetResolvedCount() << "\n" << a.logs << b.logs;
    EXPECT_EQ(cache->GetRecordCount(), 16u);
    EXPECT_EQ(cache->GetResolvedCount(), 16u);

    // A proxy answers every Map-Request itself; otherwise the MS/MR hands
    // each to A's ETR as an ECM, and the ETR answers A's ITR in A.
    const std::string from_b = std::string("ip.src == ") + site_live::kMsMr + " && ";
    EXPECT_TRUE(lab.WaitForCapture(from_b + (run.proxy ? "lisp.type == 2" : "lisp.type == 8"), 16));
    EXPECT_TRUE(lab.WaitForCapture(from_b + "lisp.type == 4", 2)) << "the Map-Notifies";
    lab.StopCapture();

    // The port counters as the statistics engine holds them. B counts the
    // Map-Registers it authenticated, the Map-Notifies it sent, A's
    // encapsulated Map-Requests and its answers or forwards; A the other
    // ends, its 16 EIDs requested and resolved.
    using site_live::Want;
    const bool proxy = run.proxy;
    const std::vector<Want> b_wants = {
        {"LISP Number Of MS/MR Configured", 1, 1},
        {"LISP Number Of MS/MR Running", 1, 1},
        {"LISP Number Of Map Register Rx", 2, -1},
        {"LISP Number Of Map Notify Tx", 2, -1},
        {"LISP Number Of Encap Map Request Rx", 16, -1},
        {"LISP Number Of Map Reply Tx", proxy ? 16u : 0u, proxy ? -1 : 0},
        {"LISP Number Of Encap Map Request Tx", proxy ? 0u : 16u, proxy ? 0 : -1},
        {"LISP Number Of Map Register Tx", 0, 0},
        {"LISP Number Of xTR Configured", 0, 0},
        {"LISP Number Of Map Register Format Error Count", 0, 0},
        {"LISP Number Of RLOC Probe Map Request Tx", 0, 0},
    };
    const std::vector<Want> a_wants = {
        {"LISP Number Of xTR Configured", 1, 1},
        {"LISP Number Of xTR Running", 1, 1},
        {"LISP Number Of Map Register Tx", 2, -1},
        {"LISP Number Of Map Notify Rx", 2, -1},
        {"LISP Number Of Encap Map Request Tx", 16, -1},
        {"LISP Number Of Map Reply Rx", 16, -1},
        {"LISP Number Of EIDs Requested", 16, 16},
        {"LISP Number Of EIDs Resolved", 16, 16},
        {"LISP Number Of Encap Map Request Rx", proxy ? 0u : 16u, proxy ? 0 : -1},
        {"LISP Number Of Map Reply Tx", proxy ? 0u : 16u, proxy ? 0 : -1},
        {"LISP Number Of MS/MR Configured", 0, 0},
        {"LISP Number Of Map Register Rx", 0, 0},
        {"LISP Number Of Map Notify Format Error Count", 0, 0},
        {"LISP Number Of RLOC Probe Map Request Tx", 0, 0},
    };
    std::string b_unmet, a_unmet;
    EXPECT_TRUE(site_live::WaitFor(
        [&] {
            b_unmet = site_live::Unmet(site.NodeValues(b_node, OV_LISP_STAT_COUNT), b_wants);
            a_unmet = site_live::Unmet(site.NodeValues(a_node, OV_LISP_STAT_COUNT), a_wants);
            return b_unmet.empty() && a_unmet.empty();
        },
        20))
        << "B:\n" << b_unmet << "A:\n" << a_unmet;
    // Every Map-Register B authenticated got its Map-Notify, and each of
    // A's Map-Notifies answered one of its Map-Registers.
    const std::vector<uint64_t> bv = site.NodeValues(b_node, OV_LISP_STAT_COUNT),
                                av = site.NodeValues(a_node, OV_LISP_STAT_COUNT);
    ASSERT_EQ(bv.size(), size_t(OV_LISP_STAT_COUNT));
    ASSERT_EQ(av.size(), size_t(OV_LISP_STAT_COUNT));
    using locsepd_lab::StatColumn;
    EXPECT_EQ(bv[size_t(StatColumn("LISP Number Of Map Notify Tx"))], bv[size_t(StatColumn("LISP Number Of Map Register Rx"))]);
    EXPECT_LE(av[size_t(StatColumn("LISP Number Of Map Notify Rx"))], av[size_t(StatColumn("LISP Number Of Map Register Tx"))]);

    const std::string base = "tshark -r " + pcap;
    EXPECT_EQ(testsupport::Output(base + " -Y '_ws.malformed'"), "");
    // Every Map-Register and Map-Notify carries the HMAC of the shared key,
    // as Python computes it.
    if (const std::string missing = lisp_peer::Missing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::string verified =
        testsupport::Output(lisp_peer::Command("verify-pcap " + pcap + " " + site_live::kKey + " 2>&1"));
    EXPECT_EQ(verified.find("bad "), std::string::npos) << verified;
    const size_t tally = verified.rfind("verified ");
    ASSERT_NE(tally, std::string::npos) << verified;
    EXPECT_GE(atoi(verified.c_str() + tally + 9), 4) << "two Map-Registers and their Map-Notifies at least\n" << verified;
    EXPECT_EQ(testsupport::Output(base + " -Y '" + from_b + "lisp.type == " + (run.proxy ? "8" : "2") + "'"), "")
        << (run.proxy ? "no ECM forwarded to a proxied site" : "no Map-Reply from the MS/MR for a site it forwards to");
}

INSTANTIATE_TEST_SUITE_P(Runs, LiveLocsepdSite,
                         ::testing::Values(site_live::Run{true, 0}, site_live::Run{false, 0},
                                           site_live::Run{true, 3}, site_live::Run{false, 3},
                                           site_live::Run{true, 0, 2}, site_live::Run{false, 3, 2}),
                         site_live::Name);

}  // namespace
