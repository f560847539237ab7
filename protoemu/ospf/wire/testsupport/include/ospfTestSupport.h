// Builders shared by the OSPF codec tests: IDs from dotted text, blobs from
// hex, and a small corpus of packets of every kind.
#pragma once

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "eOSPFBierTlv.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFMessage.h"
#include "eOSPFSRTlv.h"
#include "eOSPFTeTlv.h"
#include "testAddress.h"

namespace OspfTest {

// The word whose memory bytes are the address's wire bytes.
inline uint32_t Id(const char* dotted)
{
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

using testsupport::Ip;

inline EmProto_EBlob Hex(const std::string& text)
{
    EmProto_EBlob b;
    std::string clean;
    for (char c : text) {
        if (c != ' ') clean.push_back(c);
    }
    b.FromHexString(clean);
    return b;
}

inline std::string HexOf(const EmProto_EBlob& b, unsigned offset = 0, unsigned n = ~0u)
{
    std::string out;
    static const char digits[] = "0123456789abcdef";
    for (unsigned i = offset; i < b.GetSize() && i - offset < n; ++i) {
        out.push_back(digits[b[i] >> 4]);
        out.push_back(digits[b[i] & 15]);
    }
    return out;
}

inline EmProto_EBlob EncodeMessage(EOSPFMessage& m)
{
    EmProto_EBlob b;
    m.Encode(b, 0);
    return b;
}

inline EOSPFHello MakeHello(int neighbours = 0)
{
    EOSPFHello h;
    h.SetRouterId(Id("1.1.1.1"));
    h.SetAreaId(Id("0.0.0.0"));
    h.SetNetworkMask(Ip("255.255.255.0"));
    h.SetOptions(0x02);
    h.SetPriority(1);
    h.SetDesignatedRouter(Ip("10.0.0.1"));
    static const char* ids[] = {"2.2.2.2", "3.3.3.3", "4.4.4.4", "5.5.5.5"};
    for (int i = 0; i < neighbours; ++i) h.AddNeighbour(Id(ids[i % 4]));
    return h;
}

inline void SetHeader(EOSPFLSABase& lsa, const char* id, const char* adv, uint32_t seq = 0x80000001)
{
    EOSPFLSAHeader& h = lsa.GetHeader();
    h.linkStateId = Id(id);
    h.advertisingRouter = Id(adv);
    h.lsSequenceNumber = seq;
    h.options = 0x02;
    h.lsAge = 1;
}

inline EOSPFLSARouter MakeRouterLsa(int links)
{
    EOSPFLSARouter r;
    SetHeader(r, "1.1.1.1", "1.1.1.1");
    r.flags = EOSPFLSARouter::kE;
    for (int i = 0; i < links; ++i) {
        EOSPFLSARouterInterfaceDescription l;
        l.linkType = i == 0 ? EOSPFLSARouterInterfaceDescription::kTransit : EOSPFLSARouterInterfaceDescription::kStub;
        l.linkId = Id(i == 0 ? "10.0.0.1" : "192.168.1.0");
        l.linkData = Id(i == 0 ? "10.0.0.2" : "255.255.255.0");
        l.metric = static_cast<uint16_t>(10 + i);
        r.links.push_back(l);
    }
    return r;
}

// Opaque bodies of every TLV family.
inline EmProto_EBlob TeRouterBody()
{
    EOSPFTeTlvRouter t;
    t.SetRouterAddress(Ip("1.1.1.1"));
    EmProto_EBlob b;
    t.Encode(b, 0);
    return b;
}

inline EmProto_EBlob TeLinkBody()
{
    EOSPFTeTlvLink link;
    EOSPFTeTlvSubFieldLinkType type;
    link.SetSubField(type);
    EOSPFTeTlvSubFieldLinkID id;
    id.SetIPAddress(Ip("10.0.0.1"));
    link.SetSubField(id);
    EOSPFTeTlvSubFieldLocalIP local;
    local.SetIPAddress(Ip("10.0.0.2"));
    link.SetSubField(local);
    EOSPFTeTlvSubFieldRemoteIP remote;
    remote.SetIPAddress(Ip("10.0.0.1"));
    link.SetSubField(remote);
    EOSPFTeTlvSubFieldMetric metric;
    metric.SetUnsigned(100);
    link.SetSubField(metric);
    EIEEFloat bw;
    bw.SetFromUnsigned(125000000);
    EOSPFTeTlvSubFieldMaxBandwidth max;
    max.SetBandwidth(bw);
    link.SetSubField(max);
    EOSPFTeTlvSubFieldMaxResBandwidth res;
    res.SetBandwidth(bw);
    link.SetSubField(res);
    EOSPFTeTlvSubFieldUnreservedBandwidth unres;
    for (unsigned p = 0; p < 8; ++p) unres.SetUnreservedBandwidth(p, bw);
    link.SetSubField(unres);
    EOSPFTeTlvSubFieldResourceClass rc;
    rc.SetUnsigned(0x5);
    link.SetSubField(rc);
    EmProto_EBlob b;
    link.Encode(b, 0);
    return b;
}

inline EmProto_EBlob GraceBody()
{
    // Grace period 120, reason 1, interface address 10.0.0.2 (RFC 3623 A).
    return Hex("0001 0004 00000078 0002 0001 01000000 0003 0004 0a000002");
}

inline EmProto_EBlob RouterInfoBody()
{
    EOSPFSRAlgorithTlv alg;
    alg.AddAlgorithm(0);
    alg.AddAlgorithm(1);
    EOSPFSRLabelRangeTlv srgb(0);
    srgb.SetRangeSize(8000);
    auto* label = new EOSPFLabelSubTlv();
    label->SetLabel(16000);
    srgb.AddSubTlv(label);
    EOSPFSRLabelRangeTlv srlb(1);
    srlb.SetRangeSize(1000);
    auto* label2 = new EOSPFLabelSubTlv();
    label2->SetLabel(15000);
    srlb.AddSubTlv(label2);
    EOSPFSRMSPreferenceTlv pref;
    pref.SetPreference(100);
    EOSPFLSAOpaqueArea lsa;
    lsa.SetBodyFromTlvs({&alg, &srgb, &srlb, &pref});
    return lsa.GetBody();
}

inline EmProto_EBlob ExtPrefixBody()
{
    EOSPFSRExtPrefixTlv tlv;
    tlv.SetRouteType(1);
    tlv.SetPrefixLength(32);
    tlv.SetAddressPrefix(0x01010101);
    auto* sid = new EOSPFPrefixSIDSubTlv();
    sid->SetFlags(0x40);
    sid->SetSid(1);
    tlv.AddSubTlv(sid);
    EOSPFLSAOpaqueArea lsa;
    lsa.SetBodyFromTlvs({&tlv});
    return lsa.GetBody();
}

inline EmProto_EBlob ExtLinkBody()
{
    EOSPFSRExtendedLinkTlv tlv;
    tlv.SetLinkType(1);
    tlv.SetLinkId(0x02020202);
    tlv.SetLinkData(0x0a000001);
    auto* adj = new EOSPFSRAdjSIDSSubTlv();
    adj->SetFlags(0x60);
    adj->SetSid(24001);
    tlv.AddSubTlv(adj);
    EOSPFLSAOpaqueArea lsa;
    lsa.SetBodyFromTlvs({&tlv});
    return lsa.GetBody();
}

inline void AddOpaque(EOSPFLinkStateUpdate& u, EOSPFLSAOpaqueLocal& lsa, uint8_t opaqueType, uint32_t opaqueId,
                      const EmProto_EBlob& body)
{
    SetHeader(lsa, "0.0.0.0", "1.1.1.1");
    lsa.GetHeader().linkStateId = htonl((static_cast<uint32_t>(opaqueType) << 24) | opaqueId);
    lsa.SetBody(body);
    u.AddLsa(lsa);
}

// A Link State Update with every LSA type and every opaque body.
inline EOSPFLinkStateUpdate MakeFullUpdate()
{
    EOSPFLinkStateUpdate u;
    u.SetRouterId(Id("1.1.1.1"));
    u.AddLsa(MakeRouterLsa(2));
    EOSPFLSANetwork net;
    SetHeader(net, "10.0.0.1", "1.1.1.1");
    net.networkMask = Ip("255.255.255.0");
    net.attachedRouters = {Id("1.1.1.1"), Id("2.2.2.2")};
    u.AddLsa(net);
    EOSPFLSASummaryIP s3;
    SetHeader(s3, "172.16.0.0", "1.1.1.1");
    s3.SetNetworkMask(Ip("255.255.0.0"));
    s3.SetMetric(30);
    u.AddLsa(s3);
    EOSPFLSASummaryAS s4;
    SetHeader(s4, "3.3.3.3", "1.1.1.1");
    s4.SetMetric(40);
    u.AddLsa(s4);
    EOSPFLSAExternalAS e5;
    SetHeader(e5, "192.0.2.0", "1.1.1.1");
    e5.SetNetworkMask(Ip("255.255.255.0"));
    e5.SetMetricAndType(20, true);
    e5.SetRouteTag(htonl(77));
    u.AddLsa(e5);
    EOSPFLSANSSA n7;
    SetHeader(n7, "198.51.100.0", "1.1.1.1");
    n7.SetNetworkMask(Ip("255.255.255.0"));
    n7.SetForwardingAddress(Ip("10.0.0.2"));
    n7.SetMetricAndType(25, false);
    EOSPFLSAExternalAS::SetPropagateBit(n7.GetHeader(), true);
    u.AddLsa(n7);
    EOSPFLSAOpaqueLocal grace;
    AddOpaque(u, grace, kOSPFOpaqueGrace, 0, GraceBody());
    EOSPFLSAOpaqueArea te;
    AddOpaque(u, te, kOSPFOpaqueTE, 0, TeRouterBody());
    EOSPFLSAOpaqueArea teLink;
    AddOpaque(u, teLink, kOSPFOpaqueTE, 1, TeLinkBody());
    EOSPFLSAOpaqueArea ri;
    AddOpaque(u, ri, kOSPFOpaqueRouterInfo, 0, RouterInfoBody());
    EOSPFLSAOpaqueArea prefix;
    AddOpaque(u, prefix, kOSPFOpaqueExtendedPrefix, 1, ExtPrefixBody());
    EOSPFLSAOpaqueArea link;
    AddOpaque(u, link, kOSPFOpaqueExtendedLink, 1, ExtLinkBody());
    EOSPFLSAOpaqueDomain domain;
    AddOpaque(u, domain, kOSPFOpaqueRouterInfo, 2, RouterInfoBody());
    return u;
}

// Encoded packets of every kind, with and without authentication.
inline std::vector<EmProto_EBlob> Corpus()
{
    std::vector<EmProto_EBlob> out;
    EOSPFHello hello = MakeHello(2);
    out.push_back(EncodeMessage(hello));
    EOSPFHello withLls = MakeHello(1);
    withLls.SetOptions(0x12);
    EOspfEOTlv eo;
    eo.SetRestartSignal();
    withLls.lls.SetLength(static_cast<uint16_t>(1 + withLls.lls.AddTlv(eo) / 4));
    out.push_back(EncodeMessage(withLls));
    EOSPFDatabaseDescription dd;
    dd.SetRouterId(Id("1.1.1.1"));
    dd.SetFlags(EOSPFDatabaseDescription::kFlagI | EOSPFDatabaseDescription::kFlagM | EOSPFDatabaseDescription::kFlagMS);
    dd.SetSequence(4711);
    out.push_back(EncodeMessage(dd));
    EOSPFDatabaseDescription dd2 = dd;
    dd2.SetFlags(EOSPFDatabaseDescription::kFlagMS);
    EOSPFLSARouter r = MakeRouterLsa(1);
    EmProto_EBlob encoded;
    r.GetHeader().lsChecksum = EOSPFLSABase::ComputeChecksum(encoded, 0, r.Encode(encoded, 0));
    dd2.AddHeader(r.GetHeader());
    out.push_back(EncodeMessage(dd2));
    EOSPFLinkStateRequest lsr;
    lsr.SetRouterId(Id("2.2.2.2"));
    for (int i = 0; i < 3; ++i) {
        EOSPFLSRequestEntry e;
        e.lsType = 1 + i;
        e.linkStateId = Id("10.0.0.1");
        e.advertisingRouter = Id("1.1.1.1");
        lsr.requests.push_back(e);
    }
    out.push_back(EncodeMessage(lsr));
    EOSPFLinkStateUpdate u = MakeFullUpdate();
    out.push_back(EncodeMessage(u));
    EOSPFLinkStateAcknowledge ack;
    ack.SetRouterId(Id("1.1.1.1"));
    ack.headers.push_back(r.GetHeader());
    out.push_back(EncodeMessage(ack));
    // Simple password.
    EOSPFHello simple = MakeHello(1);
    simple.SetAuthType(EOSPFMessage::kAuthSimple);
    simple.SetAuthData(reinterpret_cast<const unsigned char*>("secret\0\0"));
    out.push_back(EncodeMessage(simple));
    return out;
}

}  // namespace OspfTest
