// What lspoamd reads from received OAM packets: the packet map of a
// captured or UDP packet (headers, echo header and TLVs; where a BFD control
// packet lies, whose checks fuzz_lspoamd_bfd covers) and the
// Downstream Mapping TLV reader, all within the bytes received.
#include <cstddef>
#include <cstdint>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_bytes.h"
#include "ov_cursor.h"
#include "ov_lspoam_oam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::StartMemoryContext();
    if (size < 3)
        return 0;
    fuzz_support::PoisonedCopy input(data, size);
    const uint8_t* p = input.data();
    uint16_t info = uint16_t(p[0] << 8 | p[1]);
    uint8_t udp = p[2] % 3;
    ov_lspoam_pkt_map map;
    ov_lspoam_get_pkt_map(p + 3, uint32_t(size - 3), 16, 16, p[2] & 3, nullptr, udp, 0x0A000001, info, &map);
    // A Downstream Mapping TLV as the TLV walk hands it over: header and
    // value within the bytes, the value at least its 16 fixed bytes.
    const uint16_t length = size >= 3 + 20 ? ov_get16(p + 3 + 2) : 0;
    if (length >= 16 && length + 4u <= size - 3) {
        ov_lspoam_pkt_map m{};
        ov_rd tlv;
        ov_rd_init(&tlv, p + 3, length + 4u);
        ov_lspoam_parse_dsmap_tlv(&m, tlv);
    }
    return 0;
}
