// Frames the PIM-SM daemon stand-in reads from the library's link: any
// bytes after a frame header naming pimd's application (or a control
// frame), as the link's body, with answers set and reports cued from the
// input on the way. No input may crash, hang or read past the body.
#include <cstddef>
#include <cstdint>

#include "ePIMDaemonStandIn.h"
#include "ov_wire_pimsm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: answers set and cues stay.
    static EmProto_Sim::EPIMDaemonStandIn daemon;
    if (size < 1) return 0;
    EmProto_Sim::DaemonFrame frame;
    frame.app = (data[0] & 0x80) != 0 ? OV_APP_CONTROL : OV_APP_PIMSM;
    frame.port = data[0] & 0x0f;
    // An exact-size copy: a read past the body is a heap overflow.
    frame.body.assign(data + 1, data + size);
    frame.body.shrink_to_fit();
    daemon.Handle(frame);
    if ((data[0] & 0x40) != 0 && size > 3) daemon.SetAnswer(data[1], data[2], {data + 3, data + size});
    if ((data[0] & 0x20) != 0 && size > 2) daemon.CueReport(6 + data[1] % 5, data[2], data[1], data[2]);
    daemon.TakeRecord();
    return 0;
}
