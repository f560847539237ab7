// Feeds arbitrary bytes as one learned-information answer (a route report
// of a CPF port, from its message offset 4) to the BGP dispatcher: no
// answer may crash or read past its bytes, and every database and block
// of label entries handed over is whole.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eBGPLearnedInfo.h"
#include "fuzz_bgp_learned_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz_bgp_learned::UseChecking();
    // Exactly the answer's bytes on the heap, so that a read past it is seen.
    std::vector<uint8_t> answer(data, data + size);
    EBGPLearnedInfo learned(nullptr);
    learned.HandleLearnedInfoMsg(answer.data(), answer.size());
    return 0;
}
