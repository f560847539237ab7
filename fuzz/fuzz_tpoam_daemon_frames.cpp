// Frames from tpoamd as the MPLS-TP handler receives them: the adapter's
// dispatch (replies, trace messages, learned information handed on to the
// asking client) and the message handler's own reading at every offset the
// input names. The frame's length is the input's, as the link has read it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "eTPOAMOvOSMessageHandler.h"
#include "eTPOAMOvOSSendRecvThread.h"
#include "eTPOAMProtocolHandler.h"
#include "eTrace.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"
#include "ov_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < OV_FRAME_HDR_LEN || size > OV_FRAME_MAX) return 0;
    fuzz_support::PoisonedCopy frame(data, size);
    fuzz_support::AsLinkDelivers(frame.data(), size);

    static fuzz_support::DiscardTracer tracer;
    static EmProto_ETrace* trace = [] {
        EmProto_ETrace* channel = CreateTrace("MPLS-TP", &tracer);
        channel->SetLevel(8, false);
        return channel;
    }();

    TPOAM::TPOAMProtocolHandler handler(nullptr, nullptr);
    TPOAM::TPOAMOvOSSendRecvThread adapter(&handler, nullptr);
    adapter.GetMessageHandler().SetTrace(trace);
    adapter.HandleOvMsg(TPOAM::TPOAMOvOSMessageHandler::kApplicationId, frame.data(), OV_FRAME_HDR_LEN);

    TPOAM::TPOAMOvOSMessageHandler messages(1, nullptr);
    messages.SetTrace(trace);
    messages.SetLearnedInfoSink([&handler](const uint8_t* bytes, int payload, int length, uint8_t subCode) {
        handler.ForwardLearnedInfo(bytes, payload, length, subCode);
    });
    const int offset = frame.data()[1] % 16;
    messages.HandleTPOAMMsg(frame.data(), static_cast<int>(size), offset);
    return 0;
}
