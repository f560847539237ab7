// The custom TLVs of a router in its own LSP and in its grid nodes' LSPs:
// the CLV's bytes, one copy per grid node in row and column order, a copy
// per overlapping grid, a path added twice, removal of every copy, and the
// hellos marked for rebuilding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eISISCustomTLVs.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;
using IsisTest::EncodeHex;

namespace isiscustomtlvs {

const EIsisRouterId kOwn(0x11223344, 0x5566);
const EIsisRouterId kStart(0x0A000000, 0x0010);

// Ties one Layer2Lab to the database under test. The constructor keeps the Harness that lab.Make()
// returns, so that tests can call AddCustomTlv and RemoveCustomTlv on it and read its records
// directly.
struct CustomLab {
    Layer2Lab lab{0};
    Harness* db = nullptr;
    CustomLab() { db = &lab.Make(); }
    // The router's custom TLV object made from these settings.
    const EISISRouterCustomTLVs& Add(bool inHello, bool inOwnLsp, bool inGrids, uint8_t type = 250,
                                     std::vector<unsigned char> value = {1, 2, 3})
    {
        // The settings are built in a local object, but the tests need the object the router
        // holds, since its path is what identifies a record later. AddCustomTlvs returns an id,
        // and the list is searched for the item with that local id.
        EISISRouterCustomTLVs tlvs;
        tlvs.enabled = true;
        tlvs.tlv.tlvType = type;
        tlvs.tlv.SetLength(static_cast<uint32_t>(value.size()));
        tlvs.tlv.SetValue(EmProto_EBlob(value.data(), static_cast<int>(value.size())));
        tlvs.tlv.inHellos = inHello;
        tlvs.tlv.inRouterLsp = inOwnLsp;
        tlvs.tlv.inGridLsps = inGrids;
        const uint32_t id = lab.router->AddCustomTlvs(tlvs);
        const EISISRouter::CustomTlvList& list = lab.router->GetCustomTlvs();
        for (auto it = list.Begin(); it != list.End(); ++it) {
            const EISISRouterCustomTLVs* item = list.GetItem(it);
            if (item != nullptr && item->GetLocalId() == id) return *item;
        }
        ADD_FAILURE() << "no custom TLV object";
        return *list.GetItem(list.Begin());
    }
    // Gathers the custom CLVs from each own LSP whose system id matches, whatever its other LSP id
    // bytes, as hex strings in the order found. An empty result means either that the system has
    // no LSP or that its LSPs carry no custom CLV.
    std::vector<std::string> CopiesIn(const EIsisRouterId& system) const
    {
        std::vector<std::string> out;
        for (const EIsisOwnLsp* f : db->ownFragments.ownLsps) {
            if (!(f->GetLspId().GetSystemId() == system)) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (dynamic_cast<const EISISClvCustom*>(clv.Get()) != nullptr) out.push_back(EncodeHex(*clv));
            }
        }
        return out;
    }
    EmProto_EComponentId PathOf(const EISISRouterCustomTLVs& object) const
    {
        EmProto_EComponentId path;
        object.GetPath(path);
        return path;
    }
};

// The id n steps of one after the given id, the same arithmetic a grid with step 0.1 is expected
// to use. Plus(kStart, 3) is 0A 00 00 00 00 13.
EIsisRouterId Plus(const EIsisRouterId& id, uint32_t n)
{
    EIsisRouterId step(0, 1);
    step.Multiply(n);
    step.Add(id);
    return step;
}

TEST(CustomTlvs, OwnLspCarriesTheTlvBytesOnce)
{
    // Both calls pass the same object and so the same path; the second must not add a copy or a
    // record. In the expected bytes FA is type 250, 03 the length, and 01 02 03 the value.
    CustomLab lab;
    const EISISRouterCustomTLVs& object = lab.Add(false, true, false);
    lab.db->AddCustomTlv(kOwn, object);
    lab.db->AddCustomTlv(kOwn, object);
    EXPECT_EQ((std::vector<std::string>{"FA 03 01 02 03"}), lab.CopiesIn(kOwn));
    ASSERT_EQ(1u, lab.db->customTlvRecords.size());
    lab.db->RemoveCustomTlv(lab.PathOf(object));
    EXPECT_TRUE(lab.CopiesIn(kOwn).empty());
    EXPECT_TRUE(lab.db->customTlvRecords.empty());
}

TEST(CustomTlvs, GridNodesTakeOneCopyEachInRowAndColumnOrder)
{
    CustomLab lab;
    // Two by three gives six nodes with ids kStart to kStart + 5, so placement i must belong to
    // Plus(kStart, i). The zero-sized grid after it must add nothing to the six.
    lab.db->customTlvGrids.push_back({kStart, EIsisRouterId(0, 1), 2, 3, {}});
    lab.db->customTlvGrids.push_back({kStart, EIsisRouterId(0, 1), 0, 3, {}});  // no node
    lab.db->AddCustomTlv(kOwn, lab.Add(false, false, true));
    ASSERT_EQ(1u, lab.db->customTlvRecords.size());
    const auto& placements = lab.db->customTlvRecords.front()->placements;
    ASSERT_EQ(6u, placements.size());
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Plus(kStart, i), placements[i].first) << i;
        EXPECT_EQ((std::vector<std::string>{"FA 03 01 02 03"}), lab.CopiesIn(Plus(kStart, i))) << i;
    }
    EXPECT_TRUE(lab.CopiesIn(kOwn).empty());
}

TEST(CustomTlvs, OverlappingGridsKeepEveryCopyAndRemovalTakesThemAll)
{
    CustomLab lab;
    // The first grid covers kStart and kStart + 1, the second kStart + 1 and kStart + 2. The
    // shared node therefore gets two copies, and the record holds 4 grid placements plus 1 for the
    // own LSP, 5 in all.
    lab.db->customTlvGrids.push_back({kStart, EIsisRouterId(0, 1), 1, 2, {}});
    lab.db->customTlvGrids.push_back({Plus(kStart, 1), EIsisRouterId(0, 1), 1, 2, {}});
    const EISISRouterCustomTLVs& object = lab.Add(false, true, true);
    lab.db->AddCustomTlv(kOwn, object);
    EXPECT_EQ(2u, lab.CopiesIn(Plus(kStart, 1)).size());
    EXPECT_EQ(5u, lab.db->customTlvRecords.front()->placements.size());
    lab.db->RemoveCustomTlv(lab.PathOf(object));
    for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(lab.CopiesIn(Plus(kStart, i)).empty()) << i;
    EXPECT_TRUE(lab.CopiesIn(kOwn).empty());
}

TEST(CustomTlvs, HelloOnlyTlvPlacesNothingAndMarksTheHellos)
{
    EngineLab lab;
    EISISRouter& router = lab.port.AddRouter({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    EISISStateMachine& engine = lab.Make();
    EISISRouterCustomTLVs tlvs;
    tlvs.enabled = true;
    tlvs.tlv.tlvType = 250;
    tlvs.tlv.inHellos = true;
    router.AddCustomTlvs(tlvs);
    const EISISRouterCustomTLVs& object = *router.GetCustomTlvs().GetItem(router.GetCustomTlvs().Begin());
    // The flag is cleared right before each database call, so a true reading afterwards can come
    // only from that call. Removal has to set it as well, or the hellos would go on carrying the
    // TLV.
    engine.helloStale = false;
    lab.lsdb->AddCustomTlv(kOwn, object);
    EXPECT_TRUE(engine.helloStale);
    EXPECT_TRUE(OwnClvsOf(*lab.lsdb, 0).empty());
    engine.helloStale = false;
    EmProto_EComponentId path;
    object.GetPath(path);
    lab.lsdb->RemoveCustomTlv(path);
    EXPECT_TRUE(engine.helloStale);
}

TEST(CustomTlvs, RemovingAnUnknownPathOnlyTraces)
{
    CustomLab lab;
    // One real record is placed first, so that the test can tell an ignored removal from one that
    // takes the wrong record.
    lab.db->AddCustomTlv(kOwn, lab.Add(false, true, false));
    lab.db->RemoveCustomTlv(EmProto_EComponentId("0.1.1.68.99"));
    EXPECT_EQ(1u, lab.db->customTlvRecords.size());
    EXPECT_EQ(1u, lab.CopiesIn(kOwn).size());
    EXPECT_EQ(1, lab.lab.trace.Count("Attempted to remove a Custom TLV that wasn't there\n"));
}

TEST(CustomTlvs, DisabledObjectIsIgnored)
{
    CustomLab lab;
    // This is a copy, so clearing the flag leaves the router's own object enabled. The TLV is
    // meant for the own LSP and would get a record if enabled, which leaves the flag as the sole
    // reason for the empty list.
    EISISRouterCustomTLVs object = lab.Add(false, true, false);
    object.enabled = false;
    lab.db->AddCustomTlv(kOwn, object);
    EXPECT_TRUE(lab.db->customTlvRecords.empty());
}

}  // namespace isiscustomtlvs
