#include "eOSPFLabelRecords.h"

namespace {

// A position in a global block: the range and the offset in it.
struct Position {
    std::size_t range = 0;
    uint32_t offset = 0;
};

// Index x: the ranges in order, each taking its size off x.
bool Resolve(const EOSPFLabelRecords::SRGB& srgb, uint32_t index, Position& at)
{
    for (std::size_t r = 0; r < srgb.sizes.size() && r < srgb.firstLabels.size(); ++r) {
        if (index < srgb.sizes[r]) {
            at = {r, index};
            return true;
        }
        index -= srgb.sizes[r];
    }
    return false;
}

}  // namespace

const EOSPFLabelRecords::SRGB* EOSPFLabelRecords::RangesOf(uint32_t router) const
{
    auto it = srgbs.find(router);
    if (it == srgbs.end()) {
        return nullptr;
    }
    if (it->second.own) {
        return &it->second;
    }
    if (it->second.reference < 0) {
        return nullptr;
    }
    auto other = srgbs.find(static_cast<uint32_t>(it->second.reference));
    return other == srgbs.end() ? nullptr : &other->second;
}

void EOSPFLabelRecords::Produce(
    const std::function<void(const std::vector<EOSPFLabelRecord>& block, bool last)>& send) const
{
    std::vector<EOSPFLabelRecord> block;
    block.reserve(kBlock);
    auto append = [&](uint32_t prefix, uint32_t length, uint32_t label) {
        EOSPFLabelRecord record;
        record.prefix = prefix;
        record.prefixLength = length;
        record.label = label;
        block.push_back(record);
        if (block.size() == kBlock) {
            send(block, false);
            block.clear();
        }
    };
    for (const auto& [key, sid] : prefixSIDs) {
        if (sid.isLabel) {
            append(key.first, key.second, sid.value);
            continue;
        }
        const SRGB* srgb = RangesOf(sid.router);
        Position at;
        if (srgb != nullptr && Resolve(*srgb, sid.value, at)) {
            append(key.first, key.second, srgb->firstLabels[at.range] + at.offset);
        }
    }
    for (const auto& [key, range] : prefixRanges) {
        if (range.count == 0) continue;
        const unsigned width = 32u - (key.second > 32 ? 32u : key.second);
        // A /0 range names the one prefix 0.0.0.0/0: there is no host part
        // to count in.
        const uint32_t count = width == 32 ? 1 : range.count;
        const SRGB* srgb = range.isLabel ? nullptr : RangesOf(range.router);
        Position at;
        if (!range.isLabel && (srgb == nullptr || !Resolve(*srgb, range.value, at))) continue;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t prefix = width == 32 ? 0 : ((key.first >> width) + i) << width;
            uint32_t label = 0;
            if (range.isLabel) {
                label = range.value + i;
            } else {
                if (at.range >= srgb->sizes.size()) break;  // past the last range: no more labels
                label = srgb->firstLabels[at.range] + at.offset;
                if (++at.offset >= srgb->sizes[at.range]) {
                    ++at.range;
                    at.offset = 0;
                }
            }
            if (prefixSIDs.count({prefix, key.second}) != 0) continue;  // its own record came first
            append(prefix, key.second, label);
        }
    }
    send(block, true);
}
