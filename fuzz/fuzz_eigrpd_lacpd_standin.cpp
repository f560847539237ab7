// Frames the EIGRP and LACP daemon stand-ins read from the library's link:
// any bytes after a frame header naming the daemon's application (or the
// control application), as the link's body. No input may crash, hang or
// read past the body.
#include <cstddef>
#include <cstdint>

#include "eEigrpDaemonStandIn.h"
#include "eLACPDaemonStandIn.h"
#include "ov_wire_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon of each across inputs: return codes, answers and cues stay.
    static EmProto_Sim::EMsgStandInDaemon eigrpd(EmProto_Sim::EigrpStandInProtocol());
    static EmProto_Sim::EMsgStandInDaemon lacpd(EmProto_Sim::LACPStandInProtocol());
    if (size < 1) return 0;
    EmProto_Sim::EMsgStandInDaemon& daemon = (data[0] & 0x10) != 0 ? lacpd : eigrpd;
    EmProto_Sim::DaemonFrame frame;
    frame.app = (data[0] & 0x80) != 0 ? OV_APP_CONTROL : ((data[0] & 0x10) != 0 ? OV_APP_LACP : OV_APP_EIGRP);
    frame.port = data[0] & 0x0f;
    // An exact-size copy: a read past the body is a heap overflow.
    frame.body.assign(data + 1, data + size);
    frame.body.shrink_to_fit();
    daemon.Handle(frame);
    if ((data[0] & 0x40) != 0 && size > 4) {
        daemon.SetLearnedAnswer(data[1], data[2], {data + 3, data + size});
        daemon.SetReturnCode(data[2], data[1], data[3]);
    }
    if ((data[0] & 0x20) != 0) daemon.CueTrace(5, 1 + data[0] % 3, 14, "x");
    daemon.TakeRecord();
    return 0;
}
