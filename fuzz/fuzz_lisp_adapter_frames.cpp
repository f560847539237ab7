// Frames the link routes to a LISP port, as its LISP thread receives them:
// the application check, then the codec's reading (echoes, trace texts and
// dumps, learned-information replies handed to the port's handler, which
// packs them for the client they name). The frame's length is the input's,
// as the link has read it, and the buffer's tail past it is poisoned.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eLISPOvOSSendRecvThread.h"
#include "eLISPProtocolHandler.h"
#include "ePort.h"
#include "eTrace.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"
#include "ov_frame.h"

namespace {

struct Setup {
    EPort port;
    LISP::LISPProtocolHandler handler{&port, nullptr};
    LISP::LISPOvOSSendRecvThread adapter{&handler, nullptr};
    Setup()
    {
        port.SetPortNumber(1);
        fuzz_support::Require(handler.GetTrace() != nullptr, "the LISP handler's trace channel");
        handler.GetTrace()->SetLevel(8, false);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* setup = new Setup;
    if (size < OV_FRAME_HDR_LEN || size > OV_FRAME_MAX) return 0;
    fuzz_support::PoisonedCopy frame(data, size);
    fuzz_support::AsLinkDelivers(frame.data(), size);
    setup->adapter.HandleOvMsg(frame.data()[OV_FRAME_OFF_KIND], frame.data(), OV_FRAME_HDR_LEN);
    return 0;
}
