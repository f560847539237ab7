// A port that comes and goes: configured (router, interface, a protected
// pair of ranges with continuity check, a range of PWs) and cleared again
// many times, the daemon holds its memory flat: every typed-memory counter
// returns to where the first round left it; and a daemon with workers
// ends every worker's NSM session with it.
#include "pal_memory.h"
#include "tpoamd_test_support.h"

using namespace tpoamdtest;

namespace {

class PortCycles : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        CaptureSends();
        ifaceId = cfg.AddInterface(1, "eth-m");
        Range& p = cfg.AddRange(1, 1);
        p.SetRangeRole(Range::kRoleProtect);
        p.SetLspCount(3);
        Edit<uint8_t>(p, kProtectionType, 2);
        Edit<uint32_t>(p, kLspOutStart, 700);
        Edit<uint32_t>(p, kLspInStart, 900);
        Range& w = cfg.AddRange(1, 1);
        w.SetRangeRole(Range::kRoleWorking);
        Edit<uint32_t>(w, kLspOutStart, 1700);
        Edit<uint32_t>(w, kLspInStart, 1900);
        EmProto_EComponentId path;
        p.GetIDPath(path);
        w.SetProtectRange(path);
        Range& pw = cfg.AddRange(1, 1);
        pw.SetRangeType(Range::kPwRange);
        pw.SetPwPerLsp(2);
        pw.SetLspCount(2);
        Edit<uint32_t>(pw, kLspOutStart, 2700);
        Edit<uint32_t>(pw, kLspInStart, 2900);
        Edit<uint32_t>(pw, kPwOutStart, 3700);
        Edit<uint32_t>(pw, kPwInStart, 3900);
    }
    void TearDown() override
    {
        Daemon::TearDown();
        ov_tpoam_transmit = ov_tpoam_iface_send;
    }
    // One life of the port: configured, running a while, cleared.
    void Round()
    {
        Send(cfg.PortParams());
        Send(cfg.Router(1));
        ScriptInterface(78, ifaceId, "eth-m");
        Send(cfg.Interface(1, 1));
        ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) != nullptr; }));
        for (uint32_t range : {1u, 2u, 3u}) Send(cfg.RangeMsg(1, 1, range));
        ASSERT_NE(RangeOf(1, 1, 2), nullptr);
        ASSERT_NE(RangeOf(1, 1, 3), nullptr);
        RunTo(ManualClock::now + 3000, 50);
        frames.clear();
        Send({1, 0, 0, 8, 0, 1, 2, 0, 0, 0, 0, 0});
        ManualClock::now += 1000;
        Pump();
        bool echoed = false;
        for (const Bytes& f : frames) echoed |= f.size() == 12 && f[0] == 1 && f[6] == 2;
        ASSERT_TRUE(echoed);
        ASSERT_EQ(Router(1), nullptr);
    }
    static std::vector<uint32_t> Counts()
    {
        std::vector<uint32_t> counts(PAL_MEM_TYPE_COUNT);
        for (int type = 0; type < PAL_MEM_TYPE_COUNT; type++)
            counts[size_t(type)] = pal_mem_count(pal_mem_ctx_get(), type);
        return counts;
    }
    Config cfg;
    uint32_t ifaceId = 0;
};

TEST_F(PortCycles, APortConfiguredAndClearedManyTimesHoldsItsMemoryFlat)
{
    Round();
    const std::vector<uint32_t> start = Counts();
    for (int round = 0; round < 10; round++) {
        Round();
        if (HasFatalFailure()) return;
    }
    const std::vector<uint32_t> end = Counts();
    for (int type = 0; type < PAL_MEM_TYPE_COUNT; type++) {
        const mtype_row* row = mtype_lookup(type);
        EXPECT_EQ(end[size_t(type)], start[size_t(type)]) << (row && row->name ? row->name : "") << " (" << type << ")";
    }
}

// With workers every worker keeps an NSM session of its own: the daemon's
// end closes each one (its client freed on its thread), so the NSM server
// sees all of them go.
class WorkersEnd : public Daemon {
protected:
    void SetUp() override
    {
        workers = 2;
        Daemon::SetUp();
    }
};

TEST_F(WorkersEnd, EveryWorkersNsmSessionEndsWithTheDaemon)
{
    ASSERT_EQ(nsm->Connections(), 2);
    End();
    EXPECT_TRUE(testsupport::Eventually([&] { return nsm->Connections() == 0; }, std::chrono::seconds(10),
                                        std::chrono::milliseconds(10)))
        << nsm->Connections() << " sessions still open";
}

}  // namespace
