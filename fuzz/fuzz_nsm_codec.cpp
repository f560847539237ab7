// NSM message bodies from the server: every decoder on the same bytes, and
// the link record handed on to an interface entry.
#include <cstddef>
#include <cstdint>

#include "eNSMCodec.h"
#include "eNSMInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint16_t length = size > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(size);
    {
        const uint8_t* cursor = data;
        uint16_t left = length;
        nsm_msg_hdr header{};
        ov_nsm_decode_header(cursor, left, header);
        nsm_msg_service service;
        ov_nsm_decode_service(cursor, left, service);
    }
    {
        const uint8_t* cursor = data;
        uint16_t left = length;
        nsm_msg_link link;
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
        nsm_msg_address address;
        if (ov_nsm_decode_address(cursor, left, address) > 0) {
            (void)ov_nsm_interface_name(address.ifname);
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
    return 0;
}
