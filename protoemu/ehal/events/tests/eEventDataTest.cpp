/*
 * Checks the payload classes that events carry: their text form, the limits on their kind, and who
 * owns what after a copy or clone. One template runs the same checks over the whole protocol
 * family, while the engine payloads get tests of their own. Several tests delete the original or
 * overwrite its source buffer before reading a clone, so a clone that merely borrowed memory would
 * show up. The last test runs a table of address copies through the setters, the copy constructor
 * and assignment.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "eEngineEventData.h"
#include "eEventDataFamily.h"
#include "eEventDataIP.h"
#include "testAddress.h"

namespace {

// Adds nothing but Clone, so its ToString is the inherited one, which yields an empty string.
class PlainData : public EEventData {
public:
    EEventData* Clone() const override { return new PlainData(*this); }
};

// Runs the shared checks on one payload class. kindCount includes the unknown kind 0, so 2 means
// the kinds 0 and 1, and 3 adds kind 2. The prefix ends in a blank because it is joined directly
// to the kind's name.
template <class T>
void ExpectFamilyMember(const char* prefix, int kindCount)
{
    T data(3, 1);
    EXPECT_EQ(data.ToString(), std::string(prefix) + "kSetTraceLevelEvent, Arg: 3");
    T two(0, 2);
    // The constructor replaces a kind beyond the class's range by 0: kind 2 survives with three
    // kinds and becomes 0 with two.
    EXPECT_EQ(two.GetKind(), kindCount == 3 ? 2 : 0) << prefix;
    // The text is the same for both sorts of class: even where kind 2 is kept, it prints as
    // kUnknownEvent.
    EXPECT_EQ(two.ToString(), std::string(prefix) + "kUnknownEvent, Arg: 0");
    two.SetKind(3);
    // 3 is past the end for two and for three kinds alike, so the setter stores 0.
    EXPECT_EQ(two.GetKind(), 0);
    two.SetKind(-1);
    EXPECT_EQ(two.GetKind(), -1);  // compared as signed
    // The clone is made from a temporary that is gone by the next line, so the checks read the
    // clone's own state.
    std::unique_ptr<EEventData> clone(T(0, 2).Clone());
    ASSERT_NE(dynamic_cast<T*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<T*>(clone.get())->GetKind(), kindCount == 3 ? 2 : 0);
}

}  // namespace

// The second argument is 3 for the classes that accept kind 2 and 2 for the others; a class that
// gains a kind needs its number changed here.
TEST(EventDataFamily, EveryMember)
{
    ExpectFamilyMember<EEventDataDOTONEX>("DOTONEX ", 2);
    ExpectFamilyMember<EEventDataBONDEDGRE>("BONDEDGRE ", 2);
    ExpectFamilyMember<EEventDataOSPF3>("OSPF3 ", 2);
    ExpectFamilyMember<EEventDataIGMP>("IGMP ", 3);
    ExpectFamilyMember<EEventDataLDP>("LDP ", 2);
    ExpectFamilyMember<EEventDataMLD>("MLD ", 3);
    ExpectFamilyMember<EEventDataPIMSM>("PIMSM ", 2);
    ExpectFamilyMember<EEventDataRIPng>("RIPng ", 2);
    ExpectFamilyMember<EEventDataEIGRP>("EIGRP ", 3);
    ExpectFamilyMember<EEventDataBFD>("BFD ", 2);
    ExpectFamilyMember<EEventDataAVB>("AVB ", 2);
    ExpectFamilyMember<EEventDataNETCONF>("NETCONF ", 2);
    ExpectFamilyMember<EEventDataCFM>("CFM ", 2);
    ExpectFamilyMember<EEventDataLACP>("LACP ", 2);
    ExpectFamilyMember<EEventDataOAM>("OAM ", 2);
    ExpectFamilyMember<EEventDataTPOAM>("TPOAM ", 2);
    ExpectFamilyMember<EEventDataLSPOAM>("LSPOAM ", 2);
    ExpectFamilyMember<EEventDataELMI>("ELMI ", 2);
    ExpectFamilyMember<EEventDataLISP>("LISP ", 2);
    ExpectFamilyMember<EEventDataOpenFlow>("OpenFlow ", 3);
}

TEST(EventDataFamily, ValuesAndSetTrace)
{
    EXPECT_EQ(PlainData().ToString(), "");
    EEventDataLDP ldp;
    EXPECT_EQ(ldp.GetKind(), EEventDataLDP::kUnknownEvent);
    EXPECT_EQ(ldp.GetArg(), 0u);
    // The largest 32-bit value shows that the argument is printed as unsigned; a signed conversion
    // would give -1.
    ldp.SetArg(4294967295u);
    ldp.SetKind(EEventDataLDP::kSetTraceLevelEvent);
    EXPECT_EQ(ldp.ToString(), "LDP kSetTraceLevelEvent, Arg: 4294967295");
    ldp = ldp;
    EXPECT_EQ(ldp.GetArg(), 4294967295u);
    EXPECT_EQ(ldp.GetKind(), 1);
    EEventDataMLD mld(0, EEventDataMLD::kClearStatisticsEvent);
    EEventDataMLD copy(mld);
    EXPECT_EQ(copy.GetKind(), 2);

    // The checked down-cast a handler makes.
    const EEventData* asBase = &mld;
    // The payload classes are siblings under EEventData, so casting an MLD payload to the LDP
    // class gives null instead of a misread object.
    EXPECT_EQ(dynamic_cast<const EEventDataLDP*>(asBase), nullptr);

    EEventDataSetTrace trace(7);
    EXPECT_EQ(trace.ToString(), "Set Trace Event, level: 7");
    std::unique_ptr<EEventData> clone(trace.Clone());
    EXPECT_EQ(static_cast<EEventDataSetTrace*>(clone.get())->GetLevel(), 7u);
    trace.SetLevel(4294967295u);
    EXPECT_EQ(trace.ToString(), "Set Trace Event, level: 4294967295");
}

TEST(EngineEventData, Command)
{
    EEventDataCommand bare;
    EXPECT_EQ(bare.GetPayload(), nullptr);
    // An empty component id prints as nothing, which leaves the blank and the comma side by side.
    EXPECT_EQ(bare.ToString(), "Command Data id: , data: <none>");

    EEventDataTimer timer(5);
    auto* first = new EEventDataCommand(EmProto_EComponentId("1.2.3"), 9, &timer);
    EXPECT_NE(first->GetPayload(), &timer);  // always its own clone
    EXPECT_EQ(first->ToString(), "Command Data id: 1.2.3, data: Timer Data value: 5");
    std::unique_ptr<EEventData> clone(first->Clone());
    auto* second = static_cast<EEventDataCommand*>(clone.get());
    EXPECT_NE(second->GetPayload(), first->GetPayload());
    // With the original gone, the clone's text can still be read only because it has a payload of
    // its own; a shared pointer would dangle here.
    delete first;
    EXPECT_EQ(second->ToString(), "Command Data id: 1.2.3, data: Timer Data value: 5");
    EXPECT_EQ(second->GetCommand(), 9);

    EmProto_EComponentId id("7");
    // The target id is written only on success: 7 becomes 1.2.3 here, while a payload of another
    // class or a null one returns false and leaves 4.4 as it was.
    EXPECT_TRUE(EEventDataCommand::GetTargetOf(second, id));
    EXPECT_EQ(id.ToString(), "1.2.3");
    EmProto_EComponentId untouched("4.4");
    EXPECT_FALSE(EEventDataCommand::GetTargetOf(&timer, untouched));
    EXPECT_FALSE(EEventDataCommand::GetTargetOf(nullptr, untouched));
    EXPECT_EQ(untouched.ToString(), "4.4");

    EEventDataCommand assigned;
    assigned = *second;
    // Self-assignment must not delete the payload before cloning it, or the text compared next
    // would be lost.
    assigned = assigned;
    EXPECT_EQ(assigned.ToString(), second->ToString());
    assigned.SetPayload(nullptr);
    EXPECT_EQ(assigned.GetPayload(), nullptr);
    // A pointer argument makes the command the payload of a new one instead of the source of a
    // copy. The text therefore nests: the outer id is empty, the inner one is 1.2.3 with its
    // payload already removed.
    EEventDataCommand wrapped(&assigned);
    EXPECT_EQ(wrapped.ToString(), "Command Data id: , data: Command Data id: 1.2.3, data: <none>");
}

TEST(EngineEventData, BFDLinkDownSchedulerTimer)
{
    EEventDataBFDLinkDown none;
    EXPECT_EQ(none.ToString(), "BFDLinkDown kUnknownEvent, PeerIP: 0.0.0.0");
    EmProto_EIPAddress peer;
    ASSERT_TRUE(peer.FromString("10.1.1.2"));
    // 5 is outside the known kinds, so the constructor falls back to the unknown kind, even though
    // a valid peer is given.
    EXPECT_EQ(EEventDataBFDLinkDown(peer, 5).GetKind(), EEventDataBFDLinkDown::kUnknownEvent);
    EEventDataBFDLinkDown down(peer, 1);
    EXPECT_EQ(down.ToString(), "BFDLinkDown kLinkDownNotifyEvent, PeerIP: 10.1.1.2");
    std::unique_ptr<EEventData> clone(down.Clone());
    EXPECT_EQ(clone->ToString(), down.ToString());
    EXPECT_EQ(down.GetPeerAddress(), peer);

    EmProto_EESData request;
    request.instance = 4;
    EEventDataEventScheduler sched(EmProto_EComponentId("1"), request);
    EXPECT_EQ(sched.ToString(), "Event Scheduler Event ");
    std::unique_ptr<EEventData> sclone(sched.Clone());
    // The text does not show the request, so the clone's copy of it is checked through the field
    // itself.
    EXPECT_EQ(static_cast<EEventDataEventScheduler*>(sclone.get())->request.instance, 4u);

    EEventDataTimer t(4294967295u);
    EXPECT_EQ(t.ToString(), "Timer Data value: 4294967295");
    t = t;
    EXPECT_EQ(t.GetValue(), 4294967295u);
}

// The NSM receive buffer is reused for the next message: the event keeps
// its own copy of the request bytes, shared by its clones.
TEST(EngineEventData, SendResponseToNSMOwnsItsBytes)
{
    unsigned char buffer[4] = {1, 2, 3, 4};
    const unsigned char* data = buffer;
    const uint8_t flags = 0x80;
    const uint32_t id = 77;
    const uint16_t length = 4;
    std::list<EmProto_EComponentId> ids{EmProto_EComponentId("1.2")};
    auto* original = new EEventDataSendResponseToNSM(flags, id, "req", length, data, ids);
    // Had the event kept only the pointer, its first byte would now read 0xEE instead of 1.
    std::memset(buffer, 0xEE, sizeof buffer);  // the receiver moves on
    ASSERT_NE(original->GetData(), nullptr);
    EXPECT_EQ(original->GetData()[0], 1);
    EXPECT_EQ(original->GetDataLength(), 4);

    std::unique_ptr<EEventData> a(original->Clone());
    std::unique_ptr<EEventData> b(original->Clone());
    // The clones must keep the shared bytes alive on their own once the event that made the copy
    // is deleted.
    delete original;
    auto* ca = static_cast<EEventDataSendResponseToNSM*>(a.get());
    auto* cb = static_cast<EEventDataSendResponseToNSM*>(b.get());
    // Equal pointers show that cloning shares the bytes and does not duplicate them.
    EXPECT_EQ(ca->GetData(), cb->GetData());
    EXPECT_EQ(ca->GetData()[3], 4);
    EXPECT_EQ(ca->GetFlags(), 0x80);
    EXPECT_EQ(ca->GetRequestId(), 77u);
    EXPECT_EQ(ca->GetName(), "req");
    EXPECT_EQ(ca->GetComponentIds().front().ToString(), "1.2");
    EXPECT_EQ(ca->ToString(), "Send response to NSM");

    // The length belongs to the single event although the bytes are shared: shortening one clone
    // to 2 leaves the other at 4.
    ca->SetDataLength(2);
    EXPECT_EQ(ca->GetDataLength(), 2);
    EXPECT_EQ(cb->GetDataLength(), 4);
    ca->SetData(0, nullptr);
    EXPECT_EQ(ca->GetData(), nullptr);
    EEventDataSendResponseToNSM empty;
    EXPECT_EQ(empty.GetDataLength(), 0);
    EXPECT_TRUE(empty.GetName().empty());
}

namespace {

// One copy: toFamily is the family the payload's addresses have beforehand, fromFamily and
// fromKind describe the address that replaces them.
struct AddressCopyCase {
    unsigned short toFamily;
    unsigned short fromFamily, fromKind;
};

// The rows cover copies within a family and across families, and sources with a non-zero kind. The
// last row expects the family word 9 to arrive unchanged in place of 7.
constexpr AddressCopyCase kAddressCopies[] = {
    {EmProto_EIPAddress::kFamilyIPv4, EmProto_EIPAddress::kFamilyIPv4, 0},
    {EmProto_EIPAddress::kFamilyIPv4, EmProto_EIPAddress::kFamilyIPv6, 0},
    {EmProto_EIPAddress::kFamilyIPv6, EmProto_EIPAddress::kFamilyIPv4, 0},
    {EmProto_EIPAddress::kFamilyIPv4, EmProto_EIPAddress::kFamilyIPv4, EmProto_EIPAddress::kKindGroup},
    {EmProto_EIPAddress::kFamilyIPv6, EmProto_EIPAddress::kFamilyIPv6, EmProto_EIPAddress::kKindGroup},
    {7, 9, 5},
};

}  // namespace

// A payload's source and destination take the family and all sixteen
// bytes of the address given, never its class: they keep their own (0).
TEST(EventDataIP, AddressCopiesTakeFamilyAndBytes)
{
    using testsupport::Patterned;
    for (const AddressCopyCase& c : kAddressCopies) {
        const EmProto_EIPAddress from = Patterned(c.fromFamily, c.fromKind, 0xA0);
        // The payload starts with addresses already set, so the setters have to replace old
        // contents; the differing third arguments keep source, destination and replacement apart.
        EEventDataIP data(EmProto_EBlob(), Patterned(c.toFamily, 0, 0x10), Patterned(c.toFamily, 0, 0x30));
        data.SetSource(from);
        data.SetDestination(from);
        EEventDataIP copy;
        // The temporary goes through the copy constructor and is then assigned, so checking the
        // result covers both routes.
        copy = EEventDataIP(data);
        for (const EEventDataIP* d : {&data, &copy}) {
            for (const EmProto_EIPAddress* got : {&d->GetSource(), &d->GetDestination()}) {
                EXPECT_EQ(got->GetFamilyWord(), static_cast<uint32_t>(c.fromFamily)) << c.toFamily << "/" << c.fromFamily;
                EXPECT_EQ(std::memcmp(got->GetAddressBytes(), from.GetAddressBytes(), 16), 0)
                    << c.toFamily << "/" << c.fromFamily;
            }
        }
    }
}
