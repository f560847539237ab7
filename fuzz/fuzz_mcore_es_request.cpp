// Event-service requests as the daemon core receives them from the framed
// channel: decoded, dispatched normally and in bulk, looked up and dumped.
// Bytes that do not read are refused without a callback.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "ov_es_request.h"

namespace {

int Count(int n, const uint32_t* ids, uint32_t, uint32_t, uint32_t, ov_es_data* data)
{
    // Touch what the callback is handed.
    volatile uint32_t sum = 0;
    for (int i = 0; i < n; i++)
        sum = sum + ids[i];
    if (data && data->type == OV_ES_DATA_RAW && data->size >= 4)
        sum = sum + *static_cast<const uint32_t*>(data->data);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    if (size > 65536)
        return 0;
    // The input in front of a poisoned tail, as a reassembly buffer holds it.
    fuzz_support::PoisonedCopy copy(data, size);
    const uint8_t* bytes = copy.data();
    ov_es_context* es = ov_es_context_new();
    // Kind-2 requests wait for acknowledgements that never come here.
    ov_es_handle_message(es, bytes, static_cast<uint32_t>(size), Count, nullptr);
    const uint32_t bulk[] = {0, 1, 7};
    ov_es_handle_message_bulk(es, bytes, static_cast<uint32_t>(size), Count, 3, bulk);
    const uint32_t path[] = {1, 2, 3};
    uint32_t instance = 0;
    ov_es_find_pending_instance(es, 3, path, 7, &instance);
    ov_es_pending_empty(es);
    std::free(ov_es_request_dump(bytes, static_cast<uint32_t>(size)));
    ov_es_context_delete(es);
    return 0;
}
