// Client messages to the LDP handler of a port holding an LDP tree: the
// first bytes choose the command and subtype and the client, the rest is
// the body's archive. No body may crash or read past its bytes; requests
// for objects the handler cannot reach get their empty answers.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "eBlob.h"
#include "eClientID.h"
#include "eLDPProtocol.h"
#include "eLDPProtocolHandler.h"
#include "eLDPServer.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "fuzz_support.h"

namespace {

// A port whose root holds router 1 with interface 1, L2 interface range 1
// and its VC range 1 with a VPLS MAC range, so that paths the body names
// can reach each kind.
struct Lab {
    Lab()
    {
        ELDPServer* root = GetLDPServer(port.GetProtocolServer());
        fuzz_support::Require(root != nullptr, "the port's LDP root");
        root->SetEnabled(true);
        root->GetRouters().AddNewWithID(1);
        ELDPRouter& router = *root->GetRouters().GetByID(1);
        router.SetRouterId(0x0A000001);
        router.SetEnabled(true);
        router.SetL2ParamFlag(true);
        router.GetInterfaces().AddNewWithID(1);
        router.GetInterfaces().GetByID(1)->SetEnabled(true);
        router.GetL2InterfaceRanges().AddNewWithID(1);
        EVPN::ConfigL2InterfaceRange& l2 = *router.GetL2InterfaceRanges().GetByID(1);
        l2.SetEnabled(true);
        l2.GetVCRanges().AddNewWithID(1);
        l2.GetVCRanges().GetByID(1)->GetVplsMacRanges().AddNewWithID(1);
    }
    EPort port;
    ELDPProtocolHandler handler{&port, nullptr};
};

const uint32_t kCommands[] = {13, 14, 21, 24, 26, 38, 39, 57, 99};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lab lab;
    if (size < 2) return 0;
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(kCommands[data[0] % std::size(kCommands)]);
    message.SetSubType(4 + (data[1] & 1));
    // An exact-size copy: a read past the body is a heap overflow.
    std::vector<uint8_t> body(data + 2, data + size);
    message.SetData(EmProto_EBlob(body.data(), static_cast<unsigned>(body.size())));
    EmProto_eHal::EmProto_EClientID client;
    client.SetName((data[1] & 2) != 0 ? "gui" : "script");
    client.SetId(data[1] >> 2);
    lab.handler.ProcessClientMessage(message, client);
    lab.handler.ServeLearnedLabelReply(body.data(), body.size(), data[1] >> 4, (data[1] & 4) != 0);
    lab.handler.ServeAtmLabelReply(body.data(), body.size(), data[1] >> 4);
    lab.handler.CompleteAtmLabelRequest(data[1] >> 4);
    return 0;
}
