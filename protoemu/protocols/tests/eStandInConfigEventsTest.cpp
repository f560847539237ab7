#include <gtest/gtest.h>

#include <memory>

#include "configEventTestSupport.h"
#include "eConfigEventBGP.h"

using namespace EmProto_eHal;

namespace {

EBGPServer* FakeBGP(uintptr_t n) { return reinterpret_cast<EBGPServer*>(n); }

EmProto_ConfigAddressFamilyId Family(uint16_t afi, uint8_t safi, uint8_t option3 = 0)
{
    EmProto_ConfigAddressFamilyId f;
    f.SetAfi(afi);
    f.SetSafi(safi);
    f.SetOption3(option3);
    return f;
}


}  // namespace

TEST(ConfigEvent, BgpCloneCarriesFamilies)
{
    ConfigEventBGP bgp;
    FillConfigEvent(bgp, 2);
    bgp.SetServer(FakeBGP(0x30));
    bgp.SetFilterFamilies({Family(1, 1), Family(2, 1)}, {Family(1, 1)});
    bgp.SetCapabilitiesFilterFamilies({Family(25, 65)}, {Family(2, 128)});
    std::unique_ptr<EmProto_ConfigEvent> clone(bgp.Clone());
    auto* b = dynamic_cast<ConfigEventBGP*>(clone.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetServer(), FakeBGP(0x30));
    EXPECT_TRUE(b->FilterFamiliesChanged());
    EXPECT_EQ(b->GetAddedFilterFamilies(), (FamilyList{Family(2, 1)}));
    EXPECT_TRUE(b->GetRemovedFilterFamilies().empty());
    EXPECT_TRUE(b->CapabilitiesFilterFamiliesChanged());
    EXPECT_EQ(b->GetAddedCapabilitiesFilterFamilies(), (FamilyList{Family(25, 65)}));
    EXPECT_EQ(b->GetRemovedCapabilitiesFilterFamilies(), (FamilyList{Family(2, 128)}));
    EXPECT_EQ(b->GetCommandType(), 2);

    ConfigEventBGP assigned;
    static_cast<EmProto_ConfigEvent&>(assigned) = bgp;
    EXPECT_EQ(assigned.GetAddedFilterFamilies().size(), 1u);
    assigned.Clear();
    EXPECT_FALSE(assigned.FilterFamiliesChanged());
    EXPECT_TRUE(assigned.GetAddedCapabilitiesFilterFamilies().empty());
    EXPECT_EQ(assigned.GetServer(), nullptr);
}

TEST(ConfigEvent, FilterFamilyDifferences)
{
    struct Case {
        FamilyList now, before, added, removed;
        bool changed;
    };
    const std::vector<Case> cases = {
        {{Family(1, 1), Family(2, 1)}, {Family(1, 1)}, {Family(2, 1)}, {}, true},
        // A unicast family whose option byte changed: reported only as added.
        {{Family(1, 1, 1)}, {Family(1, 1, 0)}, {Family(1, 1, 1)}, {}, true},
        {{Family(1, 1), Family(1, 128)}, {Family(1, 1), Family(1, 128)}, {}, {}, false},
        {{}, {Family(1, 128), Family(2, 1)}, {}, {Family(1, 128), Family(2, 1)}, true},
        // The unicast rule needs the same AFI.
        {{Family(2, 1)}, {Family(1, 1)}, {Family(2, 1)}, {Family(1, 1)}, true},
    };
    for (const Case& c : cases) {
        ConfigEventBGP e;
        e.SetFilterFamilies(c.now, c.before);
        EXPECT_EQ(e.GetAddedFilterFamilies(), c.added);
        EXPECT_EQ(e.GetRemovedFilterFamilies(), c.removed);
        EXPECT_EQ(e.FilterFamiliesChanged(), c.changed);
    }

    // The flag is never set back by a later call.
    ConfigEventBGP e;
    e.SetFilterFamilies({Family(2, 1)}, {});
    e.SetFilterFamilies({Family(1, 1)}, {Family(1, 1)});
    EXPECT_TRUE(e.FilterFamiliesChanged());
    EXPECT_TRUE(e.GetAddedFilterFamilies().empty());

    // Capabilities: no unicast rule.
    ConfigEventBGP cap;
    cap.SetCapabilitiesFilterFamilies({Family(1, 1)}, {});
    EXPECT_EQ(cap.GetAddedCapabilitiesFilterFamilies(), (FamilyList{Family(1, 1)}));
    EXPECT_TRUE(cap.CapabilitiesFilterFamiliesChanged());
    ConfigEventBGP cap2;
    cap2.SetCapabilitiesFilterFamilies({Family(1, 1, 1)}, {Family(1, 1, 0)});
    EXPECT_EQ(cap2.GetAddedCapabilitiesFilterFamilies(), (FamilyList{Family(1, 1, 1)}));
    EXPECT_EQ(cap2.GetRemovedCapabilitiesFilterFamilies(), (FamilyList{Family(1, 1, 0)}));
    EXPECT_FALSE(cap2.FilterFamiliesChanged());
}
