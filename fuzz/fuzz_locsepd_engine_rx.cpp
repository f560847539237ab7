// What locsepd's ITR and ETR engines read from the wire: a Map-Reply, a
// Map-Notify or a Map-Request, on a copy with a poisoned tail, handed to
// router 1 (an xTR with EID table 1 over instances 1 and 2, an external
// MS/MR 192.0.0.0 with its key, local range 1 holding locator 1 and remote
// range 1 of 10.0.0.0/24 x 8). The first input byte chooses: bits 0-1 the
// receiver (0 Map-Reply, 1 Map-Notify, 2 Map-Request), bit 2 writes the
// router's nonce into the reply, bit 3 sends from the MS/MR's address.
// Nothing reaches a socket: the engines' sink drops what they send.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <netinet/in.h>

#include "fuzz_locsepd_support.h"
#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_itr.h"
#include "thread.h"

namespace {

using fuzz_locsepd::Entry;

// Writes v most significant byte first, the order the frame fields are read in: 7 becomes 00 00 00
// 07. The caller must leave four bytes of room at p.
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Configures the router through the message entry, one frame per object, parents first: each later
// frame names its router, table or range by the index an earlier frame gave it, so the order has
// to stay. The arrays start zeroed, and a field not set here goes out as zero.
void RouterOne()
{
    uint8_t add[OV_LISP_RTR_ENABLE_LEN] = {};
    Put32(add + OV_LISP_RTR_INDEX, 1);
    Put32(add + OV_LISP_RTR_ID, 7);
    Put32(add + OV_LISP_RTR_PORT, 1);
    add[OV_LISP_RTR_FLAGS] = OV_LISP_MODE_XTR;
    Entry(add, sizeof add, OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE);
    uint8_t table[OV_LISP_TBL_ENABLE_LEN] = {};
    Put32(table + OV_LISP_TBL_ROUTER, 1);
    Put32(table + OV_LISP_TBL_INDEX, 1);
    Put32(table + OV_LISP_TBL_IID, 1);
    Put32(table + OV_LISP_TBL_IID_END, 2);
    Entry(table, sizeof table, OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE);
    uint8_t ms_mr[OV_LISP_MSMR_ENABLE_STATED] = {};
    Put32(ms_mr + OV_LISP_MSMR_ROUTER, 1);
    Put32(ms_mr + OV_LISP_MSMR_TABLE, 1);
    Put32(ms_mr + OV_LISP_MSMR_INDEX, 1);
    ms_mr[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL;
    ms_mr[OV_LISP_MSMR_ADDR] = 192;
    Entry(ms_mr, sizeof ms_mr, OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE);
    uint8_t local[OV_LISP_LCL_ENABLE_STATED] = {};
    Put32(local + OV_LISP_LCL_ROUTER, 1);
    Put32(local + OV_LISP_LCL_TABLE, 1);
    Put32(local + OV_LISP_LCL_INDEX, 1);
    local[OV_LISP_LCL_FLAGS] = OV_LISP_LCL_F_ALL_IF_ADDRS;
    local[OV_LISP_LCL_PLEN] = 8;
    local[OV_LISP_LCL_ADDR] = 10;
    Put32(local + OV_LISP_LCL_COUNT, 4);
    Put32(local + OV_LISP_LCL_TTL, 1);
    Entry(local, sizeof local, OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_ENABLE);
    uint8_t locator[OV_LISP_LOC_ENABLE_STATED] = {};
    Put32(locator + OV_LISP_LOC_ROUTER, 1);
    Put32(locator + OV_LISP_LOC_TABLE, 1);
    Put32(locator + OV_LISP_LOC_RANGE, 1);
    Put32(locator + OV_LISP_LOC_INDEX, 1);
    locator[OV_LISP_LOC_FLAGS] = OV_LISP_LOC_F_REACHABLE;
    locator[OV_LISP_LOC_ADDR] = 198;
    Entry(locator, sizeof locator, OV_LISP_MSG_LOCATOR, OV_LISP_SUB_ENABLE);
    uint8_t remote[OV_LISP_RMT_ENABLE_STATED] = {};
    Put32(remote + OV_LISP_RMT_ROUTER, 1);
    Put32(remote + OV_LISP_RMT_TABLE, 1);
    Put32(remote + OV_LISP_RMT_INDEX, 1);
    remote[OV_LISP_RMT_FLAGS] = OV_LISP_RMT_F_UNTIL_RESOLVED;
    remote[OV_LISP_RMT_PLEN] = 24;
    remote[OV_LISP_RMT_ADDR] = 10;
    Put32(remote + OV_LISP_RMT_COUNT, 8);
    Entry(remote, sizeof remote, OV_LISP_MSG_REMOTE_EID_RANGE, OV_LISP_SUB_ENABLE);
}

// Returns the full length, so to the engine a dropped packet looks like one sent whole.
int Drop(ov_lisp_interface*, stream*, uint32_t length, uint16_t, const prefix*, int, int) { return int(length); }

}  // namespace

// Builds router 1 afresh for each input, hands one packet to one receiver and then drops the
// port's state. The one-time setup comes first, since configuring the router needs the message
// handlers and a current thread master.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        fuzz_support::StartMemoryContext();
        thread_master_set_current(thread_master_create());
        ov_lisp_msg_handlers_register();
        ov_lisp_engine_set_sender(Drop);
        return true;
    }();
    (void)ready;
    if (size < 2 || size > 4096)
        return 0;
    RouterOne();
    ov_gen_router* g = ov_lisp_router_find(1, nullptr);
    auto* router = g ? static_cast<ov_lisp_router*>(g->user) : nullptr;
    fuzz_support::Require(router != nullptr, "router 1 as the frames configure it");
    const uint8_t pick = data[0];
    fuzz_support::PoisonedCopy packet(data + 1, size - 1);
    // The nonce fills bytes 4 to 11, high byte first (shift 56 for i = 0, 0 for i = 7), hence the
    // 12-byte minimum. It has to be read after the router is configured, and goes into the copy
    // because the input itself is const.
    if ((pick & 0x04) && packet.size() >= 12)
        for (int i = 0; i < 8; i++)
            packet.data()[4 + i] = uint8_t(router->nonce >> (56 - 8 * i));
    ov_lisp_interface iface{};
    iface.router = router;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons(OV_LISP_CONTROL_PORT);
    from.sin_addr.s_addr = (pick & 0x08) ? htonl(0xc0000000) : htonl(0xc6336401);
    stream* s = stream_wrap(packet.data(), uint32_t(packet.size()));
    fuzz_support::Require(s != nullptr, "a stream over the packet");
    // The bytes are already in the buffer, so the write position and the end are moved by hand to
    // the packet's size, as if it had just been received.
    stream_set_put_position(s, uint32_t(packet.size()));
    s->endp = uint32_t(packet.size());
    const auto* src = reinterpret_cast<const sockaddr*>(&from);
    const uint32_t n = uint32_t(packet.size());
    // Values 2 and 3 both mean a Map-Request. A first byte of 0x0c, for example, gives a Map-Reply
    // carrying the router's nonce, sent from 192.0.0.0.
    switch (pick & 0x03) {
    case 0:
        ov_lisp_itr_map_reply_receive(&iface, s, src, n);
        break;
    case 1:
        ov_lisp_etr_map_notify_receive(&iface, s, src, n);
        break;
    default:
        ov_lisp_etr_map_request_receive(&iface, s, src, n);
        break;
    }
    stream_destroy(s);
    // Comes last because iface and the receivers use the router until here; the next input then
    // starts without this one's state.
    ov_gen_port_state_free_all();
    return 0;
}
