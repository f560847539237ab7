// The MPLS-TP fast path on the user-space kernel API: with 20,000 sessions
// in UP, a matching Y.1731 CCM frame passes the Y.1731 pre-check, the label
// hash and the 28-byte receive check (aim: over 3 million frames a second
// on one core, under 333 ns a frame, allocating nothing). Beside it the
// flat compare of the same frames' labels and 28 bytes against their
// expected PDUs, the least any receive check does.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchRatio.h"

#include <kapi/kapi.h>
#include <kapi/ovnam_sim.h>

#include "ov_kern_tpoam_common.h"
#include "ov_proto_stack.h"
#include "ov_protocore.h"
#include "ov_tpoam.h"
#include "sim_stack_layers.h"

namespace {

constexpr uint32_t kSessions = 20000;
constexpr uint32_t kFrames = kSessions;  // one frame per session
constexpr uint32_t kGal = 13;
constexpr uint32_t kFirstLabel = 16;

using Bytes = std::vector<uint8_t>;

// A 75-byte CCM PDU (ITU-T Y.1731 9.2) whose MEP ID tells the session.
Bytes Ccm(uint32_t session)
{
    Bytes b = {0xe0, 0x01, 0x04, 70, 0, 0, 0, 0, static_cast<uint8_t>(session >> 8), static_cast<uint8_t>(session)};
    Bytes meg(48, 0);
    meg[0] = 1;
    meg[1] = 32;
    meg[2] = 13;
    memcpy(meg.data() + 3, "ICC000MEG0001", 13);
    b.insert(b.end(), meg.begin(), meg.end());
    b.resize(75, 0);
    return b;
}

void Put32(Bytes& b, size_t off, uint32_t v) { memcpy(b.data() + off, &v, 4); }

struct Frame {
    Bytes bytes;
    proto_sk_buff skb;
    uint32_t session;
};

// The module loaded with its sessions up, once for the whole program.
class FastPath {
public:
    static FastPath& Get()
    {
        static FastPath f;
        return f;
    }

    std::vector<Frame> frames;
    std::vector<Bytes> expected;  // by session

private:
    FastPath()
    {
        kapi_jiffies_follow_real_clock(0);
        kapi_jiffies_set(1000);
        kapi_netdev_add("ovint0");
        ovnam_sim_reset(nullptr);
        kapi_module_load("pktstack");
        sim_ethstack_register();
        sim_mplsstack_register();
        sim_gachstack_register();
        kapi_module_load("protocore");
        kapi_module_load("tpoam");
        fops_ = kapi_chrdev_find("proto_dev", &major_);
        inode_.i_rdev = MKDEV(major_, 0);
        file_.f_inode = &inode_;
        fops_->open(&inode_, &file_);

        Bytes channel(8, 0);
        channel[0] = OV_TPOAM_CHANNEL_ENABLE;
        channel[1] = OV_TPOAM_CHANNEL_FLAG_Y1731;
        channel[2] = 2;
        const uint16_t y1731 = 0x8902;
        memcpy(channel.data() + 4, &y1731, 2);
        Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, channel);

        Bytes adds(48 * kSessions, 0), ups(288 * kSessions, 0);
        const uint8_t self[6] = {0x02, 0, 0, 0, 0, 0x01}, peer[6] = {0x02, 0, 0, 0, 0, 0x02};
        for (uint32_t i = 0; i < kSessions; i++) {
            Bytes a(48, 0), u(288, 0);
            Put32(a, 0, i);
            Put32(a, 4, 1);
            Put32(a, 8, 2);
            Put32(a, 12, kFirstLabel + i);
            Put32(a, 16, kGal);
            memcpy(a.data() + 20, self, 6);
            expected.push_back(Ccm(i));
            Put32(u, 0, i);
            Put32(u, 4, 1000);
            Put32(u, 8, 3500);
            memcpy(u.data() + 16, peer, 6);
            Put32(u, 24, 87);
            Put32(u, 28, 75);
            memcpy(u.data() + 160, expected.back().data(), 75);
            memcpy(adds.data() + 48 * i, a.data(), 48);
            memcpy(ups.data() + 288 * i, u.data(), 288);
        }
        Ioctl(OV_TPOAM_ADD, adds);
        Ioctl(OV_TPOAM_UP, ups);

        // frames for sessions spread over the whole set, each with its
        // receive context as the stack layers leave it at the G-ACh layer
        frames.resize(kFrames);
        for (uint32_t k = 0; k < kFrames; k++) {
            Frame& f = frames[k];
            f.session = (k * 4889u) % kSessions;  // neighbours in the walk are far apart
            f.bytes = {0x02, 0, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0, 0x02, 0x88, 0x47};
            const uint32_t words[2] = {((kFirstLabel + f.session) << 12) | 255, (kGal << 12) | 0x100 | 255};
            for (uint32_t w : words)
                for (int s = 24; s >= 0; s -= 8) f.bytes.push_back(static_cast<uint8_t>(w >> s));
            const Bytes ach = {0x10, 0x00, 0x89, 0x02};
            f.bytes.insert(f.bytes.end(), ach.begin(), ach.end());
            f.bytes.insert(f.bytes.end(), expected[f.session].begin(), expected[f.session].end());
            memset(&f.skb, 0, sizeof f.skb);
            f.skb.mac = f.bytes.data();
            f.skb.mplsh = reinterpret_cast<ov_mpls_header*>(f.bytes.data() + 14);
            f.skb.mpls_count = 2;
            f.skb.nh.raw = f.bytes.data() + 22;
            f.skb.data = f.bytes.data() + 26;
            f.skb.remaining_data_len = 75;
            f.skb.total_data_len = static_cast<s16>(f.bytes.size());
        }
    }

    void Ioctl(unsigned cmd, const Bytes& records)
    {
        Bytes block(4 + records.size());
        const uint32_t len = static_cast<uint32_t>(records.size());
        memcpy(block.data(), &len, 4);
        memcpy(block.data() + 4, records.data(), records.size());
        kapi_user_region_set(block.data(), block.size());
        fops_->unlocked_ioctl(&file_, cmd, reinterpret_cast<unsigned long>(block.data()));
        kapi_user_region_clear();
    }

    const file_operations* fops_ = nullptr;
    unsigned major_ = 0;
    inode inode_{};
    file file_{};
};

uint32_t Processed()
{
    return static_cast<uint32_t>(protocols[OV_TPOAM_PROTOCOL_ID]->agg_stat_table[0][OV_TPOAM_PKT_RX_PROCESSED]);
}

// The argument is the number of sessions the frames come from: 1 (the same
// session every time, its records stay in the cache) up to all 20,000 (every
// frame meets records the cache no longer holds).
void BM_CcmThroughTheLabelHash(benchmark::State& state)
{
    FastPath& fp = FastPath::Get();
    const uint32_t spread = static_cast<uint32_t>(state.range(0));
    const uint32_t before = Processed();
    const size_t heap_before = mallinfo2().uordblks;
    uint32_t k = 0;
    for (auto _ : state) {
        Frame& f = fp.frames[k];
        benchmark::DoNotOptimize(ov_tpoam_pkt_process_y1731(&f.skb));
        if (++k == spread) k = 0;
    }
    const size_t heap_after = mallinfo2().uordblks;
    state.SetItemsProcessed(state.iterations());
    // every frame matched its session; nothing was allocated
    state.counters["matched"] =
        static_cast<double>(Processed() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["heap_bytes_grown"] = static_cast<double>(heap_after - heap_before);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CcmThroughTheLabelHash)->Arg(1)->Arg(256)->Arg(kSessions);

// The flat compare: the labels and the first 28 bytes of each frame's PDU
// against its session's expected PDU, with no hash, lock or counter.
void BM_FlatCompareOfLabelsAnd28Bytes(benchmark::State& state)
{
    FastPath& fp = FastPath::Get();
    const uint32_t spread = static_cast<uint32_t>(state.range(0));
    uint32_t k = 0;
    for (auto _ : state) {
        const Frame& f = fp.frames[k];
        const uint8_t* l = f.bytes.data() + 14;
        const uint32_t outer = (static_cast<uint32_t>(l[0]) << 12) | (l[1] << 4) | (l[2] >> 4);
        const bool same = outer == kFirstLabel + f.session && memcmp(f.skb.data, fp.expected[f.session].data(), 28) == 0;
        benchmark::DoNotOptimize(same);
        if (++k == spread) k = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlatCompareOfLabelsAnd28Bytes)->Arg(1)->Arg(256)->Arg(kSessions);

}  // namespace

PROTOEMU_RATIO("CCM, label hash + 28-byte check, same session", "BM_CcmThroughTheLabelHash/1",
               "BM_FlatCompareOfLabelsAnd28Bytes/1");
PROTOEMU_RATIO("CCM, label hash + 28-byte check, 256 sessions", "BM_CcmThroughTheLabelHash/256",
               "BM_FlatCompareOfLabelsAnd28Bytes/256");
PROTOEMU_RATIO("CCM, label hash + 28-byte check, 20,000 sessions", "BM_CcmThroughTheLabelHash/20000",
               "BM_FlatCompareOfLabelsAnd28Bytes/20000");
PROTOEMU_BENCH_MAIN()
