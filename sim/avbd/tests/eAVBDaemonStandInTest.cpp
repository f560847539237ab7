// protoemu-avbd's stand-in against the library's AVB handler in process:
// its six databases reach the port as six learned tables, the last final,
// and it records the port's trace level and the request it answered.
#include <gtest/gtest.h>

#include "eAVBDaemonStandIn.h"
#include "eAVBProtocolHandler.h"
#include "eAVBServer.h"
#include "eFakeDaemon.h"
#include "recordingCPFMessaging.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(AVBDaemonStandIn, ItsDatabasesReachThePortAsSixLearnedTables)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-avbd"};
    ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), EAVBProtocolHandler::kDaemonName));
    testsupport::RecordingCPFScope cpf;
    EmProto_Sim::EFakeDaemon link;
    EmProto_Sim::EAVBDaemonStandIn standIn;
    standIn.Serve(link);
    const int tcp = link.Listen(0);
    ASSERT_GT(tcp, 0);
    EAVBProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        testsupport::PortLab<EAVBServer> lab(2, "AVB");
        lab.Root();
        EAVBProtocolHandler handler(&lab.port);
        handler.Start();
        ASSERT_TRUE(testsupport::Eventually([&] { return Has(standIn.Record(), "trace level 8"); }));
        const auto answers = standIn.HandleRequest(2, {1, 2, 3});
        ASSERT_EQ(answers.size(), 6u);
        for (const auto& frame : answers) ASSERT_TRUE(link.SendRaw(frame));
        ASSERT_TRUE(testsupport::Eventually([&] { return cpf.recorder.Learned().size() == 6; }));
        const auto learned = cpf.recorder.Learned();
        for (std::size_t i = 0; i < learned.size(); ++i) {
            EXPECT_EQ(learned[i].protocol, 12);
            EXPECT_EQ(learned[i].secondWord, static_cast<int32_t>(9 + i));
            EXPECT_EQ(learned[i].ids, (std::vector<uint32_t>{0, 1001, 1}));
            EXPECT_EQ(learned[i].last, i == 5 ? 1 : 0);
        }
        EXPECT_NE(learned[0].xml.find("TalkerStreamDatabaseTable"), std::string::npos);
        EXPECT_NE(learned[5].xml.find("ListenerDomainDatabaseTable"), std::string::npos);
        handler.Stop();
    }
    EAVBProtocolHandler::ResetDaemonAddress();
    const auto record = standIn.Record();
    EXPECT_TRUE(Has(record, "c_avbd port 2: trace level 8"));
    EXPECT_TRUE(Has(record, "c_avbd port 2: event-service request of 3 bytes, answered with 6 databases"));
}
