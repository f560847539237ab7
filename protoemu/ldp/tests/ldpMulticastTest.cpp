// mLDP: the opaque value element (its lengths, values, increments and list
// forms, the mend of its edited length) and the root and leaf ranges with
// their traffic ranges.
#include <gtest/gtest.h>

#include "eLDPRouter.h"
#include "ldpFieldsObjects.h"
#include "ldpVersionMatrix.h"

using namespace ldptest;

namespace {

using Element = EMulticastLDPConfigOpaqueValueElement;

EmProto_EBlob Blob(std::initializer_list<unsigned char> bytes)
{
    const std::vector<unsigned char> v(bytes);
    return EmProto_EBlob(v.data(), static_cast<unsigned>(v.size()));
}

std::string Hex(const EmProto_EBlob& b)
{
    return b.ToHexString();
}

}  // namespace

TEST(LdpOpaqueValue, EachVersionWordReadsItsItems)
{
    const Element e = ElementFields();
    const std::string tail = "3 8 " + Bytes(e.GetValue()) + Bytes(e.GetIncrement());
    ExpectVersionMatrix<Element>(
        {
            {4, "590479363 " + kComponent2 + "8 8 " + tail, {}},
            {3, "590479362 8 8 " + tail, {}},
            {2, "590479361 8 " + tail, {"declaredLength"}},
            {1, "590479360 " + tail, {"declaredLength", "localId"}},
        },
        e);
    for (const char* refused : {"590479364 ", "4 ", "0 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<Element>(refused); }),
                  "EMulticastLDPConfigOpaqueValueElement::SerializeIn")
            << refused;
    }
}

TEST(LdpOpaqueValue, ATypeBringsItsDefaultLength)
{
    const struct {
        uint8_t type;
        uint16_t length;
    } cases[] = {{0, 4}, {1, 4}, {2, 11}, {3, 8}, {4, 32}, {5, 9}, {6, 33}, {7, 4}, {255, 4}};
    for (const auto& c : cases) {
        Element e;
        e.SetType(c.type);
        EXPECT_EQ(e.GetLength(), c.length) << int(c.type);
        EXPECT_EQ(e.GetDeclaredLength(), c.length);
        EXPECT_EQ(e.GetValue().GetSize(), c.length);
        EXPECT_EQ(e.GetIncrement().GetSize(), c.length);
        const std::vector<unsigned char> zeros(c.length, 0);
        EXPECT_EQ(e.GetValue(), EmProto_EBlob(zeros.data(), c.length));
    }
    EXPECT_EQ(Element::TypeName(1), "Generic LSP Identifier");
    EXPECT_EQ(Element::TypeName(7), "7");
}

// An edited length holds both lengths within 1..100, so what an element
// states is what it holds; the parser's and the daemon's two lengths stay
// as given.
TEST(LdpOpaqueValue, LengthsOfEditsAndOfSetLength)
{
    const struct {
        uint16_t given, length, declared;
    } edits[] = {{0, 1, 1}, {1, 1, 1}, {4, 4, 4}, {100, 100, 100}, {101, 100, 100}, {150, 100, 100}};
    for (const auto& c : edits) {
        Element e;
        EXPECT_TRUE(Edit(e, {Element::kFieldLength}, c.given));
        EXPECT_EQ(e.GetLength(), c.length) << c.given;
        EXPECT_EQ(e.GetDeclaredLength(), c.declared) << c.given;
        EXPECT_EQ(e.GetValue().GetSize(), c.length);
    }
    Element e;
    e.SetLength(150, 150);
    EXPECT_EQ(e.GetLength(), 100u);
    EXPECT_EQ(e.GetDeclaredLength(), 150u);
    e.SetLength(6, 2);
    EXPECT_EQ(e.GetDeclaredLength(), 6u);
    e.SetLength(0, 0);
    EXPECT_EQ(e.GetLength(), 1u);
    EXPECT_EQ(e.GetDeclaredLength(), 0u);
}

TEST(LdpOpaqueValue, ValuesKeepTheirLength)
{
    Element e;
    e.SetValue(Blob({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Hex(e.GetValue()), "01 02 03 04");
    e.SetValue(Blob({9, 8}));
    EXPECT_EQ(Hex(e.GetValue()), "09 08 00 00");
    EXPECT_TRUE(Edit(e, {Element::kFieldIncrement}, Blob({0, 0, 0, 7, 7})));
    EXPECT_EQ(Hex(e.GetIncrement()), "00 00 00 07");
    e.SetLength(6, 0);
    EXPECT_EQ(Hex(e.GetValue()), "09 08 00 00 00 00") << "leading bytes kept";
    e.SetLength(2, 0);
    EXPECT_EQ(Hex(e.GetValue()), "09 08");
}

TEST(LdpOpaqueValue, IncrementsCarryAndWrap)
{
    const struct {
        EmProto_EBlob value, increment;
        const char* sum;
    } cases[] = {
        {Blob({0, 0, 0, 0xFF}), Blob({0, 0, 0, 1}), "00 00 01 00"},
        {Blob({0xFF, 0xFF, 0xFF, 0xFF}), Blob({0, 0, 0, 1}), "00 00 00 00"},
        {Blob({0, 0xFF, 0xFF, 0xFF}), Blob({0, 0, 0, 1}), "01 00 00 00"},
        {Blob({1, 2, 3, 4}), Blob({1, 1, 1, 1}), "02 03 04 05"},
    };
    Element::List list;
    for (const auto& c : cases) {
        Element e;
        e.SetValue(c.value);
        e.SetIncrement(c.increment);
        list.push_back(e);
    }
    Element::IncrementList(list);
    auto it = list.begin();
    for (const auto& c : cases) EXPECT_EQ(Hex((it++)->GetValue()), c.sum);
}

TEST(LdpOpaqueValue, ParseListStopsAtAnElementThatRunsPast)
{
    const struct {
        std::vector<unsigned char> bytes;
        size_t elements;
        bool whole;
    } cases[] = {
        {{1, 0, 4, 0x0A, 0x0B, 0x0C, 0x0D, 5}, 1, false},
        {{1, 0, 4, 0x0A, 0x0B, 0x0C, 0x0D}, 1, true},
        {{1, 0, 4, 0x0A, 0x0B, 0x0C}, 0, false},
        {{1, 0, 2, 0x0A, 0x0B, 3, 0, 1, 9}, 2, true},
        {{1, 0}, 0, false},
        {{}, 0, true},
    };
    for (const auto& c : cases) {
        Element::List list;
        EXPECT_EQ(Element::ParseList(c.bytes.data(), static_cast<unsigned>(c.bytes.size()), list), c.whole);
        EXPECT_EQ(list.size(), c.elements);
    }
    Element::List list;
    const unsigned char bytes[] = {1, 0, 4, 0x0A, 0x0B, 0x0C, 0x0D, 5};
    Element::ParseList(bytes, sizeof bytes, list);
    EXPECT_EQ(list.front().GetType(), 1u);
    EXPECT_EQ(Hex(list.front().GetValue()), "0A 0B 0C 0D");
}

// The mend of the declared length: a list states the bytes it carries,
// also for a value the parser cut at 100 bytes.
TEST(LdpOpaqueValue, EncodeListStatesTheBytesItWrites)
{
    std::vector<unsigned char> bytes = {2, 0, 150};
    bytes.resize(3 + 150, 0x5A);
    Element::List parsed;
    EXPECT_TRUE(Element::ParseList(bytes.data(), static_cast<unsigned>(bytes.size()), parsed));
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed.front().GetDeclaredLength(), 150u);
    EXPECT_EQ(parsed.front().GetLength(), 100u);
    const EmProto_EBlob encoded = Element::EncodeList(parsed);
    ASSERT_EQ(encoded.GetSize(), 103u);
    EXPECT_EQ(encoded[0], 2u);
    EXPECT_EQ(encoded[1] << 8 | encoded[2], 100);
    Element::List back;
    EXPECT_TRUE(Element::ParseList(encoded.GetData(), encoded.GetSize(), back));
    EXPECT_EQ(back.front().GetValue(), parsed.front().GetValue());

    Element::List two(2, ElementFields());
    EXPECT_EQ(Hex(Element::EncodeList(two)), "03 00 08 01 02 03 04 05 06 07 08 03 00 08 01 02 03 04 05 06 07 08");
}

TEST(LdpOpaqueValue, DescriptionsAndEquality)
{
    Element::List three(3, Element());
    EXPECT_EQ(Element::DescribeList(three), "Tlv Type 'Generic LSP Identifier' ...");
    Element other;
    other.SetType(9);
    EXPECT_EQ(Element::DescribeList({other, Element()}), "Tlv Type 9 Tlv Type 'Generic LSP Identifier' ");
    EXPECT_EQ(Element::DescribeList({}), "");

    EXPECT_TRUE(Element::ListsEqual(three, Element::List(3, Element())));
    EXPECT_FALSE(Element::ListsEqual(three, Element::List(2, Element())));
    Element::List changed = three;
    changed.back().SetIncrement(Blob({0, 0, 0, 1}));
    EXPECT_FALSE(Element::ListsEqual(three, changed));
}

TEST(LdpOpaqueValue, CopiesKeepParentAndIdAndPathsFollowTheHolder)
{
    ELDPRouter router;
    router.SetId(2);
    ELDPMulticastLeafRange leaf;
    leaf.SetId(4);
    leaf.SetParent(&router);
    leaf.AddOpaqueValue(ElementFields());
    const Element* held = leaf.FindOpaqueValue(1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetParent(), &leaf);
    const Element copy(*held);
    EXPECT_EQ(copy.GetParent(), &leaf);
    EXPECT_EQ(copy.GetId(), 1u);

    EmProto_EComponentId path;
    held->GetIDPath(path, Element::kParentLeafRange);
    EXPECT_EQ(path.ToString(), "1.2.19.4.10.1");
    held->GetIDPath(path, 9);
    EXPECT_EQ(path.ToString(), "1");
    Element loose;
    loose.SetId(3);
    loose.GetIDPath(path, Element::kParentL3Site);
    EXPECT_EQ(path.ToString(), "24.3");
    loose.GetIDPath(path, Element::kParentEvi);
    EXPECT_EQ(path.ToString(), "2.3");

    // A list with no parent of its own leaves copies with their source's.
    EMulticastLDPLearnedLabelIPv4 record;
    record.SetOpaqueValues(leaf.GetOpaqueValues());
    EXPECT_EQ(record.GetOpaqueValues().GetByID(1)->GetParent(), &leaf);
}

template <class Range>
class LdpMulticastRange : public testing::Test {};
using Ranges = testing::Types<ELDPMulticastRootRange, ELDPMulticastLeafRange>;
TYPED_TEST_SUITE(LdpMulticastRange, Ranges);

namespace {

template <class Range>
Range RangeFields();
template <>
ELDPMulticastRootRange RangeFields() { return RootRangeFields(); }
template <>
ELDPMulticastLeafRange RangeFields() { return LeafRangeFields(); }

constexpr bool IsLeaf(const ELDPMulticastLeafRange*) { return true; }
constexpr bool IsLeaf(const ELDPMulticastRootRange*) { return false; }

}  // namespace

// Versions 2 to 4 end in the opaque-value list; version 1 held the elements
// as a plain list, which take the next free IDs.
TYPED_TEST(LdpMulticastRange, EachVersionReadsItsItems)
{
    const TypeParam r = RangeFields<TypeParam>();
    const bool leaf = IsLeaf(static_cast<const TypeParam*>(nullptr));
    const std::string common = "7 1 1 " + Bytes(Ip("10.0.0.9")) + "3 " + Bytes(Ip("0.0.1.0")) + "6 " +
                               (leaf ? "5000 2 " : "") + Bytes(r.GetTrafficRanges());
    const std::string list = Bytes(r.GetOpaqueValues());
    ExpectVersionMatrix<TypeParam>(
        {
            {4, "4 " + kComponent2 + "1 " + common + list, {}},
            {3, "3 1 " + common + list, {}},
            {2, "2 " + common + list, {"rangeOption"}},
        },
        r);

    const typename TypeParam::Element::List elements = r.GetOpaqueValueList();
    TypeParam old;
    Read(old, "1 " + common + Bytes(elements));
    EXPECT_EQ(old.GetOpaqueValues().Size(), 2u);
    EXPECT_NE(old.FindOpaqueValue(1), nullptr);
    EXPECT_NE(old.FindOpaqueValue(2), nullptr);
    EXPECT_EQ(old.FindOpaqueValue(1)->GetParent(), &old);
    EXPECT_EQ(old.FindOpaqueValue(1)->GetType(), 3u);
    EXPECT_FALSE(old.GetRangeOption());

    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<TypeParam>("5 "); }),
              leaf ? "ELDPMulticastLeafRange::SerializeIn" : "ELDPMulticastRootRange::SerializeIn");
}

TYPED_TEST(LdpMulticastRange, CopiesAndSwapsKeepTheListsWithTheirHolder)
{
    ELDPRouter router;
    TypeParam r = RangeFields<TypeParam>();
    r.SetParent(&router);
    const TypeParam copy(r);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.FindOpaqueValue(1)->GetParent(), &copy);
    EXPECT_EQ(copy.GetTrafficRanges().GetByID(1)->GetParent(), &copy);
    TypeParam other;
    other.Swap(r);
    EXPECT_EQ(r.GetParent(), &router);
    EXPECT_EQ(other.FindOpaqueValue(1)->GetParent(), &other);
    EXPECT_EQ(r.GetOpaqueValues().Size(), 0u);
    EmProto_EComponentId path;
    other.GetIDPath(path);
    EXPECT_EQ(path.ToString(), std::to_string(TypeParam::kListId) + ".7") << "no router";
}

// Root counts are stored as edited; a leaf range holds them at 1 or more
// and its label values at 20 bits.
TYPED_TEST(LdpMulticastRange, EditsOfCountsAndLabels)
{
    const bool leaf = IsLeaf(static_cast<const TypeParam*>(nullptr));
    TypeParam r;
    EXPECT_TRUE(Edit(r, {TypeParam::kFieldRootAddressCount}, uint16_t{0}));
    EXPECT_TRUE(Edit(r, {TypeParam::kFieldLspCount}, uint16_t{0}));
    EXPECT_EQ(r.GetRootAddressCount(), leaf ? 1u : 0u);
    EXPECT_EQ(r.GetLspCount(), leaf ? 1u : 0u);
    EXPECT_TRUE(Edit(r, {TypeParam::kFieldRangeFlag}, -3));
    EXPECT_EQ(r.GetRangeFlag(), -3);
    EXPECT_TRUE(Edit(r, {TypeParam::kFieldRootAddress}, Ip("2001:db8::1")));
    EXPECT_EQ(r.GetRootAddress(), Ip("2001:db8::1"));
    EXPECT_TRUE(Edit(r, {TypeParam::kFieldRangeOption}, true));
    EXPECT_TRUE(r.GetRangeOption());

    // The opaque-value list is replaced by the one read and stays this
    // range's.
    const TypeParam source = RangeFields<TypeParam>();
    EXPECT_TRUE(Edit(r, {TypeParam::kFieldOpaqueValues}, source.GetOpaqueValues()));
    EXPECT_EQ(r.GetOpaqueValues().Size(), 2u);
    EXPECT_EQ(r.FindOpaqueValue(2)->GetParent(), &r);
    EXPECT_FALSE(Edit(r, {TypeParam::kFieldTrafficRanges}, 1u)) << "a list's tag addresses its items";
    EXPECT_EQ(r.SetRootAddressCount(0), 1u);
    EXPECT_EQ(r.SetLspCount(0), 1u);
}

TEST(LdpMulticastLeafRange, LabelValuesAreTwentyBits)
{
    const struct {
        uint32_t given, stored;
    } cases[] = {{0, 0}, {16, 16}, {0xFFFFF, 0xFFFFF}, {0x100000, 0xFFFFF}, {0xFFFFFFFF, 0xFFFFF}};
    for (const auto& c : cases) {
        ELDPMulticastLeafRange r;
        EXPECT_TRUE(Edit(r, {ELDPMulticastLeafRange::kFieldLabelValueStart}, c.given));
        EXPECT_TRUE(Edit(r, {ELDPMulticastLeafRange::kFieldLabelValueStep}, c.given));
        EXPECT_EQ(r.GetLabelValueStart(), c.stored);
        EXPECT_EQ(r.GetLabelValueStep(), c.stored);
        EXPECT_EQ(r.SetLabelValueStart(c.given), c.stored);
    }
}

TEST(LdpMulticastTrafficRange, VersionsIdsAndGroupFamilies)
{
    const ELDPMulticastRRTrafficRange rr = RootTrafficFields();
    const std::string rrCommon = "2 3 " + Bytes(Ip("10.1.1.1")) + "4 " + Bytes(Ip("225.1.2.3")) + "5 ";
    ExpectVersionMatrix<ELDPMulticastRRTrafficRange>(
        {
            {3, "3 " + kComponent2 + "1 " + rrCommon, {}},
            {2, "2 1 " + rrCommon, {}},
            {1, "1 " + rrCommon, {"trafficOption"}},
        },
        rr);
    const ELDPMulticastLRTrafficRange lr = LeafTrafficFields();
    const std::string lrCommon = "3 2 " + Bytes(Ip("226.0.0.7")) + "9 ";
    ExpectVersionMatrix<ELDPMulticastLRTrafficRange>(
        {{2, "2 " + kComponent2 + lrCommon, {}}, {1, "1 " + lrCommon, {}}}, lr);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ELDPMulticastRRTrafficRange>("4 "); }),
              "ELDPMulticastRRTrafficRange::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ELDPMulticastLRTrafficRange>("3 "); }),
              "ELDPMulticastLRTrafficRange::SerializeIn");

    // An assigned root traffic range keeps its own ID; a leaf traffic range
    // takes the source's.
    ELDPMulticastRRTrafficRange rootTraffic;
    rootTraffic.SetId(40);
    rootTraffic = rr;
    EXPECT_EQ(rootTraffic.GetId(), 40u);
    EXPECT_EQ(rootTraffic.GetSourceCount(), 4u);
    ELDPMulticastLRTrafficRange leafTraffic;
    leafTraffic.SetId(40);
    leafTraffic = lr;
    EXPECT_EQ(leafTraffic.GetId(), 3u);

    ELDPMulticastLRTrafficRange t;
    t.SetGroupAddress(Ip("239.1.1.1"));
    t.SetGroupFamily(EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(t.GetGroupAddress(), Ip("239.1.1.1")) << "the same family changes nothing";
    t.SetGroupFamily(EmProto_EIPAddress::kFamilyIPv6);
    EXPECT_EQ(t.GetGroupAddress(), Ip("ff15::"));
    t.SetGroupFamily(EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(t.GetGroupAddress(), Ip("224.0.1.1"));
}
