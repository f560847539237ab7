// Frames the BGP daemon stand-in reads from the library's link: any bytes
// after a frame header naming bgpd's application, as the link's body, and
// any state file text. No input may crash, hang or read past the body.
#include <cstddef>
#include <cstdint>

#include "eBGPDaemonStandIn.h"
#include "fuzz_standin_support.h"
#include "ov_wire_bgp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: what a state set stays.
    static EmProto_Sim::EBGPDaemonStandIn daemon;
    fuzz_support::StateOrFrame(daemon, data, size, OV_APP_BGP);
    return 0;
}
