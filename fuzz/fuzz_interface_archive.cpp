// Feeds arbitrary bytes to the archive readers of the interface model (the
// interface table as the host's configuration carries it, its items,
// filters, discovered records and item paths): no input may crash, hang or
// allocate without bound; bad input raises the serialise error. What reads
// is written back, as the port does when the host asks for its table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eDiscoveredTable.h"
#include "eInterfaceTable.h"
#include "eInterfaceTableTLV.h"
#include "eItemId.h"
#include "fuzz_support.h"

namespace {

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadOne<T>(data, size, {.writeBack = true});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadOne<EmProto_EInterfaceTable>(data, size);
    ReadOne<EmProto_EInterfaceItem>(data, size);
    ReadOne<EInterfaceFilter>(data, size);
    ReadOne<EmProto_EDiscoveredInfo>(data, size);
    ReadOne<ItemId>(data, size);
    try {
        EmProto_EArchive ar = fuzz_support::Reader(data, size);
        EmProto_EInterfaceTable table;
        ar >> table;
        std::vector<uint8_t> snapshot;
        table.WriteTlv(snapshot, EmProto_InterfaceKeys::InterfaceTable);
    } catch (const EmProto_ESerializeError&) {
    }
    return 0;
}
