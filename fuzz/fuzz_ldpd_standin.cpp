// Frames the LDP daemon stand-in reads from the library's link: any bytes
// after a frame header naming ldpd's application, as the link's body, and
// any state file text. No input may crash, hang or read past the body; an
// acknowledged message of a whole frame gets its answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eLDPDaemonStandIn.h"
#include "ov_wire_ldp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: statuses and answers set stay.
    static EmProto_Sim::ELDPDaemonStandIn daemon;
    if (size < 1) return 0;
    if ((data[0] & 0x40) != 0) {
        std::string error;
        daemon.ParseState(std::string(reinterpret_cast<const char*>(data + 1), size - 1), error);
        daemon.TakeRecord();
        return 0;
    }
    EmProto_Sim::DaemonFrame frame;
    frame.app = (data[0] & 0x80) != 0 ? OV_APP_CONTROL : OV_APP_LDP;
    frame.port = data[0] & 0x0f;
    // An exact-size copy: a read past the body is a heap overflow.
    frame.body.assign(data + 1, data + size);
    frame.body.shrink_to_fit();
    daemon.Handle(frame);
    daemon.Configured(frame.port);
    daemon.TakeRecord();
    return 0;
}
