// Frames the LDP daemon stand-in reads from the library's link: any bytes
// after a frame header naming ldpd's application, as the link's body, and
// any state file text. No input may crash, hang or read past the body; an
// acknowledged message of a whole frame gets its answer.
#include <cstddef>
#include <cstdint>

#include "eLDPDaemonStandIn.h"
#include "fuzz_standin_support.h"
#include "ov_wire_ldp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: what a state set stays.
    static EmProto_Sim::ELDPDaemonStandIn daemon;
    fuzz_support::StateOrFrame(daemon, data, size, OV_APP_LDP);
    return 0;
}
