// Feeds arbitrary bytes to the archive readers of the three multicast
// servers (the MCGM base, IGMPv3, MLD, each with everything below it) and
// of their objects and lists, and to the MLD server's commands: no input
// may crash, hang or read past the archive's data. What a reader accepted
// is written again; from our own writing on, reading and writing again
// changes nothing. (The first writing may still differ from the input's
// form: an ID generator read with no free interval it keeps writes an empty
// free list, which reads back as every ID free.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eIGMPv3Server.h"
#include "eMCGMServer.h"
#include "eMLDServer.h"
#include "fuzz_support.h"

namespace {

template <class T>
std::string McgmWritten(const T& object)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    object.SerializeOut(out);
    return out.ToText();
}

template <class T>
std::string McgmReadWritten(const std::string& written)
{
    EmProto_EArchive again;
    again.SetMode(EmProto_EArchive::kModeLoading);
    again.SetBuffer(static_cast<unsigned>(written.size()), written.data(), false);
    T object;
    object.SerializeIn(again);
    return McgmWritten(object);
}

// Read the tailed input; once accepted, our own writing of it reads back and
// is written the same again.
template <class T>
void McgmRoundTrip(const uint8_t* data, size_t size)
{
    fuzz_support::TailedReader reader(data, size);
    T first;
    try {
        first.SerializeIn(reader.Archive());
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    const std::string ours = McgmReadWritten<T>(McgmWritten(first));
    if (McgmReadWritten<T>(ours) != ours) std::abort();
}

void ApplyMldCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {0, 3}, {0, 4}, {0, 3, 1, 9}, {0, 3, 1, 9, 1, 7}, {0, 3, 1}, {0, 4, 1},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{data[0] % 2u, data[1] % 16u} : std::vector<uint32_t>{0, 6};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        EMLDServer server;
        EMLDHost host;
        EMLDGroupRange range;
        range.AddSourceRange(EMLDSourceRange());
        host.AddGroupRange(range);
        server.AddHost(host);
        server.AddRouter(EMLDRouter());
        EmProto_EComponentId created;
        server.ApplyConfigEvent(command, nullptr, &created);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    McgmRoundTrip<EMCGMServer>(data, size);
    McgmRoundTrip<EIGMPv3Server>(data, size);
    McgmRoundTrip<EMLDServer>(data, size);
    McgmRoundTrip<EMLDHost>(data, size);
    McgmRoundTrip<EIGMPv3GroupRange>(data, size);
    McgmRoundTrip<EMCGMRouter>(data, size);
    McgmRoundTrip<EIGMPv3HostList>(data, size);
    ApplyMldCommands(data, size);
    return 0;
}
