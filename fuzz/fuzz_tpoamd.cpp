// What tpoamd reads from outside: chassis frames (the worker selection and
// every message handler, over router 1 and its interface 1, which NSM has
// reported, so that the ranges the frames enable are built with the OAM
// functions they configure, and the triggers and requests find them) and
// the packets of its rings (the receive checks, the label lookup over
// LSP, PW and nested PW ranges, IPv4/UDP inside channel 0x0021, TLVs, and
// the PSC, G.8031 APS and PW status messages of protecting ranges).
// The first input byte picks the reader; the rest is the input, placed at
// the front of a larger buffer with a poisoned tail. The handlers are the
// daemon's own registration.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "if.h"
#include "ov_bytes.h"
#include "ov_mpls_echo.h"
#include "ov_nsm_msg.h"
#include "ov_tpoam.h"
#include "ov_tpoam_psc.h"

namespace {

// The port's interface table, as the core binds each thread's.
if_db* g_interfaces = nullptr;
if_db* Interfaces() { return g_interfaces; }
uint32_t Port() { return ov_port_get(); }

// What is sent goes nowhere; what was built to send is code under test.
int Swallow(ov_tpoam_iface*, const void*, uint32_t) { return 1; }

// The loop's clock moves only as the input says, so that an input runs
// the same timers every time.
constexpr int32_t kStartMs = 1000000;
int32_t g_clock_ms = kStartMs;
int32_t Clock() { return g_clock_ms; }

// The thread's loop, until what is due now has run: the events a frame
// queued (an administrative protection command is one) and the timers
// that are up.
void Pump()
{
    fuzz_support::RunReady(thread_master_current());
    ov_port_set(0);
}

// The packet sockets an interface opens when NSM reports it are refused
// (as to a process without the capability), for every input: a packet
// socket bound to an interface of the host would take its traffic, and
// closing one that was made waits for the kernel's network to settle,
// tens of milliseconds.
void WithoutPacketSockets()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, caps) != 0) return;
    const uint32_t raw = CAP_TO_MASK(CAP_NET_RAW);
    caps[CAP_TO_INDEX(CAP_NET_RAW)].effective &= ~raw;
    caps[CAP_TO_INDEX(CAP_NET_RAW)].permitted &= ~raw;
    syscall(SYS_capset, &header, caps);
}

// Once per process, as the daemon starts.
void Setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    WithoutPacketSockets();
    // The port card's paths under a file, which nothing can be under: the
    // assert records the chassis' values make go nowhere.
    setenv("PROTOEMU_ROOT", "/dev/null", 1);
    fuzz_support::StartMemoryContext();
    thread_master_set_current(thread_master_create());
    ov_time_set_source(Clock);
    g_interfaces = if_db_new(IF_DB_INDEX_TABLE);
    fuzz_support::Require(g_interfaces != nullptr, "the port's interface table");
    if_db_set_context(Interfaces, Port);
    ov_tpoam_handlers_register();
    ov_tpoam_transmit = Swallow;
}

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

constexpr char kIfaceName[] = "fz1";
// Where the capability cannot be dropped, the sockets bind to nothing.
constexpr uint32_t kNoSuchIfindex = 0x7ffffff0;

// Router 1 and its interface 1, which waits for NSM until NSM reports it.
void RouterAndInterface()
{
    uint8_t router[OV_TPOAM_ROUTER_LEN] = {};
    ov_put32(router + OV_TPOAM_RTR_ROUTER, 1);
    Dispatch(router, sizeof router, OV_TPOAM_CODE_ROUTER, OV_TPOAM_SUB_ENABLE);
    ov_tpoam_router* r = ov_tpoam_router_find(1);
    fuzz_support::Require(r != nullptr, "router 1 as its frame enables it");
    uint8_t iface[OV_TPOAM_IFACE_ENABLE_LEN] = {};
    ov_put32(iface + OV_TPOAM_IFE_ROUTER, 1);
    ov_put32(iface + OV_TPOAM_IFE_INDEX, 1);
    std::memcpy(iface + OV_TPOAM_IFE_NAME, kIfaceName, sizeof kIfaceName);
    static const char mac[] = "00:11:22:33:44:55";
    std::memcpy(iface + OV_TPOAM_IFE_MAC, mac, sizeof mac);
    ov_put32(iface + OV_TPOAM_IFE_ID, 1);
    Dispatch(iface, sizeof iface, OV_TPOAM_CODE_IFACE, OV_TPOAM_SUB_ENABLE);
    ov_nsm_link link{};
    link.system_ifindex = kNoSuchIfindex;
    link.id = 1;
    std::memcpy(link.name, kIfaceName, sizeof kIfaceName);
    link.presence = 1u << NSM_LINK_TLV_FLAGS;
    link.flags = IFF_FLAG_UP;
    ov_tpoam_nsm_link_cb(NSM_MSG_LINK_ADD, nullptr, &link);
    fuzz_support::Require(ov_tpoam_iface_find(r, 1) != nullptr, "interface 1 of router 1 once NSM reports it");
}

// Whatever the input holds after those, each record a code, a sub-code,
// a length and that many bytes: a frame of that code, or for code 5 (the
// daemon's own log frames, which it never receives) time passing, the
// sub-code's quarter seconds. Then the routers go as a port reset takes
// them.
void Frames(const uint8_t* data, size_t size)
{
    g_clock_ms = kStartMs;
    RouterAndInterface();
    size_t at = 0;
    while (size - at >= 3) {
        const uint8_t code = data[at] % 6, subcode = data[at + 1] % 17;
        const size_t length = data[at + 2];
        at += 3;
        const size_t n = length < size - at ? length : size - at;
        if (code == OV_TPOAM_CODE_LOG) {
            g_clock_ms += 250 * subcode;
        } else {
            fuzz_support::PoisonedCopy piece(data + at, n);
            Dispatch(piece.data(), n, code, subcode);
            ov_tpoam_msg_thread_select(piece.data(), static_cast<int>(n));
        }
        Pump();
        at += n;
    }
    ov_tpoam_routers_reset();
    Pump();
}

void Packets(const uint8_t* data, size_t size)
{
    ov_tpoam_iface iface{};
    iface.read_fd = iface.write_fd = -1;
    iface.ranges = list_create();
    fuzz_support::Require(iface.ranges != nullptr, "the interface's list of ranges");
    ov_tpoam_lsp_pw_range lsp{}, pw{}, nested{};
    ov_tpoam_lsp_pw sms[16]{};
    lsp.iface = &iface;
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
    Setup();
    ov_port_set(0);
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
