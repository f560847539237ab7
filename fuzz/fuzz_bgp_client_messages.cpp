// Feeds arbitrary bytes as the body of every BGP client command, under each
// subtype the commands look at, to a handler whose sends go to a link that
// checks each message: no body may crash, hang or read past its data, and
// every message sent is whole (its length field states the bytes sent, at
// most the largest message the daemon takes).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "eBGPOvOSProtocolHandler.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eProtocols.h"
#include "fuzz_support.h"
#include "ov_wire_bgp.h"

namespace {

using fuzz_support::Require;

class CheckingLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void* bytes, int length) override
    {
        const auto* b = static_cast<const uint8_t*>(bytes);
        Require(length >= OV_BGP_HEADER_LEN && length <= OV_BGP_MAX_LEN);
        Require(b[OV_BGP_OFF_APP] == OV_APP_BGP);
        const int stated = b[OV_BGP_OFF_FRAME_LENGTH] << 8 | b[OV_BGP_OFF_FRAME_LENGTH + 1];
        Require(stated + 4 == length);
        return true;
    }
};

struct Lab {
    Lab()
    {
        EmProto_RegisterProtocols();
        port = std::make_unique<EPort>();
        handler = std::make_unique<EBGP::OvOSProtocolHandler>(port.get(), nullptr);
        handler->UseLink(&link);
    }
    CheckingLink link;
    std::unique_ptr<EPort> port;
    std::unique_ptr<EBGP::OvOSProtocolHandler> handler;
};

constexpr uint32_t kCommands[] = {10, 19, 20, 38, 39, 57, 63, 64, 65, 66, 67, 90, 91};
constexpr uint32_t kSubTypes[] = {3, 4, 6, 12};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Lab lab;
    if (size < 1) return 0;
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.SetType(kCommands[data[0] % std::size(kCommands)]);
    m.SetSubType(kSubTypes[(data[0] >> 4) % std::size(kSubTypes)]);
    m.SetData(EmProto_EBlob(data + 1, static_cast<unsigned>(size - 1)));
    EmProto_eHal::EmProto_EClientID client;
    Require(lab.handler->ProcessClientMessage(m, client));
    return 0;
}
