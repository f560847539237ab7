// Feeds arbitrary bytes to the readers of configured range values: LISP
// range lists (archive and text), configured files, multivalue-backed
// ranges, multi-ranges and range collections, and to the range value
// records that edit a collection. Reading may fail with a serialise error;
// using what was read may fail with another exception that the entry points
// catch. Nothing may crash or touch memory out of bounds.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "eArchive.h"
#include "eFile.h"
#include "eMVConfigRangeCollection.h"
#include "eMultiMVConfigRange.h"
#include "eRangeListValue.h"

namespace {

EmProto_EArchive Reader(const uint8_t* data, size_t size)
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(size), data, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

void Use(const MVConfigRange& range)
{
    std::string text;
    try {
        range.ToString(text, 24, 0, true);
    } catch (const std::exception&) {
    }
    try {
        range.ValidateMinMax(MVINDEX(0), MVINDEX(4095));
        range.GetValue(range.GetTotalCount() / 2);
    } catch (const std::exception&) {
    }
}

MVConfigRangeCollection HostRanges()
{
    MVConfigRangeCollection c;
    c.AddMacRange(0, 1000000);
    c.AddDecimalRange(1, 32, 4095, 4095, 0);
    c.AddIpv4Range(2, 1000000);
    c.AddHexRange(3, 64, 65535, 65535, 0);
    c.AddIpv6Range(4, 10);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;
    EmProto_EArchive ar = Reader(data, size);
    try {
        switch (selector % 7) {
        case 0: {
            LISP::ERangeListValue value;
            ar >> value;
            std::vector<uint32_t> out;
            // A range expands to every number in it: keep those small.
            const std::vector<uint32_t>& v = value.GetValues();
            if (!value.IsRange() || v.size() < 2 || v[0] > v[1] || v[1] - v[0] < 100000) value.Expand(out);
            value.Contains(7);
            value.ToString();
            break;
        }
        case 1: {
            LISP::ERangeListValue value;
            value.FromString(std::string(reinterpret_cast<const char*>(data), size));
            break;
        }
        case 2: {
            EFile file;
            ar >> file;
            char name[20];
            file.GetSafeBaseName(name, 19);
            break;
        }
        case 3: {
            MVConfigRange range(MVValueConstants::kDecimal, 32, 1);
            ar >> range;
            Use(range);
            break;
        }
        case 4: {
            MultiMVConfigRange multi(MVValueConstants::kDecimal);
            ar >> multi;
            std::string text;
            try {
                multi.ToString(text);
                multi.ValidateMinMax(0, 4095);
            } catch (const std::exception&) {
            }
            break;
        }
        case 5: {
            MVConfigRangeCollection incoming;
            ar >> incoming;
            MVConfigRangeCollection c = HostRanges();
            c.UpdateFrom(incoming);
            c.SetTotalCount(100, std::set<EDWORD>());
            break;
        }
        case 6: {
            MVConfigRangeCollection c = HostRanges();
            const fuzz_support::PoisonedBlob input(data, size);
            const EmProto_EBlob& record = input.Blob();
            c.ApplyStartValue(record);
            c.ApplyStepValue(record);
            c.ApplyIncrementType(record);
            c.ApplyRepeatCount(record);
            c.ApplyWrapCount(record);
            for (EDWORD id = 0; id < 5; ++id) Use(c.GetMVConfigRange(id));
            break;
        }
        }
    } catch (const EmProto_ESerializeError&) {
    } catch (const std::exception&) {
        // Values of kinds that cannot be combined (std::bad_cast) or a
        // sequence of another form than the reader expected.
    }
    return 0;
}
