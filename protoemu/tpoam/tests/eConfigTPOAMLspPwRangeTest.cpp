#include <gtest/gtest.h>

#include "eConfigTPOAMRouter.h"
#include "eConfigTPOAMServer.h"
#include "eAnyIpRouteRange.h"
#include "eMACAddress.h"
#include "eVLANIPAddressTableItemProperties.h"
#include "tpoamTestSupport.h"

using namespace tpoamtest;
using namespace TPOAM;

namespace {

using Range = ConfigTPOAMLspPwRange;

template <typename T>
bool Edit(EmProto_eHal::ConfigComponent& object, uint32_t field, const T& value)
{
    EmProto_EArchive ar = Reader(Value(value));
    const std::vector<uint32_t> fields{field};
    return object.ProcessEdit(fields.begin(), fields.end(), ar);
}

// An interface whose ranges 1..n are set up by the caller; range paths are
// [101, 1, 102, 1, 103, g] once the interface sits in a server.
struct Tree {
    ConfigTPOAMServer server;
    ConfigTPOAMInterface* iface = nullptr;

    explicit Tree(unsigned ranges)
    {
        const uint32_t r = server.AddRouter(ConfigTPOAMRouter());
        ConfigTPOAMRouter* router = server.GetRouterList().GetByID(r);
        iface = router->GetInterfaceList().GetByID(router->AddInterface(ConfigTPOAMInterface()));
        for (unsigned g = 0; g < ranges; ++g) iface->AddLspPwRange(Range());
    }
    Range& R(uint32_t id) { return *iface->GetLspPwRangeList().GetByID(id); }
    static EmProto_EComponentId P(uint32_t id) { return Path({101, 1, 102, 1, 103, id}); }
};

}  // namespace

TEST(TPOAMRange, EditedValuesAreClamped)
{
    struct Case {
        uint32_t field;
        uint32_t value;
        uint32_t stored;
        uint32_t (*get)(const Range&);
    };
    const Case cases[] = {
        {110, 0, 1, [](const Range& r) { return r.GetLspCount(); }},
        {110, 30000, 20000, [](const Range& r) { return r.GetLspCount(); }},
        {112, 3, 16, [](const Range& r) { return r.GetLspOutLabelStart(); }},
        {113, 0x100000, 0xFFFFF, [](const Range& r) { return r.GetLspInLabelStart(); }},
        {145, 0, 1, [](const Range& r) { return r.GetLspOutLabelStep(); }},
        {149, 0x200000, 0xFFFFF, [](const Range& r) { return r.GetPwOutLabelLspStep(); }},
        {170, 3, 10, [](const Range& r) { return r.GetWaitToRestoreTime(); }},
    };
    for (const Case& c : cases) {
        Range range;
        EXPECT_TRUE(Edit(range, c.field, c.value));
        EXPECT_EQ(c.get(range), c.stored) << "field " << c.field;
    }
    struct Small {
        uint32_t field;
        unsigned value;
        unsigned stored;
        unsigned (*get)(const Range&);
    };
    const Small smalls[] = {
        {124, 0, 1, [](const Range& r) -> unsigned { return r.GetLocalMepIdStart(); }},
        {127, 9000, 8191, [](const Range& r) -> unsigned { return r.GetPeerMepIdStart(); }},
        {152, 9000, 8191, [](const Range& r) -> unsigned { return r.GetLocalMepIdStep(); }},
        {167, 9, 7, [](const Range& r) -> unsigned { return r.GetCcCvTrafficClass(); }},
        {177, 8, 7, [](const Range& r) -> unsigned { return r.GetLmTrafficClass(); }},
        {187, 12, 7, [](const Range& r) -> unsigned { return r.GetMegLevel(); }},
        {183, 0, 1, [](const Range& r) -> unsigned { return r.GetPwStatusRefreshInterval(); }},
    };
    for (const Small& c : smalls) {
        Range range;
        EXPECT_TRUE(Edit(range, c.field, c.value));
        EXPECT_EQ(c.get(range), c.stored) << "field " << c.field;
    }
}

TEST(TPOAMRange, PwCountFollowsRangeType)
{
    Range range;
    EXPECT_TRUE(Edit(range, 111, 5u));
    EXPECT_EQ(range.GetPwPerLsp(), 0u);  // an LSP range carries no PWs
    EXPECT_TRUE(Edit(range, 108, uint8_t{1}));
    EXPECT_EQ(range.GetPwPerLsp(), 1u);
    EXPECT_EQ(range.GetProtectionType(), 2);
    range.SetProtectionType(1);
    range.SetRangeType(Range::kNestedPwRange);
    EXPECT_EQ(range.GetProtectionType(), 2);
    range.SetProtectionType(4);
    range.SetRangeType(Range::kPwRange);
    range.SetRangeType(Range::kNestedPwRange);
    EXPECT_EQ(range.GetProtectionType(), 4);
    range.SetRangeType(Range::kLspRange);
    EXPECT_EQ(range.GetPwPerLsp(), 0u);
}

TEST(TPOAMRange, MegIdAndUnknownFields)
{
    Range range;
    EXPECT_EQ(range.GetMegId(), "Orva-0001");
    EXPECT_TRUE(Edit(range, 123, std::string("ABCDEFGHIJKLMNOPQRST")));
    EXPECT_EQ(range.GetMegId(), "ABCDEFGHIJKLM");
    EXPECT_TRUE(Edit(range, 1, std::string("r1")));
    EXPECT_EQ(range.GetName(), "r1");
    EXPECT_TRUE(Edit(range, 138, std::string("dropped")));  // accepted and ignored
    EXPECT_FALSE(Edit(range, 999, 1u));
    EmProto_EArchive ar = Reader(Value(1u));
    const std::vector<uint32_t> none;
    EXPECT_FALSE(range.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(TPOAMRange, WideValues)
{
    Range range;
    EXPECT_TRUE(Edit(range, 179, 0x100000005ull));
    EXPECT_EQ(range.GetWideValue(1), 0xFFFFFFFFull);
    EXPECT_TRUE(Edit(range, 178, true));
    EXPECT_EQ(range.GetWideValue(1), 0xFFFFFFFFull);  // the upper half is not restored
    EXPECT_TRUE(Edit(range, 180, 0x100000005ull));
    EXPECT_EQ(range.GetWideValue(2), 0x100000005ull);
    EXPECT_TRUE(Edit(range, 165, uint8_t{0}));
    EXPECT_TRUE(range.GetWideValuesAre64Bit());
    EXPECT_TRUE(Edit(range, 165, uint8_t{1}));
    EXPECT_FALSE(range.GetWideValuesAre64Bit());
    EXPECT_EQ(range.GetWideValue(2), 0xFFFFFFFFull);
}

TEST(TPOAMRange, AgiStepTakesStartType)
{
    Range range;
    EmProto_eHal::EVPLSId start = range.GetSourceAgiStart();
    start.SetType(1);
    EmProto_eHal::EVPLSId step;
    step.SetAssignedNumber(0x12345);
    range.SetSourceAgiStep(step);
    range.SetSourceAgiStart(start);
    EXPECT_EQ(range.GetSourceAgiStep().GetType(), 1);
    EXPECT_EQ(range.GetSourceAgiStep().GetAssignedNumber(), 0xFFFFu);
}

TEST(TPOAMRangeLinks, ProtectionPairs)
{
    Tree t(4);
    t.R(2).SetRangeRole(Range::kRoleProtect);
    t.R(3).SetRangeRole(Range::kRoleProtect);
    t.R(3).SetRangeType(Range::kPwRange);
    t.R(1).SetRangeRole(Range::kRoleWorking);
    t.R(4).SetRangeRole(Range::kRoleWorking);

    t.R(1).SetProtectRange(Tree::P(3));  // another range type: refused
    EXPECT_EQ(t.R(1).GetProtectRangePath().GetLength(), 0u);
    EXPECT_TRUE(Edit(t.R(1), 101, Tree::P(2)));
    EXPECT_EQ(t.R(1).GetProtectRangePath(), Tree::P(2));
    EXPECT_EQ(t.R(2).GetWorkingRangePath(), Tree::P(1));
    t.R(4).SetProtectRange(Tree::P(2));  // already serves range 1
    EXPECT_EQ(t.R(4).GetProtectRangePath().GetLength(), 0u);

    t.R(1).SetRangeRole(Range::kRoleWorking);  // any role change unlinks
    EXPECT_EQ(t.R(1).GetProtectRangePath().GetLength(), 0u);
    EXPECT_EQ(t.R(2).GetWorkingRangePath().GetLength(), 0u);
    t.R(4).SetProtectRange(Tree::P(2));
    EXPECT_EQ(t.R(2).GetWorkingRangePath(), Tree::P(4));
}

TEST(TPOAMRangeLinks, NestedPwRanges)
{
    Tree t(4);
    t.R(3).SetRangeType(Range::kNestedPwRange);
    t.R(4).SetRangeType(Range::kNestedPwRange);
    t.R(2).SetRangeType(Range::kPwRange);

    t.R(3).SetServerLspRange(Tree::P(2));  // not an LSP range
    EXPECT_EQ(t.R(3).GetServerLspRangePath().GetLength(), 0u);
    EXPECT_TRUE(Edit(t.R(3), 185, Tree::P(1)));
    EXPECT_EQ(t.R(3).GetServerLspRangePath(), Tree::P(1));
    EXPECT_EQ(t.R(1).GetClientPwRangePath(), Tree::P(3));
    t.R(4).SetServerLspRange(Tree::P(1));  // carries range 3 already
    EXPECT_EQ(t.R(4).GetServerLspRangePath().GetLength(), 0u);
    t.R(3).SetServerLspRange(EmProto_EComponentId());
    EXPECT_EQ(t.R(1).GetClientPwRangePath().GetLength(), 0u);
}

TEST(TPOAMRangeLinks, NestedPairNeedsEqualLspCounts)
{
    // Ranges 1 and 2: unprotected LSP ranges with 3 and 4 LSPs; ranges 3
    // (working) and 4 (protect): nested PW ranges.
    Tree t(4);
    t.R(1).SetLspCount(3);
    t.R(2).SetLspCount(4);
    t.R(3).SetRangeType(Range::kNestedPwRange);
    t.R(4).SetRangeType(Range::kNestedPwRange);
    t.R(3).SetRangeRole(Range::kRoleWorking);
    t.R(4).SetRangeRole(Range::kRoleProtect);
    t.R(3).SetProtectRange(Tree::P(4));
    ASSERT_EQ(t.R(4).GetWorkingRangePath(), Tree::P(3));
    t.R(3).SetServerLspRange(Tree::P(1));
    ASSERT_EQ(t.R(1).GetClientPwRangePath(), Tree::P(3));
    t.R(4).SetServerLspRange(Tree::P(2));
    EXPECT_EQ(t.R(4).GetServerLspRangePath().GetLength(), 0u);
    t.R(2).SetLspCount(3);
    t.R(4).SetServerLspRange(Tree::P(2));
    EXPECT_EQ(t.R(4).GetServerLspRangePath(), Tree::P(2));
}

TEST(TPOAMRangeArchive, Version11RoundTrip)
{
    Range range;
    range.SetName("g");
    range.SetEnabled(true);
    range.SetRangeType(Range::kPwRange);
    range.SetLspCount(12);
    range.SetMegId("M-1");
    range.SetLegacyText("legacy");
    range.SetWideValuesAre64Bit(true);
    range.SetWideValue(3, 0x123456789ull);
    EmProto_EIPAddress ip;
    ip.FromString("9.8.7.6");
    EmProto_eHal::EVPLSId agi;
    agi.SetIpAddress(ip);
    agi.SetType(1);
    range.SetDestinationAgiStart(agi);
    EIEEFloat tx;
    tx.SetFromUnsigned(10);
    range.SetCcCvTxInterval(tx);
    EXPECT_TRUE(Edit(range, 103, EmProto_EBlob("\x01\x02", 2)));
    EXPECT_TRUE(Edit(range, 176, uint8_t{1}));
    const EmProto_EBlob bytes = Archived(range);

    Range back;
    ReadBack(back, bytes);
    EXPECT_EQ(Archived(back), bytes);
    EXPECT_EQ(back.GetLegacyText(), "legacy");
    EXPECT_EQ(back.GetWideValue(3), 0x123456789ull);
    EXPECT_EQ(back.GetDestinationAgiStart(), agi);
    EXPECT_EQ(back.GetCcCvTxInterval(), tx);
    EXPECT_EQ(back.GetName(), "g");

    Range copy(back);
    EXPECT_EQ(copy.GetLegacyText(), "");
    EXPECT_EQ(copy.GetLspCount(), 12u);
    Range assigned;
    assigned.SetLegacyText("mine");
    assigned = back;
    EXPECT_EQ(assigned.GetLegacyText(), "mine");
    EXPECT_EQ(assigned.GetMegId(), "M-1");
}

namespace {

// A range archive of an older version, laid out newest group first as each
// version added it, with values that differ from the defaults.
EmProto_EBlob OldRangeArchive(uint32_t version)
{
    EmProto_EArchive ar = Writer();
    EmProto_eHal::ConfigComponent component;
    component.SerializeOut(ar);
    ar << version;
    EIEEFloat rx;
    rx.SetFromUnsigned(250);
    if (version >= 9) ar << uint8_t{3};                              // megLevel
    if (version >= 8) EmProto_EComponentId().SerializeOut(ar);       // clientPwRangePath
    if (version >= 7) {
        ar << std::string("old");
        EmProto_EComponentId().SerializeOut(ar);
    }
    if (version >= 6) ar << uint16_t{42};
    if (version >= 5) ar << true;
    if (version >= 4) {
        for (int i = 0; i < 7; ++i) ar << uint8_t{5};
        for (int i = 0; i < 4; ++i) ar << 77ull;
    }
    if (version >= 3) {
        for (int i = 0; i < 7; ++i) ar << uint8_t{1};
        ar << 99u << false << false;
    }
    if (version >= 2) ar << std::string();
    ar << std::string("ORVA");
    ar << uint8_t{0};
    for (uint32_t v : {7u, 100u, 2u, 200u, 3u, 0u, 16u, 1u, 0u, 16u, 1u, 0u}) ar << v;
    ar << uint8_t{0} << uint8_t{0};  // role, protection type 0
    EmProto_EComponentId().SerializeOut(ar);
    EmProto_EComponentId().SerializeOut(ar);
    ar << uint8_t{1} << uint8_t{3};
    rx.SerializeOut(ar);
    ar << uint8_t{0} << std::string("Old-MEG") << 2u;
    for (int i = 0; i < 12; ++i) ar << uint16_t{9};
    ar.PutBytes(EmProto_EBlob());
    ar.PutBytes(EmProto_EBlob());
    for (int i = 0; i < 8; ++i) ar << 6u;
    ar << 0u << 0u;
    EmProto_EAnyIpRouteRange().SerializeOut(ar);
    ar << 0u << false;
    EmProto_EMACAddressRange().SerializeOut(ar);
    EmProto_EVLANIPAddressTableItemProperties().SerializeOut(ar);
    return ar.GetBuffer();
}

}  // namespace

TEST(TPOAMRangeArchive, OlderVersions)
{
    for (uint32_t version = 1; version <= 9; ++version) {
        Range range;
        ReadBack(range, OldRangeArchive(version));
        EXPECT_EQ(range.GetLspCount(), 7u) << version;
        EXPECT_EQ(range.GetLspInLabelStart(), 200u) << version;
        EXPECT_EQ(range.GetMegId(), "Old-MEG") << version;
        EXPECT_EQ(range.GetProtectionType(), 2) << version;  // 0 in the archive
        EXPECT_EQ(range.GetCcCvType(), 3) << version;
        EXPECT_EQ(range.GetCcCvTxInterval(), range.GetCcCvRxInterval()) << version;
        EXPECT_EQ(range.GetSourceNodeId(), 6u) << version;
        EXPECT_EQ(range.GetMegLevel(), version >= 9 ? 3 : 7) << version;
        EXPECT_EQ(range.GetLegacyText(), version >= 7 ? "old" : "") << version;
        EXPECT_EQ(range.GetPwStatusRefreshInterval(), version >= 6 ? 42 : 600) << version;
        EXPECT_EQ(range.GetDmTrafficClass(), version >= 4 ? 5 : 7) << version;
        EXPECT_EQ(range.GetWaitToRestoreTime(), version >= 3 ? 99u : 300u) << version;
        EXPECT_EQ(range.GetRevertive(), version < 3) << version;
    }
}

TEST(TPOAMRangeArchive, UnknownVersionThrows)
{
    EmProto_EArchive ar = Writer();
    EmProto_eHal::ConfigComponent().SerializeOut(ar);
    ar << 12u;
    Range range;
    EmProto_EArchive in = Reader(ar.GetBuffer());
    EXPECT_THROW(range.SerializeIn(in), EmProto_ESerializeError);
}
