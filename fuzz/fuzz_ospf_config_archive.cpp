// Feeds arbitrary bytes to the archive readers of the OSPF configuration
// tree (the server with everything below it, and each class alone) and to
// the server's configuration commands: no input may crash, hang or read
// past the archive's data. The input sits in a buffer whose spare capacity
// after the data is filled with plausible tokens and, under the address
// sanitizer, poisoned, so a reader that looks past "what is left" is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eCommandLog.h"
#include "eOSPFServer.h"
#include "fuzz_support.h"

namespace {

constexpr unsigned kTail = 64;

// A loading archive over the input with a poisoned tail behind its data.
class TailedReader {
public:
    TailedReader(const uint8_t* data, size_t size)
    {
        m_ar.SetMode(EmProto_EArchive::kModeLoading);
        m_ar.SetBuffer(static_cast<unsigned>(size), data, false);
        EmProto_EBlob& buffer = m_ar.GetBuffer();
        m_size = buffer.GetSize();
        buffer.SetCapacity(m_size + kTail, true);
        std::memset(buffer.GetData() + m_size, '9', kTail);
        FUZZ_SUPPORT_POISON(buffer.GetData() + m_size, kTail);
    }
    ~TailedReader() { FUZZ_SUPPORT_UNPOISON(m_ar.GetBuffer().GetData() + m_size, kTail); }
    EmProto_EArchive& Archive() { return m_ar; }

private:
    EmProto_EArchive m_ar;
    unsigned m_size = 0;
};

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    try {
        T value;
        reader.Archive() >> value;
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        out << value;
    } catch (const EmProto_ESerializeError&) {
    }
}

// The input as the data of each command type, applied to a small tree.
void ApplyCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {0, 1}, {0, 1, 1, 1}, {0, 1, 1, 2}, {0, 1, 1, 3}, {0, 1, 1, 3, 1, 1}, {0, 1, 1, 26}, {0, 1, 1, 1, 1, 21},
    };
    for (const auto& parent : kParents) {
        for (int type = 2; type <= 7; ++type) {
            EOSPFServer server;
            server.AddRouter(EOSPFRouter());
            EOSPFRouter& router = *dynamic_cast<EOSPFRouter*>(server.GetRouterList().GetByID(1));
            router.AddInterface(EOSPFInterface());
            router.AddRouteRange(EOSPFRouteRange());
            EOSPFUserLSAGroup group;
            group.AddUserLSA(EOSPFUserLSA());
            router.AddUserLSAGroup(group);
            ESingleCommand command;
            command.SetType(type);
            command.SetMultiComponentId(EmProto_EMultiComponentId(parent, std::vector<uint32_t>{parent.empty() ? 0u : 1u}));
            command.GetDataRef().Assign(data, static_cast<unsigned>(size));
            command.SetPath(size > 1 ? std::vector<uint32_t>{0, data[0] % 26u} : std::vector<uint32_t>{3});
            try {
                EmProto_EMultiComponentId created;
                server.ApplyConfigEvent(command, nullptr, &created);
            } catch (const EmProto_ESerializeError&) {
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadOne<EOSPFServer>(data, size);
    ReadOne<EOSPFRouter>(data, size);
    ReadOne<EOSPFInterface>(data, size);
    ReadOne<EOSPFRouteRange>(data, size);
    ReadOne<EOSPFNetworkRange>(data, size);
    ReadOne<EOSPFLearnedLSAsFilter>(data, size);
    ReadOne<EOSPFUserLSA>(data, size);
    ReadOne<EOSPFUserLSAGroup>(data, size);
    ReadOne<EOSPFSRMappingServerMapping>(data, size);
    ReadOne<EOSPFBierSubDomain>(data, size);
    ApplyCommands(data, size);
    return 0;
}
