// The bytes E-LMI gives elmid and the host, pinned whole: the frames of a
// start (attach, trace level, the enabled tree), the frames of a stop (the
// final clear of one port of several, the detach of the last), and the
// host message of each learned answer. A change to how the handler or its
// link is built must leave every byte here as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eOutgoingMessage.h"
#include "elmiDaemonLab.h"
#include "elmiTestSupport.h"
#include "testsupport/eventually.h"

using namespace elmilab;

namespace {

std::string GoldenHex(const uint8_t* data, std::size_t size)
{
    std::string out;
    char byte[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        out += byte;
    }
    return out;
}

// "app:port:body" of each frame elmid got for `port`, from its `from`th on
// (the link's own frames of port 0, its attach and echoes, left out).
std::vector<std::string> SentWire(DaemonLab& lab, uint8_t port, std::size_t from = 0)
{
    std::vector<std::string> out;
    for (const auto& f : lab.daemon.Frames()) {
        if (f.port != port) continue;
        out.push_back(std::to_string(f.app) + ":" + std::to_string(f.port) + ":" +
                      GoldenHex(f.body.data(), f.body.size()));
    }
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(from, out.size())));
    return out;
}

// An enabled LMI holding an enabled UNI with one enabled profile and an
// enabled EVC with its map entry.
void BuildGoldenTree(ConfigELMIServer& root)
{
    root.SetEnabled(true);
    ConfigELMILmi lmi = elmitest::LmiFields();
    lmi.GetEvcList().Clear();
    lmi.GetUniList().Clear();
    ConfigELMILmi* added = root.GetLmiList().GetByID(root.AddLmi(lmi));
    ConfigELMIUni uni = elmitest::UniFields();
    uni.GetBwProfileList().Clear();
    uni.AddBwProfile(elmitest::BwProfileFields());
    added->AddUni(uni);
    added->AddEvc(elmitest::EvcFields());
}

}  // namespace

TEST(ELMIWireGolden, StartAndStopSendTheseFrames)
{
    DaemonLab lab;
    Port& a = lab.Add(3);
    Port& b = lab.Add(4);
    BuildGoldenTree(*a.root);
    BuildGoldenTree(*b.root);
    a.handler->Start();
    ASSERT_TRUE(a.handler->IsStarted());
    ASSERT_TRUE(lab.Connected());
    // The port's trace level, then one frame for each enabled item of its
    // tree (code and sub-code in the body's third and fourth bytes: the
    // LMI's UNI 1.1, the UNI status 2.1, a profile 5.1, the EVC 3.1, its
    // map entry 4.1, the EVC's profile 5.1), numbered in order.
    const std::vector<std::string> start = {
        "1:3:0000040000080000",
        "22:3:000101010000009800000001080207090614190001020304000000640000000c000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "22:3:000202010000004a00000001000000010206756e692d3031000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "22:3:000305010000001c00000001000000010000000100000000040103e80314040500001e06",
        "22:3:00040301000000700000000100000001004d61056576632d370000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "22:3:00050401000000120000000100000001000000010064000a00050000",
        "22:3:000605010000001c00000001000000010000000101000000040103e80314040500001e06",
    };
    ASSERT_TRUE(testsupport::Eventually([&] { return SentWire(lab, 3).size() >= start.size(); }));
    EXPECT_EQ(SentWire(lab, 3), start);
    // The link attached once, before any port's frame.
    const auto frames = lab.daemon.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(GoldenHex(frames[0].body.data(), frames[0].body.size()), "0000060000000000");
    EXPECT_EQ(frames[0].app, 1);
    EXPECT_EQ(frames[0].port, 0);

    // The second port's start: the same frames under its number.
    b.handler->Start();
    ASSERT_TRUE(b.handler->IsStarted());
    ASSERT_TRUE(testsupport::Eventually([&] { return SentWire(lab, 4).size() >= start.size(); }));
    std::vector<std::string> startOfB = SentWire(lab, 4);
    for (std::string& f : startOfB) f.replace(f.find(":4:"), 3, ":3:");
    EXPECT_EQ(startOfB, start);

    // One port of two leaves: its final clear; the last: the link's stop.
    a.handler->Stop();
    ASSERT_TRUE(testsupport::Eventually([&] { return SentWire(lab, 3, start.size()).size() >= 1; }));
    EXPECT_EQ(SentWire(lab, 3, start.size()), (std::vector<std::string>{"1:3:0000020000000000"}));
    b.handler->Stop();
    EXPECT_EQ(ELMIProtocolHandler::CurrentSendRecvThread(), nullptr);
    ASSERT_TRUE(testsupport::Eventually([&] { return SentWire(lab, 4, start.size()).size() >= 1; }));
    EXPECT_EQ(SentWire(lab, 4, start.size()), (std::vector<std::string>{"1:4:0000020000000000"}));
}

TEST(ELMIWireGolden, EachLearnedAnswerGivesTheHostThisMessage)
{
    DaemonLab lab;
    Port& port = lab.Add(6);
    BuildGoldenTree(*port.root);
    port.handler->Start();
    ASSERT_TRUE(port.handler->IsStarted());

    EmProto_eHal::EmProto_EClientID client;
    std::vector<uint8_t> answer(EmProto_eHal::EmProto_EClientID::kRecordLength, 0);
    client.Encode(answer.data());
    answer.insert(answer.end(), {0, 0, 0, 1, 0x11, 0x22, 0x33, 0x44});
    struct Case {
        const char* what;
        uint8_t subCode;
        std::string host;
    };
    const Case cases[] = {
        {"LMI", OV_ELMI_SUB_LMI_LEARNED, "3220302036203120302030203220312034342032383634303035313520343220352031203820000000011122334431313039353234353134203420454c4d49"},
        {"UNI", OV_ELMI_SUB_UNI_LEARNED, "3220302036203120302030203220312034342032383634303035313520343320352031203820000000011122334431313039353234353134203420454c4d49"},
        {"EVC", OV_ELMI_SUB_EVC_LEARNED, "3220302036203120302030203220312034342032383634303035313520343420352031203820000000011122334431313039353234353134203420454c4d49"},
    };
    for (const Case& c : cases) {
        const std::size_t before = port.traced.Events().size();
        port.handler->HandleLearnedInfo(c.subCode, answer.data(), answer.size());
        const auto events = port.traced.Events();
        ASSERT_EQ(events.size(), before + 1) << c.what;
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        events.back().SerializeOut(ar);
        EmProto_EBlob blob;
        ar.GetBlob(blob);
        EXPECT_EQ(GoldenHex(blob.GetData(), blob.GetSize()), c.host) << c.what;
    }
    port.handler->Stop();
}
