// Frames the ospf6d stand-in reads from the library's link: any bytes after
// a frame header naming ospf6d's application (or the control application),
// as the link's body, and any answer or trace option text. No input may
// crash, hang or read past the body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eOSPF3DaemonStandIn.h"
#include "fuzz_standin_support.h"
#include "ov_wire_ospf3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One daemon across inputs: the return codes and cues set stay.
    static EmProto_Sim::EOSPF3DaemonStandIn daemon;
    if (size < 1) return 0;
    if ((data[0] & 0x40) != 0) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        // Answers naming a file are the program's: only numbers here.
        if ((data[0] & 0x20) != 0) {
            daemon.CueTraceFromOption(text);
        } else if (text.rfind("1.4=", 0) != 0) {
            daemon.SetAnswerFromOption(text);
        }
        daemon.TakeRecord();
        return 0;
    }
    const EmProto_Sim::DaemonFrame frame = fuzz_support::StandInFrame(data, size, OV_APP_OSPF3);
    daemon.Handle(frame);
    daemon.TakeRecord();
    return 0;
}
