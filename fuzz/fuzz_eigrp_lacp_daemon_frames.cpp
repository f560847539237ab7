// Frames from eigrpd and lacpd as their handlers receive them: each
// adapter's dispatch (replies, trace messages, learned information handed
// on to the client it names) and each codec's own reading at every offset
// the input names. The frame's length is the input's, as the link has read
// it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eEigrpOvOSMessageHandler.h"
#include "eEigrpOvOSSendRecvThread.h"
#include "eEigrpProtocolHandler.h"
#include "eLACPOvOSMessageHandler.h"
#include "eLACPOvOSSendRecvThread.h"
#include "eLACPProtocolHandler.h"
#include "eTrace.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"
#include "ov_frame.h"

namespace {

EmProto_ETrace* Channel(const char* name)
{
    static fuzz_support::DiscardTracer tracer;
    EmProto_ETrace* channel = CreateTrace(name, &tracer);
    channel->SetLevel(8, false);
    return channel;
}

void Eigrp(fuzz_support::PoisonedCopy& frame, size_t size)
{
    static EmProto_ETrace* trace = Channel("EIGRP");
    EIGRP::EIGRPProtocolHandler handler(nullptr, nullptr);
    EIGRP::EIGRPOvOSSendRecvThread adapter(&handler, nullptr);
    adapter.GetMessageHandler().SetTrace(trace);
    adapter.HandleOvMsg(OV_APP_EIGRP, frame.data(), OV_FRAME_HDR_LEN);

    EIGRP::EIGRPOvOSMessageHandler messages(1, nullptr);
    messages.SetTrace(trace);
    messages.SetLearnedSink(
        [&handler](const uint8_t* payload, std::size_t length) { handler.SendLearnedToClient(payload, length); });
    messages.HandleMessage(frame.data(), size, frame.data()[1] % 16);
}

void Lacp(fuzz_support::PoisonedCopy& frame, size_t size)
{
    static EmProto_ETrace* trace = Channel("LACP");
    LACP::ELACPProtocolHandler handler(nullptr, nullptr);
    LACP::LACPOvOSSendRecvThread adapter(&handler, nullptr);
    adapter.GetMessageHandler().SetTrace(trace);
    adapter.HandleOvMsg(frame.data(), OV_FRAME_HDR_LEN);

    LACP::LACPOvOSMessageHandler messages(1, nullptr);
    messages.SetTrace(trace);
    messages.SetLearnedSink(
        [&handler](const uint8_t* payload, std::size_t length) { handler.SendLearnedToClient(payload, length); });
    messages.HandleMessage(frame.data(), size, frame.data()[1] % 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < OV_FRAME_HDR_LEN || size > OV_FRAME_MAX) return 0;
    fuzz_support::PoisonedCopy frame(data, size);
    fuzz_support::AsLinkDelivers(frame.data(), size);
    Eigrp(frame, size);
    Lacp(frame, size);
    return 0;
}
