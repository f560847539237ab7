// Feeds arbitrary bytes to the multivalue XML reader and walks what it reads
// a little: every outcome but an exception of the library's own (all derived
// from std::exception) must be a clean return.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "MVValueSequence.h"
#include "MVXmlReader.h"
#include "MVXmlWriter.h"

namespace {

// A few positions of the sequence through each way of reading it; counts
// from the text may be as large as 2^64, so nothing here walks them all.
void Exercise(const MVValueSequence& s)
{
    const MVINDEX count = s.GetCount();
    const MVINDEX n = count < 8 ? count : 8;
    for (MVINDEX p = 0; p < n; ++p) {
        s.GetValue(p).Format(s.GetValueFormat());
        s.GetId(p);
    }
    MVValueSequenceEnumerator e = s.GetEnumerator(0, n);
    while (e.MoveNext()) e.Current();
    MVValueSequenceNativeEnumerator<unsigned long long> native;
    native.Reset(s, 0, n);
    while (native.MoveNext()) native.Current();
    if (count > 0) {
        s.GetCountBeforeNextId(0);
        s.GetCountBeforeNextType(0);
        s.Limit(0, n).GetCount();
    }
    s.GetUniqueIdCount();
    // What was read writes a form that reads back and writes the same text.
    const std::string again = MVXml::ToXmlString(s);
    bool same = false;
    try {
        const MVValueSequence back =
            MVUtils::GetMultivalueFromBlob_ovml(again.c_str(), static_cast<unsigned int>(again.size()));
        same = back.IsInit() && MVXml::ToXmlString(back) == again;
    } catch (const std::exception&) {
    }
    if (!same) {
        std::fprintf(stderr, "fuzz oracle: the XML we wrote reads back as another sequence:\n%s\n", again.c_str());
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    try {
        MVValueSequence s = MVUtils::GetMultivalueFromBlob_ovml(reinterpret_cast<const char*>(data),
                                                                static_cast<unsigned int>(size));
        if (s.IsInit()) Exercise(s);
    } catch (const std::exception&) {
    }
    return 0;
}
