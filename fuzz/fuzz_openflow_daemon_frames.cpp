// Frames from the OpenFlow daemon as the port's message handler takes
// them from the link: the frame length in bytes 2-3 in host order (as the
// link leaves it) says how much of the buffer is the frame, the message
// header lies at an offset the input chooses, and the bytes behind the
// frame are poisoned. No input may crash or read past the frame.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eOpenFlowMessageHandler.h"
#include "eTrace.h"
#include "fuzz_support.h"

namespace {

// Every level of the channel shown, so that every trace text is built;
// frames the handlers would send go nowhere.
class DiscardOwner : public OpenFlow::OpenFlowMessageOwner {
public:
    DiscardOwner() : m_trace("OpenFlow", nullptr) { m_trace.SetLevel(kTraceLowDebug, false); }
    uint8_t GetPortNumber() const override { return 1; }
    EmProto_ETrace* GetTrace() const override { return &m_trace; }
    bool SendFrame(const uint8_t*, std::size_t) override { return true; }

private:
    mutable EmProto_ETrace m_trace;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 + OV_FRAME_HDR_LEN || size - 1 > OV_FRAME_MAX) return 0;
    static DiscardOwner owner;
    OpenFlow::OpenFlowMessageHandler handler(&owner);
    const int offset = data[0] % 4 == 0 ? -1 : (data[0] % 4 == 1 ? 0 : OV_FRAME_HDR_LEN);
    fuzz_support::PoisonedCopy frame(data + 1, size - 1);
    const uint16_t rest = static_cast<uint16_t>(frame.size() - OV_FRAME_HDR_LEN);
    std::memcpy(frame.data() + OV_FRAME_OFF_LENGTH, &rest, sizeof rest);
    handler.HandleDaemonMsg(frame.data(), offset);
    return 0;
}
