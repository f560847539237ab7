// The trace level a send/receive object made here asks its daemon for from
// the handler's channel: the highest level from 8 down to 2 it traces,
// else 1; nothing sent without a handler.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "eDaemonSendRecv.h"
#include "ePort.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace daemon_channel_level_test {

struct Link {};

struct LevelCodec {
    static constexpr uint8_t kControlTraceLevel = 4;
    LevelCodec(uint8_t, Link*) {}
    void SetTrace(EmProto_ETrace*) {}
    int SendGlobalControlMsg(uint8_t code, uint8_t value)
    {
        controls.emplace_back(code, value);
        return 0;
    }
    std::vector<std::pair<int, int>> controls;
};

struct LevelHandler {
    EPort* GetPort() const { return nullptr; }
    EmProto_ETrace* GetTrace() const { return trace; }
    EmProto_ETrace* trace = nullptr;
};

class LevelSendRecv : public EmProto_DaemonKit::SendRecvBase<LevelSendRecv, LevelHandler, LevelCodec> {
public:
    static constexpr int kNoHandler = 1;
    LevelSendRecv(LevelHandler* handler, Link* link) : SendRecvBase(handler, link) {}
    int ChannelLevel() { return SendChannelTraceLevel(); }

private:
    friend SendRecvBase;
    void Report(const char*, int, int) {}
};


TEST(DaemonChannelTraceLevel, TheHighestLevelTheChannelTracesElseOne)
{
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace("KIT", &tracer);
    trace.SetLevel(kTraceInfo, false);
    LevelHandler handler{&trace};
    Link link;
    LevelSendRecv kit(&handler, &link);
    EXPECT_EQ(kit.ChannelLevel(), 0);
    EXPECT_EQ(kit.GetMessageHandler().controls, (std::vector<std::pair<int, int>>{{4, kTraceInfo}}));
    LevelHandler silent;
    LevelSendRecv quiet(&silent, &link);
    EXPECT_EQ(quiet.ChannelLevel(), 0);
    EXPECT_EQ(quiet.GetMessageHandler().controls, (std::vector<std::pair<int, int>>{{4, kTraceCritical}}));
    LevelSendRecv orphan(nullptr, &link);
    EXPECT_EQ(orphan.ChannelLevel(), 1);
    EXPECT_TRUE(orphan.GetMessageHandler().controls.empty());
}

}  // namespace daemon_channel_level_test
