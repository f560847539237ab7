// NSM message bodies from the server or a client: the first byte picks the
// message type, the rest is its body in a buffer whose tail is poisoned.
// The body is read by its row, written (E1), E1 read and written again
// (E2): E1 and E2 differ only when a form does not read back what it
// writes. The library's readers run on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eNSMCodec.h"
#include "eNSMInterface.h"
#include "fuzz_support.h"
#include "ov_nsm_codec.h"

namespace {

int Encode(const ov_nsm_body& body, uint8_t* out, uint16_t room)
{
    uint8_t* cursor = out;
    return nsm_encode_body(&cursor, &room, &body);
}

void RoundTrip(uint8_t type, const uint8_t* data, uint16_t length)
{
    static uint8_t e1[NSM_MSG_MAX_SIZE * 2];
    static uint8_t e2[NSM_MSG_MAX_SIZE * 2];
    ov_nsm_body body;
    const uint8_t* cursor = data;
    uint16_t left = length;
    if (nsm_parse_body(&cursor, &left, type, &body) < 0) return;
    const int n1 = Encode(body, e1, sizeof e1 > 0xFFFF ? 0xFFFF : sizeof e1);
    if (n1 < 0) return;
    // E1 read from a copy of its own size, poisoned behind.
    fuzz_support::PoisonedCopy copy(e1, static_cast<size_t>(n1));
    ov_nsm_body again;
    cursor = copy.data();
    left = static_cast<uint16_t>(n1);
    if (nsm_parse_body(&cursor, &left, type, &again) != n1) __builtin_trap();
    const int n2 = Encode(again, e2, sizeof e2 > 0xFFFF ? 0xFFFF : sizeof e2);
    if (n2 != n1 || std::memcmp(e1, e2, static_cast<size_t>(n1)) != 0) __builtin_trap();
}

void Library(const uint8_t* data, uint16_t length)
{
    {
        const uint8_t* cursor = data;
        uint16_t left = length;
        nsm_msg_hdr header{};
        ov_nsm_decode_header(cursor, left, header);
        nsm_msg_service service{};
        ov_nsm_decode_service(cursor, left, service);
    }
    {
        const uint8_t* cursor = data;
        uint16_t left = length;
        nsm_msg_link link{};
        if (ov_nsm_decode_link(cursor, left, link) > 0) {
            ENSMInterface entry;
            entry.FillFromLink(link);
            uint8_t out[2048];
            uint8_t* o = out;
            uint16_t room = sizeof out;
            ov_nsm_encode_link(o, room, link);
        }
    }
    {
        const uint8_t* cursor = data;
        uint16_t left = length;
        nsm_msg_address address{};
        if (ov_nsm_decode_address(cursor, left, address) > 0) {
            (void)ov_nsm_interface_name(address.name);
        }
    }
    {
        const uint8_t* cursor = data;
        uint16_t left = length;
        nsm_info_request request;
        ov_nsm_decode_info_request(cursor, left, request);
    }
    {
        const uint8_t* cursor = data;
        uint16_t left = length;
        nsm_msg_bfd_link_down down;
        if (ov_nsm_decode_bfd_link_down(cursor, left, down) > 0) {
            (void)ov_nsm_interface_name(down.ifname);
        }
        nsm_msg_sr_label_request label;
        if (ov_nsm_decode_sr_label_request(cursor, left, label) > 0) {
            (void)ov_nsm_interface_name(label.ifname);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t type = data[0];
    const size_t bodySize = size - 1 > NSM_MSG_MAX_BODY ? NSM_MSG_MAX_BODY : size - 1;
    fuzz_support::PoisonedCopy body(data + 1, bodySize);
    const uint16_t length = static_cast<uint16_t>(bodySize);
    RoundTrip(type, body.data(), length);
    Library(body.data(), length);
    return 0;
}
