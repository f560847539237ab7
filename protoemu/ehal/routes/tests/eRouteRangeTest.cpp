#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "eBGPNeighborRange.h"
#include "eBGPRouteRange.h"
#include "eClock.h"
#include "eRouteRange.h"
#include "testAddress.h"
#include "testArchiveUtil.h"
#include "testsupport/sourceScan.h"

namespace {

using testsupport::Ip;

std::vector<std::string> Routes(const EmProto_ERouteRange& r)
{
    std::vector<std::string> out;
    EmProto_EIPAddress a;
    int length = 0;
    for (unsigned i = 0; r.GetRoute(i, a, length); ++i) out.push_back(a.ToString() + "/" + std::to_string(length));
    return out;
}

EmProto_ERouteRange Range(const char* first, unsigned start, unsigned end, unsigned count)
{
    EmProto_ERouteRange r;
    r.SetAddress(Ip(first));
    r.SetMaskStart(start);
    r.SetMaskEnd(end);
    r.SetCount(count);
    return r;
}

class Neighbor : public EBGPNeighborRange {
public:
    Neighbor(int type, std::vector<uint32_t> path) : m_type(type), m_path(std::move(path)) {}
    int GetType() const override { return m_type; }
    void GetIDPath(std::vector<uint32_t>& path) const override { path = m_path; }

private:
    int m_type;
    std::vector<uint32_t> m_path;
};

std::vector<uint16_t> FirstSegmentNumbers(const EBGPAttribute& a)
{
    const EBGPASSegment* s = a.GetSegment(a.GetFirstSegmentID());
    return s ? s->GetASNumbers() : std::vector<uint16_t>();
}

}  // namespace

TEST(RouteRange, Routes)
{
    EmProto_ERouteRange r = Range("10.0.0.0", 24, 24, 3);
    EXPECT_EQ(Routes(r), (std::vector<std::string>{"10.0.0.0/24", "10.0.1.0/24", "10.0.2.0/24"}));
    EmProto_EIPMaskedAddress m;
    EXPECT_TRUE(r.GetRoute(2, m));
    EXPECT_EQ(m.ToString(), "10.0.2.0");
    EXPECT_EQ(m.GetPrefixLength(), 24u);
    EXPECT_FALSE(r.GetRoute(3, m));
    EmProto_EIpRoutePrefix prefix;
    EXPECT_TRUE(r.GetRoute(1, prefix));
    EXPECT_EQ(prefix.ToString(), "10.0.1.0/24");
    EXPECT_EQ(prefix.GetPrefixLength(), 24);
    EXPECT_FALSE(r.GetRoute(3, prefix));

    r.SetRouteOrder(4, 2);
    EXPECT_EQ(Routes(r), (std::vector<std::string>{"10.0.0.0/24", "10.0.2.0/24", "10.0.4.0/24"}));
    r.SetRouteOrder(1, 0);
    EXPECT_EQ(Routes(r), (std::vector<std::string>{"10.0.2.0/24", "10.0.1.0/24", "10.0.0.0/24"}));

    // Counts are held at what the space allows; the range keeps what it was given.
    EmProto_ERouteRange top = Range("223.255.0.0", 24, 24, 1000000);
    EXPECT_EQ(top.GetCount(), 1000000u);
    EXPECT_EQ(top.GetAvailableCount(), 256u);
    EXPECT_EQ(top.SetCount(1000000), 256u);
}

TEST(RouteRange, MaskSetters)
{
    EmProto_ERouteRange r;
    EXPECT_TRUE(r.SetMaskStart(40));
    EXPECT_EQ(r.GetMaskStart(), 32u);
    EXPECT_EQ(r.GetMaskEnd(), 32u);
    EXPECT_FALSE(r.SetMaskStart(24));
    EXPECT_EQ(r.GetMaskEnd(), 32u);
    EXPECT_TRUE(r.SetMaskEnd(8));
    EXPECT_EQ(r.GetMaskEnd(), 24u);
    EXPECT_FALSE(r.SetMask(16));
    EXPECT_EQ(r.GetMaskStart(), 16u);
    EXPECT_EQ(r.GetMaskEnd(), 16u);
    EXPECT_TRUE(r.SetMasks(33));
    EXPECT_EQ(r.GetMaskEnd(), 32u);

    struct Row {
        int length;
        std::vector<unsigned char> mask;
    } rows[] = {{20, {0xFF, 0xFF, 0xF0, 0x00}}, {0, {0, 0, 0, 0}}, {-3, {0, 0, 0, 0}},
                {33, {0xFF, 0xFF, 0xFF, 0xFF}}, {1, {0x80, 0, 0, 0}}};
    for (const Row& row : rows) {
        EmProto_EBlob blob;
        EmProto_ERouteRange::MaskFromPrefixLength(row.length, blob);
        EXPECT_EQ(std::vector<unsigned char>(blob.GetData(), blob.GetData() + blob.GetSize()), row.mask);
    }
}

TEST(RouteRange, PartialFlapWindow)
{
    EmProto_ERouteRange r = Range("10.0.0.0", 24, 24, 100);
    r.SetFlapFromIndex(7);
    r.SetFlapToIndex(5);
    EXPECT_EQ(r.GetFlapFromIndex(), 5u);
    r.SetFlapFromIndex(10);
    EXPECT_EQ(r.GetFlapToIndex(), 10u);
    r.SetFlapToIndex(20);
    r.SetPartialFlap(true);
    EXPECT_EQ(r.GetEffectiveCount(), 100u);
    EXPECT_EQ(r.GetFlapRouteCount(), 10u);
    r.SetFlapState(EmProto_ERouteRange::kUpRunning);
    EXPECT_EQ(r.GetEffectiveCount(), 10u);
    EmProto_EIPAddress a;
    int length = 0;
    ASSERT_TRUE(r.GetRoute(0, a, length));
    EXPECT_EQ(a.ToString(), "10.0.10.0");
    EXPECT_FALSE(r.GetRoute(10, a, length));
    r.SetFlapToIndex(200);
    EXPECT_EQ(r.GetEffectiveCount(), 90u);
    r.SetFlapFromIndex(150);
    EXPECT_EQ(r.GetEffectiveCount(), 0u);

    r.ResetFlapCursor();
    r.SetFlapFromIndex(10);
    r.SetFlapToIndex(12);
    EXPECT_FALSE(r.IsFlapPassDone());
    EXPECT_EQ(r.NextFlapIndex(), 0u);
    EXPECT_EQ(r.NextFlapIndex(), 1u);
    EXPECT_TRUE(r.IsFlapPassDone());
}

TEST(RouteRange, FlapStateMachine)
{
    EmProto_Clock::ScopedManualClock clock;
    EmProto_ERouteRange r = Range("10.0.0.0", 24, 24, 4);
    EmProto_EFlapInfo flap;
    flap.Enable();
    flap.SetUpTime(30);
    flap.SetDownTime(10);
    r.SetFlapInfo(flap);

    EXPECT_FALSE(r.CheckFlapTimer());
    r.StartFlapTimer();
    EXPECT_EQ(r.GetFlapState(), EmProto_ERouteRange::kUpRunning);
    EXPECT_EQ(r.GetFlapTimer().GetDuration(), 30000);
    r.StartFlapTimer();  // running: nothing
    EXPECT_EQ(r.GetFlapState(), EmProto_ERouteRange::kUpRunning);
    clock->Advance(29999);
    EXPECT_FALSE(r.CheckFlapTimer());
    r.NextFlapIndex();
    clock->Advance(1);
    EXPECT_TRUE(r.CheckFlapTimer());
    EXPECT_EQ(r.GetFlapState(), EmProto_ERouteRange::kUpOver);
    EXPECT_EQ(r.NextFlapIndex(), 0u);
    EXPECT_FALSE(r.CheckFlapTimer());

    r.StartFlapTimer();
    EXPECT_EQ(r.GetFlapState(), EmProto_ERouteRange::kDownRunning);
    EXPECT_EQ(r.GetFlapTimer().GetDuration(), 10000);
    clock->Advance(10000);
    EXPECT_TRUE(r.CheckFlapTimer());
    EXPECT_EQ(r.GetFlapState(), EmProto_ERouteRange::kDownOver);
    r.StartFlapTimer();
    EXPECT_EQ(r.GetFlapState(), EmProto_ERouteRange::kUpRunning);

    // Disabled flapping arms nothing: the timer never runs out.
    EmProto_ERouteRange quiet = Range("10.0.0.0", 24, 24, 4);
    quiet.StartFlapTimer();
    EXPECT_EQ(quiet.GetFlapState(), EmProto_ERouteRange::kUpRunning);
    clock->Advance(1000000);
    EXPECT_FALSE(quiet.CheckFlapTimer());
}

// The flap machine as it behaves, every state by every way in: the two
// timer calls (before and after the phase's time), the resets of the range,
// and the state set from outside; each cell the state after, what the check
// returned, the timer armed and where the cursor stands.
TEST(RouteRange, FlapMachineGolden)
{
    using R = EmProto_ERouteRange;
    static const char* const names[] = {"NotFlapping", "DownOver", "UpOver", "DownRunning", "UpRunning"};
    struct Way {
        const char* name;
        std::function<bool(R&, EmProto_Clock::ManualClock&)> apply;
    };
    const Way ways[] = {
        {"Start", [](R& r, EmProto_Clock::ManualClock&) { r.StartFlapTimer(); return false; }},
        {"Check", [](R& r, EmProto_Clock::ManualClock&) { return r.CheckFlapTimer(); }},
        {"Check after 30 s",
         [](R& r, EmProto_Clock::ManualClock& clock) {
             clock.Advance(30000);
             return r.CheckFlapTimer();
         }},
        {"Reset", [](R& r, EmProto_Clock::ManualClock&) { r.Reset(); return false; }},
        {"ResetAttributesToDefaults", [](R& r, EmProto_Clock::ManualClock&) { r.ResetAttributesToDefaults(); return false; }},
        {"ApplyInternalPeerDefaults", [](R& r, EmProto_Clock::ManualClock&) { r.ApplyInternalPeerDefaults(); return false; }},
        {"ApplyExternalPeerDefaults", [](R& r, EmProto_Clock::ManualClock&) { r.ApplyExternalPeerDefaults(); return false; }},
        {"SerializeIn",
         [](R& r, EmProto_Clock::ManualClock&) {
             EmProto_EArchive ar = TestReader(ArchiveText(r));
             r.SerializeIn(ar);
             return false;
         }},
        {"SetFlapState(DownOver)", [](R& r, EmProto_Clock::ManualClock&) { r.SetFlapState(R::kDownOver); return false; }},
        {"SetFlapState(UpRunning)", [](R& r, EmProto_Clock::ManualClock&) { r.SetFlapState(R::kUpRunning); return false; }},
        {"SetFlapState(NotFlapping)", [](R& r, EmProto_Clock::ManualClock&) { r.SetFlapState(R::kNotFlapping); return false; }},
    };
    std::string got;
    for (bool enabled : {true, false}) {
        for (int state = R::kNotFlapping; state <= R::kUpRunning; ++state) {
            for (const Way& way : ways) {
                EmProto_Clock::ScopedManualClock clock;
                R r = Range("10.0.0.0", 24, 24, 4);
                EmProto_EFlapInfo flap;
                if (enabled) flap.Enable();
                flap.SetUpTime(30);
                flap.SetDownTime(10);
                r.SetFlapInfo(flap);
                // A running timer of 20 s, two routes into the pass.
                r.StartFlapTimer();
                clock->Advance(10000);
                r.SetFlapState(static_cast<R::FlapState>(state));
                r.NextFlapIndex();
                r.NextFlapIndex();
                const bool result = way.apply(r, *clock);
                got += std::string(enabled ? "flapping " : "still ") + names[state] + " x " + way.name + " -> " +
                       names[r.GetFlapState()] + (result ? " true" : " false") + ", timer " +
                       std::to_string(r.GetFlapTimer().GetDuration()) + " ms, cursor " +
                       std::to_string(r.NextFlapIndex()) + "\n";
            }
        }
    }
    EXPECT_EQ(got, testsupport::SourceText(PROTOEMU_TEST_DATA_DIR "/flap_machine.golden"));
}

// Every event has a row in every state, under every fact: the public calls
// never meet an event the machine does not take. A number outside the
// states names no event and changes nothing.
TEST(RouteRangeFlapTable, EveryEventHasARowInEveryState)
{
    using R = EmProto_ERouteRange;
    const R::FlapMachine& table = R::FlapTable();
    for (int state = R::kNotFlapping; state <= R::kUpRunning; ++state)
        for (int event = 0; event < R::kFlapEventCount; ++event)
            for (EStateTable::Facts facts : {EStateTable::Facts{0}, R::kFlapTimerExpired})
                EXPECT_NE(table.Find(state, static_cast<R::FlapEvent>(event), facts), nullptr)
                    << table.StateName(state) << " x " << table.EventName(static_cast<R::FlapEvent>(event));
    R r = Range("10.0.0.0", 24, 24, 4);
    r.SetFlapState(R::kUpOver);
    r.SetFlapState(static_cast<R::FlapState>(7));
    EXPECT_EQ(r.GetFlapState(), R::kUpOver);
}

// The flap state is the table library's, which only the table's Apply
// writes; the range applies its table in one place.
TEST(RouteRangeFlapTable, OnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<EmProto_ERouteRange::FlapStateCell>);
    const std::string header = testsupport::SourceText("protoemu/ehal/routes/include/eRouteRange.h");
    EXPECT_NE(header.find("    FlapStateCell m_flapState;"), std::string::npos);
    const std::string text = testsupport::SourceText("protoemu/ehal/routes/eRouteRange.cpp");
    ASSERT_FALSE(text.empty());
    std::map<std::string, int> applies;
    for (const std::string& f : testsupport::FunctionsUsing(text, ".Apply(")) ++applies[f];
    EXPECT_EQ(applies, (std::map<std::string, int>{{"EmProto_ERouteRange::ApplyFlap", 1}}));
}

TEST(RouteRange, OrderStepAndNormalize)
{
    EmProto_ERouteRange r;
    int order = 0, step = 0;
    r.SetRouteOrder(4, 0);
    r.GetRouteOrder(order, step);
    EXPECT_EQ(step, 1);
    r.SetRouteOrder(5, 0);
    r.GetRouteOrder(order, step);
    EXPECT_EQ(order, 5);
    EXPECT_EQ(step, 0);

    r.SetAddress(Ip("223.255.255.0"));
    r.SetMaskStart(24);
    r.SetMaskEnd(25);
    r.SetCount(10);
    EXPECT_TRUE(r.Normalize());
    EXPECT_EQ(r.GetCount(), 3u);
    r.GetRouteOrder(order, step);
    EXPECT_EQ(step, 1);
    EXPECT_FALSE(r.Normalize());

    // Lengths read from an archive are not clamped until normalised.
    EmProto_ERouteRange fromArchive;
    EmProto_ERouteRange source = Range("10.0.0.0", 24, 24, 1);
    std::string text = ArchiveText(source);
    const std::string masks = "24 24 1 ";
    text.replace(text.find(masks), masks.size(), "40 50 1 ");
    fromArchive = FromArchiveText<EmProto_ERouteRange>(text);
    EXPECT_EQ(fromArchive.GetMaskStart(), 40u);
    EXPECT_EQ(fromArchive.GetGenerator().GetFirstLength(), 32);
    EXPECT_TRUE(fromArchive.Normalize());
    EXPECT_EQ(fromArchive.GetMaskStart(), 32u);
    EXPECT_EQ(fromArchive.GetMaskEnd(), 32u);
}

TEST(RouteRange, ContainsAndWithin)
{
    EmProto_ERouteRange r = Range("10.0.0.5", 24, 24, 3);
    EmProto_EIPMaskedAddress p;
    p.EmProto_EIPAddress::operator=(Ip("10.0.2.0"));
    p.SetPrefixLength(24);
    EXPECT_TRUE(r.Contains(p));
    p.EmProto_EIPAddress::operator=(Ip("10.0.0.0"));
    EXPECT_TRUE(r.Contains(p));
    p.EmProto_EIPAddress::operator=(Ip("10.0.3.0"));
    EXPECT_FALSE(r.Contains(p));
    p.EmProto_EIPAddress::operator=(Ip("10.0.1.0"));
    p.SetPrefixLength(25);
    EXPECT_FALSE(r.Contains(p));

    EXPECT_TRUE(r.IsFirstAddressWithin(0x0A000000, 0x0A0000FF, 0xFFFFFF00, 24));
    EXPECT_FALSE(r.IsFirstAddressWithin(0x0A000000, 0x0A0000FF, 0xFFFFFF00, 16));
    EXPECT_FALSE(r.IsFirstAddressWithin(0x0A000100, 0x0A0001FF, 0xFFFFFF00, 24));
}

TEST(RouteRange, AdvanceToBlock)
{
    EmProto_ERouteRange r = Range("10.0.0.0", 24, 24, 4);
    r.AdvanceToBlock(2);
    EXPECT_EQ(r.GetAddress().ToString(), "10.0.0.0");
    r.SetUniqueRoutes(true);
    r.AdvanceToBlock(2);
    EXPECT_EQ(r.GetAddress().ToString(), "10.0.8.0");
    EXPECT_EQ(r.GetCount(), 4u);
    EXPECT_EQ(Routes(r).back(), "10.0.11.0/24");
}

TEST(RouteRange, ArchiveVersionTable)
{
    EmProto_ERouteRange r = Range("10.1.0.0", 16, 18, 9);
    r.SetEnabled(true);
    r.SetPartialFlap(true);
    r.SetFlapToIndex(8);
    r.SetFlapFromIndex(3);
    r.SetUniqueRoutes(true);
    r.SetRouteOrder(5, 6);
    r.SetMetric(7);
    const std::string address = ArchiveText(Ip("10.1.0.0"));
    const std::string tail = "16 18 9 " + ArchiveText(r.GetAttributes()) + ArchiveText(r.GetRouteConfig());
    EXPECT_EQ(ArchiveText(r), "806424857 1 1 3 8 1 5 6 7 " + address + tail);

    // Each version reads the fields it has; the others keep their values.
    struct Case {
        int version;
        std::string fields;
        bool enabled, partial;
        unsigned from, to;
        bool unique;
        int order, step;
        unsigned metric;
    } cases[] = {
        {0x30111119, "0 1 3 8 1 5 6 7 ", false, true, 3, 8, true, 5, 6, 7},
        {0x30111118, "1 3 8 1 5 6 7 ", true, true, 3, 8, true, 5, 6, 7},
        {0x30111117, "9 3 8 1 5 6 7 ", true, true, 3, 8, true, 5, 6, 7},
        {0x30111116, "3 8 1 5 6 7 ", true, false, 3, 8, true, 5, 6, 7},
        {0x30111115, "8 1 5 6 7 ", true, false, 0, 8, true, 5, 6, 7},
        {0x30111114, "1 5 6 7 ", true, false, 0, 0, true, 5, 6, 7},
        {0x30111113, "5 6 7 ", true, false, 0, 0, false, 5, 6, 7},
        {0x30111112, "7 ", true, false, 0, 0, false, 4, 1, 7},
        {0x30111111, "", true, false, 0, 0, false, 4, 1, 0},
    };
    for (const Case& c : cases) {
        EmProto_ERouteRange back;
        EmProto_EArchive ar = TestReader(std::to_string(c.version) + " " + c.fields + address + tail);
        ar >> back;
        SCOPED_TRACE(c.version);
        EXPECT_TRUE(ar.AtEnd());
        EXPECT_EQ(back.IsEnabled(), c.enabled);
        EXPECT_EQ(back.IsPartialFlap(), c.partial);
        EXPECT_EQ(back.GetFlapFromIndex(), c.from);
        EXPECT_EQ(back.GetFlapToIndex(), c.to);
        EXPECT_EQ(back.IsUniqueRoutes(), c.unique);
        int order = 0, step = 0;
        back.GetRouteOrder(order, step);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(back.GetMetric(), c.metric);
        EXPECT_EQ(back.GetAddress().ToString(), "10.1.0.0");
        EXPECT_EQ(back.GetCount(), 9u);
        EXPECT_EQ(back.GetGenerator().GetCount(), 9u);
        EXPECT_EQ(back.GetFlapState(), 0);
    }

    for (const char* bad : {"806424858 ", "806424848 ", ""}) {
        EXPECT_EQ(SerializeErrorOf([bad] { FromArchiveText<EmProto_ERouteRange>(bad); }),
                  "EmProto_ERouteRange::SerializeIn");
    }
}

TEST(RouteRange, EqualityCopySwap)
{
    EmProto_ERouteRange a = Range("10.0.0.0", 24, 24, 3);
    EmProto_ERouteRange b = a;
    b.SetEnabled(true);
    b.SetFlapState(EmProto_ERouteRange::kDownRunning);
    EXPECT_TRUE(a == b);
    b.SetMetric(1);
    EXPECT_FALSE(a == b);
    b = a;
    EBGPAttribute med;
    med.SetMultiExitDisc(5);
    b.AddAttribute(med);
    EXPECT_FALSE(a == b);

    EmProto_ERouteRange c = Range("20.0.0.0", 8, 8, 2);
    c.NextFlapIndex();
    a.Swap(c);
    EXPECT_EQ(a.GetAddress().ToString(), "20.0.0.0");
    EXPECT_EQ(a.NextFlapIndex(), 1u);
    EXPECT_EQ(Routes(c).size(), 3u);
    EXPECT_EQ(Routes(a), (std::vector<std::string>{"20.0.0.0/8", "21.0.0.0/8"}));
}

TEST(RouteRange, FieldEdits)
{
    EmProto_ERouteRange a = Range("10.0.0.0", 24, 24, 3), b;
    std::vector<EmProto_ERouteRange*> list{&a, nullptr, &b};
    auto edit = [&list](std::vector<uint32_t> path, const std::string& value) {
        EmProto_EArchive ar = TestReader(value);
        return EmProto_ERouteRange::ApplyFieldEdit(list, path, ar);
    };
    EXPECT_TRUE(edit({1}, ArchiveText(Ip("30.0.0.0"))));
    EXPECT_EQ(b.GetAddress().ToString(), "30.0.0.0");
    EXPECT_TRUE(edit({4}, "40 "));
    EXPECT_EQ(b.GetMaskStart(), 32u);
    EXPECT_TRUE(edit({2}, "8 "));
    EXPECT_TRUE(edit({3}, "9 "));
    EXPECT_EQ(a.GetMaskEnd(), 9u);
    EXPECT_TRUE(edit({5}, "5 "));
    EXPECT_EQ(Routes(a).size(), 5u);
    EXPECT_TRUE(edit({6}, "2 "));
    EXPECT_TRUE(edit({7}, "4 "));
    EXPECT_EQ(a.GetFlapToIndex(), 4u);
    EXPECT_TRUE(edit({9}, "12 "));
    EXPECT_EQ(b.GetMetric(), 12u);

    EBGPRouteConfig config;
    config.SetPackingHigh(77);
    EXPECT_TRUE(edit({10}, ArchiveText(config)));
    EXPECT_EQ(a.GetRouteConfig().GetPackingHigh(), 77);
    EXPECT_TRUE(edit({10, 2}, "66 "));
    EXPECT_EQ(b.GetRouteConfig().GetPackingLow(), 66);
    EBGPAttributeList attributes;
    attributes.RemoveAttributeOfType(4);
    EXPECT_TRUE(edit({11}, ArchiveText(attributes)));
    EXPECT_EQ(a.GetAttributeCount(), 3u);

    for (std::vector<uint32_t> path : {std::vector<uint32_t>{}, {0}, {8}, {12}}) {
        EmProto_EArchive ar = TestReader("1 ");
        EXPECT_FALSE(EmProto_ERouteRange::ApplyFieldEdit(list, path, ar));
        EXPECT_EQ(ar.GetReadPosition(), 0u);
    }
    std::vector<EmProto_ERouteRange*> empty;
    EmProto_EArchive ar = TestReader("1 ");
    EXPECT_FALSE(EmProto_ERouteRange::ApplyFieldEdit(empty, {9}, ar));
}

TEST(RouteRange, DefaultsForPeers)
{
    EmProto_ERouteRange r;
    EXPECT_EQ(r.GetAttributeCount(), 4u);
    r.SetFlapState(EmProto_ERouteRange::kUpRunning);
    r.ApplyInternalPeerDefaults();
    EXPECT_EQ(r.GetAttributeCount(), 5u);
    EXPECT_TRUE(r.IsAttributeOfTypeEnabled(2));
    EXPECT_TRUE(r.IsAttributeOfTypeEnabled(5));
    EXPECT_EQ(r.GetRouteConfig().GetPrependAsMode(), 0u);
    EXPECT_EQ(r.GetFlapState(), 0);

    r.ApplyExternalPeerDefaults();
    EXPECT_TRUE(r.HasAttributeOfType(5));
    EXPECT_FALSE(r.IsAttributeOfTypeEnabled(5));
    EXPECT_EQ(r.GetRouteConfig().GetPrependAsMode(), 1u);
    EBGPAttribute lp;
    EXPECT_TRUE(r.GetAttribute(5, lp));
    EXPECT_EQ(lp.GetLocalPref(), 0u);
    EXPECT_FALSE(r.GetAttribute(9, lp));
    EXPECT_EQ(lp.GetTypeCode(), 9);
}

TEST(BGPRouteRange, ArchiveAndIds)
{
    EBGPRouteRange r;
    r.SetID(4);
    r.SetEnabled(true);
    const std::string inner = ArchiveText(static_cast<const EmProto_ERouteRange&>(r));
    EXPECT_EQ(ArchiveText(r), "17829890 4 " + inner);
    EBGPRouteRange back = FromArchiveText<EBGPRouteRange>(ArchiveText(r));
    EXPECT_EQ(back.GetID(), 4u);
    EXPECT_TRUE(back.IsEnabled());

    // The older form's flag overrides the inner range's.
    EBGPRouteRange old = FromArchiveText<EBGPRouteRange>("17829889 6 0 " + inner);
    EXPECT_EQ(old.GetID(), 6u);
    EXPECT_FALSE(old.IsEnabled());
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPRouteRange>("17829891 "); }), "EBGPRouteRange::SerializeIn");

    Neighbor neighbor(EBGPNeighborRange::kInternal, {3, 9});
    EBGPRouteRangeMap map(&neighbor);
    auto it = map.AddCopy(r);
    EBGPRouteRange* stored = map.GetItem(it);
    ASSERT_NE(stored, nullptr);
    std::vector<uint32_t> path;
    stored->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{3, 9, 1}));
    const EBGPAttribute* origin = stored->FindAttributeOfType(1);
    ASSERT_NE(origin, nullptr);
    origin->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{3, 9, 1, 1}));
    EXPECT_EQ(stored->GetAttributeByID(2)->GetTypeCode(), 3);

    EBGPRouteRange copy(*stored);
    copy.GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1}));
    copy.FindAttributeOfType(1)->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 1}));

    EmProto_ERouteRange plain = Range("10.0.0.0", 24, 24, 2);
    copy.AssignRouteRange(plain);
    EXPECT_EQ(copy.GetID(), 1u);
    EXPECT_EQ(copy.GetCount(), 2u);
    copy.AssignRouteRange(back);
    EXPECT_EQ(copy.GetID(), 4u);
    copy.Reset();
    EXPECT_EQ(copy.GetID(), 0u);
}

TEST(BGPRouteRange, NeighborDefaultsAndNextHop)
{
    Neighbor internal(EBGPNeighborRange::kInternal, {1});
    internal.SetAddress(Ip("192.0.2.7"));
    EBGPRouteRange r;
    r.ApplyNeighborDefaults(internal);
    EXPECT_TRUE(r.IsAttributeOfTypeEnabled(5));
    EXPECT_EQ(r.GetRouteConfig().GetPrependAsMode(), 0u);
    EBGPAttribute nextHop;
    ASSERT_TRUE(r.GetAttribute(3, nextHop));
    EmProto_EBlob bytes;
    ASSERT_TRUE(nextHop.GetNextHop(bytes));
    EXPECT_EQ(std::vector<unsigned char>(bytes.GetData(), bytes.GetData() + 4),
              (std::vector<unsigned char>{192, 0, 2, 7}));

    Neighbor external(EBGPNeighborRange::kExternal, {1});
    EBGPRouteRange e;
    e.GetRouteConfig().SetNextHopValueMode(0);
    e.GetRouteConfig().SetNextHopIncrementMode(0);
    e.ApplyNeighborDefaults(external);
    EXPECT_EQ(e.GetRouteConfig().GetPrependAsMode(), 1u);
    EXPECT_EQ(e.GetRouteConfig().GetNextHopIncrementMode(), 0u);
    ASSERT_TRUE(e.GetAttribute(3, nextHop));
    nextHop.GetNextHop(bytes);
    EXPECT_EQ(std::vector<unsigned char>(bytes.GetData(), bytes.GetData() + 4), (std::vector<unsigned char>{0, 0, 0, 0}));
}

TEST(BGPRouteRange, PrependLocalAs)
{
    struct Row {
        uint32_t mode;
        uint8_t type;  // of the first segment afterwards
        std::vector<uint16_t> first;
        unsigned segments;
    } rows[] = {
        {0, 2, {10, 20}, 1}, {1, 2, {65000}, 2}, {2, 1, {65000}, 2},       {3, 3, {65000}, 2},
        {4, 4, {65000}, 2},  {5, 2, {65000, 10, 20}, 1}, {9, 0, {65000}, 2},
    };
    for (const Row& row : rows) {
        EBGPRouteRange r;
        EBGPAttribute path;
        path.SetTypeCode(2);
        path.SetEnabled(true);
        EBGPASSegment s;
        s.SetType(2);
        s.SetEnabled(true);
        s.AddASNumber(10);
        s.AddASNumber(20);
        path.AddSegment(s);
        r.AddAttribute(path);
        r.SetPrependAsMode(row.mode);
        r.PrependLocalAs(65000);
        EBGPAttribute out;
        ASSERT_TRUE(r.GetAttribute(2, out));
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(out.GetSegmentCount(), row.segments);
        EXPECT_EQ(FirstSegmentNumbers(out), row.first);
        EXPECT_EQ(out.GetSegment(out.GetFirstSegmentID())->GetType(), row.type);
        EXPECT_TRUE(out.GetSegment(out.GetFirstSegmentID())->IsEnabled());
    }

    // Mode 5 with no segment to extend starts the path with a sequence.
    EBGPRouteRange empty;
    empty.SetPrependAsMode(5);
    empty.PrependLocalAs(7);
    EBGPAttribute out;
    ASSERT_TRUE(empty.GetAttribute(2, out));
    EXPECT_EQ(FirstSegmentNumbers(out), (std::vector<uint16_t>{7}));
    EXPECT_EQ(out.GetSegment(out.GetFirstSegmentID())->GetType(), 2);

    EBGPRouteRange none;
    none.SetPrependAsMode(0);
    none.PrependLocalAs(7);
    EXPECT_FALSE(none.HasAttributeOfType(2));
}
