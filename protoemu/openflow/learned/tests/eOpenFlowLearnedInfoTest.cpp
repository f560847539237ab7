// The learned-information framework: the forwarding of a reply to its
// client, the header and session-block decoding every session-based kind
// shares (in place, bounded, one record per session key), the component
// paths, Merge, Clear and the copy rules. A small kind of the format stands
// in for the statistics kinds: block size 28, a 16-bit entry count at 24, a
// new-session flag at 26, the version at 27, one 32-bit word per entry.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eOpenFlowLearnedInfo.h"
#include "eOutgoingProtocolMessage.h"
#include "hostReplies.h"

using namespace OpenFlow;

namespace {

// The part builder lays its fields out to the same 28 bytes: device 0 to 3, interface 4 to 7,
// flags and padding 8 to 11, session id 12 to 19, session number 20 to 23, entry count 24 to 25,
// new-session flag 26 and version 27.
constexpr size_t kBlock = 28;

struct WordEntry : LearnedInfoRecordBase {
    explicit WordEntry(uint32_t v) : value(v) {}
    void Clear() override { value = 0; }
    uint32_t value;
};

struct WordSession : SessionLearnedInfoRecordBase {
    // Returns the bytes used after the block. The descriptor points at the session id inside the
    // block, not at the block's start, so each block offset is reduced by kSessionId before it is
    // read.
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor)
    {
        size_t used = 0;
        if (descriptor[26 - LearnedSessionBlock::kSessionId] == 1) {
            const int header = DecodeSessionHeader(data, length);
            // A header cut short ends the decode before the key and version are taken. The
            // framework still files the record, so a message can hold a session without entries.
            if (header == 0) return 0;
            used = static_cast<size_t>(header);
            TakeSessionKey(path, descriptor);
            version = descriptor[27 - LearnedSessionBlock::kSessionId];
        }
        // The count is already in host order here because kFields names it for the framework to
        // convert first. Converting it again would swap its bytes back.
        const uint16_t count = HostWord16(descriptor + 24 - LearnedSessionBlock::kSessionId);
        // Both limits are needed, since the count comes from the data. With a count of 2 and 22
        // bytes given, the header ends at 16, the first word ends at 20, and the second would need
        // 24, so one entry is read.
        for (uint16_t i = 0; i < count && used + 4 <= length; ++i, used += 4) {
            AddEntry(std::make_unique<WordEntry>(ConvertWord32(data + used)));
        }
        return static_cast<int>(used);
    }
};

// Another kind's session, found under a key a continued part names.
struct OtherSession : SessionLearnedInfoRecordBase {
    int Decode(uint8_t*, size_t, const EmProto_EComponentId&, const uint8_t*) { return 0; }
};

// Unlike the session's descriptor, the pointer given here is the start of the block, so offset 26
// is used unreduced.
bool IsNew(const uint8_t* payload) { return payload[26] == 1; }
// Each element is an offset and a width in bytes of a field the framework converts in place, here
// the 16-bit count at 24. A multi-byte field that a session reads from its descriptor as a host
// word has to be listed.
constexpr LearnedInfoMessageBase::BlockField kFields[] = {{24, 2}};
// The 1 is the number of elements in kFields and has to change with it.
constexpr LearnedInfoMessageBase::SessionLayout kLayout{kBlock, kFields, 1, &IsNew};

struct WordMessage : LearnedInfoMessageBase {
    int Decode(uint8_t* payload, size_t length) override
    {
        // The template argument fixes the kind of record that is made for a new session and that a
        // continued part may extend.
        return DecodeSessions<WordSession>(payload, length, kLayout);
    }
};

// Appends the word most significant byte first, as the decoders expect it: 7 becomes 0, 0, 0, 7.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The defaults describe one whole new-session part of 52 bytes: the block of 28, a session header
// of 16 and two entries of 4. A test changes just the fields it is about.
struct Part {
    uint32_t device = 7;
    uint32_t interface = 2;
    uint8_t flags = 1;
    // All eight bytes differ, so a swapped or half-swapped id cannot compare equal by chance.
    uint64_t sessionId = 0x0102030405060708ull;
    uint32_t sessionNumber = 3;
    bool newSession = true;
    uint8_t version = 4;
    uint32_t headerValue1 = 11;
    std::vector<uint32_t> entries = {100, 200};

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        Put32(out, device);
        Put32(out, interface);
        // The three zero bytes after the flags fill the component header up to 12 bytes, where the
        // session id begins.
        out.insert(out.end(), {flags, 0, 0, 0});
        Put32(out, static_cast<uint32_t>(sessionId >> 32));
        Put32(out, static_cast<uint32_t>(sessionId));
        Put32(out, sessionNumber);
        // The count's high byte is fixed at 0, so a part built here can announce at most 255
        // entries.
        out.insert(out.end(), {0, static_cast<uint8_t>(entries.size()), static_cast<uint8_t>(newSession ? 1 : 0),
                               version});
        // A continued part has no session header; its entries follow the block directly.
        if (newSession) {
            Put32(out, headerValue1);
            Put32(out, 22);
            // The error type, error code and reply status, then five zero bytes, bring the session
            // header to its 16 bytes: 4 + 4 + 8.
            out.insert(out.end(), {5, 6, SessionLearnedInfoRecordBase::kErrorReceived, 0, 0, 0, 0, 0});
        }
        for (uint32_t e : entries) Put32(out, e);
        return out;
    }
};

// The bytes are taken by non-const reference because decoding converts them where they lie. A
// buffer is good for one decode, so the tests build a new one each time.
int DecodeInto(LearnedInfoMessageBase& message, std::vector<uint8_t>& bytes)
{
    return message.Decode(bytes.data(), bytes.size());
}

// The reference points into the message and ends with its record. A record of another kind makes
// the cast throw, which fails the test.
const WordSession& OnlySession(const LearnedInfoMessageBase& m)
{
    EXPECT_EQ(m.records.size(), 1u);
    return dynamic_cast<const WordSession&>(*m.records.begin()->second);
}

std::vector<uint32_t> EntryValues(const SessionLearnedInfoRecordBase& s)
{
    std::vector<uint32_t> out;
    for (const auto& e : s.entries) out.push_back(dynamic_cast<const WordEntry&>(*e).value);
    return out;
}

}  // namespace

TEST(OpenFlowLearnedInfo, ForwardingWrapsThePayloadForItsClient)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(42);
    // The length is given explicitly because the payload starts with zero bytes; without it the
    // string would end at the first one and be empty.
    const std::string bytes("\x00\x00\x00\x07\xFF\x01", 6);
    const EmProto_EBlob payload(bytes.data(), static_cast<unsigned>(bytes.size()));
    for (uint32_t subtype = kFirstLearnedInfoSubtype; subtype <= kLastLearnedInfoSubtype; ++subtype) {
        EmProto_eHal::EmProto_EOutgoingMessage out;
        ForwardLearnedInfoReply(out, "OpenFlow", client, payload, subtype);
        EXPECT_EQ(out.GetType(), EmProto_eHal::EmProto_EOutgoingMessage::kProtocol);
        EXPECT_EQ(out.GetType(), 2u);
        EXPECT_EQ(out.GetClientId(), client);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
        // The reply is wrapped twice: the outgoing message's data is itself an archived protocol
        // message, which has to be read back before its type, subtype and payload can be compared.
        testsupport::ReadArchived(message, out.GetData());
        EXPECT_EQ(message.GetType(), 5u);
        EXPECT_EQ(message.GetSubType(), subtype);
        EXPECT_EQ(message.GetProtocolName(), "OpenFlow");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.GetData().GetData()), message.GetData().GetSize()),
                  bytes);
    }
    // The loop above compares each subtype only with itself, so it would not notice a renumbering.
    // These two lines pin actual values.
    EXPECT_EQ(kSwitchHostSimulationLearnedInfo, 71u);
    EXPECT_EQ(kTableFeatureStatLearnedInfo, 64u);
}

TEST(OpenFlowLearnedInfo, ANewSessionIsDecodedInPlace)
{
    std::vector<uint8_t> bytes = Part().Bytes();
    WordMessage m;
    // 28 for the block, 16 for the session header and 8 for two entries give 52, the whole buffer.
    EXPECT_EQ(DecodeInto(m, bytes), static_cast<int>(kBlock + 16 + 8));
    EXPECT_EQ(m.deviceIndex, 7u);
    EXPECT_EQ(m.interfaceIndex, 2u);
    EXPECT_TRUE(m.headerFlag);
    const WordSession& s = OnlySession(m);
    // The key has the session number before the session id, so the map sorts by number first.
    EXPECT_EQ(m.records.begin()->first, (LearnedInfoMessageBase::SessionKey{3, 0x0102030405060708ull}));
    EXPECT_EQ(s.componentPath, EmProto_EComponentId(std::vector<uint32_t>{101, 7, 102, 2}));
    EXPECT_EQ(s.sessionNumber, 3u);
    EXPECT_EQ(s.sessionId, 0x0102030405060708ull);
    EXPECT_EQ(s.version, 4);
    EXPECT_EQ(s.headerValue1, 11u);
    EXPECT_EQ(s.headerValue2, 22u);
    EXPECT_EQ(s.errorType, 5);
    EXPECT_EQ(s.errorCode, 6);
    EXPECT_EQ(s.replyStatus, SessionLearnedInfoRecordBase::kErrorReceived);
    EXPECT_EQ(EntryValues(s), (std::vector<uint32_t>{100, 200}));
    // The device path starts with 0 and stops at the device, while a session's component path has
    // no leading 0 and goes on to the interface. Passing true replaces the 101 with 118.
    EXPECT_EQ(m.GetDevicePath(), EmProto_EComponentId(std::vector<uint32_t>{0, 101, 7}));
    EXPECT_EQ(m.GetDevicePath(true), EmProto_EComponentId(std::vector<uint32_t>{0, 118, 7}));

    // The fields read are in host order now.
    EXPECT_EQ(HostWord32(bytes.data()), 7u);
    EXPECT_EQ(HostWord64(bytes.data() + 12), 0x0102030405060708ull);
    EXPECT_EQ(HostWord32(bytes.data() + 20), 3u);
    EXPECT_EQ(HostWord16(bytes.data() + 24), 2u);
    // A second decode of the same buffer reads them as big-endian.
    WordMessage again;
    // On a little-endian host the device index 7 now lies as 7, 0, 0, 0, which a big-endian read
    // takes for 0x07000000.
    DecodeInto(again, bytes);
    EXPECT_NE(again.deviceIndex, 7u);
    EXPECT_NE(again.interfaceIndex, 2u);
}

TEST(OpenFlowLearnedInfo, AHeldKeyKeepsItsFirstRecord)
{
    WordMessage m;
    std::vector<uint8_t> first = Part().Bytes();
    DecodeInto(m, first);
    Part second;
    // Same key as the first part but other contents, so the checks below can tell which of the two
    // records was kept.
    second.headerValue1 = 99;
    second.entries = {1, 2, 3};
    std::vector<uint8_t> bytes = second.Bytes();
    // The discarded record's bytes still count.
    EXPECT_EQ(DecodeInto(m, bytes), static_cast<int>(kBlock + 16 + 12));
    EXPECT_EQ(OnlySession(m).headerValue1, 11u);
    EXPECT_EQ(EntryValues(OnlySession(m)), (std::vector<uint32_t>{100, 200}));
}

TEST(OpenFlowLearnedInfo, ContinuedParts)
{
    WordMessage m;
    std::vector<uint8_t> first = Part().Bytes();
    DecodeInto(m, first);
    Part more;
    more.newSession = false;
    more.entries = {300};
    std::vector<uint8_t> bytes = more.Bytes();
    // Without a session header the part is 28 + 4 = 32 bytes, and its one entry goes behind the
    // two already held.
    EXPECT_EQ(DecodeInto(m, bytes), static_cast<int>(kBlock + 4));
    EXPECT_EQ(EntryValues(OnlySession(m)), (std::vector<uint32_t>{100, 200, 300}));

    // An unknown key: the block alone.
    Part unknown = more;
    unknown.sessionNumber = 9;
    bytes = unknown.Bytes();
    // Only a new-session part may create a record. The entry behind the block is neither read nor
    // counted, hence 28 and not 32.
    EXPECT_EQ(DecodeInto(m, bytes), static_cast<int>(kBlock));
    EXPECT_EQ(m.records.size(), 1u);

    // A key held by another kind's record: the block alone.
    WordMessage other;
    // The key is the one the unknown part names, so the lookup succeeds and only the record's kind
    // stands in the way.
    other.records[{9, unknown.sessionId}] = std::make_unique<OtherSession>();
    bytes = unknown.Bytes();
    EXPECT_EQ(DecodeInto(other, bytes), static_cast<int>(kBlock));
    EXPECT_TRUE(other.records.begin()->second->entries.empty());
}

TEST(OpenFlowLearnedInfo, ShortDataDecodesToNothing)
{
    const std::vector<uint8_t> whole = Part().Bytes();
    // The lengths lie around the two limits: 11 and 12 on either side of the component header's
    // end, and 27, one byte less than the block. Even a whole component header yields nothing
    // without the rest of the block.
    for (size_t n : {size_t{0}, size_t{11}, size_t{12}, kBlock - 1}) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(n));
        const std::vector<uint8_t> before = bytes;
        WordMessage m;
        EXPECT_EQ(m.Decode(bytes.data(), bytes.size()), 0) << n;
        EXPECT_TRUE(m.records.empty()) << n;
        // The length is checked before anything is converted, so a refused buffer keeps its bytes
        // as they came.
        EXPECT_EQ(bytes, before) << n;
    }
    // A session header cut short: the block, no entries read.
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + kBlock + 10);
    WordMessage m;
    // Ten bytes are too few for the 16-byte session header, so the session uses none of them and
    // only the block's 28 count. The record is filed all the same.
    EXPECT_EQ(m.Decode(bytes.data(), bytes.size()), static_cast<int>(kBlock));
    EXPECT_TRUE(OnlySession(m).entries.empty());
    // Entries the count announces but the data lacks are not read.
    bytes.assign(whole.begin(), whole.end() - 2);
    WordMessage cut;
    // Two bytes less leave 6 for the entries: one whole word is read, and the 2 bytes over are not
    // counted, which gives 48 of the 50 bytes.
    EXPECT_EQ(cut.Decode(bytes.data(), bytes.size()), static_cast<int>(kBlock + 16 + 4));
    EXPECT_EQ(EntryValues(OnlySession(cut)), (std::vector<uint32_t>{100}));
}

TEST(OpenFlowLearnedInfo, ComponentPathsAndHeaders)
{
    std::vector<uint8_t> bytes = {0, 0, 0, 7, 0, 0, 0, 2, 1, 0, 0, 0};
    const std::vector<uint8_t> before = bytes;
    // The path starts out non-empty to show that peeking replaces it instead of appending to it.
    EmProto_EComponentId path(std::vector<uint32_t>{5});
    EXPECT_TRUE(LearnedInfoMessageBase::PeekComponentPath(bytes.data(), bytes.size(), path));
    EXPECT_EQ(path, EmProto_EComponentId(std::vector<uint32_t>{101, 7, 102, 2}));
    EXPECT_EQ(bytes, before);
    // A device and an interface alone are not enough: the peek wants all 12 bytes of the header,
    // though the path uses only the first 8.
    EXPECT_FALSE(LearnedInfoMessageBase::PeekComponentPath(bytes.data(), 8, path));

    EmProto_EComponentId converted;
    LearnedInfoMessageBase::ConvertComponentPath(bytes.data(), bytes.size(), converted);
    // The refused peek left the path as it was, so it can still serve as the expected value.
    EXPECT_EQ(converted, path);
    EXPECT_EQ(HostWord32(bytes.data()), 7u);
    LearnedInfoMessageBase::ConvertComponentPath(bytes.data(), 4, converted);
    // Here too short a length empties the path, where the peek leaves it alone.
    EXPECT_EQ(converted.GetLength(), 0u);

    std::vector<uint8_t> header = before;
    uint8_t* start = nullptr;
    EXPECT_EQ(LearnedInfoMessageBase::ConvertHeader(header.data(), header.size(), start), 12);
    EXPECT_EQ(start, header.data());
    EXPECT_EQ(HostWord32(header.data() + 4), 2u);
    EXPECT_EQ(LearnedInfoMessageBase::ConvertHeader(header.data(), 3, start), 0);

    WordMessage m;
    std::vector<uint8_t> flags = before;
    // A flag byte of 2 is not zero, yet it leaves headerFlag false, so the flag is not a plain
    // test for non-zero.
    flags[8] = 2;
    EXPECT_EQ(m.DecodeHeader(flags.data(), flags.size()), 12);
    EXPECT_FALSE(m.headerFlag);
    EXPECT_EQ(m.DecodeHeader(flags.data(), 11), 0);
    EmProto_EComponentId own(std::vector<uint32_t>{1, 2, 3});
    // The refused 11-byte header did not disturb the indices decoded before it, so the path is
    // still built from device 7 and interface 2.
    m.GetComponentPath(own);
    EXPECT_EQ(own, EmProto_EComponentId(std::vector<uint32_t>{101, 7, 102, 2}));
}

TEST(OpenFlowLearnedInfo, MergeTakesTheKeysItLacks)
{
    WordMessage a;
    std::vector<uint8_t> one = Part().Bytes();
    DecodeInto(a, one);
    WordMessage b;
    Part same;
    same.device = 8;
    // The value 99 marks the copy of the shared session that must stay behind in the source.
    same.headerValue1 = 99;
    std::vector<uint8_t> two = same.Bytes();
    DecodeInto(b, two);
    Part fresh;
    fresh.device = 8;
    fresh.sessionNumber = 1;
    std::vector<uint8_t> three = fresh.Bytes();
    DecodeInto(b, three);

    a.Merge(b);
    // The header fields are taken from the source in each merge, even where records are kept.
    EXPECT_EQ(a.deviceIndex, 8u);
    ASSERT_EQ(a.records.size(), 2u);
    // Session number 1 sorts before 3, so the record just taken over comes first.
    EXPECT_EQ(a.records.begin()->first.first, 1u);
    EXPECT_EQ(a.records.at({3, same.sessionId})->headerValue1, 11u);
    // Records are moved, not copied: the source loses the session the target lacked and keeps only
    // the one whose key was already held.
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records.begin()->second->headerValue1, 99u);

    // Merging a message with itself has to leave it unchanged, as every key is already held.
    a.Merge(a);
    EXPECT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.deviceIndex, 8u);
    WordMessage empty;
    a.Merge(empty);
    // An empty source still overwrites the header with its zeros, while the records gathered so
    // far remain.
    EXPECT_EQ(a.deviceIndex, 0u);
    EXPECT_FALSE(a.headerFlag);
    EXPECT_EQ(a.records.size(), 2u);
}

TEST(OpenFlowLearnedInfo, CopiesTakeTheHeaderFlagAlone)
{
    WordMessage m;
    std::vector<uint8_t> bytes = Part().Bytes();
    DecodeInto(m, bytes);
    const WordMessage copy(m);
    EXPECT_TRUE(copy.headerFlag);
    EXPECT_EQ(copy.deviceIndex, 0u);
    EXPECT_TRUE(copy.records.empty());
    WordMessage target;
    target.deviceIndex = 5;
    std::vector<uint8_t> other = Part().Bytes();
    DecodeInto(target, other);
    // Set again because the decode has just written 7 over it; the 5 then shows that the
    // assignment leaves the index alone.
    target.deviceIndex = 5;
    target = copy;
    EXPECT_TRUE(target.headerFlag);
    EXPECT_EQ(target.deviceIndex, 5u);
    // The assignment drops the target's own records, although it takes none over from the source.
    EXPECT_TRUE(target.records.empty());
    m.Clear();
    EXPECT_FALSE(m.headerFlag);
    EXPECT_EQ(m.deviceIndex, 0u);
    EXPECT_TRUE(m.records.empty());
}

TEST(OpenFlowLearnedInfo, SessionRecordClearAndCopies)
{
    WordMessage m;
    std::vector<uint8_t> bytes = Part().Bytes();
    DecodeInto(m, bytes);
    WordSession& s = dynamic_cast<WordSession&>(*m.records.begin()->second);
    const WordSession copy(s);
    EXPECT_EQ(copy.sessionId, s.sessionId);
    EXPECT_EQ(copy.componentPath, s.componentPath);
    EXPECT_EQ(copy.version, 4);
    // Copies take the scalar fields and the path but no entries; the assignment below also drops
    // the entry its target held.
    EXPECT_TRUE(copy.entries.empty());
    WordSession target;
    target.AddEntry(std::make_unique<WordEntry>(1));
    target = s;
    EXPECT_TRUE(target.entries.empty());
    EXPECT_EQ(target.headerValue2, 22u);

    s.Clear();
    EXPECT_EQ(s.componentPath, EmProto_EComponentId(std::vector<uint32_t>{101, 7, 102, 2}));
    // Clear sets the version to 1, not to 0, and leaves the component path standing, while the
    // session id, status and entries go.
    EXPECT_EQ(s.version, 1);
    EXPECT_EQ(s.sessionId, 0u);
    EXPECT_EQ(s.replyStatus, 0);
    EXPECT_TRUE(s.entries.empty());

    // One byte less than the 16 a session header needs.
    uint8_t header[15] = {};
    EXPECT_EQ(s.DecodeSessionHeader(header, sizeof header), 0);
}
