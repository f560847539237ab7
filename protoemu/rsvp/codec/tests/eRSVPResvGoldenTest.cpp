// Resv messages of every reservation style and of the shapes a flow
// descriptor takes (several senders, senders without a LABEL or a
// RECORD_ROUTE, IPv6 and P2MP FILTER_SPECs with their S2L sub-LSPs, the
// optional objects ahead of the STYLE) encode to fixed bytes. Each is also
// written behind bytes a blob already holds, into a blob with room to spare
// and into one with too little, and again into the blob of its last encode:
// every course writes the same bytes. A Resv that lacks a mandatory object
// writes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "eRSVPResvMessages.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;
using namespace rsvptest::fixture;

namespace resvgolden {

// Sets the objects that each Resv here needs ahead of its flow descriptor, which the caller adds.
// The session comes by address and may be a local or a temporary of the caller, gone before the
// Resv is encoded, so the builders rely on SetSession keeping its own copy.
Resv Base(uint8_t style, const ObjSession& session)
{
    Resv r;
    r.SetSession(&session);
    r.SetRsvpHop(IngressHop());
    r.SetTimeValues(Time());
    r.SetStyle(Style(style));
    return r;
}

Resv Base(uint8_t style)
{
    return Base(style, Session());
}

// A null label or route leaves that object out of the entry. The filter is a reference because
// each sender built here has one.
FilterSpecDescriptor Sender(const ObjFilterSpec& filter, const ObjLabel* label, const ObjRecordRoute* route)
{
    FilterSpecDescriptor entry;
    entry.SetFilterSpec(filter);
    if (label != nullptr) entry.SetLabel(*label);
    if (route != nullptr) entry.SetRecordRoute(*route);
    return entry;
}

// In FF style each sender has a FLOWSPEC of its own. The first sender is set on the descriptor
// itself and the others are added as entries. The length adds up as 52 bytes up to the STYLE, then
// 76, 56 and 48 for the senders, together 232 or 00 E8.
Resv FFOfThreeSenders()
{
    Resv r = Base(ObjStyle::kStyleFF);
    FFFlowDescriptor ff;
    const ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    ff.SetFlowSpec(&flow);
    ff.SetFilterSpec(Filter("1.1.1.1", 1));
    ff.SetLabel(Label(1000));
    ff.SetRecordRoute(RecordRoute({"20.1.1.2", "2.2.2.2"}));
    FFFlowDescriptor::SenderEntry second;
    // A second rate makes the FLOWSPECs tell the senders apart: 125000 is 47 F4 24 00 as a float
    // and 250000 is 48 74 24 00.
    const ObjControlledLoadFlowSpec secondFlow = FlowSpec(250000);
    second.SetFlowSpec(&secondFlow);
    second.SetFilterSpec(Filter("1.1.1.2", 2));
    second.SetLabel(Label(1001));
    ff.AddEntry(second);
    // No LABEL and no RECORD_ROUTE.
    FFFlowDescriptor::SenderEntry third;
    // The same FLOWSPEC as the first sender's, which is still written in full for this one.
    third.SetFlowSpec(&flow);
    third.SetFilterSpec(Filter("1.1.1.3", 3));
    ff.AddEntry(third);
    r.SetFlowDescriptor(ff);
    return r;
}

// A wildcard descriptor ends with its FLOWSPEC, as it names no sender: 52 bytes up to the STYLE
// and 36 for the FLOWSPEC make 88, or 00 58.
Resv WildcardFilter()
{
    Resv r = Base(ObjStyle::kStyleWF);
    WFFlowDescriptor wf;
    const ObjControlledLoadFlowSpec flow = Bucket(ObjControlledLoadFlowSpec());
    wf.SetFlowSpec(&flow);
    r.SetFlowDescriptor(wf);
    return r;
}

// In SE style one FLOWSPEC serves all the senders, and each entry adds its FILTER_SPEC and what it
// has of LABEL and RECORD_ROUTE. Behind the first 88 bytes the entries take 48, 40 and 20,
// together 196 or 00 C4.
Resv SEOfThreeSenders()
{
    Resv r = Base(ObjStyle::kStyleSE);
    SEFlowDescriptor se;
    const ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    se.SetFlowSpec(&flow);
    const ObjLabel first = Label(1000);
    const ObjLabel third = Label(1002);
    // Three addresses at 8 bytes each and the 4-byte header give a RECORD_ROUTE of 28 bytes, the
    // 00 1C in the row.
    const ObjRecordRoute route = RecordRoute({"20.1.1.2", "20.2.2.2", "2.2.2.2"});
    se.AddEntry(Sender(Filter("1.1.1.1", 1), &first, &route));
    // The second without a LABEL, the third without a RECORD_ROUTE.
    se.AddEntry(Sender(Filter("1.1.1.1", 2), nullptr, &route));
    se.AddEntry(Sender(Filter("1.1.1.1", 3), &third, nullptr));
    r.SetFlowDescriptor(se);
    return r;
}

// An SE descriptor without entries is still encoded and stops after the FLOWSPEC. This differs
// from a first entry whose FILTER_SPEC is left out, for which the test of mandatory objects
// expects nothing to be written.
Resv SEOfNoSender()
{
    Resv r = Base(ObjStyle::kStyleSE);
    SEFlowDescriptor se;
    const ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    se.SetFlowSpec(&flow);
    r.SetFlowDescriptor(se);
    return r;
}

// Covers the three IPv6 forms of the FILTER_SPEC in one message, C-Types 8, 2 and 3. All take 24
// bytes and differ in the last four: the LSP id, the port or the flow label.
Resv SEOfIPv6Senders()
{
    ObjLSPTunnelSession session(ObjSession::kCTypeLspTunnelIPv6);
    session.SetEndPoint(Ip("2001:db8::2"));
    session.SetTunnelId(5);
    session.SetExtendedTunnelId(Ip("2001:db8::1"));
    Resv r = Base(ObjStyle::kStyleSE, session);
    SEFlowDescriptor se;
    const ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    se.SetFlowSpec(&flow);
    const ObjLabel label = Label(2000);
    ObjFilterSpec tunnel(ObjFilterSpec::kCTypeLspTunnelIPv6);
    tunnel.SetSenderAddress(Ip("2001:db8::1"));
    tunnel.SetLspId(1);
    se.AddEntry(Sender(tunnel, &label, nullptr));
    ObjFilterSpec port(ObjFilterSpec::kCTypeIPv6);
    port.SetSenderAddress(Ip("2001:db8::3"));
    // 4000 is 0F A0 and stands in the last two bytes, behind two zero bytes.
    port.SetSrcPort(4000);
    se.AddEntry(Sender(port, nullptr, nullptr));
    ObjFilterSpec flowLabel(ObjFilterSpec::kCTypeIPv6FlowLabel);
    flowLabel.SetSenderAddress(Ip("2001:db8::4"));
    // The flow label 0x12345 is written as 00 01 23 45.
    flowLabel.SetFlowLabel(0x12345);
    se.AddEntry(Sender(flowLabel, nullptr, nullptr));
    r.SetFlowDescriptor(se);
    return r;
}

// The order of the setters is not the order on the wire. MESSAGE_ID is written ahead of the
// SESSION, and RESV_CONFIRM, SCOPE and POLICY_DATA between TIME_VALUES and STYLE, though all four
// are set after the rest. They add 12 + 8 + 8 + 8 bytes to the 168 of the plain message, giving
// 204 or 00 CC.
Resv SEWithEveryOptionalObject()
{
    Resv r = IngressSEResv();
    ObjMessageId id;
    id.SetEpoch(7);
    id.SetMessageId(200);
    r.SetMessageId(id);
    ObjResvConfirm confirm;
    confirm.SetAddress(Ip("2.2.2.2"));
    r.SetResvConfirm(confirm);
    ObjScope scope;
    scope.AddAddress(Ip("1.1.1.1"));
    r.SetScope(scope);
    ObjPolicyData policy;
    const unsigned char data[] = {1, 2, 3, 4};
    // Four bytes of data fill the object to 8 bytes without padding.
    policy.SetData(EmProto_EBlob(data, sizeof data));
    r.AddPolicyData(policy);
    return r;
}

// The 13 and 12 passed here are the C-Types of the P2MP session and FILTER_SPEC, seen as 01 0D and
// 0A 0C in the row. Each sub-LSP is written behind the LABEL of its own sender, before the next
// FILTER_SPEC.
Resv SEOfP2MPSenders()
{
    Resv r = Base(ObjStyle::kStyleSE, Session(13));
    SEFlowDescriptor se;
    const ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    se.SetFlowSpec(&flow);
    for (uint16_t lsp : {1, 2}) {
        // Gives label 1000 to LSP 1 and 1001 to LSP 2, the 03 E8 and 03 E9 of the row.
        const ObjLabel label = Label(999 + lsp);
        FilterSpecDescriptor entry = Sender(Filter("1.1.1.1", lsp, 12), &label, nullptr);
        S2LSubLspFlowDescriptor leaf;
        leaf.SetS2LSubLsp(Leaf(lsp == 1 ? "3.3.3.3" : "4.4.4.4"));
        if (lsp == 2) {
            const ObjExplicitRoute srro = Route({"20.1.1.2", "4.4.4.4"});
            // Only the second sub-LSP has a secondary record route, so both shapes are covered.
            // The route is a local of this block and is gone before the message is encoded, so the
            // leaf must keep a copy.
            leaf.SetSecondaryRecordRoute(&srro);
        }
        // The parts are put together from the inside out: the leaf is complete before it joins its
        // sender, and the sender before it joins the descriptor.
        entry.AddS2LSubLspFlowDescriptor(leaf);
        se.AddEntry(entry);
    }
    r.SetFlowDescriptor(se);
    return r;
}

// Objects left out by their flag are not written.
Resv SEWithObjectsLeftOut()
{
    Resv r = IngressSEResv();
    // The pointer leads into the descriptor that r holds, so the changes below act on the message
    // that is returned.
    SEFlowDescriptor* se = r.GetSEFlowDescriptor();
    // The object stays set and is only marked as left out. Without this LABEL of 8 bytes and the
    // RECORD_ROUTE of 20 below, the message shrinks from 168 to 140 bytes, or 00 8C.
    se->GetEntry(0)->GetLabel()->SetIncluded(false);
    se->GetEntry(1)->GetRecordRoute()->SetIncluded(false);
    return r;
}

// One case: its name for the trace, a function that builds a new Resv at each call, and the
// expected message as text. The text is compared as it stands with what Hex gives, so it must keep
// the upper case and the single spaces.
struct Row {
    const char* name;
    std::function<Resv()> make;
    const char* bytes;
};

// Each row starts with the common header: 10 for version 1 without flags, 02 for Resv, two bytes
// of checksum, the TTL 40, a zero byte and the length. In the first row 00 78 is 120 bytes. A
// change to a fixture changes the checksum as well as the object's bytes. The table of capacity
// fingerprints pairs with this one by index, so a row added or moved here needs the same there.
const Row kRows[] = {
    {"FF of one sender", FFResv,
     "10 02 F3 2D 40 00 00 78 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 03 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 0A 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 0C 15 01 01 08 14 01 01 02 20 00"},
    {"FF of three senders, the third without LABEL and RECORD_ROUTE", FFOfThreeSenders,
     "10 02 41 19 40 00 00 E8 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 0A 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00 "
     "00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 48 74 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 "
     "00 00 05 DC 00 0C 0A 07 01 01 01 02 00 00 00 02 00 08 10 01 00 00 03 E9 00 24 09 02 00 00 00 07 "
     "05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 "
     "01 01 01 03 00 00 00 03"},
    {"WF, one FLOWSPEC", WildcardFilter,
     "10 02 5D E9 40 00 00 58 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 11 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {"SE of two senders", IngressSEResv,
     "10 02 3D 2F 40 00 00 A8 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00 "
     "00 0C 0A 07 01 01 01 01 00 00 00 02 00 08 10 01 00 00 03 E9 00 14 15 01 01 08 14 01 01 02 20 00 "
     "01 08 02 02 02 02 20 00"},
    {"SE of three senders, one without LABEL, one without RECORD_ROUTE", SEOfThreeSenders,
     "10 02 C3 51 40 00 00 C4 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 1C 15 01 01 08 14 01 01 02 20 00 01 08 14 02 02 02 20 00 "
     "01 08 02 02 02 02 20 00 00 0C 0A 07 01 01 01 01 00 00 00 02 00 1C 15 01 01 08 14 01 01 02 20 00 "
     "01 08 14 02 02 02 20 00 01 08 02 02 02 02 20 00 00 0C 0A 07 01 01 01 01 00 00 00 03 00 08 10 01 "
     "00 00 03 EA"},
    {"SE of no sender", SEOfNoSender,
     "10 02 5E 68 40 00 00 58 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC"},
    {"SE of IPv6 senders", SEOfIPv6Senders,
     "10 02 16 2F 40 00 00 C0 00 28 01 08 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 05 "
     "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 "
     "00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 "
     "44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 18 0A 08 20 01 0D B8 00 00 00 00 00 00 00 00 "
     "00 00 00 01 00 00 00 01 00 08 10 01 00 00 07 D0 00 18 0A 02 20 01 0D B8 00 00 00 00 00 00 00 00 "
     "00 00 00 03 00 00 0F A0 00 18 0A 03 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 04 00 01 23 45"},
    {"SE with MESSAGE_ID, RESV_CONFIRM, SCOPE and POLICY_DATA", SEWithEveryOptionalObject,
     "10 02 F7 07 40 00 00 CC 00 0C 17 01 00 00 00 07 00 00 00 C8 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 0F 01 02 02 02 02 "
     "00 08 07 01 01 01 01 01 00 08 0E 01 01 02 03 04 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 "
     "05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 "
     "01 01 01 01 00 00 00 01 00 08 10 01 00 00 03 E8 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 "
     "02 02 20 00 00 0C 0A 07 01 01 01 01 00 00 00 02 00 08 10 01 00 00 03 E9 00 14 15 01 01 08 14 01 "
     "01 02 20 00 01 08 02 02 02 02 20 00"},
    {"SE of P2MP senders with S2L sub-LSPs", SEOfP2MPSenders,
     "10 02 83 80 40 00 00 B4 00 10 01 0D 00 00 00 07 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 14 0A 0C 01 01 01 01 "
     "00 00 00 01 01 01 01 01 00 00 00 01 00 08 10 01 00 00 03 E8 00 08 32 01 03 03 03 03 00 14 0A 0C "
     "01 01 01 01 00 00 00 02 01 01 01 01 00 00 00 01 00 08 10 01 00 00 03 E9 00 08 32 01 04 04 04 04 "
     "00 14 C9 02 01 08 14 01 01 02 20 00 01 08 04 04 04 04 20 00"},
    {"SE with a LABEL and a RECORD_ROUTE left out", SEWithObjectsLeftOut,
     "10 02 C1 68 40 00 00 8C 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00 00 0C 0A 07 01 01 01 01 "
     "00 00 00 02 00 08 10 01 00 00 03 E9"},
};

}  // namespace resvgolden

TEST(RSVPResvGolden, EveryStyleAndShapeEncodesToItsBytes)
{
    for (const resvgolden::Row& row : resvgolden::kRows) {
        SCOPED_TRACE(row.name);
        Resv r = row.make();
        const std::string golden = row.bytes;
        EXPECT_EQ(Hex(EncodedMessage(r)), golden);
        // The expected length is taken from the golden text and not from the encoder, so the
        // return value of Encode is checked on its own.
        const uint32_t length = static_cast<uint32_t>(Bytes(golden).GetSize());

        // Again into the blob of the last encode.
        EmProto_EBlob again;
        EXPECT_EQ(r.Encode(again, 0), length);
        // Encoding at offset 0 again must replace the message and not append to it, so the blob
        // still equals the golden bytes after the second call.
        EXPECT_EQ(r.Encode(again, 0), length);
        EXPECT_EQ(Hex(again), golden);

        // Behind 3 bytes the blob holds, with no room, exact room, room to
        // spare and too little room for the message.
        const std::string prefix = "AA BB CC";
        // For the message of 120 bytes the capacities are -877, 123, 187 and 122. The first stands
        // for a blob that is given no room beforehand, and the last is one byte short.
        for (const int extra : {-1000, 0, 64, -1}) {
            SCOPED_TRACE(extra);
            EmProto_EBlob blob = Bytes(prefix);
            const int capacity = 3 + static_cast<int>(length) + extra;
            // A capacity of 3 or less is skipped, which also keeps a negative one from turning
            // into a huge unsigned number. The three bytes already held must survive the call, as
            // the comparison below expects them.
            if (capacity > 3) blob.SetCapacity(static_cast<unsigned>(capacity), true);
            // The returned length leaves out the 3 bytes in front. As the golden bytes are
            // unchanged here, the length and checksum in the header cover the message alone,
            // wherever it starts.
            EXPECT_EQ(r.Encode(blob, 3), length);
            EXPECT_EQ(Hex(blob), prefix + " " + golden);
        }

        // Over a longer message held in the blob: the blob ends with this one.
        EmProto_EBlob longer = EncodedMessage(*std::make_unique<Resv>(resvgolden::SEWithEveryOptionalObject()));
        // The blob held 204 bytes. When a message of 120 is written over them, the blob must
        // shrink to 120, or the tail of the old message would follow the new one.
        EXPECT_EQ(r.Encode(longer, 0), length);
        EXPECT_EQ(Hex(longer), golden);
    }
}

TEST(RSVPResvGolden, AResvWithoutAMandatoryObjectWritesNothing)
{
    // An object can be missing in two ways, not set at all or set but marked as left out, and the
    // encoder must treat both alike. The cases change an SE Resv that is otherwise complete, so
    // the one missing object is the reason for the failure.
    const std::vector<std::pair<const char*, std::function<void(Resv&)>>> cases = {
        {"no SESSION", [](Resv& r) { r.SetSession(nullptr); }},
        {"SESSION left out", [](Resv& r) { r.GetSession()->SetIncluded(false); }},
        {"RSVP_HOP left out", [](Resv& r) { r.GetRsvpHop()->SetIncluded(false); }},
        {"TIME_VALUES left out", [](Resv& r) { r.GetTimeValues()->SetIncluded(false); }},
        {"STYLE left out", [](Resv& r) { r.GetStyle()->SetIncluded(false); }},
        {"first FILTER_SPEC left out",
         [](Resv& r) { r.GetSEFlowDescriptor()->GetEntry(0)->GetFilterSpec()->SetIncluded(false); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        // Built anew for each case, so that what one case takes away is back for the next.
        Resv r = IngressSEResv();
        spoil(r);
        EmProto_EBlob blob = Bytes("AA BB");
        EXPECT_EQ(r.Encode(blob, 2), 0u);
        // A refused message returns 0 and leaves the bytes held in front as they were, with
        // nothing of the message behind them.
        EXPECT_EQ(Hex(blob), "AA BB");
        EmProto_EBlob roomy;
        // Room is reserved but the blob is empty. With enough room the encoder could write a part
        // before it finds an object missing, and the size must still be 0 afterwards.
        roomy.SetCapacity(512, false);
        EXPECT_EQ(r.Encode(roomy, 0), 0u);
        EXPECT_EQ(roomy.GetSize(), 0u);
    }
    // The second sender's FILTER_SPEC is not required.
    Resv r = IngressSEResv();
    // Only the first entry of an SE descriptor must have its FILTER_SPEC, so this message is still
    // encoded.
    r.GetSEFlowDescriptor()->GetEntry(1)->GetFilterSpec()->SetIncluded(false);
    EXPECT_GT(EncodedMessage(r).GetSize(), 0u);
    // An FF Resv's first sender needs its FILTER_SPEC, and every entry its own.
    Resv ff = resvgolden::FFOfThreeSenders();
    // The first FF sender lives on the descriptor itself, so its FILTER_SPEC is reached directly
    // and not through an entry.
    ff.GetFFFlowDescriptor()->GetFilterSpec()->SetIncluded(false);
    EXPECT_EQ(EncodedMessage(ff).GetSize(), 0u);
}

namespace resvgolden {

// Each row's fingerprints of every capacity (AtStartAndBehind).
const CapacityRow kResvCapacityRows[] = {
    {"FF of one sender", 0x5386105B8BB54DADu, 0x2E887E5EC997EBE0u},
    {"FF of three senders, the third without LABEL and RECORD_ROUTE", 0x4CE7D90DEFC95A8Du, 0xC287FAAF3FA7F900u},
    {"WF, one FLOWSPEC", 0x85EED267AEA28134u, 0xBF2F2D56CF0BC2D9u},
    {"SE of two senders", 0x14E02356415275D4u, 0x7941532F48A1FB99u},
    {"SE of three senders, one without LABEL, one without RECORD_ROUTE", 0x53540A9D88BEFC6Fu, 0xEBE7932971BB7642u},
    {"SE of no sender", 0x49573389A0FE19D8u, 0x131F74F675FA29D5u},
    {"SE of IPv6 senders", 0x63A1748276113EACu, 0x927A5AE7B034FC81u},
    {"SE with MESSAGE_ID, RESV_CONFIRM, SCOPE and POLICY_DATA", 0x7078BE95DC42E40Du, 0x94A7A44FC1FB9E20u},
    {"SE of P2MP senders with S2L sub-LSPs", 0xB80E8BDE040F7D19u, 0xF899BECA51089794u},
    {"SE with a LABEL and a RECORD_ROUTE left out", 0xD7F1B3461DCCFD9Bu, 0x2DE8042B8D967B16u},
};

}  // namespace resvgolden

// Extends the four capacities of the golden test: AtStartAndBehind encodes the message into blobs
// of different capacity, at the start and behind held bytes, and sums up each course in one
// number.
TEST(RSVPResvGolden, EveryCapacityTakesTheSameCourse)
{
    using namespace resvgolden;
    // The loop reads both tables with one index, so tables of different size must end the test
    // here.
    ASSERT_EQ(std::size(kResvCapacityRows), std::size(kRows));
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(kRows[i].name);
        // Compares the names as text, so that a row moved in only one of the tables is reported as
        // such and not just as a wrong fingerprint.
        EXPECT_STREQ(kResvCapacityRows[i].name, kRows[i].name);
        Resv r = kRows[i].make();
        const uint32_t length = static_cast<uint32_t>(Bytes(kRows[i].bytes).GetSize());
        // The lambda encodes the same r again and again, with the blob and offset the helper
        // chooses, so the result depends on Encode leaving the message fit to be encoded once
        // more.
        const CapacityFingerprints f =
            AtStartAndBehind(length, [&](EmProto_EBlob& b, uint32_t at) { return r.Encode(b, at); });
        // A fingerprint is a single 64-bit number: a mismatch tells that a result changed, but not
        // at which capacity or byte.
        EXPECT_EQ(f.atStart, kResvCapacityRows[i].atStart);
        EXPECT_EQ(f.behind, kResvCapacityRows[i].behind);
    }
}
