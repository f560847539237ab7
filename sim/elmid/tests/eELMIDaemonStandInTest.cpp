// protoemu-elmid's stand-in against the library's E-LMI handler in
// process: the echoes and the record, the learned answers behind the
// client record (the EVC over two bodies), statistics and traces on cue.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eClientID.h"
#include "eConfigELMIServer.h"
#include "eELMILearnedInfo.h"
#include "eELMIDaemonStandIn.h"
#include "eELMIOvOSSendRecvThread.h"
#include "eELMIProtocol.h"
#include "eELMIProtocolHandler.h"
#include "eFakeDaemon.h"
#include "eProtocolMessage.h"
#include "eStatList.h"
#include "testsupport/eventually.h"
#include "versionedDaemonTestSupport.h"

using EmProto_Sim::EELMIDaemonStandIn;
using EmProto_Sim::EFakeDaemon;
using namespace ELMI;

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

struct StandInLab {
    StandInLab() : traced(2, "ELMI", ELMIOvOSSendRecvThread::kThreadName)
    {
        standIn.Serve(link);
        tcp = link.Listen(0);
        ELMIProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        root = GetELMIServer(traced.port.GetProtocolServer());
        root->SetEnabled(true);
        ConfigELMILmi lmi;
        lmi.SetEnabled(true);
        lmiId = root->AddLmi(lmi);
        handler = std::make_unique<ELMIProtocolHandler>(&traced.port, &stats);
    }
    ~StandInLab()
    {
        handler.reset();
        ELMIProtocolHandler::ResetDaemonAddress();
    }
    bool Ask(uint32_t type)
    {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        EmProto_EComponentId path;
        root->GetLmiList().GetByID(lmiId)->GetIDPath(path);
        path.SerializeOut(ar);
        EmProto_EBlob data;
        ar.GetBlob(data);
        EmProto_eHal::EmProto_EProtocolMessage message;
        message.SetType(type);
        message.SetSubType(ELMIProtocolHandler::kClientSubType);
        message.SetData(data);
        return handler->ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID());
    }
    EELMIDaemonStandIn standIn;
    EFakeDaemon link;
    int tcp = 0;
    uint32_t lmiId = 0;
    vdtest::TracedPort traced;
    EmProto_EStatList stats;
    ConfigELMIServer* root = nullptr;
    std::unique_ptr<ELMIProtocolHandler> handler;
};

}  // namespace

TEST(ELMIDaemonStandIn, EchoesLearnedAnswersStatisticsAndTraces)
{
    StandInLab lab;
    lab.standIn.CueStat(100, 7);
    lab.standIn.CueTrace(6, 1, 0, "elmid says hello");
    lab.handler->Start();
    ASSERT_TRUE(lab.handler->IsStarted());
    ASSERT_TRUE(testsupport::Eventually([&] { return lab.stats.GetStat(100) == 7; }));
    ASSERT_TRUE(testsupport::Eventually([&] { return lab.traced.Count("elmid says hello") == 1; }));

    EXPECT_FALSE(lab.Ask(ELMIProtocolHandler::kClientEvcLearned));
    // The EVC answer over two bodies: two replies to the client.
    ASSERT_TRUE(testsupport::Eventually([&] { return lab.traced.Events().size() == 2; }));
    EXPECT_FALSE(lab.Ask(ELMIProtocolHandler::kClientLmiLearned));
    ASSERT_TRUE(testsupport::Eventually([&] { return lab.traced.Events().size() == 3; }));
    lab.handler->Stop();
    ASSERT_TRUE(testsupport::Eventually([&] { return Has(lab.standIn.Record(), "port 2 detach"); }));

    const std::vector<std::string> record = lab.standIn.Record();
    EXPECT_TRUE(Has(record, "port 0 attach"));
    EXPECT_TRUE(Has(record, "port 2 trace level"));
    EXPECT_TRUE(Has(record, "port 2 UNI enable, 156 bytes, return code 0"));
    EXPECT_TRUE(Has(record, "port 2 EVC learned request, answered with 2 bodies"));
    EXPECT_TRUE(Has(record, "port 2 LMI learned request, answered with 1 bodies"));
}

TEST(ELMIDaemonStandIn, CannedEvcBodiesJoinIntoOneRecord)
{
    const std::vector<EELMIDaemonStandIn::Bytes> bodies = EELMIDaemonStandIn::EvcBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EvcLearnedInfoMessage first, second;
    ASSERT_GT(first.Decode(bodies[0].data(), bodies[0].size()), 0);
    EXPECT_FALSE(first.complete);
    ASSERT_GT(second.Decode(bodies[1].data(), bodies[1].size()), 0);
    first.Merge(second);
    ASSERT_EQ(first.records.size(), 1u);
    EXPECT_EQ(first.records[0]->ceVlanIds, (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(first.records[0]->bwProfiles.size(), 2u);
    EXPECT_EQ(first.records[0]->evcId, "evc-7");
    LmiLearnedInfoMessage lmi;
    const auto lmiBody = EELMIDaemonStandIn::LmiBody();
    EXPECT_EQ(lmi.Decode(lmiBody.data(), lmiBody.size()), static_cast<int>(lmiBody.size()));
    UniLearnedInfoMessage uni;
    const auto uniBody = EELMIDaemonStandIn::UniBody();
    EXPECT_EQ(uni.Decode(uniBody.data(), uniBody.size()), static_cast<int>(uniBody.size()));
    ASSERT_EQ(uni.records.size(), 1u);
}

TEST(ELMIDaemonStandIn, AnswersSetAndOptionsRefused)
{
    EELMIDaemonStandIn standIn;
    EXPECT_FALSE(standIn.SetAnswerFromOption("1.1"));
    EXPECT_FALSE(standIn.CueStatFromOption("x=1"));
    EXPECT_FALSE(standIn.CueTraceFromOption("6.4.0=text"));
    EXPECT_TRUE(standIn.CueTraceFromOption("6.1.0=text"));
    standIn.SetAnswer(1, 2, {9});
    EmProto_Sim::DaemonFrame frame;
    frame.app = OV_APP_ELMI;
    frame.port = 4;
    frame.body = {0, 1, 1, 2, 0, 0, 0, 4, 0, 0, 0, 1};
    const auto out = standIn.Handle(frame);
    ASSERT_GE(out.size(), 1u);
    EXPECT_EQ(out[0][OV_MSG_OFF_RC], 9);
    frame.body = {0, 1};
    EXPECT_TRUE(standIn.Handle(frame).empty());
}
