// What tpoamd's on-demand OAM functions read from the device under test:
// fault management messages, Y.1731 PDUs of every OpCode, IETF delay and
// loss messages, MPLS echo requests and replies in both encapsulations
// (with a ping and a traceroute waiting for their replies), the Target FEC
// validation, and the transmit-timestamp reports of the error queue. The
// first input byte picks the reader and the range's styles; the rest is the
// input, placed at the front of a larger buffer with a poisoned tail.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_tpoam_oam.h"

namespace {

ov_tpoam_iface g_iface{};

int Accept(ov_tpoam_iface*, const void*, uint32_t) { return 1; }

void Setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    fuzz_support::QuietStdout();
    fuzz_support::StartMemoryContext();
    thread_master_set_current(thread_master_create());
    ov_tpoam_handlers_register();
    ov_tpoam_transmit = Accept;
    g_iface.ranges = list_create();
    fuzz_support::Require(g_iface.ranges != nullptr, "the interface's list of ranges");
}

void Range(ov_tpoam_lsp_pw_range& r, ov_tpoam_lsp_pw* sms, uint8_t styles, bool pw)
{
    r.iface = &g_iface;
    r.router_index = 1;
    r.iface_index = 1;
    r.range_index = pw ? 2 : 1;
    r.e_lsp_pw_range = pw ? OV_TPOAM_PW_RANGE : OV_TPOAM_LSP_RANGE;
    r.lsp_label_count = 2;
    r.no_pw_labels_per_lsp = pw ? 1 : 0;
    r.sm_count = 2;
    r.sm = sms;
    r.lsp_out_label_start = 300;
    r.lsp_in_label_start = 500;
    r.node_id = 0x0A000001;
    r.peer_node_id = 0x0A000002;
    r.cc_type = 1;
    r.alarm_style = (styles & 1) ? 2 : 1;
    r.dm_config_type = (styles & 2) ? 2 : 1;
    r.dm_resp_ts_format = (styles & 4) ? 2 : 1;
    r.dm_resp_query_format = (styles >> 3) & 1;
    r.lm_config_type = (styles & 16) ? 2 : 1;
    r.lm_counters_64bit = (styles >> 5) & 1;
    r.agi_start.value[1] = 0x0A;
    r.agi_step.value[1] = 0x0A;
}

// Measurements and echo requests in flight, so that replies find state.
void Start(ov_tpoam_lsp_pw_range& r, uint8_t styles)
{
    ov_tpoam_dm_param dm;
    ov_tpoam_dm_param_defaults(&dm);
    dm.dm_type = r.dm_config_type;
    dm.iterations = 1;
    ov_tpoam_dm_start(&r, 0, &dm);
    ov_tpoam_lm_param lm;
    ov_tpoam_lm_param_defaults(&lm);
    lm.lm_type = r.lm_config_type;
    lm.iterations = 1;
    ov_tpoam_lm_start(&r, 0, &lm);
    ov_tpoam_ping_param ping{};
    ping.trigger_type = (styles & 64) ? 2 : 1;
    ping.encapsulation = (styles & 128) ? 2 : 1;
    ping.ttl = 3;
    ping.pad_action = 3;
    ping.flags = PING_F_VALIDATE_REVERSE | PING_F_DSMAP | PING_F_DS_I;
    ping.ds_addr_type = 1;
    ov_tpoam_lsp_ping_start(&r, 0, &ping);
}

void Stop(ov_tpoam_lsp_pw_range& r)
{
    for (uint32_t s = 0; s < r.sm_count; s++) {
        ov_tpoam_deinitialize_alarm_per_sm(&r, s);
        ov_tpoam_deinitialize_dm_per_sm(&r, s);
        ov_tpoam_deinitialize_lm_per_sm(&r, s);
        ov_tpoam_deinitialize_lsp_ping_per_sm(&r, s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1 << 16)) return 0;
    Setup();
    ov_port_set(0);
    const uint8_t pick = data[0], styles = data[1];
    const uint32_t n = static_cast<uint32_t>(size - 2);
    fuzz_support::PoisonedCopy input(data + 2, n);
    const uint8_t* m = input.data();
    ov_tpoam_lsp_pw sms[2][2]{};
    ov_tpoam_lsp_pw_range lsp{}, pw{};
    Range(lsp, sms[0], styles, false);
    Range(pw, sms[1], styles, true);
    ov_tpoam_lsp_pw_range* r = (pick & 0x80) ? &pw : &lsp;
    Start(*r, styles);
    switch (pick % 9) {
    case 0:
        ov_tpoam_fault_oam_rcv(r, 0, m, n, OV_TPOAM_CH_FAULT);
        ov_tpoam_fault_oam_rcv(r, 0, m, n, OV_TPOAM_CH_FAULT);
        break;
    case 1:
        ov_tpoam_y1731_rcv(r, 0, m, n, OV_TPOAM_CH_Y1731);
        ov_tpoam_y1731_rcv(r, 0, m, n, OV_TPOAM_CH_Y1731);
        break;
    case 2:
        ov_tpoam_ietf_dm_rcv(r, 0, m, n, OV_TPOAM_CH_DM);
        break;
    case 3:
        ov_tpoam_ietf_lm_rcv(r, 0, m, n, OV_TPOAM_CH_LM);
        break;
    case 4:
        ov_tpoam_lsp_ping_channel_rcv(r, 0, m, n, OV_TPOAM_CH_ON_DEMAND_CV);
        break;
    case 5:
        ov_tpoam_ip_rcv(r, 0, m, n, OV_TPOAM_CH_IPV4);
        break;
    case 6: {
        uint64_t counter;
        uint32_t tag;
        ov_tpoam_dm_txtimestamp_parse(m, n, &counter, &tag);
        break;
    }
    case 7:
        ov_tpoam_validate_target_fec(r, 0, m, n, styles & 1);
        break;
    default:
        ov_tpoam_lsp_ping_rcv(r, 1, m, n, OV_TPOAM_CH_ON_DEMAND_CV, nullptr, nullptr);
        break;
    }
    Stop(lsp);
    Stop(pw);
    return 0;
}
