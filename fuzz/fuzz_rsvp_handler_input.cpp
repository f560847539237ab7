// What NSM sends the RSVP-TE handler of a port: the first input byte is the
// message type, the rest its body. The port's configuration holds an
// enabled neighbour pair with an enabled tail range (ids 1 and 1), so that
// the PCEP messages reach the posting paths.
#include <cstddef>
#include <cstdint>

#include "ePort.h"
#include "eRSVPProtocol.h"
#include "eRSVPProtocolHandler.h"
#include "fuzz_support.h"

namespace {

struct Lab {
    EPort port;
    ERSVP::ProtocolHandler handler{&port, nullptr};
    Lab()
    {
        fuzz_support::QuietStdout();
        port.SetPortNumber(3);
        ERSVPServer* root = GetRSVPServer(port.GetProtocolServer());
        fuzz_support::Require(root != nullptr, "the port's RSVP-TE root");
        root->SetEnabled(true);
        ERSVPConfigNeighborPair pair;
        const uint32_t id = root->AddNeighborPair(pair);
        ERSVPConfigNeighborPair* added = root->GetNeighborPairs().GetByID(id);
        fuzz_support::Require(added != nullptr, "neighbour pair 1");
        added->SetEnabled(true);
        ERSVPConfigDestinationRange tail;
        tail.SetEnabled(true);
        added->AddTailRange(tail);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lab lab;
    if (size == 0) return 0;
    fuzz_support::PoisonedCopy body(data + 1, size - 1);
    lab.handler.HandleNSMMessage(data[0], body.data(), 0, static_cast<int>(body.size()));
    return 0;
}
