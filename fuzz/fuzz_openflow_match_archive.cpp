// Feeds arbitrary bytes to the archive readers of both OpenFlow match
// classes, with a poisoned tail behind the data, then asks every text of
// what was read (the 1.3.1 formatters read their stored values back
// through archives of their own). No input may crash, hang or read past
// the archive; what was read reads back from its own form, and then again
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMatchCriteria131.h"
#include "fuzz_support.h"

namespace {

template <typename T>
EmProto_EBlob Written(const T& value)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << value;
    return out.GetBuffer();
}

template <typename T>
T Again(const T& value)
{
    EmProto_EArchive in;
    in.SetMode(EmProto_EArchive::kModeLoading);
    in.SetBuffer(Written(value), false);
    T read;
    try {
        in >> read;
    } catch (const EmProto_ESerializeError&) {
        std::abort();
    }
    if (!in.AtEnd()) std::abort();
    return read;
}

template <typename T>
void RequireStable(const T& value)
{
    const T once = Again(value);
    if (!(Written(Again(once)) == Written(once))) std::abort();
}

void Read10(const uint8_t* data, size_t size)
{
    fuzz_support::TailedReader reader(data, size);
    OpenFlow::EOpenFlowMatchCriteria match;
    try {
        reader.Archive() >> match;
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    RequireStable(match);
    for (const std::string& text : {match.GetInPortText(), match.GetNwSrcText(), match.GetNwDstText(),
                                    match.GetDlSrcText(), match.GetDlTypeText(), match.GetNwTosText()}) {
        if (text.empty()) std::abort();
    }
    OpenFlow::EOpenFlowMatchCriteria131 converted;
    converted.ConvertFromOpenFlow10(match);
}

void Read131(const uint8_t* data, size_t size)
{
    fuzz_support::TailedReader reader(data, size);
    OpenFlow::EOpenFlowMatchCriteria131 match;
    try {
        reader.Archive() >> match;
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    RequireStable(match);
    for (unsigned field = 0; field < OpenFlow::kMatchFieldCount; ++field) {
        try {
            match.FieldText(static_cast<OpenFlow::EOpenFlowMatchField>(field));
        } catch (const EmProto_ESerializeError&) {
            // A stored address whose archive form cannot be read.
        }
    }
    match.GetVlanPresentText();
    match.GetCookieText();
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
    if ((data[0] & 1) == 0) {
        Read10(data + 1, size - 1);
    } else {
        Read131(data + 1, size - 1);
    }
    return 0;
}
