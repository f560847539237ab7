// What locsepd sends the library: whole frames through the LISP codec
// (echoes of every message code and sub-code, trace texts and dumps,
// learned-information replies handed on to their client), in a buffer whose
// tail past the frame is poisoned. Nothing may read past the frame, crash
// or hang; every trace level is on, so every report and dump is written.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "eClientID.h"
#include "eLISPOvOSMessageHandler.h"
#include "eOutgoingMessage.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eProtocolHandler.h"
#include "eTrace.h"
#include "fuzz_support.h"

namespace {

// The port's LISP handler as the codec's receive side sees it.
class Handler : public EProtocolHandler, public LISP::ELISPHandlerLink {
public:
    explicit Handler(EPort& port) { SetPort(&port); }
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return nullptr; }
    bool MatchesProtocolName(const std::string& name) const override { return name == "LISP"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    std::string GetProtocolName() const override { return "LISP"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    LISP::ELISPServerAccess* GetLISPServer() override { return nullptr; }
    void DeliverLearnedInfo(uint32_t subType, const uint8_t* payload, std::size_t length) override
    {
        EmProto_eHal::EmProto_EClientID client;
        EmProto_EBlob rest;
        if (!LISP::SplitLearnedInfoReply(payload, length, client, rest)) return;
        EmProto_eHal::EmProto_EOutgoingMessage out;
        LISP::PackLearnedInfoReply(out, GetProtocolName(), client, rest, subType);
    }
};

class Adapter : public EmProto_eHal::OvOSSendRecvThread {
public:
    explicit Adapter(EProtocolHandler* handler) : m_handler(handler) {}
    EProtocolHandler* GetHandler() override { return m_handler; }

private:
    EProtocolHandler* m_handler;
};

struct Setup {
    EPort port;
    std::unique_ptr<Handler> handler;
    std::unique_ptr<Adapter> adapter;
    std::unique_ptr<LISP::LISPOvOSMessageHandler> codec;
    Setup()
    {
        port.SetPortNumber(1);
        handler = std::make_unique<Handler>(port);
        fuzz_support::Require(handler->GetTrace() != nullptr, "the LISP handler's trace channel");
        handler->GetTrace()->SetLevel(8, false);
        adapter = std::make_unique<Adapter>(handler.get());
        codec = std::make_unique<LISP::LISPOvOSMessageHandler>(adapter.get(), nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* setup = new Setup;
    if (size < 1) return 0;
    // The header's offset: after the frame header, as the link hands a
    // frame over, or anywhere within the first bytes.
    const std::size_t offset = data[0] < 0xF0 ? OV_FRAME_HDR_LEN : data[0] & 0x0F;
    fuzz_support::PoisonedCopy input(data + 1, size - 1);
    setup->codec->HandleOvMsg(input.data(), input.size(), offset);
    return 0;
}
