// Frames the STP daemon stand-in reads from the library's link: any bytes
// as one frame's header and body (a vector, read within its size). No input
// may crash it; the record is drained so it does not grow across inputs.
#include <cstddef>
#include <cstdint>

#include "eSTPDaemonStandIn.h"
#include "ov_wire_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: what earlier frames configured is there.
    static EmProto_Sim::ESTPDaemonStandIn daemon;
    if (size < 2) return 0;
    EmProto_Sim::DaemonFrame frame;
    frame.app = data[0];
    frame.port = data[1];
    frame.body.assign(data + 2, data + size);
    daemon.Handle(frame);
    daemon.TakeRecord();
    return 0;
}
