// The frames of the RIPng daemon link as the tests read and write them:
// both headers and the payload, and frames the daemon sends.
#pragma once

#include <cstdint>
#include <vector>

#include "eRIPngDaemonSim.h"
#include "eWireBytes.h"
#include "ov_wire_ripng.h"

namespace ripngtest {

using Bytes = std::vector<uint8_t>;

struct Frame {
    uint8_t app = 0;
    uint8_t port = 0;
    uint16_t length = 0;  // the frame header's
    uint8_t version = 0;
    uint8_t reserved = 0;
    uint16_t msgId = 0;
    uint8_t type = 0;
    uint8_t subtype = 0;
    uint16_t payloadLength = 0;
    Bytes payload;
};

// A whole frame (frame header first); false when it is shorter than both
// headers.
inline bool ParseFrame(const Bytes& bytes, Frame& out)
{
    EmProto_Wire::EWireReader in(bytes.data(), bytes.size());
    if (!in.U8(out.app) || !in.U8(out.port) || !in.U16(out.length) || !in.U8(out.version) ||
        !in.U8(out.reserved) || !in.U16(out.msgId) || !in.U8(out.type) || !in.U8(out.subtype) ||
        !in.U16(out.payloadLength)) {
        return false;
    }
    out.payload.assign(in.Here(), in.Here() + in.Left());
    return true;
}

// The frame body after the frame header, as the fake daemon records it.
inline bool ParseBody(uint8_t app, uint8_t port, const Bytes& body, Frame& out)
{
    Bytes whole = {app, port, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
    whole.insert(whole.end(), body.begin(), body.end());
    return ParseFrame(whole, out);
}

// A frame of the daemon for port `port`: both headers, then the payload.
inline Bytes ReplyFrame(uint8_t type, uint8_t subtype, const Bytes& payload, uint8_t port = 1, uint16_t msgId = 0)
{
    return EmProto_Sim::RipngFrame(port, msgId, type, subtype, payload);
}

// Big-endian fields for payloads built in tests.
inline void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}
inline void PutText(Bytes& b, const char* text, bool terminated = true)
{
    for (const char* p = text; *p != '\0'; ++p) b.push_back(static_cast<uint8_t>(*p));
    if (terminated) b.push_back(0);
}

}  // namespace ripngtest
