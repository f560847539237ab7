// Feeds arbitrary bytes as one daemon message to the BGP handler, framed as
// the link hands it on: no message may crash or read past its frame, and
// what the handler consumes lies within the frame; each report the
// handler reads (summary statistics, label-install status) is decoded
// from the message's own bytes only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "eBGPOvOSProtocolHandler.h"
#include "ePort.h"
#include "eProtocols.h"
#include "fuzz_support.h"
#include "ov_wire_bgp.h"

namespace {

using fuzz_support::Require;

struct Lab {
    Lab()
    {
        EmProto_RegisterProtocols();
        port = std::make_unique<EPort>();
        handler = std::make_unique<EBGP::OvOSProtocolHandler>(port.get(), nullptr);
    }
    std::unique_ptr<EPort> port;
    std::unique_ptr<EBGP::OvOSProtocolHandler> handler;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Lab lab;
    if (size > 0xFFFF) return 0;
    // Exactly the frame's bytes on the heap, so that a read past it is seen.
    std::vector<unsigned char> frame(4 + size);
    frame[0] = OV_APP_BGP;
    const auto rest = static_cast<uint16_t>(size);
    std::memcpy(&frame[2], &rest, sizeof rest);
    if (size != 0) std::memcpy(&frame[4], data, size);
    const int consumed = lab.handler->HandleOvMsg(OV_APP_BGP, frame.data(), 4);
    // A message's share counts the frame header too: never more than the frame.
    Require(consumed >= 0 && static_cast<std::size_t>(consumed) <= frame.size());
    return 0;
}
