// Feeds arbitrary bytes to the E-LMI codec's receive entry as daemon frames
// of a port whose tree holds an LMI with a UNI, an EVC, a map entry and
// profiles, with every trace level on so that every text is built: no
// frame may crash it or make it read past the bytes received.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eConfigELMIServer.h"
#include "eELMIOvOSMessageHandler.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"

namespace {

using namespace ELMI;

class ElmiFuzzOwner : public ELMICodecOwner {
public:
    explicit ElmiFuzzOwner(EmProto_ETrace* trace) : m_trace(trace) {}
    uint8_t GetPortNumber() const override { return 1; }
    EmProto_ETrace* GetTrace() const override { return m_trace; }
    ConfigELMIServer* GetELMIServer() override { return &root; }
    const std::string* GetInterfaceDescription(uint32_t) override { return &m_description; }
    int SendUniState(ConfigELMILmi&, bool) override { return 0; }
    int SendUniStatusState(ConfigELMIUni&, bool) override { return 0; }
    int SendEvcState(ConfigELMIEvc&, bool) override { return 0; }
    int SendEvcMapEntryState(ConfigELMIEvcMapEntry&, bool) override { return 0; }
    int SendBwProfileState(ConfigELMIBwProfile&, bool) override { return 0; }
    // The learned information is read whole: past its end is a fault.
    void HandleLearnedInfo(uint8_t, const uint8_t* p, std::size_t n) override { Touch(p, n); }

    ConfigELMIServer root;

private:
    static void Touch(const uint8_t* p, std::size_t n)
    {
        volatile uint8_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + p[i]);
        (void)sum;
    }
    EmProto_ETrace* m_trace;
    std::string m_description = "interface";
};

struct ElmiHarness {
    fuzz_support::DiscardTracer tracer;
    EmProto_ETrace trace{"ELMI", &tracer};
    ElmiFuzzOwner owner{&trace};
    fuzz_support::DiscardLink link;
    ELMIOvOSMessageHandler codec{&owner, &link};

    ElmiHarness()
    {
        trace.SetLevel(8, false);
        ConfigELMIEvc evc;
        evc.SetEnabled(true);
        evc.AddEvcMapEntry(ConfigELMIEvcMapEntry());
        evc.AddBwProfile(ConfigELMIBwProfile());
        ConfigELMIUni uni;
        uni.SetEnabled(true);
        uni.AddBwProfile(ConfigELMIBwProfile());
        ConfigELMILmi lmi;
        lmi.SetEnabled(true);
        lmi.AddEvc(evc);
        lmi.AddUni(uni);
        owner.root.AddLmi(lmi);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ElmiHarness harness;
    fuzz_support::PoisonedCopy frame(data, size);
    harness.codec.HandleMsg(frame.data(), frame.size());
    return 0;
}
