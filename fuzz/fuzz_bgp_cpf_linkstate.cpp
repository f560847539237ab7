// A BGP-LS learned-information answer from the BGP daemon: the record
// kinds, TLV counts and lengths, router-id and prefix lengths and the
// peer link's text length must never carry a read past the answer.
#include "fuzz_bgp_cpf_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_bgp_cpf::DecodeAnswer(16388, 71, data, size);
    return 0;
}
