// The tpoam module's receive path as the port's receive tasklet runs it:
// every input is a frame handed to driver_rcv, walked through the stand-in
// Ethernet, MPLS and G-ACh layers into the module's label hash and checks,
// with a few sessions loaded (BFD CC and Y.1731 CCM in UP, one receiving
// for the daemon, one sleeping). The first two input bytes set the clock
// advance and whether the queued reports are drained first; the rest is
// the frame, placed at the front of a larger buffer with a poisoned tail.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Before the kernel API's headers: they define the kernel's __init, a name
// the standard library's headers (which this one includes) use for a
// parameter.
#include "fuzz_support.h"

#include <kapi/kapi.h>
#include <kapi/ovnam_sim.h>

#include "ov_kern_tpoam_common.h"
#include "ov_proto_stack.h"
#include "sim_stack_layers.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef POISON
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kGal = 13;
const uint8_t kSelf[6] = {0x02, 0, 0, 0, 0, 0x01};
const uint8_t kPeer[6] = {0x02, 0, 0, 0, 0, 0x02};

const file_operations* g_fops;
inode g_inode;
file g_file;

template <typename T>
void Put(Bytes& b, T v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

long Ioctl(unsigned cmd, const Bytes& records, uint32_t room = 0)
{
    Bytes block(4 + (room > records.size() ? room : records.size()), 0);
    const uint32_t len = room ? room : static_cast<uint32_t>(records.size());
    std::memcpy(block.data(), &len, 4);
    if (!records.empty()) std::memcpy(block.data() + 4, records.data(), records.size());
    kapi_user_region_set(block.data(), block.size());
    long r = g_fops->unlocked_ioctl(&g_file, cmd, reinterpret_cast<unsigned long>(block.data()));
    kapi_user_region_clear();
    return r;
}

Bytes Add(uint32_t index, uint32_t outer)
{
    Bytes r;
    Put<uint32_t>(r, index);
    Put<uint32_t>(r, 1);
    Put<uint32_t>(r, 2);
    Put<uint32_t>(r, outer);
    Put<uint32_t>(r, kGal);
    r.insert(r.end(), kSelf, kSelf + 6);
    r.resize(48, 0);
    return r;
}

void Label(Bytes& f, uint32_t label, bool bottom)
{
    const uint32_t w = (label << 12) | (bottom ? 0x100u : 0u) | 255u;
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(w >> s));
}

Bytes Pdu(uint16_t channel)
{
    if (channel != 0x8902) {
        Bytes b = {0x20, 0xC0, 3, 24, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10, 0, 0, 0, 0};
        return b;
    }
    Bytes b = {0xE0, 1, 4, 70, 0, 0, 0, 0, 0, 1, 1, 32, 13};
    const char* id = "ICC000MEG0001";
    b.insert(b.end(), id, id + 13);
    b.resize(75, 0);
    return b;
}

Bytes Up(uint32_t index, uint32_t outer, uint16_t channel)
{
    const Bytes pdu = Pdu(channel);
    Bytes out;
    Label(out, outer + 1000, false);
    Label(out, kGal, true);
    out.insert(out.end(), {0x10, 0x00, static_cast<uint8_t>(channel >> 8), static_cast<uint8_t>(channel)});
    out.insert(out.end(), pdu.begin(), pdu.end());
    Bytes r;
    Put<uint32_t>(r, index);
    Put<uint32_t>(r, 10);
    Put<uint32_t>(r, 30);
    Put<uint32_t>(r, 0);
    r.insert(r.end(), kPeer, kPeer + 6);
    Put<uint16_t>(r, 0);
    Put<uint32_t>(r, static_cast<uint32_t>(out.size()));
    Put<uint32_t>(r, static_cast<uint32_t>(pdu.size()));
    out.resize(128, 0);
    r.insert(r.end(), out.begin(), out.end());
    Bytes in = pdu;
    in.resize(128, 0);
    r.insert(r.end(), in.begin(), in.end());
    return r;
}

void Load()
{
    using fuzz_support::Require;
    kapi_jiffies_follow_real_clock(0);
    kapi_jiffies_set(100000);
    kapi_current_set_capable(1);
    kapi_netdev_add("ovint0");
    ovnam_sim_reset(nullptr);
    Require(kapi_module_load("pktstack") == 0, "the pktstack module");
    Require(sim_ethstack_register() == 0 && sim_mplsstack_register() == 0 && sim_gachstack_register() == 0,
            "the stand-in Ethernet, MPLS and G-ACh layers");
    Require(kapi_module_load("protocore") == 0, "the protocore module");
    Require(kapi_module_load("tpoam") == 0, "the tpoam module");
    unsigned major = 0;
    g_fops = kapi_chrdev_find("proto_dev", &major);
    Require(g_fops != nullptr, "the module's character device");
    g_inode.i_rdev = MKDEV(major, 0);
    g_file.f_inode = &g_inode;
    Require(g_fops->open(&g_inode, &g_file) == 0, "an open of the module's device");
    Bytes channels;
    for (const auto& c : {std::pair<uint8_t, uint16_t>{1, 0x0022}, {3, 0x0007}, {2, 0x8902}}) {
        channels.insert(channels.end(), {1, static_cast<uint8_t>(c.second == 0x8902), c.first, 0});
        Put<uint16_t>(channels, c.second);
        Put<uint16_t>(channels, 0);
    }
    Require(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, channels) == 0, "the G-ACh channel types");
    Bytes adds = Add(1, 1000);
    for (const Bytes& a : {Add(2, 1100), Add(3, 1200), Add(4, 1300)}) adds.insert(adds.end(), a.begin(), a.end());
    Require(Ioctl(OV_TPOAM_ADD, adds) == 0, "sessions 1 to 4");
    Bytes ups = Up(1, 1000, 0x0022);
    const Bytes y = Up(2, 1100, 0x8902);
    ups.insert(ups.end(), y.begin(), y.end());
    Require(Ioctl(OV_TPOAM_UP, ups) == 0, "sessions 1 and 2 up");
    Bytes start;
    Put<uint32_t>(start, 3);
    Require(Ioctl(OV_TPOAM_START_RX, start) == 0, "session 3 receiving for the daemon");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool loaded = (Load(), true);
    (void)loaded;
    if (size < 2 || size > 9216) return 0;
    const unsigned ticks = data[0] % 8;
    if (data[1] & 1) Ioctl(OV_PROTO_GET_MESSAGES, {}, 0xFFFF);
    // The frame at the front of a buffer whose tail is poisoned: the walk
    // may read only the bytes the wire delivered.
    const size_t n = size - 2;
    Bytes buffer(n + 64);
    std::memcpy(buffer.data(), data + 2, n);
    POISON(buffer.data() + n, 64);
    local_bh_disable();
    driver_rcv(buffer.data(), static_cast<unsigned>(n));
    local_bh_enable();
    UNPOISON(buffer.data() + n, 64);
    for (unsigned i = 0; i < ticks; i++) {
        kapi_jiffies_advance(1);
        kapi_softirq_run();
    }
    return 0;
}
