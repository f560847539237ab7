// What tpoamd reads from outside: chassis frames (the worker selection and
// every message handler, over a router, an interface and ranges that exist)
// and the packets of its rings (the receive checks, the label lookup over
// LSP, PW and nested PW ranges, IPv4/UDP inside channel 0x0021, TLVs, and
// the PSC, G.8031 APS and PW status messages of protecting ranges).
// The first input byte picks the reader; the rest is the input, placed at
// the front of a larger buffer with a poisoned tail.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_bytes.h"
#include "ov_mpls_echo.h"
#include "ov_tpoam.h"
#include "ov_tpoam_psc.h"

namespace {

ov_lib_frame* Frame(const uint8_t* payload, size_t size, uint8_t code, uint8_t subcode)
{
    const uint16_t total = static_cast<uint16_t>(12 + size);
    ov_lib_frame* f = ov_lib_frame_alloc(total);
    fuzz_support::Require(f != nullptr, "a frame for the message");
    f->buf[0] = OV_TPOAM_APP_ID;
    f->msg_hdr->code = code;
    f->msg_hdr->subcode = subcode;
    f->msg_hdr->length = static_cast<uint16_t>(size);
    if (size) std::memcpy(f->payload, payload, size);
    return f;
}

void Dispatch(const uint8_t* payload, size_t size, uint8_t code, uint8_t subcode)
{
    ov_gen_frame_handler h = ov_tpoam_msg_handler(code);
    ov_lib_frame* f = Frame(payload, size, code, subcode);
    if (h)
        h(f, subcode);
    else
        ov_lib_frame_free(f);
}

// Router 1, interface 1 (parked: no NSM), and whatever the input adds.
void Frames(const uint8_t* data, size_t size)
{
    const uint8_t router[4] = {0, 0, 0, 1};
    Dispatch(router, sizeof router, OV_TPOAM_CODE_ROUTER, OV_TPOAM_SUB_ENABLE);
    fuzz_support::Require(ov_tpoam_router_find(1) != nullptr, "router 1 as its frame enables it");
    size_t at = 0;
    while (size - at >= 3) {
        const uint8_t code = data[at] % 6, subcode = data[at + 1] % 17;
        const size_t length = data[at + 2];
        at += 3;
        const size_t n = length < size - at ? length : size - at;
        fuzz_support::PoisonedCopy piece(data + at, n);
        Dispatch(piece.data(), n, code, subcode);
        ov_tpoam_msg_thread_select(piece.data(), static_cast<int>(n));
        at += n;
    }
    ov_tpoam_routers_reset();
}

void Ignore(ov_tpoam_lsp_pw_range*, uint32_t, const uint8_t*, uint32_t, uint16_t) {}

void Packets(const uint8_t* data, size_t size)
{
    ov_tpoam_iface iface{};
    iface.ranges = list_create();
    fuzz_support::Require(iface.ranges != nullptr, "the interface's list of ranges");
    ov_tpoam_lsp_pw_range lsp{}, pw{}, nested{};
    ov_tpoam_lsp_pw sms[16]{};
    lsp.e_lsp_pw_range = OV_TPOAM_LSP_RANGE;
    lsp.lsp_label_count = 4;
    lsp.lsp_in_label_start = 16000;
    lsp.lsp_in_label_step = 10;
    lsp.sm_count = 4;
    lsp.sm = sms;
    pw = lsp;
    pw.e_lsp_pw_range = OV_TPOAM_PW_RANGE;
    pw.no_pw_labels_per_lsp = 3;
    pw.sm_count = 12;
    pw.pw_in_label_start = 5000;
    pw.pw_in_label_step = 0;
    nested = pw;
    nested.e_lsp_pw_range = OV_TPOAM_NESTED_PW_RANGE;
    nested.server_range = &lsp;
    lsp.client_range = &nested;
    listnode_append(iface.ranges, &lsp);
    listnode_append(iface.ranges, &pw);
    listnode_append(iface.ranges, &nested);
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_PSC, Ignore);
    fuzz_support::PoisonedCopy input(data, size);
    ov_tpoam_rcv_check(input.data(), static_cast<uint32_t>(size), &iface);
    if (size >= 8) {
        uint32_t sm = 0;
        ov_tpoam_find_lsp_pw_by_labels(&iface, ov_get32(input.data()), ov_get32(input.data() + 4), &sm);
    }
    ov_tpoam_ip_rcv(&lsp, 0, input.data(), static_cast<uint32_t>(size), OV_TPOAM_CH_IPV4);
    const uint8_t* found = nullptr;
    ov_mpls_echo_find_tlv(size ? input.data()[0] : 0, input.data(), static_cast<uint32_t>(size), &found);
    list_destroy(iface.ranges);
}

// Protecting ranges with their machines, fed the input as received messages.
void Protection(const uint8_t* data, size_t size)
{
    static thread_master* master = thread_master_create();
    thread_master_set_current(master);
    ov_tpoam_lsp_pw_range psc{}, g8031{};
    ov_tpoam_lsp_pw sms[2]{};
    for (ov_tpoam_lsp_pw_range* r : {&psc, &g8031}) {
        r->range_role = OV_TPOAM_ROLE_PROTECTING;
        r->e_lsp_pw_range = OV_TPOAM_PW_RANGE;
        r->lsp_label_count = 1;
        r->no_pw_labels_per_lsp = 1;
        r->sm_count = 1;
        r->psc_flags = OV_TPOAM_PSC_1TO1 | OV_TPOAM_PSC_REVERTIVE;
        r->aps_tx_interval_ms = 5000;
        r->aps_tx_fast_interval_ms = 3;
        r->wtr_time_ms = 1000;
    }
    psc.protection_protocol = OV_TPOAM_PROT_PSC;
    psc.sm = &sms[0];
    g8031.protection_protocol = OV_TPOAM_PROT_G8031;
    g8031.sm = &sms[1];
    ov_tpoam_initialize_psc_per_sm(&psc, 0, 100, 200);
    ov_tpoam_initialize_aps_g8031_per_sm(&g8031, 0, 100, 200);
    fuzz_support::PoisonedCopy input(data, size);
    const uint32_t n = static_cast<uint32_t>(size);
    ov_tpoam_psc_rx(&psc, 0, input.data(), n);
    ov_tpoam_aps_g8031_rx(&g8031, 0, input.data(), n);
    ov_tpoam_pw_status_rx(&psc, 0, input.data(), n);
    ov_tpoam_deinitialize_psc_per_sm(&psc, 0);
    ov_tpoam_deinitialize_aps_g8031_per_sm(&g8031, 0);
    ov_tpoam_fn.pws_deinit_sm(&psc, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 16)) return 0;
    fuzz_support::StartMemoryContext();
    ov_port_set(0);
    if (!ov_tpoam_fn.pws_deinit_sm) {
        // As the daemon's start-up: until then the chassis' codes have no
        // handlers, and every frame is dropped unread.
        ov_tpoam_msg_register_all();
        ov_tpoam_protection_register();
        ov_tpoam_pw_status_register();
    }
    switch (data[0] % 3) {
    case 0:
        Frames(data + 1, size - 1);
        break;
    case 1:
        Packets(data + 1, size - 1);
        break;
    default:
        Protection(data + 1, size - 1);
        break;
    }
    return 0;
}
