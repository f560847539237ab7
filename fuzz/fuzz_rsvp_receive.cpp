// Datagrams as the RSVP receive thread reads them from its raw socket (IP
// header first): cut into message descriptors on a CPF-mode port and on
// another, and dispatched to state machines registered under the keys the
// seeds carry, so that every lookup and every event kind is made.
#include "eEventListener.h"
#include "ePacket.h"
#include "eProtocolRSVP.h"
#include "fuzz_support.h"

namespace {

using namespace EmProto_eHal::Protocol;

struct Mode : RSVPPacketServices {
    bool cpf = false;
    bool IsCPFMode() const override { return cpf; }
    void CompleteScheduledRequest(const EmProto_EMultiComponentId&, uint32_t, int, const std::string&, bool) override {}
};

EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// The seeds' peer 10.0.0.1, our 10.0.0.2, tunnel 5 to 2.2.2.2 or P2MP id 7,
// LSP 3 from 1.1.1.1 with sub-groups 0 to 2, interface index 4.
struct Registered {
    Registered()
    {
        for (RSVP* r : {&plain, &cpf}) {
            r->SetHandler(r == &cpf ? &cpfMode : &plainMode);
            r->InsertNeighbor({Address("10.0.0.1"), Address("10.0.0.2"), 1, 4}, &listener);
            r->InsertIngress({5, Address("10.0.0.1"), Address("10.0.0.2"), Address("2.2.2.2"), 4}, &listener);
            r->InsertEgress({Address("2.2.2.2"), 4}, &listener);
            for (uint16_t sub = 0; sub < 3; ++sub) {
                RSVPLspKey k;
                k.tunnelId = 5;
                k.lspId = 3;
                k.subGroupId = sub;
                k.tunnelSender = Address("1.1.1.1");
                k.source = Address("10.0.0.1");
                k.destination = Address("10.0.0.2");
                k.tunnelEndPoint = Address("0.0.0.7");
                k.interfaceIndex = 4;
                r->InsertIngressLsp(k, &listener);
            }
        }
        cpfMode.cpf = true;
    }
    EEventListener listener;
    Mode plainMode, cpfMode;
    RSVP plain, cpf;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Registered* tables = new Registered();
    if (size > 0x10000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    EmProto_EPacket packet(&input.Blob());
    packet.Decode(0, EmProto_EPacket::kLinkRawIP);
    for (RSVP* r : {&tables->plain, &tables->cpf}) {
        RSVP::DescriptorList list;
        bool bundle = false;
        if (r->ParseMessages(list, packet, bundle)) {
            for (const auto& d : list) (void)d->ToString();
        }
        r->DispatchPacket(packet, 4);
        r->DispatchPacket(packet, -1);
    }
    return 0;
}
