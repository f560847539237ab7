// Frames the MLD daemon stand-in reads from the library's link: any bytes
// after a frame header naming mldd's application, as the link's body. No
// input may crash, hang or read past the body; every MLD frame gets an
// answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "eMLDDaemonStandIn.h"
#include "fuzz_standin_support.h"
#include "ov_wire_mld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: answers set and frames cued stay.
    static EmProto_Sim::EStandInDaemon daemon(EmProto_Sim::MldStandInProtocol());
    if (size < 1) return 0;
    const EmProto_Sim::DaemonFrame frame = fuzz_support::StandInFrame(data, size, OV_APP_MLD);
    const auto answers = daemon.Handle(frame);
    if (frame.app == OV_APP_MLD && answers.empty()) std::abort();
    if ((data[0] & 0x40) != 0 && size > 4) daemon.SetAnswer(data[1], data[2], {data + 3, data + size});
    if ((data[0] & 0x20) != 0) daemon.Cue(frame.port, daemon.TraceFrame(frame.port, 5, 3, 14, ""));
    daemon.TakeRecord();
    return 0;
}
