// Frames from ospf6d as the OSPFv3 adapter and codec read them: replies of
// every message code with any return code, trace messages and dumps, the
// learned-routes reply (and, on its own, the learned payload as the
// handler takes it), any application id, in a buffer whose tail is
// poisoned. No input may crash, hang or read past the frame.
#include <cstddef>
#include <cstdint>

#include "eOSPF3OvOSSendRecvThread.h"
#include "eOSPF3ProtocolHandler.h"
#include "ePort.h"
#include "eTrace.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"
#include "ov_wire_ospf3.h"

namespace {

// A port whose OSPFv3 channel shows every level; the handler is never
// started, its adapter made here.
struct Ospf3Harness {
    EPort port;
    EOSPF3ProtocolHandler handler{&port, nullptr};
    fuzz_support::DiscardLink link;
    EOSPF3OvOSSendRecvThread adapter{&handler, &link};

    Ospf3Harness()
    {
        port.SetPortNumber(3);
        CreateTrace(EOSPF3ProtocolHandler::kProtocolName, port.GetTracer())->SetLevel(kTraceLowDebug, false);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static Ospf3Harness harness;
    // Mostly ospf6d's own application; now and then another.
    const int application = (data[0] & 0x80) != 0 ? data[0] & 0x7f : OV_APP_OSPF3;
    fuzz_support::PoisonedCopy frame(data + 1, size - 1);
    harness.adapter.HandleOvMsg(application, frame.data(), frame.size(), OV_FRAME_HDR_LEN);
    harness.handler.ProcessLearnedInfoReply(frame.data(), frame.size());
    return 0;
}
