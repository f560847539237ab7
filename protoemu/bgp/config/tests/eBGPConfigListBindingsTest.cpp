// How the BGP lists meet their items: every item's parent hook converts the
// list's plain parent value to its own holder class (null ignored, another
// class stored as null), the EVPN MAC range keeps the unconverted value as
// its own parent, the ID hooks of the neighbour and opaque ranges act on
// every insertion and modify, the mLDP element lists are plain element
// lists, and the path attributes' segment and community lists read and
// write as a count and the items.
#include <gtest/gtest.h>

#include <functional>

#include <list>
#include <string>
#include <type_traits>

#include "bgpConfigTestSupport.h"
#include "eBGPConfigASSegment.h"
#include "eBGPConfigAttributes.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigExtendedCommunity.h"
#include "eBGPConfigFilters.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPServer.h"
#include "eConfigTree.h"
#include "eInterfaceTable.h"
#include "testArchiveUtil.h"

using namespace EBGP;
using EmProto_eHal::ConfigComponent2;

namespace {

template <class I, class P>
struct Binding {
    using Item = I;
    using Parent = P;
};

// A configuration object of no BGP class.
struct Stranger : ConfigComponent2 {};

template <class Item, class Parent>
bool ParentIs(const Item& item, const Parent* parent)
{
    using Stored = decltype(item.GetParent());
    return item.GetParent() == static_cast<Stored>(parent);
}

const ConfigComponent2* const kNull = nullptr;

}  // namespace

template <class T>
class BGPListBindings : public testing::Test {};

using BGPItemParents = testing::Types<
    Binding<ConfigNeighborRange, EBGPServer>, Binding<ConfigRouteRange, ConfigNeighborRange>,
    Binding<ConfigMPLSRouteRange, ConfigNeighborRange>, Binding<ConfigL3Site, ConfigNeighborRange>,
    Binding<ConfigL2Site, ConfigNeighborRange>, Binding<ConfigOpaqueRouteRange, ConfigNeighborRange>,
    Binding<ConfigAdVplsRange, ConfigNeighborRange>, Binding<ConfigUserDefinedAfiSafi, ConfigNeighborRange>,
    Binding<ConfigBGPES, ConfigNeighborRange>, Binding<ConfigOpaqueRouteImportFilters, ConfigNeighborRange>,
    Binding<ConfigVPNRouteRange, ConfigL3Site>, Binding<ConfigUmhSelectionRouteRange, ConfigL3Site>,
    Binding<ConfigMcastReceiverSite, ConfigL3Site>, Binding<ConfigMcastSenderSite, ConfigL3Site>,
    Binding<ConfigL2LabelBlock, ConfigL2Site>, Binding<ConfigL2MacAddressRange, ConfigL2Site>,
    Binding<ConfigUserDefinedAfiSafiRoute, ConfigUserDefinedAfiSafi>, Binding<ConfigBGPEVI, ConfigBGPES>,
    Binding<ConfigBGPBroadCastDomain, ConfigBGPEVI>, Binding<ConfigBGPEVPNMACAddressRangeEVI, ConfigBGPEVI>,
    Binding<ConfigBGPEVPNIPAddress, ConfigBGPEVPNMACAddressRange>>;
TYPED_TEST_SUITE(BGPListBindings, BGPItemParents);

// The holder as its list hands it over, then a component of another class,
// then null: the right owner is kept, a stranger clears the parent, null
// keeps whatever is stored.
TYPED_TEST(BGPListBindings, ParentHookCastsToTheHolderClass)
{
    typename TypeParam::Item item;
    typename TypeParam::Parent owner;
    const Stranger stranger;
    item.SetParent(static_cast<const ConfigComponent2*>(&owner));
    EXPECT_TRUE(ParentIs(item, &owner));
    item.SetParent(kNull);
    EXPECT_TRUE(ParentIs(item, &owner)) << "null keeps the parent";
    item.SetParent(static_cast<const ConfigComponent2*>(&stranger));
    EXPECT_TRUE(ParentIs(item, static_cast<const typename TypeParam::Parent*>(nullptr)));
    item.SetParent(kNull);
    EXPECT_TRUE(ParentIs(item, static_cast<const typename TypeParam::Parent*>(nullptr)));
}

// The twenty-second class: an L2-site parent only for its base part, and
// any value, null too, as its own.
TEST(BGPListBindings, EvpnMacRangeKeepsTheValueUnconverted)
{
    ConfigBGPEVPNMACAddressRange range;
    ConfigL2Site site;
    range.SetParent(static_cast<const ConfigComponent2*>(&site));
    EXPECT_EQ(range.GetParent(), &site);
    EXPECT_EQ(range.ConfigL2MacAddressRange::GetParent(), &site);
    const Stranger stranger;
    range.SetParent(static_cast<const ConfigComponent2*>(&stranger));
    EXPECT_EQ(range.GetParent(), &stranger);
    EXPECT_EQ(range.ConfigL2MacAddressRange::GetParent(), nullptr);
    range.SetParent(static_cast<const ConfigComponent2*>(&site));
    range.SetParent(kNull);
    EXPECT_EQ(range.GetParent(), nullptr) << "its own parent takes null";
    EXPECT_EQ(range.ConfigL2MacAddressRange::GetParent(), &site) << "the base part keeps its site";
}

TEST(BGPListBindings, EvpnMacRangeUnderASegmentAndUnderADomain)
{
    ConfigBGPES segment;
    const ConfigBGPEVPNMACAddressRange* own = segment.GetMacRanges().GetByID(ConfigBGPES::kSegmentMacRangeId);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetParent(), &segment);
    EXPECT_EQ(own->GetParentSegment(), &segment);
    EXPECT_EQ(own->GetParentDomain(), nullptr);
    EXPECT_EQ(own->ConfigL2MacAddressRange::GetParent(), nullptr);

    ConfigBGPBroadCastDomain domain;
    const uint32_t id = domain.GetMacRanges().GetIDAt(domain.GetMacRanges().AddNew());
    const ConfigBGPEVPNMACAddressRange* range = domain.GetMacRanges().GetByID(id);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetParent(), &domain);
    EXPECT_EQ(range->GetParentDomain(), &domain);
    EXPECT_EQ(range->GetParentSegment(), nullptr);
    EXPECT_EQ(range->ConfigL2MacAddressRange::GetParent(), nullptr);
    EXPECT_FALSE(range->IsSegmentLevel());
}

TEST(BGPListBindings, OpaqueRangesAreNamedOnInsertAndModify)
{
    ConfigNeighborRange neighbor;
    auto& ranges = neighbor.GetOpaqueRouteRanges();
    ConfigOpaqueRouteRange named;
    named.SetName("routes.xml");
    EXPECT_EQ(ranges.GetByID(ranges.GetIDAt(ranges.AddCopyWithID(7, named)))->GetName(), "routes.xml");
    const uint32_t unnamed = ranges.GetIDAt(ranges.AddNewWithID(9));
    EXPECT_EQ(ranges.GetByID(unnamed)->GetName(), "Opaque Route 9");

    // An unnamed source: the modified range is named after its own ID.
    const ConfigOpaqueRouteRange source;
    EXPECT_TRUE(ranges.ModifyByID(7, source));
    EXPECT_EQ(ranges.GetByID(7)->GetName(), "Opaque Route 7");
    EXPECT_EQ(ranges.GetByID(7)->GetLocalId(), 7u);
    EXPECT_EQ(ranges.GetByID(7)->GetParent(), &neighbor);
}

// A range that joins the root's list takes its ID there and with it the
// interface that owns its local address.
TEST(BGPListBindings, NeighborRangeRebindsItsInterfaceOnInsertAndModify)
{
    EmProto_EInterfaceTable table;
    std::vector<uint32_t> refs;
    for (uint8_t host : {1, 2}) {
        EmProto_EInterfaceItem item;
        item.GetIPv4Item().SetEnabled(true);
        item.GetIPv4Item().SetAddress(IPv4(10, 0, 0, host));
        item.SetDescription("eth" + std::to_string(host));
        refs.push_back(table.GetInterface(table.AddInterface(item))->GetOwnerReference());
    }
    EBGPServer root;
    root.SetInterfaceTable(&table);
    auto& ranges = root.GetNeighborRanges();
    ConfigNeighborRange range;
    range.SetLocalAddress(IPv4(10, 0, 0, 2));
    ASSERT_TRUE(range.GetInterfaceReference().GetIds().empty()) << "alone it knows no interface";
    const uint32_t id = ranges.GetIDAt(ranges.AddCopy(range));
    EXPECT_EQ(ranges.GetByID(id)->GetInterfaceReference().GetIds(), (std::vector<uint32_t>{refs[1]}));

    ConfigNeighborRange moved;
    moved.SetLocalAddress(IPv4(10, 0, 0, 1));
    EXPECT_TRUE(ranges.ModifyByID(id, moved));
    EXPECT_EQ(ranges.GetByID(id)->GetInterfaceReference().GetIds(), (std::vector<uint32_t>{refs[0]}));
    EXPECT_EQ(ranges.GetByID(id)->GetLocalId(), id);
}

// Each holder's element list is a type of its own over the one element list
// of the mLDP model: the plain component as parent value, the holder as the
// elements' parent.
TEST(BGPListBindings, OpaqueValueElementListsAreTheElementList)
{
    using Element = EMulticastLDPConfigOpaqueValueElement;
    using Plain = EmProto_eHal::EUniqueIDMapComponent2<Element>;
    static_assert(std::is_base_of_v<Plain, ConfigL3Site::OpaqueValueList>);
    static_assert(std::is_base_of_v<Plain, ConfigMcastSenderSite::OpaqueValueList>);
    static_assert(!std::is_same_v<ConfigL3Site::OpaqueValueList, ConfigMcastSenderSite::OpaqueValueList>);
    static_assert(std::is_base_of_v<EmProto_EUniqueIDMap<Element, const ConfigComponent2*>, Plain>);
    static_assert(std::is_same_v<ConfigBGPEVI::OpaqueValueList, Plain>);
    static_assert(std::is_same_v<ConfigBGPBroadCastDomain::OpaqueValueList, Plain>);

    ConfigL3Site site;
    site.GetOpaqueValues().AddNew();
    EXPECT_EQ(site.GetOpaqueValues().GetByID(1)->GetParent(), &site);
    ConfigMcastSenderSite sender;
    sender.GetOpaqueValues().AddNew();
    EXPECT_EQ(sender.GetOpaqueValues().GetByID(1)->GetParent(), &sender);
    ConfigBGPEVI evi;
    evi.GetOpaqueValues().AddNew();
    EXPECT_EQ(evi.GetOpaqueValues().GetByID(1)->GetParent(), &evi);
    ConfigBGPBroadCastDomain domain;
    domain.GetOpaqueValues().AddNew();
    EXPECT_EQ(domain.GetOpaqueValues().GetByID(1)->GetParent(), &domain);
}

// A count, then each record in its own versioned form; the wrong archive
// mode is the list form's serialise error.
TEST(BGPListBindings, SegmentAndCommunityListsAreACountAndTheItems)
{
    std::list<ConfigASSegment> none;
    EmProto_EArchive empty = TestWriter();
    SerializeOut(empty, none);
    EXPECT_EQ(empty.ToText(), "0 ");
    std::list<ConfigASSegment> read{ConfigASSegment()};
    EmProto_EArchive emptyIn = TestReader("0 ");
    SerializeIn(emptyIn, read);
    EXPECT_TRUE(read.empty());

    std::list<ConfigASSegment> segments(2);
    segments.back().SetSegmentType(1);
    EmProto_EArchive out = TestWriter();
    SerializeOut(out, segments);
    EmProto_EArchive one = TestWriter();
    one << segments.front();
    EXPECT_EQ(out.ToText().rfind("2 " + one.ToText(), 0), 0u);
    EmProto_EArchive in = TestReader(out.ToText());
    SerializeIn(in, read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.back().GetSegmentType(), 1);
    EXPECT_EQ(in.Remaining(), 0u);

    std::list<ConfigExtendedCommunity> communities(1);
    EmProto_EArchive written = TestWriter();
    SerializeOut(written, communities);
    EXPECT_EQ(written.ToText().rfind("1 ", 0), 0u);

    EmProto_EArchive loading = TestReader("");
    EXPECT_EQ(SerializeErrorOf([&] { SerializeOut(loading, communities); }),
              "template<ItemType> SerializeOut(..,list)");
    EXPECT_EQ(SerializeErrorOf([&] { SerializeOut(loading, segments); }), "template<ItemType> SerializeOut(..,list)");
    EmProto_EArchive storing = TestWriter();
    EXPECT_EQ(SerializeErrorOf([&] { SerializeIn(storing, read); }), "template<ItemType> SerializeIn(..,list)");
    EXPECT_TRUE(read.empty()) << "the reader empties the list before it looks at the mode";

    // The printed messages name the archive header at the list forms' own
    // lines.
    testing::internal::CaptureStdout();
    EXPECT_THROW(SerializeOut(loading, communities), EmProto_ESerializeError);
    EXPECT_THROW(SerializeOut(loading, segments), EmProto_ESerializeError);
    EXPECT_THROW(SerializeIn(storing, read), EmProto_ESerializeError);
    const std::string writer = "*** Exception in FILE include/eArchive, LINE 251:\n"
                               "template<ItemType> SerializeOut(..,list) - EmProto_EArchive::SerializeError()\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              writer + writer +
                  "*** Exception in FILE include/eArchive, LINE 266:\n"
                  "template<ItemType> SerializeIn(..,list) - EmProto_EArchive::SerializeError()\n");
}
