// Bytes a daemon reads from the wire or a peer: stream gets, the BFD control
// packet check, opaque value TLV lists and the transmit-timestamp reports
// of the port stack.
#include <sys/socket.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "linklist.h"
#include "ov_txtimestamp.h"
#include "pal_port.h"
#include "ov_bfd_packet.h"
#include "pktutil.h"
#include "prefix.h"
#include "stream.h"

namespace {

const uint8_t* g_report = nullptr;
size_t g_reportSize = 0;

ssize_t ReportFromInput(int, struct msghdr* msg, int)
{
    if (g_reportSize == 0) {
        errno = EAGAIN;
        return -1;
    }
    const size_t n = g_reportSize < msg->msg_controllen ? g_reportSize : msg->msg_controllen;
    std::memcpy(msg->msg_control, g_report, n);
    // The stack may claim more control data than it wrote.
    msg->msg_controllen = g_report[0];
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) {
        return 0;
    }
    fuzz_support::StartMemoryContext();
    fuzz_support::PoisonedCopy input(data, size);
    stream* s = stream_wrap(input.data(), static_cast<uint32_t>(input.size()));
    fuzz_support::Require(s != nullptr, "a stream over the input");
    stream_set_put_position(s, static_cast<uint32_t>(input.size()));
    uint8_t out[64];
    // A failed read sticks and moves nothing: stop there.
    while (stream_get_remaining(s) > 0 && !stream_failed(s)) {
        const uint8_t op = stream_getc(s);
        switch (op % 6) {
        case 0: stream_getw(s); break;
        case 1: stream_getl(s); break;
        case 2: stream_getq(s); break;
        case 3: stream_get(out, s, op % sizeof out); break;
        case 4: stream_getl_from(s, op * 3u); break;
        default: {
            in6_addr a;
            stream_get_in6_addr(s, &a);
        }
        }
    }
    stream_destroy(s);
    bfd_packet_check(input.data(), input.size());

    uint32_t remaining = static_cast<uint32_t>(input.size());
    for (int steps = 0; steps < 2; ++steps) {
        remaining = static_cast<uint32_t>(input.size());
        list* tlvs = opaque_tlv_list_parse(input.data(), &remaining, 16, steps);
        if (tlvs != nullptr) {
            uint8_t written[256];
            opaque_tlv_list_write(tlvs, written, sizeof written, 1);
            list_destroy(tlvs);
        }
    }

    // The control data of one error-queue report.
    static const ov_txtimestamp_sys fake = {nullptr, ReportFromInput, nullptr, nullptr, nullptr, nullptr};
    ov_txtimestamp_set_sys(&fake);
    pal_port_kernel_set_override(1);
    g_report = input.data();
    g_reportSize = input.size();
    ov_cpdp_db* db = ov_cpdp_db_create(nullptr, [](void*, ov_cpdp_db*, ov_txtimestamp_comp_info*, const char*) { return 0; },
                                       nullptr);
    fuzz_support::Require(db != nullptr, "a CPDP table");
    int32_t id;
    ov_txtimestamp_req_add(db, 3, &id, nullptr);
    ov_err_read record{3, db, 0, 0};
    ov_txtimestamp_process_callback(db, 3, &record);
    ov_cpdp_db_destroy(db);
    ov_txtimestamp_set_sys(nullptr);
    pal_port_kernel_set_override(-1);
    return 0;
}
