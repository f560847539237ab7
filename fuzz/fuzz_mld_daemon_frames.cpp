// Frames from mldd as the MLD codec reads them: status replies (answering
// a request the harness sends first, named by the input's first byte),
// trace messages and dumps, learned-information answers (on a CPF port
// when the second byte says so, decoded into the table) and every other
// kind, in a buffer whose tail is poisoned. No input may crash, hang or
// read past the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eMLDMessageHandler.h"
#include "eMLDProtocolHandler.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "fuzz_support.h"
#include "ov_wire_mld.h"

namespace {

class MldDiscardLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void*, int) override { return true; }
};

// Two ports, one in CPF mode, whose MLD channels show every level; the
// handlers are never started.
struct MldHarness {
    EPort plain;
    EPort cpf;
    EMLDProtocolHandler plainHandler{&plain, nullptr};
    EMLDProtocolHandler cpfHandler{&cpf, nullptr};
    MldDiscardLink link;

    MldHarness()
    {
        plain.SetPortNumber(3);
        cpf.SetPortNumber(4);
        cpf.SetCPFMode();
        for (EPort* port : {&plain, &cpf}) {
            CreateTrace(EMLDProtocolHandler::kProtocolName, port->GetTracer())->SetLevel(kTraceLowDebug, false);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static MldHarness harness;
    const bool cpf = (data[1] & 0x40) != 0;
    EMLDProtocolHandler& handler = cpf ? harness.cpfHandler : harness.plainHandler;
    EMLDMessageHandler messages(&handler, &harness.link);
    messages.SetTracer(handler.GetTrace());
    // The request a status reply may answer: code 2, 5, 6, 7 or 8.
    static const uint8_t kCodes[] = {2, 5, 6, 7, 8};
    const uint8_t code = kCodes[data[0] % 5];
    const auto subCode = static_cast<uint8_t>(1 + (data[0] >> 3) % 9);
    const uint32_t sent = messages.SendMessage(EMLDMessageHandler::Payload(4, 0), code, subCode);
    fuzz_support::PoisonedCopy frame(data + 2, size - 2);
    if ((data[1] & 0x80) != 0 && frame.size() >= OV_VD_HEAD_LEN + 2) {
        EmProto_Wire::Store16(frame.data() + OV_VD_HEAD_LEN, static_cast<uint16_t>(sent));
    }
    messages.HandleDaemonMessage(OV_APP_MLD, frame.data(), frame.size(), OV_FRAME_HDR_LEN);
    // The learned answer on its own, as the handler takes it.
    handler.HandleLearnedInfo(frame.data(), static_cast<int>(frame.size()));
    return 0;
}
