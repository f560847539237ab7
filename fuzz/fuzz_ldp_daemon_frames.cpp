// Frames from the LDP daemon as the LDP codec's receive dispatcher reads
// them: the first input byte chooses the application id (mostly LDP) and
// the offset of the common header, the rest is the frame, in a buffer whose
// tail is poisoned. Text and dumps go to channels that show every level, so
// that every text is built. No input may crash, hang or read past the
// frame.
#include <cstddef>
#include <cstdint>

#include "eLDPOvOSSendRecvThread.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"
#include "ov_wire_ldp.h"

namespace {

class LdpFuzzOwner : public ELDPCodecOwner {
public:
    uint8_t GetPortNumber() const override { return 3; }
    EmProto_ETrace* GetTrace() const override { return trace; }
    const ELDPServer* GetServer() const override { return nullptr; }
    void ServeInstalledLabels(const InstallLabelsReply& head, const uint8_t* body, std::size_t length) override
    {
        // Touch every byte handed over: all must lie in the frame.
        uint32_t sum = head.handle;
        for (std::size_t i = 0; i < length; ++i) sum += body[i];
        last = sum;
    }
    EmProto_ETrace* trace = nullptr;
    uint32_t last = 0;
};

struct LdpHarness {
    fuzz_support::DiscardTracer tracer;
    EmProto_ETrace trace{"LDP", &tracer};
    EmProto_ETrace linkTrace{"LDPLINK", &tracer};
    LdpFuzzOwner owner;
    fuzz_support::DiscardLink link;
    ELDPOvOSSendRecvThread codec{&owner, &link};

    LdpHarness()
    {
        trace.SetLevel(8, false);
        linkTrace.SetLevel(8, false);
        owner.trace = &trace;
        link.SetTrace(&linkTrace, "ldpd: ");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static LdpHarness harness;
    const uint8_t app = (data[0] & 0x80) != 0 ? static_cast<uint8_t>(data[0] & 0x1F) : OV_APP_LDP;
    const std::size_t offset = (data[0] & 0x40) != 0 ? (data[0] & 0x0F) : OV_FRAME_HDR_LEN;
    fuzz_support::PoisonedCopy frame(data + 1, size - 1);
    harness.codec.HandleOvMsg(app, frame.data(), frame.size(), offset);
    return 0;
}
