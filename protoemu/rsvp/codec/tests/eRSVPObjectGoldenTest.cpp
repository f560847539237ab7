// Objects built from their fields encode to the documented bytes; those
// bytes decode (through both factories) to the same class, name and text,
// and encode back to themselves.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "eRSVPObjAdSpec.h"
#include "eRSVPObjCustom.h"
#include "eRSVPObjDetour.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHello.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjLabelRequest.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObjRestartCap.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSession.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPRoute.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// One row ties a way to build an object to the bytes and texts it must give. The tests walk the
// same table, so a new row is checked for encoding, decoding and small capacities alike.
struct GoldenObject {
    const char* what;
    // A function rather than a finished object, so that each test gets a fresh one. std::function
    // lets rows mix plain functions with lambdas, and converts a pointer to a derived class, such
    // as the one made for the new ADSPEC, to a pointer to Object.
    std::function<std::unique_ptr<Object>()> build;
    // The complete object including its 4-byte header: length in two bytes, then class number and
    // C-Type.
    const char* bytes;
    const char* name;
    // Compared exactly with ToString, so trailing spaces and commas belong to the expectation.
    const char* text;
};

// Flags and port keep their defaults, so the last word is 11 00 00 00: protocol 17, flags 0, port
// 0.
std::unique_ptr<Object> GoldenSession()
{
    auto s = std::make_unique<ObjSession>();
    s->SetDestination(Ip("10.0.0.1"));
    s->SetProtocolId(17);
    return s;
}

// The default constructor gives C-Type 7, the IPv4 tunnel session. The tunnel id fills the low
// half of its word, hence 00 00 00 05 between the two addresses.
std::unique_ptr<Object> GoldenTunnelSession()
{
    auto s = std::make_unique<ObjLSPTunnelSession>();
    s->SetEndPoint(Ip("2.2.2.2"));
    s->SetTunnelId(5);
    s->SetExtendedTunnelId(Ip("1.1.1.1"));
    return s;
}

// For a P2MP session the end point holds a 4-byte P2MP ID, written like an IPv4 address even under
// the IPv6 C-Type. The length is 4 + 4 + 4 + 16 = 28, or 0x1C, and tunnel id 300 appears as 01 2C.
std::unique_ptr<Object> GoldenP2MPSessionIPv6()
{
    auto s = std::make_unique<ObjLSPTunnelSession>(ObjSession::kCTypeP2MPLspTunnelIPv6);
    s->SetEndPoint(Ip("0.0.0.9"));
    s->SetTunnelId(300);
    s->SetExtendedTunnelId(Ip("2001:DB8::1"));
    return s;
}

std::unique_ptr<Object> GoldenSenderTemplate()
{
    auto s = std::make_unique<ObjSenderTemplate>(ObjFilterSpec::kCTypeLspTunnelIPv4);
    s->SetSenderAddress(Ip("1.1.1.1"));
    s->SetLspId(1);
    return s;
}

// The addresses must match the C-Type's family, so one flag selects both. The IPv4 form takes 4 +
// 4 + 4 + 4 + 4 = 20 bytes (0x14), the IPv6 form 4 + 16 + 4 + 16 + 4 = 44 (0x2C).
std::unique_ptr<Object> GoldenP2MPSender(bool ipv6)
{
    auto s = std::make_unique<ObjSenderTemplate>(ipv6 ? ObjFilterSpec::kCTypeP2MPLspTunnelIPv6
                                                       : ObjFilterSpec::kCTypeP2MPLspTunnelIPv4);
    s->SetSenderAddress(Ip(ipv6 ? "2001:DB8::A" : "10.0.0.10"));
    s->SetLspId(7);
    s->SetSubGroupOriginator(Ip(ipv6 ? "2001:DB8::B" : "10.0.0.11"));
    s->SetSubGroupId(0x1234);
    return s;
}

std::unique_ptr<Object> GoldenFlowLabelFilter()
{
    auto f = std::make_unique<ObjFilterSpec>(ObjFilterSpec::kCTypeIPv6FlowLabel);
    f->SetSenderAddress(Ip("2001:DB8::2"));
    // The value uses the full 20 bits of a flow label; it is encoded as 00 0A BC DE and printed in
    // decimal as 703710.
    f->SetFlowLabel(0x000ABCDE);
    return f;
}

std::unique_ptr<Object> GoldenHop()
{
    // The interface handle is not set and must be encoded as a zero word; the IPv4 C-Type 1 is
    // what the row expects for this address.
    auto h = std::make_unique<ObjNextHop>();
    h->SetHopAddress(Ip("20.1.1.1"));
    return h;
}

std::unique_ptr<Object> GoldenStyleSE()
{
    auto s = std::make_unique<ObjStyle>();
    // SE is encoded as 0x12, binary 10 010: the upper two bits say shared, the lower three say
    // explicit sender selection. The text is derived from these two parts.
    s->SetStyle(ObjStyle::kStyleSE);
    return s;
}

std::unique_ptr<Object> GoldenTimeValues()
{
    auto t = std::make_unique<ObjTimeValues>();
    t->SetRefreshPeriod(30000);
    return t;
}

std::unique_ptr<Object> GoldenScope()
{
    // C-Type 1 makes this the IPv4 list. Three addresses give 4 + 3 * 4 = 16 bytes, and the text
    // puts ", " after the last address too.
    auto s = std::make_unique<ObjScope>(1);
    for (const char* a : {"1.1.1.1", "2.2.2.2", "3.3.3.3"}) s->AddAddress(Ip(a));
    return s;
}

std::unique_ptr<Object> GoldenRestartCap()
{
    auto r = std::make_unique<ObjRestartCapability>();
    r->SetRestartTime(120000);
    r->SetRecoveryTime(30000);
    return r;
}

std::unique_ptr<Object> GoldenLabel()
{
    auto l = std::make_unique<ObjLabel>();
    l->SetLabel(16);
    return l;
}

std::unique_ptr<Object> GoldenLooseHopEro()
{
    auto ero = std::make_unique<ObjExplicitRoute>();
    RouteSubobjectIP hop;
    hop.SetAddress(Ip("10.0.0.1"), 32);
    // The loose bit is the top bit of the sub-object's type byte, so type 1 becomes 0x81. The
    // sub-object is 8 bytes long: type, length, address, prefix 0x20 = 32 and a zero byte.
    hop.SetLoose(true);
    ero->AddSubobject(hop);
    return ero;
}

std::unique_ptr<Object> GoldenRecordRoute()
{
    auto rro = std::make_unique<ObjRecordRoute>();
    RouteSubobjectIP ip;
    // A prefix length of 0 comes out as 32 for this IPv4 address: the row expects 0x20 in the
    // bytes and "Prefix: 32" in the text.
    ip.SetAddress(Ip("10.0.0.2"), 0);
    ip.SetFlags(RouteSubobject::kFlagLocalProtectionAvailable);
    rro->AddSubobject(ip);
    RouteSubobjectLabel label;
    // The second argument is the C-Type of the label. With the flag below, the sub-object is 03 08
    // 01 01 followed by 1000 as 00 00 03 E8.
    label.SetLabel(1000, 1);
    label.SetFlags(RouteSubobjectLabel::kFlagGlobalLabel);
    rro->AddSubobject(label);
    RouteSubobjectAS as;
    // The AS number takes two bytes, so this sub-object is 4 bytes long where the others take 8 or
    // 20. 65001 is FD E9, and the object adds up to 4 + 8 + 8 + 4 + 20 = 44 bytes, or 0x2C.
    as.SetASNumber(65001);
    rro->AddSubobject(as);
    RouteSubobjectIP ip6;
    ip6.SetAddress(Ip("2001:DB8::1"), 64);
    rro->AddSubobject(ip6);
    return rro;
}

// The hops are left strict, so their type byte is a plain 01 without the loose bit. Two of them
// give 4 + 8 + 8 = 20 bytes.
std::unique_ptr<Object> GoldenSero()
{
    auto sero = std::make_unique<ObjP2MPSERO>();
    for (const char* a : {"10.0.0.1", "10.0.0.2"}) {
        RouteSubobjectIP hop;
        hop.SetAddress(Ip(a), 32);
        sero->AddSubobject(hop);
    }
    return sero;
}

std::unique_ptr<Object> GoldenHello()
{
    auto h = std::make_unique<ObjHello>();
    h->SetSrcInstance(7);
    h->SetDstInstance(9);
    return h;
}

std::unique_ptr<Object> GoldenHelloAck()
{
    auto h = std::make_unique<ObjHelloAck>();
    // Four different bytes make a wrong byte order visible: they must appear as 01 02 03 04, which
    // the text prints as 16909060.
    h->SetSrcInstance(0x01020304);
    h->SetDstInstance(7);
    return h;
}

std::unique_ptr<Object> GoldenMessageId()
{
    auto m = std::make_unique<ObjMessageId>();
    // Flags and epoch share one word, the flags in the top byte and the epoch in the lower 24
    // bits: 01 00 00 FF.
    m->SetFlags(ObjMessageId::kFlagAckDesired);
    m->SetEpoch(255);
    m->SetMessageId(10);
    return m;
}

std::unique_ptr<Object> GoldenNack()
{
    auto m = std::make_unique<ObjMessageIdAck>();
    // ACK and NACK use the same class, and the C-Type alone tells them apart, which is why both
    // print the name "Message Id Ack".
    m->SetCType(ObjMessageIdAck::kCTypeNack);
    // The epoch reaches into all three of its bytes, while the flags byte in front of it must stay
    // 0: 00 12 34 56.
    m->SetEpoch(0x123456);
    m->SetMessageId(99);
    return m;
}

std::unique_ptr<Object> GoldenIdList()
{
    auto l = std::make_unique<ObjMessageIdList>();
    l->SetEpoch(5);
    IdListItems items;
    for (uint32_t id : {1u, 2u}) {
        items.push_back(std::make_unique<IdListItem>());
        items.back()->SetMessageId(id);
    }
    l->SetItems(items);
    return l;
}

// Each id is followed directly by its own source, so two items take 2 * 8 bytes and the object 4 +
// 4 + 16 = 24. The expected text stops after the epoch for this C-Type, whereas a list of plain
// ids prints its items.
std::unique_ptr<Object> GoldenSrcIdList()
{
    auto l = std::make_unique<ObjMessageIdList>();
    l->SetCType(ObjMessageIdList::kCTypeSrcIPv4);
    l->SetEpoch(1);
    IdListItems items;
    for (uint32_t id : {3u, 4u}) {
        auto item = std::make_unique<SrcIdListItem>();
        item->SetMessageId(id);
        // The two ids get different sources, so that a mixed-up pairing would show in the bytes.
        item->SetSource(Ip(id == 3 ? "9.9.9.9" : "8.8.8.8"));
        items.push_back(std::move(item));
    }
    l->SetItems(items);
    return l;
}

std::unique_ptr<Object> GoldenMcastIdListIPv6()
{
    auto l = std::make_unique<ObjMessageIdList>();
    l->SetCType(ObjMessageIdList::kCTypeMcastIPv6);
    l->SetFlags(0);
    l->SetEpoch(2);
    // An item of this kind is written as id, source, destination: 4 + 16 + 16 = 36 bytes. With the
    // header and the epoch word the object is 44 bytes long.
    auto item = std::make_unique<McastIdListItem>();
    item->SetMessageId(6);
    item->SetSource(Ip("2001:DB8::1"));
    item->SetDestination(Ip("FF0E::1"));
    IdListItems items;
    items.push_back(std::move(item));
    l->SetItems(items);
    return l;
}

std::unique_ptr<Object> GoldenLabelRequest()
{
    auto r = std::make_unique<ObjLabelRequest>();
    r->SetL3PID(ObjLabelRequest::kL3PIDIPv4);
    return r;
}

std::unique_ptr<Object> GoldenAtmLabelRequest()
{
    auto r = std::make_unique<ObjATMLabelRequest>();
    r->SetL3PID(0x0800);
    // Merging capable is the top bit of the word that holds the minimum VPI, so 0x123 is encoded
    // as 81 23 while the text still prints 291. The maximum VPI and VCI are the largest values
    // their 12 and 16 bits hold.
    r->SetMergeCapable(true);
    r->SetMinimumVPI(0x123);
    r->SetMinimumVCI(32);
    r->SetMaximumVPI(0xFFF);
    r->SetMaximumVCI(65535);
    return r;
}

std::unique_ptr<Object> GoldenFrLabelRequest()
{
    auto r = std::make_unique<ObjFRLabelRequest>();
    r->SetL3PID(0x0800);
    // DLI 2 stands for 23-bit DLCIs, as the text says. It sits just above the minimum DLCI in the
    // same word: 2 shifted left by 23, plus 16, is 01 00 00 10. The maximum 0x7FFFFF fills those
    // 23 bits.
    r->SetDLI(2);
    r->SetMinimumDLCI(16);
    r->SetMaximumDLCI(0x7FFFFF);
    return r;
}

// Without pairs the object is a bare 4-byte header with an empty text. Two pairs add 2 * 8 bytes,
// giving 0x14 = 20, and the text numbers them from 1.
std::unique_ptr<Object> GoldenDetour(bool withPairs)
{
    auto d = std::make_unique<ObjDetour>();
    if (withPairs) {
        d->SetPairs({ERSVPConfigPLRNodeIDPair(Ip("1.0.0.1"), Ip("2.0.0.2")),
                     ERSVPConfigPLRNodeIDPair(Ip("3.0.0.3"), Ip("4.0.0.4"))});
    }
    return d;
}

std::unique_ptr<Object> GoldenNull()
{
    auto n = std::make_unique<ObjNull>();
    // The NULL object encodes its data again, but its text stays empty and does not show it.
    n->SetData(Bytes("DE AD BE EF"));
    return n;
}

std::unique_ptr<Object> GoldenCustom()
{
    auto c = std::make_unique<ObjCustomTLV>(250, 3);
    // Two bytes make a length of 6. The length is not rounded up to a multiple of four, and no
    // padding is written.
    c->SetData(Bytes("01 02"));
    return c;
}

// r 1000, b 2000, p 3000, m 20, M 1500.
template <class T>
std::unique_ptr<T> WithTokenBucket(std::unique_ptr<T> t)
{
    // The three rates and sizes are encoded as 32-bit floats, 44 7A 00 00 for 1000, while the two
    // packet sizes below are plain integers, 00 00 05 DC for 1500. These values must agree with
    // TOKEN_BUCKET_TEXT and TOKEN_BUCKET_BYTES.
    t->SetTokenBucketRate(Float(1000));
    t->SetTokenBucketSize(Float(2000));
    t->SetPeakDataRate(Float(3000));
    t->SetMinPolicedUnit(20);
    t->SetMaxPacketSize(1500);
    return t;
}

std::unique_ptr<Object> GoldenGuaranteedFlowSpec()
{
    auto f = WithTokenBucket(std::make_unique<ObjGuaranteedServiceFlowSpec>());
    // The RSpec follows the token bucket and adds 12 bytes: a parameter header, the rate as a
    // float (43 FA 00 00) and the slack term as an integer. The object grows from 0x24 to 0x30 and
    // its IntServ length from 7 to 10 words.
    f->SetRate(Float(500));
    f->SetSlackTerm(10);
    return f;
}

// FLOWSPEC and SENDER_TSPEC share this body, and the two rows differ in the class number, 09
// against 0C. A template serves both because the setters have the same names.
template <class T>
std::unique_ptr<Object> GoldenCoS()
{
    auto c = std::make_unique<T>();
    c->SetCoS(5);
    c->SetMaximumPacketSize(1500);
    return c;
}

std::unique_ptr<Object> GoldenRoutingProblem()
{
    // The argument is the error value, 5 for "No Route Available". The class supplies the error
    // code itself, 0x18 = 24.
    auto e = std::make_unique<ObjErrRoutingProblem>(5);
    e->SetErrorNode(Ip("192.0.2.1"));
    return e;
}

std::unique_ptr<Object> GoldenAdmissionFailureIPv6()
{
    // The three arguments together form the 16-bit error value: SS 0, local state false and
    // subcode 2 give 00 02. The text spells out these parts and leaves out the node and the flags.
    auto e = std::make_unique<ObjErrAdmissionControlFailure>(0, false, 2);
    e->SetErrorNode(Ip("2001:DB8::1"));
    e->SetFlags(0x02);
    return e;
}

// The C-Type follows from the address given: 1 with a length of 8 for IPv4, 2 with a length of 20
// for IPv6.
std::unique_ptr<Object> GoldenS2L(const char* address)
{
    auto s = std::make_unique<ObjS2LSubLsp>();
    s->SetDestination(Ip(address));
    return s;
}

std::unique_ptr<Object> GoldenSessionAttributeT1()
{
    auto a = std::make_unique<ObjSessionAttributeLSPTunnel>();
    a->SetSetupPriority(7);
    a->SetHoldingPriority(0);
    a->SetFlags(ObjSessionAttributeLSPTunnel::kFlagSEStyle);
    // The name is stored as a length byte and its characters, padded with zeros to a multiple of
    // four. "T1" becomes 02 54 31 00 00, where the length byte counts 2 and not the padding.
    a->SetSessionName("T1");
    return a;
}

std::unique_ptr<Object> GoldenSessionAttributeRA()
{
    auto a = std::make_unique<ObjSessionAttributeLSPTunnelRA>();
    a->SetExcludeAny(0x1);
    a->SetIncludeAny(0x2);
    // The highest bit checks that the mask is handled as unsigned; the text must show a 1 followed
    // by 31 zeros.
    a->SetIncludeAll(0x80000000);
    a->SetSetupPriority(3);
    a->SetHoldingPriority(2);
    // The two flags combine to 0x01 | 0x02 = 0x03, and the text lists both names.
    a->SetFlags(ObjSessionAttributeLSPTunnel::kFlagLocalProtection | ObjSessionAttributeLSPTunnel::kFlagLabelRecording);
    a->SetSessionName("tunnel1");
    return a;
}

std::unique_ptr<Object> GoldenFastReroute()
{
    auto f = std::make_unique<ObjFastReroute>();
    f->SetSetupPriority(7);
    f->SetHoldingPriority(0);
    f->SetHopLimit(16);
    f->SetFlags(ObjFastReroute::kFlagFacilityBackup);
    f->SetBandwidth(Float(1000));
    // The bytes carry the masks as include-any, exclude-any, include-all (2, 4, 1), while the text
    // starts with exclude-any. Three different values make a swap visible.
    f->SetExcludeAny(0x4);
    f->SetIncludeAny(0x2);
    f->SetIncludeAll(0x1);
    return f;
}

// Text and bytes of the bucket that WithTokenBucket sets, as macros because the rows join them to
// neighbouring string literals at compile time. Three rows use each of them, so a changed bucket
// value has to be changed here as well.
#define TOKEN_BUCKET_TEXT                                                                                          \
    "Token Bucket TSpec: TokenBucketRate: 1000, TokenBucketSize: 2000, PeakDataRate: 3000, MinimumPolicedUnit: 20, " \
    "MaximumPacketSize: 1500"
// Starts with the parameter header 7F 00 00 05, whose 5 counts the words that follow. There is no
// space at either end, so the rows put one into the literals next to it.
#define TOKEN_BUCKET_BYTES "7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC"

// The order matters: kObjectCapacityRows below is matched to this table by index, so a row added
// or moved here needs the same change there.
const GoldenObject kGolden[] = {
    {"controlled-load FLOWSPEC", [] { return WithTokenBucket(std::make_unique<ObjControlledLoadFlowSpec>()); },
     "00 24 09 02 00 00 00 07 05 00 00 06 " TOKEN_BUCKET_BYTES, "Controlled Load Flow Spec",
     "Service Type: ControlledLoad, Break bit: 0\n" TOKEN_BUCKET_TEXT},
    {"guaranteed-service FLOWSPEC", GoldenGuaranteedFlowSpec,
     "00 30 09 02 00 00 00 0A 02 00 00 09 " TOKEN_BUCKET_BYTES " 82 00 00 02 43 FA 00 00 00 00 00 0A",
     "Guaranteed Service Flow Spec",
     "Service Type: Guaranteed, Break bit: 0\n" TOKEN_BUCKET_TEXT "\nGuaranteed Service RSpec: Rate: 500, Slack Term: 10"},
    {"IntServ SENDER_TSPEC", [] { return WithTokenBucket(std::make_unique<ObjIntServSenderTSpec>()); },
     "00 24 0C 02 00 00 00 07 01 00 00 06 " TOKEN_BUCKET_BYTES, "IntServ Sender TSpec",
     "Service Type: General, Break bit: 0\n" TOKEN_BUCKET_TEXT},
    {"new ADSPEC", [] { return std::make_unique<ObjAdSpec>(); },
     "00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00", "IntServ AdSpec",
     "\nService Type: General, Break bit: 1\nService Type: Guaranteed, Break bit: 1"
     "\nService Type: ControlledLoad, Break bit: 1"},
    {"ingress ADSPEC", [] { return IngressAdSpec(); },
     "00 54 0D 02 00 00 00 13 01 80 00 08 04 00 00 01 00 00 00 03 06 00 00 01 44 7A 00 00 08 00 00 01 00 00 00 0A"
     " 0A 00 00 01 00 00 05 DC 02 80 00 08 85 00 00 01 00 00 00 01 86 00 00 01 00 00 00 02 87 00 00 01 00 00 00 03"
     " 88 00 00 01 00 00 00 04 05 80 00 00",
     "IntServ AdSpec",
     "\nService Type: General, Break bit: 1\nNumber Of IS Hops: Hops: 3\nAvailable Path Bandwith: bandwith: 1000"
     "\nMinimum Path Latency: Latency: 10\nComposed Path MTU: MTU: 1500"
     "\nService Type: Guaranteed, Break bit: 1\nComposed Ctot: Ctot: 1\nComposed Dtot: Dtot: 2"
     "\nComposed Csum: Csum: 3\nComposed Dsum: Dsum: 4\nService Type: ControlledLoad, Break bit: 1"},
    {"CoS FLOWSPEC", GoldenCoS<ObjCoSFlowSpec>, "00 08 09 03 00 05 05 DC", "CoS FlowSpec",
     "CoS: 5 Maximum Packet Size: 1500"},
    {"CoS SENDER_TSPEC", GoldenCoS<ObjCoSSenderTSpec>, "00 08 0C 03 00 05 05 DC", "CoS SenderTSpec",
     "CoS: 5 Maximum Packet Size: 1500"},
    {"IPv4 ERROR_SPEC", GoldenRoutingProblem, "00 0C 06 01 C0 00 02 01 00 18 00 05", "Error Spec",
     "Value: No Route Available"},
    {"IPv6 ERROR_SPEC", GoldenAdmissionFailureIPv6,
     "00 18 06 02 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 02 01 00 02", "Error Spec",
     "SS = Global Update local state: false Subcode: Requested Bandwidth Unavailable"},
    {"IPv4 S2L_SUB_LSP", [] { return GoldenS2L("10.0.0.5"); }, "00 08 32 01 0A 00 00 05",
     "S2L Sub-Lsp:  S2L Sub-Lsp destination address: ", "10.0.0.5"},
    {"IPv6 S2L_SUB_LSP", [] { return GoldenS2L("2001:DB8::5"); },
     "00 14 32 02 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 05", "S2L Sub-Lsp:  S2L Sub-Lsp destination address: ",
     "2001:DB8:0:0:0:0:0:5"},
    {"SESSION_ATTRIBUTE T1", GoldenSessionAttributeT1, "00 0C CF 07 07 00 04 02 54 31 00 00",
     "Session Attribute LSP Tunnel", "Setup Priority: 7 Holding Priority: 0 Flags: SE Style Desired, Session Name: T1"},
    {"SESSION_ATTRIBUTE with resource affinities", GoldenSessionAttributeRA,
     "00 1C CF 01 00 00 00 01 00 00 00 02 80 00 00 00 03 02 03 07 74 75 6E 6E 65 6C 31 00",
     "Session Attribute LSP Tunnel RA",
     "Exclude-Any: 00000000000000000000000000000001 Include-Any: 00000000000000000000000000000010 "
     "Include-All: 10000000000000000000000000000000 Setup Priority: 3 Holding Priority: 2 Flags: Local Protection "
     "Desired, Label Recording Desired, Session Name: tunnel1"},
    {"FAST_REROUTE", GoldenFastReroute, "00 18 CD 01 07 00 10 02 44 7A 00 00 00 00 00 02 00 00 00 04 00 00 00 01",
     "Fast Reroute",
     "Setup Priority: 7, Holding Priority: 0, Hop Limit: 16, Flags: Facility Backup Desired, Bandwidth: 1000, "
     "Exclude-Any: 00000000000000000000000000000100 , Include-Any: 00000000000000000000000000000010 , "
     "Include-All: 00000000000000000000000000000001 "},
    {"IPv4 SESSION", GoldenSession, "00 0C 01 01 0A 00 00 01 11 00 00 00", "Session IPv4",
     "IP: 10.0.0.1 Protocol: 17, Flags: 0 Dest Port: 0"},
    {"LSP_TUNNEL_IPv4 SESSION", GoldenTunnelSession, "00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01",
     "Session LSP Tunnel IPv4", "IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1 "},
    {"P2MP LSP_TUNNEL_IPv6 SESSION", GoldenP2MPSessionIPv6,
     "00 1C 01 0E 00 00 00 09 00 00 01 2C 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01",
     "P2MP Session LSP Tunnel IPv6", "P2MP ID: 0.0.0.9 TunnelId: 300, ExId: 2001:DB8:0:0:0:0:0:1 "},
    {"LSP_TUNNEL_IPv4 SENDER_TEMPLATE", GoldenSenderTemplate, "00 0C 0B 07 01 01 01 01 00 00 00 01",
     "SenderTemplate IPv4LSPTunnel", "Src IP: 1.1.1.1 LSP Id: 1 "},
    {"P2MP IPv4 SENDER_TEMPLATE", [] { return GoldenP2MPSender(false); },
     "00 14 0B 0C 0A 00 00 0A 00 00 00 07 0A 00 00 0B 00 00 12 34", "SenderTemplate P2MP IPv4LSPTunnel",
     "Src IP: 10.0.0.10 LSP Id: 7 Sub-Group Originator ID: 10.0.0.11 Sub-Group ID: 4660"},
    {"P2MP IPv6 SENDER_TEMPLATE", [] { return GoldenP2MPSender(true); },
     "00 2C 0B 0D 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 0A 00 00 00 07"
     " 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 0B 00 00 12 34",
     "SenderTemplate P2MP IPv6LSPTunnel",
     "Src IP: 2001:DB8:0:0:0:0:0:A LSP Id: 7 Sub-Group Originator ID: 2001:DB8:0:0:0:0:0:B Sub-Group ID: 4660"},
    {"IPv6 flow-label FILTER_SPEC", GoldenFlowLabelFilter,
     "00 18 0A 03 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 00 0A BC DE", "FilterSpec IPv6FlowLabel",
     "Src IP: 2001:DB8:0:0:0:0:0:2 Flow Label: 703710"},
    {"IPv4 RSVP_HOP", GoldenHop, "00 0C 03 01 14 01 01 01 00 00 00 00", "Next/Prev Hop IPv4",
     "IP: 20.1.1.1 Ifc handle: 0"},
    {"SE STYLE", GoldenStyleSE, "00 08 08 01 00 00 00 12", "Style",
     "Flags: 0, Sharing: Shared Reservation, Sender selection: Explicit, Composite Style: SE"},
    {"TIME_VALUES", GoldenTimeValues, "00 08 05 01 00 00 75 30", "TimeValues", "Refresh period: 30000"},
    {"IPv4 SCOPE", GoldenScope, "00 10 07 01 01 01 01 01 02 02 02 02 03 03 03 03", "IPv4 Scope: ",
     "IP List: 1.1.1.1, 2.2.2.2, 3.3.3.3, "},
    {"RESTART_CAP", GoldenRestartCap, "00 0C 83 01 00 01 D4 C0 00 00 75 30", "Restart Capability",
     "Restart time: 120000, Recovery time: 30000"},
    {"LABEL", GoldenLabel, "00 08 10 01 00 00 00 10", "Label", "Label: 16"},
    {"ERO with one loose hop", GoldenLooseHopEro, "00 0C 14 01 81 08 0A 00 00 01 20 00", "Explicit Route",
     "Subobjects: Loose Hop: true Type: IPv4 prefix IP: 10.0.0.1 Prefix: 32, "},
    {"RRO of every sub-object kind", GoldenRecordRoute,
     "00 2C 15 01 01 08 0A 00 00 02 20 01 03 08 01 01 00 00 03 E8 20 04 FD E9"
     " 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 40 00",
     "Record Route",
     "Subobjects: Loose Hop: false Type: IPv4 prefixLocal Protection Desired,  IP: 10.0.0.2 Prefix: 32 Flags: "
     "Local Protection Available , Loose Hop: false Type: LabelLocal Protection Desired, : 1000 CType: 1, "
     "Loose Hop: false Type: AS AS: 65001, Loose Hop: false Type: IPv6 prefix IP: 2001:DB8:0:0:0:0:0:1 "
     "Prefix: 64, "},
    {"P2MP SECONDARY_EXPLICIT_ROUTE", GoldenSero, "00 14 C8 02 01 08 0A 00 00 01 20 00 01 08 0A 00 00 02 20 00",
     "P2MP Secondary Explicit Route Object",
     "Subobjects: Loose Hop: false Type: IPv4 prefix IP: 10.0.0.1 Prefix: 32, Loose Hop: false Type: IPv4 prefix "
     "IP: 10.0.0.2 Prefix: 32, "},
    {"HELLO REQUEST 7/9", GoldenHello, "00 0C 16 01 00 00 00 07 00 00 00 09", "Hello",
     "Src Instance: 7 Dst Instance: 9"},
    {"HELLO ACK", GoldenHelloAck, "00 0C 16 02 01 02 03 04 00 00 00 07", "Hello Ack",
     "Src Instance: 16909060 Dst Instance: 7"},
    {"MESSAGE_ID", GoldenMessageId, "00 0C 17 01 01 00 00 FF 00 00 00 0A", "Message Id",
     "Flags: 0x1, Epoch: 0xff, MessageId: 0xa"},
    {"MESSAGE_ID_NACK", GoldenNack, "00 0C 18 02 00 12 34 56 00 00 00 63", "Message Id Ack",
     "Flags: 0x0, Epoch: 0x123456, MessageId: 0x63"},
    {"MESSAGE_ID_LIST of ids", GoldenIdList, "00 10 19 01 00 00 00 05 00 00 00 01 00 00 00 02", "Message Id List",
     "Flags: 0x0, Epoch: 0x5, Message ID: 0x1, Message ID: 0x2"},
    {"IPv4 MESSAGE_ID_SRC_LIST", GoldenSrcIdList,
     "00 18 19 02 00 00 00 01 00 00 00 03 09 09 09 09 00 00 00 04 08 08 08 08",
     "Message Id List", "Flags: 0x0, Epoch: 0x1"},
    {"IPv6 MESSAGE_ID_MCAST_LIST", GoldenMcastIdListIPv6,
     "00 2C 19 05 00 00 00 02 00 00 00 06 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01"
     " FF 0E 00 00 00 00 00 00 00 00 00 00 00 00 00 01",
     "Message Id List", "Flags: 0x0, Epoch: 0x2"},
    {"LABEL_REQUEST", GoldenLabelRequest, "00 08 13 01 00 00 08 00", "Label Request", "L3PID: 0x0800"},
    {"ATM LABEL_REQUEST", GoldenAtmLabelRequest, "00 10 13 02 00 00 08 00 81 23 00 20 0F FF FF FF", "ATM Label Request",
     "L3PID: 0x0800 Merging Capable: true Minimum VPI: 291 Minimum VCI: 32 Maximum VPI: 4095 Maximum VCI: 65535"},
    {"FR LABEL_REQUEST", GoldenFrLabelRequest, "00 10 13 03 00 00 08 00 01 00 00 10 00 7F FF FF", "FR Label Request",
     "L3PID: 0x0800DLCI Length: 23 Minimum DLCI: 16 Maximum DLCI: 8388607"},
    {"empty DETOUR", [] { return GoldenDetour(false); }, "00 04 3F 07", "Detour", ""},
    {"DETOUR of two pairs", [] { return GoldenDetour(true); },
     "00 14 3F 07 01 00 00 01 02 00 00 02 03 00 00 03 04 00 00 04",
     "Detour",
     ", PLR ID 1: 1.0.0.1, Avoid Node ID 1: 2.0.0.2, PLR ID 2: 3.0.0.3, Avoid Node ID 2: 4.0.0.4"},
    {"NULL", GoldenNull, "00 08 00 01 DE AD BE EF", "Null", ""},
    {"custom 250/3", GoldenCustom, "00 06 FA 03 01 02", "Class: 250, C-type: 3", " Data: 01 02 "},
};

}  // namespace

TEST(RSVPObjectGolden, EncodeDecodeReencodeAndText)
{
    for (const GoldenObject& g : kGolden) {
        SCOPED_TRACE(g.what);
        const std::unique_ptr<Object> built = g.build();
        // The expected bytes go through Bytes and Hex too, so both sides are formatted alike and
        // the spacing in the table has no influence.
        EXPECT_EQ(Hex(Encoded(*built)), Hex(Bytes(g.bytes)));
        EXPECT_EQ(built->GetName(), g.name);
        EXPECT_EQ(built->ToString(), g.text);

        const EmProto_EBlob bytes = Bytes(g.bytes);
        Decoded d = DecodeOne(bytes);
        // A null object would be dereferenced by the checks that follow, so the test stops here
        // instead of carrying on.
        ASSERT_TRUE(d.object);
        EXPECT_EQ(d.consumed, bytes.GetSize());
        const Object& one = *d.object;
        const Object& expected = *built;
        // Compares the classes the two objects were created as. A decoder that returned a custom
        // object with the same bytes would pass the encoding check but not this one.
        EXPECT_EQ(typeid(one).name(), typeid(expected).name());
        // An object that came out of received bytes must count as included, since the flag decides
        // whether a message sends it.
        EXPECT_TRUE(d.object->IsIncluded());
        EXPECT_EQ(d.object->GetName(), g.name);
        EXPECT_EQ(d.object->ToString(), g.text);
        EXPECT_EQ(Hex(Encoded(*d.object)), Hex(bytes));

        // The same bytes through the index must give the same text and bytes, whether the fields
        // are read at once or later.
        const std::unique_ptr<Object> indexed = DecodeIndexedOne(bytes);
        ASSERT_TRUE(indexed);
        EXPECT_EQ(indexed->ToString(), g.text);
        EXPECT_EQ(Hex(Encoded(*indexed)), Hex(bytes));
    }
}

TEST(RSVPObjectGolden, EncodersWriteOnlyWhatTheCapacityHolds)
{
    // Each field whole or not at all; the result still counts every byte.
    for (const GoldenObject& g : kGolden) {
        SCOPED_TRACE(g.what);
        const std::unique_ptr<Object> built = g.build();
        const EmProto_EBlob full = Bytes(g.bytes);
        // Nothing fits in 0 bytes, 3 is less than the 4-byte header, and 6 ends in the middle of
        // the first word after it.
        for (unsigned capacity : {0u, 3u, 6u}) {
            EmProto_EBlob blob;
            blob.SetCapacity(capacity, false);
            // The storage is zeroed and the size then set back to 0, so a position that Encode
            // passes over without writing reads as 0 and not as leftover memory.
            blob.Fill(0, 0, capacity);
            blob.SetSize(0);
            // Even with no room at all the result is the full length, so a caller can tell from it
            // that the blob was too small.
            EXPECT_EQ(built->Encode(blob, 0), full.GetSize());
            EXPECT_LE(blob.GetSize(), capacity);
            for (unsigned i = 0; i < blob.GetSize(); ++i) {
                // A zero may be a field that was left out, so only other bytes are compared. Those
                // must be the right ones at the right offset, which shows that a skipped field
                // does not shift the later ones.
                if (blob[i] != 0) {
                    EXPECT_EQ(blob[i], full[i]) << i;
                }
            }
        }
    }
}

namespace {

// Each golden object's fingerprint of every capacity (CapacityFingerprint).
struct ObjectCapacityRow {
    // Repeats the name of the golden row at the same index; the test compares the two names to
    // catch tables that have drifted apart.
    const char* what;
    // One number stands for the results at the different capacities. It says that something
    // changed but not what, so the checks with capacities 0, 3 and 6 above are the easier place to
    // start looking.
    uint64_t fingerprint;
};

// Keep one row per golden object, in the same order as kGolden.
const ObjectCapacityRow kObjectCapacityRows[] = {
    {"controlled-load FLOWSPEC", 0xA214222F75434978u},
    {"guaranteed-service FLOWSPEC", 0xEB51107376D77332u},
    {"IntServ SENDER_TSPEC", 0x285570D4CDE33C39u},
    {"new ADSPEC", 0x9D048AA325C43D6Fu},
    {"ingress ADSPEC", 0x91017F8EEA7F4963u},
    {"CoS FLOWSPEC", 0x00C6CF6B1BE9596Du},
    {"CoS SENDER_TSPEC", 0x6393A4BA07C4C028u},
    {"IPv4 ERROR_SPEC", 0xDA8B2FE20DC8F522u},
    {"IPv6 ERROR_SPEC", 0xE5505872DF965960u},
    {"IPv4 S2L_SUB_LSP", 0xA98C39C6B11023B9u},
    {"IPv6 S2L_SUB_LSP", 0x04C54AF6B729F1F9u},
    {"SESSION_ATTRIBUTE T1", 0x556713AAD7673C07u},
    {"SESSION_ATTRIBUTE with resource affinities", 0x1489F7F69C742D04u},
    {"FAST_REROUTE", 0x57D1AD7A41E4C551u},
    {"IPv4 SESSION", 0x6C914A989B734E94u},
    {"LSP_TUNNEL_IPv4 SESSION", 0x31A9F36950961A4Au},
    {"P2MP LSP_TUNNEL_IPv6 SESSION", 0x1EECA9FD99B7B7CAu},
    {"LSP_TUNNEL_IPv4 SENDER_TEMPLATE", 0x4C2C9449870DFF00u},
    {"P2MP IPv4 SENDER_TEMPLATE", 0x3FED5B188F4E7740u},
    {"P2MP IPv6 SENDER_TEMPLATE", 0x6EDBD7D86843E500u},
    {"IPv6 flow-label FILTER_SPEC", 0x7C6A09A3397F5F81u},
    {"IPv4 RSVP_HOP", 0xEB8353DA4879D108u},
    {"SE STYLE", 0x2020D5CE55BA162Cu},
    {"TIME_VALUES", 0x54155FF30665528Eu},
    {"IPv4 SCOPE", 0x0B8D595AA76D2FCCu},
    {"RESTART_CAP", 0x6D81B32DEFF3A248u},
    {"LABEL", 0x8FB10C60A386575Bu},
    {"ERO with one loose hop", 0x233C24EFB816D03Eu},
    {"RRO of every sub-object kind", 0x9B1BFDD8E84D5C10u},
    {"P2MP SECONDARY_EXPLICIT_ROUTE", 0xA8BDDBA1BB83E003u},
    {"HELLO REQUEST 7/9", 0x0677DFAFCAE4479Du},
    {"HELLO ACK", 0x3BC353852B48E81Du},
    {"MESSAGE_ID", 0xFBA0EC47203B0C5Cu},
    {"MESSAGE_ID_NACK", 0xC5DF2C7A3AC56553u},
    {"MESSAGE_ID_LIST of ids", 0xA9FBA5075E553B52u},
    {"IPv4 MESSAGE_ID_SRC_LIST", 0x541582CECE3EB952u},
    {"IPv6 MESSAGE_ID_MCAST_LIST", 0x113945D1BE17A2D2u},
    {"LABEL_REQUEST", 0x976431AC4B666458u},
    {"ATM LABEL_REQUEST", 0x5E26C1433A1B6558u},
    {"FR LABEL_REQUEST", 0x380CEED436A74218u},
    {"empty DETOUR", 0x2EDED7F9ACCFB0F4u},
    {"DETOUR of two pairs", 0xE45FB79F03FB6974u},
    {"NULL", 0xE7AC88B274D2E60Bu},
    {"custom 250/3", 0x1B7C610DCCBFC03Fu},
};

}  // namespace

TEST(RSVPObjectGolden, EveryCapacityTakesTheSameFields)
{
    // An ASSERT, because the loop indexes both tables with the same i and would read past the end
    // of a shorter one.
    ASSERT_EQ(std::size(kObjectCapacityRows), std::size(kGolden));
    for (std::size_t i = 0; i < std::size(kGolden); ++i) {
        const GoldenObject& g = kGolden[i];
        SCOPED_TRACE(g.what);
        // Compares the characters, not the pointers. A mismatch means the rows are out of step,
        // and the fingerprint reported next to it then belongs to another object.
        EXPECT_STREQ(kObjectCapacityRows[i].what, g.what);
        const std::unique_ptr<Object> built = g.build();
        // The callback encodes the same built object into whatever blob it is given, so Encode
        // must leave the object unchanged for repeated calls to agree.
        EXPECT_EQ(CapacityFingerprint(built->GetLength(), [&](EmProto_EBlob& b) { return built->Encode(b, 0); }),
                  kObjectCapacityRows[i].fingerprint);
    }
}
