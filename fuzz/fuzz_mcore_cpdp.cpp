// CPDP bytes a daemon takes from outside: tracking records from the
// library's application-29 frames and from NSM messages 27 and 28, added to
// and removed from a context's tracking table, and the type-26 record turned
// into an application-28 update frame.
#include <cstddef>
#include <cstdint>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_txtimestamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) {
        return 0;
    }
    fuzz_support::StartMemoryContext();
    fuzz_support::PoisonedCopy input(data, size);
    // Without a table the tracking calls refuse every record alike.
    static ov_cpdp_db* db = ov_cpdp_db_create(nullptr, nullptr, nullptr);
    fuzz_support::Require(db != nullptr, "a CPDP table");
    ov_comp_id_key key;
    // Each record goes in and out again: the table stays small over a run.
    if (ov_cpdp_tracking_record_from_frame(input.data(), input.size(), &key) == 0) {
        ov_cpdp_tracking_update(db, &key, 27);
        ov_cpdp_tracking_find(db, &key);
        ov_cpdp_tracking_update(db, &key, 28);
    }
    if (ov_cpdp_tracking_record_from_nsm(input.data(), input.size(), &key) == 0) {
        ov_cpdp_tracking_update(db, &key, 27);
        ov_cpdp_tracking_update(db, &key, 28);
    }
    uint8_t frame[OV_CPDP_UPDATE_SIZE];
    ov_cpdp_update_build(input.data(), input.size(), 1, frame);
    return 0;
}
