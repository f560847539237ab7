// The frames of the RIPng daemon link as the tests read and write them:
// both headers and the payload, and frames the daemon sends.
#pragma once

#include <cstdint>
#include <vector>

#include "eRIPngDaemonSim.h"
#include "eWireBytes.h"
#include "ov_wire_ripng.h"
#include "versionedDaemonTestSupport.h"

namespace ripngtest {

using vdtest::Bytes;
using vdtest::Frame;
using vdtest::ParseBody;
using vdtest::ParseFrame;
using vdtest::Put16;
using vdtest::Put32;

// A frame of the daemon for port `port`: both headers, then the payload.
inline Bytes ReplyFrame(uint8_t type, uint8_t subtype, const Bytes& payload, uint8_t port = 1, uint16_t msgId = 0)
{
    return EmProto_Sim::RipngFrame(port, msgId, type, subtype, payload);
}

inline void PutText(Bytes& b, const char* text, bool terminated = true)
{
    for (const char* p = text; *p != '\0'; ++p) b.push_back(static_cast<uint8_t>(*p));
    if (terminated) b.push_back(0);
}

}  // namespace ripngtest
