// Segment-routing label records: what a learned-information request is
// answered with when the router reports labels in place of LSAs. One
// 32-byte record per IPv4 prefix whose segment-routing SID resolves to an
// MPLS label, in blocks of at most 500.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

struct EOSPFLabelRecord {
    uint32_t reserved = 0;
    uint32_t prefix = 0;  // host order
    uint32_t prefixLength = 0;
    uint32_t label = 0;
    uint32_t zero[4] = {0, 0, 0, 0};
};
static_assert(sizeof(EOSPFLabelRecord) == 32, "label record is 32 bytes");

class EOSPFLabelRecords {
public:
    static constexpr std::size_t kBlock = 500;

    struct PrefixSID {
        uint32_t value = 0;  // an index, or a label with isLabel
        bool isLabel = false;
        uint32_t router = 0;  // advertising router (wire order)
    };
    struct PrefixRange {
        uint32_t value = 0;  // SID of the first prefix
        uint32_t count = 0;  // prefixes in the range
        bool isLabel = false;
        uint32_t router = 0;
    };
    struct SRGB {
        std::vector<uint32_t> firstLabels;
        std::vector<uint32_t> sizes;
        bool own = true;
        int64_t reference = -1;  // router whose ranges apply when not own; -1 none
    };
    using Key = std::pair<uint32_t, uint8_t>;  // prefix (host order), length

    std::map<Key, PrefixSID> prefixSIDs;
    std::map<Key, PrefixRange> prefixRanges;
    std::map<uint32_t, SRGB> srgbs;  // by router (wire order)

    // Walks the tables and hands out blocks: full ones (500) with last
    // false as they fill, then what remains (maybe nothing) with last true.
    void Produce(const std::function<void(const std::vector<EOSPFLabelRecord>& block, bool last)>& send) const;

private:
    // The ranges that apply to the router; null when none.
    const SRGB* RangesOf(uint32_t router) const;
};
