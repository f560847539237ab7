// Frames the RIPng daemon stand-in reads from the library's link: any bytes
// as one whole frame, in a buffer whose tail is poisoned, then the same as
// the link's body. No input may crash, hang or read past the frame; every
// RIPng frame gets an answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "eRIPngDaemonSim.h"
#include "fuzz_support.h"
#include "ov_wire_ripng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: what earlier frames configured is there.
    static EmProto_Sim::ERIPngDaemonSim daemon;
    fuzz_support::PoisonedCopy frame(data, size);
    if (daemon.HandleRipng(frame.data(), frame.size()).empty()) std::abort();
    if (size >= OV_FRAME_HDR_LEN) {
        EmProto_Sim::DaemonFrame body;
        body.app = data[0];
        body.port = data[1];
        body.body.assign(data + OV_FRAME_HDR_LEN, data + size);
        daemon.Handle(body);
    }
    if (size > 0 && data[0] == 0xff) {
        daemon.UpdateTimerFired(size);
        daemon.State();
    }
    daemon.TakeRecord();
    return 0;
}
