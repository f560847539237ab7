// The lists of the LDP tree: their archive form, the IDs they hand out and
// keep, and the parents they give their items.
#include <gtest/gtest.h>

#include "eLDPInterface.h"
#include "eLDPRouter.h"
#include "ldpFieldsObjects.h"

using namespace ldptest;

namespace {

const std::string kEmptyList = "17829889 0 17829889 0 1 4294967295 0 ";

uint32_t AddNew(ELDPInterface::TargetedPeerList& list)
{
    return list.GetIDAt(list.AddNew());
}

}  // namespace

TEST(LdpLists, ANewListOfEveryKindIsEmpty)
{
    const ELDPInterface i;
    const ELDPMulticastRootRange root;
    const ELDPMulticastLeafRange leaf;
    const EMulticastLDPLearnedLabelIPv4 record;
    for (const std::string& bytes : {Bytes(i.GetTargetedPeers()), Bytes(i.GetAtmLabelRanges()),
                                     Bytes(root.GetTrafficRanges()), Bytes(root.GetOpaqueValues()),
                                     Bytes(leaf.GetTrafficRanges()), Bytes(leaf.GetOpaqueValues()),
                                     Bytes(record.GetOpaqueValues())}) {
        EXPECT_EQ(bytes, kEmptyList);
    }
    EXPECT_EQ(i.GetTargetedPeers().Size(), 0u);
    EXPECT_TRUE(i.GetTargetedPeers().Begin() == i.GetTargetedPeers().End());
    EXPECT_EQ(i.GetTargetedPeers().GetIDAt(i.GetTargetedPeers().End()), 0u);
    EXPECT_EQ(i.GetTargetedPeers().GetByID(1), nullptr);
}

// IDs run on above the last one given: an erased ID comes back only once the
// IDs above it are used up.
TEST(LdpLists, IdsRunOnAboveTheLastOneGiven)
{
    ELDPInterface i;
    auto& peers = i.GetTargetedPeers();
    EXPECT_EQ(AddNew(peers), 1u);
    EXPECT_EQ(AddNew(peers), 2u);
    EXPECT_EQ(AddNew(peers), 3u);
    EXPECT_TRUE(peers.EraseByID(2));
    EXPECT_EQ(AddNew(peers), 4u);
    EXPECT_TRUE(peers.EraseByID(3));
    EXPECT_EQ(AddNew(peers), 5u);
    EXPECT_FALSE(peers.EraseByID(3));

    ELDPInterface other;
    auto& withIds = other.GetTargetedPeers();
    AddNew(withIds);
    AddNew(withIds);
    EXPECT_EQ(withIds.GetIDAt(withIds.AddNewWithID(10)), 10u);
    EXPECT_EQ(AddNew(withIds), 11u);
    EXPECT_TRUE(withIds.AddNewWithID(2) == withIds.End());
    EXPECT_TRUE(withIds.AddNewWithID(0) == withIds.End());
    EXPECT_EQ(withIds.Size(), 4u);
}

TEST(LdpLists, AListReadsBackWithItsIdsAndGenerator)
{
    ELDPInterface i;
    auto& peers = i.GetTargetedPeers();
    peers.AddCopy(TargetedPeerFields());
    peers.AddCopy(ELDPTargetedPeer());
    peers.AddCopy(ELDPTargetedPeer());
    peers.EraseByID(2);
    const std::string bytes = Bytes(peers);
    ELDPInterface read;
    Read(read.GetTargetedPeers(), bytes);
    EXPECT_EQ(Bytes(read.GetTargetedPeers()), bytes);
    EXPECT_EQ(read.GetTargetedPeers().GetByID(1)->GetParent(), &read);
    EXPECT_EQ(read.GetTargetedPeers().GetByID(1)->GetAuthenticationKey(), "s3cret");
    EXPECT_EQ(AddNew(read.GetTargetedPeers()), AddNew(peers));
}

// An ID archived twice keeps its first item.
TEST(LdpLists, AnIdArchivedTwiceKeepsItsFirstItem)
{
    ELDPAtmLabelRangeComponent first = AtmRangeFields();
    first.SetId(4);
    ELDPAtmLabelRangeComponent second;
    second.SetId(4);
    const std::string archive = "17829889 2 4 " + Bytes(first) + "4 " + Bytes(second) + "17829889 4 5 4294967295 0 ";
    ELDPInterface i;
    Read(i.GetAtmLabelRanges(), archive);
    ASSERT_EQ(i.GetAtmLabelRanges().Size(), 1u);
    EXPECT_EQ(i.GetAtmLabelRanges().GetByID(4)->GetMaxVci(), 1000u);
}

// A modified item keeps its ID and holder and takes the source's children,
// new objects under the source's IDs, parented to it.
TEST(LdpLists, ModifyReplacesAnItemsSubtreeAndKeepsItsIdentity)
{
    ELDPRouter router;
    EmProto_eHal::EUniqueIDMapComponent2<ELDPInterface> interfaces;
    interfaces.SetParent(&router);
    interfaces.AddNew();
    ELDPInterface source;
    source.GetTargetedPeers().AddCopy(TargetedPeerFields());
    source.GetTargetedPeers().AddCopy(TargetedPeerFields());
    source.SetId(9);
    ASSERT_TRUE(interfaces.ModifyByID(1, source));
    const ELDPInterface* modified = interfaces.GetByID(1);
    EXPECT_EQ(modified->GetId(), 1u);
    EXPECT_EQ(modified->GetParent(), &router);
    ASSERT_EQ(modified->GetTargetedPeers().Size(), 2u);
    for (uint32_t id : {1u, 2u}) {
        const ELDPTargetedPeer* peer = modified->GetTargetedPeers().GetByID(id);
        EXPECT_EQ(peer->GetParent(), modified);
        EXPECT_NE(peer, source.GetTargetedPeers().GetByID(id));
    }
    EXPECT_FALSE(interfaces.ModifyByID(7, source));
}

TEST(LdpLists, ParentsFollowTheHolder)
{
    ELDPInterface i;
    i.GetTargetedPeers().AddNew();
    i.GetTargetedPeers().SetParent(nullptr);
    EXPECT_EQ(i.GetTargetedPeers().GetByID(1)->GetParent(), &i) << "null keeps the items' parents";
    ELDPInterface other;
    i.GetTargetedPeers().SetParent(&other);
    EXPECT_EQ(i.GetTargetedPeers().GetByID(1)->GetParent(), &other);
    i.GetTargetedPeers().SetParent(&kStranger);
    EXPECT_EQ(i.GetTargetedPeers().GetByID(1)->GetParent(), nullptr) << "a holder of another class";

    // The opaque-value list of any holder: a BGP site's as much as an mLDP
    // range's.
    EmProto_eHal::ConfigComponent2 site;
    EmProto_eHal::EUniqueIDMapComponentWithParent<EMulticastLDPConfigOpaqueValueElement, const void*> list;
    list.SetParent(&site);
    list.AddNew();
    EXPECT_EQ(list.GetByID(1)->GetParent(), &site);
}
