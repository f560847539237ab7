// Datagrams as the OSPF receive thread reads them from a raw socket (IP
// header first, any header length), with and without an MD5 key; accepted
// packets are dumped.
#include "eOSPFSocketThread.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    for (const char* key : {"", "key"}) {
        auto m = EmProto_eHal::Protocol::OSPF::DecodeReceived(input.Blob(), key);
        if (m) {
            (void)m->ToString();
        }
    }
    return 0;
}
