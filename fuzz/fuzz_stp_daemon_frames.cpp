// Frames from the STP daemon as the STP handler reads them (trace text,
// bridge learned data and words, interface information), laid behind a
// frame header that states the bytes given, in a buffer whose tail is
// poisoned; and the bridge information decoders on the same bytes. The
// first byte picks CPF mode. No input may crash it or make it read past
// the frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ePort.h"
#include "eSTPLearnedInfo.h"
#include "eSTPProtocolHandler.h"
#include "eTrace.h"
#include "fuzz_support.h"
#include "ov_wire_stp.h"

namespace {

// One port whose STP channel shows every level; the handler is never
// started, so nothing goes to a daemon.
struct StpHarness {
    EPort port;
    STP::ProtocolHandler handler{&port, nullptr};

    StpHarness()
    {
        port.SetPortNumber(3);
        CreateTrace("STP", port.GetTracer())->SetLevel(kTraceLowDebug, false);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static StpHarness harness;
    if ((data[0] & 1) != 0) {
        harness.port.SetCPFMode();
    } else {
        harness.port.ClearCPFMode();
    }
    const std::size_t body = std::min<std::size_t>(size - 1, OV_FRAME_BODY_MAX);
    // The frame header as the link leaves it: host order, the length it read.
    std::vector<uint8_t> bytes(OV_FRAME_HDR_LEN + body);
    bytes[0] = OV_STP_APP;
    bytes[1] = 3;
    const uint16_t rest = static_cast<uint16_t>(body);
    std::memcpy(bytes.data() + OV_FRAME_OFF_LENGTH, &rest, sizeof rest);
    std::memcpy(bytes.data() + OV_FRAME_HDR_LEN, data + 1, body);
    fuzz_support::PoisonedCopy frame(bytes.data(), bytes.size());
    harness.handler.HandleOvMsg(OV_STP_APP, frame.data(), OV_FRAME_HDR_LEN);

    fuzz_support::PoisonedCopy raw(data + 1, size - 1);
    STP::STPBridgeInfo info;
    info.Decode(raw.data(), raw.size());
    info.DecodeEnd(raw.data(), raw.size());
    STP::STPInterfaceInfo iface;
    iface.Decode(raw.data(), raw.size(), (data[0] & 2) != 0);
    return 0;
}
