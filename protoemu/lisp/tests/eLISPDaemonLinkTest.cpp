// The codec over the daemon link: a stand-in for locsepd on a free
// loopback port takes the frames the codec writes through the process's
// LISP link and answers as locsepd does (the same frame with a return
// code, a log text of code 11, learned-information reply frames), and what
// comes back reaches the port's trace and the requesting client.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eOvOSMultiNicSendRecvThread.h"
#include "lispCodecTestSupport.h"
#include "testsupport/eventually.h"

using namespace lisptest;

namespace lisp_daemon_link_test {

using MH = LISPOvOSMessageHandler;
using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;

struct DaemonLink : ::testing::Test, LISPPort {
    EFakeDaemon daemon;
    std::unique_ptr<EOvOSMultiNicSendRecvThread> link;
    std::unique_ptr<MH> codec;
    std::mutex scriptLock;
    std::map<uint8_t, uint8_t> returnCodes;  // by message code; guarded by scriptLock

    void SetUp() override
    {
        const int tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        daemon.SetFrameScript([this](const DaemonFrame& f) { return Answer(f); });
        link = std::make_unique<EOvOSMultiNicSendRecvThread>();
        codec = std::make_unique<MH>(adapter.get(), link.get());
        handler->codec = codec.get();
        ASSERT_TRUE(link->AddHandlerToMap(handler.get(), "127.0.0.1", tcp));
        ASSERT_TRUE(daemon.WaitForConnections(1));
    }
    void TearDown() override
    {
        if (link && link->DeleteHandlerFromMap(handler.get())) link.reset();
        daemon.Close();
    }

    // What the stand-in answers: a learned-information request gets its
    // reply frames, every other LISP frame comes back with the return code
    // set for its code; a router enable is followed by a log text.
    std::vector<std::vector<uint8_t>> Answer(const DaemonFrame& f)
    {
        if (f.app != OV_APP_LISP || f.body.size() < OV_MSG_HDR_LEN) return {};
        const uint8_t code = f.body[OV_MSG_OFF_CODE - OV_FRAME_HDR_LEN];
        const uint8_t subCode = f.body[OV_MSG_OFF_SUBCODE - OV_FRAME_HDR_LEN];
        if (code == OV_LISP_MSG_ROUTER && subCode == OV_LISP_SUB_REMOTE_EID_LEARNED) {
            return {ByteFile("remote_eid_reply.hex")};
        }
        std::vector<uint8_t> echo = f.body;
        {
            std::lock_guard<std::mutex> guard(scriptLock);
            echo[OV_MSG_OFF_RC - OV_FRAME_HDR_LEN] = returnCodes[code];
        }
        std::vector<std::vector<uint8_t>> answers = {EFakeDaemon::Frame(f.app, f.port, echo)};
        if (code == OV_LISP_MSG_ROUTER && subCode == OV_LISP_SUB_ENABLE) {
            const std::string text = "LISP router 1 added\n";
            std::vector<uint8_t> log = {
                0, 0, OV_LISP_MSG_TRACE, OV_LISP_TRACE_TEXT, 0, 6, 0, static_cast<uint8_t>(text.size())};
            log.insert(log.end(), text.begin(), text.end());
            answers.push_back(EFakeDaemon::Frame(OV_APP_LISP, f.port, log));
        }
        return answers;
    }
    void AnswerWith(uint8_t code, uint8_t rc)
    {
        std::lock_guard<std::mutex> guard(scriptLock);
        returnCodes[code] = rc;
    }
    // Waits (bounded) until the port's trace holds the text.
    bool Traced(const std::string& part)
    {
        return testsupport::Eventually([&] {
            traced += host.Take();
            return traced.find(part) != std::string::npos;
        });
    }
    std::string traced;  // what the port has traced so far
    // The LISP frames the stand-in has taken, whole.
    std::vector<Bytes> LispFrames()
    {
        std::vector<Bytes> frames;
        for (const DaemonFrame& f : daemon.Frames()) {
            if (f.app == OV_APP_LISP) frames.push_back(EFakeDaemon::Frame(f.app, f.port, f.body));
        }
        return frames;
    }
};

TEST_F(DaemonLink, AnswersAreReportedWithTheirReturnCodes)
{
    AnswerWith(OV_LISP_MSG_ROUTER, OV_LISP_RC_EXISTS);
    ASSERT_EQ(codec->SendLISPRouterMsg(*root.routers.GetByID(1), MH::kEnable), kSuccess);
    EXPECT_TRUE(Traced("LISPMsg Enable Recv'd Returned 16 (LISPMsg Router Index Exists)\n"));
    EXPECT_TRUE(Traced("LISP router 1 added\n"));
    // locsepd takes the frame as the library's golden one.
    ASSERT_FALSE(LispFrames().empty());
    EXPECT_EQ(LispFrames().front(), ByteFile("router_enable.hex"));

    AnswerWith(OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_RC_SHORT);
    ConfigLISPEIDRangeLocal& range =
        *root.routers.GetByID(1)->GetEIDTableList().GetByID(1)->GetLocalRangeList().GetByID(1);
    ASSERT_EQ(codec->SendEIDRangeLocalMsg(range, MH::kDisable), kSuccess);
    EXPECT_TRUE(Traced("LISPMsg Disable Recv'd Returned 4 (PH<->LOCSEPD Msg Len Too Short)\n"));
    EXPECT_TRUE(Traced("LISPMsg Disable Recv'd:\n 00 02 06 02 04 00 00 0c 00 00 00 01 00 00 00 01 00 00 00 01\n"));
}

TEST_F(DaemonLink, ARemoteEIDAnswerReachesItsClient)
{
    ASSERT_EQ(codec->SendLISPGeneralLearnedRequestMsg(*root.routers.GetByID(1), Client("ab", 3),
                                                      OV_LISP_SUB_REMOTE_EID_LEARNED, {}),
              kSuccess);
    ASSERT_TRUE(testsupport::Eventually([&] { return host.EventCount() == 1; }));
    const EmProto_eHal::EmProto_EOutgoingMessage event = host.Event(0);
    EXPECT_EQ(event.GetClientId(), Client("ab", 3));
    const EmProto_eHal::EmProto_EOutgoingProtocolMessage inner = ProtocolMessageOf(event);
    EXPECT_EQ(inner.GetType(), MH::kLearnedInfoType);
    EXPECT_EQ(inner.GetSubType(), MH::kSubTypeRemoteEID);
    const Bytes reply = ByteFile("remote_eid_reply.hex");
    const std::size_t stated = std::size_t{reply[OV_MSG_OFF_LENGTH]} << 8 | reply[OV_MSG_OFF_LENGTH + 1];
    EXPECT_EQ(inner.GetData().GetSize(), stated - OV_LISP_LI_CLIENT_LEN);
}

TEST_F(DaemonLink, TheTraceLevelIsAControlFrameOfThePort)
{
    ASSERT_EQ(codec->SendGlobalControlMsg(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 7), kSuccess);
    std::size_t seen = 0;
    std::vector<DaemonFrame> before;
    ASSERT_TRUE(daemon.FramesBeforeMark(seen, 7, before));
}

}  // namespace lisp_daemon_link_test
