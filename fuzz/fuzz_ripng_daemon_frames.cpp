// Frames from ripngd as the RIPng handler's message handler reads them:
// status replies (answering a request the harness sends first, named by
// the input's first byte), trace and statistics reports and every other
// kind, at an offset the second byte chooses, in a buffer whose tail is
// poisoned. No input may crash, hang or read past the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eRIPngMessageHandler.h"
#include "eRIPngProtocolHandler.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"
#include "ov_wire_ripng.h"

namespace {

// One port whose RIPng channel shows every level, so that every text is
// built; the handler is never started.
struct RipngHarness {
    EPort port;
    ERIPngProtocolHandler handler{&port};
    fuzz_support::DiscardLink link;

    RipngHarness()
    {
        port.SetPortNumber(3);
        CreateTrace("RIPNG", port.GetTracer())->SetLevel(kTraceLowDebug, false);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static RipngHarness harness;
    ERIPngMessageHandler messages(&harness.handler, &harness.link);
    // The request a status reply may answer: type 2 to 7, subtype 1 to 6.
    const auto type = static_cast<uint8_t>(OV_VD_TYPE_CONTROL + data[0] % 6);
    const auto subtype = static_cast<uint8_t>(1 + (data[0] >> 3) % 6);
    const uint32_t sent = messages.Transmit(type, subtype, ERIPngMessageHandler::Payload(8, 0));
    const int offset = data[1] % 8 == 0 ? -1 : (data[1] % 8 == 1 ? 0 : OV_FRAME_HDR_LEN);
    fuzz_support::PoisonedCopy frame(data + 2, size - 2);
    // A status that says so answers the request just sent.
    const std::size_t at = static_cast<std::size_t>(offset < 0 ? 0 : offset);
    if ((data[1] & 0x80) != 0 && frame.size() >= at + OV_VD_HDR_LEN + 2) {
        EmProto_Wire::Store16(frame.data() + at + OV_VD_HDR_LEN, static_cast<uint16_t>(sent));
    }
    messages.HandleDaemonMessage(OV_APP_RIPNG, frame.data(), frame.size(), offset);
    return 0;
}
