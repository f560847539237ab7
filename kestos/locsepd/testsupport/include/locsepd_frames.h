// locsepd's framed messages as the library writes them: the frame head,
// the payload words in network order, and the router, interface and EID
// table adds. The unit tests, the live tests and the LISP benchmark build
// their messages with these.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ov_lisp.h"

namespace locsepd_lab {

using Bytes = std::vector<uint8_t>;

// The first whole frame of what a channel brought, taken off its front (a
// frame states the bytes after its first four); nothing while the frame
// is still on its way.
inline std::optional<Bytes> TakeFrame(Bytes& stream)
{
    if (stream.size() < 4)
        return std::nullopt;
    const size_t total = ((stream[2] << 8) | stream[3]) + 4u;
    if (total > stream.size())
        return std::nullopt;
    Bytes f(stream.begin(), stream.begin() + long(total));
    stream.erase(stream.begin(), stream.begin() + long(total));
    return f;
}

// The longest a test waits for the daemon to answer a frame or reach a
// state. Only a daemon that never gets there meets it, so it is set for the
// slowest run there is: a sanitizer's, on a machine busy with other builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::chrono::seconds kWaitLimit{120};
#else
inline constexpr std::chrono::seconds kWaitLimit{30};
#endif

inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

inline uint32_t Get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

inline Bytes Msg(uint8_t code, uint8_t sub, const Bytes& payload, uint16_t seq = 7)
{
    uint16_t len = uint16_t(payload.size());
    uint16_t body = uint16_t(len + 8);
    Bytes f{OV_APP_LISP, 0, uint8_t(body >> 8), uint8_t(body), uint8_t(seq >> 8), uint8_t(seq), code, sub, 0, 0,
            uint8_t(len >> 8), uint8_t(len)};
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

inline Bytes RouterAdd(uint32_t index, uint32_t id, uint32_t port, uint8_t mode)
{
    Bytes p(OV_LISP_RTR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_RTR_INDEX, index);
    Put32(p, OV_LISP_RTR_ID, id);
    Put32(p, OV_LISP_RTR_PORT, port);
    p[OV_LISP_RTR_FLAGS] = mode;
    return p;
}

inline Bytes IfaceAdd(uint32_t router, uint32_t index, uint32_t id, const std::string& name, bool tx = true)
{
    Bytes p(OV_LISP_IF_ENABLE_LEN, 0);
    Put32(p, OV_LISP_IF_ROUTER, router);
    Put32(p, OV_LISP_IF_INDEX, index);
    Put32(p, OV_LISP_IF_ID, id);
    p[OV_LISP_IF_TX] = tx ? 1 : 0;
    memcpy(&p[OV_LISP_IF_NAME], name.data(), name.size());
    return p;
}

// An EID table add payload over instances iid..end.
inline Bytes TableAdd(uint32_t router, uint32_t index, uint32_t iid, uint32_t end, uint8_t options = 0)
{
    Bytes p(OV_LISP_TBL_ENABLE_LEN, 0);
    Put32(p, OV_LISP_TBL_ROUTER, router);
    Put32(p, OV_LISP_TBL_INDEX, index);
    Put32(p, OV_LISP_TBL_IID, iid);
    Put32(p, OV_LISP_TBL_IID_END, end);
    p[OV_LISP_TBL_FLAGS] = options;
    return p;
}

}  // namespace locsepd_lab
