// The field readers of a received Path and Resv: the values of the ingress
// pair read in place, and a table of received messages with objects of
// the wrong length, of other C-Types, cut by the message's end or left
// out, each read by the readers as the message's objects read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "eRSVPMessageView.h"
#include "eRSVPReceivedFields.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpFieldsOracle.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;

namespace receivedfields {

template <class M, M (*Make)()>
EmProto_EBlob Built()
{
    M m = Make();
    return EncodedMessage(m);
}

}  // namespace receivedfields

using receivedfields::Built;

TEST(RSVPReceivedFields, TheIngressPathReadsInPlace)
{
    const EmProto_EBlob bytes = Built<Path, fixture::IngressPath>();
    const MessageView view(bytes, 0);
    const PathFields p(view);
    EXPECT_TRUE(p.IsValid());
    const SessionFields session = p.GetSession();
    ASSERT_TRUE(session.IsRead());
    EXPECT_EQ(session.GetEndPointV4(), 0x02020202u);
    EXPECT_EQ(session.GetTunnelId(), 5);
    EXPECT_EQ(session.GetExtendedTunnelIdV4(), 0x01010101u);
    EXPECT_EQ(p.GetRsvpHop().GetAddressV4(), 0x14010101u);
    EXPECT_EQ(p.GetRsvpHop().GetHandle(), 0u);
    EXPECT_EQ(p.GetTimeValues().GetRefreshPeriod(), 30000u);
    std::vector<uint32_t> hops;
    EXPECT_EQ(p.GetExplicitRoute().ForEach([&](const RouteFields::Subobject& hop) { hops.push_back(hop.GetIPv4()); }),
              4u);
    EXPECT_EQ(hops, (std::vector<uint32_t>{0x14010102, 0x14020202, 0x14030303, 0x02020202}));
    EXPECT_TRUE(p.GetExplicitRoute().IsWellFormed());
    EXPECT_EQ(p.GetLabelRequest().GetL3Pid(), 0x0800);
    EXPECT_EQ(p.GetSessionAttribute().GetSetupPriority(), 7);
    EXPECT_EQ(p.GetSessionAttribute().GetName(), "tunnel5");
    EXPECT_EQ(p.GetMessageId().GetMessageId(), 0x64u);
    EXPECT_EQ(p.GetFastReroute().GetHopLimit(), 16);
    EXPECT_EQ(p.GetSenderTemplate().GetAddressV4(), 0x01010101u);
    EXPECT_EQ(p.GetSenderTemplate().GetLspId(), 1);
    IntServFields::TokenBucket bucket;
    ASSERT_TRUE(p.GetSenderTSpec().GetTokenBucket(bucket));
    EXPECT_TRUE(p.GetAdSpec().IsRead());
    EXPECT_EQ(p.GetRecordRoute().GetCount(), 1u);
    std::unique_ptr<Message> m = view.MakeMessage();
    EXPECT_EQ(PathFieldMismatches(view, static_cast<Path&>(*m)), "");
}

TEST(RSVPReceivedFields, TheIngressSEResvReadsInPlace)
{
    const EmProto_EBlob bytes = Built<Resv, fixture::IngressSEResv>();
    const MessageView view(bytes, 0);
    const ResvFields r(view);
    EXPECT_TRUE(r.IsValid());
    EXPECT_EQ(r.GetSession().GetTunnelId(), 5);
    EXPECT_EQ(r.GetStyle().GetOptionVector() & 0x1F, 0x12u);
    ASSERT_EQ(r.GetSenderCount(), 2u);
    EXPECT_TRUE(r.GetSender(0).filterSpec.IsRead());
    EXPECT_TRUE(r.GetSender(1).label.IsPresent());
    EXPECT_FALSE(r.GetSender(2).filterSpec.IsPresent());
    std::unique_ptr<Message> m = view.MakeMessage();
    EXPECT_EQ(ResvFieldMismatches(view, static_cast<Resv&>(*m)), "");
}

namespace receivedfields {

const char* const kSession = "00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01";
const char* const kHop = "00 0C 03 01 14 01 01 01 00 00 00 00";
const char* const kTime = "00 08 05 01 00 00 75 30";
const char* const kLabelRequest = "00 08 13 01 00 00 08 00";
const char* const kSender = "00 0C 0B 07 01 01 01 01 00 00 00 01";
const char* const kTSpec =
    "00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC";
const char* const kStyleSE = "00 08 08 01 00 00 00 12";
const char* const kFlowSpec =
    "00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC";
const char* const kFilter1 = "00 0C 0A 07 01 01 01 01 00 00 00 01";
const char* const kLabel1 = "00 08 10 01 00 00 03 E8";

struct Case {
    const char* name;
    uint8_t type;
    std::vector<std::string> objects;
    // Bytes behind the message, after it is built.
    std::string trailer = {};
};

const Case kCases[] = {
    {"a Path of the mandatory objects", Message::kTypePath, {kSession, kHop, kTime, kLabelRequest, kSender, kTSpec}},
    {"a Path without its TIME_VALUES", Message::kTypePath, {kSession, kHop, kLabelRequest, kSender, kTSpec}},
    {"a SESSION of 8 body bytes", Message::kTypePath,
     {"00 0C 01 07 02 02 02 02 00 00 00 05", kHop, kTime, kLabelRequest, kSender, kTSpec}},
    {"a plain IPv4 SESSION", Message::kTypePath,
     {"00 0C 01 01 02 02 02 02 11 00 00 00", kHop, kTime, kLabelRequest, kSender, kTSpec}},
    {"an IPv6 LSP_TUNNEL SESSION", Message::kTypePath,
     {"00 2C 01 08 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 09 20 01 0D B8 00 00 00 00 00 00 00 "
      "00 00 00 00 01",
      "00 18 03 02 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 07", kTime, kLabelRequest,
      "00 18 0B 08 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 04", kTSpec}},
    {"an RSVP_HOP of a C-Type no kind takes", Message::kTypePath,
     {kSession, "00 0C 03 05 14 01 01 01 00 00 00 00", kTime, kLabelRequest, kSender, kTSpec}},
    {"a TIME_VALUES of 8 body bytes", Message::kTypePath,
     {kSession, kHop, "00 0C 05 01 00 00 75 30 00 00 00 00", kLabelRequest, kSender, kTSpec}},
    {"an ATM LABEL_REQUEST", Message::kTypePath,
     {kSession, kHop, kTime, "00 10 13 02 00 00 08 00 00 01 00 20 00 02 00 40", kSender, kTSpec}},
    {"a SESSION_ATTRIBUTE with affinities and a name without a zero", Message::kTypePath,
     {kSession, kHop, kTime, kLabelRequest, "00 1C CF 01 00 00 00 01 00 00 00 02 00 00 00 04 03 04 02 08 61 62 63 64 "
                                            "65 66 67 68",
      kSender, kTSpec}},
    {"a SESSION_ATTRIBUTE whose name runs past the body", Message::kTypePath,
     {kSession, kHop, kTime, kLabelRequest, "00 0C CF 07 07 00 00 20 74 75 6E 00", kSender, kTSpec}},
    {"a FAST_REROUTE of 16 body bytes", Message::kTypePath,
     {kSession, kHop, kTime, kLabelRequest, "00 14 CD 01 07 07 10 02 4C 00 00 00 00 00 00 01 00 00 00 02", kSender,
      kTSpec}},
    {"a MESSAGE_ID with flags and epoch", Message::kTypePath,
     {"00 0C 17 01 01 12 34 56 00 00 01 00", kSession, kHop, kTime, kLabelRequest, kSender, kTSpec}},
    {"a route whose last sub-object runs past the body", Message::kTypePath,
     {kSession, kHop, kTime, "00 14 14 01 01 08 14 01 01 02 20 00 01 08 14 02 02 02", kLabelRequest, kSender, kTSpec}},
    {"a route of a sub-object of length 0", Message::kTypePath,
     {kSession, kHop, kTime, "00 10 14 01 01 08 14 01 01 02 20 00 01 00 00 00", kLabelRequest, kSender, kTSpec}},
    {"a P2MP SENDER_TEMPLATE", Message::kTypePath,
     {kSession, kHop, kTime, kLabelRequest, "00 14 0B 0C 01 01 01 01 00 00 00 01 03 03 03 03 00 00 00 09", kTSpec}},
    {"an IntServ SENDER_TSPEC of another layout", Message::kTypePath,
     {kSession, kHop, kTime, kLabelRequest, kSender, "00 10 0C 02 00 00 00 02 01 00 00 01 02 00 00 00"}},
    {"a class-of-service SENDER_TSPEC", Message::kTypePath,
     {kSession, kHop, kTime, kLabelRequest, kSender, "00 0C 0C 03 00 00 00 01 00 00 00 02"}},
    {"an unknown class below 128", Message::kTypePath,
     {kSession, kHop, kTime, "00 0C 63 01 DE AD BE EF 01 02 03 04", kLabelRequest, kSender, kTSpec}},
    {"an unknown class passed over", Message::kTypePath,
     {kSession, kHop, kTime, "00 08 82 01 01 02 03 04", kLabelRequest, kSender, kTSpec}},
    {"the last object cut by the message's end, nothing behind", Message::kTypePath,
     {kSession, kHop, kTime, kLabelRequest, kSender, kTSpec, "00 10 15 01 01 08 14 01 01 01"}},
    {"the last object cut by the message's end, bytes behind", Message::kTypePath,
     {kSession, kHop, kTime, kLabelRequest, kSender, kTSpec, "00 10 15 01 01 08 14 01 01 01"},
     "20 00 00 00 00 00"},
    {"an SE Resv of one sender", Message::kTypeResv, {kSession, kHop, kTime, kStyleSE, kFlowSpec, kFilter1, kLabel1}},
    {"an SE Resv of ten senders", Message::kTypeResv,
     {kSession, kHop, kTime, kStyleSE, kFlowSpec, "00 0C 0A 07 01 01 01 01 00 00 00 01", kLabel1,
      "00 0C 0A 07 01 01 01 01 00 00 00 02", "00 08 10 01 00 00 00 02", "00 0C 0A 07 01 01 01 01 00 00 00 03",
      "00 0C 0A 07 01 01 01 01 00 00 00 04", "00 08 10 01 00 00 00 04", "00 0C 15 01 01 08 0A 0A 0A 0A 20 00",
      "00 0C 0A 07 01 01 01 01 00 00 00 05", "00 0C 0A 07 01 01 01 01 00 00 00 06",
      "00 0C 0A 07 01 01 01 01 00 00 00 07", "00 0C 0A 07 01 01 01 01 00 00 00 08",
      "00 0C 0A 07 01 01 01 01 00 00 00 09", "00 08 10 01 00 00 00 09", "00 0C 15 01 01 08 0B 0B 0B 0B 20 00",
      "00 0C 0A 07 01 01 01 01 00 00 00 0A", "00 08 10 01 00 00 00 0A"}},
    {"an SE Resv with a LABEL of 8 body bytes", Message::kTypeResv,
     {kSession, kHop, kTime, kStyleSE, kFlowSpec, kFilter1, "00 0C 10 01 00 00 03 E8 00 00 00 00"}},
    {"an SE Resv with a FILTER_SPEC of a C-Type no kind takes", Message::kTypeResv,
     {kSession, kHop, kTime, kStyleSE, kFlowSpec, "00 0C 0A 05 01 01 01 01 00 00 00 01", kLabel1}},
    {"a WF Resv without a FLOWSPEC", Message::kTypeResv, {kSession, kHop, kTime, "00 08 08 01 00 00 00 11"}},
    {"an FF Resv", Message::kTypeResv, {kSession, kHop, kTime, "00 08 08 01 00 00 00 0A", kFlowSpec, kFilter1, kLabel1}},
    {"a Resv of a STYLE of 8 body bytes", Message::kTypeResv,
     {kSession, kHop, kTime, "00 0C 08 01 00 00 00 12 00 00 00 00", kFlowSpec, kFilter1}},
    {"a Resv without a STYLE", Message::kTypeResv, {kSession, kHop, kTime, kFlowSpec, kFilter1}},
};

}  // namespace receivedfields

TEST(RSVPReceivedFields, EveryCaseReadsInPlaceAsItsObjectsRead)
{
    using namespace receivedfields;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EmProto_EBlob bytes = MessageOf(c.type, c.objects);
        // Bytes behind the message: its length field counts it alone.
        if (!c.trailer.empty()) bytes = Bytes(Hex(bytes) + " " + c.trailer);
        const MessageView view(bytes, 0);
        ASSERT_TRUE(view.IsMessage());
        std::unique_ptr<Message> m = view.MakeMessage();
        ASSERT_NE(m, nullptr);
        if (auto* path = dynamic_cast<Path*>(m.get())) {
            EXPECT_EQ(PathFieldMismatches(view, *path), "");
        }
        if (auto* resv = dynamic_cast<Resv*>(m.get())) {
            EXPECT_EQ(ResvFieldMismatches(view, *resv), "");
        }
        // The readers of the other kind see nothing of it.
        EXPECT_FALSE(PathFields(view).GetSession().IsPresent() && c.type != Message::kTypePath);
        EXPECT_FALSE(ResvFields(view).GetSession().IsPresent() && c.type != Message::kTypeResv);
    }
}

TEST(RSVPReceivedFields, ObjectsThatDoNotReadArePresentWithZeroFields)
{
    using namespace receivedfields;
    const EmProto_EBlob bytes = MessageOf(
        Message::kTypePath, {"00 0C 01 07 02 02 02 02 00 00 00 05", kHop, "00 0C 05 01 00 00 75 30 00 00 00 00",
                             kLabelRequest, kSender, kTSpec});
    const MessageView view(bytes, 0);
    const PathFields p(view);
    EXPECT_TRUE(p.GetSession().IsPresent());
    EXPECT_FALSE(p.GetSession().IsRead());
    EXPECT_EQ(p.GetSession().GetTunnelId(), 0);
    EXPECT_TRUE(p.GetTimeValues().IsPresent());
    EXPECT_EQ(p.GetTimeValues().GetRefreshPeriod(), 0u);
    EXPECT_FALSE(p.GetExplicitRoute().IsPresent());
    EXPECT_EQ(p.GetExplicitRoute().GetCount(), 0u);
}

namespace receivedfields {

// Every getter of every reader of a received Path or Resv as one text: the
// readers' presence, C-Type and body length, and each field whether its body
// reads or not (a reader whose body does not read gives zeros).
template <class Reader>
std::string Head(const char* name, const Reader& f)
{
    return std::string(name) + (f.IsPresent() ? "+" : "-") + (f.IsRead() ? "r" : "") + std::to_string(f.GetCType()) +
           "/" + std::to_string(f.GetBodyLength()) + ":";
}
std::string N(uint64_t v) { return std::to_string(v) + ","; }
std::string A(bool read, const EmProto_EIPAddress& a) { return read ? a.ToString() + "," : "no,"; }

std::string SessionText(const SessionFields& f)
{
    EmProto_EIPAddress end, ext;
    const bool hasEnd = f.GetEndPoint(end);
    const bool hasExt = f.GetExtendedTunnelId(ext);
    return Head("session", f) + N(f.IsIPv6()) + N(f.IsP2MP()) + N(f.GetEndPointV4()) + A(hasEnd, end) +
           N(f.GetTunnelId()) + N(f.GetExtendedTunnelIdV4()) + A(hasExt, ext) + " ";
}
std::string HopText(const HopFields& f)
{
    EmProto_EIPAddress a;
    const bool has = f.GetAddress(a);
    return Head("hop", f) + N(f.GetAddressV4()) + A(has, a) + N(f.GetHandle()) + " ";
}
std::string SenderText(const char* name, const SenderFields& f)
{
    EmProto_EIPAddress a, o;
    const bool has = f.GetAddress(a);
    const bool hasOriginator = f.GetSubGroupOriginator(o);
    return Head(name, f) + N(f.IsIPv4()) + N(f.IsP2MP()) + N(f.GetAddressV4()) + A(has, a) + N(f.GetLspId()) +
           N(f.GetFlowLabel()) + A(hasOriginator, o) + N(f.GetSubGroupId()) + " ";
}
std::string RouteText(const char* name, const RouteFields& f)
{
    std::string out = Head(name, f) + N(f.GetCount()) + N(f.IsWellFormed());
    f.ForEach([&](const RouteFields::Subobject& s) {
        out += N(s.type) + N(s.loose) + N(s.length) + N(s.GetIPv4()) + N(s.GetPrefixLength());
    });
    return out + " ";
}
std::string IntServText(const char* name, const IntServFields& f)
{
    IntServFields::TokenBucket b;
    const bool has = f.GetTokenBucket(b);
    return Head(name, f) + N(has) + N(b.rateBits) + N(b.sizeBits) + N(b.peakBits) + N(b.minPolicedUnit) +
           N(b.maxPacketSize) + " ";
}
std::string MessageIdText(const MessageIdFields& f)
{
    return Head("id", f) + N(f.GetFlags()) + N(f.GetEpoch()) + N(f.GetMessageId()) + " ";
}

std::string PathText(const MessageView& view)
{
    const PathFields p(view);
    std::string out = "valid " + N(p.IsValid()) + " " + SessionText(p.GetSession()) + HopText(p.GetRsvpHop());
    out += Head("time", p.GetTimeValues()) + N(p.GetTimeValues().GetRefreshPeriod()) + " ";
    out += RouteText("ero", p.GetExplicitRoute());
    out += Head("request", p.GetLabelRequest()) + N(p.GetLabelRequest().GetL3Pid()) + " ";
    const SessionAttributeFields a = p.GetSessionAttribute();
    out += Head("attribute", a) + N(a.HasAffinities()) + N(a.GetExcludeAny()) + N(a.GetIncludeAny()) +
           N(a.GetIncludeAll()) + N(a.GetSetupPriority()) + N(a.GetHoldingPriority()) + N(a.GetFlags()) +
           std::string(a.GetName()) + ", ";
    out += MessageIdText(p.GetMessageId());
    const FastRerouteFields r = p.GetFastReroute();
    out += Head("frr", r) + N(r.GetSetupPriority()) + N(r.GetHoldingPriority()) + N(r.GetHopLimit()) +
           N(r.GetFlags()) + N(r.GetBandwidthBits()) + N(r.GetIncludeAny()) + N(r.GetExcludeAny()) +
           N(r.GetIncludeAll()) + " ";
    out += SenderText("sender", p.GetSenderTemplate());
    out += IntServText("tspec", p.GetSenderTSpec()) + IntServText("adspec", p.GetAdSpec());
    return out + RouteText("rro", p.GetRecordRoute());
}

std::string ResvText(const MessageView& view)
{
    const ResvFields r(view);
    std::string out = "valid " + N(r.IsValid()) + " " + SessionText(r.GetSession()) + HopText(r.GetRsvpHop());
    out += Head("time", r.GetTimeValues()) + N(r.GetTimeValues().GetRefreshPeriod()) + " ";
    out += Head("style", r.GetStyle()) + N(r.GetStyle().GetFlags()) + N(r.GetStyle().GetOptionVector()) + " ";
    out += MessageIdText(r.GetMessageId()) + IntServText("flowspec", r.GetFlowSpec());
    out += "senders " + N(r.GetSenderCount());
    for (unsigned n = 0; n <= r.GetSenderCount(); ++n) {
        const ResvFields::Sender s = r.GetSender(n);
        out += SenderText("filter", s.filterSpec) + Head("label", s.label) + N(s.label.GetLabel()) + " " +
               RouteText("rro", s.recordRoute);
    }
    return out;
}

// The texts of kCases, in order, and of the ingress pair, taken from the
// readers as they were before their walk and fixed fields were changed.
const char* const kFieldTexts[] = {
#include "eRSVPReceivedFieldsGolden.inc"
};

}  // namespace receivedfields

TEST(RSVPReceivedFields, EveryReaderOfEveryCaseReadsItsGoldenFields)
{
    using namespace receivedfields;
    std::vector<std::string> texts;
    for (const Case& c : kCases) {
        EmProto_EBlob bytes = MessageOf(c.type, c.objects);
        if (!c.trailer.empty()) bytes = Bytes(Hex(bytes) + " " + c.trailer);
        const MessageView view(bytes, 0);
        // Both readers over every case: the other kind's reads nothing.
        texts.push_back(std::string(c.name) + " | " + PathText(view) + "| " + ResvText(view));
    }
    for (const EmProto_EBlob& bytes : {Built<Path, fixture::IngressPath>(), Built<Resv, fixture::IngressSEResv>()}) {
        const MessageView view(bytes, 0);
        texts.push_back("ingress pair | " + PathText(view) + "| " + ResvText(view));
    }
    if (std::getenv("RSVP_PRINT_FIELD_GOLDEN") != nullptr) {
        for (const std::string& t : texts) std::printf("    \"%s\",\n", t.c_str());
    }
    ASSERT_EQ(texts.size(), std::size(kFieldTexts));
    for (std::size_t n = 0; n < texts.size(); ++n) EXPECT_EQ(texts[n], kFieldTexts[n]) << n;
}

// A hop of a kind the route decoder reads, of another length than its
// kind's: the decoder keeps it with its body refused and reads on behind
// its header, the walk steps over it whole; the route is not well formed.
TEST(RSVPReceivedFields, ARouteWithAHopOfAnotherLengthIsNotWellFormed)
{
    using namespace receivedfields;
    for (const char* ero : {"00 1C 14 01 01 08 14 01 01 02 20 00 01 10 01 00 00 10 00 00 14 00 05 00 01 00 00 00",
                            "00 10 14 01 01 08 14 01 01 02 20 00 20 06 00 01 00 00",
                            "00 10 14 01 03 0A 00 01 00 00 03 E8 00 00 00 00"}) {
        SCOPED_TRACE(ero);
        const EmProto_EBlob bytes = MessageOf(Message::kTypePath, {kSession, kHop, kTime, ero, kLabelRequest, kSender, kTSpec});
        const MessageView view(bytes, 0);
        const PathFields p(view);
        ASSERT_TRUE(p.GetExplicitRoute().IsRead());
        EXPECT_FALSE(p.GetExplicitRoute().IsWellFormed());
        std::unique_ptr<Message> m = view.MakeMessage();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(PathFieldMismatches(view, static_cast<Path&>(*m)), "");
    }
}
