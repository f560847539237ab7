// What lspoamd reads in the library's router and interface messages (codes
// 1 and 2): the worker choice over the whole frame, each sub-code's handler
// over the payload with router 1 configured, and the learned-information
// and trigger readers of both forms. The first input byte picks the code
// and sub-code; the port's state is dropped after every input, so held
// requests and stored triggers do not pile up.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_gen_router.h"
#include "ov_lspoam.h"
#include "ov_lspoam_oam.h"

namespace {

ov_lib_frame* Frame(const uint8_t* payload, size_t size, uint8_t code, uint8_t subcode)
{
    ov_lib_frame* f = ov_lib_frame_alloc(uint16_t(size + OV_FRAME_HEAD_LEN));
    fuzz_support::Require(f != nullptr, "a frame for the message");
    if (size)
        std::memcpy(f->payload, payload, size);
    auto* fh = reinterpret_cast<ov_frame_hdr*>(f->buf);
    fh->kind = LSPOAM_APP_ID;
    fh->length = uint16_t(size + OV_MSG_HDR_LEN);
    f->msg_hdr->code = code;
    f->msg_hdr->subcode = subcode;
    f->msg_hdr->length = uint16_t(size);
    return f;
}

void RouterOne()
{
    const uint8_t set[OV_LSPOAM_ROUTER_SET_LEN] = {0, 0, 0, 1, 0, 0, 0, 7};
    ov_lspoam_router_msg_handler(Frame(set, sizeof set, OV_LSPOAM_CODE_ROUTER, OV_LSPOAM_SUB_SET), OV_LSPOAM_SUB_SET);
    fuzz_support::Require(ov_gen_router_get(1, nullptr, nullptr, nullptr) != nullptr, "router 1 as its frame sets it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    fuzz_support::StartMemoryContext();
    if (size < 1 || size > 60000)
        return 0;
    fuzz_support::PoisonedCopy input(data, size);
    ov_lspoam_frame_select_thread(input.data(), int(size));

    RouterOne();
    const uint8_t* payload = input.data() + 1;
    const size_t length = size - 1;
    const uint8_t code = (data[0] & 0x80) ? OV_LSPOAM_CODE_ROUTER : OV_LSPOAM_CODE_IFACE;
    const uint8_t subcode = data[0] & 0x07;
    ov_lib_frame* f = Frame(payload, length, code, subcode);
    if (code == OV_LSPOAM_CODE_ROUTER)
        ov_lspoam_router_msg_handler(f, subcode);
    else
        ov_lspoam_iface_msg_handler(f, subcode);
    ov_msg_hdr hdr{};
    hdr.code = OV_LSPOAM_CODE_IFACE;
    hdr.subcode = OV_LSPOAM_SUB_LEARNED;
    ov_lspoam_learned_info_send(payload, uint32_t(length), &hdr);
    ov_lspoam_send_iface_learned_info(payload, uint32_t(length), &hdr);
    hdr.subcode = OV_LSPOAM_SUB_TRIGGER;
    ov_lspoam_handle_learned_info_trigger(payload, uint32_t(length), &hdr);
    ov_gen_port_state_free_all();
    return 0;
}
