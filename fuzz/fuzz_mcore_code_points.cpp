// The daemons' code-point rows over outside bytes: the first byte picks the
// family, the rest is read as its TLVs (a poisoned tail behind them),
// encoded to E1, E1 decoded and encoded to E2; E1 and E2 differ only when
// a row does not give back what it read, which traps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "ov_codepoint.h"
#include "ov_mpls_echo.h"

namespace {

const ov_cp_family* const kFamilies[] = {&ov_mpls_echo_tlv_family, &ov_mpls_echo_fec_family,
                                         &ov_mpls_echo_ddmap_family};

// Every TLV that reads, encoded one after the other; nested TLVs are
// walked (and dumped) as well.
std::vector<uint8_t> Walk(const ov_cp_family* family, const uint8_t* data, size_t size, int depth)
{
    std::vector<uint8_t> out(size, 0);
    ov_wr w;
    ov_wr_init(&w, out.data(), out.size());
    ov_rd r;
    ov_rd_init(&r, data, size);
    ov_cp_tlv tlv;
    char text[128];
    while (ov_cp_decode(family, &r, &tlv)) {
        ov_cp_dump(text, sizeof text, &tlv);
        if (tlv.row && tlv.row->nested && depth < 2)
            Walk(tlv.row->nested, tlv.rest.data, tlv.rest.size, depth + 1);
        if (!ov_cp_encode(&w, &tlv))
            __builtin_trap();  // what was read always fits where it came from
    }
    out.resize(ov_wr_pos(&w));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const ov_cp_family* family = kFamilies[data[0] % (sizeof kFamilies / sizeof kFamilies[0])];
    fuzz_support::PoisonedCopy input(data + 1, size - 1);
    const std::vector<uint8_t> e1 = Walk(family, input.data(), input.size(), 0);
    const std::vector<uint8_t> e2 = Walk(family, e1.data(), e1.size(), 0);
    if (e1 != e2)
        __builtin_trap();
    return 0;
}
