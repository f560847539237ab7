// What tpoamd's continuity check reads from outside: the batches drained
// from the tpoam module (records, lengths, the end marker) and the routed
// reports, and the received CC/CV packets: Y.1731 PDUs of channel 0x8902
// (through the one OpCode dispatch, so the alarm, loss and delay receivers
// read them too), BFD control packets of channels 0x0007 and 0x0022, CV
// packets with their source MEP-ID TLVs on LSP and PW ranges. The first
// input byte picks the reader; the rest is the input, placed at the front
// of a larger buffer with a poisoned tail.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_thread_msg.h"
#include "ov_tpoam_oam.h"

namespace {

int Swallow(ov_tpoam_iface*, const void*, uint32_t) { return 1; }

void Drained(const uint8_t* data, size_t size)
{
    // As the module fills the buffer: the length, then what it wrote.
    fuzz_support::PoisonedCopy raw(data, size);
    ov_tpoam_kernel_parse_batch(raw.data(), static_cast<uint32_t>(size));
    uint8_t* framed = new uint8_t[size + 4];
    const uint32_t n = static_cast<uint32_t>(size);
    std::memcpy(framed, &n, 4);
    std::memcpy(framed + 4, data, size);
    fuzz_support::PoisonedCopy batch(framed, size + 4);
    delete[] framed;
    ov_tpoam_kernel_parse_batch(batch.data(), static_cast<uint32_t>(size + 4));
    handle_kernel_trigger(raw.data(), static_cast<uint32_t>(size));
}

// An LSP range and a PW range, each with BFD CC/CV, and a Y.1731 range.
void Packets(const uint8_t* data, size_t size)
{
    static thread_master* master = thread_master_create();
    thread_master_set_current(master);
    ov_tpoam_iface iface{};
    iface.read_fd = -1;
    ov_tpoam_lsp_pw_range lsp{}, pw{}, y1731{};
    ov_tpoam_lsp_pw sms[3]{};
    ov_tpoam_lsp_pw_range* ranges[] = {&lsp, &pw, &y1731};
    for (int i = 0; i < 3; i++) {
        ov_tpoam_lsp_pw_range* r = ranges[i];
        r->iface = &iface;
        r->lsp_label_count = 1;
        r->no_pw_labels_per_lsp = 1;
        r->sm_count = 1;
        r->sm = &sms[i];
        r->cc_type = OV_TPOAM_CC_BFD_CCCV;
        r->cc_tx_interval_ms = r->cc_rx_interval_ms = 10;
        r->cc_tx_interval_us = r->cc_rx_interval_us = 10000;
        r->peer_global_id = 1;
        r->peer_node_id = 2;
        r->peer_tunnel_num_start = r->peer_lsp_num_start = 1;
        r->peer_agi_start = {1, 8, {0, 0x0A, 0, 1, 0, 0, 0, 1}};
        r->peer_agi_step = {1, 8, {0, 0x0A, 0, 1, 0, 0, 0, 1}};
        r->meg_level = 7;
        std::memcpy(r->meg_id_prefix, "ICC000MEG", 10);
        r->meg_id_step = 1;
        r->local_mep_id_base = 1;
        r->peer_mep_id_base = 2;
    }
    lsp.e_lsp_pw_range = OV_TPOAM_LSP_RANGE;
    pw.e_lsp_pw_range = OV_TPOAM_PW_RANGE;
    y1731.cc_type = OV_TPOAM_CC_Y1731;
    y1731.alarm_style = 2;
    y1731.range_role = OV_TPOAM_ROLE_PROTECTING;
    y1731.protection_protocol = OV_TPOAM_PROT_PSC;
    for (ov_tpoam_lsp_pw_range* r : ranges) ov_tpoam_initialize_cccv_per_sm(r, 0, 100, 200);
    fuzz_support::PoisonedCopy input(data, size);
    const uint32_t n = static_cast<uint32_t>(size);
    // The second time round the sessions are Init or Up from the first.
    for (int round = 0; round < 2; round++) {
        for (ov_tpoam_lsp_pw_range* r : {&lsp, &pw}) {
            ov_tpoam_bfd_cc_rcv(r, 0, input.data(), n, OV_TPOAM_CH_BFD_CC);
            ov_tpoam_bfd_cc_rcv(r, 0, input.data(), n, OV_TPOAM_CH_BFD_PW);
            ov_tpoam_bfd_cv_rcv(r, 0, input.data(), n, OV_TPOAM_CH_BFD_CV);
            ov_tpoam_cv_mep_id_check(r, 0, input.data(), n);
        }
        ov_tpoam_y1731_rcv(&y1731, 0, input.data(), n, OV_TPOAM_CH_Y1731);
    }
    for (ov_tpoam_lsp_pw_range* r : ranges) {
        ov_tpoam_deinitialize_cccv_per_sm(r, 0);
        ov_tpoam_deinitialize_alarm_per_sm(r, 0);
        ov_tpoam_deinitialize_lm_per_sm(r, 0);
        ov_tpoam_deinitialize_dm_per_sm(r, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 16) + 8) return 0;
    fuzz_support::StartMemoryContext();
    ov_port_set(0);
    // Without workers a routed report is handled at once, as the daemon
    // registers its handler of worker messages.
    ov_msg_runtime_get()->incoming[OV_PRIO_FRAME] = ov_tpoam_incoming;
    ov_tpoam_transmit = Swallow;
    if (data[0] & 1)
        Drained(data + 1, size - 1);
    else
        Packets(data + 1, size - 1);
    return 0;
}
