// What cfmd sends back to the library: one frame of any length through the
// CFM codec's receive side (replies of every kind, learned information in
// CPF mode or not, trace messages at every level). Nothing may read past
// the frame, write into it, crash or hang; learned information handed on
// must lie inside the frame.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eCFMOvOSMessageHandler.h"
#include "ePort.h"
#include "eTrace.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::Require;

struct Bounds {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    void Check(const uint8_t* bytes, std::size_t length) const
    {
        Require(bytes >= begin && bytes <= end && length <= static_cast<std::size_t>(end - bytes));
    }
};

class Receiver : public CFM::CFMLearnedInfoReceiver {
public:
    explicit Receiver(const Bounds& bounds) : m_bounds(bounds) {}
    void DeliverLearnedInfo(uint8_t, const uint8_t* p, std::size_t n) override { m_bounds.Check(p, n); }

private:
    const Bounds& m_bounds;
};

class Owner : public CFM::CFMCodecOwner {
public:
    Owner() : receiver(bounds) { port.SetPortNumber(1); }
    uint8_t GetPortNumber() const override { return 1; }
    EmProto_ETrace* GetTrace() const override { return trace; }
    CFM::ConfigCFMServer* GetCFMServer() override { return nullptr; }
    const std::string* GetInterfaceDescription(uint32_t) override { return nullptr; }
    bool IsCPFMode() const override { return cpf; }
    CFM::CFMLearnedInfoReceiver* GetLearnedInfoReceiver() override { return &receiver; }

    EPort port;
    EmProto_ETrace* trace = nullptr;
    Bounds bounds;
    Receiver receiver;
    bool cpf = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Owner* owner = [] {
        auto* o = new Owner;
        o->trace = CreateTrace("CFM", o->port.GetTracer());
        return o;
    }();
    static CFM::CFMOvOSMessageHandler* codec = new CFM::CFMOvOSMessageHandler(owner, nullptr);
    if (size < 1) return 0;
    // The first byte chooses CPF mode, the trace level and where the
    // message header starts.
    const uint8_t selector = data[0];
    owner->cpf = (selector & 1) != 0;
    owner->trace->SetLevel((selector >> 1) & 0x0F, false);
    const std::size_t offset = (selector >> 5) & 0x07;
    fuzz_support::PoisonedCopy input(data + 1, size - 1);
    const std::vector<uint8_t> before(input.data(), input.data() + input.size());
    owner->bounds = {input.data(), input.data() + input.size()};
    codec->HandleCFMMsg(input.data(), input.size(), offset);
    Require(input.size() == 0 || std::memcmp(before.data(), input.data(), input.size()) == 0);
    return 0;
}
