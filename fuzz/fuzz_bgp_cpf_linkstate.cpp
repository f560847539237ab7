// A BGP-LS learned-information answer from the BGP daemon: the record
// kinds, TLV counts and lengths, router-id and prefix lengths and the
// peer link's text length must never carry a read past the answer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bgpLearnedLinkStateRecords.h"
#include "eBGPLearnedInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The answer's header fixed for the BGP-LS route rows; the input is
    // its count and records, copied to their own allocation so a read
    // past them is seen.
    uint32_t count = 0;
    for (size_t i = 0; i < 2 && i < size; ++i) count = count << 8 | data[i];
    const size_t skip = size < 2 ? size : 2;
    const std::vector<uint8_t> records(data + skip, data + size);
    const std::vector<uint8_t> answer = bgplearned_records::LsAnswer(count % 64, records);
    std::vector<uint8_t> exact(answer);
    EBGPLearnedInfo learned(nullptr);
    learned.HandleLearnedInfoMsg(exact.data(), exact.size());
    return 0;
}
