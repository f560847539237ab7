// Field edits of IS-IS routers: each value is read once in its field's form
// and given, bounded as its setter bounds it, to every router named.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eISISRouter.h"
#include "isisRouterTestSupport.h"

using namespace isisroutertest;
using isisconfigtest::Blob;

namespace {

// One row of the table: the field path, the archived value, the expected result of the edit, and a
// check run on each router that was named. A row expected to fail pairs false with Untouched, so a
// refusal that still changed a setting would show.
struct EditCase {
    std::vector<uint32_t> path;
    std::string value;
    bool applied;
    std::function<bool(const EISISRouter&)> holds;
};

// Compares whole archives with those of a new router, so a change to any archived setting counts,
// not just the one the path names.
bool Untouched(const EISISRouter& r)
{
    return Bytes(r) == Bytes(EISISRouter());
}

// The family is forced to 0 after the address is built. The row for field 35 then expects IPv4
// back, which shows that the router fills in a missing family instead of storing 0.
std::string AddressWithoutFamily()
{
    EmProto_EIPAddress a = lstest::Ip("10.2.2.2");
    a.SetFamily(0);
    return Bytes(a);
}

std::string TwoAreas()
{
    EISISAreaAddressList areas;
    areas.Add(Blob({0x49, 0, 7}));
    areas.Add(Blob({0x49, 0, 8}));
    return Bytes(areas);
}

}  // namespace

// Runs every row on two fresh routers with a null pointer between them, then checks the return
// value, both routers and how much of the archive was read.
TEST(ISISRouterEdit, EveryNamedRouterTakesTheValue)
{
    // 300 characters, 45 more than the 255 the host name keeps. One lambda in the table captures
    // this string by reference, so it has to outlive the table.
    const std::string longName(300, 'x');
    // The numbers end in a space because it closes an archive token. Some fields clamp (70000
    // becomes 0xFFFF in field 18), others keep the low bits: 65541 is 0x10005 and gives 5 in field
    // 70, and 399 is 0x18F and gives 0x8F in field 42. The single-flag rows start from the default
    // flags 0x30: setting 0x01 gives 0x31, setting 0x80 gives 0xB0, setting 0x40 gives 0x70 and
    // clearing 0x20 gives 0x10. Short system IDs are padded in front, and long TE router IDs lose
    // their leading bytes.
    const std::vector<EditCase> cases = {
        {{0, 2}, "1 ", true, [](const EISISRouter& r) { return r.GetIsType() == 1; }},
        {{0, 3}, "300 ", true, [](const EISISRouter& r) { return r.GetMaxAreaAddresses() == 254; }},
        {{0, 3}, "-5 ", true, [](const EISISRouter& r) { return r.GetMaxAreaAddresses() == 0; }},
        {{0, 4}, TwoAreas(), true, [](const EISISRouter& r) { return r.GetAreaAddressList().Count() == 2; }},
        {{0, 5}, BlobBytes({1, 2, 3}), true,
         [](const EISISRouter& r) { return r.GetSystemId() == Blob({0, 0, 0, 1, 2, 3}); }},
        {{0, 6}, "8 ", true, [](const EISISRouter& r) { return r.GetSystemId().GetSize() == 8; }},
        {{0, 6}, "-1 ", false, Untouched},
        {{0, 6}, "9 ", false, Untouched},
        {{0, 7}, "1 ", true, [](const EISISRouter& r) { return r.IsTEEnabled(); }},
        {{0, 8}, BlobBytes({9, 1, 2, 3, 4}), true, [](const EISISRouter& r) { return r.GetTeRouterId() == Blob({1, 2, 3, 4}); }},
        {{0, 9}, "2 ", true, [](const EISISRouter& r) { return r.IsWideMetric(); }},
        {{0, 16}, "1 ", true, [](const EISISRouter& r) { return r.GetOverloadBit(); }},
        {{0, 18}, "70000 ", true, [](const EISISRouter& r) { return r.GetLspLifetime() == 0xFFFF; }},
        {{0, 26}, Bytes(std::string("secret")), true, [](const EISISRouter& r) { return r.GetLevel2Password() == "secret"; }},
        {{0, 31}, "-3 ", true, [](const EISISRouter& r) { return r.GetRestartHoldTime() == -3; }},
        {{0, 35}, AddressWithoutFamily(), true,
         [](const EISISRouter& r) { return r.GetLayer2RouterId().GetFamily() == EmProto_EIPAddress::kFamilyIPv4; }},
        {{0, 36}, "65536 ", true, [](const EISISRouter& r) { return r.GetLayer2Value1() == 0xFFFF; }},
        {{0, 37}, "0 ", true, [](const EISISRouter& r) { return r.GetLayer2Value2() == 1; }},
        {{0, 37}, "50 ", true, [](const EISISRouter& r) { return r.GetLayer2Value2() == 10; }},
        {{0, 39}, "300 ", true, [](const EISISRouter& r) { return r.GetLayer2Value4() == 255; }},
        {{0, 42}, "399 ", true, [](const EISISRouter& r) { return r.GetModeFlags() == 0x8F; }},
        {{0, 45}, "1 ", true, [](const EISISRouter& r) { return r.GetModeFlags() == 0x31; }},
        {{0, 48}, "1 ", true, [](const EISISRouter& r) { return r.GetModeFlags() == 0xB0; }},
        {{0, 51}, "0 ", true, [](const EISISRouter& r) { return r.GetModeFlags() == 0x10; }},
        {{0, 65}, "1 ", true, [](const EISISRouter& r) { return r.GetModeFlags() == 0x70; }},
        {{0, 54}, Bytes(longName), true, [&](const EISISRouter& r) { return r.GetHostName() == longName.substr(0, 255); }},
        {{0, 55}, "0 ", true, [](const EISISRouter& r) { return r.GetLspBurstSize() == 1; }},
        {{0, 56}, "70000 ", true, [](const EISISRouter& r) { return r.GetLspTransmitInterval() == 60000; }},
        {{0, 57}, "0 ", true, [](const EISISRouter& r) { return r.GetPsnpInterval() == 1; }},
        {{0, 58}, "7 ", true, [](const EISISRouter& r) { return r.GetLspRetransmitInterval() == 7; }},
        {{0, 60}, "0 ", true, [](const EISISRouter& r) { return !r.GetHelloPadding(); }},
        {{0, 70}, "65541 ", true, [](const EISISRouter& r) { return r.GetMtuProbeCount() == 5; }},
        {{0, 71}, "9000 ", true, [](const EISISRouter& r) { return r.GetMtuProbeSize() == 9000; }},
        {{0, 73}, "1 ", true, [](const EISISRouter& r) { return r.IsTrillOam(); }},
        {{0, 72}, "1 ", false, Untouched},
        {{0, 99}, "1 ", false, Untouched},
        {{0, 0}, "1 ", false, Untouched},
        {{1, 3}, "1 ", false, Untouched},
        {{0}, "1 ", false, Untouched},
        {{}, "1 ", false, Untouched},
    };
    for (const EditCase& c : cases) {
        // The value is cut to 20 characters so that the 300-character name doesn't swamp a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(c.path) + " " + c.value.substr(0, 20));
        EISISRouter a, b;
        // The null entry sits between the two routers: the edit must skip it and still reach b.
        const std::vector<EISISRouter*> routers{&a, nullptr, &b};
        EmProto_EArchive ar = lstest::Reader(c.value);
        // Both routers are served from a single reader, so the value has to be read once and then
        // handed to each; a second read for b would find the archive at its end.
        EXPECT_EQ(EISISRouter::ApplyFieldEdit(routers, c.path, ar), c.applied);
        EXPECT_TRUE(c.holds(a));
        EXPECT_TRUE(c.holds(b));
        // A field reads its value; a path without a field reads nothing.
        const bool field = c.path.size() >= 2 && c.path[0] == 0 && c.path[1] != 0 && c.path[1] != 72 && c.path[1] != 99;
        // Consumption is separate from success: the lengths -1 and 9 are refused, yet their value
        // is read. Paths that name no field leave the reader where it was.
        EXPECT_EQ(ar.AtEnd(), field);
    }
}

// The accepted-password lists are the exception to the rule that every named router takes the
// value. Field 24 is the level 2 list and field 25 the level 1 list.
TEST(ISISRouterEdit, AcceptedPasswordsGoToTheFirstRouterOnly)
{
    // The same archived text feeds several edits, each through its own reader, because an edit
    // moves its reader to the end.
    const std::string passwords = Bytes(std::vector<std::string>{"p1", "p2"});
    EISISRouter a, b, c;
    EmProto_EArchive ar = lstest::Reader(passwords);
    EXPECT_TRUE(EISISRouter::ApplyFieldEdit({&a, &b, &c}, {0, 24}, ar));
    EXPECT_EQ(a.GetLevel2AcceptedPasswords(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_TRUE(b.GetLevel2AcceptedPasswords().empty());
    EXPECT_TRUE(c.GetLevel2AcceptedPasswords().empty());

    EmProto_EArchive level1 = lstest::Reader(passwords);
    EXPECT_TRUE(EISISRouter::ApplyFieldEdit({&b}, {0, 25}, level1));
    EXPECT_EQ(b.GetLevel1AcceptedPasswords().size(), 2u);

    // With no router named nothing can be applied, so the result is false, but the list is still
    // read to keep the archive in step.
    EmProto_EArchive none = lstest::Reader(passwords);
    EXPECT_FALSE(EISISRouter::ApplyFieldEdit({}, {0, 24}, none));
    EXPECT_TRUE(none.AtEnd());
    // Only the first position counts: when it is null the edit fails and doesn't fall through to
    // c.
    EmProto_EArchive nullFirst = lstest::Reader(passwords);
    EXPECT_FALSE(EISISRouter::ApplyFieldEdit({nullptr, &c}, {0, 25}, nullFirst));
    EXPECT_TRUE(c.GetLevel1AcceptedPasswords().empty());
}

TEST(ISISRouterEdit, AnEmptyListStillConsumesTheValue)
{
    // Two values stand in the archive. The edit must take the 1 and no more, so that the next read
    // gets the 7; a caller that goes on reading after a failed edit depends on this.
    EmProto_EArchive ar = lstest::Reader("1 7 ");
    EXPECT_FALSE(EISISRouter::ApplyFieldEdit({}, {0, 7}, ar));
    EXPECT_EQ(ar.GetUnsigned(), 7u);
}
