// Feeds arbitrary bytes to the archive readers of the value types: no input
// may crash, hang or allocate without bound; bad input raises the
// serialise error.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eComponentId.h"
#include "eFlapInfo.h"
#include "eProtocolName.h"
#include "fuzz_support.h"

namespace {

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadOne<T>(data, size, {.reads = 2, .writeBack = true});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t selector = data[0] % 9;
    ++data;
    --size;
    switch (selector) {
    case 0: ReadOne<EmProto_EBlob>(data, size); break;
    case 1: ReadOne<EmProto_EComponentId>(data, size); break;
    case 2: ReadOne<EmProto_EMultiComponentId>(data, size); break;
    case 3: ReadOne<EmProto_eHal::EmProto_EClientID>(data, size); break;
    case 4: ReadOne<EmProto_EFlapInfo>(data, size); break;
    case 5: ReadOne<EmProto_eHal::ELogLevel>(data, size); break;
    case 6: ReadOne<EmProto_EStringList>(data, size); break;
    case 7: ReadOne<std::map<unsigned, std::vector<std::string>>>(data, size); break;
    default: ReadOne<std::list<EmProto_EBlob>>(data, size); break;
    }
    return 0;
}
