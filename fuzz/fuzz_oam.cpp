// Link OAM: the daemon's messages as the shared link hands them over, the
// learned data clients receive, the configuration archives and commands of
// the link OAM tree, and client requests. No input may crash, hang or read
// past what it holds; bad archives raise the serialise error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eCommandLog.h"
#include "eConfigOAMServer.h"
#include "eOAMLearnedParams.h"
#include "eOAMProtocolHandler.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "fuzz_support.h"

namespace {

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadOne<T>(data, size, {.reads = 2, .writeBack = true});
}

// One port with a link, its interface and one item in each list; the
// handler has an adapter without a thread, so nothing leaves the process.
struct Harness {
    EPort port;
    OAM::OAMProtocolHandler handler{&port, nullptr};
    OAM::OAMOvOSSendRecvThread adapter{&handler, nullptr};

    Harness() { port.SetPortNumber(4); }
};

OAM::ConfigOAMServer SmallTree()
{
    OAM::ConfigOAMServer server;
    OAM::ConfigOAMLink link;
    link.AddInterface(OAM::ConfigOAMInterface());
    link.AddOrgSpecInfoTLV(OAM::ConfigOrgSpecInfoTLV());
    link.AddVarRespContainerTLV(OAM::ConfigVarRespContainerTLV());
    link.AddOrgSpecTLV(OAM::ConfigOrgSpecTLV());
    server.AddLink(link);
    return server;
}

// The input as the data of each command type at each level of the tree.
void ApplyCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {101}, {101, 1}, {101, 1, 114}, {101, 1, 130}, {101, 1, 131}, {101, 1, 143},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{100u + data[0] % 60u} : std::vector<uint32_t>{1};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        OAM::ConfigOAMServer server = SmallTree();
        EmProto_eHal::ConfigEventOAM event;
        EmProto_EComponentId created;
        server.ApplyConfigEvent(command, &event, &created);
    });
}

// The input as a whole frame from the daemon (header included), in a
// buffer whose tail is poisoned.
void DispatchFrame(Harness& harness, const uint8_t* data, size_t size)
{
    fuzz_support::PoisonedCopy frame(data, size);
    harness.adapter.GetMessageHandler().DispatchMsg(frame.data(), frame.size(), 4);
}

void LearnedData(const uint8_t* data, size_t size)
{
    fuzz_support::PoisonedCopy copy(data, size);
    uint16_t count = 0;
    size_t sum = 0;
    OAM::LearnedData::WalkVarResponse(copy.data(), copy.size(), count, [&](const OAM::LearnedData::VarContainer& c) {
        if (c.value != nullptr) {
            for (unsigned i = 0; i < c.width; ++i) sum += c.value[i];
        }
    });
    (void)sum;
}

void ClientRequest(Harness& harness, const uint8_t* data, size_t size)
{
    for (uint32_t type = 46; type <= 49; ++type) {
        EmProto_eHal::EmProto_EProtocolMessage message;
        message.SetType(type);
        message.SetSubType(4);
        message.GetData().Assign(data, static_cast<unsigned>(size));
        harness.handler.ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    if (size == 0) return 0;
    const uint8_t selector = data[0] % 16;
    ++data;
    --size;
    switch (selector) {
    case 0: DispatchFrame(harness, data, size); break;
    case 1: LearnedData(data, size); break;
    case 2: ReadOne<OAM::ConfigOAMServer>(data, size); break;
    case 3: ReadOne<OAM::ConfigOAMLink>(data, size); break;
    case 4: ReadOne<OAM::ConfigOAMInterface>(data, size); break;
    case 5: ReadOne<OAM::ConfigOAMLinkErrSymbPeriodEventTLV>(data, size); break;
    case 6: ReadOne<OAM::ConfigOAMLinkErrFrameEventTLV>(data, size); break;
    case 7: ReadOne<OAM::ConfigOAMLinkErrFramePeriodEventTLV>(data, size); break;
    case 8: ReadOne<OAM::ConfigOAMLinkErrFrameSecSumEventTLV>(data, size); break;
    case 9: ReadOne<OAM::ConfigOrgSpecEventTLV>(data, size); break;
    case 10: ReadOne<OAM::ConfigOrgSpecInfoTLV>(data, size); break;
    case 11: ReadOne<OAM::ConfigOrgSpecTLV>(data, size); break;
    case 12: ReadOne<OAM::ConfigVarRespContainerTLV>(data, size); break;
    case 13: ReadOne<OAM::EOAMLearnedParams>(data, size); break;
    case 14: ApplyCommands(data, size); break;
    default: ClientRequest(harness, data, size); break;
    }
    return 0;
}
