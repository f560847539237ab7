// Frames from the BFD daemon as the BFD codec reads them: object replies,
// trace messages and sessions learned replies, the last handed to the
// handler (toward the client, and in CPF mode as the two tables), in a
// buffer whose tail is poisoned. The first byte picks CPF mode and the
// offset the link states. No input may crash, hang or read past the frame.
#include <cstddef>
#include <cstdint>

#include "eBFDOvOSMessageHandler.h"
#include "eBFDProtocolHandler.h"
#include "eBFDServer.h"
#include "ePort.h"
#include "eTrace.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"

namespace {

// One port whose BFD channel shows every level, so that every text is
// built; the handler is never started.
struct BfdHarness : BFD::BFDCodecOwner {
    EPort port;
    BFD::BFDProtocolHandler handler{&port, nullptr};
    BFD::ConfigBFDServer root;
    fuzz_support::DiscardLink link;

    BfdHarness()
    {
        port.SetPortNumber(3);
        CreateTrace("BFD", port.GetTracer())->SetLevel(kTraceLowDebug, false);
    }
    uint8_t GetPortNumber() const override { return 3; }
    EmProto_ETrace* GetTrace() const override { return handler.GetTrace(); }
    BFD::ConfigBFDServer* GetServer() const override { return const_cast<BFD::ConfigBFDServer*>(&root); }
    bool IsCPFMode() const override { return handler.IsCPFMode(); }
    bool GetLearnedInfoIPv4() const override { return false; }
    int SendLearnedToClient(const uint8_t* payload, std::size_t length) override
    {
        return handler.SendLearnedToClient(payload, length);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static BfdHarness harness;
    if ((data[0] & 1) != 0) {
        harness.port.SetCPFMode();
    } else {
        harness.port.ClearCPFMode();
    }
    const std::size_t offset = (data[0] & 2) != 0 ? 0 : OV_FRAME_HDR_LEN;
    fuzz_support::PoisonedCopy frame(data + 1, size - 1);
    BFD::BFDOvOSMessageHandler codec(&harness, &harness.link);
    codec.HandleBFDMsg(frame.data(), frame.size(), offset);
    // The learned reply's reader on its own, on the whole input.
    harness.handler.SendLearnedToClient(frame.data(), frame.size());
    return 0;
}
