// What lspoamd sends back to the library: whole frames through the MPLS OAM
// message handler (router, interface, learned-information and trace
// replies, in CPF mode or not), the CPF learned-information tables, and the
// host-side decoders of the learned-information replies. Nothing may read
// past the bytes, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "eLSPOAMLearnedInfo.h"
#include "eLSPOAMLearnedInfoMessages.h"
#include "eLSPOAMOvOSSendRecvThread.h"
#include "eLSPOAMProtocolHandler.h"
#include "ePort.h"
#include "eTrace.h"
#include "fuzz_support.h"

namespace {

struct Setup {
    EPort port;
    std::unique_ptr<LSPOAM::LSPOAMProtocolHandler> handler;
    Setup()
    {
        port.SetPortNumber(1);
        handler = std::make_unique<LSPOAM::LSPOAMProtocolHandler>(&port, nullptr);
        fuzz_support::Require(handler->GetTrace() != nullptr, "the MPLS OAM handler's trace channel");
        handler->GetTrace()->SetLevel(8, false);
        handler->AttachAdapter(std::make_unique<LSPOAM::LSPOAMOvOSSendRecvThread>(handler.get(), nullptr));
        handler->GetAdapter()->GetMessageHandler().SetFrameSink([](const std::vector<uint8_t>&) { return true; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* setup = new Setup;
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    fuzz_support::PoisonedCopy input(data + 1, size - 1);
    if (selector & 1) {
        setup->port.SetCPFMode();
    } else {
        setup->port.ClearCPFMode();
    }
    switch ((selector >> 1) % 5) {
    case 0:
        // A frame as the link hands it over: the message header after the
        // 4-byte frame header.
        setup->handler->GetAdapter()->HandleOvMsg(21, input.data(), input.size(), 4);
        break;
    case 1: {
        LSPOAM::ELSPOAMLearnedInfo info(setup->handler.get());
        info.HandleLspoamCPFLearnedResponseMsg(input.data(), input.size());
        break;
    }
    case 2: {
        LSPOAM::LSPOAMGeneralLearnedInfoMessage message;
        if (message.Decode(input.data(), input.size()) > 0) {
            for (std::size_t i = 0; i < message.GetRecordCount(); ++i) {
                const auto* record = message.GetTypedRecord(i);
                (void)(record->GetCcTypesText() + record->GetCvInUseText() + record->GetAvgRttText() +
                       record->GetOutgoingLabelStackText());
            }
        }
        break;
    }
    case 3: {
        LSPOAM::LSPOAMTriggeredPingLearnedInfoMessage message;
        message.Decode(input.data(), input.size());
        LSPOAM::LSPOAMTriggeredPingLearnedInfoMessage copy(message);
        copy.Merge(message);
        break;
    }
    default: {
        LSPOAM::LSPOAMTraceRouteLearnedInfoMessage message;
        if (message.Decode(input.data(), input.size()) > 0) {
            for (std::size_t i = 0; i < message.GetRecordCount(); ++i) {
                (void)message.GetTypedRecord(i)->GetHopsText();
            }
        }
        break;
    }
    }
    return 0;
}
