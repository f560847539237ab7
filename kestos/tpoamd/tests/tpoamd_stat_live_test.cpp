// The real daemon publishes the port's 28 counters into the statistics
// engine's node "OvRouter/TPOAM/" from the chassis's attach on: read from
// the engine stand-in by the node's name and each counter by its name, the
// CC/CV counters of a configured range move and the others stay 0.
#include <algorithm>
#include <string>

#include "eIEEFloat.h"
#include "stat_engine_process.h"
#include "tpoamd_process.h"

using namespace tpoamdtest;

namespace {

// The node's statistics in their order, as the chassis reads them.
const char* const kNodeStatNames[] = {
    "TPOAM CCCV Configured", "TPOAM CCCV Up",        "TPOAM CCCV Down",      "TPOAM CCCV Flap Count",
    "TPOAM CCCV Tx",         "TPOAM CCCV Rx",        "TPOAM APS Tx",         "TPOAM APS Rx",
    "TPOAM MPLS Echo Tx",    "TPOAM MPLS Echo Rx",   "TPOAM LM Request Tx",  "TPOAM LM Request Rx",
    "TPOAM LM Reply Tx",     "TPOAM LM Reply Rx",    "TPOAM DM Request Tx",  "TPOAM DM Request Rx",
    "TPOAM DM Reply Tx",     "TPOAM DM Reply Rx",    "TPOAM Alarm Tx",       "TPOAM Alarm Rx",
    "TPOAM AIS Tx",          "TPOAM AIS Rx",         "TPOAM LCK Tx",         "TPOAM LCK Rx",
    "TPOAM PW Status Tx",    "TPOAM PW Status Rx",   "TPOAM CV mis-connectivity", "TPOAM Poll/Final"};
constexpr int kNodeStatCount = int(sizeof kNodeStatNames / sizeof kNodeStatNames[0]);

int NodeStatColumn(const std::string& name)
{
    const auto at = std::find(std::begin(kNodeStatNames), std::end(kNodeStatNames), name);
    return at == std::end(kNodeStatNames) ? -1 : int(at - std::begin(kNodeStatNames));
}

// The chassis's attach (control code 6).
const Bytes kStatAttach = {OV_APP_CONTROL, 0, 0, 8, 0, 0, OV_MSG_ATTACH, 0, 0, 0, 0, 0};

class LiveStatNode : public Process {
protected:
    stat_engine::Process engine;
};

TEST_F(LiveStatNode, TheCcCvCountersOfAConfiguredRangeMoveInTheEnginesNodeOfThePort)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root for the IPC and network namespaces";
    ASSERT_EQ(kNodeStatCount, 28);
    Link link("ts");
    ASSERT_TRUE(link.ok) << "could not create the network namespaces";
    ASSERT_EQ(engine.Start(root.path), "");
    ipc = engine.IpcNamespace();
    const uint32_t index = uint32_t(std::stoul(link.Read(link.a, "/sys/class/net/tpa/ifindex")));
    const std::string peer = link.Read(link.b, "/sys/class/net/tpb/address");
    Start(1, link.a);
    nsm->ScriptInterface(index, 1, "tpa");
    Send(kStatAttach);
    ASSERT_TRUE(testsupport::Eventually([&] { return engine.NodeKeys("OvRouter/TPOAM/").size() == 1; },
                                        std::chrono::seconds(10), std::chrono::milliseconds(20)))
        << engine.Output() << root.Read("/daemon.out");
    // Nothing configured yet: every counter 0.
    EXPECT_EQ(engine.Values("OvRouter/TPOAM/", kNodeStatCount), std::vector<uint64_t>(kNodeStatCount, 0));

    // One range of two LSPs with BFD CC/CV at 100 ms toward a silent peer.
    Config cfg;
    cfg.AddInterface(1, "tpa", peer);
    Range& r = cfg.AddRange(1, 1);
    r.SetLspCount(2);
    Edit<uint32_t>(r, kLspOutStart, 700);
    Edit<uint32_t>(r, kLspInStart, 800);
    Edit<uint8_t>(r, kCcCvType, kCfgBfdCcCv);
    r.SetCcCvRxInterval(Ms(100));
    r.SetCcCvTxInterval(Ms(100));
    Edit<uint32_t>(r, kSourceNode, 1);
    Edit<uint32_t>(r, kDestNode, 2);
    Edit<uint16_t>(r, kLocalMep, 1);
    Edit<uint16_t>(r, kPeerMep, 2);
    Send(cfg.PortParams());
    Send(cfg.Router(1));
    Send(cfg.Interface(1, 1));
    Send(cfg.RangeMsg(1, 1, 1));

    std::vector<uint64_t> v;
    ASSERT_TRUE(testsupport::Eventually(
        [&] {
            v = engine.Values("OvRouter/TPOAM/", kNodeStatCount);
            return v.size() == size_t(kNodeStatCount) && v[size_t(NodeStatColumn("TPOAM CCCV Configured"))] == 2 &&
                   v[size_t(NodeStatColumn("TPOAM CCCV Tx"))] > 0;
        },
        std::chrono::seconds(15), std::chrono::milliseconds(50)))
        << root.Read("/daemon.out");
    EXPECT_EQ(v[size_t(NodeStatColumn("TPOAM CCCV Up"))], 0u);
    for (const char* quiet : {"TPOAM APS Tx", "TPOAM APS Rx", "TPOAM LM Request Tx", "TPOAM DM Request Tx",
                              "TPOAM PW Status Tx", "TPOAM MPLS Echo Tx"})
        EXPECT_EQ(v[size_t(NodeStatColumn(quiet))], 0u) << quiet;
}

}  // namespace
