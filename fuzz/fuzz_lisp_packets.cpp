// locsepd's decoders of LISP control messages from the wire, each over the
// input copied into a larger buffer whose tail is poisoned: the EID prefix,
// locator and mapping-record decoders, the Map-Request address and the
// whole Map-Request, a received ECM's inner headers, the authentication
// check of a Map-Register or Map-Notify, and the Map-Notify a map server
// builds from a received Map-Register. What a decoder says it consumed
// must lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_lisp_packet.h"

namespace {

void Within(int consumed, size_t size, const char* what)
{
    if (consumed > 0 && size_t(consumed) > size) {
        std::fprintf(stderr, "fuzz oracle: %s consumed %d of %zu bytes\n", what, consumed, size);
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        fuzz_support::StartMemoryContext();
        return true;
    }();
    (void)ready;
    if (size > 4096)
        return 0;
    fuzz_support::PoisonedCopy in(data, size);
    const uint32_t n = uint32_t(size);

    ov_lisp_record* rec = ov_lisp_record_new();
    fuzz_support::Require(rec != nullptr, "a mapping record to decode into");
    Within(ov_lisp_eid_prefix_decode(in.data(), n, rec), size, "EID prefix");
    ov_lisp_record_free(rec);
    rec = ov_lisp_record_new();
    fuzz_support::Require(rec != nullptr, "a mapping record to decode into");
    Within(ov_lisp_mapping_record_decode(in.data(), n, rec), size, "mapping record");
    ov_lisp_record_free(rec);
    ov_lisp_locator loc;
    Within(ov_lisp_locator_decode(in.data(), n, &loc), size, "locator");
    prefix addr;
    uint32_t iid;
    Within(ov_lisp_addr_decode(in.data(), n, &addr, &iid), size, "address");

    ov_lisp_map_request_msg req;
    fuzz_support::Require(ov_lisp_map_request_msg_init(&req) == 0, "a Map-Request to decode into");
    ov_lisp_map_request_decode(n, in.data(), &req);
    ov_lisp_map_request_msg_clear(&req);

    uint8_t family;
    uint32_t at;
    if (ov_lisp_ecm_check(in.data(), n, &family, &at) == OV_LISP_ECM_OK)
        Within(int(at), size, "ECM");

    const uint8_t key[] = {'W', 'o', 't', 'z'};
    stream* s = stream_create(4096 + 64);
    fuzz_support::Require(s != nullptr, "a stream for the Map-Notify");
    ov_lisp_map_notify_encode(s, in.data(), n, OV_SHA256, key, sizeof key);
    stream_destroy(s);
    ov_lisp_auth_check(in.data(), n, OV_SHA1, 20, key, sizeof key);
    ov_lisp_auth_check(in.data(), n, OV_SHA256, 32, key, sizeof key);
    return 0;
}
