// What the fuzz targets of the daemon stand-ins share: the link's body of a
// frame from an input, its first byte naming the application and port.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace fuzz_support
