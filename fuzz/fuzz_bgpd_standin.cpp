// Frames the BGP daemon stand-in reads from the library's link: any bytes
// after a frame header naming bgpd's application, as the link's body, and
// any state file text. No input may crash, hang or read past the body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eBGPDaemonStandIn.h"
#include "fuzz_standin_support.h"
#include "ov_wire_bgp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: statistics, interfaces and routes set stay.
    static EmProto_Sim::EBGPDaemonStandIn daemon;
    if (size < 1) return 0;
    if ((data[0] & 0x40) != 0) {
        std::string error;
        daemon.ParseState(std::string(reinterpret_cast<const char*>(data + 1), size - 1), error);
        daemon.TakeRecord();
        return 0;
    }
    const EmProto_Sim::DaemonFrame frame = fuzz_support::StandInFrame(data, size, OV_APP_BGP);
    daemon.Handle(frame);
    daemon.Configured(frame.port);
    daemon.TakeRecord();
    return 0;
}
