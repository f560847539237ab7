// What lspoamd's BFD units read from the wire and the library: received
// control packets (as a session's, a reflector's request and an
// initiator's reply), the S-BFD messages 4, 6 and 7, and the CPF pause and
// resume request of the reflector's learned information.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_bfd.h"

namespace {

void Message(const uint8_t* data, size_t size, uint8_t code, uint8_t subcode)
{
    if (size > 60000)
        return;
    struct ov_lib_frame* f = ov_lib_frame_alloc(uint16_t(size + 12));
    fuzz_support::Require(f != nullptr, "a frame for the message");
    memcpy(f->payload, data, size);
    auto* fh = reinterpret_cast<ov_frame_hdr*>(f->buf);
    fh->kind = LSPOAM_APP_ID;
    fh->length = uint16_t(size + 8);
    f->msg_hdr->code = code;
    f->msg_hdr->subcode = subcode;
    f->msg_hdr->length = uint16_t(size);
    switch (code) {
    case OV_LSPOAM_CODE_PORT_OPTION:
        ov_lspoam_settings_msg_handler(f, subcode);
        break;
    case OV_LSPOAM_CODE_SBFD_RESPONDER:
        ov_sbfd_responder_msg_handler(f, subcode);
        break;
    default:
        ov_sbfd_initiator_msg_handler(f, subcode);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::StartMemoryContext();
    fuzz_support::PoisonedCopy input(data, size);
    const uint32_t len = uint32_t(size);

    ov_bfd_ctrl c;
    ov_bfd_ctrl_pkt_check(input.data(), len, &c);
    for (uint16_t port : {uint16_t(BFD_MPLS_UDP_PORT), uint16_t(BFD_IP_UDP_PORT), uint16_t(SBFD_UDP_PORT)}) {
        ov_bfd_rx_info rx{input.data(), len, 0x0A000002, 0x7F000001, 49152, port, uint32_t(size & 3u), 100, 200, 0};
        int basic = 0;
        ov_lspoam_bfd_check_received(&rx, &c, &basic);
    }

    // A reflector and an initiator on an interface of their own.
    static ov_bfd_iface iface;
    static ov_bfd_iface_sessions sides;
    static ov_sbfd_responder responder;
    static sbfd_initiator_config cfg;
    static ov_sbfd_static_initiator init;
    iface.bfd = &sides;
    sides.responder = &responder;
    responder.local_disc = 77;
    responder.write_fd = -1;
    if (!responder.resp)
        responder.resp = stream_create(68);
    fuzz_support::Require(responder.resp != nullptr, "the reflector's reply stream");
    cfg.local_disc = 0x1234;
    init.cfg = &cfg;
    init.iface = &iface;
    init.rx_fd = -1;
    ov_bfd_rx_info rx{input.data(), len, 0x0A000002, 0x7F000001, 49152, SBFD_UDP_PORT, 0, 0, 0, 0};
    int basic = ov_bfd_ctrl_pkt_check(input.data(), len, &c);
    ov_lspoam_sbfd_responder_rx(&iface, &rx, &c, basic);
    ov_lspoam_sbfd_initiator_reply(&init, input.data(), len, SBFD_UDP_PORT);

    ov_lspoam_cpf_sbfd_pause_resume(input.data(), len);
    if (size > 0) {
        Message(input.data() + 1, size - 1, OV_LSPOAM_CODE_PORT_OPTION, data[0] & 3);
        Message(input.data() + 1, size - 1, OV_LSPOAM_CODE_SBFD_RESPONDER, data[0] & 3);
        Message(input.data() + 1, size - 1, OV_LSPOAM_CODE_SBFD_INITIATOR, data[0] & 3);
    }
    return 0;
}
