#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <set>
#include <stdexcept>
#include <string>

#include "eMVConfigRangeCollection.h"
#include "testArchiveUtil.h"

namespace {

typedef MVValueConstants C;

// A switch-host-like collection: MAC addresses under 0, a 12-bit field
// under 1 (bounds 0 to 4095), IPv4 addresses under 2, a 64-bit hex field
// under 3 (bounds 0 to 65535).
MVConfigRangeCollection HostRanges()
{
    MVConfigRangeCollection c;
    EXPECT_TRUE(c.AddMacRange(0, 1000000));
    EXPECT_TRUE(c.AddDecimalRange(1, 32, 4095, 4095, 0));
    EXPECT_TRUE(c.AddIpv4Range(2, 1000000));
    EXPECT_TRUE(c.AddHexRange(3, 64, 65535, 65535, 0));
    MVConfigRange& field = c.GetMVConfigRange(1);
    field.SetRangeStart(MVValue(1u));
    field.SetRangeStep(MVValue(1u));
    return c;
}

struct Snapshot {
    unsigned long long start, step;
    MVINDEX repeat, wrap, total;
    bool increment;
    bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s)
{
    return os << "{start " << s.start << ", step " << s.step << ", repeat " << s.repeat << ", wrap " << s.wrap
              << ", total " << s.total << ", " << (s.increment ? "inc" : "dec") << "}";
}

Snapshot Of(const MVConfigRange& r)
{
    return {r.GetRangeStartAsUint64(), r.GetRangeStepAsUint64(), r.GetRangeRepeat(), r.GetRangeWrap(),
            r.GetTotalCount(), r.GetRangeIncrementType()};
}

EmProto_EBlob Record(std::function<void(EmProto_EBlob&)> encode)
{
    EmProto_EBlob out;
    encode(out);
    return out;
}

enum Op { kStart, kStep, kIncrement, kRepeat, kWrap };

struct RecordCase {
    const char* what;
    EDWORD id;
    MVINDEX total;  // total count of range 1 before the record
    MVINDEX min, max;
    Op op;
    std::function<void(EmProto_EBlob&)> encode;
    Snapshot expected;  // range `id` afterwards
};

void Apply(MVConfigRangeCollection& c, Op op, const EmProto_EBlob& record)
{
    switch (op) {
    case kStart: c.ApplyStartValue(record); break;
    case kStep: c.ApplyStepValue(record); break;
    case kIncrement: c.ApplyIncrementType(record); break;
    case kRepeat: c.ApplyRepeatCount(record); break;
    case kWrap: c.ApplyWrapCount(record); break;
    }
}

class RangeRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(RangeRecords, ApplyOrUndo)
{
    const RecordCase& rc = GetParam();
    MVConfigRangeCollection c = HostRanges();
    c.GetMVConfigRange(1).SetTotalCount(rc.total);
    ASSERT_TRUE(c.SetMaxMinValues(1, rc.max, rc.min));
    const MVConfigRangeCollection before = c;
    Apply(c, rc.op, Record(rc.encode));
    EXPECT_EQ(Of(c.GetMVConfigRange(rc.id)), rc.expected) << rc.what;
    // Nothing else changes, bounds included.
    for (EDWORD id : {0u, 1u, 2u, 3u}) {
        if (id != rc.id) {
            EXPECT_EQ(Of(c.GetMVConfigRange(id)), Of(before.GetMVConfigRange(id))) << rc.what;
        }
        EXPECT_EQ(c.GetMaxValue(id), before.GetMaxValue(id));
        EXPECT_EQ(c.GetMinValue(id), before.GetMinValue(id));
    }
}

using MVC = MVConfigRangeCollection;
const Snapshot kField{1, 1, 1, 4095, 1, true};

INSTANTIATE_TEST_SUITE_P(
    Table, RangeRecords,
    testing::Values(
        RecordCase{"start 100 within bounds", 1, 1, 0, 4095, kStart,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(100), b); }, {100, 1, 1, 4095, 1, true}},
        RecordCase{"start 5000 outside bounds is undone", 1, 1, 0, 4095, kStart,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(5000), b); }, kField},
        RecordCase{"start 100 whose first cycle ends at 4194 is undone", 1, 10000, 0, 4095, kStart,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(100), b); }, {1, 1, 1, 4095, 10000, true}},
        RecordCase{"unset bounds ignore the record", 1, 1, 0, 0, kStart,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(100), b); }, kField},
        RecordCase{"an IPv4 record for a decimal range", 1, 1, 0, 4095, kStart,
                   [](EmProto_EBlob& b) {
                       EmProto_EIPAddress a;
                       a.FromString("0.0.0.9");
                       MVC::EncodeValue(1, a, b);
                   },
                   kField},
        RecordCase{"step 2 within bounds", 1, 1, 0, 4095, kStep,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(2), b); }, {1, 2, 1, 4095, 1, true}},
        RecordCase{"step 2 over 10000 values is undone", 1, 10000, 0, 4095, kStep,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(2), b); }, {1, 1, 1, 4095, 10000, true}},
        RecordCase{"decrement takes the field below 0 and is undone", 1, 3, 0, 4095, kIncrement,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, false, b); }, {1, 1, 1, 4095, 3, true}},
        RecordCase{"decrement over one value stays", 1, 1, 0, 4095, kIncrement,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, false, b); }, {1, 1, 1, 4095, 1, false}},
        RecordCase{"an increment record must be bool", 1, 1, 0, 4095, kIncrement,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(0), b); }, kField},
        RecordCase{"repeat 0 changes nothing", 1, 10, 0, 4095, kRepeat,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(0), b); }, {1, 1, 1, 4095, 10, true}},
        RecordCase{"repeat 3", 1, 10, 0, 4095, kRepeat, [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(3), b); },
                   {1, 1, 3, 4095, 10, true}},
        RecordCase{"wrap 5000 leaves the bounds and is undone", 1, 10000, 0, 4095, kWrap,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(5000), b); }, {1, 1, 1, 4095, 10000, true}},
        RecordCase{"wrap 100", 1, 10000, 0, 4095, kWrap, [](EmProto_EBlob& b) { MVC::EncodeValue(1, MVINDEX(100), b); },
                   {1, 1, 1, 100, 10000, true}},
        RecordCase{"a wrap record for a missing id", 1, 1, 0, 4095, kWrap,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(9, MVINDEX(100), b); }, kField},
        RecordCase{"hex start from bytes", 3, 1, 0, 4095, kStart,
                   [](EmProto_EBlob& b) {
                       const unsigned char v[] = {0x01, 0x00};
                       MVC::EncodeValue(3, EmProto_EBlob(v, 2), b);
                   },
                   {0x100, 0, 1, 65535, 1, true}},
        RecordCase{"hex start above the bound is undone", 3, 1, 0, 4095, kStart,
                   [](EmProto_EBlob& b) {
                       const unsigned char v[] = {0x01, 0x00, 0x00};
                       MVC::EncodeValue(3, EmProto_EBlob(v, 3), b);
                   },
                   {1, 0, 1, 65535, 1, true}},
        RecordCase{"hex start of nine bytes does not read", 3, 1, 0, 4095, kStart,
                   [](EmProto_EBlob& b) {
                       const unsigned char v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 5};
                       MVC::EncodeValue(3, EmProto_EBlob(v, 9), b);
                   },
                   {1, 0, 1, 65535, 1, true}},
        RecordCase{"hex start of no bytes does not read", 3, 1, 0, 4095, kStart,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(3, EmProto_EBlob(), b); }, {1, 0, 1, 65535, 1, true}},
        RecordCase{"IPv4 start always applies", 2, 1, 0, 4095, kStart,
                   [](EmProto_EBlob& b) {
                       EmProto_EIPAddress a;
                       a.FromString("10.0.0.1");
                       MVC::EncodeValue(2, a, b);
                   },
                   {0x0A000001, 0, 1, 1000000, 1, true}},
        RecordCase{"MAC step applies", 0, 1, 0, 4095, kStep,
                   [](EmProto_EBlob& b) { MVC::EncodeValue(0, EmProto_EMACAddress("00:00:00:00:01:00"), b); },
                   {0, 0x100, 1, 1000000, 1, true}},
        RecordCase{"an empty record", 0, 1, 0, 4095, kStart, [](EmProto_EBlob&) {}, {0, 0, 1, 1000000, 1, true}}));

TEST(MVConfigRangeCollection, RecordBytes)
{
    EmProto_EBlob out;
    MVConfigRangeCollection::EncodeValue(7, MVINDEX(300), out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize()), "7 2 300 ");
    MVConfigRangeCollection::EncodeValue(7, true, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize()), "7 10 1 ");
    const unsigned char v[] = {0xAB};
    MVConfigRangeCollection::EncodeValue(7, EmProto_EBlob(v, 1), out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize()), "7 3 1 1 \xAB");
    EmProto_EIPAddress six;
    six.FromString("::1");
    MVConfigRangeCollection::EncodeValue(7, six, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), 4), "7 1 ");
}

TEST(MVConfigRangeCollection, AddingAndLookingUp)
{
    MVConfigRangeCollection c = HostRanges();
    EXPECT_FALSE(c.AddDecimalRange(1, 64, 7, 7, 0));
    EXPECT_EQ(c.GetRangeValueFormat(1), 2u);
    EXPECT_EQ(c.GetRangeWrap(1), 4095u);
    EXPECT_EQ(c.GetMaxValue(1), 4095u);
    EXPECT_THROW(c.AddDecimalRange(8, 48, 1, 1, 0), std::invalid_argument);
    EXPECT_EQ(c.FindMVConfigRange(8), nullptr);
    EXPECT_FALSE(c.AddRange(9, MVConfigRange(C::kString, 32, 1), 0, 0));
    EXPECT_TRUE(c.AddRange(9, MVConfigRange(C::kIpv6, 128, 4), 0, 0));
    EXPECT_EQ(c.GetRangeValueFormat(42), 14u);
    try {
        c.GetMVConfigRange(42);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Range Id doesn't exist in MVConfigRangeCollection.");
    }
    EXPECT_THROW(c.GetRangeRepeat(42), std::out_of_range);
    EXPECT_EQ(c.GetMaxValue(42), 0u);
    EXPECT_FALSE(c.SetMaxValue(42, 1));
    EXPECT_FALSE(c.SetMinValue(42, 1));
    EXPECT_TRUE(c.SetMinValue(1, 2));
    EXPECT_EQ(c.GetMinValue(1), 2u);

    MVConfigRangeCollection ids;
    ids.AddIpv4Range(2, 1);
    ids.AddIpv4Range(0, 1);
    ids.AddIpv4Range(1, 1);
    std::list<EDWORD> out{99};
    ids.GetRangeIds(out);
    EXPECT_EQ(out, (std::list<EDWORD>{0, 1, 2}));
}

TEST(MVConfigRangeCollection, Texts)
{
    MVConfigRangeCollection c = HostRanges();
    std::string out;
    c.GetStartValue(1, out);
    EXPECT_EQ(out, "1");
    c.GetMVConfigRange(1).SetTotalCount(5);
    c.GetRangeValue(1, 4, out);
    EXPECT_EQ(out, "5");
    c.GetMVConfigRange(0).SetRangeStartFromString("00:1b:21:aa:bb:cc");
    c.GetStartValue(0, out);
    EXPECT_EQ(out, "00:1b:21:aa:bb:cc");
    c.GetMVConfigRange(2).SetRangeStepFromString("0.0.1.0");
    c.GetStepValue(2, out);
    EXPECT_EQ(out, "0.0.1.0");
    c.GetMVConfigRange(3).SetRangeStartFromHex("beef");
    c.GetStartValue(3, out);
    EXPECT_EQ(out, "BEEF");

    out = "kept";
    try {
        c.GetStartValue(42, out);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "IsSupportedFormat(GetRangeValueFormat(RangeId))");
    }
    EXPECT_EQ(out, "kept");
}

TEST(MVConfigRangeCollection, ValidateMinMaxById)
{
    MVConfigRangeCollection c = HostRanges();
    EXPECT_TRUE(c.ValidateMinMax(1));
    EXPECT_TRUE(c.ValidateMinMax(2));   // not decimal or hex
    EXPECT_TRUE(c.ValidateMinMax(42));  // missing
    c.GetMVConfigRange(1).SetTotalCount(5000);
    EXPECT_TRUE(c.ValidateMinMax(1));
    c.SetMaxValue(1, 4000);
    EXPECT_FALSE(c.ValidateMinMax(1));
    // Unset bounds admit only a range that stays at 0.
    c.SetMaxMinValues(1, 0, 0);
    EXPECT_FALSE(c.ValidateMinMax(1));
    MVConfigRangeCollection zero;
    zero.AddDecimalRange(0, 32, 1, 0, 0);
    zero.GetMVConfigRange(0).SetRangeStart(MVValue(0u));
    EXPECT_TRUE(zero.ValidateMinMax(0));
}

TEST(MVConfigRangeCollection, SetTotalCountClampsValidatesAndUndoes)
{
    MVConfigRangeCollection c = HostRanges();
    EXPECT_TRUE(c.SetTotalCount(0));
    EXPECT_EQ(c.GetTotalCount(), 1u);
    EXPECT_TRUE(c.SetTotalCount(5000000));
    for (EDWORD id : {0u, 1u, 2u, 3u}) EXPECT_EQ(c.GetMVConfigRange(id).GetTotalCount(), 1000000u);

    // Unset bounds stand for the whole 32-bit range.
    MVConfigRangeCollection open;
    open.AddDecimalRange(1, 32, 4095, 0, 0);
    open.GetMVConfigRange(1).SetRangeStep(MVValue(1u));
    open.AddIpv4Range(2, 10);
    EXPECT_TRUE(open.SetTotalCount(10000));
    EXPECT_EQ(open.GetMVConfigRange(1).GetTotalCount(), 10000u);
    EXPECT_EQ(open.GetMVConfigRange(2).GetTotalCount(), 10000u);

    MVConfigRangeCollection tight = open;
    tight.SetTotalCount(3);
    tight.SetMaxMinValues(1, 100, 0);
    tight.GetMVConfigRange(2).SetTotalCount(7);
    EXPECT_FALSE(tight.SetTotalCount(10000));
    EXPECT_EQ(tight.GetMVConfigRange(1).GetTotalCount(), 3u);
    EXPECT_EQ(tight.GetMVConfigRange(2).GetTotalCount(), 7u);  // not touched
    EXPECT_TRUE(tight.SetTotalCount(10000, {1}));
    EXPECT_EQ(tight.GetMVConfigRange(1).GetTotalCount(), 10000u);
    EXPECT_EQ(tight.GetMVConfigRange(2).GetTotalCount(), 10000u);

    // Each decimal and hex range gets its own count back.
    MVConfigRangeCollection mixed;
    mixed.AddDecimalRange(1, 32, 4095, 4095, 0);
    mixed.AddDecimalRange(2, 32, 4095, 100, 0);
    mixed.GetMVConfigRange(2).SetRangeStep(MVValue(1u));
    mixed.GetMVConfigRange(1).SetTotalCount(4);
    mixed.GetMVConfigRange(2).SetTotalCount(9);
    EXPECT_FALSE(mixed.SetTotalCount(500));
    EXPECT_EQ(mixed.GetMVConfigRange(1).GetTotalCount(), 4u);
    EXPECT_EQ(mixed.GetMVConfigRange(2).GetTotalCount(), 9u);

    EXPECT_TRUE(MVConfigRangeCollection().SetTotalCount(5));
    EXPECT_EQ(MVConfigRangeCollection().GetTotalCount(), 0u);
}

TEST(MVConfigRangeCollection, EqualityUpdatesAndCopies)
{
    MVConfigRangeCollection a = HostRanges();
    MVConfigRangeCollection b = HostRanges();
    b.SetMaxMinValues(1, 7, 3);
    EXPECT_TRUE(a == b);  // bounds take no part
    b.GetMVConfigRange(1).SetRangeWrap(9);
    EXPECT_FALSE(a == b);
    MVConfigRangeCollection fewer;
    fewer.AddMacRange(0, 1000000);
    EXPECT_FALSE(a == fewer);

    MVConfigRangeCollection incoming;
    incoming.AddDecimalRange(1, 32, 17, 0, 0);
    incoming.AddDecimalRange(2, 32, 17, 0, 0);  // id 2 is IPv4 here: untouched
    incoming.AddIpv4Range(5, 1);                // not held here: ignored
    a.UpdateFrom(incoming);
    EXPECT_EQ(a.GetRangeWrap(1), 17u);
    EXPECT_EQ(a.GetMaxValue(1), 4095u);
    EXPECT_TRUE(a.GetMVConfigRange(1).GetSequence().SameStorage(incoming.GetMVConfigRange(1).GetSequence()));
    EXPECT_EQ(a.GetRangeValueFormat(2), 0u);
    EXPECT_EQ(a.FindMVConfigRange(5), nullptr);

    const MVConfigRangeCollection copy(a);
    a.GetMVConfigRange(1).SetRangeWrap(3);
    EXPECT_EQ(copy.GetRangeWrap(1), 17u);
    EXPECT_EQ(copy.GetMaxValue(1), 4095u);
}

TEST(MVConfigRangeCollection, ReadingAnArchive)
{
    MVConfigRangeCollection first;
    first.AddDecimalRange(5, 32, 4095, 4095, 0);
    first.GetMVConfigRange(5).SetRangeStart(MVValue(77u));
    MVConfigRangeCollection second;
    second.AddDecimalRange(5, 32, 9, 9, 0);
    // Two entries under id 5, then an IPv4 range under 6: the first 5 wins.
    const std::string entry5a = ArchiveText(first).substr(4);
    const std::string entry5b = ArchiveText(second).substr(4);
    MVConfigRangeCollection ipv4;
    ipv4.AddIpv4Range(6, 3);
    const std::string entry6 = ArchiveText(ipv4).substr(4);
    MVConfigRangeCollection read = HostRanges();
    EmProto_EArchive ar = TestReader("1 3 " + entry5a + entry5b + entry6);
    ar >> read;
    std::list<EDWORD> ids;
    read.GetRangeIds(ids);
    EXPECT_EQ(ids, (std::list<EDWORD>{5, 6}));
    EXPECT_EQ(read.GetMVConfigRange(5).GetRangeStartAsUint32(), 77u);
    EXPECT_EQ(read.GetRangeWrap(5), 4095u);
    EXPECT_EQ(read.GetMaxValue(5), 0u);
    EXPECT_EQ(read.GetRangeValueFormat(6), 0u);

    // A whole archived collection taken over by an owner: bounds stay, ranges
    // of matching formats take the archived sequences, others are untouched.
    MVConfigRangeCollection host = HostRanges();
    MVConfigRangeCollection edited = HostRanges();
    edited.GetMVConfigRange(1).SetRangeWrap(100);
    edited.GetMVConfigRange(1).SetRangeStart(MVValue(9u));
    edited.GetMVConfigRange(2).SetRangeStartFromString("10.1.1.1");
    MVConfigRangeCollection incoming;
    EmProto_EArchive whole = TestReader(ArchiveText(edited));
    whole >> incoming;
    EXPECT_TRUE(incoming == edited);
    EXPECT_EQ(incoming.GetMaxValue(1), 0u);
    host.UpdateFrom(incoming);
    EXPECT_EQ(host.GetRangeWrap(1), 100u);
    EXPECT_EQ(host.GetMVConfigRange(1).GetRangeStartAsUint32(), 9u);
    EXPECT_EQ(host.GetMaxValue(1), 4095u);
    EXPECT_EQ(host.GetMVConfigRange(2).GetRangeStartAsIpv4().ToString(), "10.1.1.1");
    EXPECT_TRUE(host == edited);

    // An entry whose archived sequence is not a range of formats 0 to 4 is dropped.
    MVConfigRangeCollection bad;
    EmProto_EArchive junk = TestReader("1 1 3 2 1 5 <a/> ");
    junk >> bad;
    EXPECT_EQ(bad.FindMVConfigRange(3), nullptr);
}

TEST(MVConfigRangeCollection, ArchiveForm)
{
    MVConfigRangeCollection c;
    c.AddDecimalRange(4, 32, 10, 10, 0);
    c.AddIpv4Range(1, 3);
    EXPECT_EQ(ArchiveText(c), "1 2 1 0 " + ArchiveText(c.GetMVConfigRange(1)) + "4 2 " +
                                  ArchiveText(c.GetMVConfigRange(4)));
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<MVConfigRangeCollection>("0 0 "); }),
              "MVConfigRangeCollection::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<MVConfigRangeCollection>("1 99 "); }),
              "MVConfigRangeCollection::SerializeIn");
}

}  // namespace
