// Client commands of the ten daemon-backed protocols MLD, PIM-SM, OSPFv3,
// EIGRP, BFD, LACP, CFM, E-LMI, LISP and STP, as the port's protocol server
// hands them to a handler: the first byte picks the protocol, the second
// its command, whether the handler is the started one of port 3 or the
// never-started one of port 4, and whether the third byte replaces the
// command's subtype; the rest is the body's archive, in a blob whose tail
// is poisoned. Each protocol's link runs to a loopback sink that reads what
// the daemon would.
//
// No body may crash, throw out of the handler, hang or read past its bytes;
// every frame a command sends is whole (the sink's checks); and a client
// command asks the daemon, it never changes the port's configuration: the
// root archives the same before and after.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "eClientID.h"
#include "eProtocolMessage.h"
#include "eProtocols.h"
#include "fuzz_client_commands_lab.h"
#include "fuzz_client_commands_sink.h"
#include "fuzz_support.h"

namespace {

using namespace fuzz_client;

constexpr std::chrono::seconds kConnectLimit{30};
constexpr std::chrono::seconds kMarkLimit{20};

struct Lab {
    Lab()
    {
        fuzz_support::QuietStdout();
        EmProto_RegisterProtocols();
        port.SetPortNumber(3);
        idlePort.SetPortNumber(4);
        for (const Row& row : Rows()) {
            const int tcp = sink.Listen(row.shape);
            if (tcp == 0) Fail("no loopback socket for", row);
            row.setDaemonAddress("127.0.0.1", tcp);
        }
        sink.Start();
        for (const Row& row : Rows()) {
            started.push_back(row.make(port, true));
            idle.push_back(row.make(idlePort, false));
        }
        for (std::size_t i = 0; i < Rows().size(); ++i) {
            if (started[i].link() == nullptr) Fail("no link after the start of", Rows()[i]);
            if (!sink.WaitConnected(i, kConnectLimit)) Fail("no connection from", Rows()[i]);
        }
        client.SetName("fuzz");
        client.SetId(7);
    }
    [[noreturn]] static void Fail(const char* what, const Row& row)
    {
        std::fprintf(stderr, "fuzz lab: %s %s\n", what, row.shape.protocol);
        std::abort();
    }

    // Everything sent for `row` so far has reached the sink.
    void Drain(std::size_t row)
    {
        ++mark;
        started[row].link()->SendControl(kMarkCode, mark, static_cast<uint8_t>(port.GetPortNumber()));
        if (!sink.WaitMark(row, mark, kMarkLimit)) Fail("the mark did not come back from", Rows()[row]);
    }

    DaemonSink sink;
    EPort port;
    EPort idlePort;  // its handlers never start
    std::vector<Running> started;
    std::vector<Running> idle;
    EmProto_eHal::EmProto_EClientID client;
    uint8_t mark = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Never freed: the links' threads run until the process ends.
    static Lab* lab = new Lab;
    if (size < 3) return 0;
    const std::size_t index = data[0] % Rows().size();
    const Row& row = Rows()[index];
    const Command& command = row.commands[(data[1] & 0x3F) % row.commands.size()];
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(command.type);
    message.SetSubType((data[1] & 0x80) != 0 ? data[2] : command.subType);
    fuzz_support::PoisonedBlob body(data + 3, size - 3);
    message.GetData().Swap(body.Blob());

    Running& protocol = (data[1] & 0x40) != 0 ? lab->idle[index] : lab->started[index];
    const EmProto_EBlob before = protocol.root();
    protocol.handler->ProcessClientMessage(message, lab->client);
    if (protocol.root() != before) {
        std::fprintf(stderr, "fuzz oracle: a client command of %s changed the configuration\n", row.shape.protocol);
        std::abort();
    }
    lab->Drain(index);
    // The poisoned blob goes back to be freed where it was made.
    message.GetData().Swap(body.Blob());
    return 0;
}
