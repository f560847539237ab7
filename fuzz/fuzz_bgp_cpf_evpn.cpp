// An EVPN learned-information answer from the BGP daemon: route-type
// codes, presence bytes, PMSI tunnel types, mLDP opaque lengths and SRv6
// SID counts must never carry a read past the answer.
#include "fuzz_bgp_cpf_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_bgp_cpf::DecodeAnswer(25, 70, data, size);
    return 0;
}
