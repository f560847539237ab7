// The value rules of the PIM-SM classes: the address, count and mask clamps
// of the ranges, the C-RP flag byte and timers, the Hello and LAN prune
// rules of the interface, the bootstrap slot, the router's Join/Prune
// timers, the source filter texts and the archive versions of every class.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pimsmObjects.h"
#include "testArchiveUtil.h"

using namespace pimsmtest;

namespace {

// One row of the address table. The closures capture the test's local objects by reference, so
// rows may not outlive them. In each row a true result goes with the given address stored as it
// is, and a false one with a different address stored in its place.
struct AddressCase {
    const char* name;
    std::function<bool(const EmProto_EIPAddress&)> set;
    std::function<std::string()> stored;
    const char* given;
    const char* expected;
    bool result;
};

TEST(PimsmAddressRules, EachSetterStoresItsBoundOrTheGivenAddress)
{
    EPIMSMRange range;
    EPIMSMRange v6;
    // The family is set before any row runs because the bounds depend on it: link-local fe80::1
    // turns into FEC0::1 here, where an IPv4 range would fall back to 0.0.0.1.
    v6.SetAddressFamily(2);
    EPIMSMRegisterRange reg;
    EPIMSMMulticastGroupRange group;
    EPIMSMCRPRange crp;
    EPIMSMCRPRange crp6;
    crp6.SetAddressFamily(2);
    EPIMSMDataMDTRange mdt;
    EPIMSMInterface iface;
    EPIMSMInterface iface6;
    iface6.SetAddressFamily(2);
    // The readers shared by several rows get a name. They read the object when called, not when
    // the table is built, so they see what the row's setter has just stored.
    const auto rangeGroup = [&] { return range.GetGroupAddress().ToString(); };
    const auto rangeSource = [&] { return range.GetSourceAddress().ToString(); };
    const auto mdtGroup = [&] { return mdt.GetDataMdtGroupAddress().ToString(); };
    const auto crpAddr = [&] { return crp.GetCrpAddress().ToString(); };
    const auto crpGroup = [&] { return crp.GetGroupAddress().ToString(); };
    const auto upstream = [&] { return iface.GetUpstreamNeighborAddress().ToString(); };
    const std::vector<AddressCase> cases = {
        {"range group below 224.0.1.0", [&](auto& a) { return range.SetGroupAddress(a); }, rangeGroup, "224.0.0.5",
         "224.0.1.0", false},
        {"range group past 239/8", [&](auto& a) { return range.SetGroupAddress(a); }, rangeGroup, "240.0.0.1",
         "239.255.255.255", false},
        {"range group", [&](auto& a) { return range.SetGroupAddress(a); }, rangeGroup, "230.1.1.1", "230.1.1.1", true},
        {"range source loopback", [&](auto& a) { return range.SetSourceAddress(a); }, rangeSource, "127.0.0.1",
         "0.0.0.1", false},
        {"range source unset", [&](auto& a) { return range.SetSourceAddress(a); }, rangeSource, "0.0.0.0", "0.0.0.1",
         false},
        {"range source", [&](auto& a) { return range.SetSourceAddress(a); }, rangeSource, "10.0.0.0", "10.0.0.0",
         true},
        {"IPv6 source link-local", [&](auto& a) { return v6.SetSourceAddress(a); },
         [&] { return v6.GetSourceAddress().ToString(); }, "fe80::1", "FEC0:0:0:0:0:0:0:1", false},
        {"IPv6 group of link scope", [&](auto& a) { return v6.SetGroupAddress(a); },
         [&] { return v6.GetGroupAddress().ToString(); }, "ff02::1", "FF15:0:0:0:0:0:0:0", false},
        {"register RP multicast", [&](auto& a) { return reg.SetRpAddress(a); },
         [&] { return reg.GetRpAddress().ToString(); }, "224.1.1.1", "0.0.0.0", false},
        {"group prune source multicast", [&](auto& a) { return group.SetPruneSourceAddress(a); },
         [&] { return group.GetPruneSourceAddress().ToString(); }, "239.1.1.1", "0.0.0.0", false},
        {"group RP unchecked", [&](auto& a) { return group.SetRpAddress(a); },
         [&] { return group.GetRpAddress().ToString(); }, "239.1.1.1", "239.1.1.1", true},
        {"C-RP loopback", [&](auto& a) { return crp.SetCrpAddress(a); }, crpAddr, "127.0.0.1", "0.0.0.1", false},
        {"C-RP unset", [&](auto& a) { return crp.SetCrpAddress(a); }, crpAddr, "0.0.0.0", "0.0.0.1", false},
        {"C-RP multicast", [&](auto& a) { return crp.SetCrpAddress(a); }, crpAddr, "224.0.0.1", "0.0.0.1", false},
        {"C-RP IPv6 link-local", [&](auto& a) { return crp6.SetCrpAddress(a); },
         [&] { return crp6.GetCrpAddress().ToString(); }, "fe80::1", "FEC0:0:0:0:0:0:0:1", false},
        {"C-RP group below 224.0.1.0", [&](auto& a) { return crp.SetGroupAddress(a); }, crpGroup, "224.0.0.5",
         "224.0.1.0", false},
        {"MDT pool below 224.0.1.0", [&](auto& a) { return mdt.SetDataMdtGroupAddress(a); }, mdtGroup, "224.0.0.255",
         "224.0.1.0", false},
        {"MDT pool first", [&](auto& a) { return mdt.SetDataMdtGroupAddress(a); }, mdtGroup, "224.0.1.0", "224.0.1.0",
         true},
        {"MDT pool last", [&](auto& a) { return mdt.SetDataMdtGroupAddress(a); }, mdtGroup, "239.255.255.255",
         "239.255.255.255", true},
        {"MDT pool past 239/8", [&](auto& a) { return mdt.SetDataMdtGroupAddress(a); }, mdtGroup, "240.0.0.0",
         "239.255.255.255", false},
        {"upstream multicast", [&](auto& a) { return iface.SetUpstreamNeighborAddress(a); }, upstream, "224.0.0.13",
         "0.0.0.0", false},
        {"upstream loopback", [&](auto& a) { return iface.SetUpstreamNeighborAddress(a); }, upstream, "127.0.0.1",
         "0.0.0.0", false},
        {"upstream IPv6 multicast", [&](auto& a) { return iface6.SetUpstreamNeighborAddress(a); },
         [&] { return iface6.GetUpstreamNeighborAddress().ToString(); }, "ff02::d", "0:0:0:0:0:0:0:0", false},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The setter has to run before the stored value is read, and Ip(c.given) supplies the
        // address it gets.
        EXPECT_EQ(c.set(Ip(c.given)), c.result);
        EXPECT_EQ(c.stored(), c.expected);
    }
}

// One row of the count and timer table. Where apply joins two setters with &&, the first one
// prepares the object and has to return true for the second to run. The stored value may belong to
// another field than the one set, as when an interval moves the hold time.
struct CountCase {
    const char* name;
    std::function<bool()> apply;
    std::function<uint32_t()> stored;
    uint32_t expected;
    bool result;
};

TEST(PimsmCountRules, CountsEndAtTheLastGroupAndTimersKeepTheirOrder)
{
    EPIMSMRange range;
    EPIMSMCRPRange crp;
    EPIMSMDataMDTRange mdt;
    EPIMSMInterface iface;
    EPIMSMRouter router;
    // Too small a value does not always go to the nearest limit: a LAN prune delay of 50 becomes
    // 500 and an override interval of 50 becomes 2500, not 100, while a delay of 40000 is cut to
    // 32767.
    const std::vector<CountCase> cases = {
        {"group count past 239.255.255.255",
         [&] { return range.SetGroupAddress(Ip("239.255.255.0")) && range.SetGroupCount(1000); },
         [&] { return range.GetGroupCount(); }, 256, false},
        {"group count 0", [&] { return range.SetGroupCount(0); }, [&] { return range.GetGroupCount(); }, 1, false},
        {"C-RP group count",
         [&] { return crp.SetGroupAddress(Ip("239.255.255.200")) && crp.SetGroupCount(100); },
         [&] { return crp.GetGroupCount(); }, 56, false},
        {"C-RP hold time under the interval",
         [&] { return crp.SetInterval(61) && crp.SetHoldTime(50); }, [&] { return crp.GetHoldTime(); }, 152, false},
        {"C-RP interval past the hold time", [&] { return crp.SetInterval(200); },
         [&] { return crp.GetHoldTime(); }, 500, false},
        {"C-RP hold time of a long interval", [&] { return crp.SetInterval(30000) && crp.SetHoldTime(10); },
         [&] { return crp.GetHoldTime(); }, 65535, false},
        {"MDT count past the pool",
         [&] { return mdt.SetDataMdtGroupAddress(Ip("239.255.255.0")) && mdt.SetDataMdtGroupCount(300); },
         [&] { return mdt.GetDataMdtGroupCount(); }, 256, false},
        {"MDT count fits", [&] { return mdt.SetDataMdtGroupCount(256); }, [&] { return mdt.GetDataMdtGroupCount(); },
         256, true},
        {"Hello hold time saturates", [&] { return iface.SetHelloInterval(20000); },
         [&] { return iface.GetHelloHoldTime(); }, 65535, true},
        {"Hello hold time under the interval", [&] { return iface.SetHelloInterval(30) && iface.SetHelloHoldTime(20); },
         [&] { return iface.GetHelloHoldTime(); }, 120, false},
        {"LAN prune delay below 100", [&] { return iface.SetLanPruneDelay(50); },
         [&] { return iface.GetLanPruneDelay(); }, 500, false},
        {"LAN prune delay above 32767", [&] { return iface.SetLanPruneDelay(40000); },
         [&] { return iface.GetLanPruneDelay(); }, 32767, false},
        {"override interval below 100", [&] { return iface.SetOverrideInterval(50); },
         [&] { return iface.GetOverrideInterval(); }, 2500, false},
        {"router interval under the hold time", [&] { return router.SetInterval(100); },
         [&] { return router.GetHoldTime(); }, 180, true},
        {"router interval past the hold time", [&] { return router.SetInterval(200); },
         [&] { return router.GetHoldTime(); }, 600, false},
        {"router hold time under the interval", [&] { return router.SetInterval(60) && router.SetHoldTime(50); },
         [&] { return router.GetHoldTime(); }, 180, false},
        {"router interval 0", [&] { return router.SetInterval(0); }, [&] { return router.GetInterval(); }, 60, false},
        {"router interval cap", [&] { return router.SetInterval(0xFFFFFFFFu); },
         [&] { return router.GetHoldTime(); }, EPIMSMRouter::kMaxHoldTime - 1, false},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.apply(), c.result);
        EXPECT_EQ(c.stored(), c.expected);
    }
}

// Path 6 edits the Hello interval and path 7 the hold time. An interval of 0 is stored as 30, and
// the hold time stays at 105 because it already outlasts 30; working it out again would give 4
// times 30, or 120. An interval of 200 passes 105 and gives 800. Back at 30, a hold time of 20 is
// too short and becomes 120. The edits return true even when the value was adjusted.
TEST(PimsmCountRules, TheHelloHoldTimeKeepsAnIntervalOf30WhenItOutlastsIt)
{
    EPIMSMInterface iface;
    EXPECT_TRUE(Edit(iface, {6}, uint16_t{0}));
    EXPECT_EQ(iface.GetHelloInterval(), 30);
    EXPECT_EQ(iface.GetHelloHoldTime(), 105);
    EXPECT_TRUE(Edit(iface, {6}, uint16_t{200}));
    EXPECT_EQ(iface.GetHelloHoldTime(), 800);
    EXPECT_TRUE(Edit(iface, {6}, uint16_t{30}));
    EXPECT_TRUE(Edit(iface, {7}, uint16_t{20}));
    EXPECT_EQ(iface.GetHelloHoldTime(), 120);
}

// A register range holds on to width 32 and refuses 24. A group range takes 4 but not 3, and the
// refusal puts the width back to 32 instead of leaving the 4 stored just before.
TEST(PimsmMaskRules, RegisterRangesKeepHostMasks)
{
    EPIMSMRange reg(EPIMSMRange::kTypeRegister);
    EXPECT_FALSE(reg.SetGroupMaskWidth(24));
    EXPECT_EQ(reg.GetGroupMaskWidth(), 32);
    EPIMSMRange group(EPIMSMRange::kTypeGroup);
    EXPECT_TRUE(group.SetGroupMaskWidth(4));
    EXPECT_FALSE(group.SetGroupMaskWidth(3));
    EXPECT_EQ(group.GetGroupMaskWidth(), 32);
    EXPECT_TRUE(group.SetSourceMaskWidth(1));
    EXPECT_FALSE(group.SetSourceMaskWidth(0));
    // Changing the family replaces both addresses with IPv6 defaults and widens the group mask
    // from 32 to 128, so addresses and masks have to be set after the family. Setting the same
    // family again also returns true.
    EXPECT_TRUE(group.SetAddressFamily(2));
    EXPECT_EQ(group.GetGroupAddress().ToString(), "FF15:0:0:0:0:0:0:0");
    EXPECT_EQ(group.GetSourceAddress().ToString(), "FEC0:0:0:0:0:0:0:1");
    EXPECT_EQ(group.GetGroupMaskWidth(), 128);
    EXPECT_TRUE(group.SetAddressFamily(2));
}

// One edit of the C-RP range: the id path, the value written there and the whole flag byte
// expected afterwards, so a change to a neighboring bit shows up too.
struct FlagCase {
    std::vector<uint32_t> path;
    int32_t value;
    uint8_t flags;
};

// The byte starts at 0x06. Value 1 at id 2 clears bit 0x02. Id 5 governs bits 0x04 and 0x08, and
// its value is not copied in as it stands: 0 gives 0x04, 1 gives 0x08 and 7 gives neither, hence
// 0x06, 0x0A and 0x02. Enabling adds 0x01 and IPv6 adds 0x10, which makes 0x17.
TEST(PimsmCrpFlags, EachEditSetsItsBitsOfTheFlagByte)
{
    EXPECT_EQ(EPIMSMCRPRange().GetFlags(), 0x06);
    const std::vector<FlagCase> cases = {
        {{2}, 0, 0x06}, {{2}, 1, 0x04}, {{5}, 1, 0x0A}, {{5}, 7, 0x02}, {{5}, 0, 0x06},
    };
    for (const FlagCase& c : cases) {
        // A new range for each row, because bits left by an earlier edit would show in the next
        // row's byte.
        EPIMSMCRPRange crp;
        EXPECT_TRUE(Edit(crp, c.path, c.value));
        EXPECT_EQ(crp.GetFlags(), c.flags) << c.path.front() << " " << c.value;
    }
    EPIMSMCRPRange crp;
    crp.SetEnabled(true);
    EXPECT_EQ(crp.GetFlags(), 0x07);
    crp.SetAddressFamily(2);
    EXPECT_EQ(crp.GetFlags(), 0x17);
    EXPECT_EQ(crp.GetGroupMaskWidth(), 128);
    // Width 2 is raised to 8 on this IPv6 range, and the edit still returns true.
    EXPECT_TRUE(Edit(crp, {12}, uint8_t{2}));
    EXPECT_EQ(crp.GetGroupMaskWidth(), 8);
}

// An edit can fail in two ways: ids 7 and 15 end in the serialize error, whereas id 0 is turned
// down with false. Id 7 is a gap, since 8, 12 and 14 can be edited. Values too large are cut
// without a failure: priority 300 is stored as 255, and 9 at id 14 as 3.
TEST(PimsmCrpEdits, AnIdPastTheTableIsTheSerializeError)
{
    for (uint32_t id : {7u, 15u}) {
        EPIMSMCRPRange crp;
        EXPECT_EQ(SerializeErrorOf([&] { Edit(crp, {id}, 1u); }), "EPIMSMCRPRange::SerializeIn") << id;
    }
    EPIMSMCRPRange crp;
    EXPECT_FALSE(Edit(crp, {0}, 1u));
    EXPECT_TRUE(Edit(crp, {8}, uint16_t{300}));
    EXPECT_EQ(crp.GetPriority(), 255);
    EXPECT_TRUE(Edit(crp, {14}, uint8_t{9}));
    EXPECT_EQ(crp.GetParam14(), 3);
}

// The first id picks the member and the remaining ids are resolved inside its range, where 3 is
// the group count and 5 the source count. The range sits at id 2 in the register and group classes
// but at id 1 in the assert and MDT classes, so a path cannot be carried from one class to
// another.
TEST(PimsmNestedEdits, TheRangeOfEachRangeClassTakesTheRestOfThePath)
{
    EPIMSMRegisterRange reg;
    EXPECT_TRUE(Edit(reg, {2, 3}, 5u));
    EXPECT_EQ(reg.GetRange().GetGroupCount(), 5u);
    EPIMSMMulticastGroupRange group;
    EXPECT_TRUE(Edit(group, {2, 5}, 6u));
    EXPECT_EQ(group.GetRange().GetSourceCount(), 6u);
    EXPECT_FALSE(Edit(group, {14}, 6u));
    EPIMSMAssertRange assertRange;
    EXPECT_TRUE(Edit(assertRange, {1, 3}, 7u));
    EXPECT_EQ(assertRange.GetRange().GetGroupCount(), 7u);
    EXPECT_FALSE(Edit(assertRange, {5}, 7u));
    EPIMSMDataMDTRange mdt;
    EXPECT_TRUE(Edit(mdt, {1, 3}, 8u));
    EXPECT_EQ(mdt.GetRange().GetGroupCount(), 8u);
    EXPECT_FALSE(Edit(mdt, {8}, 8u));
    // A whole range alone.
    EPIMSMRange replacement(EPIMSMRange::kTypeRegister);
    // A path that stops at the range replaces the whole object, so the count of 5 set above gives
    // way to 9.
    replacement.SetGroupCount(9);
    EXPECT_TRUE(Edit(reg, {2}, replacement));
    EXPECT_EQ(reg.GetRange().GetGroupCount(), 9u);
}

// Param 28 is set on a new interface and hides param 29, which shows as soon as 28 is cleared.
TEST(PimsmInterface, Param29CountsOnlyWhileParam28IsClear)
{
    EPIMSMInterface iface;
    EXPECT_EQ(iface.GetFlags(), 0x0E);
    EXPECT_FALSE(iface.IsParam29());
    EXPECT_TRUE(Edit(iface, {28}, false));
    EXPECT_TRUE(iface.IsParam29());
    EPIMSMInterface other;
    // Setting 29 while 28 is still set does not keep it for later: the flag byte goes from 0x0E to
    // 0x06, losing bit 0x08. That is why 29 is set again after 28 is cleared.
    EXPECT_TRUE(Edit(other, {29}, true));
    EXPECT_EQ(other.GetFlags(), 0x06);
    EXPECT_TRUE(Edit(other, {28}, false));
    EXPECT_TRUE(Edit(other, {29}, true));
    EXPECT_TRUE(other.IsParam29());
    for (uint32_t id : {2u, 3u, 4u, 21u, 30u, 31u}) EXPECT_FALSE(Edit(other, {id}, 1u)) << id;
}

// An edit below path 1 needs a bootstrap to work on and is refused until id 26 switches one on
// with its defaults. A second whole bootstrap written to path 1 takes the place of the first, so
// the list stays at one entry.
TEST(PimsmInterface, TheBootstrapIsASingleSlotOfTheInterfacesFamily)
{
    EPIMSMInterface iface;
    EXPECT_FALSE(Edit(iface, {1, 2}, uint16_t{20}));
    EXPECT_EQ(iface.GetBootstrap(), nullptr);
    EXPECT_TRUE(Edit(iface, {26}, true));
    ASSERT_NE(iface.GetBootstrap(), nullptr);
    EXPECT_EQ(iface.GetBootstrap()->GetPriority(), 64);
    EXPECT_EQ(iface.GetBootstrap()->GetHashMaskLength(), 30);
    EXPECT_EQ(iface.GetBootstrap()->GetInterval(), 60);
    EXPECT_EQ(iface.GetBootstrap()->GetTimeout(), 130);
    EPIMSMBootstrap second;
    second.SetPriority(9);
    EXPECT_TRUE(Edit(iface, {1}, second));
    EXPECT_EQ(iface.GetBootstrapList().Size(), 1u);
    EXPECT_EQ(iface.GetBootstrap()->GetPriority(), 9);
    // Values out of range are clamped while the edit reports true: priority 300 becomes 255, hash
    // mask length 40 becomes 32 and 0 becomes 1.
    EXPECT_TRUE(Edit(iface, {1, 1}, uint16_t{300}));
    EXPECT_EQ(iface.GetBootstrap()->GetPriority(), 255);
    EXPECT_TRUE(Edit(iface, {1, 2}, uint16_t{40}));
    EXPECT_EQ(iface.GetBootstrap()->GetHashMaskLength(), 32);
    EXPECT_TRUE(Edit(iface, {1, 2}, uint16_t{0}));
    EXPECT_EQ(iface.GetBootstrap()->GetHashMaskLength(), 1);

    EPIMSMInterface v6;
    v6.SetAddressFamily(2);
    v6.SetBootstrapEnabled(true);
    // The default hash mask length follows the family, two bits short of the address width: 126 of
    // 128 here, 30 of 32 above.
    EXPECT_EQ(v6.GetBootstrap()->GetHashMaskLength(), 126);
    // Off keeps the bootstrap in the list; the next archive drops it.
    v6.SetBootstrapEnabled(false);
    EXPECT_NE(v6.GetBootstrap(), nullptr);
    EXPECT_EQ(RoundTrip(v6).GetBootstrap(), nullptr);
}

// A change of family resets what depends on it: the upstream neighbor and the MDT pool go to the
// unset IPv6 address, and the prune source mask widens to 128. The bootstrap and the C-RP range
// follow too. Assert ranges stay at family 1, both those present at the change and those added
// later.
TEST(PimsmInterface, TheFamilyReachesEveryRangeButTheAssertRanges)
{
    EPIMSMInterface iface = InterfaceFields();
    EXPECT_TRUE(iface.SetAddressFamily(2));
    EXPECT_EQ(iface.GetUpstreamNeighborAddress().ToString(), "0:0:0:0:0:0:0:0");
    EXPECT_EQ(iface.GetMulticastGroupRangeAt(0)->GetRange().GetAddressFamily(), 2u);
    EXPECT_EQ(iface.GetMulticastGroupRangeAt(0)->GetPruneSourceMaskWidth(), 128);
    EXPECT_EQ(iface.GetRegisterRangeAt(0)->GetRange().GetAddressFamily(), 2u);
    EXPECT_EQ(iface.GetDataMDTRangeAt(0)->GetDataMdtGroupAddress().ToString(), "0:0:0:0:0:0:0:0");
    EXPECT_EQ(iface.GetCRPRangeAt(0)->GetAddressFamily(), 2);
    EXPECT_EQ(iface.GetBootstrap()->GetAddressFamily(), 2);
    EXPECT_EQ(iface.GetAssertRangeAt(0)->GetRange().GetAddressFamily(), 1u);
    EXPECT_TRUE(iface.SetAddressFamily(2));
    // Added ranges take the family; assert ranges keep theirs.
    const uint32_t id = iface.AddMulticastGroupRangeCopy(EPIMSMMulticastGroupRange());
    EXPECT_EQ(iface.FindMulticastGroupRange(id)->GetRange().GetAddressFamily(), 2u);
    const uint32_t assertId = iface.AddAssertRangeCopy(EPIMSMAssertRange());
    EXPECT_EQ(iface.FindAssertRange(assertId)->GetRange().GetAddressFamily(), 1u);
}

// The reader starts with two assert ranges and still has them after SerializeIn, while its group
// ranges are filled from the archive. Assignment and copy construction differ: assigning leaves
// the target without the assert range, the copy constructor brings it along. Replacing one form by
// the other would therefore change the result.
TEST(PimsmInterface, AssertRangesStayOutsideTheArchiveAndTheSwap)
{
    EPIMSMInterface iface = InterfaceFields();
    EXPECT_EQ(iface.GetAssertRanges().Size(), 1u);
    EPIMSMInterface read;
    read.AddAssertRangeCopy(EPIMSMAssertRange());
    read.AddAssertRangeCopy(EPIMSMAssertRange());
    EmProto_EArchive ar = Archived(iface);
    read.SerializeIn(ar);
    EXPECT_EQ(read.GetAssertRanges().Size(), 2u);
    EXPECT_EQ(read.GetMulticastGroupRanges().Size(), 1u);
    EPIMSMInterface assigned;
    assigned = iface;
    EXPECT_EQ(assigned.GetAssertRanges().Size(), 0u);
    EXPECT_EQ(EPIMSMInterface(iface).GetAssertRanges().Size(), 1u);
}

TEST(PimsmInterface, OldArchivesNameThePortInterfaceThroughTheTableId)
{
    // The id goes in through SetInterfaceId and is looked up after reading as the table id, with
    // an accessor of the default kind. Both sides of the change at version 12 have to give the
    // same 7.
    EPIMSMInterface iface;
    iface.SetInterfaceId(7);
    for (unsigned version : {11u, 12u}) {
        const std::string bytes = WrittenAt(iface, version);
        EmProto_EArchive ar = TestReader(bytes);
        EPIMSMInterface read;
        read.SerializeIn(ar);
        EXPECT_EQ(read.GetInterfaceTableId(), 7u) << version;
        EXPECT_TRUE(read.GetInterfaceAccessor().IsDefaultKind());
    }
    // Version 12 takes the accessor, not the word.
    EPIMSMInterface other;
    std::string bytes = WrittenAt(other, 11);
    EmProto_EArchive ar = TestReader(bytes);
    EPIMSMInterface read;
    read.SerializeIn(ar);
    EXPECT_EQ(read.GetInterfaceTableId(), 0u);
}

// A version reads its own rows; every other row keeps its default.
template <class C>
void ExpectVersionsRead(const C& fields, unsigned oldest, unsigned newest, const std::set<std::string>& special)
{
    // Writes the filled object at each version, reads it into a default one and compares them row
    // by row through the field table. A row carried by that version must match the filled object,
    // any other the fresh one. Rows named in special are left out because old versions fill them
    // by a conversion.
    const auto& table = C::Fields();
    const C fresh;
    for (unsigned version = oldest; version <= newest; ++version) {
        SCOPED_TRACE(version);
        EmProto_EArchive ar = TestReader(WrittenAt(fields, version));
        C read;
        read.SerializeIn(ar);
        // Nothing may be left over, or reader and writer disagree on which fields the version
        // holds.
        EXPECT_EQ(ar.Remaining(), 0u);
        for (const auto& row : table.Rows()) {
            // Views follow the members they come from.
            if (row.ops == nullptr || row.ops->swap == nullptr || special.count(row.name) != 0) continue;
            const C& expected = row.Carries(version) ? fields : fresh;
            EXPECT_EQ(table.Text(row, read), table.Text(row, expected)) << row.name;
        }
    }
    // Output printed while the refused versions are read is captured and thrown away. The capture
    // has to be closed again below, since gtest allows one at a time.
    testing::internal::CaptureStdout();
    // Version 0 and the one after the newest must both throw.
    for (unsigned version : {0u, newest + 1}) {
        EmProto_EArchive ar = TestReader(WrittenAt(fields, version));
        C read;
        EXPECT_THROW(read.SerializeIn(ar), EmProto_ESerializeError) << version;
    }
    testing::internal::GetCapturedStdout();
}

// The last number of each call is the newest version the class reads. A class that gains a version
// needs its number raised here, otherwise the helper still expects that version to be refused.
TEST(PimsmVersions, EveryClassReadsEachOfItsVersions)
{
    ExpectVersionsRead(RangeFields(), 1, 2, {});
    ExpectVersionsRead(RegisterFields(), 1, 6, {});
    ExpectVersionsRead(GroupFields(), 1, 4, {});
    ExpectVersionsRead(CrpFields(), 1, 3, {});
    ExpectVersionsRead(MdtFields(), 1, 2, {});
    ExpectVersionsRead(AssertFields(), 1, 2, {});
    ExpectVersionsRead(BootstrapFields(), 1, 2, {});
    ExpectVersionsRead(RouterFields(), 1, 4, {});
    // The table id of the old archives names the same port interface as the
    // accessor of the new.
    ExpectVersionsRead(InterfaceFields(), 1, 14, {"interfaceAccessor"});
    // Version 2 has one value for two.
    ExpectVersionsRead(ServerFields(), 3, 14, {"srcIpFilterMode", "srcIpFilters"});
}

TEST(PimsmVersions, TheServerFixesUpOldFilterModesAndCopiesItsOnlyRate)
{
    EPIMSMServer fields = ServerFields();
    EmProto_EArchive v2 = TestReader(WrittenAt(fields, 2));
    EPIMSMServer read;
    read.SerializeIn(v2);
    EXPECT_EQ(read.GetParam5(), read.GetParam3());
    fields.SetSrcIpFilterMode(0);
    for (unsigned version : {7u, 9u}) {
        EmProto_EArchive ar = TestReader(WrittenAt(fields, version));
        read.SerializeIn(ar);
        EXPECT_EQ(read.GetSrcIpFilterMode(), 1) << version;
        EXPECT_EQ(FormatFilterList(read.GetSrcIpFilters()), "0.0.0.0/32") << version;
    }
    // The same object is read into again, so the empty list also shows that the entry left by the
    // loop was removed.
    EmProto_EArchive v8 = TestReader(WrittenAt(fields, 8));
    read.SerializeIn(v8);
    EXPECT_EQ(read.GetSrcIpFilterMode(), 1);
    EXPECT_TRUE(read.GetSrcIpFilters().empty());
    // An archive holding just "1" reads without throwing and leaves neither routers nor filters.
    EmProto_EArchive shortArchive = TestReader("1");
    read.SerializeIn(shortArchive);
    EXPECT_EQ(read.GetRouters().Size(), 0u);
    EXPECT_TRUE(read.GetSrcIpFilters().empty());
}

struct ParseCase {
    const char* text;
    const char* listed;  // after a parse into the list "1.1.1.1/32"
};

TEST(PimsmFilters, ATextReplacesTheListOnlyWhenEveryEntryParses)
{
    const std::vector<ParseCase> cases = {
        {"10.0.0.0/8", "10.0.0.0/8"},     {"10.0.0.0/8,11.0.0.0/8", "1.1.1.1/32"},
        {"10.0.0.0/33", "1.1.1.1/32"},    {"10.0.0.0", "1.1.1.1/32"},
        {"10.0.0.0/8/1", "1.1.1.1/32"},   {"2001::1/64", "1.1.1.1/32"},
        {"", "0.0.0.0/32"},               {",10.0.0.0/8,", "10.0.0.0/8"},
        {"10.0.0.0/-1", "1.1.1.1/32"},    {"10.0.0.0/ 24", "10.0.0.0/24"},
    };
    for (const ParseCase& c : cases) {
        EPIMSMFilterList list(1);
        list.front().SetAddress(Ip("1.1.1.1"));
        ParseFilterList(list, c.text, false, EmProto_EIPAddress::kFamilyIPv4);
        EXPECT_EQ(FormatFilterList(list), c.listed) << '"' << c.text << '"';
        EXPECT_EQ(list.front().GetAuxValue(), 1);
    }
    EPIMSMFilterList many;
    ParseFilterList(many, "10.0.0.0/8,11.0.0.0/8", true, 0);
    EXPECT_EQ(FormatFilterList(many), "10.0.0.0/8,11.0.0.0/8");
    // The short form prints the first entry and adds dots when more follow; an empty list gives an
    // empty text.
    EXPECT_EQ(FormatFilterListShort(many), "10.0.0.0/8...");
    EXPECT_EQ(FormatFilterListShort({}), "");
    EXPECT_EQ(SplitText(",,a,,b,", ','), (std::vector<std::string>{"a", "b"}));
}

// The count comes first in the archive and decides the new size. A count of 0 drops the three
// entries read before and leaves one default entry.
TEST(PimsmFilters, TheListReadsItsCountAndNeverStaysEmpty)
{
    EPIMSMFilterList three(3);
    EmProto_EArchive ar = TestWriter();
    WriteFilterList(ar, three);
    EmProto_EArchive in = TestReader(ar.ToText());
    EPIMSMFilterList read;
    ReadFilterList(in, read);
    EXPECT_EQ(read.size(), 3u);
    EmProto_EArchive zero = TestReader("0 ");
    ReadFilterList(zero, read);
    EXPECT_EQ(FormatFilterList(read), "0.0.0.0/32");
    // A count beyond what is left is refused before the loop.
    EmProto_EArchive forged = TestReader("4000000000 ");
    EXPECT_EQ(SerializeErrorOf([&] { ReadFilterList(forged, read); }), "ReadFilterList");
}

TEST(PimsmServerEdits, TheRateLimitAndTheFilterTextFollowTheirRules)
{
    EPIMSMServer server;
    EXPECT_TRUE(Edit(server, {4}, 5000u));
    EXPECT_EQ(server.GetParam4(), 1000u);
    EXPECT_TRUE(Edit(server, {11}, 0));
    EXPECT_EQ(server.GetSrcIpFilterMode(), 0);
    EXPECT_FALSE(Edit(server, {1}, 0u));
    EXPECT_TRUE(Edit(server, {12}, std::string("10.0.0.0/8")));
    EXPECT_EQ(FormatFilterList(server.GetSrcIpFilters()), "10.0.0.0/8");
    EXPECT_TRUE(Edit(server, {12}, std::string("10.0.0.0/40")));
    EXPECT_EQ(FormatFilterList(server.GetSrcIpFilters()), "10.0.0.0/8");
    EXPECT_TRUE(Edit(server, {12}, std::string("")));
    EXPECT_EQ(FormatFilterList(server.GetSrcIpFilters()), "0.0.0.0/32");
}

// Id 4 accepts the edit but the value stays 0, and a 0 at id 2 is stored as 1. Asking a router
// without interfaces for the first one gives null, so callers have to check.
TEST(PimsmRouterEdits, Param4StaysZeroAndId1IsRefused)
{
    EPIMSMRouter router;
    EXPECT_TRUE(Edit(router, {4}, 9));
    EXPECT_EQ(router.GetParam4(), 0);
    EXPECT_FALSE(Edit(router, {1}, 9u));
    EXPECT_TRUE(Edit(router, {2}, 0u));
    EXPECT_EQ(router.GetParam2(), 1u);
    EXPECT_TRUE(router.IsValid());
    EXPECT_EQ(router.GetInterfaceAt(0), nullptr);
}

}  // namespace
