// What locsepd reads of the library's frames: the message entry over codes
// 0 to 12 with router 1 configured, its EID table 1 (instances 1 and 2),
// an accept prefix and an external MS/MR of that table, and in each
// instance local range 1 holding locator 1 (the first input byte picks code and
// sub-code, the rest is the payload; the entry copies the frame into a
// block of exactly its size, whose end ASan poisons), and the control
// packet dispatcher over every router mode on a copy with a poisoned tail:
// routers of modes ITR to xTR stand in bare, the MS/MR mode is router 2
// with its table of instance 1 taking every EID (key "Wotz") and a site EID
// range, so Map-Registers register and Map-Requests are answered from db5
// or forwarded; what the engines send is dropped at the send call.
// The port's state is dropped after every input, so held interfaces do
// not pile up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <netinet/in.h>

#include "fuzz_locsepd_support.h"
#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_lisp.h"
#include "ov_lisp_locator.h"
#include "ov_lisp_table.h"
#include "thread.h"

namespace {

using fuzz_locsepd::Entry;

// Router `index` of the mode with its table 1 over instances 1 to `last`,
// key "Wotz".
void RouterWithTable(uint8_t index, uint8_t mode, uint8_t last, uint8_t auth)
{
    const uint8_t add[OV_LISP_RTR_ENABLE_LEN] = {0, 0, 0, index, 0, 0, 0, uint8_t(6 + index), 0, 0, 0, 1, mode};
    Entry(add, sizeof add, OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE);
    uint8_t table[OV_LISP_TBL_ENABLE_LEN] = {};
    table[OV_LISP_TBL_ROUTER + 3] = index;
    table[OV_LISP_TBL_INDEX + 3] = 1;
    table[OV_LISP_TBL_IID + 3] = 1;
    table[OV_LISP_TBL_IID_END + 3] = last;
    table[OV_LISP_TBL_AUTH] = auth;
    table[OV_LISP_TBL_KEY_LEN] = 4;
    std::memcpy(&table[OV_LISP_TBL_KEY], "Wotz", 4);
    Entry(table, sizeof table, OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE);
}

void RouterOne()
{
    RouterWithTable(1, OV_LISP_MODE_XTR, 2, 0);
    // An accept prefix of index 1 in both instances, so that deletes and
    // the table's teardown have a record to free.
    uint8_t accept[OV_LISP_MSR_ENABLE_STATED] = {};
    accept[OV_LISP_MSR_ROUTER + 3] = 1;
    accept[OV_LISP_MSR_TABLE + 3] = 1;
    accept[OV_LISP_MSR_INDEX + 3] = 1;
    accept[OV_LISP_MSR_PLEN] = 8;
    accept[OV_LISP_MSR_KEY_LEN] = 0xff;
    accept[OV_LISP_MSR_ADDR] = 10;
    accept[OV_LISP_MSR_COUNT + 3] = 9;
    Entry(accept, sizeof accept, OV_LISP_MSG_MS_RECORD, OV_LISP_SUB_ENABLE);
    // Local range 1 (10.0.0.0/8, 4 prefixes) in both instances.
    uint8_t local[OV_LISP_LCL_ENABLE_STATED] = {};
    local[OV_LISP_LCL_ROUTER + 3] = 1;
    local[OV_LISP_LCL_TABLE + 3] = 1;
    local[OV_LISP_LCL_INDEX + 3] = 1;
    local[OV_LISP_LCL_PLEN] = 8;
    local[OV_LISP_LCL_ADDR] = 10;
    local[OV_LISP_LCL_COUNT + 3] = 4;
    local[OV_LISP_LCL_TTL + 3] = 1;
    Entry(local, sizeof local, OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_ENABLE);
    // An external MS/MR, so that locators have a site database to enter.
    uint8_t ms_mr[OV_LISP_MSMR_ENABLE_STATED] = {};
    ms_mr[OV_LISP_MSMR_ROUTER + 3] = 1;
    ms_mr[OV_LISP_MSMR_TABLE + 3] = 1;
    ms_mr[OV_LISP_MSMR_INDEX + 3] = 1;
    ms_mr[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL;
    ms_mr[OV_LISP_MSMR_ADDR] = 192;
    Entry(ms_mr, sizeof ms_mr, OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE);
    uint8_t locator[OV_LISP_LOC_ENABLE_STATED] = {};
    locator[OV_LISP_LOC_ROUTER + 3] = 1;
    locator[OV_LISP_LOC_TABLE + 3] = 1;
    locator[OV_LISP_LOC_RANGE + 3] = 1;
    locator[OV_LISP_LOC_INDEX + 3] = 1;
    locator[OV_LISP_LOC_FLAGS] = OV_LISP_LOC_F_REACHABLE;
    locator[OV_LISP_LOC_ADDR] = 198;
    Entry(locator, sizeof locator, OV_LISP_MSG_LOCATOR, OV_LISP_SUB_ENABLE);
}

void MapServerTwo()
{
    RouterWithTable(2, OV_LISP_MODE_MS_MR, 1, OV_LISP_TBL_A_ALLOW_ALL);
    uint8_t site[OV_LISP_SITE_ENABLE_LEN] = {};
    site[OV_LISP_SITE_INDEX + 3] = 1;
    site[OV_LISP_SITE_IID + 3] = 1;
    site[OV_LISP_SITE_COUNT + 3] = 16;
    site[OV_LISP_SITE_FLAGS] = OV_LISP_SITE_F_IPV4 | OV_LISP_SITE_F_ACCEPT_INSIDE;
    site[OV_LISP_SITE_PLEN] = 24;
    site[OV_LISP_SITE_ADDR] = 10;
    Entry(site, sizeof site, OV_LISP_MSG_SITE_EID_RANGE, OV_LISP_SUB_ENABLE);
}

int DropSend(ov_lisp_interface*, stream*, uint32_t length, uint16_t, const prefix*, int) { return int(length); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        fuzz_support::StartMemoryContext();
        // Tables start their databases' aging timers on the current loop.
        thread_master_set_current(thread_master_create());
        ov_lisp_msg_handlers_register();
        ov_lisp_set_send_hook(DropSend);
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 60000)
        return 0;
    RouterOne();
    MapServerTwo();
    const uint8_t code = uint8_t((data[0] >> 4) % 13);
    const uint8_t subcode = uint8_t(data[0] & 0x0F);
    Entry(data + 1, size - 1, code, subcode);

    fuzz_support::PoisonedCopy packet(data + 1, size - 1);
    ov_lisp_router router{};
    ov_lisp_interface iface{};
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons(OV_LISP_CONTROL_PORT);
    for (uint8_t mode = 0; mode < 4 && size > 1; mode++) {
        router.flags = mode;
        // The input's frame may have taken router 2 away.
        ov_gen_router* two = mode == OV_LISP_MODE_MS_MR ? ov_lisp_router_find(2, nullptr) : nullptr;
        iface.router = two && two->user ? static_cast<ov_lisp_router*>(two->user) : &router;
        stream* s = stream_wrap(packet.data(), uint32_t(packet.size()));
        fuzz_support::Require(s != nullptr, "a stream over the packet");
        stream_set_put_position(s, uint32_t(packet.size()));
        s->endp = uint32_t(packet.size());
        ov_lisp_packet_receive(&iface, s, reinterpret_cast<sockaddr*>(&from), sizeof from, uint32_t(packet.size()));
        stream_destroy(s);
    }
    ov_gen_port_state_free_all();
    return 0;
}
