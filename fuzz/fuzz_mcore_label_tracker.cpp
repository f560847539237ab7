// Label command records as NSM hands them to a port's label tracker, one
// after the other (fragments joined, tables loaded and dropped), then the
// tracker made ready and asked to change the labels of a few keys: what
// does not read is refused and nothing reads past the input.
#include <cstdint>
#include <cstring>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_dlc_flow.h"

namespace {

int OnReady(void*, uint32_t) { return 0; }

int Touch(void*, uint8_t, uint32_t, uint32_t, uint32_t count, const mplsmap_record* flows, const uint32_t* words)
{
    volatile uint32_t sum = 0;
    for (uint32_t i = 0; words && i < count; i++)
        sum = sum + words[i] + flows[i].c;
    return 0;
}

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        // The tracker and its tables are the core's typed memory.
        fuzz_support::StartMemoryContext();
        return true;
    }();
    (void)ready;
    if (size > 65536)
        return 0;
    fuzz_support::PoisonedCopy copy(data, size);
    const uint8_t* bytes = copy.data();
    void* tracker = ov_dlc_tracker_create(0);
    fuzz_support::Require(tracker != nullptr, "a label tracker");
    ov_dlc_tracker_set_sink(tracker, Touch, nullptr);
    for (uint32_t kind : {13u, 14u})
        fuzz_support::Require(ov_dlc_register_handler(tracker, kind, OnReady, 4, 3) == 0,
                              "the tracker's kinds 13 and 14 with keys of four words");
    // Each record says its own length; a length that cannot be walked ends
    // the walk after the tracker has refused it.
    size_t at = 0;
    while (at < size) {
        const uint32_t left = static_cast<uint32_t>(size - at);
        ov_dlc_tracker_command(tracker, bytes + at, left);
        const uint32_t l = left >= 4 ? Get32(bytes + at) : 0;
        if (l < 8 || l > left)
            break;
        at += l;
    }
    for (uint32_t kind : {13u, 14u}) {
        ov_dlc_tracker_ready_report(tracker, kind, 1);
        for (uint32_t sm = 0; sm < 4; sm++) {
            const uint32_t key[4] = {1, 1, 2, sm};
            ov_dlc_change_flow_label(tracker, kind, key, 128, 1000 + sm);
            ov_dlc_change_flow_label(tracker, kind, key, 96, 3);
        }
    }
    ov_dlc_tracker_reset(tracker);
    ov_dlc_tracker_destroy(tracker);
    return 0;
}
