// The five maps of the old-style BGP tree (AS-path segments in an attribute,
// attributes of a route range, route ranges of a neighbour range, neighbour
// ranges of the internal and external configurations): a modify keeps the
// map's ID and parent whatever the source carries, an archive round trip
// restores the IDs under the reading map's parent, and the configurations
// have factories of their own that no map uses.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bgpConfigTestSupport.h"
#include "eBGPASSegment.h"
#include "eBGPAttribute.h"
#include "eBGPLegacyConfig.h"
#include "eBGPNeighborRange.h"
#include "eBGPRouteRange.h"
#include "eUniqueIDMap.h"
#include "listTestSupport.h"
#include "testArchiveUtil.h"

using testsupport::ListIds;
using testsupport::LocalIdOf;

namespace {

// One map instance: its item and the parent its holder gives it; Parent
// is built as the object that holds such a map.
template <class I, class P, class Holder = P>
struct LegacyMap {
    using Item = I;
    using Parent = P;
    using HolderObject = Holder;
    using Map = EmProto_EUniqueIDMap<I, const P*>;
};

}  // namespace

template <class T>
class BGPLegacyMaps : public testing::Test {};

using LegacyMapKinds =
    testing::Types<LegacyMap<EBGPASSegment, EBGPAttribute>, LegacyMap<EBGPAttribute, EBGPRouteRange>,
                   LegacyMap<EBGPRouteRange, EBGPNeighborRange, EBGPInternalNeighborRange>,
                   LegacyMap<EBGPInternalNeighborRange, EBGPInternalConfig>,
                   LegacyMap<EBGPExternalNeighborRange, EBGPExternalConfig>>;
TYPED_TEST_SUITE(BGPLegacyMaps, LegacyMapKinds);

TYPED_TEST(BGPLegacyMaps, ModifyKeepsTheMapsIdAndParent)
{
    typename TypeParam::HolderObject owner;
    typename TypeParam::HolderObject stranger;
    typename TypeParam::Map map(&owner);
    typename TypeParam::Map other(&stranger);
    map.AddNew();
    map.AddNew();
    for (int i = 0; i < 5; ++i) other.AddNew();
    ASSERT_EQ(LocalIdOf(*other.GetByID(5)), 5u);
    EXPECT_TRUE(map.ModifyByID(2, *other.GetByID(5)));
    EXPECT_EQ(LocalIdOf(*map.GetByID(2)), 2u);
    EXPECT_EQ(map.GetByID(2)->GetParent(), &owner);
    EXPECT_EQ(ListIds(map), (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(map.ModifyByID(3, *other.GetByID(5)));
    EXPECT_EQ(map.GetIDAt(map.End()), 0u);
}

TYPED_TEST(BGPLegacyMaps, ArchiveRoundTripRestoresIdsUnderTheReadersParent)
{
    typename TypeParam::HolderObject owner;
    typename TypeParam::Map map(&owner);
    for (int i = 0; i < 4; ++i) map.AddNew();
    ASSERT_TRUE(map.EraseByID(2));
    EmProto_EArchive out = TestWriter();
    map.SerializeOut(out);
    EXPECT_EQ(out.ToText().rfind("17829889 3 ", 0), 0u);

    typename TypeParam::HolderObject reader;
    typename TypeParam::Map read(&reader);
    read.AddNew();
    EmProto_EArchive in = TestReader(out.ToText());
    read.SerializeIn(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(ListIds(read), (std::vector<uint32_t>{1, 3, 4}));
    for (auto it = read.Begin(); it != read.End(); ++it) {
        EXPECT_EQ(read.GetItem(it)->GetParent(), &reader);
        EXPECT_EQ(LocalIdOf(*read.GetItem(it)), read.GetIDAt(it));
    }
    // The generator came along: the next ID is the writer's next.
    EXPECT_EQ(read.GetIDAt(read.AddNew()), map.GetIDAt(map.AddNew()));
}

// The segment's assignment starts from a reset segment, so a source with
// fewer AS numbers leaves exactly its own.
TEST(BGPLegacyMaps, ASegmentModifiedFromAShorterOne)
{
    EBGPAttribute attribute;
    EmProto_EUniqueIDMap<EBGPASSegment, const EBGPAttribute*> segments(&attribute);
    EBGPASSegment* stored = segments.GetItem(segments.AddNew());
    ASSERT_NE(stored, nullptr);
    stored->SetType(EBGPASSegment::kAsSequence);
    for (uint16_t as : {65001, 65002, 65003}) stored->AddASNumber(as);
    EBGPASSegment source;
    source.SetType(EBGPASSegment::kAsSet);
    source.AddASNumber(64512);
    source.SetID(9);
    EXPECT_TRUE(segments.ModifyByID(1, source));
    const EBGPASSegment* modified = segments.GetByID(1);
    EXPECT_EQ(modified->GetASNumbers(), (std::vector<uint16_t>{64512}));
    EXPECT_EQ(modified->GetType(), EBGPASSegment::kAsSet);
    EXPECT_EQ(modified->GetID(), 1u);
    EXPECT_EQ(modified->GetParent(), &attribute);

    // Reset through the base: numbers, type and flag go, ID and parent stay.
    EBGPASSegment& segment = *segments.GetByID(1);
    segment.SetEnabled(true);
    segment.Reset();
    EXPECT_EQ(segment.GetCount(), 0u);
    EXPECT_EQ(segment.GetType(), 0);
    EXPECT_FALSE(segment.IsEnabled());
    EXPECT_EQ(segment.GetID(), 1u);
    EXPECT_EQ(segment.GetParent(), &attribute);
}

// No map holds a configuration; their factories still make and copy one,
// each copy owning its own neighbour ranges.
TEST(BGPLegacyMaps, TheConfigurationsHaveFactoriesOfTheirOwn)
{
    auto internal = EDefaultFactory<EBGPInternalConfig>::New();
    std::unique_ptr<EBGPInternalConfig> made(internal->Create());
    ASSERT_NE(made, nullptr);
    EBGPInternalNeighborRange range;
    EmProto_EIPAddressRange addresses;
    addresses.SetStart(IPv4(10, 0, 0, 1));
    addresses.SetCount(2);
    range.SetAddressRange(addresses);
    made->GetRanges().AddNeighborRange(range);
    std::unique_ptr<EBGPInternalConfig> copied(internal->CreateCopy(*made));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->GetRanges().GetByID(1), nullptr);
    EXPECT_EQ(copied->GetRanges().GetByID(1)->GetParent(), copied.get());
    EXPECT_NE(internal->CloneFactory(), nullptr);

    auto external = EDefaultFactory<EBGPExternalConfig>::New();
    std::unique_ptr<EBGPExternalConfig> plain(external->Create());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetRanges().GetCount(), 0u);
    std::unique_ptr<EBGPExternalConfig> twin(external->CreateCopy(*plain));
    EXPECT_NE(twin, nullptr);
    EXPECT_NE(external->CloneFactory(), nullptr);
}
