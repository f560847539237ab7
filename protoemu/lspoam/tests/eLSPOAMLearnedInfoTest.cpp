/*
 * Tests how learned-information records and replies are decoded, merged and copied, and how they
 * are passed on. Small builders at the top lay out wire bytes field by field, and the tests feed
 * these to the record classes, then to messages that wrap several records behind a 12-byte reply
 * header. The last part sends replies with a different layout through ELSPOAMLearnedInfo into a
 * recorder and checks the resulting tables. Responder replies also share a countdown kept by the
 * protocol handler, so that countdown has to be started before the replies arrive.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "eClientID.h"
#include "eLSPOAMLearnedInfo.h"
#include "eLSPOAMLearnedInfoMessages.h"
#include "eLSPOAMProtocolHandler.h"
#include "lspoamTestSupport.h"

using namespace lspoamtest;
using namespace LSPOAM;

namespace {

// Writes a fixed-width text field. Shorter text is padded with zero bytes and longer text is cut,
// so the fields after it keep their offsets. A text of exactly the field's length leaves no
// terminating zero, which the 128-character FEC case relies on.
void PutText(Bytes& v, const std::string& text, std::size_t field)
{
    Bytes bytes(field, 0);
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), field));
    v.insert(v.end(), bytes.begin(), bytes.end());
}

// Builds one 160-byte record: 4 bytes of address, 16 of labels, 128 of FEC, 4 of status and 8 of
// round-trip time. One value fills all four label words, and its default is the one shown as NULL.
Bytes PingRecord(const std::string& fec, uint32_t rttWhole, uint32_t rttFraction, uint32_t labels = 0xFFFFFFFF)
{
    Bytes r;
    r.insert(r.end(), {10, 0, 0, 9});  // peer
    for (int i = 0; i < 4; ++i) Put32(r, labels);
    PutText(r, fec, 128);
    r.insert(r.end(), {1, 3, 2, 0});  // unreachable, return code 3, sub-code 2
    Put32(r, rttWhole);
    Put32(r, rttFraction);
    return r;
}

// Builds a 236-byte record by writing into a zeroed buffer at absolute offsets. Nearly each field
// gets a different value, so a getter that reads a neighbouring offset fails the test. The last
// two bytes carry ccCv, high byte first.
Bytes GeneralRecord(uint32_t tunnelId, uint16_t ccCv)
{
    Bytes r(236, 0);
    r[1] = 3;     // up
    r[2] = 1;     // peer down
    r[4] = 0x22;  // P and D
    r[5] = 3;
    std::memcpy(&r[8], "\x0a\x00\x00\x01", 4);
    std::memcpy(&r[12], "\x0a\x00\x00\x02", 4);
    // Overwrites four bytes in place. Appending with Put32 directly to r would lengthen the record
    // and leave the field at zero.
    auto at = [&](std::size_t offset, uint32_t v) {
        Bytes w;
        Put32(w, v);
        std::copy(w.begin(), w.end(), r.begin() + static_cast<long>(offset));
    };
    at(16, 5001);
    at(20, 6001);
    at(24, 300000);
    at(28, 100000);
    at(32, 0xAABBCCDD);  // up time: not read
    // The label words alternate: offsets 36 and 44 give the outgoing stack 16-NULL, offsets 40 and
    // 48 the incoming stack 17-19.
    at(36, 16);
    at(40, 17);
    at(44, 0xFFFFFFFF);
    at(48, 19);
    // The text is 19 characters long and its field runs from 52 up to 180, so the zeros behind it
    // end the string.
    std::memcpy(&r[52], "LDP FEC 10.0.0.2/32", 19);
    r[180] = 0;
    r[181] = 8;
    r[182] = 1;
    r[183] = 3;
    // Three pairs of whole and fraction words follow. The fraction is printed as a plain number
    // without padding, so 1 and 500 give 1.500 while 2 and 5 give 2.5.
    at(184, 1);
    at(188, 500);
    at(192, 2);
    at(196, 5);
    at(200, 1);
    at(204, 750);
    // Five counters at 208 to 224 get the values 10 to 14. The first is read back as the ping
    // attempts and the last as the replies sent.
    for (uint32_t i = 0; i < 5; ++i) at(208 + 4 * i, 10 + i);
    at(228, tunnelId);
    r[232] = 2;
    r[233] = 2;
    r[234] = static_cast<uint8_t>(ccCv >> 8);
    r[235] = static_cast<uint8_t>(ccCv);
    return r;
}

// Builds 152 fixed bytes followed by 8 bytes for each hop. Hop h carries TTL h + 1, return code 8
// and address 10.0.0.(h + 1), so both the order and the count of decoded hops can be checked.
Bytes TraceRecord(uint8_t hops, uint8_t unreachable = 0)
{
    Bytes r;
    for (uint32_t v : {100u, 200u, 300u, 400u, 55u}) Put32(r, v);
    PutText(r, "RSVP FEC", 128);
    r.insert(r.end(), {unreachable, hops, 0, 0});
    for (uint8_t h = 0; h < hops; ++h) r.insert(r.end(), {static_cast<uint8_t>(h + 1), 8, 1, 0, 10, 0, 0, static_cast<uint8_t>(h + 1)});
    return r;
}

// Builds the 12 bytes in front of the records. The count is passed in separately from the records,
// which lets a test announce more than it supplies.
Bytes ReplyHeader(uint32_t router, uint32_t iface, uint16_t count, uint16_t last)
{
    Bytes h;
    Put32(h, router);
    Put32(h, iface);
    Put16(h, count);
    Put16(h, last);
    return h;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(LSPOAMRecords, Texts)
{
    EXPECT_EQ(ReturnCodeText(0), "No return code");
    EXPECT_EQ(ReturnCodeText(13), "Premature termination of ping due to label stack shrinking to a single label");
    EXPECT_EQ(ReturnCodeText(14), "<Unassigned>");
    // 0x108 masked with 0xFF is 8, so the text of code 8 is returned.
    EXPECT_EQ(ReturnCodeText(0x108), "Label switched at stack-depth <RSC>");  // the low 8 bits
    EXPECT_EQ(ReachabilityText(2), "Partial");
    EXPECT_EQ(ReachabilityText(3), "<Unassigned>");
    EXPECT_EQ(BfdStateText(3), "Up");
    EXPECT_EQ(BfdStateText(4), "<Unassigned>");
    EXPECT_EQ(LabelText(0xFFFFFFFF), "NULL");
    EXPECT_EQ(LabelText(16), "16");
    // A set flag is printed as its mask value, not as 1. 0x3E is 32 + 16 + 8 + 4 + 2, which sets
    // all five.
    EXPECT_EQ(PeerFlagsText(0x20), "P=32 | F=0 | C=0 | A=0 | D=0 | ");
    EXPECT_EQ(PeerFlagsText(0x3E), "P=32 | F=16 | C=8 | A=4 | D=2 | ");
}

// Decode returns the number of bytes it consumed, or -1 when the buffer is too short. The
// component path is handed in by the caller, as the record's own bytes do not hold it.
TEST(LSPOAMRecords, TriggeredPing)
{
    const Bytes wire = PingRecord("PW 1:2", 2, 5);
    LSPOAMTriggeredPingLearnedInfoRecord record;
    ASSERT_EQ(record.Decode(wire.data(), wire.size(), Path({101, 1, 102, 2})), 160);
    EXPECT_EQ(record.GetOutgoingLabelStackText(), "NULL-NULL");
    EXPECT_EQ(record.GetIncomingLabelStackText(), "NULL-NULL");
    EXPECT_EQ(record.GetRoundTripTimeText(), "2.5");
    EXPECT_EQ(record.GetFec(), "PW 1:2");
    EXPECT_EQ(record.GetPeerAddress().ToString(), "10.0.0.9");
    EXPECT_EQ(record.GetReachability(), 1);
    EXPECT_EQ(record.GetReturnCode(), 3);
    EXPECT_EQ(record.GetReturnSubCode(), 2);
    EXPECT_EQ(record.GetComponentId(), Path({101, 1, 102, 2}));
    // The record keeps a pointer into the caller's buffer here, not a copy, so the buffer must
    // live as long as the raw bytes are used.
    EXPECT_EQ(record.GetRaw(), wire.data());
    // One byte less than the 160 a record needs is refused.
    EXPECT_EQ(record.Decode(wire.data(), 159, Path({})), -1);

    // A FEC that fills its field is cut at the field's end.
    const Bytes full = PingRecord(std::string(128, 'x'), 0, 0);
    ASSERT_EQ(record.Decode(full.data(), full.size(), Path({})), 160);
    EXPECT_EQ(record.GetFec().size(), 128u);
}

// Checks the fixed-size record field by field, then runs the capability flags through a table of
// bit patterns, and last checks that a copy does not depend on its source.
TEST(LSPOAMRecords, General)
{
    // 0x0209 sets bits 0, 3 and 9. Bit 0 gives the CC type RA, bit 3 makes RA the one in use, and
    // bit 9 gives BFD IP/UDP as the CV in use. No CV type bit is set, hence NULL below.
    const Bytes wire = GeneralRecord(42, 0x0209);
    LSPOAMGeneralLearnedInfoRecord record;
    ASSERT_EQ(record.Decode(wire.data(), wire.size(), Path({101, 1, 102, 1})), 236);
    EXPECT_EQ(record.GetMySessionState(), 3);
    EXPECT_EQ(BfdStateText(record.GetPeerSessionState()), "Down");
    EXPECT_EQ(PeerFlagsText(record.GetPeerFlags()), "P=32 | F=0 | C=0 | A=0 | D=2 | ");
    EXPECT_EQ(record.GetMyAddress().ToString(), "10.0.0.1");
    EXPECT_EQ(record.GetPeerAddress().ToString(), "10.0.0.2");
    EXPECT_EQ(record.GetMyDiscriminator(), 5001u);
    EXPECT_EQ(record.GetReceivedMinRxInterval(), 300000u);
    EXPECT_EQ(record.GetOutgoingLabelStackText(), "16-NULL");
    EXPECT_EQ(record.GetIncomingLabelStackText(), "17-19");
    EXPECT_EQ(record.GetFec(), "LDP FEC 10.0.0.2/32");
    EXPECT_EQ(record.GetMinRttText(), "1.500");
    EXPECT_EQ(record.GetMaxRttText(), "2.5");
    EXPECT_EQ(record.GetAvgRttText(), "1.750");
    EXPECT_EQ(record.GetPingAttempts(), 10u);
    EXPECT_EQ(record.GetPingRepliesSent(), 14u);
    EXPECT_EQ(record.GetTunnelId(), 42u);
    EXPECT_EQ(record.GetSignalingProtocolText(), "LDP");
    EXPECT_EQ(record.GetTunnelTypeText(), "PW");
    EXPECT_EQ(record.GetTunnelEndpointTypeText(), "Bi-directional");
    EXPECT_EQ(record.GetCcTypesText(), "RA");
    EXPECT_EQ(record.GetCcInUseText(), "RA");
    EXPECT_EQ(record.GetCvTypesText(), "NULL");
    EXPECT_EQ(record.GetCvInUseText(), "BFD IP/UDP");
    // The up time keeps its received bytes.
    EXPECT_EQ(Get32(wire, 32), 0xAABBCCDDu);

    struct FlagCase {
        uint16_t flags;
        const char* cc;
        const char* ccInUse;
        const char* cv;
        const char* cvInUse;
    };
    // Bits 0 to 2 list the CC types and bits 3 to 5 the one in use. 0x0030 sets both bit 4 and bit
    // 5 and still yields one name, PW-ACH. The CV side lists all its set bits: 0x07C0 has bits 6
    // and 7 for the types and 8 to 10 for those in use.
    const FlagCase cases[] = {
        {0x0000, "NULL", "Unknown", "NULL", "Unknown"},
        {0x0007, "RA, PW-ACH, TTL Exp.", "Unknown", "NULL", "Unknown"},
        {0x0030, "NULL", "PW-ACH", "NULL", "Unknown"},
        {0x07C0, "NULL", "Unknown", "LSP Ping, BFD IP/UDP", "LSP Ping, BFD IP/UDP, BFD PW-ACH"},
    };
    for (const FlagCase& c : cases) {
        const Bytes bytes = GeneralRecord(1, c.flags);
        // The same record is decoded again for each case, so a value left over from the previous
        // case would show up as a mismatch.
        ASSERT_EQ(record.Decode(bytes.data(), bytes.size(), Path({})), 236);
        EXPECT_EQ(record.GetCcTypesText(), c.cc) << c.flags;
        EXPECT_EQ(record.GetCcInUseText(), c.ccInUse) << c.flags;
        EXPECT_EQ(record.GetCvTypesText(), c.cv) << c.flags;
        EXPECT_EQ(record.GetCvInUseText(), c.cvInUse) << c.flags;
    }
    // Copied before Clear, so that the copy must still hold its values once the source is zeroed.
    // Its tunnel id is 1, from the last flag case, not the 42 decoded first.
    LSPOAMGeneralLearnedInfoRecord copy(record);
    record.Clear();
    EXPECT_EQ(record.GetTunnelId(), 0u);
    EXPECT_EQ(record.GetMyAddress().ToString(), "0.0.0.0");
    EXPECT_EQ(copy.GetTunnelId(), 1u);
}

// Covers a record of variable length: the hop count inside the fixed part decides how many bytes
// Decode consumes, here 152, 160 and 192 for 0, 1 and 5 hops.
TEST(LSPOAMRecords, TraceRoute)
{
    LSPOAMTraceRouteLearnedInfoRecord record;
    const Bytes none = TraceRecord(0);
    ASSERT_EQ(record.Decode(none.data(), none.size(), Path({})), 152);
    EXPECT_TRUE(record.GetHops().empty());
    EXPECT_EQ(record.GetHopsText(), "");
    EXPECT_EQ(record.GetTunnelId(), 55u);
    // The words on the wire begin 100, 200, and the incoming stack shows the second one first.
    EXPECT_EQ(record.GetIncomingLabelStackText(), "200-100");

    const Bytes one = TraceRecord(1);
    ASSERT_EQ(record.Decode(one.data(), one.size(), Path({})), 160);
    // A list with hops ends in dots even when nothing was left out. With five hops the text stops
    // after three, while GetHopCount still says 5.
    EXPECT_EQ(record.GetHopsText(), "(1, 10.0.0.1)...");
    EXPECT_EQ(record.GetHops()[0].GetReturnCodeText(0), "Label switched at stack-depth <RSC>");
    EXPECT_EQ(record.GetHops()[0].GetReturnCodeText(1), "NA");

    const Bytes five = TraceRecord(5);
    ASSERT_EQ(record.Decode(five.data(), five.size(), Path({})), 192);
    EXPECT_EQ(record.GetHopCount(), 5);
    EXPECT_EQ(record.GetHopsText(), "(1, 10.0.0.1), (2, 10.0.0.2), (3, 10.0.0.3)...");
    // Hops that run past the bytes present are not read.
    EXPECT_EQ(record.Decode(five.data(), five.size() - 1, Path({})), -1);
    // The hop count lies at offset 149 in the fixed part, so no size can be given until all 152
    // bytes of that part are there.
    EXPECT_EQ(LSPOAMTraceRouteLearnedInfoRecord::WireSize(five.data(), 151), -1);

    // A fresh or reset hop has TTL 1 rather than 0, unlike its address, which goes back to all
    // zeros.
    LSPOAMTraceRouteHop hop;
    EXPECT_EQ(hop.GetTtl(), 1);
    // Skips the 152 fixed bytes and the first hop's 8, so the second hop is read, with TTL 2.
    hop.Decode(five.data() + 152 + 8);
    EXPECT_EQ(hop.GetTtl(), 2);
    hop.Reset();
    EXPECT_EQ(hop.GetTtl(), 1);
    EXPECT_EQ(hop.GetAddress().ToString(), "0.0.0.0");
}

// Follows an answer that comes in two fragments: decode the first, decode the second into its own
// message, merge them, then check what copying and assigning carry over.
TEST(LSPOAMMessages, DecodeMergeAndCopy)
{
    const Bytes first = Join({ReplyHeader(1, 2, 2, 0), PingRecord("a", 1, 1), PingRecord("b", 2, 2)});
    const Bytes last = Join({ReplyHeader(1, 2, 1, 1), PingRecord("c", 3, 3)});
    LSPOAMTriggeredPingLearnedInfoMessage answer;
    ASSERT_EQ(answer.Decode(first.data(), first.size()), 12 + 2 * 160);
    EXPECT_FALSE(answer.IsLastFragment());
    EXPECT_EQ(answer.GetRouterId(), 1u);
    EXPECT_EQ(answer.GetInterfaceId(), 2u);
    // The message builds this path from its own header: router 1 stands behind 101 and interface 2
    // behind 102.
    EXPECT_EQ(answer.GetRecord(0)->GetComponentId(), Path({101, 1, 102, 2}));

    LSPOAMTriggeredPingLearnedInfoMessage fragment;
    ASSERT_EQ(fragment.Decode(last.data(), last.size()), 172);
    // Merge appends the fragment's records after those already held and takes over its
    // last-fragment state, so fragments have to be merged in the order they came.
    answer.Merge(fragment);
    ASSERT_EQ(answer.GetRecordCount(), 3u);
    EXPECT_EQ(answer.GetRecord(2)->GetFec(), "c");
    EXPECT_TRUE(answer.IsLastFragment());

    // A copy owns its records.
    auto copy = std::make_unique<LSPOAMTriggeredPingLearnedInfoMessage>(answer);
    EXPECT_EQ(copy->GetRecordCount(), 3u);
    // The copy constructor takes the records and the last-fragment state but not the router id,
    // which reads 0 in the copy although the source holds 1.
    EXPECT_EQ(copy->GetRouterId(), 0u);
    EXPECT_TRUE(copy->IsLastFragment());
    // Emptying the source first shows that the copy's records are not shared: its second record
    // must still read 2.2.
    answer.Clear();
    EXPECT_EQ(answer.GetRecordCount(), 0u);
    EXPECT_EQ(copy->GetTypedRecord(1)->GetRoundTripTimeText(), "2.2");

    // operator= copies the header values only.
    LSPOAMTriggeredPingLearnedInfoMessage other;
    ASSERT_EQ(other.Decode(first.data(), first.size()), 332);
    // The two records decoded from the first reply stay, although the assigned fragment holds just
    // one. The last-fragment state changes from false to true.
    other = fragment;
    EXPECT_EQ(other.GetRecordCount(), 2u);
    EXPECT_TRUE(other.IsLastFragment());

    // Clear and decode again: exactly that reply's records. The buffer is
    // not changed, so it decodes the same a second time.
    other.Clear();
    ASSERT_EQ(other.Decode(last.data(), last.size()), 172);
    ASSERT_EQ(other.Decode(last.data(), last.size()), 172);
    // Decode adds to what is already held: one record from each of the two calls makes 2. Call
    // Clear before a reuse that should start from nothing.
    EXPECT_EQ(other.GetRecordCount(), 2u);
    EXPECT_EQ(other.GetRouterId(), 1u);
}

TEST(LSPOAMMessages, EdgesAndShortBuffers)
{
    LSPOAMGeneralLearnedInfoMessage general;
    const Bytes empty = ReplyHeader(3, 4, 0, 1);
    EXPECT_EQ(general.Decode(empty.data(), empty.size()), 12);
    EXPECT_TRUE(general.IsLastFragment());
    EXPECT_EQ(general.GetRecordCount(), 0u);
    // The field counts as last when it is 1. Another non-zero value, such as 2, does not end the
    // answer.
    const Bytes two = ReplyHeader(3, 4, 0, 2);
    EXPECT_EQ(general.Decode(two.data(), two.size()), 12);
    EXPECT_FALSE(general.IsLastFragment());

    // A record announced but not present: nothing is kept.
    const Bytes cut = Join({ReplyHeader(5, 6, 2, 1), GeneralRecord(1, 0)});
    EXPECT_EQ(general.Decode(cut.data(), cut.size()), -1);
    // The router id is still 3 from the decode before, not the 5 in the refused buffer, so a short
    // reply leaves the earlier header values in place.
    EXPECT_EQ(general.GetRouterId(), 3u);
    EXPECT_FALSE(general.IsLastFragment());
    EXPECT_EQ(general.GetRecordCount(), 0u);
    EXPECT_EQ(general.Decode(cut.data(), 11), -1);

    LSPOAMTraceRouteLearnedInfoMessage trace;
    const Bytes traces = Join({ReplyHeader(1, 1, 2, 1), TraceRecord(1), TraceRecord(3)});
    // The second record starts where the first one's hops end: 152 + 8 bytes for one hop, then 152
    // + 24 for three.
    EXPECT_EQ(trace.Decode(traces.data(), traces.size()), 12 + 160 + 176);
    EXPECT_EQ(trace.GetTypedRecord(1)->GetHopCount(), 3);
}

// Opens both layers of a message for the host. The outer one carries type and client, and its data
// holds a serialized inner message with the protocol name, the subtype and the untouched payload.
TEST(LSPOAMMessages, HostMessages)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("client-7");
    client.SetId(7);
    const Bytes payload = Join({ReplyHeader(1, 1, 1, 1), TraceRecord(1)});
    const EmProto_EBlob blob(payload.data(), static_cast<unsigned>(payload.size()));
    struct Case {
        void (*build)(EmProto_eHal::EmProto_EOutgoingMessage&, const std::string&,
                      const EmProto_eHal::EmProto_EClientID&, const EmProto_EBlob&);
        uint32_t subType;
    };
    for (const Case& c : {Case{&BuildGeneralLearnedInfoOutgoingMessage, 39},
                          Case{&BuildTriggeredPingLearnedInfoOutgoingMessage, 40},
                          Case{&BuildTraceRouteLearnedInfoOutgoingMessage, 41}}) {
        EmProto_eHal::EmProto_EOutgoingMessage message;
        c.build(message, "LSPOAM", client, blob);
        EXPECT_EQ(message.GetType(), 2u);
        EXPECT_EQ(message.GetClientId(), client);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage inner;
        EmProto_EArchive ar = Reader(message.GetData());
        ar >> inner;
        EXPECT_EQ(inner.GetType(), 5u);
        EXPECT_EQ(inner.GetSubType(), c.subType);
        EXPECT_EQ(inner.GetProtocolName(), "LSPOAM");
        EXPECT_EQ(Bytes(inner.GetData().GetData(), inner.GetData().GetData() + inner.GetData().GetSize()), payload);
    }
}

// ---- CPF tables ----

namespace {

// Builds a reply of 28 fixed bytes, then the ids, then the records. The record count precedes the
// id count although the ids come first in the body, so take care not to swap the two.
Bytes CpfReply(uint16_t infoType, uint16_t flags, uint8_t last, const std::vector<uint32_t>& ids,
               const std::vector<Bytes>& records, uint16_t reserved = 0)
{
    Bytes m{0, 0, 2, 3, 0, 0, 0, 0};  // message header
    Put32(m, 0x11223344);             // context
    Put16(m, reserved);
    Put16(m, infoType);
    Put16(m, flags);
    m.push_back(last);
    m.push_back(0);
    Put32(m, static_cast<uint32_t>(records.size()));
    Put32(m, static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids) Put32(m, id);
    for (const Bytes& r : records) m.insert(m.end(), r.begin(), r.end());
    return m;
}

// Builds a record of a given size that is zero except for its type and the listed fields, each
// given as offset and value. Callers must keep every offset plus its value within size, as nothing
// is checked here.
Bytes CpfRecord(uint16_t type, std::size_t size, std::initializer_list<std::pair<std::size_t, uint32_t>> words,
                std::initializer_list<std::pair<std::size_t, std::string>> texts = {})
{
    Bytes r(size, 0);
    r[0] = static_cast<uint8_t>(type >> 8);
    r[1] = static_cast<uint8_t>(type);
    for (const auto& [at, value] : words) {
        Bytes w;
        Put32(w, value);
        std::copy(w.begin(), w.end(), r.begin() + static_cast<long>(at));
    }
    for (const auto& [at, text] : texts) std::memcpy(&r[at], text.data(), text.size());
    return r;
}

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace lspoam_learned_test {

// Gives each test its own port, handler and recorder. The recorder takes the place of the
// process-wide CPF messaging, where the answers can be inspected.
struct CpfFixture : ::testing::Test {
    CpfRecorder cpf;
    EPort port;
    std::unique_ptr<LSPOAMProtocolHandler> handler;
    void SetUp() override
    {
        port.SetPortNumber(3);
        handler = std::make_unique<LSPOAMProtocolHandler>(&port, nullptr);
        EmProto_SetCPFMessaging(&cpf);
    }
    // The messaging pointer is global and the recorder is a member of the fixture, so it must be
    // taken back before the fixture is destroyed.
    void TearDown() override { EmProto_SetCPFMessaging(nullptr); }
};

TEST_F(CpfFixture, GeneralReplyFillsThreeTables)
{
    ELSPOAMLearnedInfo info(handler.get());
    const std::vector<uint32_t> ids{0, 101, 1, 102, 2};
    // Type 101 records go to the BFD table and type 100 records to the ping table. Mixing them
    // checks that each table keeps arrival order: 77 before 78.
    const Bytes reply = CpfReply(0, 0, 1, ids,
                                 {CpfRecord(101, 814, {{10, 0x0A000001}, {658, 77}}, {{18, "fec-a"}}),
                                  CpfRecord(100, 1094, {{14, 0x0A000002}, {810, 5}}, {{426, "1.500"}}),
                                  CpfRecord(101, 814, {{658, 78}})});
    ASSERT_TRUE(info.HandleLspoamCPFLearnedResponseMsg(reply.data(), reply.size()));
    const auto answers = cpf.Answers();
    ASSERT_EQ(answers.size(), 1u);
    const LearnedTables& a = answers[0];
    EXPECT_EQ(a.port, 3u);
    EXPECT_EQ(a.kind, 20);
    EXPECT_EQ(a.ids, ids);
    EXPECT_EQ(a.complete, 1);
    // Each entry is a table name and its row count. The third table is reported even though it has
    // no rows.
    EXPECT_EQ(a.tables, (std::vector<std::string>{"LspoamLspPingLearnedInfo:1", "LspoamMplsBfdLearnedInfo:2",
                                                  "LspoamSbfdLearnedInfo:0"}));
    EXPECT_EQ(a.cells.at("LspoamMplsBfdLearnedInfo/myDiscriminator"), (std::vector<std::string>{"77", "78"}));
    EXPECT_EQ(a.cells.at("LspoamMplsBfdLearnedInfo/myIpAddress")[0], "10.0.0.1");
    EXPECT_EQ(a.cells.at("LspoamMplsBfdLearnedInfo/fec")[0], "fec-a");
    EXPECT_EQ(a.cells.at("LspoamMplsBfdLearnedInfo/fec")[1], "");  // 128 NUL bytes
    EXPECT_EQ(a.cells.at("LspoamLspPingLearnedInfo/peerIpAddress")[0], "10.0.0.2");
    EXPECT_EQ(a.cells.at("LspoamLspPingLearnedInfo/pingAttempts")[0], "5");
    EXPECT_EQ(a.cells.at("LspoamLspPingLearnedInfo/minRTT")[0], "1.500");
    EXPECT_EQ(a.cells.count("LspoamLspPingLearnedInfo/cvinUse"), 1u);

    // No records: three empty tables, complete only with the last flag.
    const Bytes none = CpfReply(0, 0, 0, ids, {});
    ASSERT_TRUE(info.HandleLspoamCPFLearnedResponseMsg(none.data(), none.size()));
    EXPECT_EQ(cpf.Answers().back().complete, 0);
    EXPECT_EQ(cpf.Answers().back().tables.size(), 3u);
}

// Each reply breaks one rule of an otherwise well-formed one. The final check shows that a refusal
// happens before anything is passed on, so no partial tables go out.
TEST_F(CpfFixture, RejectedReplies)
{
    ELSPOAMLearnedInfo info(handler.get());
    const std::vector<uint32_t> ids{1, 2};
    const Bytes rejected[] = {
        CpfReply(0, 0x0200, 1, ids, {}),                                 // marked invalid
        CpfReply(0, 0, 1, ids, {}, 1),                                   // reserved not 0
        CpfReply(2, 0, 1, ids, {}),                                      // a request type
        CpfReply(0, 0, 1, ids, {CpfRecord(103, 190, {})}),               // a responder record
        CpfReply(1, 0, 1, ids, {CpfRecord(100, 1094, {})}),              // a general record
        CpfReply(0, 0, 1, ids, {CpfRecord(100, 1000, {})}),              // cut short
    };
    for (const Bytes& reply : rejected) EXPECT_FALSE(info.HandleLspoamCPFLearnedResponseMsg(reply.data(), reply.size()));
    Bytes lying = CpfReply(0, 0, 1, ids, {});
    // Byte 27 is the low byte of the id count, raising it from 2 to 200 while the buffer stays the
    // same.
    lying[27] = 200;  // more ids than present
    EXPECT_FALSE(info.HandleLspoamCPFLearnedResponseMsg(lying.data(), lying.size()));
    // A length of 20 ends just before the two counts, so they may not be read even though the
    // buffer itself goes on.
    EXPECT_FALSE(info.HandleLspoamCPFLearnedResponseMsg(lying.data(), 20));
    EXPECT_TRUE(cpf.Answers().empty());
}

TEST_F(CpfFixture, ResponderRequestCompletesWithTheLastResponder)
{
    ELSPOAMLearnedInfo info(handler.get());
    EXPECT_FALSE(handler->VeskGetSBFDResponderLearnedInfo({1, 2}, {1}));  // not parallel
    // Starts the countdown at three. A reply with its last flag set takes one off, and the request
    // stays active until none is left.
    handler->BeginResponderRequest(3);  // three responders asked
    EXPECT_TRUE(handler->IsResponderRequestActive());
    const Bytes record = CpfRecord(103, 190, {{10, 0x0A000001}, {26, 9}, {30, 1}, {34, 250}, {182, 4}, {186, 5}},
                                   {{54, "P=0| F=0| C=0| A=0| D=0| "}});
    const std::vector<uint32_t> ids{0, 101, 4, 102, 5};
    // A reply without its last flag does not count; the third last one ends
    // the request.
    for (uint8_t last : {0, 1, 1, 1}) {
        const Bytes reply = CpfReply(1, 0, last, ids, {record});
        ASSERT_TRUE(info.HandleLspoamCPFLearnedResponseMsg(reply.data(), reply.size()));
    }
    const auto answers = cpf.Answers();
    ASSERT_EQ(answers.size(), 4u);
    std::vector<int> flags;
    for (const auto& a : answers) flags.push_back(a.complete);
    // The pending count goes 3, 2, 1, 0 over the four replies. The tables are passed on each time,
    // but complete is set just when the count reaches 0, not for each responder's own last flag.
    EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_FALSE(handler->IsResponderRequestActive());
    EXPECT_EQ(handler->GetPendingResponderReplies(), 0u);
    const LearnedTables& a = answers.back();
    EXPECT_EQ(a.tables, std::vector<std::string>{"lspoamSbfdResponderLearnedInfo:1"});
    EXPECT_EQ(a.cells.at("lspoamSbfdResponderLearnedInfo/myIpAddress")[0], "10.0.0.1");
    EXPECT_EQ(a.cells.at("lspoamSbfdResponderLearnedInfo/age")[0], "9");
    EXPECT_EQ(a.cells.at("lspoamSbfdResponderLearnedInfo/timeSinceLastRequest")[0], "250");
    EXPECT_EQ(a.cells.at("lspoamSbfdResponderLearnedInfo/replyingState")[0], "1");
    EXPECT_EQ(a.cells.at("lspoamSbfdResponderLearnedInfo/lspoamInterfaceIndex")[0], "5");
    EXPECT_EQ(a.cells.at("lspoamSbfdResponderLearnedInfo/receivedPeerFlag")[0], "P=0| F=0| C=0| A=0| D=0| ");

    // An unknown kind changes nothing of the countdown.
    handler->BeginResponderRequest(2);
    // This reply has its last flag set, so it would bring the count down to 1 if the countdown ran
    // before the type was checked.
    const Bytes wrong = CpfReply(2, 0, 1, ids, {record});
    EXPECT_FALSE(info.HandleLspoamCPFLearnedResponseMsg(wrong.data(), wrong.size()));
    EXPECT_EQ(handler->GetPendingResponderReplies(), 2u);
}

}  // namespace lspoam_learned_test
