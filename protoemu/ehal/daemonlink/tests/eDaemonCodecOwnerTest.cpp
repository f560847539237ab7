// The kit's codec owner with a send/receive object made here: the channel,
// its levels, lines and result lines, the port's number and mode come from
// the handler the object holds, and without one each answer is that of no
// handler.
#include <gtest/gtest.h>

#include <string>

#include "eDaemonCodecOwner.h"
#include "eDaemonSendRecv.h"
#include "ePort.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace daemon_codec_owner_test {

struct Link {};

struct OwnerCodec {
    OwnerCodec(uint8_t, Link*) {}
    void SetTrace(EmProto_ETrace*) {}
};

struct OwnerHandler {
    EPort* GetPort() const { return port; }
    EmProto_ETrace* GetTrace() const { return trace; }
    EPort* port = nullptr;
    EmProto_ETrace* trace = nullptr;
};

class OwnerSendRecv : public EmProto_DaemonKit::SendRecvBase<OwnerSendRecv, OwnerHandler, OwnerCodec>,
                      public EmProto_DaemonKit::CodecOwner<OwnerSendRecv> {
public:
    static constexpr int kNoHandler = 1;
    OwnerSendRecv(OwnerHandler* handler, Link* link) : SendRecvBase(handler, link) {}

private:
    friend SendRecvBase;
    void Report(const char*, int, int) {}
};


TEST(DaemonCodecOwner, TheHandlersChannelPortAndModeAnswerTheCodec)
{
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace("KIT", &tracer);
    trace.SetLevel(kTraceInfo, false);
    EPort port;
    port.SetPortNumber(5);
    OwnerHandler handler{&port, &trace};
    Link link;
    OwnerSendRecv owner(&handler, &link);
    EXPECT_EQ(owner.GetTrace(), &trace);
    EXPECT_EQ(owner.PortNumber(), 5);
    EXPECT_FALSE(owner.IsCPFMode());
    EXPECT_TRUE(owner.IsTraceLevelEnabled(kTraceError));
    EXPECT_FALSE(owner.IsTraceLevelEnabled(kTraceDebug));
    owner.Trace(kTraceInfo, "a line\n");
    owner.Trace(kTraceDebug, "not traced\n");
    owner.TraceResultText("SendThing", 11, "Failed", kTraceError);
    owner.TraceResultText("SendOther", 3, "Quiet", kTraceDebug);
    // Each line behind the channel's stamp and name.
    const std::string lines = tracer.Take();
    EXPECT_NE(lines.find("KIT a line\n"), std::string::npos);
    EXPECT_NE(lines.find("KIT SendThing Returned 11 (Failed)\n"), std::string::npos);
    EXPECT_EQ(lines.find("not traced"), std::string::npos);
    EXPECT_EQ(lines.find("SendOther"), std::string::npos);
}

TEST(DaemonCodecOwner, WithoutAHandlerThereIsNoChannelAndPortZero)
{
    Link link;
    OwnerSendRecv orphan(nullptr, &link);
    EXPECT_EQ(orphan.GetTrace(), nullptr);
    EXPECT_EQ(orphan.PortNumber(), 0);
    EXPECT_FALSE(orphan.IsCPFMode());
    EXPECT_FALSE(orphan.IsTraceLevelEnabled(kTraceCritical));
    orphan.Trace(kTraceCritical, "nowhere\n");
    orphan.TraceResultText("SendThing", 11, "Failed", kTraceCritical);
    OwnerHandler portless;
    EXPECT_EQ(OwnerSendRecv(&portless, &link).PortNumber(), 0);
}

}  // namespace daemon_codec_owner_test
