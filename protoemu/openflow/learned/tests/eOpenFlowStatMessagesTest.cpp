// The eighteen statistics messages over replies written field by field in
// big-endian at their offsets: every kind's new session and its size D,
// continuations for sessions held or not, the meter kinds' own header, the
// always-new kinds against a held key, and the flow kind's part-wise
// decoding.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "eOpenFlowStatMessages.h"
#include "openflowLearnedTestSupport.h"

using namespace OpenFlow;
using namespace openflow_learned_test;

namespace stat_messages_test {

// A reply of a kind: device 2, interface 5, flag byte, session 0x1122 / 9,
// the new-session byte (0: the kind has none) set to `newSession`.
Reply Header(size_t d, size_t newSessionAt, uint8_t newSession, uint8_t flags = 1)
{
    Reply r(d);
    r.Put(0, 4, 2).Put(4, 4, 5).Put(8, 1, flags).Put(12, 8, 0x1122).Put(20, 4, 9);
    // Zero can mean "no such byte" because offset 0 already belongs to the device word, so no kind
    // could have its new-session byte there.
    if (newSessionAt != 0) r.Put(newSessionAt, 1, newSession);
    return r;
}

// Hides the message type behind two functions, so one loop can drive all kinds. make gives a new,
// empty message on each call, which the tests rely on when they look for exactly one session or
// none.
struct Kind {
    const char* name;
    uint32_t subtype;
    size_t d;
    size_t newSessionAt;  // 0: every payload starts a session
    std::function<std::unique_ptr<LearnedInfoMessageBase>()> make;
    std::function<bool(const SessionLearnedInfoRecordBase*)> isSession;
};

// The subtype is read from the message's own kRow, not passed in, so the test can hold it against
// a list written separately. The block size and byte offset are the test's own figures.
template <class Message>
Kind KindOf(const char* name, size_t d, size_t newSessionAt)
{
    return {name,
            Message::kRow.subtype,
            d,
            newSessionAt,
            [] { return std::make_unique<Message>(); },
            [](const SessionLearnedInfoRecordBase* s) {
                // The pointer form of the cast gives null for another session type, so a mismatch
                // becomes false and not an exception.
                return dynamic_cast<const typename Message::SessionRecord*>(s) != nullptr;
            }};
}

const std::vector<Kind>& Kinds()
{
    // Built once, on the first call. The order matters: the subtype list in the first test is
    // matched to it by position, so a new kind must be added at the same place in both.
    static const std::vector<Kind> kinds = {
        KindOf<FlowStatLearnedInfoMessage>("flow", 28, 26),
        KindOf<FlowAggrStatLearnedInfoMessage>("aggregate", 28, 0),
        KindOf<PortStatLearnedInfoMessage>("port", 28, 26),
        KindOf<VendorStatLearnedInfoMessage>("vendor", 36, 30),
        KindOf<DescriptionStatLearnedInfoMessage>("description", 28, 0),
        KindOf<TableStatLearnedInfoMessage>("table", 28, 26),
        KindOf<QueueStatLearnedInfoMessage>("queue", 28, 26),
        KindOf<QueueConfigLearnedInfoMessage>("queue configuration", 36, 30),
        KindOf<PortFeaturesLearnedInfoMessage>("port description", 36, 26),
        KindOf<MeterStatsLearnedInfoMessage>("meter statistics", 28, 26),
        KindOf<MeterConfigStatsLearnedInfoMessage>("meter configuration", 28, 26),
        KindOf<MeterFeatureStatsLearnedInfoMessage>("meter features", 28, 0),
        KindOf<TableFeatureStatLearnedInfoMessage>("table features", 28, 26),
        KindOf<AsyncConfStatLearnedInfoMessage>("asynchronous configuration", 28, 24),
        KindOf<GroupStatsLearnedInfoMessage>("group statistics", 36, 28),
        KindOf<GroupDescLearnedInfoMessage>("group description", 36, 28),
        KindOf<GroupFeatureStatLearnedInfoMessage>("group features", 28, 0),
        KindOf<SwitchConfigStatLearnedInfoMessage>("switch configuration", 28, 25),
    };
    return kinds;
}

}  // namespace stat_messages_test

using namespace stat_messages_test;

TEST(OpenFlowStatMessages, EveryKindStartsASessionAfterItsBlock)
{
    const uint32_t subtypes[] = {49, 50, 51, 52, 54, 55, 56, 57, 60, 61, 62, 63, 64, 65, 66, 67, 68, 73};
    // Fatal, as the loop indexes subtypes by the position of the kind and would read past its end
    // if the table were longer.
    ASSERT_EQ(Kinds().size(), std::size(subtypes));
    for (size_t i = 0; i < Kinds().size(); ++i) {
        const Kind& k = Kinds()[i];
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.subtype, subtypes[i]);
        Reply r = Header(k.d, k.newSessionAt, 1);
        r.Append(SessionHeader());
        auto m = k.make();
        // The block and the 16-byte session header are both consumed: 28 + 16 = 44 for the flow
        // kind, 36 + 16 = 52 for the vendor kind.
        EXPECT_EQ(m->Decode(r.bytes.data(), r.bytes.size()), static_cast<int>(k.d + 16));
        ASSERT_EQ(m->records.size(), 1u);
        const auto& [key, record] = *m->records.begin();
        // The key puts the 4-byte number first and the session id second, the reverse of their
        // order in the reply, where the id is at offset 12 and the number at 20.
        EXPECT_EQ(key, (LearnedInfoMessageBase::SessionKey{9, 0x1122}));
        EXPECT_TRUE(k.isSession(record.get()));
        EXPECT_EQ(record->headerValue2, 2u);
        EXPECT_EQ(record->sessionId, 0x1122u);
        // A block cut short decodes nothing.
        Reply cut = Header(k.d, k.newSessionAt, 1);
        cut.bytes.pop_back();
        EXPECT_EQ(k.make()->Decode(cut.bytes.data(), cut.bytes.size()), 0);
    }
}

TEST(OpenFlowStatMessages, AContinuationOfAnUnknownSessionReturnsTheBlock)
{
    for (const Kind& k : Kinds()) {
        // Kinds without the byte start a session from every payload, so they have no continuation
        // to test.
        if (k.newSessionAt == 0) continue;
        SCOPED_TRACE(k.name);
        // The byte is 2 and not 0, which shows that a nonzero value is not enough to start a
        // session. The header appended next is left unread: the result is the block size alone.
        Reply r = Header(k.d, k.newSessionAt, 2);
        r.Append(SessionHeader());
        auto m = k.make();
        EXPECT_EQ(m->Decode(r.bytes.data(), r.bytes.size()), static_cast<int>(k.d));
        EXPECT_TRUE(m->records.empty());
    }
}

TEST(OpenFlowStatMessages, TheFlagIsBitZeroExceptForTheMeterKinds)
{
    // Flag byte 3 has bit 0 set along with another bit. The flow kind tests the bit and reads
    // true; the meter kinds compare the whole byte with 1, so below 3 gives false and 1 gives
    // true.
    Reply flow = Header(28, 26, 1, 3);
    FlowStatLearnedInfoMessage f;
    f.Decode(flow.bytes.data(), flow.bytes.size());
    EXPECT_TRUE(f.headerFlag);

    for (uint8_t flags : {uint8_t{3}, uint8_t{1}}) {
        Reply meter = Header(28, 26, 1, flags);
        meter.Append(SessionHeader());
        MeterStatsLearnedInfoMessage m;
        EXPECT_EQ(m.Decode(meter.bytes.data(), meter.bytes.size()), 44);
        EXPECT_EQ(m.meterHeaderFlag, flags == 1);
        // Meter kinds decode into header fields of their own, and the common ones stay at their
        // defaults. Code that reads the common deviceIndex of a meter message gets 0, not 2.
        EXPECT_FALSE(m.headerFlag);
        EXPECT_EQ(m.deviceIndex, 0u);
        EXPECT_EQ(m.interfaceIndex, 0u);
        EXPECT_EQ(m.meterDeviceIndex, 2u);
        EXPECT_EQ(m.meterInterfaceIndex, 5u);
        EXPECT_EQ(m.records.begin()->second->componentPath,
                  EmProto_EComponentId(std::vector<uint32_t>{101, 2, 102, 5}));
        EXPECT_EQ(m.GetDevicePath(), EmProto_EComponentId(std::vector<uint32_t>{0, 101, 2}));

        // Merge overwrites the common index 7 with 0, the value m has there, and brings in its
        // session.
        MeterStatsLearnedInfoMessage other;
        other.deviceIndex = 7;
        other.Merge(m);
        EXPECT_EQ(other.deviceIndex, 0u);
        EXPECT_EQ(other.records.size(), 1u);
        MeterStatsLearnedInfoMessage copied;
        copied.CopyMeterHeader(m);
        EXPECT_EQ(copied.meterDeviceIndex, 2u);
        // Given a nonzero value first, so that the check can show Clear resetting the meter header
        // while the common index stays. It comes last because the merge and the header copy above
        // need m filled.
        m.deviceIndex = 4;
        m.Clear();
        EXPECT_EQ(m.meterDeviceIndex, 0u);
        EXPECT_EQ(m.deviceIndex, 4u);
    }
}

TEST(OpenFlowStatMessages, AnAlwaysNewKindKeepsTheRecordItHolds)
{
    Reply first = Header(28, 0, 0);
    first.Put(24, 1, 1).Append(SessionHeader()).Append(Golden("aggregate-v1"));
    // Copied before the first decode, so both replies start out as the same bytes and lead to the
    // same key.
    Reply second = first;
    FlowAggrStatLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(first.bytes.data(), first.bytes.size()), 28 + 16 + 64);
    const SessionLearnedInfoRecordBase* held = m.records.begin()->second.get();
    // The second reply is consumed in full, 28 + 16 + 64 = 108 bytes, although its key is taken.
    // The address noted above shows that the held record was not replaced.
    EXPECT_EQ(m.Decode(second.bytes.data(), second.bytes.size()), 28 + 16 + 64);
    ASSERT_EQ(m.records.size(), 1u);
    EXPECT_EQ(m.records.begin()->second.get(), held);
}

TEST(OpenFlowStatMessages, AGroupContinuationAddsToItsHeldSession)
{
    Reply first = Header(36, 28, 1);
    first.Put(24, 4, 1).Put(29, 1, 4).Append(SessionHeader()).Append(Golden("group-stats-three-buckets"));
    // The new-session byte is 0 and no session header follows, so the entries come straight after
    // the block: 36 + 72 = 108 bytes consumed, against 36 + 16 + 88 = 140 for the first reply.
    Reply next = Header(36, 28, 0);
    next.Put(24, 4, 1).Append(Golden("group-stats-two-buckets-same-id"));
    GroupStatsLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(first.bytes.data(), first.bytes.size()), 36 + 16 + 88);
    EXPECT_EQ(m.Decode(next.bytes.data(), next.bytes.size()), 36 + 72);
    const auto& s = dynamic_cast<const GroupStatSessionLearnedInfoRecord&>(*m.records.begin()->second);
    // Both replies carry the same group id, so the second one's two buckets join the three already
    // held, making one entry with five instead of two entries.
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(dynamic_cast<const GroupStatLearnedInfoRecord&>(*s.entries.front()).buckets.size(), 5u);
}

TEST(OpenFlowStatMessages, FlowPartsMakeOneSessionAndOnlyTheFirstTakesTheHeader)
{
    const Bytes flow = Golden("flow13-start");
    // Neither part has the helper set a new-session byte; the last argument of DecodePart is what
    // tells the first part from later ones.
    Reply first = Header(28, 0, 0);
    first.Put(24, 2, 1).Put(27, 1, 4).Append(SessionHeader()).Append(flow);
    Reply second = Header(28, 0, 0);
    // Sixteen zero bytes fill the place of the session header. A later part still steps over them,
    // as its result counts 28 + 16 plus the flow, but takes no session values from them.
    second.Put(24, 2, 1).Append(Bytes(16, 0)).Append(flow);
    FlowStatLearnedInfoMessage m;
    EXPECT_EQ(m.DecodePart(first.bytes.data(), first.bytes.size(), true), static_cast<int>(28 + 16 + flow.size()));
    EXPECT_EQ(m.DecodePart(second.bytes.data(), second.bytes.size(), false), static_cast<int>(28 + 16 + flow.size()));
    ASSERT_EQ(m.records.size(), 1u);
    // The same flow bytes arrive twice and make two entries, so flows are appended and not merged
    // as group buckets are.
    EXPECT_EQ(m.records.begin()->second->entries.size(), 2u);
    EXPECT_EQ(m.records.begin()->second->componentPath, EmProto_EComponentId(std::vector<uint32_t>{101, 2, 102, 5}));
    EXPECT_EQ(m.deviceIndex, 2u);
    // The second part's header words are left big-endian.
    EXPECT_EQ(BigWord32(second.bytes.data()), 2u);
}
