// Messages the RSVP codec tests build: a point-to-point Path with every
// object it may carry, a P2MP Path with sub-LSPs, the tear and error
// messages of that session, FF and SE Resvs, and raw messages of given
// objects for the validation tables.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "eRSVPBundle.h"
#include "eRSVPPathMessages.h"
#include "eRSVPResvMessages.h"
#include "rsvpCodecTestSupport.h"

namespace rsvptest {

// A whole message of the type over the objects (hex each), checksummed.
inline EmProto_EBlob MessageOf(uint8_t type, const std::vector<std::string>& objects)
{
    // The blank behind each object only keeps the text readable; Bytes drops it. An empty list
    // gives a message of the common header alone.
    std::string hex;
    for (const std::string& o : objects) hex += o + " ";
    EmProto_EBlob body = Bytes(hex);
    // The length field counts the 8-byte common header too: one object from ObjectHex gives 8 + 8
    // = 16, written as 00 10.
    const unsigned length = body.GetSize() + 8;
    // Version 1 with no flags, the type, a checksum of zero, a TTL of 64, a reserved byte, then
    // the length with its high byte first. The checksum bytes have to be zero here, because the
    // sum below runs over the whole message, header included.
    const unsigned char header[8] = {0x10, type, 0, 0, 64, 0, static_cast<unsigned char>(length >> 8),
                                     static_cast<unsigned char>(length)};
    EmProto_EBlob out(header, 8, body.GetData(), body.GetSize());
    const uint16_t sum = ERSVP::Message::Checksum(out, 0, length);
    out[2] = static_cast<unsigned char>(sum >> 8);
    out[3] = static_cast<unsigned char>(sum);
    return out;
}

// An object of a class and C-Type with a 4-byte body of zeros, as hex.
inline std::string ObjectHex(uint8_t classNum, uint8_t cType)
{
    // The text is 23 characters and a terminator, so 32 bytes hold it for any class and C-Type.
    // The length field 00 08 is the 4-byte header plus the 4 zero bytes.
    char text[32];
    std::snprintf(text, sizeof text, "00 08 %02X %02X 00 00 00 00", classNum, cType);
    return text;
}

// The class numbers of a message's objects in wire order.
inline std::vector<int> WireClasses(const EmProto_EBlob& bytes)
{
    // Reads the classes from the decoded message's index. Bytes that do not decode give an empty
    // list, so a caller comparing with a non-empty list sees the failure.
    std::vector<int> out;
    std::unique_ptr<ERSVP::Message> m = DecodeMessage(bytes);
    if (m) {
        for (const ERSVP::IndexRecord& r : m->GetIndex()) out.push_back(r.classNum);
    }
    return out;
}

namespace fixture {

inline ERSVP::ObjLSPTunnelSession Session(uint8_t cType = 7)
{
    ERSVP::ObjLSPTunnelSession s(cType);
    s.SetEndPoint(Ip(cType == 13 ? "0.0.0.7" : "2.2.2.2"));
    s.SetTunnelId(5);
    s.SetExtendedTunnelId(Ip("1.1.1.1"));
    return s;
}

inline ERSVP::ObjNextHop Hop()
{
    ERSVP::ObjNextHop h;
    h.SetHopAddress(Ip("20.1.1.1"));
    h.SetLogicalInterfaceHandle(3);
    return h;
}

inline ERSVP::ObjTimeValues Time()
{
    ERSVP::ObjTimeValues t;
    // RSVP counts the refresh period in milliseconds, so this is 30 seconds.
    t.SetRefreshPeriod(30000);
    return t;
}

inline ERSVP::ObjExplicitRoute Route(std::initializer_list<const char*> hops)
{
    ERSVP::ObjExplicitRoute route;
    for (const char* hop : hops) {
        ERSVP::RouteSubobjectIP ip;
        // Prefix length 32 makes each hop a single IPv4 host. The hops go in one by one, so the
        // list order is the order along the route.
        ip.SetAddress(Ip(hop), 32);
        route.AddSubobject(ip);
    }
    return route;
}

inline ERSVP::ObjRecordRoute RecordRoute(std::initializer_list<const char*> hops)
{
    ERSVP::ObjRecordRoute rro;
    for (const char* hop : hops) {
        ERSVP::RouteSubobjectIP ip;
        ip.SetAddress(Ip(hop), 32);
        rro.AddSubobject(ip);
    }
    return rro;
}

inline ERSVP::ObjSenderTemplate Sender(uint16_t lspId, uint8_t cType = 7)
{
    ERSVP::ObjSenderTemplate s(cType);
    // The sender is the same address as the session's extended tunnel ID, as for an ingress that
    // puts its own address in both.
    s.SetSenderAddress(Ip("1.1.1.1"));
    s.SetLspId(lspId);
    // C-Type 12 is the P2MP form, the only one here given a sub-group originator and ID. It
    // belongs with Session(13).
    if (cType == 12) {
        s.SetSubGroupOriginator(Ip("1.1.1.1"));
        s.SetSubGroupId(1);
    }
    return s;
}

inline ERSVP::ObjFilterSpec Filter(const char* sender, uint16_t lspId, uint8_t cType = 7)
{
    ERSVP::ObjFilterSpec f(cType);
    f.SetSenderAddress(Ip(sender));
    f.SetLspId(lspId);
    if (cType == 12) {
        f.SetSubGroupOriginator(Ip(sender));
        f.SetSubGroupId(1);
    }
    return f;
}

// A token bucket of 1 Mbit/s, bursts of 1000 bytes, 2 Mbit/s peak.
template <class T>
T Bucket(T f)
{
    // Rates are in bytes per second: 125000 x 8 is 1 Mbit/s and 250000 x 8 is 2 Mbit/s. The object
    // is taken and returned by value, so a sender TSpec and a flow spec can be filled with the
    // same numbers.
    f.SetTokenBucketRate(Float(125000));
    f.SetTokenBucketSize(Float(1000));
    f.SetPeakDataRate(Float(250000));
    f.SetMinPolicedUnit(64);
    f.SetMaxPacketSize(1500);
    return f;
}

inline ERSVP::ObjIntServSenderTSpec TSpec() { return Bucket(ERSVP::ObjIntServSenderTSpec()); }

inline ERSVP::ObjLabel Label(uint32_t value)
{
    ERSVP::ObjLabel l;
    l.SetLabel(value);
    return l;
}

inline ERSVP::ObjStyle Style(uint8_t style)
{
    ERSVP::ObjStyle s;
    s.SetStyle(style);
    return s;
}

// Unlike Bucket, this sets the peak to the same value as the rate, so the flow spec of a Resv
// differs from the TSpec of the matching Path.
inline ERSVP::ObjControlledLoadFlowSpec FlowSpec(uint32_t rate)
{
    ERSVP::ObjControlledLoadFlowSpec f;
    f.SetTokenBucketRate(Float(rate));
    f.SetTokenBucketSize(Float(1000));
    f.SetPeakDataRate(Float(rate));
    f.SetMinPolicedUnit(64);
    f.SetMaxPacketSize(1500);
    return f;
}

inline ERSVP::ObjS2LSubLsp Leaf(const char* address)
{
    ERSVP::ObjS2LSubLsp s;
    s.SetDestination(Ip(address));
    return s;
}

// Every object a point-to-point Path carries, FAST_REROUTE and DETOUR included.
inline ERSVP::Path P2PPath()
{
    ERSVP::Path p;
    ERSVP::ObjMessageId id;
    id.SetEpoch(7);
    id.SetMessageId(100);
    p.SetMessageId(id);
    p.SetSession(Session());
    p.SetRsvpHop(Hop());
    p.SetTimeValues(Time());
    p.SetExplicitRoute(Route({"20.1.1.2", "20.2.2.2", "2.2.2.2"}));
    ERSVP::ObjLabelRequest request;
    request.SetL3PID(ERSVP::ObjLabelRequest::kL3PIDIPv4);
    p.SetLabelRequest(request);
    ERSVP::ObjSessionAttributeLSPTunnel attribute;
    // Priorities run from 0, the strongest, to 7, the weakest. Set up at 7 and held at 0, the LSP
    // preempts no other and cannot be preempted once established.
    attribute.SetSetupPriority(7);
    attribute.SetHoldingPriority(0);
    attribute.SetFlags(ERSVP::ObjSessionAttributeLSPTunnel::kFlagSEStyle);
    attribute.SetSessionName("tunnel5");
    p.SetSessionAttribute(attribute);
    ERSVP::ObjFastReroute frr;
    frr.SetSetupPriority(7);
    frr.SetHopLimit(16);
    frr.SetBandwidth(Float(1000));
    p.SetFastReroute(&frr);
    ERSVP::ObjDetour detour;
    detour.SetPairs({ERSVPConfigPLRNodeIDPair(Ip("10.0.0.10"), Ip("20.0.0.20"))});
    p.SetDetour(&detour);
    ERSVP::ObjPolicyData policy;
    // Eight bytes keep the object on the 4-byte boundary RSVP asks for: with its header it is 12
    // long.
    const unsigned char data[] = {1, 2, 3, 4, 5, 6, 7, 8};
    policy.SetData(EmProto_EBlob(data, sizeof data));
    p.AddPolicyData(policy);
    ERSVP::SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    sender.SetSenderTSpec(TSpec());
    // The ADSPEC is a temporary that is destroyed at the end of this statement, so nothing may
    // refer to it afterwards.
    sender.SetAdSpec(*IngressAdSpec());
    sender.SetRecordRoute(RecordRoute({"20.1.1.1"}));
    p.SetSenderDescriptor(sender);
    return p;
}

// A P2MP Path toward two leaves, the second with its SERO.
inline ERSVP::Path P2MPPath()
{
    ERSVP::Path p;
    // Session C-Type 13 and the sender template's C-Type 12 below are the P2MP pair; changing one
    // alone would mix a P2MP object with a point-to-point one.
    p.SetSession(Session(13));
    p.SetRsvpHop(Hop());
    p.SetTimeValues(Time());
    p.SetExplicitRoute(Route({"20.1.1.2", "3.3.3.3"}));
    ERSVP::ObjLabelRequest request;
    request.SetL3PID(ERSVP::ObjLabelRequest::kL3PIDIPv4);
    p.SetLabelRequest(request);
    ERSVP::SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1, 12));
    sender.SetSenderTSpec(TSpec());
    p.SetSenderDescriptor(sender);
    ERSVP::S2LSubLspDescriptorList leaves;
    ERSVP::S2LSubLspDescriptor first;
    first.SetS2LSubLsp(Leaf("3.3.3.3"));
    leaves.AddDescriptor(first);
    ERSVP::S2LSubLspDescriptor second;
    second.SetS2LSubLsp(Leaf("4.4.4.4"));
    // Given as a plain ERO: it travels as a SERO.
    second.SetSERO(Route({"20.1.1.2", "4.4.4.4"}));
    leaves.AddDescriptor(second);
    p.SetS2LSubLspDescriptorList(leaves);
    return p;
}

inline ERSVP::PathTear PathTearOf()
{
    // Names the same session, hop and sender as P2PPath, which is what ties a tear to the path
    // state it removes. It has no TIME_VALUES, since a tear is not refreshed.
    ERSVP::PathTear t;
    t.SetSession(Session());
    t.SetRsvpHop(Hop());
    ERSVP::SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    sender.SetSenderTSpec(TSpec());
    t.SetSenderDescriptor(sender);
    return t;
}

inline ERSVP::PathErr PathErrOf()
{
    ERSVP::PathErr e;
    e.SetSession(Session());
    ERSVP::ObjErrRoutingProblem routing(5);
    routing.SetErrorNode(Ip("20.1.1.2"));
    e.SetErrorSpec(routing);
    ERSVP::SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    sender.SetSenderTSpec(TSpec());
    e.SetSenderDescriptor(sender);
    return e;
}

// An FF Resv for LSP 1 of the session, label 1000, recorded route.
inline ERSVP::Resv FFResv()
{
    ERSVP::Resv r;
    // SetSession takes a pointer here, and the address of a temporary cannot be taken directly;
    // the cast to a const reference makes it possible. The temporary lives until the end of this
    // statement, so the pointer is good for the call and no longer.
    r.SetSession(&static_cast<const ERSVP::ObjSession&>(Session()));
    r.SetRsvpHop(Hop());
    r.SetTimeValues(Time());
    r.SetStyle(Style(ERSVP::ObjStyle::kStyleFF));
    ERSVP::FFFlowDescriptor ff;
    // SetFlowSpec takes a pointer as well, so the flow spec gets a name and lives until the
    // function returns.
    const ERSVP::ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    ff.SetFlowSpec(&flow);
    ff.SetFilterSpec(Filter("1.1.1.1", 1));
    ff.SetLabel(Label(1000));
    ff.SetRecordRoute(RecordRoute({"20.1.1.2"}));
    r.SetFlowDescriptor(ff);
    return r;
}

// An SE Resv shared by LSPs 1 and 2 of the session: labels 1000 and 1001.
inline ERSVP::SEFlowDescriptor SEDescriptor()
{
    ERSVP::SEFlowDescriptor se;
    const ERSVP::ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    se.SetFlowSpec(&flow);
    // One flow spec is shared by both entries, while each sender has its own filter spec, label
    // and recorded route. The label follows from the LSP ID: 999 + 1 = 1000 and 999 + 2 = 1001.
    for (uint16_t lsp : {1, 2}) {
        ERSVP::FilterSpecDescriptor entry;
        entry.SetFilterSpec(Filter("1.1.1.1", lsp));
        entry.SetLabel(Label(999 + lsp));
        entry.SetRecordRoute(RecordRoute({"20.1.1.2"}));
        se.AddEntry(entry);
    }
    return se;
}

inline ERSVP::Resv SEResv()
{
    ERSVP::Resv r;
    r.SetSession(&static_cast<const ERSVP::ObjSession&>(Session()));
    r.SetRsvpHop(Hop());
    r.SetTimeValues(Time());
    // The style has to agree with the kind of flow descriptor set next: SE goes with the shared
    // descriptor, as FF goes with the single one in FFResv.
    r.SetStyle(Style(ERSVP::ObjStyle::kStyleSE));
    r.SetFlowDescriptor(SEDescriptor());
    return r;
}

inline ERSVP::ResvTear ResvTearOf()
{
    // Tears down the reservation SEResv makes, with the same session, hop, style and descriptor,
    // again without TIME_VALUES.
    ERSVP::ResvTear t;
    t.SetSession(&static_cast<const ERSVP::ObjSession&>(Session()));
    t.SetRsvpHop(Hop());
    t.SetStyle(Style(ERSVP::ObjStyle::kStyleSE));
    t.SetFlowDescriptor(SEDescriptor());
    return t;
}

inline ERSVP::ResvErr ResvErrOf()
{
    ERSVP::ResvErr e;
    e.SetSession(&static_cast<const ERSVP::ObjSession&>(Session()));
    e.SetRsvpHop(Hop());
    ERSVP::ObjErrAdmissionControlFailure admission(0, false, 2);
    admission.SetErrorNode(Ip("20.1.1.2"));
    e.SetErrorSpec(admission);
    e.SetStyle(Style(ERSVP::ObjStyle::kStyleFF));
    // The descriptor names the flow that was refused by flow spec and filter spec alone. Label and
    // recorded route, which FFResv has, are left unset.
    ERSVP::FFFlowDescriptor ff;
    const ERSVP::ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    ff.SetFlowSpec(&flow);
    ff.SetFilterSpec(Filter("1.1.1.1", 1));
    e.SetFlowDescriptor(ff);
    return e;
}

inline ERSVP::ResvConf ResvConfOf()
{
    ERSVP::ResvConf c;
    c.SetSession(&static_cast<const ERSVP::ObjSession&>(Session()));
    ERSVP::ObjErrConfirmation confirmation;
    confirmation.SetErrorNode(Ip("2.2.2.2"));
    c.SetErrorSpec(&confirmation);
    ERSVP::ObjResvConfirm confirm;
    confirm.SetAddress(Ip("2.2.2.2"));
    c.SetResvConfirm(confirm);
    c.SetStyle(Style(ERSVP::ObjStyle::kStyleSE));
    c.SetFlowDescriptor(SEDescriptor());
    return c;
}

// The hop an ingress names: its address, no logical interface handle.
inline ERSVP::ObjNextHop IngressHop()
{
    // The handle is left as the constructor sets it, while Hop() sets it to 3; that is the only
    // difference between the two.
    ERSVP::ObjNextHop h;
    h.SetHopAddress(Ip("20.1.1.1"));
    return h;
}

// The Path an ingress sends for a point-to-point LSP: MESSAGE_ID, SESSION,
// RSVP_HOP, TIME_VALUES, ERO, LABEL_REQUEST, SESSION_ATTRIBUTE, FAST_REROUTE
// and a sender descriptor with an empty ADSPEC and a RECORD_ROUTE.
inline ERSVP::Path IngressPath()
{
    ERSVP::Path p;
    ERSVP::ObjMessageId id;
    // The epoch is not set here, unlike in P2PPath, so it stays at what the constructor gives.
    id.SetMessageId(100);
    p.SetMessageId(id);
    p.SetSession(Session());
    p.SetRsvpHop(IngressHop());
    p.SetTimeValues(Time());
    p.SetExplicitRoute(Route({"20.1.1.2", "20.2.2.2", "20.3.3.3", "2.2.2.2"}));
    ERSVP::ObjLabelRequest request;
    request.SetL3PID(ERSVP::ObjLabelRequest::kL3PIDIPv4);
    p.SetLabelRequest(request);
    ERSVP::ObjSessionAttributeLSPTunnel attribute;
    attribute.SetSetupPriority(7);
    attribute.SetSessionName("tunnel5");
    p.SetSessionAttribute(attribute);
    ERSVP::ObjFastReroute frr;
    // Only the hop limit is set; priorities, bandwidth and affinities keep the constructor's
    // values.
    frr.SetHopLimit(16);
    p.SetFastReroute(&frr);
    ERSVP::SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    sender.SetSenderTSpec(TSpec());
    // A default ADSPEC, with none of the fragments that IngressAdSpec fills in.
    sender.SetAdSpec(ERSVP::ObjAdSpec());
    sender.SetRecordRoute(RecordRoute({"20.1.1.1"}));
    p.SetSenderDescriptor(sender);
    return p;
}

// The SE Resv of two senders (LSPs 1 and 2, labels 1000 and 1001) an
// egress answers the ingress's Path with.
inline ERSVP::Resv IngressSEResv()
{
    ERSVP::Resv r;
    const ERSVP::ObjLSPTunnelSession session = Session();
    r.SetSession(&session);
    r.SetRsvpHop(IngressHop());
    r.SetTimeValues(Time());
    r.SetStyle(Style(ERSVP::ObjStyle::kStyleSE));
    ERSVP::SEFlowDescriptor se;
    // The flow spec has the same numbers as the TSpec in IngressPath, the peak of 250000 included,
    // so the reservation asks for just what the sender announced. SEDescriptor uses a peak of
    // 125000.
    const ERSVP::ObjControlledLoadFlowSpec flow = Bucket(ERSVP::ObjControlledLoadFlowSpec());
    se.SetFlowSpec(&flow);
    for (uint16_t lsp : {1, 2}) {
        ERSVP::FilterSpecDescriptor entry;
        entry.SetFilterSpec(Filter("1.1.1.1", lsp));
        entry.SetLabel(Label(999 + lsp));
        entry.SetRecordRoute(RecordRoute({"20.1.1.2", "2.2.2.2"}));
        se.AddEntry(entry);
    }
    r.SetFlowDescriptor(se);
    return r;
}

}  // namespace fixture

}  // namespace rsvptest
