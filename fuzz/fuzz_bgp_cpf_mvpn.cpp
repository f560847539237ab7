// An MVPN learned-information answer from the BGP daemon: route types,
// leaf A-D keys, PMSI tunnel types and mLDP opaque lengths must never
// carry a read past the answer. The third input byte picks the family.
#include "fuzz_bgp_cpf_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint16_t afi = size > 2 && (data[2] & 1) ? 2 : 1;
    fuzz_bgp_cpf::DecodeAnswer(afi, 5, data, size);
    return 0;
}
