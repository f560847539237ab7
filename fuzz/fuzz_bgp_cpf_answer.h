// One learned-information answer of a family from fuzz input: the first
// two bytes give the record count, the rest are the records, behind a
// header the dispatcher sends to that family's decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bgpLearnedRecords.h"
#include "eBGPLearnedInfo.h"

namespace fuzz_bgp_cpf {

inline void DecodeAnswer(uint16_t afi, uint16_t safi, const uint8_t* data, size_t size)
{
    uint32_t count = 0;
    for (size_t i = 0; i < 2 && i < size; ++i) count = count << 8 | data[i];
    const size_t skip = size < 2 ? size : 2;
    const std::vector<uint8_t> records(data + skip, data + size);
    // Its own allocation, exactly the answer's size, so a read past it is seen.
    const std::vector<uint8_t> answer =
        bgplearned_records::LearnedAnswer(afi, safi, 0, count % 64, records);
    EBGPLearnedInfo learned(nullptr);
    learned.HandleLearnedInfoMsg(answer.data(), answer.size());
}

}  // namespace fuzz_bgp_cpf
