// Feeds arbitrary bytes to the archive readers of the interface model (the
// interface table as the host's configuration carries it, its items,
// filters, discovered records and item paths): no input may crash, hang or
// allocate without bound; bad input raises the serialise error. What reads
// is written back, as the port does when the host asks for its table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "eArchive.h"
#include "eDiscoveredTable.h"
#include "eInterfaceTable.h"
#include "eInterfaceTableTLV.h"
#include "eItemId.h"

namespace {

EmProto_EArchive Reader(const uint8_t* data, size_t size)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(static_cast<unsigned>(size), data, false);
    return ar;
}

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    EmProto_EArchive ar = Reader(data, size);
    try {
        T value;
        ar >> value;
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        out << value;
    } catch (const EmProto_ESerializeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The serialise error prints its text; keep the fuzzer's output quiet.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    ReadOne<EmProto_EInterfaceTable>(data, size);
    ReadOne<EmProto_EInterfaceItem>(data, size);
    ReadOne<EInterfaceFilter>(data, size);
    ReadOne<EmProto_EDiscoveredInfo>(data, size);
    ReadOne<ItemId>(data, size);
    try {
        EmProto_EArchive ar = Reader(data, size);
        EmProto_EInterfaceTable table;
        ar >> table;
        std::vector<uint8_t> snapshot;
        table.WriteTlv(snapshot, EmProto_InterfaceKeys::InterfaceTable);
    } catch (const EmProto_ESerializeError&) {
    }
    return 0;
}
