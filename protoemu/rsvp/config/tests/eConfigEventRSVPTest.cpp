/*
 * Checks that the pair-unchanged mark of an RSVP event survives Clone and assignment through the
 * base class, is kept when a plain event is assigned, and is reset by Clear together with the
 * server.
 */
#include <gtest/gtest.h>

#include <memory>

#include "configEventTestSupport.h"
#include "eConfigEventRSVP.h"

using namespace EmProto_eHal;

namespace {

// Never dereferenced: the tests only compare the pointer.
ERSVPServer* FakeRSVP(uintptr_t n) { return reinterpret_cast<ERSVPServer*>(n); }


}  // namespace

TEST(ConfigEvent, RsvpPairUnchangedTravelsWithTheEvent)
{
    ConfigEventRSVP rsvp;
    EXPECT_FALSE(rsvp.IsPairUnchanged());
    FillConfigEvent(rsvp, 7);
    rsvp.SetServer(FakeRSVP(0x40));
    rsvp.SetPairUnchanged(true);
    std::unique_ptr<EmProto_ConfigEvent> clone(rsvp.Clone());
    auto* r = dynamic_cast<ConfigEventRSVP*>(clone.get());
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsPairUnchanged());
    EXPECT_EQ(r->GetServer(), FakeRSVP(0x40));
    EXPECT_EQ(r->GetCommandType(), 7);

    ConfigEventRSVP assigned;
    // The call goes through the base type, so only a virtual assignment can carry the mark.
    static_cast<EmProto_ConfigEvent&>(assigned) = rsvp;
    EXPECT_TRUE(assigned.IsPairUnchanged());
    EmProto_ConfigEvent plain;
    FillConfigEvent(plain, 2);
    assigned = plain;  // a plain event: only the base part
    EXPECT_TRUE(assigned.IsPairUnchanged());
    EXPECT_EQ(assigned.GetCommandType(), 2);
    assigned.Clear();
    EXPECT_FALSE(assigned.IsPairUnchanged());
    EXPECT_EQ(assigned.GetServer(), nullptr);
}
