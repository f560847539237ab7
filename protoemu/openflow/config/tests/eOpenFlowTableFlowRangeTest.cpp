// Controller flow ranges: the match fields and their names, the written
// ranges of the matched fields, the flow count and its rollback, the VLAN
// modes, the table-miss entry, the caps, the older archives and the rule of
// one instruction per action-carrying kind.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowTableFlowRange.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowControllerTableFlowRange;
using OpenFlow::ConfigOpenFlowInstruction;
using namespace openflowconfigtest;

namespace {

using Range = ConfigOpenFlowControllerTableFlowRange;

// The text starts with the number of fields and goes on from field 0 upward. A 1 means unmatched,
// so a matched field shows as 0.
std::string Flags(const Range::FieldSet& set)
{
    std::string text = "42 ";
    for (unsigned i = 0; i < Range::kMatchFieldCount; ++i) text += set.test(i) ? "1 " : "0 ";
    return text;
}

// The text comes from the range under test itself, so comparisons with it show which ranges are
// written and where, not that their content is right.
std::string RangeOf(const Range& r, uint32_t id) { return Written(r.GetMatchRanges().GetMVConfigRange(id)); }

// A range command of a decimal value for a range.
std::string Command(uint32_t id, MVINDEX value)
{
    EmProto_EBlob record;
    MVConfigRangeCollection::EncodeValue(id, value, record);
    EmProto_EArchive ar = TestWriter();
    ar << record;
    return ar.ToText();
}

// Steps 7 to 15 of the archive: the parameters, masks and flags.
std::string Tail(const Range& r)
{
    // Only the masks, the priority and the flow flags are taken from the range. The other
    // parameters are written as their defaults, so the text equals the real archive only for a
    // range that has not changed them.
    std::string text = ArchiveText(EmProto_EBlob()) + "0 4294967295 4294967295 0 1 ";
    for (unsigned i = 0; i < Range::kIpv4MaskCount; ++i) text += ArchiveText(r.GetIpv4Mask(i));
    for (unsigned i = 0; i < Range::kIpv6MaskCount; ++i) text += ArchiveText(r.GetIpv6Mask(i));
    for (unsigned i = 0; i < Range::kMacMaskCount; ++i) text += ArchiveText(r.GetMacMask(i));
    return text + "0 65535 0 0 0 " + std::to_string(r.GetPriority()) + " 65535 0 4294967295 4294967295 4294967295 " +
           std::to_string(r.GetFlowFlags()) + " ";
}

Range RangeFields()
{
    Range r;
    const auto edit = [&](uint32_t id, const std::string& value) { EXPECT_TRUE(Edit(r, id, value)) << id; };
    // The mode has to be set first. Changing it matches the VLAN ID and resets its mask to 65535
    // and its range start to 0, which would undo the mask 4095 and the start 100 set further down.
    edit(Range::kFieldVlanMatchMode, "1 ");
    edit(Range::kFieldUnmatch, "0 ");
    edit(Range::kFieldRangeText, Token("flows"));
    edit(Range::kFieldBlobParam, BlobToken("blob"));
    edit(Range::kFieldByteParam1, "7 ");
    for (uint32_t i = 0; i < 4; ++i) edit(Range::kFieldWordParam1 + i, std::to_string(10 + i) + " ");
    // The mask ids follow one another, and the index ends up in each value, so masks stored in the
    // wrong place would show.
    for (unsigned i = 0; i < Range::kIpv4MaskCount; ++i) {
        EmProto_EIPAddress ip;
        ip.FromString("255.255.0." + std::to_string(i));
        edit(Range::kFieldFirstIpv4Mask + i, ArchiveText(ip));
    }
    for (unsigned i = 0; i < Range::kIpv6MaskCount; ++i) {
        EmProto_EIPAddress ip;
        ip.FromString("FFFF::" + std::to_string(i));
        edit(Range::kFieldFirstIpv6Mask + i, ArchiveText(ip));
    }
    for (unsigned i = 0; i < Range::kMacMaskCount; ++i) {
        const std::string mac = "FF:FF:FF:00:00:0" + std::to_string(i);
        edit(Range::kFieldFirstMacMask + i, ArchiveText(EmProto_EMACAddress(mac.c_str())));
    }
    edit(Range::kFieldByteParam2, "8 ");
    edit(Range::kFieldVlanIdMask, "4095 ");
    edit(Range::kFieldShortParam1, "1 ");
    edit(Range::kFieldShortParam2, "2 ");
    edit(Range::kFieldShortParam3, "3 ");
    edit(Range::kFieldPriority, "100 ");
    edit(Range::kFieldShortParam4, "4 ");
    edit(Range::kFieldShortParam5, "5 ");
    edit(Range::kFieldMetadataMask, "18446744073709551615 ");
    edit(Range::kFieldTunnelIdMask, "1 ");
    edit(Range::kFieldCookieMask, "2 ");
    edit(Range::kFieldFirstFlag, "1 ");
    edit(Range::kFieldRangeStart, Command(Range::kMatchVlanId, 100));
    edit(Range::kFieldFlowCount, "10 ");
    ConfigOpenFlowInstruction apply;
    apply.SetKind(0);
    EXPECT_NE(r.AddInstruction(apply), 0u);
    return r;
}

}  // namespace

template <>
struct ConfigFieldsCase<Range> {
    static Range Fields() { return RangeFields(); }
    // The masks all ones; every field but the in port, the Ethernet
    // addresses and the cookie unmatched (the ranges are checked by their
    // own table below).
    static const char* Defaults()
    {
        // The zeros among the flags are at 0, 3, 4 and 38, the fields a new range matches. The
        // masks given as 4294967295 are all ones in 32 bits, and the flow flags 32 are the single
        // bit 0x20.
        return R"(vlanMatchMode = 0
unmatchedFields = [42 0 1 1 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 1 1 1]
rangeText = ""
blobParam = [1 0]
byteParam1 = 0
wordParam1 = 4294967295
wordParam2 = 4294967295
wordParam3 = 0
wordParam4 = 1
ipv4Mask1 = 255.255.255.255
ipv4Mask2 = 255.255.255.255
ipv4Mask3 = 255.255.255.255
ipv4Mask4 = 255.255.255.255
ipv6Mask1 = FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF
ipv6Mask2 = FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF
macMask1 = ff:ff:ff:ff:ff:ff
macMask2 = ff:ff:ff:ff:ff:ff
macMask3 = ff:ff:ff:ff:ff:ff
macMask4 = ff:ff:ff:ff:ff:ff
byteParam2 = 0
vlanIdMask = 65535
shortParam1 = 0
shortParam2 = 0
shortParam3 = 0
priority = 0
shortParam4 = 65535
shortParam5 = 0
metadataMask = 4294967295
tunnelIdMask = 4294967295
cookieMask = 4294967295
flowFlags = 32
instructionList = [17829889 0 17829889 0 1 4294967295 0]
)";
    }
    // The flow flags are set bit by bit (edits 108 to 113, 140, 145, 147).
    static std::set<std::string> Unset() { return {"flowFlags", "instructionList", "matchRanges"}; }
    // The VLAN mode moves the VLAN bit, mask and range; the flags and the
    // table miss share one word.
    static std::set<std::string> Coupled()
    {
        // The priority belongs to this set because the table-miss edit puts it back to 0.
        return {"vlanMatchMode", "unmatchedFields", "vlanIdMask", "matchRanges", "flowFlags", "priority"};
    }
};
using FlowRangeClasses = testing::Types<Range>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowTableFlowRange, ConfigFieldsSuite, FlowRangeClasses);

TEST(OpenFlowTableFlowRange, MatchFieldNames)
{
    const auto& names = Range::MatchFieldNames();
    EXPECT_EQ(names.size(), Range::kMatchFieldCount);
    EXPECT_EQ(Range::MatchFieldName(0), "In Port");
    EXPECT_EQ(Range::MatchFieldName(3), "Ethernet Source");
    EXPECT_EQ(Range::MatchFieldName(7), "Ethernet Type");
    EXPECT_EQ(Range::MatchFieldName(38), "Cookie");
    EXPECT_EQ(Range::MatchFieldName(41), "Experimenter Id");
    // The index one past the last field gives an empty name.
    EXPECT_EQ(Range::MatchFieldName(42), "");
}

// Every rangeable field: its range's format, bit length, wrap and largest
// value (0: no bounds).
TEST(OpenFlowTableFlowRange, TheRangesOfTheMatchFields)
{
    struct Row {
        unsigned format;
        int bits;
        MVINDEX wrap;
        MVINDEX max;
    };
    constexpr unsigned D = MVValueConstants::kDecimal, H = MVValueConstants::kHex, M = MVValueConstants::kMac,
                       V4 = MVValueConstants::kIpv4, V6 = MVValueConstants::kIpv6;
    constexpr MVINDEX W32 = 0xFFFFFFFF, W64 = ~0ull, A = 1000000;
    // The position in the table is the range id. In the decimal and hexadecimal rows the wrap
    // equals the largest value, while the MAC and IP rows wrap at 1000000 and have no bounds. The
    // length of 32 bits does not limit a small field: range 6 is held to 255 by its bounds alone.
    const Row rows[Range::kRangeCount] = {
        {D, 32, W32, W32},       {D, 32, W32, W32},       {D, 64, W64, W64},       {M, 48, A, 0},
        {M, 48, A, 0},           {D, 32, 0xFFFF, 0xFFFF}, {D, 32, 255, 255},       {H, 32, 0xFFFF, 0xFFFF},
        {D, 32, 255, 255},       {D, 32, 255, 255},       {D, 32, 255, 255},       {V4, 32, A, 0},
        {V4, 32, A, 0},          {D, 32, 0xFFFF, 0xFFFF}, {D, 32, 0xFFFF, 0xFFFF}, {D, 32, 0xFFFF, 0xFFFF},
        {D, 32, 0xFFFF, 0xFFFF}, {D, 32, 0xFFFF, 0xFFFF}, {D, 32, 0xFFFF, 0xFFFF}, {D, 32, 255, 255},
        {D, 32, 255, 255},       {D, 32, 0xFFFF, 0xFFFF}, {V4, 32, A, 0},          {V4, 32, A, 0},
        {M, 48, A, 0},           {M, 48, A, 0},           {V6, 128, A, 0},         {V6, 128, A, 0},
        {D, 32, W32, W32},       {D, 32, 255, 255},       {D, 32, 255, 255},       {V6, 128, A, 0},
        {M, 48, A, 0},           {M, 48, A, 0},           {D, 32, W32, W32},       {D, 32, 255, 255},
        {D, 64, W64, W64},       {D, 32, W32, W32},       {D, 64, W64, W64},
    };
    const Range r;
    const MVConfigRangeCollection& ranges = r.GetMatchRanges();
    for (uint32_t id = 0; id < Range::kRangeCount; ++id) {
        SCOPED_TRACE(id);
        const MVConfigRange& range = ranges.GetMVConfigRange(id);
        EXPECT_EQ(unsigned(range.GetValueFormat()), rows[id].format);
        EXPECT_EQ(range.GetValueLength(), rows[id].bits);
        EXPECT_EQ(range.GetRangeWrap(), rows[id].wrap);
        EXPECT_EQ(ranges.GetMaxValue(id), rows[id].max);
        EXPECT_EQ(ranges.GetMinValue(id), 0u);
    }
    // There are 39 ranges for 42 match fields. Fields 39 to 41 can be matched but have no range.
    EXPECT_EQ(ranges.FindMVConfigRange(Range::kRangeCount), nullptr);
}

TEST(OpenFlowTableFlowRange, ANewRangesArchiveCarriesTheFourMatchedRanges)
{
    const Range r;
    Range::FieldSet expected;
    expected.set();
    for (unsigned id : {0u, 3u, 4u, 38u}) expected.reset(id);
    EXPECT_EQ(r.GetUnmatchedFields(), expected);
    // After the version 4 and the VLAN mode 0 come the flags, and then the ranges of the matched
    // fields alone, in rising order. The flags stand ahead of the ranges they select.
    EXPECT_EQ(ArchiveText(r), BaseText(r) + "4 0 " + Flags(expected) + RangeOf(r, 0) + RangeOf(r, 3) +
                                  RangeOf(r, 4) + RangeOf(r, 38) + Token("") + Tail(r) +
                                  ArchiveText(r.GetInstructions()));
    EXPECT_EQ(r.GetFlowFlags(), 0x20);
    EXPECT_EQ(r.GetFlowCount(), 1u);
    // The metadata mask can hold 64 bits, but its default covers just the lower 32.
    EXPECT_EQ(r.GetMetadataMask(), 0xFFFFFFFFull);
    EXPECT_EQ(r.GetIpv4Mask(0).ToString(), "255.255.255.255");
    const MVConfigRangeCollection& ranges = r.GetMatchRanges();
    EXPECT_EQ(ranges.GetRangeValueFormat(7), unsigned(MVValueConstants::kHex));
    EXPECT_EQ(ranges.GetRangeValueFormat(26), unsigned(MVValueConstants::kIpv6));
    EXPECT_EQ(ranges.GetRangeWrap(6), 255u);
    EXPECT_EQ(ranges.GetRangeWrap(11), 1000000u);
    EXPECT_EQ(ranges.FindMVConfigRange(39), nullptr);
    EXPECT_EQ(ReadBack<Range>(ArchiveText(r)).GetUnmatchedFields(), expected);
}

TEST(OpenFlowTableFlowRange, UnmatchingAFieldDropsItsRangeAndTheCookieStaysMatched)
{
    Range r;
    // The edit reports success although the cookie stays matched, so the return value does not
    // tell whether a field was changed.
    EXPECT_TRUE(Edit(r, Range::kFieldUnmatch, "38 "));
    EXPECT_FALSE(r.IsUnmatched(38));
    EXPECT_TRUE(Edit(r, Range::kFieldMatch, "5 "));
    const std::string withVlan = ArchiveText(r);
    EXPECT_NE(withVlan.find(RangeOf(r, 5)), std::string::npos);
    EXPECT_TRUE(Edit(r, Range::kFieldUnmatch, "5 "));
    EXPECT_TRUE(r.IsUnmatched(5));
    // The flags keep their width whatever they hold, so the archive shrinks by exactly the text of
    // the one range.
    EXPECT_EQ(ArchiveText(r).size(), withVlan.size() - RangeOf(r, 5).size());
    // 42 is one past the last field and is accepted without a failure.
    EXPECT_TRUE(Edit(r, Range::kFieldUnmatch, "42 "));
    EXPECT_TRUE(Edit(r, Range::kFieldMatch, "41 "));
    EXPECT_FALSE(r.IsUnmatched(41));
}

TEST(OpenFlowTableFlowRange, TheTableMissEntryMatchesOnlyTheCookie)
{
    Range r;
    // The priority, the flow count and the VLAN mode are moved off their defaults first, so that
    // the checks below can see them being reset.
    EXPECT_TRUE(Edit(r, Range::kFieldPriority, "9 "));
    EXPECT_TRUE(Edit(r, Range::kFieldFlowCount, "20 "));
    EXPECT_TRUE(Edit(r, Range::kFieldVlanMatchMode, "2 "));
    EXPECT_TRUE(Edit(r, Range::kFieldTableMiss, "1 "));
    Range::FieldSet all;
    all.set();
    all.reset(38);
    EXPECT_EQ(r.GetUnmatchedFields(), all);
    EXPECT_EQ(r.GetPriority(), 0);
    EXPECT_EQ(r.GetFlowCount(), 1u);
    EXPECT_EQ(r.GetVlanMatchMode(), 0);
    EXPECT_EQ(r.GetVlanIdMask(), 0xFFFF);
    // 0x120 is the default 0x20 together with 0x100, the bit for the table miss.
    EXPECT_EQ(r.GetFlowFlags(), 0x120);
    EXPECT_EQ(ArchiveText(r), BaseText(r) + "4 0 " + Flags(all) + RangeOf(r, 38) + Token("") + Tail(r) +
                                  ArchiveText(r.GetInstructions()));
    // Switching the table miss off removes its own bit only. The fields it unmatched are not
    // matched again.
    EXPECT_TRUE(Edit(r, Range::kFieldTableMiss, "0 "));
    EXPECT_EQ(r.GetFlowFlags(), 0x20);
    EXPECT_EQ(r.GetUnmatchedFields(), all);
}

TEST(OpenFlowTableFlowRange, VlanModes)
{
    Range r;
    EXPECT_TRUE(Edit(r, Range::kFieldVlanMatchMode, "2 "));
    EXPECT_FALSE(r.IsUnmatched(5));
    EXPECT_EQ(r.GetMatchRanges().GetMVConfigRange(5).GetRangeStartAsUint32(), 4096u);
    EXPECT_EQ(r.GetVlanIdMask(), 4096);
    const std::string once = ArchiveText(r);
    EXPECT_NE(once.find(RangeOf(r, 5)), std::string::npos);
    // Setting the mode that is already active must do nothing: the mask keeps its 7, where a real
    // change to mode 2 would store 4096 again.
    EXPECT_TRUE(Edit(r, Range::kFieldVlanIdMask, "7 "));
    EXPECT_TRUE(Edit(r, Range::kFieldVlanMatchMode, "2 "));
    EXPECT_EQ(r.GetVlanIdMask(), 7);
    EXPECT_TRUE(Edit(r, Range::kFieldVlanMatchMode, "0 "));
    EXPECT_TRUE(r.IsUnmatched(5));
    EXPECT_EQ(r.GetVlanIdMask(), 0xFFFF);
    for (uint8_t mode : {1, 3}) {
        SCOPED_TRACE(int(mode));
        Range m;
        // Mode 2 comes first to leave 4096 in both the range start and the mask, so the checks
        // prove that modes 1 and 3 replace them.
        EXPECT_TRUE(Edit(m, Range::kFieldVlanMatchMode, "2 "));
        EXPECT_TRUE(Edit(m, Range::kFieldVlanMatchMode, std::to_string(mode) + " "));
        EXPECT_FALSE(m.IsUnmatched(5));
        EXPECT_EQ(m.GetMatchRanges().GetMVConfigRange(5).GetRangeStartAsUint32(), 0u);
        EXPECT_EQ(m.GetVlanIdMask(), 0xFFFF);
    }
    Range other;
    EXPECT_TRUE(Edit(other, Range::kFieldVlanMatchMode, "9 "));
    // A mode outside 0 to 3 is stored as it is and has no effect on the VLAN field.
    EXPECT_EQ(other.GetVlanMatchMode(), 9);
    EXPECT_TRUE(other.IsUnmatched(5));
}

TEST(OpenFlowTableFlowRange, FlowCountsAndCaps)
{
    Range r;
    EXPECT_TRUE(Edit(r, Range::kFieldFlowCount, "1000000 "));
    EXPECT_EQ(r.GetFlowCount(), 1000000u);
    // One flow over the maximum does not get past 1000000, and 0 below is raised to 1.
    EXPECT_TRUE(Edit(r, Range::kFieldFlowCount, "1000001 "));
    EXPECT_EQ(r.GetFlowCount(), 1000000u);
    EXPECT_TRUE(Edit(r, Range::kFieldFlowCount, "0 "));
    EXPECT_EQ(r.GetFlowCount(), 1u);
    // The MAC and address ranges keep their own counts.
    EXPECT_EQ(r.GetMatchRanges().GetMVConfigRange(3).GetTotalCount(), 1u);

    // A VLAN priority from 250 in steps of 1 leaves 0..255 at the seventh
    // flow: every decimal range goes back to the old count.
    EXPECT_TRUE(Edit(r, Range::kFieldFlowCount, "5 "));
    EXPECT_TRUE(Edit(r, Range::kFieldRangeStart, Command(6, 250)));
    EXPECT_TRUE(Edit(r, Range::kFieldRangeStep, Command(6, 1)));
    EXPECT_TRUE(Edit(r, Range::kFieldFlowCount, "6 "));
    EXPECT_EQ(r.GetFlowCount(), 6u);
    // Six flows end at 250 + 5 = 255, the largest value, and the seventh would need 256. The edit
    // still returns true, so the unchanged count is the one sign that it had no effect.
    EXPECT_TRUE(Edit(r, Range::kFieldFlowCount, "7 "));
    EXPECT_EQ(r.GetFlowCount(), 6u);
    EXPECT_EQ(r.GetMatchRanges().GetMVConfigRange(6).GetTotalCount(), 6u);
    EXPECT_EQ(r.GetMatchRanges().GetMVConfigRange(38).GetTotalCount(), 6u);

    // This is wordParam4, held at 251, while shortParam5 is held at 127.
    EXPECT_TRUE(Edit(r, Range::kFieldWordParam1 + 3, "300 "));
    EXPECT_EQ(r.GetWordParam4(), 251u);
    EXPECT_TRUE(Edit(r, Range::kFieldShortParam5, "200 "));
    EXPECT_EQ(r.GetShortParam5(), 127);
    const Range copy(r);
    EXPECT_EQ(copy.GetShortParam5(), 127);
    EXPECT_EQ(copy.GetFlowCount(), 6u);
    EXPECT_FALSE(Edit(r, 149, "1 "));
    // With no id on the path there is nothing to edit, and the result is false.
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("1 ");
    EXPECT_FALSE(r.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(OpenFlowTableFlowRange, ARangesEditTakesTheRangesOfItsFormatAndTheCount)
{
    // Range 6 is decimal on both sides and is taken over with its start 9. The total count of the
    // edit becomes the flow count, so an empty collection below sets it to 1.
    MVConfigRangeCollection edit;
    edit.AddDecimalRange(6, 32, 255, 255, 0);
    edit.AddIpv4Range(13, 1000000);  // a decimal range here: dropped
    EmProto_EBlob record;
    MVConfigRangeCollection::EncodeValue(6, MVINDEX{9}, record);
    edit.ApplyStartValue(record);
    edit.SetTotalCount(4);
    Range r;
    EXPECT_TRUE(Edit(r, Range::kFieldRanges, ArchiveText(edit)));
    EXPECT_EQ(r.GetMatchRanges().GetMVConfigRange(6).GetRangeStartAsUint32(), 9u);
    EXPECT_EQ(r.GetMatchRanges().GetRangeValueFormat(13), unsigned(MVValueConstants::kDecimal));
    EXPECT_EQ(r.GetFlowCount(), 4u);
    EXPECT_TRUE(Edit(r, Range::kFieldRanges, ArchiveText(MVConfigRangeCollection())));
    EXPECT_EQ(r.GetFlowCount(), 1u);
}

TEST(OpenFlowTableFlowRange, OlderArchives)
{
    const Range fields = RangeFields();
    const std::string base = BaseText(fields);
    const std::string now = ArchiveText(fields);
    // Cuts off the base text, the version and the mode, which leaves the part from the flags on
    // that version 3 shares.
    const std::string afterMode = now.substr(base.size() + std::string("4 1 ").size());
    // Version 3: no mode word; a matched VLAN ID reads as mode 3.
    const Range three = ReadBack<Range>(base + "3 " + afterMode);
    // The fields had mode 1, which version 3 cannot store. The mask 4095 and the start 100 come
    // from the archive and must survive, so the reader may not apply the resets that an edit of
    // the mode brings.
    EXPECT_EQ(three.GetVlanMatchMode(), 3);
    EXPECT_EQ(three.GetVlanIdMask(), 4095);
    EXPECT_EQ(three.GetMatchRanges().GetMVConfigRange(5).GetRangeStartAsUint32(), 100u);
    EXPECT_EQ(three.GetText(), "flows");
    Range unmatchedVlan = RangeFields();
    unmatchedVlan.SetUnmatched(5, true);
    const std::string u = ArchiveText(unmatchedVlan);
    EXPECT_EQ(ReadBack<Range>(base + "3 " + u.substr(base.size() + 4)).GetVlanMatchMode(), 0);

    // Version 2: the text, all 39 ranges, the parameters, then the flags.
    std::string all;
    // Version 2 writes the ranges of unmatched fields as well, so no flags are needed ahead of
    // them.
    for (uint32_t id = 0; id < Range::kRangeCount; ++id) all += RangeOf(fields, id);
    const std::string tail = Tail(fields);
    // Takes the flow flags and their blank off the end, because version 2 puts the match flags
    // between the parameters and the flow flags.
    const std::string params = tail.substr(0, tail.size() - std::to_string(fields.GetFlowFlags()).size() - 1);
    const std::string two = base + "2 " + Token("flows") + all + params + Flags(fields.GetUnmatchedFields()) +
                            std::to_string(fields.GetFlowFlags()) + " " + ArchiveText(fields.GetInstructions());
    const Range read2 = ReadBack<Range>(two);
    EXPECT_EQ(read2.GetVlanMatchMode(), 3);
    EXPECT_EQ(read2.GetUnmatchedFields(), fields.GetUnmatchedFields());
    EXPECT_EQ(read2.GetMatchRanges(), fields.GetMatchRanges());
    EXPECT_EQ(read2.GetPriority(), 100);

    // Version 1: the flags word and the instructions on the defaults.
    const Range one = ReadBack<Range>(base + "1 33 " + ArchiveText(Range().GetInstructions()));
    // The word 33 comes from the archive, and the priority shows that the rest stays at its
    // defaults.
    EXPECT_EQ(one.GetFlowFlags(), 33);
    EXPECT_EQ(one.GetPriority(), 0);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Range>(base + "5 "); }), Range::kReadFunction);
    Range read;
    EmProto_EArchive ar = TestReader(now);
    read.SerializeIn(ar);
    // Read in place, so that the list's parent can be compared with the very object that was read.
    EXPECT_EQ(read.GetInstructions().GetParent(), &read);
    EXPECT_EQ(read.GetInstructions().GetCount(), 1u);
    EXPECT_EQ(ArchiveText(read), now);
}

TEST(OpenFlowTableFlowRange, OneInstructionOfEachActionCarryingKind)
{
    Range r;
    ConfigOpenFlowInstruction apply;
    apply.SetKind(0);
    // The returned id is nonzero on success. A second instruction of kind 0 gets the 0 that marks
    // a refusal.
    const uint32_t first = r.AddInstruction(apply);
    ASSERT_NE(first, 0u);
    EXPECT_FALSE(r.MayAddInstruction(apply));
    EXPECT_EQ(r.AddInstruction(apply), 0u);
    ConfigOpenFlowInstruction other;
    EXPECT_NE(r.AddInstruction(other), 0u);  // kind 2
    EXPECT_EQ(r.CountInstructionsOfKind(0), 1u);
    EXPECT_EQ(r.CountInstructionsOfKind(2), 1u);

    // An instruction of the range cannot take a kind another one holds.
    ConfigOpenFlowInstruction* held = nullptr;
    // The edit below must go to the instruction held by the range and not to the local one, since
    // the check looks at what else the same range holds.
    for (auto it = r.GetInstructions().Begin(); it != r.GetInstructions().End(); ++it) {
        ConfigOpenFlowInstruction* in = r.GetInstructions().GetItem(it);
        if (in->GetKind() == 2) held = in;
    }
    ASSERT_NE(held, nullptr);
    // The kind 0 is taken, so the edit returns true but the kind stays 2. Kind 1 is free and is
    // accepted.
    EXPECT_TRUE(Edit(*held, ConfigOpenFlowInstruction::kFieldKind, "0 "));
    EXPECT_EQ(held->GetKind(), 2);
    EXPECT_TRUE(Edit(*held, ConfigOpenFlowInstruction::kFieldKind, "1 "));
    EXPECT_EQ(held->GetKind(), 1);
    // Setting its present kind again is no conflict, as the instruction does not count against
    // itself.
    EXPECT_TRUE(Edit(*held, ConfigOpenFlowInstruction::kFieldKind, "1 "));
    EXPECT_EQ(held->GetKind(), 1);
    EXPECT_EQ(r.CountInstructionsOfKind(1), 1u);

    // Past ten instructions any kind is taken.
    for (unsigned i = r.GetInstructions().GetCount(); i < Range::kKindCheckedInstructions; ++i) {
        // These are all of kind 2, which may repeat, so each is accepted and the range grows from
        // two to ten instructions.
        ASSERT_NE(r.AddInstruction(other), 0u);
    }
    // The one of kind 0 from the start is still there. With ten instructions in the range the kind
    // is no longer checked, so a second one is accepted.
    EXPECT_NE(r.AddInstruction(apply), 0u);
    EXPECT_EQ(r.CountInstructionsOfKind(0), 2u);
}
