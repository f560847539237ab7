// Frames from the AVB daemon as the AVB handler's codec reads them (trace output,
// the talker and listener databases), laid behind a frame header that
// states the bytes given, in a buffer whose tail is poisoned; and the
// database reader on the same bytes as a payload of every code. No input
// may crash it or make it read past the frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eAVBDaemonCodec.h"
#include "eAVBProtocolHandler.h"
#include "ePort.h"
#include "eTrace.h"
#include "fuzz_support.h"
#include "ov_wire_avb.h"

namespace {

// One port whose AVB channel shows every level; never started, so no link:
// the frames go to the codec with the handler's channel and port, as the
// started handler hands them.
struct AvbHarness {
    EPort port;
    EAVBProtocolHandler handler{&port};

    AvbHarness()
    {
        port.SetPortNumber(2);
        CreateTrace("AVB", port.GetTracer())->SetLevel(kTraceLowDebug, false);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AvbHarness harness;
    const std::size_t body = std::min<std::size_t>(size, OV_FRAME_BODY_MAX);
    std::vector<uint8_t> bytes(OV_FRAME_HDR_LEN + body);
    bytes[0] = OV_AVB_APP;
    bytes[1] = 2;
    const uint16_t rest = static_cast<uint16_t>(body);
    std::memcpy(bytes.data() + OV_FRAME_OFF_LENGTH, &rest, sizeof rest);
    if (body != 0) std::memcpy(bytes.data() + OV_FRAME_HDR_LEN, data, body);
    fuzz_support::PoisonedCopy frame(bytes.data(), bytes.size());
    AVBDaemonCodec::HandleMessage(harness.handler.GetTrace(), harness.handler.PortIndex(), OV_AVB_APP, frame.data(),
                                  OV_FRAME_HDR_LEN);

    fuzz_support::PoisonedCopy raw(data, size);
    for (uint8_t code = OV_AVB_CODE_TALKER_STREAMS; code <= OV_AVB_CODE_LISTENER_DOMAINS; ++code) {
        AVBDaemonCodec::Response response;
        AVBDaemonCodec::ReadResponse(code, raw.data(), raw.size(), response);
    }
    return 0;
}
