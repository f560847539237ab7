// Feeds arbitrary bytes to the readers of elmid's learned-information
// bodies (LMI, UNI and EVC) and merges what an EVC reader took into one
// answer, as a client assembles it: no body may crash a reader or make it
// read past its bytes, and what a reader refuses leaves its message empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "eELMILearnedInfo.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::PoisonedCopy body(data, size);
    ELMI::LmiLearnedInfoMessage lmi;
    if (lmi.Decode(body.data(), body.size()) == ELMI::kCutShort && !lmi.records.empty()) std::abort();
    for (const auto& r : lmi.records) (void)(r->GetKeyedCountsText() + r->GetIeCountsText(3));
    ELMI::UniLearnedInfoMessage uni;
    if (uni.Decode(body.data(), body.size()) == ELMI::kCutShort && !uni.records.empty()) std::abort();
    for (const auto& r : uni.records) (void)r->GetMapTypeText();
    // The same bytes as two bodies of one answer.
    ELMI::EvcLearnedInfoMessage first, second, answer;
    const int used = first.Decode(body.data(), body.size());
    if (used == ELMI::kCutShort && !first.records.empty()) std::abort();
    if (used > 0 && static_cast<size_t>(used) < body.size()) second.Decode(body.data() + used, body.size() - used);
    answer.Merge(first);
    answer.Merge(second);
    for (const auto& r : answer.records) (void)(r->GetCeVlanIdsText() + r->GetEvcStatusText());
    return 0;
}
