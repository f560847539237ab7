// RIP route ranges: archive forms old and new, field edits, paths, copies,
// and the engine's table entry taking a configured range over.
#include <gtest/gtest.h>

#include "eClock.h"
#include "eRIPRouteRange.h"
#include "eRIPRouter.h"
#include "eRIPRouterTableEntry.h"
#include "eRouteRange.h"
#include "ripTestSupport.h"

using namespace riptest;

namespace {

EmProto_EFlapInfo Flapping(int upCount)
{
    EmProto_EFlapInfo flap;
    flap.SetEnabled(true);
    flap.SetUpCount(upCount);
    flap.SetDownTimes(9);
    return flap;
}

// The fields of a range the RIP part adds, and the networks it holds.
void ExpectSame(const ERIPRouteRange& a, const ERIPRouteRange& b)
{
    EXPECT_EQ(a.GetLocalId(), b.GetLocalId());
    EXPECT_EQ(a.GetFlapInfo(), b.GetFlapInfo());
    EXPECT_EQ(a.GetRouteTag(), b.GetRouteTag());
    EXPECT_EQ(a.GetNextHop(), b.GetNextHop());
    EXPECT_EQ(a.GetMetric(), b.GetMetric());
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(a.IsEnabled(), b.IsEnabled());
    EXPECT_EQ(a.GetStep(), b.GetStep());
}

}  // namespace

TEST(RIPRouteRangeArchive, NewRangeWritesVersionOneAndReadsBack)
{
    ERIPRouteRange fresh;
    const std::string generic = Bytes(static_cast<const EmProto_EAnyIpRouteRange&>(fresh));
    // Version 1, local ID 0, the default flap settings, route tag 0, next
    // hop 0.0.0.0, metric 1, then the networks.
    EXPECT_EQ(Bytes(fresh), "1 0 " + Bytes(EmProto_EFlapInfo()) + "0 " + Bytes(EmProto_EIPAddress()) + "1 " + generic);

    ERIPRouteRange range = Range("10.2.0.0", 16, 40, 7);
    range.SetID(5);
    range.SetFlapInfo(Flapping(3));
    range.SetRouteTag(0xBEEF);
    range.SetNextHop(Ip("192.0.2.254"));
    ERIPRouteRange back;
    Read(back, Bytes(range));
    ExpectSame(back, range);
    EXPECT_EQ(Bytes(back), Bytes(range));
}

TEST(RIPRouteRangeArchive, LegacyFormsTakeTheStoredRange)
{
    EmProto_ERouteRange stored;
    stored.SetAddress(Ip("172.16.4.0"));
    stored.SetMaskStart(22);
    stored.SetMaskEnd(24);
    stored.SetCount(12);
    stored.SetMetric(6);
    struct Case {
        uint32_t version;
        bool storedEnabled;
        bool flagInFront;  // the bool the older form holds before the route tag
        bool enabled;
    } cases[] = {
        {ERIPRouteRange::kVersionLegacyRange, true, false, true},
        {ERIPRouteRange::kVersionLegacyRange, false, false, false},
        {ERIPRouteRange::kVersionLegacyRangeFlag, true, false, false},
        {ERIPRouteRange::kVersionLegacyRangeFlag, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + (c.storedEnabled ? " stored on" : " stored off"));
        stored.SetEnabled(c.storedEnabled);
        EmProto_EArchive ar = Writer();
        ar << c.version << 9u << Flapping(2);
        if (c.version == ERIPRouteRange::kVersionLegacyRangeFlag) ar << c.flagInFront;
        ar << static_cast<unsigned short>(77) << Ip("10.0.0.1");
        stored.SerializeOut(ar);
        ERIPRouteRange range;
        range.SetMetric(99);
        Read(range, ar.ToText());
        EXPECT_EQ(range.GetLocalId(), 9u);
        EXPECT_EQ(range.GetFlapInfo(), Flapping(2));
        EXPECT_EQ(range.GetRouteTag(), 77);
        EXPECT_EQ(range.GetNextHop(), Ip("10.0.0.1"));
        EXPECT_EQ(range.GetAddress(), Ip("172.16.4.0"));
        EXPECT_EQ(range.GetMaskStart(), 22);
        EXPECT_EQ(range.GetMaskEnd(), 24);
        EXPECT_EQ(range.GetCount(), 12u);
        EXPECT_EQ(range.GetMetric(), 6u);
        EXPECT_EQ(range.IsEnabled(), c.enabled);
        // What is written again is the newest form.
        EXPECT_EQ(Bytes(range).substr(0, 2), "1 ");
    }
}

TEST(RIPRouteRangeArchive, UnknownVersionsAreRefused)
{
    for (const char* text : {"2 0 ", "0 ", "", "34079490 "}) {
        ERIPRouteRange range = Range("10.0.0.0", 24, 1);
        EXPECT_EQ(SerializeErrorOf([&] { Read(range, text); }), "ERIPRouteRange::SerializeIn") << text;
    }
}

TEST(RIPRouteRangeEdits, FieldPaths)
{
    struct Case {
        std::vector<uint32_t> path;
        std::string value;
        bool applied;
        bool consumed;
    } cases[] = {
        {{0, 4}, "16 ", true, true},
        {{0, 2}, "513 ", true, true},
        {{0, 3}, Bytes(Ip("10.9.9.9")), true, true},
        {{0, 1}, Bytes(Flapping(4)), true, true},
        {{2}, "24 ", true, true},
        {{0, 5}, "16 ", false, false},
        {{0}, "16 ", false, false},
        {{}, "16 ", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        ERIPRouteRange a = Range("10.0.0.0", 20, 3), b = Range("10.8.0.0", 20, 3);
        std::vector<ERIPRouteRange*> list{&a, nullptr, &b};
        EmProto_EArchive ar = Reader(c.value);
        EXPECT_EQ(ERIPRouteRange::ApplyFieldEdit(list, c.path, ar), c.applied);
        EXPECT_EQ(ar.AtEnd(), c.consumed);
    }
    ERIPRouteRange a = Range("10.0.0.0", 20, 3), b = Range("10.8.0.0", 20, 3);
    std::vector<ERIPRouteRange*> list{&a, &b};
    auto edit = [&](std::vector<uint32_t> path, const std::string& value) {
        EmProto_EArchive ar = Reader(value);
        return ERIPRouteRange::ApplyFieldEdit(list, path, ar);
    };
    edit({0, 4}, "16 ");
    edit({0, 2}, "513 ");
    edit({0, 3}, Bytes(Ip("10.9.9.9")));
    edit({2}, "24 ");
    for (const ERIPRouteRange* r : list) {
        EXPECT_EQ(r->GetMetric(), 16u);
        EXPECT_EQ(r->GetRouteTag(), 513);
        EXPECT_EQ(r->GetNextHop(), Ip("10.9.9.9"));
        EXPECT_EQ(r->GetMaskStart(), 24);
    }
    // A list of no range still takes the value from the archive.
    std::vector<ERIPRouteRange*> none{nullptr};
    EmProto_EArchive ar = Reader("16 ");
    EXPECT_FALSE(ERIPRouteRange::ApplyFieldEdit(none, {0, 4}, ar));
    EXPECT_TRUE(ar.AtEnd());
}

TEST(RIPRouteRangeParents, PathsAndParents)
{
    ERIPRouter router;
    router.SetID(3);
    ERIPRouteRange range;
    range.SetID(7);
    EmProto_EComponentId path;
    range.GetComponentId(path);
    EXPECT_EQ(path.AsVector(), std::vector<uint32_t>{7});
    range.SetParent(&router);
    range.GetComponentId(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{3, 1, 7}));

    // Through a configuration component: null keeps, another class clears.
    range.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(nullptr));
    EXPECT_EQ(range.GetParent(), &router);
    EmProto_eHal::ConfigComponent2 stranger;
    range.SetParent(&stranger);
    EXPECT_EQ(range.GetParent(), nullptr);
    range.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(&router));
    EXPECT_EQ(range.GetParent(), &router);
}

TEST(RIPRouteRangeCopies, AssignSwapAndCopyLeaveParents)
{
    ERIPRouter owner;
    ERIPRouteRange a = Range("10.1.0.0", 24, 4, 3);
    a.SetID(2);
    a.SetRouteTag(5);
    a.SetParent(&owner);
    ERIPRouteRange copy(a);
    ExpectSame(copy, a);
    EXPECT_EQ(copy.GetParent(), nullptr);

    // From a plain range only the networks come; the RIP fields are reset.
    EmProto_EAnyIpRouteRange plain;
    plain.SetAddress(Ip("10.5.0.0"));
    plain.SetMaskStart(16);
    ERIPRouteRange b = a;
    b.Assign(plain);
    EXPECT_TRUE(b.IsEqual(plain));
    EXPECT_EQ(b.GetMetric(), 1u);
    EXPECT_EQ(b.GetRouteTag(), 0);
    EXPECT_EQ(b.GetLocalId(), 0u);

    // Swapping with a range of another class exchanges the networks only.
    ERIPRouteRange c = a;
    EmProto_EAnyIpRouteRange other = plain;
    c.Swap(other);
    EXPECT_TRUE(c.IsEqual(plain));
    EXPECT_TRUE(other.IsEqual(a));
    EXPECT_EQ(c.GetMetric(), 3u);
    EXPECT_EQ(c.GetRouteTag(), 5);

    ERIPRouteRange d = Range("10.7.0.0", 24, 1, 9);
    d.SetID(4);
    c.Swap(d);
    EXPECT_EQ(c.GetMetric(), 9u);
    EXPECT_EQ(c.GetLocalId(), 4u);
    EXPECT_EQ(d.GetMetric(), 3u);
    EXPECT_EQ(d.GetRouteTag(), 5);
    EXPECT_EQ(c.GetParent(), nullptr);
    EXPECT_EQ(d.GetParent(), nullptr);
}

TEST(RIPRouterTableEntry, UpdateTakesOverWhatAPeerWouldSee)
{
    EmProto_Clock::ScopedManualClock clock;
    const ERIPRouteRange configured = [] {
        ERIPRouteRange r = Range("10.3.0.0", 24, 8, 2);
        r.SetID(6);
        r.SetRouteTag(11);
        r.SetNextHop(Ip("10.3.0.1"));
        return r;
    }();
    struct Case {
        const char* name;
        void (*change)(ERIPRouteRange& source);
        bool compare;
        bool taken;
    } cases[] = {
        {"same", [](ERIPRouteRange&) {}, true, false},
        {"flap only", [](ERIPRouteRange& s) { s.SetFlapInfo(Flapping(1)); }, true, false},
        {"step only", [](ERIPRouteRange& s) { s.SetStep(4); }, true, false},
        {"enable only", [](ERIPRouteRange& s) { s.SetEnabled(false); }, true, false},
        {"metric", [](ERIPRouteRange& s) { s.SetMetric(5); }, true, true},
        {"next hop", [](ERIPRouteRange& s) { s.SetNextHop(Ip("10.3.0.2")); }, true, true},
        {"route tag", [](ERIPRouteRange& s) { s.SetRouteTag(12); }, true, true},
        {"count", [](ERIPRouteRange& s) { s.SetCount(9); }, true, true},
        {"prefix", [](ERIPRouteRange& s) { s.SetMaskEnd(25); }, true, true},
        {"first address", [](ERIPRouteRange& s) { s.SetAddress(Ip("10.4.0.0")); }, true, true},
        {"no compare", [](ERIPRouteRange&) {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmProto_eHal::RIP::RouterTableEntry entry;
        entry.Update(&configured, false);
        entry.SetID(6);
        entry.ArmTimer(30);
        entry.SetState(EmProto_eHal::RIP::RouterTableEntry::kStateWithdrawn);
        entry.SetPending(false);
        clock->Advance(4000);
        ERIPRouteRange source = configured;
        c.change(source);
        entry.Update(&source, c.compare);
        if (c.taken) {
            EXPECT_EQ(entry.GetState(), EmProto_eHal::RIP::RouterTableEntry::kStateAdvertised);
            EXPECT_TRUE(entry.IsPending());
            EXPECT_EQ(entry.GetElapsed(), 0) << "the timer starts again";
            EXPECT_EQ(entry.GetMetric(), source.GetMetric());
            EXPECT_TRUE(entry.IsEqual(source));
        } else {
            EXPECT_EQ(entry.GetState(), EmProto_eHal::RIP::RouterTableEntry::kStateWithdrawn);
            EXPECT_FALSE(entry.IsPending());
            EXPECT_EQ(entry.GetElapsed(), 4000) << "the timer keeps running";
        }
    }

    // An entry without a local ID takes the source's, even when nothing else
    // changes; a null source changes nothing.
    EmProto_eHal::RIP::RouterTableEntry entry;
    entry.Update(&configured, false);
    entry.SetID(0);
    entry.SetPending(false);
    entry.Update(&configured, true);
    EXPECT_EQ(entry.GetLocalId(), 6u);
    EXPECT_FALSE(entry.IsPending());
    entry.Update(nullptr, false);
    EXPECT_FALSE(entry.IsPending());
    EXPECT_EQ(entry.ToString(), "");
}

TEST(RIPRouterTableEntry, CopiesAndResets)
{
    EmProto_Clock::ScopedManualClock clock;
    EmProto_eHal::RIP::RouterTableEntry entry;
    const ERIPRouteRange configured = Range("10.6.0.0", 24, 2, 4);
    entry.Update(&configured, false);
    entry.ArmTimer(10);
    clock->Advance(2500);
    EmProto_eHal::RIP::RouterTableEntry copy(entry);
    EXPECT_EQ(copy.GetState(), entry.GetState());
    EXPECT_TRUE(copy.IsPending());
    EXPECT_EQ(copy.GetElapsed(), 2500);
    EXPECT_EQ(copy.GetMetric(), 4u);
    clock->Advance(7500);
    EXPECT_TRUE(copy.IsExpired());
    copy.RestartTimer();
    EXPECT_FALSE(copy.IsExpired());

    EmProto_eHal::RIP::RouterTableEntry other;
    other = entry;
    EXPECT_EQ(other.GetElapsed(), entry.GetElapsed());
    EXPECT_TRUE(other.IsPending());
    // Assigning a configured range resets the entry's own state.
    other.Assign(configured);
    EXPECT_EQ(other.GetState(), 0u);
    EXPECT_FALSE(other.IsPending());
    EXPECT_EQ(other.GetElapsed(), 0);
}
