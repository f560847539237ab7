#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "eESData.h"
#include "eValuePair.h"
#include "testArchiveUtil.h"
#include "testsupport/temporaryRoot.h"

namespace {

std::string DumpOf(const EValuePair& p)
{
    std::string s;
    p.Dump(s);
    return s;
}

EValuePair Int32Pair(uint32_t name, int32_t v)
{
    EValuePair p;
    p.SetValueInt32(name, v);
    return p;
}

}  // namespace

TEST(ValuePair, ScalarArchiveEdgeCases)
{
    EValuePair i8;
    i8.SetValueInt8(9, -1);
    EXPECT_EQ(i8.GetScalar(), 0xFFFFFFFFu);  // held sign-extended
    EXPECT_EQ(ArchiveText(i8), "9 1 255 ");
    const EValuePair i8back = FromArchiveText<EValuePair>(ArchiveText(i8));
    EXPECT_EQ(i8back.GetScalar(), 255u);  // zero-extended after the archive
    EXPECT_EQ(DumpOf(i8back), "(Name = 9, Value = 255)");

    EValuePair i16;
    i16.SetValueInt16(-2);
    EXPECT_EQ(ArchiveText(i16), "0 3 65534 ");
    EXPECT_EQ(FromArchiveText<EValuePair>(ArchiveText(i16)).GetScalar(), 65534u);

    EValuePair i32;
    i32.SetValueInt32(7, -2);
    EXPECT_EQ(ArchiveText(i32), "7 5 4294967294 ");
    EXPECT_EQ(FromArchiveText<EValuePair>(ArchiveText(i32)).GetValueInt32(), -2);
    EXPECT_EQ(DumpOf(i32), "(Name = 7, Value = -2)");

    EValuePair b;
    b.SetValueBool(static_cast<bool>(5));
    EXPECT_EQ(ArchiveText(b), "0 7 1 ");
    EXPECT_TRUE(FromArchiveText<EValuePair>("0 7 9 ").GetValueBool());

    EValuePair u32;
    u32.SetValueUInt32(0xFFFFFFFFu, 4000000000u);
    EXPECT_EQ(ArchiveText(u32), "-1 6 4000000000 ");
    EXPECT_EQ(FromArchiveText<EValuePair>(ArchiveText(u32)).GetName(), 0xFFFFFFFFu);
    EXPECT_EQ(DumpOf(u32), "(Name = 4294967295, Value = Un-supported type\n");
}

TEST(ValuePair, ObjectTypesRoundTrip)
{
    EValuePair blob;
    blob.SetValueBlob(1, EmProto_EBlob("\x00\x1a\xff", 3));
    EXPECT_EQ(DumpOf(blob), "(Name = 1, Value = 00 1A FF )");
    EXPECT_EQ(FromArchiveText<EValuePair>(ArchiveText(blob)).GetValueBlob(), blob.GetValueBlob());

    EmProto_EIPAddress ip;
    ASSERT_TRUE(ip.FromString("10.1.2.3"));
    EValuePair addr;
    addr.SetValueIPAddress(2, ip);
    EXPECT_EQ(DumpOf(addr), "(Name = 2, Value = 10.1.2.3)");
    EXPECT_EQ(FromArchiveText<EValuePair>(ArchiveText(addr)).GetValueIPAddress(), ip);

    EValuePair mac;
    mac.SetValueMACAddress(3, EmProto_EMACAddress("00:1a:2b:3c:4d:5e"));
    EXPECT_EQ(DumpOf(mac), "(Name = 3, Value = 00:1a:2b:3c:4d:5e)");
    EXPECT_EQ(FromArchiveText<EValuePair>(ArchiveText(mac)).GetValueMACAddress(), mac.GetValueMACAddress());

    EValuePair text;
    text.SetValueString(4, std::string("a b\nc", 5));
    EXPECT_EQ(ArchiveText(text), std::string("4 12 5 a b\nc", 12));
    EXPECT_EQ(FromArchiveText<EValuePair>(ArchiveText(text)).GetValueString(), text.GetValueString());
}

TEST(ValuePair, ListsKeepOrderAndDepth)
{
    EValuePair list;
    list.AppendToList(4, Int32Pair(1, 10));
    EXPECT_EQ(list.GetType(), EValuePair::kValuePairList);
    EXPECT_EQ(DumpOf(list), "(Name = 4, Value = ((Name = 1, Value = 10)))");

    EValuePair empty;
    empty.SetValueList(6, {});
    EXPECT_EQ(ArchiveText(empty), "6 13 0 ");
    EXPECT_EQ(DumpOf(empty), "(Name = 6, Value = ())");

    EValuePair inner;
    inner.SetValueList(20, {Int32Pair(21, 1), Int32Pair(22, 2)});
    EValuePair outer;
    outer.SetValueList(10, {Int32Pair(11, 0), inner, Int32Pair(12, 3)});
    const EValuePair back = FromArchiveText<EValuePair>(ArchiveText(outer));
    EXPECT_EQ(DumpOf(back), DumpOf(outer));
    ASSERT_EQ(back.GetValueList().size(), 3u);
    const EValuePair& middle = *std::next(back.GetValueList().begin());
    EXPECT_EQ(middle.GetType(), EValuePair::kValuePairList);
    EXPECT_EQ(middle.GetValueList().front().GetName(), 21u);

    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar;
                  ar << outer;
              }),
              "template<ItemType> SerializeOut(..,list)");
    EXPECT_EQ(SerializeErrorOf([] {
                  EmProto_EArchive ar = TestReader("1 13 0 ");
                  ar.SetMode(EmProto_EArchive::kModeStoring);
                  EValuePair p;
                  ar >> p;
              }),
              "template<ItemType> SerializeIn(..,list)");
    // A count that the remaining bytes cannot hold.
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EValuePair>("1 13 99 1 5 1 "); }),
              "template<ItemType> SerializeIn(..,list)");
}

TEST(ValuePair, NestingDepthIsBounded)
{
    std::string deep;
    for (unsigned i = 0; i < EValuePair::kMaxListDepth; ++i) deep += "1 13 1 ";
    const std::string ok = deep + "2 5 7 ";
    const EValuePair p = FromArchiveText<EValuePair>(ok);
    EXPECT_EQ(p.GetType(), EValuePair::kValuePairList);
    EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EValuePair>(deep + "1 13 1 2 5 7 "); }), "SerializeIn");
}

TEST(ValuePair, UnsupportedTypesInArchives)
{
    for (int type : {0, 2, 4, 8}) {
        EValuePair p(5);
        switch (type) {
        case 2: p.SetValueUInt8(200); break;
        case 4: p.SetValueUInt16(60000); break;
        case 8: p.SetValueUInt64(1ull << 40); break;
        default: break;
        }
        testing::internal::CaptureStdout();
        try {
            EmProto_EArchive ar = TestWriter();
            ar << p;
            ADD_FAILURE() << "type " << type << " archived";
        } catch (const EmProto_ESerializeError& e) {
            EXPECT_EQ(e.Function(), "SerializeOut");
            EXPECT_EQ(e.Error(), "EmProto_EArchive::SerializeError(): ValuePair un-supported type");
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("SerializeOut - EmProto_EArchive::SerializeError(): ValuePair un-supported type"),
                  std::string::npos);
        EXPECT_EQ(DumpOf(p), "(Name = 5, Value = Un-supported type\n");
    }
    for (const char* text : {"1 0 ", "1 2 5 ", "1 14 ", "1 8 7 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EValuePair>(text); }), "SerializeIn") << text;
    }
}

// Copies go member by member: no archive round trip, so types without an
// archive form copy too and 8/16-bit negatives keep their sign.
TEST(ValuePair, CopyIsMemberByMember)
{
    EValuePair i8;
    i8.SetValueInt8(1, -1);
    EValuePair copy(i8);
    EXPECT_EQ(copy.GetValueInt8(), -1);
    EXPECT_EQ(DumpOf(copy), "(Name = 1, Value = -1)");

    EValuePair wide;
    wide.SetValueUInt64(2, 1ull << 50);
    EValuePair list;
    list.AppendToList(3, wide);  // stored through the copy
    list.AppendToList(i8);
    EXPECT_EQ(list.GetValueList().front().GetValueUInt64(), 1ull << 50);
    EXPECT_EQ(list.GetValueList().back().GetValueInt8(), -1);

    EValuePair assigned;
    assigned = list;
    assigned = assigned;
    EXPECT_EQ(assigned.GetValueList().size(), 2u);

    EValuePair pair(7);
    pair.SetValueString("keep");
    pair.SetValueInt32(3);  // other members keep what they held
    EXPECT_EQ(pair.GetValueString(), "keep");
    EXPECT_EQ(pair.GetType(), EValuePair::kValuePairInt32);

    EmProto_EArchive ar;
    i8.WriteForCopy(ar);
    EXPECT_TRUE(ar.IsLoading());
    EValuePair viaArchive;
    ar >> viaArchive;
    EXPECT_EQ(viaArchive.GetScalar(), 255u);
    EmProto_EBlob blob;
    i8.ToArchiveBlob(blob);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()), "1 1 255 ");
}

TEST(ValuePair, SelfTestWritesItsLogUnderTheRoot)
{
    testsupport::TemporaryRoot temporary(testsupport::TemporaryRoot::kNoFolders);
    const std::filesystem::path root = temporary.Path();
    EXPECT_EQ(EValuePair::TestValuePair(), -1);  // no /shared/port/ there yet

    std::filesystem::create_directories(root / "shared/port");
    EXPECT_EQ(EValuePair::TestValuePair(), 0);
    std::ifstream in(root / "shared/port/valuepair_selftest.log");
    std::stringstream content;
    content << in.rdbuf();
    const std::string expectedDump =
        "(Name = 4, Value = ((Name = 1, Value = 10)(Name = 2, Value = 1)(Name = 3, Value = ABCDEFG)))";
    const std::string text = content.str();
    EXPECT_EQ(text.find(expectedDump + "\nEEventDataES Archive as Hex: "), 0u);
    EXPECT_NE(text.rfind("\n" + expectedDump + "\n"), std::string::npos);
}

TEST(ESData, RoundTripAndErrors)
{
    EmProto_EESData r;
    EXPECT_EQ(ArchiveText(r), "1 0 0 0 0 0 0 0 0 1 0 ");
    const EmProto_EESData fresh = FromArchiveText<EmProto_EESData>(ArchiveText(r));
    EXPECT_TRUE(fresh.components.empty());
    EXPECT_TRUE(fresh.data.IsEmpty());

    r.client.SetName("cl");
    r.client.SetId(3);
    r.components.push_back(EmProto_EMultiComponentId(std::vector<uint32_t>{1, 2}, std::vector<uint32_t>{3, 4}));
    r.event = 5;
    r.instance = 6;
    r.flag = 7;
    r.timeout = 8;
    r.type = 2;
    Int32Pair(1, 10).ToArchiveBlob(r.data);
    EmProto_EBlob blob;
    r.ToBlob(blob);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(blob, false);
    EmProto_EESData back;
    back.components.emplace_back();
    ar >> back;
    EXPECT_EQ(back.client, r.client);
    EXPECT_EQ(back.components, r.components);
    EXPECT_EQ(back.event, 5u);
    EXPECT_EQ(back.instance, 6u);
    EXPECT_EQ(back.flag, 7u);
    EXPECT_EQ(back.timeout, 8u);
    EXPECT_EQ(back.type, 2u);
    EXPECT_EQ(back.data, r.data);

    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive w = TestReader("1 0 0 0 ");
                  w.SetMode(EmProto_EArchive::kModeStoring);
                  EmProto_EESData x;
                  w >> x;
              }),
              "template<ItemType> SerializeIn(..,list)");
}

TEST(ESData, TraceText)
{
    EmProto_EESData r;
    std::string text;
    r.ToString(text);
    EXPECT_EQ(text,
              "\n------------------------------------------------------------------------------\n"
              "Client ID - Major ID: \"\" Minor ID: 0\nComponent IDs:\n"
              "\nEvent 0, Instance 0, Flag 0, Timeout 0, Type 0\nData: NULL\n");

    r.client.SetName("host");
    r.client.SetId(2);
    r.components.push_back(EmProto_EMultiComponentId(std::vector<uint32_t>{1, 2}, std::vector<uint32_t>{3, 4}));
    r.components.push_back(EmProto_EMultiComponentId(std::vector<uint32_t>{1, 5}, std::vector<uint32_t>{7}));
    r.type = 2;
    EValuePair list;
    list.AppendToList(4, Int32Pair(1, 10));
    list.ToArchiveBlob(r.data);
    text.clear();
    r.ToString(text);
    EXPECT_NE(text.find("Minor ID: 2\nComponent IDs:\n\t1.2.3\t1.2.4\t1.5.7\nEvent"), std::string::npos);
    EXPECT_EQ(text.substr(text.find("Data: ")), "Data: (Name = 4, Value = ((Name = 1, Value = 10)))");

    r.type = 5;
    text.clear();
    r.ToString(text);
    EXPECT_EQ(text.substr(text.size() - 14), "Data: Unknown\n");
}

TEST(ESData, ReplyAndPendingRequest)
{
    EmProto_EESReply reply(-1, 7, "abc");
    EXPECT_EQ(ArchiveText(reply), "-1 7 3 abc");
    const EmProto_EESReply back = FromArchiveText<EmProto_EESReply>("-1 7 3 abc");
    EXPECT_EQ(back.result, -1);
    EXPECT_EQ(back.sequence, 7u);
    EXPECT_EQ(back.text, "abc");

    EmProto_EESData r;
    r.instance = 42;
    r.flag = 0x3C;
    r.components.push_back(EmProto_EMultiComponentId(std::vector<uint32_t>{1, 2}, std::vector<uint32_t>{3, 4}));
    r.components.push_back(EmProto_EMultiComponentId(std::vector<uint32_t>{1, 5}, std::vector<uint32_t>{7}));
    const EmProto_EESPendingRequest p(r);
    EXPECT_EQ(p.outstanding, 3);
    EXPECT_EQ(p.mode, 15u);
    EXPECT_EQ(p.instance, 42u);

    EmProto_EESData none;
    none.flag = 2;
    const EmProto_EESPendingRequest q(none);
    EXPECT_EQ(q.outstanding, 1);
    EXPECT_EQ(q.mode, 0u);
    EXPECT_EQ(EmProto_EESPendingRequest().mode, 1u);

    std::set<EmProto_EESPendingRequest> pending{p, q};
    EXPECT_NE(pending.find(EmProto_EESPendingRequest(42)), pending.end());
    EXPECT_EQ(pending.find(EmProto_EESPendingRequest(41)), pending.end());
}
