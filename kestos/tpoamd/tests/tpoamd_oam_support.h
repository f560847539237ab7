// Test support of the on-demand OAM functions: the daemon in this process
// with router 1, interface 1 and one range 1 (settings edited before it is
// sent), the packets it sends captured on the manual clock, a wall clock
// that follows the manual one, router triggers written as the library
// writes them, and the learned-information answers read back.
#pragma once

#include "ov_tpoam_oam.h"
#include "tpoamd_test_support.h"

namespace tpoamdtest {

// The wall clock of the OAM functions: 1,000,000 s plus the manual clock.
constexpr uint32_t kWallBase = 1000000;
inline int ManualWall(struct timeval* tv)
{
    tv->tv_sec = kWallBase + ManualClock::now / 1000;
    tv->tv_usec = (ManualClock::now % 1000) * 1000;
    return 0;
}

inline void Append32(Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; i--) b.push_back(uint8_t(v >> (8 * i)));
}
template <typename T>
void AppendHost(Bytes& b, T v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

// A learned-information answer frame as the library reads it.
struct Answer {
    uint8_t subcode = 0, option = 0;
    Bytes payload;
    uint16_t Count() const { return uint16_t(payload[136] << 8 | payload[137]); }
    bool Last() const { return payload[138] & 1; }
    const uint8_t* Record(size_t offset) const { return payload.data() + 140 + offset; }
};

class OamDaemon : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        CaptureSends();
        ov_tpoam_time_of_day = ManualWall;
        ifaceId = cfg.AddInterface(1, "eth-oam");
        Send(cfg.PortParams());
        Send(cfg.Router(1));
        ScriptInterface(66, ifaceId, "eth-oam");
        Send(cfg.Interface(1, 1));
        ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) != nullptr; }));
    }
    void TearDown() override
    {
        Daemon::TearDown();
        ov_tpoam_transmit = ov_tpoam_iface_send;
        ov_tpoam_time_of_day = gettimeofday_fn;
    }
    static int gettimeofday_fn(struct timeval* tv) { return gettimeofday(tv, nullptr); }

    // An LSP range of `count` LSPs, labels out 300 + 10 n, in 500 + 10 n,
    // without continuity check: only the function's own packets leave.
    Range& NewRange(uint32_t count = 1, bool pw = false)
    {
        Range& r = cfg.AddRange(1, 1);
        Edit<uint8_t>(r, kCcCvType, 2);
        if (pw) {
            r.SetRangeType(Range::kPwRange);
            r.SetPwPerLsp(2);
            Edit<uint32_t>(r, kPwOutStart, 900);
            Edit<uint32_t>(r, kPwInStart, 1100);
        }
        r.SetLspCount(count);
        Edit<uint32_t>(r, kLspOutStart, 300);
        Edit<uint32_t>(r, kLspInStart, 500);
        Edit<uint32_t>(r, kLspOutStep, 10);
        Edit<uint32_t>(r, kLspInStep, 10);
        return r;
    }
    ov_tpoam_lsp_pw_range* Enable(uint32_t index = 1)
    {
        Send(cfg.RangeMsg(1, 1, index));
        range = RangeOf(1, 1, index);
        EXPECT_NE(range, nullptr);
        return range;
    }
    // Their timers run in 100 ms steps.
    void RunTo(int32_t at, int32_t step = 100) { Daemon::RunTo(at, step); }
    std::vector<int32_t> SendTimes(int32_t from = 0) const
    {
        std::vector<int32_t> out;
        for (const Sent& s : g_sent)
            if (s.at >= from) out.push_back(s.at);
        return out;
    }

    // A router trigger of `subcode` as the library writes it: the head
    // (client part and parameters), the count big-endian, the entries in
    // the processor's order.
    Bytes Trigger(uint8_t subcode, const Bytes& head, const std::vector<uint32_t>& sms, uint8_t option = 0x80,
                  uint32_t rangeIndex = 1)
    {
        Bytes payload = head;
        Append32(payload, uint32_t(sms.size()));
        for (uint32_t sm : sms) {
            AppendHost<uint32_t>(payload, 1);
            AppendHost<uint32_t>(payload, rangeIndex);
            AppendHost<uint32_t>(payload, sm);
        }
        return Frame(OV_TPOAM_CODE_ROUTER, subcode, option, payload);
    }
    // A frame of application 20 in network order.
    static Bytes Frame(uint8_t code, uint8_t subcode, uint8_t option, const Bytes& payload)
    {
        const size_t len = payload.size();
        Bytes f(12 + len, 0);
        f[0] = OV_TPOAM_APP_ID;
        f[2] = uint8_t((len + 8) >> 8);
        f[3] = uint8_t(len + 8);
        f[5] = 7;
        f[6] = code;
        f[7] = subcode;
        f[9] = option;
        f[10] = uint8_t(len >> 8);
        f[11] = uint8_t(len);
        std::copy(payload.begin(), payload.end(), f.begin() + 12);
        return f;
    }
    // The client part and router of sub-codes 5, 6, 10 and 11 (router
    // big-endian for 5 and 6, in the processor's order for 10 and 11).
    static Bytes ClientHead(uint8_t subcode, uint32_t router = 1)
    {
        Bytes head(132, 0);
        head[0] = 0xC1;
        head[131] = 0x1E;
        if (subcode == 5 || subcode == 6)
            Append32(head, router);
        else
            AppendHost<uint32_t>(head, router);
        return head;
    }
    static Bytes DmParams(uint32_t type, uint32_t reply, uint32_t iterations, uint32_t interval, uint32_t format,
                          uint16_t pad, uint8_t padResp, uint8_t tc, uint32_t timeout)
    {
        Bytes b;
        AppendHost(b, type);
        AppendHost(b, reply);
        AppendHost(b, iterations);
        AppendHost(b, interval);
        AppendHost(b, format);
        AppendHost(b, pad);
        b.push_back(padResp);
        b.push_back(tc);
        AppendHost(b, timeout);
        return b;
    }
    // Learned-information answers (application 20, code 2) of a sub-code.
    std::vector<Answer> Answers(uint8_t subcode)
    {
        Pump(1);
        std::vector<Answer> out;
        for (const Bytes& f : frames)
            if (f.size() >= 12 && f[0] == OV_TPOAM_APP_ID && f[6] == OV_TPOAM_CODE_ROUTER && f[7] == subcode) {
                Answer a;
                a.subcode = f[7];
                a.option = f[9];
                const size_t length = size_t(f[10] << 8 | f[11]);
                a.payload.assign(f.begin() + 12, f.begin() + 12 + long(std::min(length, f.size() - 12)));
                out.push_back(a);
            }
        return out;
    }

    Config cfg;
    uint32_t ifaceId = 0;
    ov_tpoam_lsp_pw_range* range = nullptr;
};

}  // namespace tpoamdtest
