// Feeds arbitrary bytes as the BGP daemon's flowspec and SR-TE report
// (type 0xFFFF, from its message offset 4 to the frame's end): no report
// may crash or read past its bytes, and every database handed over has
// tables whose columns hold one number of values.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eBGPLearnedInfo.h"
#include "fuzz_bgp_learned_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz_bgp_learned::UseChecking();
    std::vector<uint8_t> body(data, data + size);
    EBGPLearnedInfo learned(nullptr);
    learned.HandleBgpCPFLearnedResponseMsg(body.data(), body.size());
    return 0;
}
