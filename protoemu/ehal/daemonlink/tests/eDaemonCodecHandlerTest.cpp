// The handler layer whose frames, configuration events and trace levels
// come from its codec, its object switch and its trace rules, with a
// protocol made here, CODEC: a frame goes to the codec whole with its
// length, none without a codec; a configuration event to the switch with
// the root; a trace level to the codec's ConfigTrace by the rules, not
// while the link the protocol needs is down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "eConfigEvent.h"
#include "eDaemonCodecHandler.h"
#include "eDaemonObjectSwitch.h"
#include "eEventDataFamily.h"
#include "ePort.h"
#include "eStatList.h"
#include "eTrace.h"
#include "ov_wire_frame.h"

namespace daemon_codec_handler_test {

class EEventDataCodecKit : public EEventDataPerProtocol<EEventDataCodecKit, 2> {
public:
    static constexpr const char* kPrefix = "CODEC ";
    using EEventDataPerProtocol<EEventDataCodecKit, 2>::EEventDataPerProtocol;
};

class CodecKitHandler;

struct CodecRoot {};

// The codec: what it was handed and told.
struct FrameCodec {
    FrameCodec(CodecKitHandler*, EOvOSMultiNicSendRecvThread*) {}
    int HandleDaemonMessage(int applicationId, const uint8_t*, std::size_t length, int offset)
    {
        frames.push_back({applicationId, static_cast<int>(length), offset});
        return 4;
    }
    int ConfigTrace(int level)
    {
        levels.push_back(level);
        return level == 3 ? 11 : 0;
    }
    std::vector<std::vector<int>> frames;
    std::vector<int> levels;
};

// A switch that notes what it was handed.
struct NotingSwitch {
    int Handle(CodecKitHandler&, CodecRoot* root, const EmProto_eHal::EmProto_ConfigEvent& event) const
    {
        commands.push_back(root != nullptr ? event.GetCommandType() : -1);
        return 1;
    }
    mutable std::vector<int> commands;
};

class CodecKitHandler : public EmProto_DaemonKit::EDaemonCodecHandler<CodecKitHandler, FrameCodec> {
public:
    ~CodecKitHandler() override { Depart(); }
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "CODEC",
        .threadName = "CODECMultiNicSendRcvThread",
        .daemonName = "codecd",
        .daemonPort = 3997,
        .noCodec = 9};
    using TraceEvent = EEventDataCodecKit;
    static constexpr EmProto_DaemonKit::TraceLevelRules kTraceRules{.text = [](int) { return "refused"; }};
    static constexpr bool kTraceNeedsLink = true;

    using EDaemonCodecHandler::EDaemonCodecHandler;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }

    static const NotingSwitch& Objects()
    {
        static const NotingSwitch kSwitch;
        return kSwitch;
    }
    CodecRoot* GetServer() const { return &root; }
    // The link as the layer asks for it: only whether there is one counts.
    static bool CurrentSendRecvThread() { return linkUp; }

    void UseCodec() { m_codec.Replace(std::make_unique<FrameCodec>(this, nullptr)); }
    FrameCodec* Codec() const { return m_codec.Get(); }

    static inline bool linkUp = true;
    mutable CodecRoot root;

protected:
    bool Push() override { return true; }
};

// A frame whose header says `rest` bytes follow it.
std::vector<uint8_t> Frame(uint16_t rest)
{
    std::vector<uint8_t> frame(OV_FRAME_HDR_LEN + rest, 0);
    std::memcpy(frame.data() + OV_FRAME_OFF_LENGTH, &rest, sizeof rest);
    return frame;
}

struct CodecKitPort {
    EPort port;
    EmProto_EStatList stats;
    CodecKitHandler handler{&port, &stats};
    CodecKitPort() { CreateTrace("CODEC", port.GetTracer())->SetLevel(kTraceLowDebug, false); }
};

TEST(DaemonCodecHandler, AFrameGoesToTheCodecWholeAndIsDroppedWithoutOne)
{
    CodecKitPort kit;
    const std::vector<uint8_t> frame = Frame(6);
    EXPECT_EQ(kit.handler.HandleOvMsg(17, frame.data(), 4), 9);
    kit.handler.UseCodec();
    EXPECT_EQ(kit.handler.HandleOvMsg(17, nullptr, 4), 0);
    EXPECT_EQ(kit.handler.HandleOvMsg(17, frame.data(), 4), 4);
    EXPECT_EQ(kit.handler.Codec()->frames, (std::vector<std::vector<int>>{{17, OV_FRAME_HDR_LEN + 6, 4}}));
}

TEST(DaemonCodecHandler, AConfigurationEventGoesToTheObjectSwitchWithTheRoot)
{
    CodecKitPort kit;
    EmProto_eHal::EmProto_ConfigEvent event;
    event.SetCommandType(EmProto_DaemonKit::kObjectEnable);
    CodecKitHandler::Objects().commands.clear();
    EXPECT_EQ(kit.handler.HandleConfigEvent(event), 1);
    EXPECT_EQ(CodecKitHandler::Objects().commands, std::vector<int>{EmProto_DaemonKit::kObjectEnable});
}

TEST(DaemonCodecHandler, ATraceLevelGoesToTheCodecByTheRules)
{
    CodecKitPort kit;
    EEventDataCodecKit level(7, EEventDataCodecKit::kSetTraceLevelEvent);
    EXPECT_EQ(kit.handler.SetTraceLevel(level), 0);  // no codec yet
    kit.handler.UseCodec();
    EXPECT_EQ(kit.handler.SetTraceLevel(level), 1);
    EEventDataCodecKit outOfRange(12, EEventDataCodecKit::kSetTraceLevelEvent);
    EXPECT_EQ(kit.handler.SetTraceLevel(outOfRange), 1);
    EEventDataCodecKit refused(3, EEventDataCodecKit::kSetTraceLevelEvent);
    EXPECT_EQ(kit.handler.SetTraceLevel(refused), 0);
    EEventDataCodecKit other(5, EEventDataCodecKit::kUnknownEvent);
    EXPECT_EQ(kit.handler.SetTraceLevel(other), 0);
    CodecKitHandler::linkUp = false;
    EXPECT_EQ(kit.handler.SetTraceLevel(level), 0);
    CodecKitHandler::linkUp = true;
    EXPECT_EQ(kit.handler.Codec()->levels, (std::vector<int>{7, 0, 3}));
}

}  // namespace daemon_codec_handler_test
