#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "eKeyNames.h"
#include "eTlvRecord.h"
#include "testAddress.h"

namespace {

using testsupport::Ip;

using Bytes = std::vector<uint8_t>;

TEST(KeyNameRegistry, SameNameKeepsItsFirstIdWhateverThePointer)
{
    int first = -7;
    int second = -7;
    int third = -7;
    static const char other[] = "TlvTestEnabledKey";
    RegisterKeyName(first, "TlvTestEnabledKey");
    const size_t size = RegisteredKeyNames().size();
    RegisterKeyName(second, other);
    RegisterKeyName(&third, "TlvTestEnabledKey");
    EXPECT_GE(first, 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, third);
    EXPECT_EQ(size, RegisteredKeyNames().size());
    EXPECT_STREQ("TlvTestEnabledKey", KeyNameOf(first));
}

TEST(KeyNameRegistry, NullNameLeavesMinusOneAndRegistersNothing)
{
    int id = 12;
    const size_t size = RegisteredKeyNames().size();
    RegisterKeyName(id, nullptr);
    EXPECT_EQ(-1, id);
    EXPECT_EQ(size, RegisteredKeyNames().size());
}

TEST(KeyNameRegistry, NewNamesTakeTheNextPosition)
{
    int a = -1;
    int b = -1;
    RegisterKeyName(a, "TlvTestDenseA");
    RegisterKeyName(b, "TlvTestDenseB");
    EXPECT_EQ(a + 1, b);
    EXPECT_EQ(static_cast<size_t>(b) + 1, RegisteredKeyNames().size());
    EXPECT_STREQ("", KeyNameOf(static_cast<long long>(RegisteredKeyNames().size())));
    EXPECT_STREQ("", KeyNameOf(-1));
}

int g_initCalls[3];
int g_initOrder;
void InitFirst() { g_initCalls[0] = ++g_initOrder; }
void InitSecond() { g_initCalls[1] = ++g_initOrder; }

TEST(KeyNameRegistry, InitCallbacksRunInQueueOrderAndStayQueued)
{
    const size_t before = RegisteredInitCallbacks().size();
    RegisterInitCallback(&InitFirst);
    RegisterInitCallback(&InitSecond);
    RunInitCallbacks();
    EXPECT_LT(g_initCalls[0], g_initCalls[1]);
    EXPECT_EQ(before + 2, RegisteredInitCallbacks().size());
    const int secondRun = g_initOrder;
    RunInitCallbacks();
    EXPECT_GT(g_initCalls[0], secondRun);
}

TEST(TlvAppenders, GoldenBytes)
{
    const int five = 5;
    struct Case {
        const char* what;
        Bytes bytes;
        Bytes expected;
    };
    auto make = [&](auto fn) {
        Bytes b;
        fn(b);
        return b;
    };
    EmProto_EComponentId path(std::vector<uint32_t>{1, 2, 3});
    const Case cases[] = {
        {"int32 -2", make([&](Bytes& b) { AppendTlvInt32(b, five, -2); }),
         {0, 0, 0, 5, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"uint32", make([&](Bytes& b) { AppendTlvUInt32(b, five, 0x01020304u); }),
         {0, 0, 0, 5, 0, 0, 0, 4, 1, 2, 3, 4}},
        {"empty text", make([&](Bytes& b) { AppendTlvString(b, five, std::string()); }),
         {0, 0, 0, 5, 0, 0, 0, 1, 0}},
        {"null text", make([&](Bytes& b) { AppendTlvString(b, five, static_cast<const char*>(nullptr)); }),
         {0, 0, 0, 5, 0, 0, 0, 1, 0}},
        {"text", make([&](Bytes& b) { AppendTlvString(b, five, "ab"); }),
         {0, 0, 0, 5, 0, 0, 0, 3, 'a', 'b', 0}},
        {"ipv4", make([&](Bytes& b) { AppendTlvIPAddress(b, five, Ip("10.0.0.1")); }),
         {0, 0, 0, 5, 0, 0, 0, 4, 10, 0, 0, 1}},
        {"empty blob", make([&](Bytes& b) { AppendTlvBlob(b, five, EmProto_EBlob()); }),
         {0, 0, 0, 5, 0, 0, 0, 0}},
        {"component id", make([&](Bytes& b) { AppendTlvComponentId(b, five, path); }),
         {0, 0, 0, 5, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.bytes) << c.what;
}

TEST(TlvAppenders, IPv6AddressHasLength16)
{
    Bytes b;
    const int id = 9;
    AppendTlvIPAddress(b, id, Ip("2001:db8::1"));
    ASSERT_EQ(24u, b.size());
    EXPECT_EQ(16u, EmProto_Wire::Load32(&b[4]));
    EXPECT_EQ(0x20, b[8]);
    EXPECT_EQ(0x01, b[23]);
}

TEST(TlvAppenders, RecordsAreContiguousAndNothingIsCleared)
{
    Bytes b = {0xAA};
    const int id = 1;
    AppendTlvUInt32(b, id, 7);
    AppendTlvUInt32(b, id, 8);
    ASSERT_EQ(25u, b.size());
    EXPECT_EQ(0xAA, b[0]);
    EXPECT_EQ(7u, EmProto_Wire::Load32(&b[9]));
    EXPECT_EQ(8u, EmProto_Wire::Load32(&b[21]));
}

TEST(TlvWriter, NestedLengthsCountInnerRecords)
{
    Bytes b;
    const int outer = 3;
    const int inner = 4;
    {
        ETlvRecordWriter w(b, outer);
        AppendTlvUInt32(b, inner, 1);
        AppendTlvUInt32(b, inner, 2);
    }
    ASSERT_EQ(32u, b.size());
    EXPECT_EQ(24u, EmProto_Wire::Load32(&b[4]));
}

TEST(TlvWriter, CloseTwiceWritesTheLengthOnceAndAnExceptionStillCloses)
{
    Bytes b;
    const int id = 2;
    ETlvRecordWriter w(b, id);
    AppendBigEndian32Value(b, 1);
    w.Close();
    AppendBigEndian32Value(b, 2);
    w.Close();
    EXPECT_EQ(4u, EmProto_Wire::Load32(&b[4]));

    Bytes c;
    try {
        ETlvRecordWriter x(c, id);
        AppendBigEndian32Value(c, 1);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(4u, EmProto_Wire::Load32(&c[4]));
}

TEST(TlvWriter, PutBigEndian32AtGrowsTheBuffer)
{
    Bytes b;
    PutBigEndian32At(b, 2, 0x01020304u);
    EXPECT_EQ((Bytes{0, 0, 1, 2, 3, 4}), b);
}

struct Seen {
    std::vector<std::string> names;
    std::vector<uint32_t> values;
};

const EmProto_NameList& TestNames()
{
    static EmProto_NameList names = {"A", "B", "C"};
    return names;
}

void OnA(ETlvRecordReader& r, Seen* s)
{
    s->names.push_back("A");
    s->values.push_back(r.ReadUInt32());
}

void OnB(ETlvRecordReader& r, Seen* s)
{
    s->names.push_back("B");
    s->values.push_back(r.Remaining());
}

ETlvHandlerMap<Seen> TestMap()
{
    ETlvHandlerMap<Seen> map;
    static const char a[] = "A";
    static const char b[] = "B";
    map[a] = &OnA;
    map[b] = &OnB;
    return map;
}

void Record(Bytes& b, uint32_t type, const Bytes& value)
{
    AppendBigEndian32Value(b, type);
    AppendBigEndian32Value(b, static_cast<uint32_t>(value.size()));
    b.insert(b.end(), value.begin(), value.end());
}

TEST(TlvDispatch, HandlersRunInOrderUnknownAndUnnamedAreSkippedTrailingBytesIgnored)
{
    Bytes b;
    Record(b, 0, {0, 0, 0, 9});
    Record(b, 2, {1, 2});     // "C": no handler
    Record(b, 3, {1, 2, 3});  // beyond the list: the empty name
    Record(b, 1, {});
    Record(b, 0, {0, 0, 0, 10});
    b.insert(b.end(), {1, 2, 3, 4, 5});
    ETlvRecordReader reader(static_cast<uint32_t>(b.size()), b.data(), &TestNames());
    Seen seen;
    const auto map = TestMap();
    ETlvRecordReader::Dispatch(reader, &seen, map);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A"}), seen.names);
    EXPECT_EQ((std::vector<uint32_t>{9, 0, 10}), seen.values);
}

TEST(TlvDispatch, EmptyValueFailsAReadAndAShortWindowIsIgnored)
{
    Bytes b;
    Record(b, 0, {});
    ETlvRecordReader reader(static_cast<uint32_t>(b.size()), b.data(), &TestNames());
    Seen seen;
    EXPECT_THROW(DispatchTlvRecords(reader, &seen, TestMap()), EmProto_EConfigError);

    const Bytes seven = {0, 0, 0, 0, 0, 0, 0};
    ETlvRecordReader shortReader(7, seven.data(), &TestNames());
    EXPECT_NO_THROW(DispatchTlvRecords(shortReader, &seen, TestMap()));
}

TEST(TlvDispatch, OverlongRecordFailsBeforeItsHandlerAfterEarlierOnes)
{
    Bytes b;
    Record(b, 0, {0, 0, 0, 1});
    AppendBigEndian32Value(b, 0);
    AppendBigEndian32Value(b, 5);
    b.insert(b.end(), {0, 0, 0, 2});
    ETlvRecordReader reader(static_cast<uint32_t>(b.size()), b.data(), &TestNames());
    Seen seen;
    try {
        DispatchTlvRecords(reader, &seen, TestMap());
        FAIL() << "no error";
    } catch (const EmProto_EConfigError& e) {
        EXPECT_EQ(-1, e.Code());
    }
    EXPECT_EQ((std::vector<uint32_t>{1}), seen.values);
}

TEST(TlvDispatch, WithoutAListNamesComeFromTheHostList)
{
    EmProto_NameList saved = RegisteredStatNames();
    RegisteredStatNames() = {"X", "A"};
    Bytes b;
    Record(b, 1, {0, 0, 0, 4});
    ETlvRecordReader reader(static_cast<uint32_t>(b.size()), b.data());
    Seen seen;
    DispatchTlvRecords(reader, &seen, TestMap());
    RegisteredStatNames() = saved;
    EXPECT_EQ((std::vector<uint32_t>{4}), seen.values);
}

TEST(TlvReader, ConsumeAndReadsAreBounded)
{
    const Bytes b = {0, 0, 0, 1, 2, 3};
    ETlvRecordReader r(static_cast<uint32_t>(b.size()), b.data());
    EXPECT_EQ(1u, r.ReadUInt32());
    EXPECT_THROW(r.ReadUInt32(), EmProto_EConfigError);
    EXPECT_THROW(r.Consume(3), EmProto_EConfigError);
    r.Consume(2);
    EXPECT_EQ(0u, r.Remaining());
    ETlvRecordReader none(100, nullptr);
    EXPECT_EQ(0u, none.Remaining());
}

}  // namespace
