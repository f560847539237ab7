// Compiled value lists as the library sends them to a daemon: counting,
// iterating, random access, range search and the label map over one list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "ov_multivalue_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) {
        return 0;
    }
    fuzz_support::PoisonedCopy input(data, size);
    const mvlist list{input.data(), input.size()};
    uint64_t count = 0;
    uint32_t bits = 0;
    if (mvlist_width(&list, &bits) != MVLIST_OK || mvlist_count(&list, &count) != MVLIST_OK) {
        return 0;
    }
    const size_t valueSize = 4u * ((bits + 31) / 32);
    alignas(8) uint8_t area[1024];
    uint32_t value[MVLIST_MAX_WORDS];
    size_t needed = 0;
    if (mvlist_iter_start(&list, 0, 64, area, sizeof area, &needed, valueSize) == MVLIST_OK) {
        while (mvlist_iter_next(area) == MVLIST_OK) {
            mvlist_iter_get(area, value, valueSize);
        }
    }
    for (uint64_t i : {uint64_t{0}, count / 2, count - 1, count}) {
        mvlist_value_at(&list, i, value, valueSize);
    }
    uint32_t low[MVLIST_MAX_WORDS] = {}, high[MVLIST_MAX_WORDS];
    for (auto& w : high) w = 0xffffffff;
    uint64_t first, found;
    uint32_t scratch[MVLIST_MAX_WORDS];
    mvlist_find_range(&list, 0, count, low, high, &first, &found, scratch, sizeof scratch);

    // The same bytes as a label map's tracker, entry and label lists.
    const uint32_t words = (bits + 31) / 32;
    mvlist* lists[3];
    for (mvlist*& l : lists) {
        l = mvlist_new(input.data(), input.size());
        fuzz_support::Require(l != nullptr, "a copy of the list for the label map");
    }
    mplsmap* map = mplsmap_new(words, 1, lists[0], lists[1], lists[2]);
    fuzz_support::Require(map != nullptr, "a label map");
    uint32_t key[MVLIST_MAX_WORDS] = {};
    uint32_t exact[2], n = 0;
    mplsmap_record* records = nullptr;
    if (mplsmap_lookup_with_labels(map, key, 0xffff, exact, &n, &records, &exact[0]) == 0) {
        std::free(records);
    }
    uint32_t trackerArea[4 * MVLIST_MAX_WORDS];
    uint32_t* trackers = trackerArea;
    uint32_t labels[4];
    uint64_t start = 0;
    uint32_t fetched;
    int processed = 0;
    for (int round = 0; round < 3 && !processed; ++round) {
        mplsmap_nextBatchInitialLabels(map, 4, &start, &fetched, &trackers, labels, &processed);
    }
    mplsmap_free(map);
    return 0;
}
