// Feeds arbitrary bytes to the readers of locsepd's learned-information
// replies (remote EIDs, map-server registrations, EID-to-RLOC traffic), each
// on its own copy with a poisoned tail since decoding turns header words
// around in place; then decodes the same bytes again into a second message
// and merges and copies, as a client joins the frames of one answer. No
// count in the bytes may make a reader go past them.
#include <cstddef>
#include <cstdint>

#include "eLISPLearnedInfo.h"
#include "fuzz_support.h"

namespace {

template <class Msg>
void Decoded(const uint8_t* data, size_t size)
{
    fuzz_support::PoisonedCopy first(data, size);
    fuzz_support::PoisonedCopy second(data, size);
    Msg a, b;
    (void)a.Decode(first.data(), first.size());
    (void)b.Decode(second.data(), second.size());
    a.Merge(b);
    Msg copy(a);
    for (const auto& [key, records] : copy.GetRecords())
        for (const auto& [eid, record] : records) {
            (void)record->GetActionText();
            (void)record->GetLifetimeText();
            for (const auto& item : record->GetLocators())
                (void)item.GetFamilyText();
        }
    EmProto_EComponentId path;
    (void)LISP::LISPLearnedInfoMessageBase::GetRouterPath(data, size, path);
    (void)LISP::LISPLearnedInfoMessageBase::GetTablePath(data, size, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        return true;
    }();
    (void)ready;
    if (size > 70000)
        return 0;
    Decoded<LISP::LISPEIDToRLOCMapLearnedInfoMsg>(data, size);
    Decoded<LISP::LISPMapServerLearnedInfoMsg>(data, size);
    fuzz_support::PoisonedCopy traffic(data, size);
    LISP::LISPRemoteEIDRlocLearnedInfoMessage t;
    (void)t.Decode(traffic.data(), traffic.size());
    LISP::LISPRemoteEIDRlocLearnedInfoMessage copy(t);
    std::vector<EmProto_EBlob> blocks;
    (void)copy.GetRecordBlocks(blocks);
    return 0;
}
