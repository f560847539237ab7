// What lspoamd reads from the library and the wire: the CPF interface set,
// captured label stacks, and tunnel announcements from NSM (message 44 and
// 45 bodies, refused before any interface is looked up when they lie).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_lspoam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::StartMemoryContext();
    fuzz_support::PoisonedCopy input(data, size);
    uint8_t plain[OV_LSPOAM_IF_PLAIN_LEN];
    ov_lspoam_cpf_to_plain(input.data(), uint32_t(size), plain);
    uint32_t outer, bottom;
    uint8_t ra, pos;
    ov_lspoam_classify_label_stack(input.data(), uint32_t(size / 4), &outer, &bottom, &ra, &pos);
    uint32_t* stack = nullptr;
    ov_lspoam_copy_label_stack(input.data(), uint32_t(size), &stack);
    std::free(stack);
    ov_lspoam_lsp_add(input.data(), uint32_t(size));
    ov_lspoam_lsp_del(input.data(), uint32_t(size));
    return 0;
}
