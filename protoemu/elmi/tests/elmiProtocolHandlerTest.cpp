// The E-LMI handler against a fake elmid: the start's order of messages,
// a second start, the configuration events (adds under disabled parents,
// removes, the field edits that send updates and those that do not), the
// client requests, the daemon's trace level, the learned answers handed to
// the client their record names, and stopping.
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include <cstdlib>

#include <regex>

#include <sstream>

#include <fstream>

#include <filesystem>

#include "eArchive.h"
#include "eDaemonClientBodies.h"
#include "testsupport/portLab.h"
#include "testsupport/sourceTree.h"
#include "hostReplies.h"
#include "learnedRelayGolden.h"
#include "eClock.h"
#include "eClientID.h"
#include "eConfigEventELMI.h"
#include "eEventDataFamily.h"
#include "eOutgoingMessage.h"
#include "eProtocolMessage.h"
#include "elmiDaemonLab.h"

using namespace elmilab;

namespace {

EmProto_EComponentId ItemPath(const EmProto_eHal::ConfigComponent& item)
{
    EmProto_EComponentId path;
    item.GetIDPath(path);
    return path;
}

// An enabled LMI holding an enabled UNI with two enabled profiles and a
// disabled EVC with a map entry.
struct HandlerTree {
    ConfigELMILmi* lmi = nullptr;
    ConfigELMIUni* uni = nullptr;
    ConfigELMIEvc* evc = nullptr;
    ConfigELMIBwProfile* profile = nullptr;
    ConfigELMIEvcMapEntry* entry = nullptr;
};

HandlerTree BuildTree(ConfigELMIServer& root)
{
    root.SetEnabled(true);
    ConfigELMILmi lmi = elmitest::LmiFields();
    lmi.GetEvcList().Clear();
    lmi.GetUniList().Clear();
    const uint32_t lmiId = root.AddLmi(lmi);
    HandlerTree t;
    t.lmi = root.GetLmiList().GetByID(lmiId);
    ConfigELMIUni uni = elmitest::UniFields();
    uni.GetBwProfileList().Clear();
    uni.AddBwProfile(elmitest::BwProfileFields());
    uni.AddBwProfile(elmitest::BwProfileFields());
    t.uni = t.lmi->GetUniList().GetByID(t.lmi->AddUni(uni));
    ConfigELMIEvc evc = elmitest::EvcFields();
    evc.SetEnabled(false);
    t.evc = t.lmi->GetEvcList().GetByID(t.lmi->AddEvc(evc));
    t.profile = t.uni->GetBwProfileList().GetByID(1);
    t.entry = t.evc->GetEvcMapEntryList().GetByID(1);
    return t;
}

// Code * 10 + sub-code of each E-LMI frame elmid got since `from`.
std::vector<int> SentKinds(DaemonLab& lab, std::size_t from = 0)
{
    std::vector<int> kinds;
    const auto frames = lab.ElmiFrames();
    for (std::size_t i = from; i < frames.size(); ++i) {
        kinds.push_back(frames[i].body.size() > 3 ? frames[i].body[2] * 10 + frames[i].body[3] : -1);
    }
    return kinds;
}

// Waits until elmid got `n` E-LMI frames (bounded), then gives their kinds.
std::vector<int> KindsOnceThere(DaemonLab& lab, std::size_t n, std::size_t from = 0)
{
    testsupport::Eventually([&] { return lab.ElmiFrames().size() >= n; });
    return SentKinds(lab, from);
}

EmProto_eHal::ConfigEventELMI ItemEvent(int kind, const EmProto_eHal::ConfigComponent& item,
                                    std::vector<uint32_t> fields = {})
{
    EmProto_eHal::ConfigEventELMI event;
    event.SetCommandType(kind);
    EmProto_EMultiComponentId ids;
    ids.AddComponentId(ItemPath(item));
    event.SetMultiComponentId(ids);
    event.SetComponentId(EmProto_EComponentId(fields));
    return event;
}

// A mark: an LMI learned request of the port always goes out, so every
// frame before it has arrived once it has.
// A client's learned-information request of `type` for the LMI at `path`.
EmProto_eHal::EmProto_EProtocolMessage LearnedRequest(uint32_t type, const EmProto_EComponentId& path)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(type);
    message.SetSubType(ELMIProtocolHandler::kClientSubType);
    message.SetData(data);
    return message;
}

std::size_t SettledAt(DaemonLab& lab, Port& port, const ConfigELMILmi& lmi)
{
    const auto message = LearnedRequest(ELMIProtocolHandler::kClientLmiLearned, ItemPath(lmi));
    const std::size_t before = lab.ElmiFrames().size();
    EXPECT_FALSE(port.handler->ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID()));
    std::size_t count = 0;
    testsupport::Eventually([&] {
        const std::vector<int> kinds = SentKinds(lab, before);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == 15) {
                count = before + i;
                return true;
            }
        }
        return false;
    });
    return count;
}

}  // namespace

TEST(ELMIProtocolHandler, StartSendsTheTraceLevelThenTheEnabledTreeInOrder)
{
    DaemonLab lab;
    Port& port = lab.Add(3);
    const HandlerTree t = BuildTree(*port.root);
    port.stats.SetStat(100, 5);
    port.handler->Start();
    ASSERT_TRUE(port.handler->IsStarted());
    EXPECT_EQ(port.stats.GetStat(100), 0);
    // UNI enable, UNI status enable, two profiles; the disabled EVC not.
    EXPECT_EQ(KindsOnceThere(lab, 4), (std::vector<int>{11, 21, 51, 51}));
    const auto frames = lab.daemon.Frames();
    std::vector<int> order;
    for (const auto& f : frames) order.push_back(f.app == OV_APP_CONTROL ? f.Code() : 100 + f.app);
    // Attach, the daemon's trace level for the port, then the E-LMI frames.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], OV_MSG_ATTACH);
    EXPECT_EQ(order[1], ELMIOvOSMessageHandler::kControlTraceLevel);
    EXPECT_EQ(frames[1].port, 3);
    EXPECT_EQ(order[2], 100 + OV_APP_ELMI);
    EXPECT_EQ(port.traced.Count("Initial Configuration Completed in OvOS ELMID\n"), 1);
    EXPECT_EQ(port.traced.Count("ELMI Protocol Handler Started\n"), 1);

    // A second start sends nothing.
    const std::size_t mark = SettledAt(lab, port, *t.lmi);
    port.handler->Start();
    EXPECT_EQ(SettledAt(lab, port, *t.lmi), mark + 1);
    port.handler->Stop();
    EXPECT_FALSE(port.handler->IsStarted());
    EXPECT_EQ(port.handler->GetMessageHandler(), nullptr);
    EXPECT_EQ(port.traced.Count("ELMI Protocol Handler Stopped\n"), 1);
    EXPECT_EQ(ELMIProtocolHandler::CurrentSendRecvThread(), nullptr);
}

TEST(ELMIProtocolHandler, FieldEditsSendUpdatesOnlyForTheItemsOwnFields)
{
    DaemonLab lab;
    Port& port = lab.Add(4);
    HandlerTree t = BuildTree(*port.root);
    t.evc->SetEnabled(true);
    port.handler->Start();
    struct Case {
        const char* what;
        const EmProto_eHal::ConfigComponent* item;
        uint32_t field;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {"sendSequenceNumber of the LMI", t.lmi, ConfigELMILmi::kFieldSendSequenceNumber, {}},
        {"overrideSendSequenceNumber of the LMI", t.lmi, ConfigELMILmi::kFieldOverrideSendSequenceNumber, {13}},
        {"overrideReceiveSequenceNumber of the LMI", t.lmi, ConfigELMILmi::kFieldOverrideReceiveSequenceNumber, {13}},
        {"overrideDataInstance of the LMI", t.lmi, ConfigELMILmi::kFieldOverrideDataInstance, {13}},
        {"field 105 of a profile", t.profile, 105, {}},
        {"evcStatus of the EVC", t.evc, ConfigELMIEvc::kFieldStatus, {34}},
        {"field 102 of a map entry", t.entry, 102, {}},
    };
    std::size_t mark = SettledAt(lab, port, *t.lmi) + 1;
    for (const Case& c : cases) {
        auto event = ItemEvent(7, *c.item, {c.field});
        EXPECT_EQ(port.handler->HandleConfigEvent(event), 1);
        const std::size_t next = SettledAt(lab, port, *t.lmi);
        std::vector<int> kinds = SentKinds(lab, mark);
        kinds.resize(next - mark);
        EXPECT_EQ(kinds, c.sent) << c.what;
        mark = next + 1;
    }
    // Two fields at once are no update.
    auto both = ItemEvent(7, *t.lmi, {105, 107});
    port.handler->HandleConfigEvent(both);
    EXPECT_EQ(SettledAt(lab, port, *t.lmi), mark);
    port.handler->Stop();
}

TEST(ELMIProtocolHandler, AddsAndRemovesFollowTheItemsAndTheirAncestors)
{
    DaemonLab lab;
    Port& port = lab.Add(5);
    HandlerTree t = BuildTree(*port.root);
    port.handler->Start();
    std::size_t mark = SettledAt(lab, port, *t.lmi) + 1;
    port.traced.Take();

    // A disabled EVC: nothing sent, nothing traced.
    auto add = ItemEvent(5, *t.evc);
    EXPECT_EQ(port.handler->HandleConfigEvent(add), 1);
    std::size_t next = SettledAt(lab, port, *t.lmi);
    EXPECT_EQ(next, mark);
    EXPECT_EQ(Count(port.traced.Take(), "Evc"), 0);
    mark = next + 1;

    // An enabled EVC under a disabled LMI: one line under "EnableEvc", none
    // under "AddEvc".
    t.evc->SetEnabled(true);
    t.lmi->SetEnabled(false);
    EXPECT_EQ(port.handler->HandleConfigEvent(add), 1);
    const std::vector<std::string> lines = port.traced.Take();
    EXPECT_EQ(Count(lines, "EnableEvc (" + ItemPath(*t.evc).ToString() + ") Returned 8 ("), 1);
    EXPECT_EQ(Count(lines, "AddEvc"), 0);
    t.lmi->SetEnabled(true);
    next = SettledAt(lab, port, *t.lmi);
    EXPECT_EQ(next, mark);
    mark = next + 1;

    // Removing an enabled UNI disables its status; a disable event for a
    // profile goes out whatever the profile's own flag.
    auto remove = ItemEvent(6, *t.uni);
    port.handler->HandleConfigEvent(remove);
    t.profile->SetEnabled(false);
    auto disable = ItemEvent(4, *t.profile);
    port.handler->HandleConfigEvent(disable);
    next = SettledAt(lab, port, *t.lmi);
    std::vector<int> kinds = SentKinds(lab, mark);
    kinds.resize(next - mark);
    EXPECT_EQ(kinds, (std::vector<int>{22, 52}));
    // A replace (the start-up event) and an unknown kind.
    auto replace = ItemEvent(2, *t.lmi);
    EXPECT_EQ(port.handler->HandleConfigEvent(replace), 1);
    auto other = ItemEvent(9, *t.lmi);
    EXPECT_EQ(port.handler->HandleConfigEvent(other), 0);
    port.handler->Stop();
}

TEST(ELMIProtocolHandler, ClientRequestsTraceLevelsAndLearnedAnswers)
{
    DaemonLab lab;
    Port& port = lab.Add(6);
    HandlerTree t = BuildTree(*port.root);
    port.handler->Start();
    std::size_t mark = SettledAt(lab, port, *t.lmi) + 1;

    EmProto_eHal::EmProto_EProtocolMessage wrongSub;
    wrongSub.SetType(ELMIProtocolHandler::kClientUniLearned);
    wrongSub.SetSubType(2);
    EXPECT_FALSE(port.handler->ProcessClientMessage(wrongSub, EmProto_eHal::EmProto_EClientID()));
    // The path of a missing LMI: answered here, nothing sent.
    const auto missing = LearnedRequest(ELMIProtocolHandler::kClientUniLearned, EmProto_EComponentId("101.77"));
    EXPECT_TRUE(port.handler->ProcessClientMessage(missing, EmProto_eHal::EmProto_EClientID()));
    EXPECT_EQ(SettledAt(lab, port, *t.lmi), mark);
    mark += 1;
    // The LMI's path cut before its last id, or inside it, names none:
    // answered here, nothing sent; the whole one goes.
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::PathBodies(ItemPath(*t.lmi).AsVector())) {
        SCOPED_TRACE(c.what);
        auto request = LearnedRequest(ELMIProtocolHandler::kClientUniLearned, ItemPath(*t.lmi));
        request.SetData(c.body);
        EXPECT_EQ(port.handler->ProcessClientMessage(request, EmProto_eHal::EmProto_EClientID()), !c.whole);
        const std::size_t next = SettledAt(lab, port, *t.lmi);
        EXPECT_EQ(next - mark, c.whole ? 1u : 0u);
        mark = next + 1;
    }

    // Level 9 is sent as 0.
    EEventDataELMI nine(9, EEventDataELMI::kSetTraceLevelEvent);
    EXPECT_EQ(port.handler->SetTraceLevel(nine), 1);
    ASSERT_TRUE(testsupport::Eventually([&] {
        for (const auto& f : lab.daemon.Frames()) {
            if (f.app == OV_APP_CONTROL && f.Code() == ELMIOvOSMessageHandler::kControlTraceLevel && f.port == 6 &&
                f.Option() == 0) {
                return true;
            }
        }
        return false;
    }));
    EEventDataELMI unknown(3, 0);
    EXPECT_EQ(port.handler->SetTraceLevel(unknown), 0);

    // A learned answer goes to the client its record names; one shorter
    // than the record goes nowhere.
    EmProto_eHal::EmProto_EClientID client;
    std::vector<uint8_t> answer(EmProto_eHal::EmProto_EClientID::kRecordLength, 0);
    client.Encode(answer.data());
    answer.insert(answer.end(), {0, 0, 0, 1, 0, 0, 0, 0});
    const std::size_t before = port.traced.Events().size();
    port.handler->HandleLearnedInfo(OV_ELMI_SUB_EVC_LEARNED, answer.data(), answer.size());
    EXPECT_EQ(port.traced.Events().size(), before + 1);
    port.handler->HandleLearnedInfo(OV_ELMI_SUB_LMI_LEARNED, answer.data(), 131);
    EXPECT_EQ(port.traced.Events().size(), before + 1);
    port.handler->Stop();
}

TEST(ELMIProtocolHandler, WithoutACodecNothingIsSent)
{
    DaemonLab lab;
    Port& port = lab.Add(7);
    HandlerTree t = BuildTree(*port.root);
    EXPECT_EQ(port.handler->SendUniState(*t.lmi, true), 1);
    EXPECT_EQ(port.handler->SendBwProfileState(*t.profile, true), 1);
    auto add = ItemEvent(5, *t.lmi);
    EXPECT_EQ(port.handler->HandleConfigEvent(add), 1);
    EXPECT_EQ(port.traced.Count("AddUni (" + ItemPath(*t.lmi).ToString() + ") Returned 1 ("), 1);
    EXPECT_TRUE(lab.ElmiFrames().empty());
    std::unique_ptr<EProtocolHandler> copy(port.handler->Clone());
    EXPECT_TRUE(copy->MatchesProtocolName("ELMI"));
    EXPECT_FALSE(copy->MatchesProtocolName("ELMIX"));
    EXPECT_EQ(copy->GetProtocolName(), "ELMI");
}

TEST(ELMIProtocolHandler, AFailedFlushLeavesTheHandlerStoppedAndOffTheThread)
{
    EmProto_Clock::ScopedManualClock clock;
    DaemonLab lab;
    lab.daemon.Close();
    Port& first = lab.Add(8);
    Port& second = lab.Add(9);
    BuildTree(*first.root);
    BuildTree(*second.root);
    // While the link is still trying, the first port's configuration waits
    // in its queue.
    first.handler->Start();
    ASSERT_TRUE(first.handler->IsStarted());
    ELMIOvOSSendRecvThread* thread = ELMIProtocolHandler::CurrentSendRecvThread();
    ASSERT_NE(thread, nullptr);
    // No daemon within the connect window: the link fails.
    // A loaded machine may let several advances pass before the link's
    // thread has armed its window or gone back to its retry pause, so the
    // clock moves on until the window has run out, not a fixed count.
    for (int i = 0; i < 200 && !thread->HasFailed(); ++i) {
        // The link waits for the clock, or has just given up.
        ASSERT_TRUE(testsupport::Eventually([&] { return thread->HasFailed() || clock->Sleepers() > 0; }));
        if (thread->HasFailed()) break;
        clock->Advance(1000);
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return thread->HasFailed(); }));
    second.handler->Start();
    EXPECT_FALSE(second.handler->IsStarted());
    EXPECT_EQ(second.handler->GetMessageHandler(), nullptr);
    EXPECT_EQ(second.traced.Count("Failed to Flush Down Initial Config to OvOS ELMID\n"), 1);
    EXPECT_EQ(second.traced.Count("Error Sending Configuration to OvOS ELMID\n"), 1);
    EXPECT_EQ(second.traced.Count("ELMI Protocol Handler Started\n"), 0);
    EXPECT_EQ(thread->GetRefCount(), 1);
    EXPECT_EQ(thread->FindHandler(9), nullptr);
    first.handler->Stop();
    EXPECT_EQ(ELMIProtocolHandler::CurrentSendRecvThread(), nullptr);
}

TEST(ELMIRelay, LearnedAnswersArePinned)
{
    testsupport::PortLab<ELMI::ConfigELMIServer> lab(3, "ELMI");
    ELMI::ELMIProtocolHandler handler(&lab.port, &lab.stats);
    std::string transcript;
    const std::pair<const char*, uint8_t> kinds[] = {
        {"lmi", OV_ELMI_SUB_LMI_LEARNED}, {"uni", OV_ELMI_SUB_UNI_LEARNED}, {"evc", OV_ELMI_SUB_EVC_LEARNED}};
    for (const auto& [name, subCode] : kinds) {
        transcript += std::string(name) + "\n" +
                      testsupport::LearnedRelayTranscript(
                          lab, [&](const uint8_t* p, std::size_t n) { handler.HandleLearnedInfo(subCode, p, n); });
    }
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/learnedRelay.txt");
}
