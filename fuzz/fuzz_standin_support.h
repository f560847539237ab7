// What the fuzz targets of the daemon stand-ins share: the link's body of a
// frame from an input, its first byte naming the application and port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eFakeDaemon.h"
#include "ov_wire_frame.h"

namespace fuzz_support {

// The input after its first byte as the body of a frame of `application`
// (the control application when bit 7 of the first byte is set), for the
// port in its low four bits. The body is an exact-size copy: a read past it
// is a heap overflow.
inline EmProto_Sim::DaemonFrame StandInFrame(const uint8_t* data, std::size_t size, uint8_t application)
{
    EmProto_Sim::DaemonFrame frame;
    frame.app = (data[0] & 0x80) != 0 ? static_cast<uint8_t>(OV_APP_CONTROL) : application;
    frame.port = data[0] & 0x0f;
    frame.body.assign(data + 1, data + size);
    frame.body.shrink_to_fit();
    return frame;
}

// One input to a stand-in that reads a state file: with bit 6 of the first
// byte set, the rest as state file text; else a frame of `application`
// (StandInFrame), after which the stand-in's record of the port is read.
template <class Daemon>
void StateOrFrame(Daemon& daemon, const uint8_t* data, std::size_t size, uint8_t application)
{
    if (size < 1) return;
    if ((data[0] & 0x40) != 0) {
        std::string error;
        daemon.ParseState(std::string(reinterpret_cast<const char*>(data + 1), size - 1), error);
        daemon.TakeRecord();
        return;
    }
    const EmProto_Sim::DaemonFrame frame = StandInFrame(data, size, application);
    daemon.Handle(frame);
    daemon.Configured(frame.port);
    daemon.TakeRecord();
}

}  // namespace fuzz_support
