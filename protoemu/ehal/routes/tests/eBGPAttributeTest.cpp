#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "reusedBlob.h"
#include "eBGPAttribute.h"
#include "eBGPAttributeList.h"
#include "eBGPRouteConfig.h"
#include "eProtocolName.h"
#include "eRefereeSupport.h"
#include "testArchiveUtil.h"
#include "testsupport/sourceTree.h"

namespace {

EmProto_EBlob Bytes(std::vector<unsigned char> bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

std::vector<unsigned char> Vec(const EmProto_EBlob& blob)
{
    return std::vector<unsigned char>(blob.GetData(), blob.GetData() + blob.GetSize());
}

std::vector<unsigned char> Encoded(EBGPAttribute& a)
{
    EmProto_EBlob out;
    out.SetCapacity(a.GetEncodedLength(), false);
    const unsigned n = a.Encode(out, 0);
    EXPECT_EQ(n, out.GetSize());
    return Vec(out);
}

EBGPASSegment Segment(uint8_t type, std::vector<uint16_t> numbers, bool enabled = true)
{
    EBGPASSegment s;
    s.SetType(type);
    s.SetEnabled(enabled);
    for (uint16_t n : numbers) s.AddASNumber(n);
    return s;
}

std::vector<std::string> Text(const EBGPAttribute& a)
{
    EmProto_EStringList list;
    a.ToString(list);
    return std::vector<std::string>(list.Begin(), list.End());
}

using Referee::Hex;

using Referee::RunCommand;

}  // namespace

TEST(BGPAttribute, LocalPrefEncoding)
{
    EBGPAttribute a;
    a.SetLocalPref(100);
    EXPECT_EQ(a.GetFlags(), 0x40);
    EXPECT_EQ(a.GetTypeCode(), 5);
    EXPECT_EQ(Vec(a.GetValue()), (std::vector<unsigned char>{0, 0, 0, 0x64}));
    EXPECT_EQ(a.GetEncodedLength(), 7u);
    EXPECT_EQ(Encoded(a), (std::vector<unsigned char>{0x40, 0x05, 0x04, 0x00, 0x00, 0x00, 0x64}));
    EXPECT_EQ(a.GetLocalPref(), 100u);
    EXPECT_EQ(a.GetMultiExitDisc(), 0u);
}

TEST(BGPAttribute, TypeCodeFlagsAndReset)
{
    struct Row {
        uint8_t code;
        uint8_t flags;
    } rows[] = {{1, 0x40}, {2, 0x40}, {3, 0x40}, {4, 0x80}, {5, 0x40}, {6, 0x40}, {7, 0xC0},
                {8, 0xC0}, {9, 0x80}, {10, 0x80}, {11, 0}, {12, 0}, {13, 0}, {0, 0}, {200, 0}};
    for (const Row& r : rows) {
        EBGPAttribute a;
        a.SetTypeCode(r.code);
        EXPECT_EQ(a.GetFlags(), r.flags) << int(r.code);
    }

    EBGPAttribute a;
    a.SetLocalPref(7);
    a.SetID(9);
    a.SetEnabled(true);
    a.SetFlagBits(EBGPAttribute::kPartial);
    a.SetTypeCode(5);  // same code: nothing is lost, caller's bits stay
    EXPECT_EQ(a.GetFlags(), 0x60);
    EXPECT_EQ(a.GetID(), 9u);
    a.SetTypeCode(4);
    EXPECT_EQ(a.GetFlags(), 0x80);
    EXPECT_TRUE(a.GetValue().IsEmpty());
    EXPECT_EQ(a.GetID(), 0u);
    EXPECT_FALSE(a.IsEnabled());
}

TEST(BGPAttribute, ListValuesAccumulate)
{
    EBGPAttribute a;
    a.SetTypeCode(8);
    a.AddCommunity(0xFFFFFF01);
    a.AddCommunity(0x00640001);
    EXPECT_EQ(a.GetValue().GetSize(), 8u);
    EXPECT_EQ(a.GetFlags(), 0xC0);
    EXPECT_EQ(a.GetCommunityCount(), 2u);
    EXPECT_EQ(a.GetCommunity(1), 0x00640001u);
    a.SetCommunity(3, 5);
    EXPECT_EQ(a.GetCommunityCount(), 4u);
    EXPECT_EQ(a.GetCommunity(2), 0u);
    uint32_t v = 0;
    EXPECT_FALSE(a.GetU32At(8, 4, v));
    EXPECT_FALSE(a.GetU32At(8, -1, v));
    EXPECT_FALSE(a.GetU32At(10, 0, v));
    EXPECT_EQ(a.GetClusterListCount(), 0u);

    a.AddClusterId(0x0A000001);  // another code: starts afresh
    EXPECT_EQ(a.GetTypeCode(), 10);
    EXPECT_EQ(a.GetClusterListCount(), 1u);
    EXPECT_EQ(a.GetFlags(), 0x80);
    a.SetClusterId(1, 0x0A000002);
    EXPECT_EQ(a.GetClusterId(1), 0x0A000002u);
    a.ClearClusterList();
    EXPECT_EQ(a.GetClusterListCount(), 0u);
}

TEST(BGPAttribute, ExtendedLength)
{
    EBGPAttribute a;
    std::vector<unsigned char> big(256, 0xAB);
    a.SetTypedValue(13, Bytes(big));
    EXPECT_EQ(a.GetFlags(), 0x10);
    EXPECT_EQ(a.GetEncodedLength(), 260u);
    std::vector<unsigned char> wire = Encoded(a);
    ASSERT_EQ(wire.size(), 260u);
    EXPECT_EQ(wire[0], 0x10);
    EXPECT_EQ(wire[2], 0x01);
    EXPECT_EQ(wire[3], 0x00);

    big.resize(255);
    a.SetValue(Bytes(big));
    EXPECT_EQ(a.GetFlags(), 0x00);
    EXPECT_EQ(a.GetEncodedLength(), 258u);

    // The stored flag cleared by hand does not yield a length byte that
    // disagrees with the value.
    big.resize(300);
    a.SetValue(Bytes(big));
    a.ClearFlagBits(EBGPAttribute::kExtendedLength);
    wire = Encoded(a);
    EXPECT_EQ(wire.size(), 304u);
    EXPECT_EQ(wire[0], 0x10);
    EXPECT_EQ((wire[2] << 8) | wire[3], 300);
}

TEST(BGPAttribute, EncodeIntoSmallBlob)
{
    EBGPAttribute a;
    a.SetLocalPref(100);
    EmProto_EBlob out;
    out.SetCapacity(5, false);
    EXPECT_EQ(a.Encode(out, 0), 7u);
    EXPECT_EQ(Vec(out), (std::vector<unsigned char>{0x40, 0x05, 0x04}));
    EmProto_EBlob none;
    EXPECT_EQ(a.Encode(none, 3), 7u);
    EXPECT_EQ(none.GetSize(), 0u);
}

// Every value length the write path treats apart (none, 1-3, 4-8 in two
// overlapping moves, longer, the extended length from 256), written after
// bytes already in the blob, into exactly its room and into one byte less.
TEST(BGPAttribute, EachValueLengthWritesHeaderAndValueAfterWhatIsThere)
{
    for (unsigned length : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 16u, 255u, 256u, 300u}) {
        SCOPED_TRACE(length);
        std::vector<unsigned char> value(length);
        for (unsigned i = 0; i < length; ++i) value[i] = static_cast<unsigned char>(0xA0 + i);
        EBGPAttribute a;
        a.SetTypedValue(EBGPAttribute::kCommunity, Bytes(value));
        a.SetFlagBits(EBGPAttribute::kOptional);
        const bool extended = length >= 256;
        std::vector<unsigned char> expected = {0xEE, 0xEE};
        expected.push_back(static_cast<unsigned char>(a.GetFlags() | (extended ? EBGPAttribute::kExtendedLength : 0)));
        expected.push_back(EBGPAttribute::kCommunity);
        if (extended) expected.push_back(static_cast<unsigned char>(length >> 8));
        expected.push_back(static_cast<unsigned char>(length));
        expected.insert(expected.end(), value.begin(), value.end());
        const unsigned written = static_cast<unsigned>(expected.size()) - 2;

        EmProto_EBlob out;
        out.SetCapacity(static_cast<unsigned>(expected.size()), false);
        out.Fill(0xEE, 0, 2);
        EXPECT_EQ(a.Encode(out, 2), written);
        EXPECT_EQ(Vec(out), expected);

        // One byte short: the header where it fits, never the value.
        EmProto_EBlob shorter;
        shorter.SetCapacity(static_cast<unsigned>(expected.size()) - 1, false);
        shorter.Fill(0xEE, 0, 2);
        EXPECT_EQ(a.Encode(shorter, 2), written);
        const size_t header = extended ? 4 : 3;
        const size_t kept = length == 0 ? 2 + header - 1 : 2 + header;
        EXPECT_EQ(Vec(shorter), std::vector<unsigned char>(expected.begin(), expected.begin() + kept));
    }
}

TEST(BGPAttribute, AsPathEncoding)
{
    EBGPAttribute a;
    a.SetTypeCode(EBGPAttribute::kAsPath);
    EXPECT_EQ(a.AddSegment(Segment(2, {100, 200})), 1u);
    a.AddSegment(Segment(1, {300}, false));
    EXPECT_EQ(a.GetASPathLength(), 6u);
    EXPECT_EQ(a.GetEncodedLength(), 9u);
    EXPECT_EQ(Encoded(a), (std::vector<unsigned char>{0x40, 0x02, 0x06, 0x02, 0x02, 0x00, 0x64, 0x00, 0xC8}));

    // Path order, not ID order.
    a.AddSegmentFront(Segment(1, {5}));
    EXPECT_EQ(a.GetFirstSegmentID(), 3u);
    EXPECT_EQ(Encoded(a), (std::vector<unsigned char>{0x40, 0x02, 0x0A, 0x01, 0x01, 0x00, 0x05, 0x02, 0x02, 0x00,
                                                      0x64, 0x00, 0xC8}));
    std::vector<uint32_t> order;
    a.GetSegmentOrder(order);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_TRUE(a.RemoveSegment(3));
    EXPECT_FALSE(a.RemoveSegment(3));
    EXPECT_EQ(a.GetFirstSegmentID(), 1u);
}

// An encode keeps the AS_PATH value it built; each change of a segment
// (through the attribute or a pointer to it), of the order or of the value
// must show in the next encode as in a fresh copy's.
TEST(BGPAttribute, AsPathValueFollowsEveryChange)
{
    EBGPAttribute a;
    a.SetTypeCode(EBGPAttribute::kAsPath);
    const uint32_t first = a.AddSegment(Segment(2, {100, 200}));
    const uint32_t second = a.AddSegment(Segment(1, {300}, false));
    EBGPASSegment* held = a.GetSegment(first);
    ASSERT_NE(held, nullptr);
    const std::vector<std::function<void()>> changes = {
        [&] { held->AddASNumber(400); },
        [&] { held->SetASNumberAt(0, 101); },
        [&] { held->RemoveASNumberAt(1); },
        [&] { held->InsertASNumberFront(7); },
        [&] { held->SetType(1); },
        [&] { a.GetSegment(second)->SetEnabled(true); },
        [&] { held->ClearASNumbers(); },
        [&] { *held = Segment(3, {9, 10}); },
        [&] { a.ModifySegment(second, Segment(2, {11})); },
        [&] { a.ReplaceSegmentsOfType(Segment(2, {12, 13})); },
        [&] { a.AddSegmentFront(Segment(4, {14})); },
        [&] { a.RemoveSegment(second); },
        [&] { held->Reset(); },
    };
    std::vector<unsigned char> before = Encoded(a);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EBGPAttribute fresh(a);
        const std::vector<unsigned char> now = Encoded(a);
        EXPECT_EQ(Hex(now), Hex(Encoded(fresh))) << "change " << i;
        EXPECT_NE(Hex(now), Hex(before)) << "change " << i;
        EXPECT_EQ(Hex(Vec(a.GetValue())), Hex(std::vector<unsigned char>(now.begin() + 3, now.end())));
        before = now;
    }
    // A value set by hand gives way to the segments' again.
    a.SetValue(Bytes({0x02, 0x01, 0x00, 0x01}));
    EXPECT_EQ(Hex(Encoded(a)), Hex(before));

    // A decoded path is encoded again from the segments it gave.
    EBGPAttribute decoded;
    EXPECT_EQ(decoded.Decode(Bytes({0x40, 0x02, 0x04, 0x02, 0x01, 0x00, 0x05}), 0), 7u);
    EXPECT_EQ(Encoded(decoded), (std::vector<unsigned char>{0x40, 0x02, 0x04, 0x02, 0x01, 0x00, 0x05}));
    decoded.GetSegment(decoded.GetFirstSegmentID())->AddASNumber(6);
    EXPECT_EQ(Encoded(decoded), (std::vector<unsigned char>{0x40, 0x02, 0x06, 0x02, 0x02, 0x00, 0x05, 0x00, 0x06}));
    EXPECT_EQ(decoded.Decode(Bytes({0x40, 0x02, 0x04, 0x01, 0x01, 0x00, 0x08}), 0), 7u);
    EXPECT_EQ(Encoded(decoded), (std::vector<unsigned char>{0x40, 0x02, 0x04, 0x01, 0x01, 0x00, 0x08}));

    // A copy's segments are its own.
    EBGPAttribute copy(decoded);
    copy.GetSegment(copy.GetFirstSegmentID())->SetType(2);
    EXPECT_EQ(Encoded(decoded), (std::vector<unsigned char>{0x40, 0x02, 0x04, 0x01, 0x01, 0x00, 0x08}));
    EXPECT_EQ(Encoded(copy), (std::vector<unsigned char>{0x40, 0x02, 0x04, 0x02, 0x01, 0x00, 0x08}));
}

TEST(BGPAttribute, LongSegmentsSplitAtCountByte)
{
    std::vector<uint16_t> numbers;
    for (uint16_t i = 1; i <= 300; ++i) numbers.push_back(i);
    EBGPASSegment s = Segment(2, numbers);
    EXPECT_EQ(s.GetEncodedSize(), 2u + 2 + 600);
    EXPECT_EQ(Segment(2, {}).GetEncodedSize(), 2u);

    EBGPAttribute a;
    a.SetTypeCode(EBGPAttribute::kAsPath);
    a.AddSegment(s);
    const std::vector<unsigned char> wire = Encoded(a);
    ASSERT_EQ(wire.size(), 4u + 604);
    EXPECT_EQ(wire[0], 0x50);
    EXPECT_EQ(wire[4], 2);
    EXPECT_EQ(wire[5], 255);
    EXPECT_EQ(wire[4 + 2 + 510], 2);
    EXPECT_EQ(wire[4 + 2 + 510 + 1], 45);

    EBGPAttribute back;
    EXPECT_EQ(back.Decode(Bytes(wire), 0), 608u);
    EXPECT_EQ(back.GetSegmentCount(), 2u);
    EXPECT_EQ(back.GetSegment(1)->GetCount() + back.GetSegment(2)->GetCount(), 300u);

    // Sizes are summed in full: 250 segments of 255 numbers are 128000 bytes,
    // which no BGP length field holds, so nothing is encoded.
    EBGPAttribute huge;
    huge.SetTypeCode(EBGPAttribute::kAsPath);
    for (int i = 0; i < 250; ++i) huge.AddSegment(Segment(2, std::vector<uint16_t>(255, 7)));
    EXPECT_EQ(huge.GetASPathLength(), 250u * 512);
    EXPECT_EQ(huge.GetEncodedLength(), 4u + 250 * 512);
    EmProto_EBlob out;
    out.SetCapacity(200000, false);
    EXPECT_EQ(huge.Encode(out, 0), 0u);
    EXPECT_EQ(out.GetSize(), 0u);
}

TEST(BGPAttribute, Decode)
{
    EBGPAttribute a;
    EXPECT_EQ(a.Decode(Bytes({0x50, 0x02, 0x00, 0x04, 0x02, 0x01, 0x00, 0x64}), 0), 8u);
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_EQ(a.GetValue().GetSize(), 4u);
    ASSERT_EQ(a.GetSegmentCount(), 1u);
    EXPECT_TRUE(a.GetSegment(1)->IsEnabled());

    // Three AS numbers announced, two present.
    EXPECT_EQ(a.Decode(Bytes({0x40, 0x02, 0x06, 0x02, 0x03, 0x00, 0x64, 0x00, 0xC8}), 0), 9u);
    ASSERT_EQ(a.GetSegmentCount(), 1u);
    EXPECT_EQ(a.GetSegment(1)->GetASNumbers(), (std::vector<uint16_t>{100, 200}));

    // A count byte of 0 consumes the two header bytes.
    EXPECT_EQ(a.Decode(Bytes({0x40, 0x02, 0x06, 0x02, 0x00, 0x01, 0x01, 0x00, 0x07}), 0), 9u);
    ASSERT_EQ(a.GetSegmentCount(), 2u);
    EXPECT_EQ(a.GetSegment(1)->GetCount(), 0u);
    EXPECT_EQ(a.GetSegment(2)->GetASNumbers(), (std::vector<uint16_t>{7}));

    // A value that runs past the bytes stays empty.
    EXPECT_EQ(a.Decode(Bytes({0x40, 0x05, 0x04, 0x00, 0x00}), 0), 0u);
    EXPECT_EQ(a.GetTypeCode(), 5);
    EXPECT_TRUE(a.GetValue().IsEmpty());
    EXPECT_EQ(a.Decode(Bytes({0x40}), 0), 0u);
    EXPECT_EQ(a.Decode(Bytes({0x40, 0x05, 0x00}), 0xFFFFFFFF), 0u);
    EXPECT_EQ(a.Decode(Bytes({0x00, 0x40, 0x06, 0x00}), 1), 3u);
    EXPECT_EQ(a.GetTypeCode(), 6);

    EBGPASSegment s;
    EXPECT_EQ(s.Decode(Bytes({0x02, 0x00}), 0), 2u);
    EXPECT_EQ(s.Decode(Bytes({0x02, 0x05}), 2), 0u);
    EXPECT_EQ(s.Decode(Bytes({0x02}), 0), 2u);
    EXPECT_EQ(s.GetType(), 2);
}

TEST(BGPAttribute, TypedSettersAndGetters)
{
    EBGPAttribute a;
    uint8_t origin = 9;
    EXPECT_FALSE(a.GetOrigin(origin));
    a.SetOrigin(2);
    EXPECT_TRUE(a.GetOrigin(origin));
    EXPECT_EQ(origin, 2);

    a.SetNextHop(Bytes({10, 0, 0, 1}));
    EmProto_EBlob blob;
    EXPECT_TRUE(a.GetNextHop(blob));
    EXPECT_EQ(Vec(blob), (std::vector<unsigned char>{10, 0, 0, 1}));
    EXPECT_FALSE(a.GetOriginatorId(blob));

    a.SetAggregator(100, Bytes({10, 0, 0, 1}));
    uint16_t as = 0;
    EXPECT_TRUE(a.GetAggregator(as, blob));
    EXPECT_EQ(as, 100);
    EXPECT_EQ(Vec(blob), (std::vector<unsigned char>{10, 0, 0, 1}));
    a.SetAggregator(7, Bytes({1, 2}));
    EXPECT_TRUE(a.GetAggregator(as, blob));
    EXPECT_EQ(as, 0);
    EXPECT_EQ(Vec(blob), (std::vector<unsigned char>{0, 0, 0, 0}));

    a.SetOriginatorId(Bytes({1, 1, 1, 1}));
    EXPECT_TRUE(a.GetOriginatorId(blob));
    EXPECT_FALSE(a.GetAggregator(as, blob));

    a.SetAtomicAggregate();
    EXPECT_EQ(a.GetTypeCode(), 6);
    EXPECT_TRUE(a.GetValue().IsEmpty());
    a.SetTwoByteValue(20, 1, 2);
    EXPECT_EQ(Vec(a.GetValue()), (std::vector<unsigned char>{1, 2}));
    a.SetByteValue(20, 9);
    EXPECT_EQ(Vec(a.GetValue()), (std::vector<unsigned char>{9, 2}));
    a.SetU32Value(21, 0x01020304);
    EXPECT_EQ(Vec(a.GetValue()), (std::vector<unsigned char>{1, 2, 3, 4}));
    a.ClearValue(21);
    EXPECT_TRUE(a.GetValue().IsEmpty());
    a.SetMultiExitDisc(5);
    EXPECT_EQ(a.GetMultiExitDisc(), 5u);

    EBGPAttribute b = a;
    EXPECT_TRUE(b.IsEqual(a));
    b.SetEnabled(true);
    b.SetID(4);
    EXPECT_TRUE(b.IsEqual(a));
    b.SetFlagBits(EBGPAttribute::kPartial);
    EXPECT_FALSE(b.IsEqual(a));
}

TEST(BGPAttribute, TextDump)
{
    struct Row {
        uint8_t code;
        std::vector<unsigned char> value;
        std::vector<std::string> text;
    } rows[] = {
        {1, {0x00}, {"Origin: 0x", "00"}},
        {2, {0x02, 0x01, 0x00, 0x64}, {"AS Path: 0x", "02 01 00 64"}},
        {3, {10, 0, 0, 1}, {"Next Hop: ", "10.0.0.1"}},
        {4, {0, 0, 0, 5}, {"Multi Exit Disc.: 0x", "00 00 00 05"}},
        {5, {0, 0, 0, 0x64}, {"Local Pref.: 0x", "00 00 00 64"}},
        {6, {}, {"Atomic Aggregate"}},
        {7, {0x00, 0x64, 0x0A, 0x00, 0x00, 0x01}, {"Aggregator: ", "10.0.0.1"}},
        {8, {0xFF, 0xFF, 0xFF, 0x01}, {"Community: 0x", "FF FF FF 01"}},
        {9, {1, 2, 3, 4}, {"Originator Id: 0x", "01 02 03 04"}},
        {10, {0xAB}, {"Cluster List: 0x", "AB"}},
        {11, {0x01}, {"Dest Preference: 0x", "01"}},
        {12, {0x02}, {"Advertiser: 0x", "02"}},
        {13, {0x03}, {"Receiver ID Path: 0x", "03"}},
        {14, {0x0F, 0xA0}, {"Unknown attribute. Type: 14, Value: 0F A0"}},
        {0, {}, {"Unknown attribute. Type: 0, Value: "}},
    };
    for (const Row& r : rows) {
        EBGPAttribute a;
        a.SetTypedValue(r.code, Bytes(r.value));
        EXPECT_EQ(Text(a), r.text) << int(r.code);
    }
}

TEST(BGPAttribute, SegmentOperations)
{
    EBGPAttribute a;
    a.SetTypeCode(2);
    a.AddSegment(Segment(1, {1}));
    a.AddSegment(Segment(2, {2}));
    a.AddSegment(Segment(1, {3}));
    EBGPASSegment found;
    EXPECT_TRUE(a.FindSegmentOfType(1, found));
    EXPECT_EQ(found.GetASNumbers(), (std::vector<uint16_t>{3}));
    EXPECT_FALSE(a.FindSegmentOfType(4, found));

    a.ReplaceSegmentsOfType(Segment(1, {9, 9}));
    EXPECT_EQ(a.GetSegment(1)->GetASNumbers(), (std::vector<uint16_t>{9, 9}));
    EXPECT_EQ(a.GetSegment(3)->GetASNumbers(), (std::vector<uint16_t>{9, 9}));
    EXPECT_EQ(a.GetSegment(3)->GetID(), 3u);

    EBGPRouteConfig config;
    a.PrependSegment(config, 2, {4});
    EXPECT_EQ(a.GetSegment(a.GetFirstSegmentID())->GetASNumbers(), (std::vector<uint16_t>{4}));
    EXPECT_EQ(a.GetSegmentCount(), 4u);
    const uint32_t first = a.GetFirstSegmentID();
    a.PrependSegment(config, 2, {5});  // the first segment has this type: it makes way
    EXPECT_EQ(a.GetSegment(first), nullptr);
    EXPECT_EQ(a.GetSegmentCount(), 4u);
    EXPECT_EQ(a.GetSegment(a.GetFirstSegmentID())->GetASNumbers(), (std::vector<uint16_t>{5}));
    config.SetPrependAsMode(0);
    a.PrependSegment(config, 1, {6});
    EXPECT_EQ(a.GetSegmentCount(), 4u);

    EBGPASSegment s = Segment(2, {1, 2, 3});
    uint16_t v = 0;
    EXPECT_TRUE(s.GetASNumberAt(2, v));
    EXPECT_FALSE(s.GetASNumberAt(3, v));
    EXPECT_FALSE(s.GetASNumberAt(-1, v));
    s.SetASNumberAt(5, 9);
    s.SetASNumberAt(0, 9);
    s.InsertASNumberFront(8);
    EXPECT_TRUE(s.RemoveASNumberAt(3));
    EXPECT_FALSE(s.RemoveASNumberAt(3));
    EXPECT_EQ(s.GetASNumbers(), (std::vector<uint16_t>{8, 9, 2}));

    // Segment IDs carry the attribute's path.
    EBGPAttribute copy(a);
    copy.SetID(6);
    std::vector<uint32_t> path;
    copy.GetSegment(2)->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{6, 2}));
}

TEST(BGPAttribute, SegmentArchiveVersions)
{
    EBGPASSegment s = Segment(3, {100, 200});
    s.SetID(4);
    EXPECT_EQ(ArchiveText(s), "286457859 4 1 3 2 100 200 ");

    struct Case {
        std::string text;
        uint8_t type;
        uint32_t id;
        bool enabled;
    } cases[] = {
        {"286457859 4 1 3 1 7 ", 3, 4, true},
        {"286457858 4 1 3 1 7 ", 4, 4, true},
        {"286457858 4 1 4 1 7 ", 3, 4, true},
        {"286457858 4 1 2 1 7 ", 2, 4, true},
        {"286457857 1 4 1 7 ", 3, 0, true},
        {"286457856 3 1 7 ", 4, 0, false},
    };
    for (const Case& c : cases) {
        EBGPASSegment r = FromArchiveText<EBGPASSegment>(c.text);
        EXPECT_EQ(r.GetType(), c.type) << c.text;
        EXPECT_EQ(r.GetID(), c.id) << c.text;
        EXPECT_EQ(r.IsEnabled(), c.enabled) << c.text;
        EXPECT_EQ(r.GetASNumbers(), (std::vector<uint16_t>{7}));
    }
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPASSegment>("286457860 "); }), "EBGPASSegment::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPASSegment>("286457859 1 1 2 99999 "); }),
              "template<ItemType> SerializeIn(..,vector)");
}

TEST(BGPAttribute, AttributeArchive)
{
    EBGPAttribute a;
    a.SetTypeCode(2);
    a.SetEnabled(true);
    a.SetID(3);
    a.AddSegment(Segment(2, {100, 200}));
    a.AddSegmentFront(Segment(1, {7}));
    const std::string text = ArchiveText(a);
    EXPECT_EQ(text.substr(0, 24), "286392325 2 2 1 3 2 2 1 ");
    EBGPAttribute back = FromArchiveText<EBGPAttribute>(text);
    EXPECT_TRUE(back.IsEqual(a));
    EXPECT_EQ(back.GetID(), 3u);
    EXPECT_TRUE(back.IsEnabled());
    std::vector<uint32_t> order;
    back.GetSegmentOrder(order);
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(Encoded(back), Encoded(a));

    // The oldest form carries no segments: they come from the value.
    const std::string value = ArchiveText(Bytes({0x02, 0x01, 0x00, 0x64}));
    EBGPAttribute plain = FromArchiveText<EBGPAttribute>("286392320 0 64 2 " + value + "1 ");
    ASSERT_EQ(plain.GetSegmentCount(), 1u);
    EXPECT_TRUE(plain.GetSegment(1)->IsEnabled());
    EXPECT_EQ(plain.GetFirstSegmentID(), 1u);

    // A segment vector: copies in list order, path order = map order.
    const std::string segs = "2 " + ArchiveText(Segment(2, {1})) + ArchiveText(Segment(1, {2}));
    EBGPAttribute vec = FromArchiveText<EBGPAttribute>("286392321 " + segs + "0 64 2 " + ArchiveText(EmProto_EBlob()) + "1 ");
    vec.GetSegmentOrder(order);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(vec.GetSegment(2)->GetType(), 1);

    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPAttribute>("286392326 "); }), "EBGPAttribute::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPAttribute>("286392325 5000 1 "); }), "EBGPAttribute::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] {
                  EmProto_EArchive ar;
                  EBGPAttribute x;
                  x.SerializeOut(ar);
              }),
              "template<ItemType> SerializeOut(..,list)");
}

TEST(BGPAttributeList, Defaults)
{
    EBGPAttributeList list;
    ASSERT_EQ(list.GetAttributeCount(), 4u);
    struct Row {
        uint32_t id;
        uint8_t code, flags;
        bool enabled;
        std::vector<unsigned char> value;
    } rows[] = {
        {1, 1, 0x40, true, {0}},
        {2, 3, 0x40, true, {0, 0, 0, 0}},
        {3, 4, 0x80, false, {0, 0, 0, 0}},
        {4, 5, 0x40, false, {0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        const EBGPAttribute* a = list.GetByID(r.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetTypeCode(), r.code);
        EXPECT_EQ(a->GetFlags(), r.flags);
        EXPECT_EQ(a->IsEnabled(), r.enabled);
        EXPECT_EQ(Vec(a->GetValue()), r.value);
    }
    EXPECT_TRUE(list.IsAttributeOfTypeEnabled(3));
    EXPECT_FALSE(list.IsAttributeOfTypeEnabled(4));
    EXPECT_FALSE(list.HasAttributeOfType(2));
}

TEST(BGPAttributeList, Operations)
{
    EBGPAttributeList list;
    EBGPAttribute lp;
    lp.SetLocalPref(200);
    lp.SetEnabled(true);
    EXPECT_TRUE(list.AddAttribute(lp));
    EXPECT_EQ(list.GetAttributeCount(), 4u);
    EXPECT_TRUE(list.IsAttributeOfTypeEnabled(5));
    EXPECT_EQ(list.FindAttributeOfType(5)->GetLocalPref(), 200u);
    EXPECT_TRUE(list.HasAttribute(lp));
    EXPECT_TRUE(list.IsPresentAndEnabled(lp));
    lp.SetEnabled(false);
    EXPECT_FALSE(list.IsPresentAndEnabled(lp));

    EBGPAttribute out;
    EXPECT_TRUE(list.GetAttribute(1, out));
    EXPECT_EQ(out.GetTypeCode(), 1);
    EXPECT_FALSE(list.GetAttribute(8, out));
    EXPECT_EQ(out.GetTypeCode(), 8);
    EXPECT_EQ(out.GetFlags(), 0xC0);

    const uint32_t id = list.AddAttributeGetID(lp);
    EXPECT_EQ(id, 6u);
    EXPECT_TRUE(list.RemoveAttribute(lp));
    EXPECT_EQ(list.GetAttributeCount(), 4u);
    EXPECT_TRUE(list.RemoveAttributeOfType(1));
    EXPECT_FALSE(list.RemoveAttributeOfType(1));

    EBGPAttributeList copy(list);
    EXPECT_TRUE(copy == list);
    copy.Reset();
    EXPECT_FALSE(copy == list);
    copy = list;
    EXPECT_TRUE(copy == list);
}

TEST(BGPAttributeList, ArchiveMergesAsPaths)
{
    EBGPAttributeList list;
    list.Clear();
    EBGPAttribute first;
    first.SetTypeCode(2);
    first.AddSegment(Segment(1, {}));
    first.AddSegment(Segment(2, {10}));
    EBGPAttribute second;
    second.SetTypeCode(2);
    second.AddSegment(Segment(1, {300, 400}));
    second.AddSegment(Segment(2, {20}));
    list.AddAttributeGetID(first);
    list.AddAttributeGetID(second);
    ASSERT_EQ(list.GetAttributeCount(), 2u);

    EBGPAttributeList back = FromArchiveText<EBGPAttributeList>(ArchiveText(list));
    ASSERT_EQ(back.GetAttributeCount(), 1u);
    const EBGPAttribute* kept = back.GetByID(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetSegment(1)->GetASNumbers(), (std::vector<uint16_t>{300, 400}));
    EXPECT_EQ(kept->GetSegment(2)->GetASNumbers(), (std::vector<uint16_t>{10}));

    // The list form of the previous version.
    const std::string old = "287314193 2 " + ArchiveText(first) + ArchiveText(second);
    EBGPAttributeList fromOld = FromArchiveText<EBGPAttributeList>(old);
    ASSERT_EQ(fromOld.GetAttributeCount(), 1u);
    EXPECT_EQ(fromOld.GetByID(1)->GetSegment(1)->GetASNumbers(), (std::vector<uint16_t>{300, 400}));

    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPAttributeList>("287314195 "); }),
              "EBGPAttributeList::SerializeIn");
}

TEST(BGPRouteConfig, ArchiveVersionsAndEdits)
{
    EBGPRouteConfig c;
    EXPECT_EQ(ArchiveText(c), "287904021 1 1 1 1 " + ArchiveText(EmProto_EFlapInfo()) + "0 0 0 ");
    c.SetPackingLow(3);
    c.SetPrependAsMode(4);
    EXPECT_EQ(FromArchiveText<EBGPRouteConfig>(ArchiveText(c)), c);

    const std::string flap = ArchiveText(EmProto_EFlapInfo());
    struct Case {
        std::string text;
        uint32_t prepend, valueMode, aggregator, increment;
    } cases[] = {
        {"287904020 7 8 9 " + flap + "1 2 0 ", 4, 7, 8, 9},
        {"287904019 8 9 " + flap + "1 2 0 ", 0, 0, 8, 9},
        {"287904018 9 " + flap + "1 2 0 ", 4, 5, 6, 9},
        {"287904017 " + flap + "1 2 0 ", 4, 5, 6, 3},
    };
    for (const Case& k : cases) {
        EBGPRouteConfig r;
        r.SetPrependAsMode(4);
        r.SetNextHopValueMode(5);
        r.SetAggregatorIdIncrementMode(6);
        r.SetNextHopIncrementMode(3);
        EmProto_EArchive ar = TestReader(k.text);
        ar >> r;
        EXPECT_EQ(r.GetPrependAsMode(), k.prepend) << k.text;
        EXPECT_EQ(r.GetNextHopValueMode(), k.valueMode) << k.text;
        EXPECT_EQ(r.GetAggregatorIdIncrementMode(), k.aggregator) << k.text;
        EXPECT_EQ(r.GetNextHopIncrementMode(), k.increment) << k.text;
        EXPECT_EQ(r.GetPackingLow(), 1);
        EXPECT_EQ(r.GetPackingHigh(), 2);
    }
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EBGPRouteConfig>("287904022 "); }), "EBGPRouteConfig::SerializeIn");

    EBGPRouteConfig a, b;
    std::vector<EBGPRouteConfig*> list{&a, nullptr, &b};
    EmProto_EArchive ar = TestReader("70000 ");
    EXPECT_TRUE(EBGPRouteConfig::ApplyFieldEdit(list, {2}, ar));
    EXPECT_EQ(a.GetPackingLow(), 70000 & 0xFFFF);
    EXPECT_EQ(b.GetPackingLow(), 70000 & 0xFFFF);
    EmProto_EFlapInfo f;
    f.Enable();
    f.SetUpTime(5);
    EmProto_EArchive far = TestReader(ArchiveText(f));
    EXPECT_TRUE(EBGPRouteConfig::ApplyFieldEdit(list, {1}, far));
    EXPECT_EQ(b.GetFlapInfo(), f);
    for (uint32_t field : {3u, 4u, 5u, 6u}) {
        EmProto_EArchive far2 = TestReader("9 ");
        EXPECT_TRUE(EBGPRouteConfig::ApplyFieldEdit(list, {field, 1}, far2));
    }
    EXPECT_EQ(a.GetPackingHigh(), 9);
    EXPECT_EQ(a.GetNextHopIncrementMode(), 9u);
    EXPECT_EQ(a.GetNextHopValueMode(), 9u);
    EXPECT_EQ(a.GetAggregatorIdIncrementMode(), 9u);
    for (std::vector<uint32_t> path : {std::vector<uint32_t>{}, {0}, {7}}) {
        EmProto_EArchive r = TestReader("1 ");
        EXPECT_FALSE(EBGPRouteConfig::ApplyFieldEdit(list, path, r));
        EXPECT_EQ(r.GetReadPosition(), 0u);
    }

}

// An UPDATE built from our encoded attributes, dissected by tshark.
TEST(LiveBGPAttribute, UpdateDissectsCleanly)
{
    std::vector<EBGPAttribute> attrs(11);
    attrs[0].SetOrigin(0);
    attrs[1].SetTypeCode(EBGPAttribute::kAsPath);
    attrs[1].AddSegment(Segment(2, {65000, 100}));
    attrs[1].AddSegment(Segment(1, {300, 400, 500}));
    attrs[2].SetNextHop(Bytes({192, 0, 2, 1}));
    attrs[3].SetMultiExitDisc(10);
    attrs[4].SetLocalPref(100);
    attrs[5].SetAtomicAggregate();
    attrs[6].SetAggregator(65000, Bytes({192, 0, 2, 9}));
    attrs[7].AddCommunity(0xFFFFFF01);
    attrs[7].AddCommunity(0x00640001);
    attrs[8].SetOriginatorId(Bytes({10, 0, 0, 1}));
    attrs[9].AddClusterId(0x0A000002);
    attrs[9].AddClusterId(0x0A000003);
    // A confederation path longer than one count byte holds.
    std::vector<uint16_t> many;
    for (uint16_t i = 1; i <= 300; ++i) many.push_back(static_cast<uint16_t>(64512 + (i % 500)));
    attrs[10].SetTypeCode(EBGPAttribute::kAsPath);
    attrs[10].AddSegment(Segment(3, many));
    std::vector<unsigned char> wire;
    for (size_t i = 0; i < attrs.size(); ++i) {
        // One AS_PATH per UPDATE: the long one goes in a second message.
        if (i == 10) continue;
        std::vector<unsigned char> one = Encoded(attrs[i]);
        wire.insert(wire.end(), one.begin(), one.end());
    }
    std::vector<unsigned char> second = Encoded(attrs[0]);
    std::vector<unsigned char> longPath = Encoded(attrs[10]);
    second.insert(second.end(), longPath.begin(), longPath.end());
    std::vector<unsigned char> nextHop = Encoded(attrs[2]);
    second.insert(second.end(), nextHop.begin(), nextHop.end());

    char dir[] = "/tmp/bgpattrXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/bgp_update_pcap.py");
    const std::string pcap = std::string(dir) + "/update.pcap";
    int status = 0;
    RunCommand("/usr/bin/python3 " + script + " " + pcap + " 18c00002 " + Hex(wire) + " " + Hex(second) + " 2>&1",
               status);
    ASSERT_EQ(status, 0) << "python3 with scapy is needed for this test";
    const std::string tshark = "tshark -n -r " + pcap;
    std::string out = RunCommand(tshark + " -Y _ws.malformed 2>/dev/null", status);
    ASSERT_EQ(status, 0) << "tshark is needed for this test";
    EXPECT_EQ(out, "");
    // Field values of both frames, then the expert summary of warnings and
    // errors, which must be absent.
    out = RunCommand(tshark +
                         " -T fields -E separator=: -e bgp.update.path_attribute.type_code"
                         " -e bgp.update.path_attribute.local_pref -e bgp.update.path_attribute.multi_exit_disc"
                         " -e bgp.update.path_attribute.next_hop -e bgp.update.path_attribute.aggregator_origin"
                         " -e bgp.update.path_attribute.as_path_segment.length -z expert,warn 2>/dev/null",
                     status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out,
              "1,2,3,4,5,6,7,8,9,10:100:10:192.0.2.1:192.0.2.9:2,3\n"
              "1,2,3:::192.0.2.1::255,45\n");
    std::remove(pcap.c_str());
    rmdir(dir);
}

// Flags and type code with no length byte: nothing decoded, nothing taken,
// whatever lies behind the blob's size.
TEST(BGPAttribute, DecodeRefusesAMissingLength)
{
    EmProto_EBlob blob;
    FillReused(blob, {0x40, 0x01}, 8);
    EBGPAttribute a;
    EXPECT_EQ(a.Decode(blob, 0), 0u);
    EXPECT_EQ(a.Decode(Bytes({0x40, 0x01}), 0), 0u);
    EXPECT_EQ(a.Decode(Bytes({0x50, 0x01, 0x00}), 0), 0u);
    EXPECT_EQ(a.Decode(Bytes({0x40, 0x01, 0x00}), 0), 3u);
}

// One attribute decoding one wire form after another (its AS_PATH segments
// are decoded in place when it can) ends up as a fresh attribute decoding
// the last of them: same value, segments, IDs, path order, and the same ID
// for the next segment added.
TEST(BGPAttribute, RedecodingMatchesAFreshDecode)
{
    const std::vector<std::vector<unsigned char>> wires = {
        // Two segments, then three, then one (fewer than before), then none.
        {0x40, 0x02, 0x0A, 0x02, 0x02, 0x00, 0x64, 0x00, 0xC8, 0x01, 0x01, 0x01, 0x2C},
        {0x40, 0x02, 0x0D, 0x02, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x02, 0x03, 0x02, 0x00, 0x03, 0x00, 0x04},
        {0x40, 0x02, 0x0E, 0x02, 0x01, 0x00, 0x05, 0x02, 0x01, 0x00, 0x06, 0x02, 0x02, 0x00, 0x07, 0x00, 0x08},
        {0x40, 0x02, 0x04, 0x04, 0x01, 0x00, 0x09},
        {0x40, 0x02, 0x00},
        // Another type code, then an AS_PATH again, then one cut short.
        {0x40, 0x01, 0x01, 0x02},
        {0x40, 0x02, 0x06, 0x02, 0x02, 0x00, 0x0A, 0x00, 0x0B},
        {0x40, 0x02, 0x06, 0x02, 0x02, 0x00},
        {0x40, 0x02, 0x04, 0x02, 0x01, 0x00, 0x0C},
    };
    EBGPAttribute reused;
    for (std::size_t w = 0; w < wires.size(); ++w) {
        EBGPAttribute fresh;
        const EmProto_EBlob wire = Bytes(wires[w]);
        EXPECT_EQ(reused.Decode(wire, 0), fresh.Decode(wire, 0)) << "wire " << w;
        EXPECT_TRUE(reused.IsEqual(fresh)) << "wire " << w;
        std::vector<uint32_t> order, freshOrder;
        reused.GetSegmentOrder(order);
        fresh.GetSegmentOrder(freshOrder);
        EXPECT_EQ(order, freshOrder) << "wire " << w;
        ASSERT_EQ(reused.GetSegmentCount(), fresh.GetSegmentCount()) << "wire " << w;
        for (uint32_t id : freshOrder) {
            ASSERT_NE(reused.GetSegment(id), nullptr) << "wire " << w << ", segment " << id;
            EXPECT_EQ(reused.GetSegment(id)->GetType(), fresh.GetSegment(id)->GetType());
            EXPECT_EQ(reused.GetSegment(id)->GetASNumbers(), fresh.GetSegment(id)->GetASNumbers());
            EXPECT_EQ(reused.GetSegment(id)->IsEnabled(), fresh.GetSegment(id)->IsEnabled());
            EXPECT_EQ(reused.GetSegment(id)->GetID(), id);
        }
        EXPECT_EQ(Encoded(reused), Encoded(fresh)) << "wire " << w;
        // The next segment added takes the same ID in both.
        EBGPAttribute reusedCopy(reused);
        EXPECT_EQ(reusedCopy.AddSegment(Segment(2, {1})), fresh.AddSegment(Segment(2, {1}))) << "wire " << w;
    }
    // Segments added or removed by hand are not taken for a parse's: the
    // next decode starts from scratch.
    reused.AddSegmentFront(Segment(1, {42}));
    reused.RemoveSegment(1);
    EBGPAttribute fresh;
    const EmProto_EBlob wire = Bytes(wires[1]);
    EXPECT_EQ(reused.Decode(wire, 0), fresh.Decode(wire, 0));
    std::vector<uint32_t> order, freshOrder;
    reused.GetSegmentOrder(order);
    fresh.GetSegmentOrder(freshOrder);
    EXPECT_EQ(order, freshOrder);
    EXPECT_EQ(Encoded(reused), Encoded(fresh));
}
