// What NSM sends the IS-IS handler of a port: the first input byte is the
// message type, the rest its body. The handler's table holds an interface
// that two routers use at both levels, so the decoded notifications reach
// the posting paths.
#include <cstddef>
#include <cstdint>

#include "eISISNSMSendRecvThread.h"
#include "eISISProtocolHandler.h"
#include "ePort.h"
#include "fuzz_support.h"

namespace {

struct Lab {
    EPort port;
    EISISNSMSendRecvThread thread;  // never started: nothing is sent
    EISISProtocolHandler handler{&port, nullptr};
    Lab()
    {
        fuzz_support::QuietStdout();
        port.SetPortNumber(3);
        port.SetCPFMode();
        handler.SetNsmThread(&thread);
        for (uint32_t r : {1u, 2u}) {
            const EmProto_EComponentId router(std::vector<uint32_t>{0, 1, r});
            handler.SetRouterInterface(router, EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 1, 1}));
            handler.SetStartFlags(router, 3);
            ENSMInterface entry;
            for (uint32_t level : {1001u, 1002u}) {
                handler.RegisterNSMUser(7, "eth1", EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 1, 1, level}),
                                        level == 1001 ? 1 : 2, entry);
            }
        }
    }
    ~Lab() { handler.SetNsmThread(nullptr); }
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
