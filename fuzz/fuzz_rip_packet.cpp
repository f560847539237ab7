// RIP datagrams from the device under test: decoded as a message from a
// reused receive buffer (dumped and encoded again when read), and handed to
// an emulated router's engine as its socket thread hands them, which checks,
// counts and answers them (its answers are built, not sent).
//
// Input: one byte of set-up (bit 0 a password on the router, bits 1-2 its
// receive type, bit 3 operation mode 3, bit 4 RIP-1 sends), then records: the
// source's last address byte, its UDP port (2 bytes), the length (2 bytes)
// and a datagram of that length.
#include <vector>

#include "eEngineEventData.h"
#include "ePort.h"
#include "eRIPDescriptor.h"
#include "eRIPEventHandler.h"
#include "eRIPMessage.h"
#include "eRIPProtocol.h"
#include "eRIPStack.h"
#include "fuzz_support.h"

namespace {

uint16_t RipRead16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

std::optional<EmProto_EBlob> Reencode(const EmProto_EBlob& blob)
{
    EmProto_eHal::RIP::Message m;
    if (m.Decode(blob, 0) == 0) return std::nullopt;
    EmProto_EBlob out;
    const auto written = m.Encode(out, 0);
    return fuzz_support::Written(out, static_cast<uint32_t>(written));
}

// The message alone: decoded, printed, copied, and encoded again as bytes
// that decode and encode the same once more.
void DecodeAlone(const uint8_t* data, size_t size)
{
    fuzz_support::PoisonedBlob input(data, size);
    EmProto_eHal::RIP::Message m;
    if (m.Decode(input.Blob(), 0) > 0) {
        (void)m.ToString();
        fuzz_support::SameBytesTwice(input.Blob(), Reencode);
        const EmProto_eHal::RIP::Message copy(m);
        (void)copy.GetRouteEntry(0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x10000) return 0;
    const uint8_t setup = data[0];
    EPort port;
    EProtocolRoot* root = port.GetProtocolServer().EnsureRoot("RIP");
    ERIPServer* server = EmProto_RootOf<ERIPServer>(root);
    fuzz_support::Require(server != nullptr, "the port's RIP root");
    ERIPRouter router;
    EmProto_EIPAddress address;
    address.FromString("10.0.0.1");
    EmProto_EIPMaskedAddress own(address);
    own.SetPrefixLength(24);
    router.SetAddress(own);
    router.SetEnabled(true);
    router.SetReceiveType((setup >> 1) & 3);
    router.SetOperationMode((setup & 0x08) != 0 ? ERIPRouter::kModeNoResponseRoutes : 0);
    router.SetSendType((setup & 0x10) != 0 ? ERIPRouter::kSendV1Broadcast : ERIPRouter::kSendV2Multicast);
    if ((setup & 0x01) != 0) {
        router.SetAuthenticationEnabled(true);
        router.SetAuthenticationKey(EmProto_EBlob("secret", 6));
    }
    const uint32_t id = server->AddRouter(router);
    ERIPRouteRange range;
    EmProto_EIPAddress first;
    first.FromString("30.0.0.0");
    range.SetAddress(first);
    range.SetMaskStart(24);
    range.SetMaskEnd(24);
    range.SetCount(30);
    range.SetEnabled(true);
    server->GetRouter(id)->AddRouteRange(range);
    EmProto_eHal::RIP::EventHandler engine(nullptr, &port, nullptr, nullptr, nullptr,
                                          EmProto_EComponentId(std::vector<uint32_t>{0, 1, id}));

    size_t at = 1;
    while (at + 5 <= size) {
        const uint8_t host = data[at];
        const uint16_t sourcePort = RipRead16(data + at + 1);
        size_t length = RipRead16(data + at + 3);
        at += 5;
        if (length > size - at) length = size - at;
        DecodeAlone(data + at, length);
        const unsigned char source[4] = {10, 0, 0, host};
        const EmProto_EIPAddress from(source, EmProto_EIPAddress::kFamilyIPv4);
        // The socket thread's own question: is the source the router's to hear?
        EmProto_eHal::RIP::Descriptor heard;
        heard.SetSource(from);
        (void)EmProto_eHal::RIP::Descriptor(own).Equals(&heard);
        EStateMachineEvent event(EStateMachineEvent::kDataIP, &engine, &engine, 0,
                                 new EmProto_eHal::RIP::ReceivedData(data + at, static_cast<unsigned>(length), from,
                                                                     sourcePort, from),
                                 EmProto_eHal::RIP::EventHandler::kPriority);
        engine.ProcessEvent(event);
        at += length;
    }
    return 0;
}
