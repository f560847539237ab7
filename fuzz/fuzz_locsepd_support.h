// What the locsepd fuzz targets share: a daemon frame of the library
// handed to the message entry, which copies it into a block of exactly
// its size (whose end ASan poisons).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "ov_lisp.h"

namespace fuzz_locsepd {

inline void Entry(const uint8_t* payload, size_t size, uint8_t code, uint8_t subcode)
{
    const size_t total = size + OV_FRAME_HEAD_LEN;
    auto* f = static_cast<uint8_t*>(std::malloc(total));
    fuzz_support::Require(f != nullptr, "a block for the frame");
    const uint16_t body = uint16_t(total - OV_FRAME_HDR_LEN);
    const uint8_t head[OV_FRAME_HEAD_LEN] = {OV_APP_LISP, 0, uint8_t(body >> 8), uint8_t(body), 0, 1, code, subcode,
                                             0, 0, uint8_t(size >> 8), uint8_t(size)};
    std::memcpy(f, head, sizeof head);
    if (size)
        std::memcpy(f + OV_FRAME_HEAD_LEN, payload, size);
    ov_lisp_msg_entry(f, OV_MSG_FRAME, 0, uint16_t(total));
}

}  // namespace fuzz_locsepd
