// The trigger attributes of the OpenFlow client commands as a client sends
// them, over arbitrary bytes with a poisoned tail: the table-features
// request attribute and its properties. A bad bit text may fail the read;
// nothing may crash or read past the archive, and what was read writes and
// reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "eOpenFlowTableFeatures.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::TailedReader;

std::string Written(const EmProto_EBlob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

template <typename T>
void Read(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    T value;
    try {
        reader.Archive() >> value;
    } catch (const EmProto_ESerializeError&) {
        return;
    } catch (const std::invalid_argument&) {
        return;
    }
    const std::string bytes = Written(fuzz_support::Archived(value));
    EmProto_EArchive in;
    in.SetMode(EmProto_EArchive::kModeLoading);
    in.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    T again;
    try {
        in >> again;
    } catch (...) {
        std::abort();
    }
    if (!in.AtEnd() || Written(fuzz_support::Archived(again)) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    switch (pick % 7) {
    case 0: Read<OpenFlow::ETableFeatureStatsTriggerAttribute>(data, size); break;
    case 1: Read<OpenFlow::ETableFeaturePropertyInstruction>(data, size); break;
    case 2: Read<OpenFlow::ETableFeaturePropertyAction>(data, size); break;
    case 3: Read<OpenFlow::ETableFeaturePropertyMatch>(data, size); break;
    case 4: Read<OpenFlow::ETableFeaturePropertySetField>(data, size); break;
    case 5: Read<OpenFlow::ETableFeaturePropertyExperimenter>(data, size); break;
    default: Read<OpenFlow::ETableFeaturePropertyNextTable>(data, size); break;
    }
    return 0;
}
