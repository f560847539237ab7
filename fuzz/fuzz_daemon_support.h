// The stand-in link of the fuzz targets of daemon frames: never started,
// it takes every frame (what a handler sends goes nowhere). The tracer that
// drops every line is fuzz_support.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eOvOSSendRecvThread.h"
#include "fuzz_support.h"
#include "ov_frame.h"

namespace fuzz_support {

class DiscardLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void*, int) override { return true; }
};

// A frame of `size` bytes as the link hands it over: the link stores the
// body length in host order before it dispatches.
inline void AsLinkDelivers(uint8_t* frame, size_t size)
{
    ov_frame_hdr header;
    std::memcpy(&header, frame, sizeof header);
    header.length = static_cast<uint16_t>(size - OV_FRAME_HDR_LEN);
    std::memcpy(frame, &header, sizeof header);
}

}  // namespace fuzz_support
