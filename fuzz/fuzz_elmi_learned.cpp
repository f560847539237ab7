// Feeds arbitrary bytes to the readers of elmid's learned-information
// bodies (LMI, UNI and EVC) and merges what an EVC reader took into one
// answer, as a client assembles it: no body may crash a reader or make it
// read past its bytes, and what a reader refuses leaves its message empty.
// The same bytes then reach the E-LMI thread as a frame of a started port
// (its port byte set to the port's), with every trace level on, and as a
// statistics record of that port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "eConfigELMIServer.h"
#include "eELMILearnedInfo.h"
#include "eELMIOvOSSendRecvThread.h"
#include "eELMIProtocol.h"
#include "eELMIProtocolHandler.h"
#include "ePort.h"
#include "eStatList.h"
#include "eTrace.h"
#include "fuzz_support.h"

namespace {

// One started E-LMI port; its thread connects to nothing (the daemon's
// port on the loopback address is closed), so whatever the port sends is
// queued and dropped.
struct ElmiThreadHarness {
    EPort port;
    EmProto_EStatList stats;
    ELMI::ELMIProtocolHandler* handler = nullptr;

    ElmiThreadHarness()
    {
        port.SetPortNumber(1);
        ELMI::ConfigELMIServer* root = GetELMIServer(port.GetProtocolServer());
        fuzz_support::Require(root != nullptr, "the port's E-LMI root");
        root->SetEnabled(true);
        ELMI::ConfigELMILmi lmi;
        lmi.SetEnabled(true);
        root->AddLmi(lmi);
        ELMI::ELMIProtocolHandler::SetDaemonAddress("127.0.0.1", 1);
        handler = new ELMI::ELMIProtocolHandler(&port, &stats);
        fuzz_support::Require(handler->GetTrace() != nullptr, "the E-LMI handler's trace channel");
        handler->GetTrace()->SetLevel(8, false);
        handler->Start();
    }
};

ElmiThreadHarness& Harness()
{
    // Left to the process's end: the thread runs until then.
    static ElmiThreadHarness* harness = new ElmiThreadHarness();
    return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::PoisonedCopy body(data, size);
    ELMI::LmiLearnedInfoMessage lmi;
    if (lmi.Decode(body.data(), body.size()) == ELMI::kCutShort && !lmi.records.empty()) std::abort();
    for (const auto& r : lmi.records) (void)(r->GetKeyedCountsText() + r->GetIeCountsText(3));
    ELMI::UniLearnedInfoMessage uni;
    if (uni.Decode(body.data(), body.size()) == ELMI::kCutShort && !uni.records.empty()) std::abort();
    for (const auto& r : uni.records) (void)r->GetMapTypeText();
    // The same bytes as two bodies of one answer.
    ELMI::EvcLearnedInfoMessage first, second, answer;
    const int used = first.Decode(body.data(), body.size());
    if (used == ELMI::kCutShort && !first.records.empty()) std::abort();
    if (used > 0 && static_cast<size_t>(used) < body.size()) second.Decode(body.data() + used, body.size() - used);
    answer.Merge(first);
    answer.Merge(second);
    for (const auto& r : answer.records) (void)(r->GetCeVlanIdsText() + r->GetEvcStatusText());

    ElmiThreadHarness& harness = Harness();
    ELMI::ELMIOvOSSendRecvThread* thread = ELMI::ELMIProtocolHandler::CurrentSendRecvThread();
    fuzz_support::Require(thread != nullptr, "the started port's E-LMI thread");
    std::vector<uint8_t> routed(data, data + size);
    if (routed.size() >= 2) routed[1] = static_cast<uint8_t>(harness.port.GetPortNumber());
    fuzz_support::PoisonedCopy frame(routed.data(), routed.size());
    thread->HandleFrame(frame.data(), frame.size(), 4);
    if (size >= 8) {
        thread->SetDaemonStatisticForPort(1, static_cast<uint32_t>(data[0]) << 8 | data[1],
                                          static_cast<uint32_t>(data[2]) << 24 | data[7]);
    }
    return 0;
}
