// The CFM adapter: each request through the codec with its failure label,
// a bridge's children walked through the handler in their order (a PBB-TE
// bridge's trunks in place of points, MD levels, VLANs and links), the
// first failure stopping the walk, the delay kinds, the port's trace level
// and initial configuration, and what comes back handed to the codec and
// on to the handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "eCFMOvOSSendRecvThread.h"
#include "eCFMServer.h"
#include "eClientID.h"
#include "eConfigCFMRecords.h"
#include "versionedDaemonTestSupport.h"

using namespace CFM;
using Wire = std::vector<uint8_t>;

namespace cfmadapter {

constexpr uint8_t kPort = 5;

class Handler : public CFMAdapterOwner {
public:
    explicit Handler(int level = kTraceLowDebug) : traced(kPort, "CFM", "CFMMultiNic", level) {}
    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return const_cast<Handler*>(this)->traced.Channel(); }
    ConfigCFMServer* GetCFMServer() override { return &root; }
    const std::string* GetInterfaceDescription(uint32_t) override { return nullptr; }
    int EnableItem(const ConfigCustomTLV& o) override { return Child(11, [&] { return adapter->SetState(o, true); }); }
    int EnableItem(const ConfigCFMTrunk& o) override { return Child(10, [&] { return adapter->SetState(o, true); }); }
    int EnableItem(const ConfigCFMMultiMDLevel& o) override
    {
        return Child(5, [&] { return adapter->SetState(o, true); });
    }
    int EnableItem(const ConfigCFMVlan& o) override { return Child(6, [&] { return adapter->SetState(o, true); }); }
    int EnableItem(const ConfigCFMMP& o) override { return Child(3, [&] { return adapter->SetState(o, true); }); }
    int EnableItem(const ConfigCFMLink& o) override { return Child(4, [&] { return adapter->SetState(o, true); }); }
    int EnableItem(const ConfigCFMInterface& o) override
    {
        return Child(2, [&] { return adapter->SetState(o, true); });
    }
    int EnableItem(const ConfigCFMBridge& o) override { return adapter->SetState(o, true); }
    void SetStat(uint32_t id, uint32_t value) override { stats.push_back(id * 1000 + value); }
    void ForwardLearnedReply(uint8_t subCode, const uint8_t*, std::size_t length) override
    {
        replies.push_back(subCode * 1000 + static_cast<uint32_t>(length));
    }

    template <class Call>
    int Child(uint8_t code, Call call)
    {
        return code == failing ? kCFMAncestorNotEnabled : call();
    }

    vdtest::TracedPort traced;
    ConfigCFMServer root;
    CFMOvOSSendRecvThread* adapter = nullptr;
    uint8_t failing = 0;  // the code of the kind whose enable fails
    std::vector<uint32_t> stats, replies;
};

// A bridge of the mode with one enabled and one disabled child of every kind.
struct Lab {
    explicit Lab(uint32_t mode = ConfigCFMBridge::kModeIeee, int level = kTraceLowDebug)
        : handler(level), adapter(&handler, &link)
    {
        handler.adapter = &adapter;
        ConfigCFMBridge bridge;
        bridge.SetEnabled(true);
        bridge.SetOperationMode(mode);
        auto both = [](auto add, auto item) {
            item.SetEnabled(true);
            add(item);
            item.SetEnabled(false);
            add(item);
        };
        both([&](const auto& i) { bridge.AddMP(i); }, ConfigCFMMP());
        both([&](const auto& i) { bridge.AddTrunk(i); }, ConfigCFMTrunk());
        both([&](const auto& i) { bridge.AddLink(i); }, ConfigCFMLink());
        both([&](const auto& i) { bridge.AddInterface(i); }, ConfigCFMInterface());
        both([&](const auto& i) { bridge.AddVlan(i); }, ConfigCFMVlan());
        both([&](const auto& i) { bridge.AddMultiMDLevel(i); }, ConfigCFMMultiMDLevel());
        both([&](const auto& i) { bridge.AddCustomTLV(i); }, ConfigCustomTLV());
        handler.root.AddBridge(bridge);
        handler.traced.Take();
    }
    ConfigCFMBridge& Bridge() { return *handler.root.GetBridgeList().GetByID(1); }
    // The code and sub-code of each frame sent, as code * 100 + sub-code.
    std::vector<int> Sent() const
    {
        std::vector<int> out;
        for (const auto& f : link.frames) out.push_back(f.at(OV_MSG_OFF_CODE) * 100 + f.at(OV_MSG_OFF_SUBCODE));
        return out;
    }
    Handler handler;
    vdtest::RecordingLink link;
    CFMOvOSSendRecvThread adapter;
};

TEST(CFMAdapter, ABridgesChildrenFollowItInTheirOrder)
{
    Lab ieee;
    EXPECT_EQ(ieee.adapter.SetState(ieee.Bridge(), true), 0);
    EXPECT_EQ(ieee.Sent(), (std::vector<int>{101, 1101, 501, 601, 301, 401, 201}));

    Lab pbbte(ConfigCFMBridge::kModePbbTe);
    EXPECT_EQ(pbbte.adapter.SetState(pbbte.Bridge(), true), 0);
    EXPECT_EQ(pbbte.Sent(), (std::vector<int>{101, 1101, 1001, 201}));
    EXPECT_EQ(pbbte.handler.traced.Count(" Returned "), 0);

    Lab disable;
    EXPECT_EQ(disable.adapter.SetState(disable.Bridge(), false), 0);
    EXPECT_EQ(disable.Sent(), (std::vector<int>{102}));
}

TEST(CFMAdapter, AFailureStopsTheWalk)
{
    Lab refused;
    refused.link.accept = false;
    EXPECT_EQ(refused.adapter.SetState(refused.Bridge(), true), kCFMCommunicationFailed);
    EXPECT_EQ(refused.Sent(), std::vector<int>{101});
    EXPECT_EQ(refused.handler.traced.Count("EnableBridge (SendBridgeMsg) Returned 11 (Failed PH<->Daemon Communication)"),
              1);

    Lab child(ConfigCFMBridge::kModePbbTe);
    child.handler.failing = 10;
    EXPECT_EQ(child.adapter.SetState(child.Bridge(), true), kCFMAncestorNotEnabled);
    EXPECT_EQ(child.Sent(), (std::vector<int>{101, 1101}));
}

TEST(CFMAdapter, WithoutAHandlerEveryRequestIs1)
{
    Lab lab;
    CFMOvOSSendRecvThread orphan(nullptr, &lab.link);
    EmProto_eHal::EmProto_EClientID client;
    const ConfigCFMMP& mp = *lab.Bridge().GetMPList().GetByID(1);
    const std::vector<int> results = {
        orphan.SetState(lab.Bridge(), true),  orphan.SetState(*lab.Bridge().GetLinkList().GetByID(1), false),
        orphan.SendSetting(CFMOvOSSendRecvThread::Setting::kAIS, mp),               orphan.ConfigTraceFromChannel(),
        orphan.ConfigPortParameters(),      orphan.SendInitialConfig(),
        orphan.RequestLearnedInfo(58, mp, client, {}), orphan.RequestLearnedInfo(43, mp, client, {}),
    };
    for (const int r : results) EXPECT_EQ(r, kCFMNullPointer);
    EXPECT_TRUE(lab.link.frames.empty());
    EXPECT_TRUE(lab.handler.traced.Take().empty());
}

// Every request a refused send ends is traced once under its own label; a
// push whose parameters are refused also writes its step's line.
TEST(CFMAdapter, EveryRefusedRequestIsTracedUnderItsLabel)
{
    Lab lab;
    lab.link.accept = false;
    EmProto_eHal::EmProto_EClientID client;
    ConfigCFMBridge& bridge = lab.Bridge();
    const ConfigCFMMP& mp = *bridge.GetMPList().GetByID(1);
    const ConfigCFMTrunk& trunk = *bridge.GetTrunkList().GetByID(1);
    const ConfigCFMLink& link = *bridge.GetLinkList().GetByID(1);
    const ConfigCFMInterface& iface = *bridge.GetInterfaceList().GetByID(1);
    const ConfigCFMVlan& vlan = *bridge.GetVlanList().GetByID(1);
    const ConfigCFMMultiMDLevel& level = *bridge.GetMdLevelList().GetByID(1);
    const ConfigCustomTLV& tlv = *bridge.GetCustomTLVList().GetByID(1);
    CFMOvOSSendRecvThread& a = lab.adapter;
    struct Case {
        const char* label;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"DisableBridge (SendBridgeMsg)", [&] { return a.SetState(bridge, false); }},
        {"EnableInterface (SendInterfaceMsg)", [&] { return a.SetState(iface, true); }},
        {"DisableInterface (SendInterfaceMsg)", [&] { return a.SetState(iface, false); }},
        {"EnableMP (SendMPMsg)", [&] { return a.SetState(mp, true); }},
        {"DisableMP (SendMPMsg)", [&] { return a.SetState(mp, false); }},
        {"EnableTrunk (SendTrunkMsg)", [&] { return a.SetState(trunk, true); }},
        {"DisableTrunk (SendTrunkMsg)", [&] { return a.SetState(trunk, false); }},
        {"EnableLink (SendLinkMsg)", [&] { return a.SetState(link, true); }},
        {"DisableLink (SendLinkMsg)", [&] { return a.SetState(link, false); }},
        {"EnableMDLevel (SendMDLevelMsg)", [&] { return a.SetState(level, true); }},
        {"DisableMDLevel (SendMDLevelMsg)", [&] { return a.SetState(level, false); }},
        {"EnableVlan (SendVlanMsg)", [&] { return a.SetState(vlan, true); }},
        {"DisableVlan (SendVlanMsg)", [&] { return a.SetState(vlan, false); }},
        {"EnableCustomTLV (SendCustomTLVMsg)", [&] { return a.SetState(tlv, true); }},
        {"DisableCustomTLV (SendCustomTLVMsg)", [&] { return a.SetState(tlv, false); }},
        {"SendMPRDI", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kRDI, mp); }},
        {"SendTrunkRDI", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kRDI, trunk); }},
        {"SendMPAIS", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kAIS, mp); }},
        {"SendTrunkAIS", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kAIS, trunk); }},
        {"SendMPLCK", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kLCK, mp); }},
        {"SendTrunkLCK", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kLCK, trunk); }},
        {"SendMPTST", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kTST, mp); }},
        {"SendTrunkTST", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kTST, trunk); }},
        {"SendMPLM", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kLM, mp); }},
        {"SendTrunkLM", [&] { return a.SendSetting(CFMOvOSSendRecvThread::Setting::kLM, trunk); }},
        {"Request for Interface CCM Learned-Info, (SendCCMLearnedMsg)",
         [&] { return a.RequestLearnedInfo(40, mp, client, {}); }},
        {"Request for Interface LT Learned-Info, (SendLTLearnedMsg)",
         [&] { return a.RequestLearnedInfo(41, mp, client, {}); }},
        {"Request for Interface Ping Learned-Info, (SendPingLearnedMsg)",
         [&] { return a.RequestLearnedInfo(42, mp, client, {}); }},
        {"Request for Bridge Delay Learned-Info, (SendITUDMLearnedMsg)",
         [&] { return a.RequestLearnedInfo(43, mp, client, {}); }},
        {"Request for Bridge Loss Learned-Info, (SendLMLearnedMsg)",
         [&] { return a.RequestLearnedInfo(62, mp, client, {}); }},
        {"Request for Bridge Periodic-OAM Learned-Info, (SendPeriodicOAMLearnedMsg)",
         [&] { return a.RequestLearnedInfo(44, mp, client, {}, 1); }},
        {"Request for Bridge AIS Learned-Info, (SendAISLearnedMsg)",
         [&] { return a.RequestLearnedInfo(58, mp, client, {}); }},
        {"Request for Bridge LCK Learned-Info, (SendLCKLearnedMsg)",
         [&] { return a.RequestLearnedInfo(59, mp, client, {}); }},
        {"Request for Bridge TST Learned-Info, (SendTSTLearnedMsg)",
         [&] { return a.RequestLearnedInfo(60, mp, client, {}); }},
        {"ConfigPortParameters (SendPortParameters)", [&] { return a.ConfigPortParameters(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.run(), kCFMCommunicationFailed);
        // The codec's dump of the refused message, then the one result line.
        const auto lines = lab.handler.traced.Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(std::string(c.label) + " Returned 11 (Failed PH<->Daemon Communication)", 0), 0u)
            << lines.back();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find(" Returned ") != std::string::npos; }),
                  1);
    }
    EXPECT_EQ(a.SendInitialConfig(), kCFMCommunicationFailed);
    EXPECT_EQ(lab.handler.traced.Count("Failed to set Port Parameters in OvOS CFMD\n"), 1);
}

TEST(CFMAdapter, TheDelayKindChoosesTheSubCode)
{
    Lab lab;
    EmProto_eHal::EmProto_EClientID client;
    const ConfigCFMMP& mp = *lab.Bridge().GetMPList().GetByID(1);
    CFMLearnedInfoRequestParams request;
    EXPECT_EQ(lab.adapter.RequestLearnedInfo(43, mp, client, request), 0);
    request.reqDmKind = 1;
    EXPECT_EQ(lab.adapter.RequestLearnedInfo(43, mp, client, request), 0);
    EXPECT_EQ(lab.Sent(), (std::vector<int>{107, 108}));
    request.reqDmKind = 2;
    EXPECT_EQ(lab.adapter.RequestLearnedInfo(43, mp, client, request), kCFMUnknownItuType);
    EXPECT_EQ(lab.link.frames.size(), 2u);
    const auto lines = lab.handler.traced.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Request for Bridge Delay Learned-Info, (SendITUDMLearnedMsg) Returned 17 (Unknown "
                             "PH<->Daemon ITU Type)",
                             0),
              0u)
        << lines[0];
}

TEST(CFMAdapter, TheInitialConfigurationSetsTheTraceLevelAndParametersFirst)
{
    Lab lab;
    ConfigCFMBridge off;
    lab.handler.root.AddBridge(off);
    EXPECT_EQ(lab.adapter.SendInitialConfig(), 0);
    ASSERT_GE(lab.link.frames.size(), 3u);
    const Wire& control = lab.link.frames[0];
    EXPECT_EQ(control.at(0), OV_APP_CONTROL);
    EXPECT_EQ(control.at(OV_MSG_OFF_CODE), 4);
    EXPECT_EQ(control.at(OV_MSG_OFF_OPTION), 8);
    EXPECT_EQ(lab.Sent(), (std::vector<int>{4 * 100, 810, 101, 1101, 501, 601, 301, 401, 201}));

    Lab one(ConfigCFMBridge::kModeIeee, 1);
    EXPECT_EQ(one.adapter.ConfigTraceFromChannel(), 0);
    EXPECT_EQ(one.link.frames.at(0).at(OV_MSG_OFF_OPTION), 1);
}

TEST(CFMAdapter, WhatComesBackGoesThroughTheCodecToTheHandler)
{
    Lab lab;
    Wire frame{OV_APP_CFM, kPort, 0, 0, 0, 1, 1, 4, 0, 0, 0, 140};
    frame.resize(OV_FRAME_HEAD_LEN + 140, 0);
    EXPECT_EQ(lab.adapter.HandleOvMsg(OV_APP_CFM, frame.data(), frame.size(), OV_FRAME_HDR_LEN), 0);
    EXPECT_EQ(lab.handler.replies, std::vector<uint32_t>{4 * 1000 + 140});

    EXPECT_EQ(lab.adapter.HandleOvMsg(16, frame.data(), frame.size(), OV_FRAME_HDR_LEN), kCFMUnknownOvMsgCode);
    auto lines = lab.handler.traced.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("HandleOvMsg Returned 13 (Unknown PH<->Daemon Ov Msg Code)", 0), 0u) << lines[0];

    EXPECT_EQ(lab.adapter.HandleOvMsg(OV_APP_CFM, frame.data(), 6, OV_FRAME_HDR_LEN), kCFMNullPointer);
    lines = lab.handler.traced.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("HandleOvMsg Returned 1 (Failed Null Ptr Check)", 0), 0u) << lines[0];

    EXPECT_EQ(lab.adapter.SetStatValue(61, 7), 1);
    EXPECT_EQ(lab.handler.stats, std::vector<uint32_t>{61007});
}

}  // namespace cfmadapter
