// Shared set-up of the tpoam tests: pktstack, the stand-in stack layers,
// protocore and tpoam loaded on the user-space kernel API with the manual
// clock; the protocol device driven as the daemon drives it; records built
// from the documented byte layouts; frames built as a peer sends them.
#pragma once

// The standard headers come first: the kernel API (which system headers
// reach through <linux/types.h>) defines words such as __init.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <kapi/kapi.h>
#include <kapi/ovnam_sim.h>

#include "ov_kern_tpoam_common.h"
#include "ov_proto_stack.h"
#include "ov_protocore.h"
#include "ov_tpoam.h"
#include "sim_stack_layers.h"

namespace tpoam_test {

using Bytes = std::vector<uint8_t>;
using Mac = std::array<uint8_t, 6>;

constexpr Mac kSelfMac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
constexpr Mac kPeerMac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x02};
constexpr Mac kBroadcast = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
constexpr uint16_t kBfdCc = 0x0022;
constexpr uint16_t kBfdCc7 = 0x0007;
constexpr uint16_t kY1731 = 0x8902;
constexpr uint32_t kGal = 13;

inline void Put32(Bytes& b, size_t off, uint32_t v) { memcpy(b.data() + off, &v, 4); }
inline uint32_t Get32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
inline uint16_t Get16(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

// 16 opaque bytes the daemon would send: four u32 (router, interface,
// range, sm id); derived from the config index so every session differs.
inline Bytes Opaque(uint32_t config_index)
{
    Bytes o(16);
    for (uint32_t i = 0; i < 4; i++) Put32(o, 4 * i, config_index * 10 + i);
    return o;
}

// ov_tpoam_add_param by its documented offsets (48 bytes).
inline Bytes AddRecord(uint32_t config_index, uint32_t if_index, uint32_t outer, uint32_t inner,
                       const Mac& src = kSelfMac)
{
    Bytes r(48, 0);
    Put32(r, 0, config_index);
    Put32(r, 4, if_index);
    Put32(r, 8, 2);
    Put32(r, 12, outer);
    Put32(r, 16, inner);
    memcpy(r.data() + 20, src.data(), 6);
    Bytes o = Opaque(config_index);
    memcpy(r.data() + 32, o.data(), 16);
    return r;
}

// ov_tpoam_up_param by its documented offsets (288 bytes).
inline Bytes UpRecord(uint32_t config_index, uint32_t tx_interval, uint32_t timeout, const Bytes& out_pkt,
                      const Bytes& in_pkt, const Mac& dst = kPeerMac, uint32_t out_len = ~0u, uint32_t in_len = ~0u)
{
    Bytes r(288, 0);
    Put32(r, 0, config_index);
    Put32(r, 4, tx_interval);
    Put32(r, 8, timeout);
    memcpy(r.data() + 16, dst.data(), 6);
    Put32(r, 24, out_len == ~0u ? static_cast<uint32_t>(out_pkt.size()) : out_len);
    Put32(r, 28, in_len == ~0u ? static_cast<uint32_t>(in_pkt.size()) : in_len);
    memcpy(r.data() + 32, out_pkt.data(), std::min<size_t>(out_pkt.size(), 128));
    memcpy(r.data() + 160, in_pkt.data(), std::min<size_t>(in_pkt.size(), 128));
    return r;
}

inline Bytes Index(uint32_t config_index)
{
    Bytes r(4);
    Put32(r, 0, config_index);
    return r;
}

inline Bytes PauseRecord(uint32_t config_index, bool tx, bool rx)
{
    Bytes r(8, 0);
    Put32(r, 0, config_index);
    r[4] = tx ? 1 : 0;
    r[5] = rx ? 1 : 0;
    return r;
}

inline Bytes ChannelRecord(uint8_t action, uint8_t flag, uint8_t slot, uint16_t channel)
{
    Bytes r(8, 0);
    r[0] = action;
    r[1] = flag;
    r[2] = slot;
    memcpy(r.data() + 4, &channel, 2);
    return r;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// A BFD control packet without authentication (RFC 5880 section 4.1): 24 bytes.
inline Bytes BfdPdu(uint8_t state = 3, uint32_t my_disc = 1, uint32_t your_disc = 2, uint32_t echo = 0)
{
    Bytes b = {0x20, static_cast<uint8_t>(state << 6), 3, 24};
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    };
    be32(my_disc);
    be32(your_disc);
    be32(10000);  // desired min TX, microseconds
    be32(10000);  // required min RX
    be32(echo);   // required min echo RX: not compared on receive
    return b;
}

// A Y.1731 CCM PDU (ITU-T Y.1731 9.2): 75 bytes, MEG level 7, 1 s period,
// an ICC-based MEG ID "ICC000MEG0001".
inline Bytes CcmPdu(uint32_t seq = 0, uint16_t mep_id = 1, uint8_t opcode = 1)
{
    Bytes b = {0xe0, opcode, 0x04, 70};
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(seq >> s));
    b.push_back(static_cast<uint8_t>(mep_id >> 8));
    b.push_back(static_cast<uint8_t>(mep_id));
    Bytes meg(48, 0);
    meg[0] = 1;   // reserved
    meg[1] = 32;  // ICC-based format
    meg[2] = 13;
    const char* id = "ICC000MEG0001";
    memcpy(meg.data() + 3, id, 13);
    b.insert(b.end(), meg.begin(), meg.end());
    b.resize(b.size() + 16, 0);  // TxFCf, RxFCb, TxFCb, reserved
    b.push_back(0);              // End TLV
    return b;
}

inline void PushLabel(Bytes& f, uint32_t label, bool bottom, uint8_t ttl = 255)
{
    uint32_t w = (label << 12) | (bottom ? 0x100u : 0u) | ttl;
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(w >> s));
}

// What the daemon hands the kernel to send: labels, ACH, PDU.
inline Bytes OutPacket(const std::vector<uint32_t>& labels, uint16_t channel, const Bytes& pdu)
{
    Bytes f;
    for (size_t i = 0; i < labels.size(); i++) PushLabel(f, labels[i], i + 1 == labels.size());
    Bytes ach = {0x10, 0x00, static_cast<uint8_t>(channel >> 8), static_cast<uint8_t>(channel)};
    f.insert(f.end(), ach.begin(), ach.end());
    f.insert(f.end(), pdu.begin(), pdu.end());
    return f;
}

struct Tag {
    uint16_t tpid;
    uint16_t tci;
};

// A frame from the peer: Ethernet (with tags), labels, ACH, PDU, padded to
// the Ethernet minimum.
inline Bytes Frame(const Mac& dst, const std::vector<uint32_t>& labels, uint16_t channel, const Bytes& pdu,
                   const std::vector<Tag>& tags = {}, const Mac& src = kPeerMac)
{
    Bytes f(dst.begin(), dst.end());
    f.insert(f.end(), src.begin(), src.end());
    for (const Tag& t : tags) {
        f.push_back(static_cast<uint8_t>(t.tpid >> 8));
        f.push_back(static_cast<uint8_t>(t.tpid));
        f.push_back(static_cast<uint8_t>(t.tci >> 8));
        f.push_back(static_cast<uint8_t>(t.tci));
    }
    f.push_back(0x88);
    f.push_back(0x47);
    Bytes out = OutPacket(labels, channel, pdu);
    f.insert(f.end(), out.begin(), out.end());
    if (f.size() < 60) f.resize(60, 0);
    return f;
}

struct UserRecord {
    uint16_t type;
    uint32_t config_index;
    Bytes opaque;
    Bytes packet;  // packet change: ACH header and PDU
    bool operator==(const UserRecord& o) const
    {
        return type == o.type && config_index == o.config_index && opaque == o.opaque && packet == o.packet;
    }
};

class TpoamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kapi_log_clear();
        kapi_jiffies_follow_real_clock(0);
        kapi_jiffies_set(100000);
        kapi_current_set_capable(1);
        kapi_netdev_add("ovint0");
        ovnam_sim_reset(nullptr);
        ASSERT_EQ(kapi_module_load("pktstack"), 0);
        ASSERT_EQ(sim_ethstack_register(), 0);
        ASSERT_EQ(sim_mplsstack_register(), 0);
        ASSERT_EQ(sim_gachstack_register(), 0);
        ASSERT_EQ(kapi_module_load("protocore"), 0);
        ASSERT_EQ(kapi_module_load("tpoam"), 0);
        Open();
        ovnam_sim_tx_clear();
    }

    void TearDown() override
    {
        kapi_softirq_run();
        kapi_module_unload("tpoam");
        kapi_module_unload("protocore");
        sim_gachstack_unregister();
        sim_mplsstack_unregister();
        sim_ethstack_unregister();
        kapi_softirq_run();
        kapi_module_unload("pktstack");
        kapi_user_region_clear();
        kapi_fail_alloc_after(-1);
    }

    void Open()
    {
        fops_ = kapi_chrdev_find("proto_dev", &major_);
        ASSERT_NE(fops_, nullptr);
        inode_.i_rdev = MKDEV(major_, 0);
        file_.f_inode = &inode_;
        ASSERT_EQ(fops_->open(&inode_, &file_), 0);
    }

    // One ioctl as the daemon issues it: {u32 data_len, records} in user memory.
    long Ioctl(unsigned cmd, const Bytes& records, uint32_t data_len = ~0u)
    {
        Bytes block(4 + records.size());
        uint32_t len = data_len == ~0u ? static_cast<uint32_t>(records.size()) : data_len;
        memcpy(block.data(), &len, 4);
        if (!records.empty()) memcpy(block.data() + 4, records.data(), records.size());
        kapi_user_region_set(block.data(), block.size());
        long r = fops_->unlocked_ioctl(&file_, cmd, reinterpret_cast<unsigned long>(block.data()));
        kapi_user_region_clear();
        return r;
    }

    std::vector<uint32_t> Stats()
    {
        Bytes block(4 + 108, 0);
        uint32_t len = 108;
        memcpy(block.data(), &len, 4);
        kapi_user_region_set(block.data(), block.size());
        long r = fops_->unlocked_ioctl(&file_, OV_PROTO_GET_STATS, reinterpret_cast<unsigned long>(block.data()));
        kapi_user_region_clear();
        EXPECT_EQ(r, 0);
        std::vector<uint32_t> s(27);
        for (size_t i = 0; i < 27; i++) s[i] = Get32(block.data() + 4 + 4 * i);
        return s;
    }
    uint32_t Stat(int i) { return Stats()[static_cast<size_t>(i)]; }
    int32_t Gauge(int i) { return static_cast<int32_t>(Stat(i)); }

    // Drains the user records (ioctl 2) and checks the documented format.
    std::vector<UserRecord> Drain()
    {
        Bytes block(4 + 0xFFFF, 0);
        uint32_t len = 0xFFFF;
        memcpy(block.data(), &len, 4);
        kapi_user_region_set(block.data(), block.size());
        long r = fops_->unlocked_ioctl(&file_, OV_PROTO_GET_MESSAGES, reinterpret_cast<unsigned long>(block.data()));
        kapi_user_region_clear();
        EXPECT_EQ(r, 0);
        std::vector<UserRecord> out;
        const uint32_t total = Get32(block.data());
        const uint8_t* d = block.data() + 4;
        uint32_t pos = 0;
        while (pos + 4 <= total - 2) {
            const uint16_t type = Get16(d + pos), data_len = Get16(d + pos + 2);
            EXPECT_GE(data_len, 20);
            EXPECT_LE(pos + 4 + data_len, total - 2);
            if (data_len < 20 || pos + 4 + data_len > total - 2) break;
            UserRecord u{type, Get32(d + pos + 4), Bytes(d + pos + 8, d + pos + 24),
                         Bytes(d + pos + 24, d + pos + 4 + data_len)};
            out.push_back(u);
            pos += 4 + data_len;
        }
        EXPECT_EQ(pos, total - 2);
        EXPECT_EQ(Get16(d + pos), OV_PROTO_MSG_END_MARKER);
        return out;
    }

    // Waits (bounded) until a user record is queued; the scheduler thread
    // runs the changed-packet events.
    bool WaitReadable(int timeout_ms = 10000)
    {
        protocol_ops* p = protocols[OV_TPOAM_PROTOCOL_ID];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        kapi_wq_lock(&p->poll_wait_queue);
        while (atomic_read(&p->poll_ready) == 0) {
            long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) break;
            kapi_wq_wait(&p->poll_wait_queue, left);
        }
        bool ready = atomic_read(&p->poll_ready) != 0;
        kapi_wq_unlock(&p->poll_wait_queue);
        // the dispatcher holds the core until it is done with the session
        local_bh_disable();
        local_bh_enable();
        return ready;
    }

    // A frame handed to the layered receive walk as the receive tasklet
    // does: -1 consumed, -2 passed on to Linux.
    static int Receive(const Bytes& f)
    {
        Bytes copy = f;
        local_bh_disable();
        int r = driver_rcv(copy.data(), static_cast<unsigned>(copy.size()));
        local_bh_enable();
        return r;
    }

    // The manual clock: n ticks, the soft interrupts of each run.
    static void Tick(unsigned n = 1)
    {
        for (unsigned i = 0; i < n; i++) {
            kapi_jiffies_advance(1);
            kapi_softirq_run();
        }
    }

    struct SessionView {
        bool exists = false;
        int state = -1;
        int flags = -1;
        uint32_t tx = 0, rx = 0;
        bool has_frame = false;
        int events = 0;  // scheduler-event bits pending
    };
    static SessionView Session(uint32_t config_index)
    {
        SessionView v;
        ov_tpoam_config_db_lock(0);
        ov_tpoam_session* s = ov_tpoam_config_lookup_lockless(0, config_index);
        if (s) {
            v.exists = true;
            v.state = ov_tpoam_session_state(s);
            v.flags = s->flags;
            v.tx = s->tx_info->session_tx;
            v.rx = static_cast<uint32_t>(atomic_read(&s->rx_info->session_rx));
            v.has_frame = s->tx_info->tx_buf != nullptr;
            v.events = s->user_info->event.events;
        }
        ov_tpoam_config_db_unlock(0);
        return v;
    }

    void EnableChannels()
    {
        ASSERT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, Concat({ChannelRecord(1, 0, 1, kBfdCc), ChannelRecord(1, 0, 3, kBfdCc7),
                                                           ChannelRecord(1, 1, 2, kY1731)})),
                  0);
    }

    // A BFD session over LSP label `outer` with the GAL, in UP.
    void BfdSessionUp(uint32_t idx, uint32_t outer, uint32_t tx_interval, uint32_t timeout, uint32_t if_index = 1)
    {
        ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(idx, if_index, outer, kGal)), 0);
        ASSERT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(idx, tx_interval, timeout, OutPacket({outer + 1000, kGal}, kBfdCc, BfdPdu()),
                                              BfdPdu())),
                  0);
    }

    const file_operations* fops_ = nullptr;
    unsigned major_ = 0;
    inode inode_{};
    file file_{};
};

}  // namespace tpoam_test
