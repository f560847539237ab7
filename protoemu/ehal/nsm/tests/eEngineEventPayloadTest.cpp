/*
 * Checks the payload objects that engine events carry: the text they print, the values they start
 * with, and what a clone shares with or keeps apart from its source. Address payloads are built
 * through the V4 and Prefix helpers and compared again after the source has changed. The ISIS
 * payload is different in that its clones hold one counted record, whose end is seen through a
 * flag set by Frame's destructor. The LSP time stamps run on a manual clock that has to be in
 * place before the first stamp is taken.
 */
#include <gtest/gtest.h>

#include <memory>

#include "eClock.h"
#include "eEventDataIP.h"
#include "eEventDataISIS.h"
#include "eEventDataRSVPInterface.h"
#include "eFeatureVariable.h"

namespace {

// A text that does not parse fails the test but does not stop it, so the caller goes on with
// whatever address is left.
EmProto_EIPAddress V4(const char* text)
{
    EmProto_EIPAddress a;
    EXPECT_TRUE(a.FromString(text));
    return a;
}

EmProto_EIPMaskedAddress Prefix(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress p;
    EXPECT_TRUE(p.FromString(text));
    p.SetPrefixLength(length);
    return p;
}

TEST(EEventDataIP, ToStringOfADefaultPayload)
{
    EXPECT_EQ(EEventDataIP().ToString(), "IP Data, src: 0.0.0.0, dst:0.0.0.0, data: ");
}

TEST(EEventDataIP, ToStringWithAddressesAndData)
{
    const unsigned char bytes[] = {0x0A, 0xFF};
    const EEventDataIP ip(bytes, 2, V4("10.0.0.1"), V4("224.0.0.9"));
    EXPECT_EQ(ip.ToString(), "IP Data, src: 10.0.0.1, dst:224.0.0.9, data: 0A FF ");

    EmProto_EIPAddress v6;
    ASSERT_TRUE(v6.FromString("fe80::1"));
    // With the destination left out it prints as the IPv4 zero address, even though the source is
    // IPv6.
    const EEventDataIP six(EmProto_EBlob(bytes, 1), v6);
    EXPECT_EQ(six.ToString(), "IP Data, src: FE80:0:0:0:0:0:0:1, dst:0.0.0.0, data: 0A ");
}

TEST(EEventDataIP, CopiesAndClonesAreIndependent)
{
    const unsigned char bytes[] = {1, 2, 3};
    EEventDataIP original(EmProto_EBlob(bytes, 3), V4("10.0.0.1"), V4("10.0.0.2"));
    std::unique_ptr<EEventData> clone(original.Clone());
    EEventDataIP assigned;
    assigned = original;
    // Going through a reference to the same object makes the next statement a self-assignment,
    // which must not lose the three data bytes.
    EEventDataIP& alias = assigned;
    assigned = alias;
    // The source is changed only after both copies exist, so a copy that shared its data or
    // address would now show one byte or 192.0.2.1.
    original.SetData(bytes, 1);
    original.SetSource(V4("192.0.2.1"));
    for (const EEventDataIP* ip : {static_cast<const EEventDataIP*>(clone.get()), static_cast<const EEventDataIP*>(&assigned)}) {
        EXPECT_EQ(ip->GetData(), EmProto_EBlob(bytes, 3));
        EXPECT_EQ(ip->GetSource(), V4("10.0.0.1"));
        EXPECT_EQ(ip->GetDestination(), V4("10.0.0.2"));
    }
    EXPECT_EQ(original.GetSource(), V4("192.0.2.1"));
}

// Reports its own destruction through a flag. The flag is held by reference, so it must outlive
// the last reference to the frame.
struct Frame : EISISEventObject {
    explicit Frame(bool& flag) : gone(flag) {}
    ~Frame() override { gone = true; }
    bool& gone;
};

TEST(EEventDataISIS, ClonesShareTheEngineRecord)
{
    bool gone = false;
    std::unique_ptr<EEventData> clone;
    {
        EISISEventObjectRef ref(new Frame(gone));
        auto first = std::make_unique<EEventDataISIS>(ref, 7);
        // From here the record is kept alive by the payload's own reference alone, and after the
        // clone by two.
        ref.Release();
        clone.reset(first->Clone());
        // Two null pointers would also compare equal; the assertion after this block rules that
        // out.
        EXPECT_EQ(first->GetObjectRef().Get(), static_cast<EEventDataISIS*>(clone.get())->GetObjectRef().Get());
        first.reset();
        EXPECT_FALSE(gone);
    }
    auto* isis = static_cast<EEventDataISIS*>(clone.get());
    ASSERT_NE(isis->GetObjectRef().Get(), nullptr);
    EXPECT_EQ(isis->GetValue(), 7);
    EXPECT_EQ(isis->ToString(), "");
    // The clone holds the last reference, so dropping it has to destroy the frame at once.
    clone.reset();
    EXPECT_TRUE(gone);

    const EEventDataISIS empty;
    EXPECT_EQ(empty.GetObjectRef().Get(), nullptr);
    EXPECT_EQ(empty.GetValue(), 0);
}

TEST(EEventDataISISInterface, HoldsWhatTheHandlerKnows)
{
    const EEventDataISISInterface iface("eth1.100", 3, 12, 0x41, Prefix("192.0.2.7", 24));
    std::unique_ptr<EEventData> clone(iface.Clone());
    const auto* copy = static_cast<const EEventDataISISInterface*>(clone.get());
    EXPECT_EQ(copy->GetName(), "eth1.100");
    EXPECT_EQ(copy->GetLinkValue(), 3);
    EXPECT_EQ(copy->GetSystemIndex(), 12);
    EXPECT_EQ(copy->GetFlags(), 0x41);
    EXPECT_EQ(copy->GetAddress().ToString(), "192.0.2.7");
    EXPECT_EQ(copy->GetAddress().GetPrefixLength(), 24u);
    EXPECT_EQ(copy->ToString(), "");

    const EEventDataISISInterface defaults;
    EXPECT_EQ(defaults.GetAddress().ToString(), "0.0.0.0");
    EXPECT_EQ(defaults.GetAddress().GetPrefixLength(), 32u);
}

TEST(EEventSRLabelRequest, HoldsTheNetworkOfThePrefix)
{
    const EEventSRLabelRequest request(Prefix("10.1.2.3", 24), 16001);
    EXPECT_EQ(request.GetPrefix().ToString(), "10.1.2.0");
    EXPECT_EQ(request.GetPrefix().GetPrefixLength(), 24u);
    EXPECT_EQ(request.GetValue(), 16001);

    EmProto_EIPMaskedAddress v6;
    ASSERT_TRUE(v6.FromString("2001:db8::ffff"));
    v6.SetPrefixLength(64);
    EEventSRLabelRequest assigned;
    assigned = EEventSRLabelRequest(v6, 5);
    EXPECT_EQ(assigned.GetPrefix().ToString(), "2001:DB8:0:0:0:0:0:0");
    EXPECT_EQ(assigned.GetPrefix().GetPrefixLength(), 64u);
    EXPECT_EQ(assigned.GetValue(), 5);

    std::unique_ptr<EEventData> clone(request.Clone());
    EXPECT_EQ(static_cast<EEventSRLabelRequest*>(clone.get())->GetPrefix().ToString(), "10.1.2.0");

    const EEventSRLabelRequest defaults;
    EXPECT_EQ(defaults.GetPrefix().ToString(), "0.0.0.0");
    EXPECT_EQ(defaults.GetPrefix().GetPrefixLength(), 32u);
}

TEST(EEventDataLSDBClientRegisterEvent, TextAndClone)
{
    EEventDataLSDBClientRegisterEvent event(3);
    EXPECT_EQ(event.ToString(), "EEventDataLSDBClientRegisterEvent: Thread Index = 3");
    event.SetThreadIndex(-1);
    std::unique_ptr<EEventData> clone(event.Clone());
    EXPECT_EQ(static_cast<EEventDataLSDBClientRegisterEvent*>(clone.get())->GetThreadIndex(), -1);
    EXPECT_EQ(EEventDataLSDBClientRegisterEvent().GetThreadIndex(), 0);
}

TEST(LSPTimesFeature, StampsFollowTheTick)
{
    // Time moves only by Advance while this object lives, which makes the exact differences below
    // possible.
    EmProto_Clock::ScopedManualClock clock;
    ERSVP::LSPTimesFeature times;
    EXPECT_EQ(times.GetDuration(), 0);
    times.Start();
    // The starting tick is read and not assumed to be zero; later stamps are compared relative to
    // it.
    const int32_t started = times.GetLastTime();
    clock->Advance(250);
    times.Touch();
    // Duration is the last touch minus the start, 250 here. The 40 ticks added afterwards count as
    // idle time, since no touch follows them.
    EXPECT_EQ(times.GetDuration(), 250);
    EXPECT_EQ(times.GetLastTime(), started + 250);
    clock->Advance(40);
    EXPECT_EQ(times.GetIdleTime(), 40);

    // The argument decides about the stamps: false carries them over, true gives a clone with both
    // at zero.
    std::unique_ptr<NewFeatureVariableContainer> kept(times.Clone(false));
    std::unique_ptr<NewFeatureVariableContainer> reset(times.Clone(true));
    const auto* k = static_cast<const ERSVP::LSPTimesFeature*>(kept.get());
    const auto* r = static_cast<const ERSVP::LSPTimesFeature*>(reset.get());
    EXPECT_EQ(k->GetStartTime(), started);
    EXPECT_EQ(k->GetLastTime(), started + 250);
    EXPECT_EQ(r->GetStartTime(), 0);
    EXPECT_EQ(r->GetLastTime(), 0);

    // The base container has nothing of its own to clone and answers null, so callers holding a
    // base pointer must expect that.
    EXPECT_EQ(NewFeatureVariableContainer().Clone(false), nullptr);
}

TEST(LSPTimesFeature, DurationAcrossTheTickWrap)
{
    EmProto_Clock::ScopedManualClock clock;
    ERSVP::LSPTimesFeature times;
    times.Start();
    // Move the tick to just below 2^31 - 1 past the start, then across it.
    clock->Advance(0x7FFFFFF0ull);
    times.Touch();
    EXPECT_EQ(times.GetDuration(), 0x7FFFFFF0);
    // Restarting here puts the start just below the limit. From a first start at tick 0 it would
    // be 0x7FFFFFF0, and 0x20 more gives 0x80000010, negative as an int32_t; the difference must
    // still be 32.
    times.Start();
    clock->Advance(0x20);
    times.Touch();
    EXPECT_EQ(times.GetDuration(), 0x20);
}

}  // namespace

TEST(EngineEventPayload, RSVPInterfaceCarriesItsNSMInterface)
{
    ENSMInterface nsm;
    nsm.SetSystemIndex(42);
    EEventDataRSVPInterface data(nsm);
    EXPECT_EQ(data.ToString(), " Interface Index =42\n");
    std::unique_ptr<EEventData> copy(data.Clone());
    ENSMInterface out;
    // The interface is handed out by filling the caller's object, so the clone must carry the
    // index 42 by itself.
    static_cast<const EEventDataRSVPInterface&>(*copy).GetInterface(out);
    EXPECT_EQ(out.GetSystemIndex(), 42);
    EXPECT_EQ(EEventDataRSVPInterface().ToString(), " Interface Index =0\n");
}
