// The L2 interface range: its PW type and what that does to the VC ranges,
// validity, edits, adding VC ranges, ID paths under an LDP router, copies,
// and every archive version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eComponentId.h"
#include "eLDPRouter.h"
#include "eLDPServer.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "vpnTestSupport.h"

using EVPN::ConfigL2InterfaceRange;
using EVPN::ConfigL2VCRange;
using namespace vpntest;

namespace ifrangetest {

// An empty VC range list as an archive holds it. The version 4 archive in the validity test needs
// it between group ID and count, because the list cannot be left out.
const std::string kEmptyList = "17829889 0 17829889 0 1 4294967295 0 ";

// A holder of interface ranges that is no LDP router.
class PlainHolder : public EVPN::ConfigL2InterfaceRangeHolder {
public:
    // The path is assigned, not appended to, as a caller may pass in a vector that still holds an
    // earlier path.
    void GetIDPath(std::vector<uint32_t>& path) const override { path = {9, 8}; }
};

}  // namespace ifrangetest

using namespace ifrangetest;

// A new range is valid although it is not enabled: PW type 4 and a count of 1 are enough for
// IsValid.
TEST(VPNL2InterfaceRange, DefaultsOfANewRange)
{
    const ConfigL2InterfaceRange r;
    EXPECT_EQ(r.GetId(), 0u);
    EXPECT_EQ(r.GetParent(), nullptr);
    EXPECT_EQ(r.GetVcType(), 4u);
    EXPECT_EQ(r.GetGroupId(), 0u);
    EXPECT_EQ(r.GetCount(), 1u);
    EXPECT_FALSE(r.IsEnabled());
    EXPECT_EQ(r.GetAuxValue(), 0u);
    EXPECT_EQ(r.GetReservedValue(), 0u);
    EXPECT_EQ(r.GetVCRangeCount(), 0u);
    EXPECT_TRUE(r.IsValid());
}

// The stored type, then what it does to a VC range of the generalized PWid
// FEC with all enable bits off.
TEST(VPNL2InterfaceRange, PwTypeIsReplacedOrTakenAndReachesTheVCRanges)
{
    // 24, 0 and 100 are not taken and turn into type 4, the default. FEC type 129 survives types 4
    // and 5 only; the other types stored in the table put the VC range back to 128.
    const struct {
        uint32_t asked, stored;
        bool keepsFec129;
        bool mtu, cells, cemPayload;
    } cases[] = {
        {24, 4, true, true, false, false},   {0, 4, true, true, false, false},
        {100, 4, true, true, false, false},  {5, 5, true, true, false, false},
        {25, 25, false, true, false, false}, {32776, 32776, false, false, false, true},
        {3, 3, false, false, true, false},   {8, 8, false, false, false, false},
    };
    for (const auto& c : cases) {
        ConfigL2InterfaceRange r;
        ConfigL2VCRange vc;
        vc.SetFecType(129);
        // The MTU bit is cleared by hand so that a true in the mtu column can come only from the
        // type.
        vc.SetMtuEnabled(false);
        r.GetVCRanges().AddCopy(vc);
        // Two VC ranges are in the list before the edit, to show that a type change reaches each
        // of them and not just the first.
        r.GetVCRanges().AddCopy(vc);
        EXPECT_TRUE(Edit(r, {ConfigL2InterfaceRange::kFieldVcType}, c.asked));
        EXPECT_EQ(r.GetVcType(), c.stored) << c.asked;
        for (unsigned i = 0; i < 2; ++i) {
            const ConfigL2VCRange& stored = *r.GetVCRangeAt(i);
            EXPECT_EQ(stored.GetFecType(), c.keepsFec129 ? 129u : 128u) << c.asked;
            EXPECT_EQ(stored.GetMtuEnabled(), c.mtu) << c.asked;
            EXPECT_EQ(stored.GetMaxATMCellsEnabled(), c.cells) << c.asked;
            EXPECT_EQ(stored.GetCemPayloadEnabled(), c.cemPayload) << c.asked;
        }
    }
}

TEST(VPNL2InterfaceRange, Validity)
{
    ConfigL2InterfaceRange r;
    r.SetCount(0);
    EXPECT_FALSE(r.IsValid());
    // The count is put back above 0, so from here on the type alone decides the result.
    r.SetCount(2);
    for (uint32_t type : {1u, 22u, 23u, 25u, 32776u}) {
        r.SetVcType(type);
        EXPECT_TRUE(r.IsValid()) << type;
    }
    // An old archive's 0xFFFF is kept by version 4 and makes the range invalid.
    Read(r, "4 0 0 1 65535 0 " + kEmptyList + "1 0 ");
    // The archive gives a count of 1, which leaves the type as the one reason for the range to be
    // invalid.
    EXPECT_EQ(r.GetVcType(), 0xFFFFu);
    EXPECT_FALSE(r.IsValid());
}

TEST(VPNL2InterfaceRange, Edits)
{
    ConfigL2InterfaceRange r;
    EXPECT_TRUE(Edit(r, {ConfigL2InterfaceRange::kFieldGroupId}, 12u));
    EXPECT_TRUE(Edit(r, {ConfigL2InterfaceRange::kFieldAuxValue}, 13u));
    EXPECT_TRUE(Edit(r, {ConfigL2InterfaceRange::kFieldCount}, 0u));
    EXPECT_EQ(r.GetGroupId(), 12u);
    EXPECT_EQ(r.GetAuxValue(), 13u);
    EXPECT_EQ(r.GetCount(), 0u) << "the count is stored unclamped";
    // 3 is the number that ID paths use for the VC ranges of this range, yet it is no field that
    // can be edited here.
    for (const std::vector<uint32_t>& path : std::vector<std::vector<uint32_t>>{{}, {0}, {3}, {6}, {99}}) {
        EmProto_EArchive ar = TestReader("7 ");
        EXPECT_FALSE(r.ProcessEdit(path.begin(), path.end(), ar));
        // A refused edit must leave the value unread in the archive, otherwise whatever reads it
        // next would start in the wrong place.
        EXPECT_EQ(ar.GetReadPosition(), 0u);
    }
}

TEST(VPNL2InterfaceRange, AddVCRangeAppliesTheTypeAndAddsTheMacVlanRange)
{
    ConfigL2InterfaceRange r;
    // Type 3 is set before anything is added, so the max cells bit seen below shows that
    // AddVCRange applied the type to its stored copy.
    r.SetVcType(3);
    EVPN::ConfigL2MacVlanRange mv;
    mv.SetCount(9);
    const uint32_t first = r.AddVCRange(ConfigL2VCRange(), mv);
    EXPECT_EQ(first, 1u);
    const ConfigL2VCRange* vc = r.GetVCRange(first);
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->GetParent(), &r);
    EXPECT_TRUE(vc->GetMaxATMCellsEnabled());
    ASSERT_EQ(vc->GetMacVlanRanges().Size(), 1u);
    EXPECT_EQ(vc->GetFirstMacVlanRange()->GetCount(), 9u);
    // The MAC/VLAN range has to point to the VC range stored in the list, not to the temporary one
    // that was passed in.
    EXPECT_EQ(vc->GetFirstMacVlanRange()->GetParent(), vc);

    // Without a MAC/VLAN range given, one default range is added to a VC
    // range that has none, and none to one that has.
    EXPECT_EQ(r.AddVCRange(ConfigL2VCRange()), 2u);
    EXPECT_EQ(r.GetVCRange(2)->GetFirstMacVlanRange()->GetCount(), 1u);
    ConfigL2VCRange withOne;
    mv.SetCount(4);
    withOne.AddMacVlanRange(mv);
    EXPECT_EQ(r.AddVCRange(withOne), 3u);
    ASSERT_EQ(r.GetVCRange(3)->GetMacVlanRanges().Size(), 1u);
    EXPECT_EQ(r.GetVCRange(3)->GetFirstMacVlanRange()->GetCount(), 4u);

    EXPECT_EQ(r.GetVCRangeCount(), 3u);
    // GetVCRangeAt takes a position from 0 and GetVCRange an ID, so position 2 holds ID 3. After
    // ID 2 is removed the positions close up while the IDs stay, and ID 3 moves to position 1.
    EXPECT_EQ(r.GetVCRangeAt(2)->GetId(), 3u);
    EXPECT_EQ(r.GetVCRangeAt(3), nullptr);
    EXPECT_TRUE(r.RemoveVCRange(2));
    EXPECT_FALSE(r.RemoveVCRange(2));
    EXPECT_EQ(r.GetVCRangeAt(1)->GetId(), 3u);
    // This range has ID 0 and no parent. ModifyVCRange takes over its values but leaves the stored
    // ID 3 and the parent alone.
    ConfigL2VCRange changed;
    changed.SetVcId(99);
    EXPECT_TRUE(r.ModifyVCRange(3, changed));
    EXPECT_EQ(r.GetVCRange(3)->GetVcId(), 99u);
    EXPECT_EQ(r.GetVCRange(3)->GetId(), 3u);
    EXPECT_EQ(r.GetVCRange(3)->GetParent(), &r);
    r.ClearVCRanges();
    EXPECT_EQ(r.GetVCRangeCount(), 0u);
}

TEST(VPNL2InterfaceRange, IDPathsBelowTheRouter)
{
    ELDPRouter router;
    router.SetId(2);
    auto& ranges = router.GetInterfaceRanges();
    ConfigL2InterfaceRange* ifr = ranges.GetItem(ranges.AddNew());
    ASSERT_NE(ifr, nullptr);
    EXPECT_EQ(ifr->GetParent(), &router);
    ifr->AddVCRange(ConfigL2VCRange());
    ifr->AddVCRange(ConfigL2VCRange());
    // The pointer is fetched only after both VC ranges have been added.
    ConfigL2VCRange* vc = ifr->GetVCRanges().GetByID(2);
    vc->AddVplsMacRange(EVPN::ConfigL2VplsMacRange());
    vc->AddIpRange(EVPN::ConfigL2IPRange());
    vc->AddMultiSegment(EVPN::ConfigL2VCMultiSegment());

    std::vector<uint32_t> path;
    ifr->GetIDPath(path);
    // The path alternates list number and ID: 1, 2 for the router, then 6, 1 for the interface
    // range. Each call replaces what the vector held, so the same one is used throughout without
    // clearing.
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 2, 6, 1}));
    vc->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 2, 6, 1, 3, 2}));
    vc->GetVplsMacRangeAt(0)->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 2, 6, 1, 3, 2, 17, 1}));
    // This MAC/VLAN range was not added by the test; AddVCRange put it there by default.
    vc->GetFirstMacVlanRange()->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 2, 6, 1, 3, 2, 20, 1}));
    vc->GetFirstIpRange()->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 2, 6, 1, 3, 2, 24, 1}));
    vc->GetFirstMultiSegment()->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 2, 6, 1, 3, 2, 57, 1}));

    // Below the LDP root the router's path starts with the root's 0.
    const ELDPServer root;
    // Only the router gets a new parent, yet the path of the VC range changes too: paths are
    // worked out upwards on each call and not stored.
    router.SetParent(&root);
    vc->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{0, 1, 2, 6, 1, 3, 2}));

    EmProto_EMultiComponentId ids;
    // 77 is there to be thrown away: with two VC ranges the count must be 2 afterwards, not 3.
    ids.AddId(77);
    ifr->CollectVCRangeIds(ids);
    ASSERT_EQ(ids.GetCount(), 2u);
    EmProto_EComponentId id;
    ASSERT_TRUE(ids.GetComponentId(1, id));
    EXPECT_EQ(id.ToString(), "0.1.2.6.1.3.2");
    ASSERT_TRUE(ids.GetComponentId(0, id));
    EXPECT_EQ(id.ToString(), "0.1.2.6.1.3.1");

    // A range without a router starts its path at its own list.
    ConfigL2InterfaceRange alone;
    alone.SetId(4);
    alone.GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{6, 4}));
}

// The parent is whatever component holds interface ranges; the range asks
// it for nothing but its path.
TEST(VPNL2InterfaceRange, ParentIsAnyHolderOfInterfaceRanges)
{
    PlainHolder holder;
    ConfigL2InterfaceRange r;
    r.SetId(3);
    r.SetParent(&holder);
    EXPECT_EQ(r.GetParent(), &holder);
    std::vector<uint32_t> path;
    r.GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{9, 8, 6, 3}));
    // Null and a component of the wrong kind are treated differently: null leaves the present
    // holder in place, while the stranger clears it.
    r.SetParent(nullptr);
    EXPECT_EQ(r.GetParent(), &holder);
    r.SetParent(&kStranger);
    EXPECT_EQ(r.GetParent(), nullptr);
}

TEST(VPNL2InterfaceRange, CopySwapAndReset)
{
    ELDPRouter router;
    auto& ranges = router.GetInterfaceRanges();
    ConfigL2InterfaceRange* ifr = ranges.GetItem(ranges.AddNew());
    ifr->SetVcType(5);
    ifr->SetGroupId(8);
    ifr->AddVCRange(ConfigL2VCRange());

    // A copy takes the ID and the children but not the parent. The children are made anew and
    // linked to the copy, down to the MAC/VLAN range under the VC range.
    const ConfigL2InterfaceRange copy(*ifr);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetId(), 1u);
    EXPECT_EQ(copy.GetGroupId(), 8u);
    ASSERT_EQ(copy.GetVCRangeCount(), 1u);
    EXPECT_EQ(copy.GetVCRangeAt(0)->GetParent(), &copy);
    EXPECT_EQ(copy.GetVCRangeAt(0)->GetFirstMacVlanRange()->GetParent(), copy.GetVCRangeAt(0));
    EXPECT_EQ(Bytes(copy), Bytes(*ifr));

    ConfigL2InterfaceRange other;
    // Swap exchanges the contents but not the parents. The VC ranges that change sides must point
    // to their new owner, and the router's range is left empty.
    other.Swap(*ifr);
    EXPECT_EQ(ifr->GetParent(), &router);
    EXPECT_EQ(ifr->GetVCRangeCount(), 0u);
    EXPECT_EQ(other.GetVCRangeAt(0)->GetParent(), &other);

    *ifr = copy;
    EXPECT_EQ(ifr->GetParent(), &router);
    EXPECT_EQ(ifr->GetVCRangeAt(0)->GetParent(), ifr);
    *ifr = *ifr;
    // Assigning a range to itself must not clear it; group ID 8 came from the copy assigned
    // before.
    EXPECT_EQ(ifr->GetGroupId(), 8u);
    // Reset brings back the defaults, including the ID, but the range stays attached to its
    // router.
    ifr->Reset();
    EXPECT_EQ(ifr->GetParent(), &router);
    EXPECT_EQ(Bytes(*ifr), Bytes(ConfigL2InterfaceRange()));
}

// Versions 1 to 5 as the fields they carry; a load replaces only those.
TEST(VPNL2InterfaceRange, EachVersionReadsItsFields)
{
    ConfigL2InterfaceRange withVc;
    withVc.AddVCRange(ConfigL2VCRange());
    // The list bytes are taken from a real range, so the test does not depend on how a list is
    // written.
    const std::string list = Bytes(withVc.GetVCRanges());
    const std::string tail = "7 " + list + "3 1 ";  // group ID, VC ranges, count, enabled
    // The fields end in ID 9 and the type. Version 2 puts the reserved value 6 in front, version 3
    // the auxiliary value 5 before that, and version 5 the component block. Type 65535 becomes 5
    // up to version 3 and is kept by version 4. The auxiliary value 50, set before the load,
    // survives versions 1 and 2.
    const struct {
        unsigned version;
        std::string fields;
        uint32_t aux, reserved, type;
    } cases[] = {
        {1, "9 65535 ", 50, 0, 5},
        {1, "9 23 ", 50, 0, 23},
        {2, "6 9 65535 ", 50, 6, 5},
        {3, "5 6 9 65535 ", 5, 6, 5},
        {4, "5 6 9 65535 ", 5, 6, 0xFFFF},
        {5, "3 3 0 0 0 0 0 5 6 9 23 ", 5, 6, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        ConfigL2InterfaceRange r;
        r.SetAuxValue(50);
        // Two VC ranges are present before the load and one is archived, so a count of 1
        // afterwards shows that the list was replaced and not extended.
        r.AddVCRange(ConfigL2VCRange());
        r.AddVCRange(ConfigL2VCRange());
        Read(r, std::to_string(c.version) + " " + c.fields + tail);
        EXPECT_EQ(r.GetAuxValue(), c.aux);
        EXPECT_EQ(r.GetReservedValue(), c.reserved);
        EXPECT_EQ(r.GetId(), 9u);
        EXPECT_EQ(r.GetVcType(), c.type);
        EXPECT_EQ(r.GetGroupId(), 7u);
        EXPECT_EQ(r.GetVCRangeCount(), 1u);
        EXPECT_EQ(r.GetVCRangeAt(0)->GetParent(), &r);
        EXPECT_EQ(r.GetCount(), 3u);
        EXPECT_TRUE(r.IsEnabled());
    }
    ConfigL2InterfaceRange r;
    r.SetVcType(23);
    r.SetAuxValue(5);
    r.AddVCRange(ConfigL2VCRange());
    // Behind the component block come auxiliary value 5, reserved value 0, ID 0, type 23, group ID
    // 0, the list, count 1 and the enabled flag 0.
    EXPECT_EQ(Bytes(r), "5 3 3 0 0 0 0 0 5 0 0 23 0 " + Bytes(r.GetVCRanges()) + "1 0 ");
    for (const char* archive : {"0 ", "6 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, archive); }), "EVPN::ConfigL2InterfaceRange::SerializeIn");
    }
}
