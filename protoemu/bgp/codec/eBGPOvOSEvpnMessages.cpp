// The EVPN objects (RFC 7432): Ethernet segments, instances, broadcast
// domains, MAC ranges, their IP addresses and IP prefix ranges, each one
// message of type kEnable whose payload is a run of variable fields.
//
// Each payload has one writer. It runs twice: first into an empty blob,
// where every field is counted and none written, which gives the payload's
// length; then into the message sized from that length. So the header
// always states the bytes sent, however many SRv6 SID records or mLDP
// elements the object holds, and a message past 65535 bytes is refused.
#include <cstring>

#include "eBGPConfigEVPN.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSMessageRecords.h"
#include "eBGPOvOSText.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"

namespace EBGP {

using namespace ovos;

namespace {

// Fields of the model with no member of their own: the daemon gets the
// value an unset field has.
constexpr bool kEvpnAttributeThirdSwitch = false;

// The writer's position in the payload.
struct Cursor {
    EmProto_EBlob& blob;
    unsigned at;

    void U8(unsigned v) { at += M::EncodeByte(blob, at, static_cast<uint8_t>(v)); }
    void U16(unsigned v) { at += M::EncodeUInt16(blob, at, static_cast<uint16_t>(v)); }
    void U32(uint32_t v) { at += M::EncodeUInt32(blob, at, v); }
    void Raw(const void* bytes, unsigned n)
    {
        if (bytes == nullptr) {
            const std::vector<uint8_t> zeros(n, 0);
            at += M::EncodeBytes(blob, at, zeros.data(), n);
        } else {
            at += M::EncodeBytes(blob, at, bytes, n);
        }
    }
    // Exactly `n` bytes of `bytes`: zeros after a shorter value.
    void Sized(const EmProto_EBlob& bytes, unsigned n)
    {
        std::vector<uint8_t> field(n, 0);
        std::memcpy(field.data(), bytes.GetData(), std::min(bytes.GetSize(), n));
        Raw(field.data(), n);
    }
    // A stored address of another size is cut or zero-padded to six.
    void Mac(const EmProto_EMACAddress& mac) { Sized(mac.GetBlob(), EmProto_EMACAddress::kLength); }
    // The address bytes, 16 for IPv6 and 4 for any other family.
    void Address(const EmProto_EIPAddress& a) { Raw(a.GetAddressBytes(), a.IsIPv6() ? 16 : 4); }
    // `ipv6` decides the width, whatever family the address has.
    void Address(const EmProto_EIPAddress& a, bool ipv6)
    {
        uint8_t bytes[16] = {};
        std::memcpy(bytes, a.GetAddressBytes(), a.IsIPv6() ? 16 : 4);
        Raw(bytes, ipv6 ? 16 : 4);
    }
    void FamilyAddress(const EmProto_EIPAddress& a)
    {
        U8(a.IsIPv6() ? OV_BGP_EVPN_FAMILY_IPV6 : OV_BGP_EVPN_FAMILY_IPV4);
        Address(a);
    }
    void Attributes(const ExtendedConfigAttributes& a) { at += M::EncodeEvpnAttributes(blob, at, a); }
    void Srv6Records(const eBGPConfigPrefixSID& sid)
    {
        for (const eBGPConfigSRv6SIDInfo& record : sid.GetSidList()) at += record.Encode(blob, at);
    }
    void Srv6List(const eBGPConfigPrefixSID& sid)
    {
        U32(static_cast<uint32_t>(sid.GetSidList().size()));
        Srv6Records(sid);
    }
    void Targets(const std::list<EVPN::ConfigRouteDistinguisher>& targets)
    {
        at += M::EncodeRouteTargetList(blob, at, targets);
    }
    // The mLDP P2MP FEC's opaque values (RFC 6388 section 2.3): a count
    // byte, then the element records without their second values.
    template <class Map>
    void MldpElements(const Map& map)
    {
        const auto elements = OpaqueElements(map);
        U8(static_cast<unsigned>(elements.size()));
        at += M::EncodeOpaqueValueElements(blob, at, elements, false);
    }
};

// An EVPN message of `ids` whose payload `write` fills through a cursor.
template <class Write>
unsigned EncodeEvpn(EmProto_EBlob& blob, const EmProto_EComponentId& path, Write write)
{
    const EmProto_EComponentId ids = M::MakeExtendedDaemonIdList(path);
    EmProto_EBlob probe;
    Cursor measure{probe, 0};
    write(measure);
    return EncodeMessage(blob, M::kEnable, ids, measure.at, [&](unsigned at) {
        Cursor c{blob, at};
        write(c);
        return c.at - at;
    });
}

// A default range stands in for a segment whose archive left it without
// its MAC range 1: the segment still goes out whole.
const ConfigBGPEVPNMACAddressRange& FirstMacRange(const ConfigBGPES& segment)
{
    static const ConfigBGPEVPNMACAddressRange kDefault;
    const ConfigBGPEVPNMACAddressRange* range = segment.GetSegmentMacRange();
    return range != nullptr ? *range : kDefault;
}

bool AnyAddressEnabled(const ConfigBGPEVPNMACAddressRange& range)
{
    const auto& addresses = range.GetIPAddresses();
    for (auto it = addresses.Begin(); it != addresses.End(); ++it) {
        const ConfigBGPEVPNIPAddress* a = addresses.GetItem(it);
        if (a != nullptr && a->IsEnabled()) return true;
    }
    return false;
}

}  // namespace

// ---- attribute block and flags

unsigned OvOSMessage::EncodeEvpnAttributes(EmProto_EBlob& blob, unsigned offset, const ExtendedConfigAttributes& a)
{
    const unsigned s = a.GetExtendedOption2();
    EncodeUInt16(blob, offset + OV_BGP_EVPN_ATTR_OFF_SELECTOR,
                 static_cast<uint16_t>(s >= 1 && s <= 5 ? s - 1 : OV_BGP_EVPN_SELECTOR_OTHER));
    EncodeUInt16(blob, offset + OV_BGP_EVPN_ATTR_OFF_FIRST_OFF, Bit(a.GetExtendedOption1() == 0));
    EncodeUInt16(blob, offset + OV_BGP_EVPN_ATTR_OFF_MODE, Bit(a.GetExtendedOption3() == 1));
    EncodeUInt16(blob, offset + OV_BGP_EVPN_ATTR_OFF_RESERVED, 0);
    EncodeUInt16(blob, offset + OV_BGP_EVPN_ATTR_OFF_CONSTANT, OV_BGP_EVPN_ATTR_CONSTANT);
    OvOSBgpAttributesMessage block;
    block.Fill(a);
    block.Encode(blob, offset + OV_BGP_EVPN_ATTR_OFF_BLOCK);
    return OV_BGP_EVPN_ATTR_LEN;
}

uint8_t OvOSMessage::GetEvpnAttributeFlags(const ExtendedConfigAttributes& a)
{
    const std::pair<bool, unsigned> rows[] = {
        {a.GetIncludeVrfRouteImport(), 0x01},
        {a.GetExtendedCommunityCount() != 0, 0x02},
        {kEvpnAttributeThirdSwitch, 0x04},
        {a.GetIncludeSourceAs(), 0x08},
    };
    return static_cast<uint8_t>(FlagBits(rows));
}

// ---- Ethernet segment

unsigned OvOSMessage::EncodeEvpnSegmentMessage(EmProto_EBlob& blob, const ConfigBGPES& s)
{
    const ConfigBGPEVPNMACAddressRange& first = FirstMacRange(s);
    const EvpnSegmentRuntime& r = s.GetRuntime();
    return EncodeEvpn(blob, PathOf(s), [&](Cursor& c) {
        c.U8(Bit(s.IsEnabled()));
        c.Sized(s.GetEsi(), ConfigBGPES::kEsiSize);
        c.U8(s.GetEvpnType());
        c.Attributes(first.GetAttributes());
        c.U8(Bit(s.GetFlag(3)));
        // RFC 7432 section 7.6: the ES-Import target is the ESI's MAC
        // unless one is configured.
        const bool autoImport = s.GetFlag(15);
        c.U8(Bit(autoImport));
        if (!autoImport) c.Sized(s.GetEsImportTarget(), ConfigBGPES::kEsImportTargetSize);
        c.U8(Bit(s.GetDfElectionEnabled()));
        if (s.GetDfElectionEnabled()) {
            c.U8(s.GetDfElectionType());
            c.U16(s.GetDfElectionTimer());
        }
        c.U8(Bit(s.GetFlag(4)));
        c.U8(Bit(!s.GetFlag(12)));
        c.U8(Bit(s.GetFlag(13)));
        c.U32(s.GetLabel1());
        c.U32(s.GetLabel2());
        for (uint32_t field : {14u, 17u, 19u, 20u}) c.U8(Bit(s.GetFlag(field)));
        const bool macBlock = s.GetFlag(18);
        c.U8(Bit(macBlock));
        if (macBlock) {
            c.U8(first.GetMacPrefixLength());
            c.Mac(first.GetMacRange().GetStart());
            c.U32(s.GetLabel3());
            c.U8(Bit(r.flags[0]));
            if (r.flags[0]) c.U32(r.wordA);
            c.U8((AnyAddressEnabled(first) ? 1u : Bit(r.flags[1])) + (r.flags[2] ? 4u : 0u));
        }
        c.U8(Bit(s.GetFlag(21)));
        c.FamilyAddress(r.addressA);
        c.FamilyAddress(r.addressB);
        c.U32(r.wordB);
        c.Mac(r.macA);
        c.U8(Bit(s.GetPrefixSidPresent()));
        if (s.GetPrefixSidPresent()) c.Srv6List(s.GetPrefixSid());
        c.U8(GetEvpnAttributeFlags(first.GetAttributes()));
    });
}

// ---- EVI

unsigned OvOSMessage::EncodeEvpnEviMessage(EmProto_EBlob& blob, const ConfigBGPEVI& e)
{
    const EvpnInstanceRuntime& r = e.GetRuntime();
    return EncodeEvpn(blob, PathOf(e), [&](Cursor& c) {
        c.U8(Bit(e.IsEnabled()));
        c.U8(Bit(e.GetAutoRdAddress()));
        if (!e.GetAutoRdAddress()) c.Address(e.GetRdAddress(), false);
        c.U8(Bit(e.GetAutoRdNumber()));
        if (!e.GetAutoRdNumber()) c.U16(e.GetRdNumber());
        c.U32(e.GetLabel());
        c.U8(Bit(r.flags[0]));
        if (r.flags[0]) c.U32(r.wordB);
        c.Targets(e.GetTargets(1));
        c.Targets(e.GetTargets(2));
        for (unsigned i = 1; i <= 3; ++i) c.U8(Bit(r.flags[i]));
        c.Targets(e.GetTargets(3));
        c.Targets(e.GetTargets(4));
        c.U8(Bit(e.GetTunnelEnabled()));
        if (e.GetTunnelEnabled()) {
            c.U8(Bit(e.GetTunnelLabelEnabled()));
            if (e.GetTunnelLabelEnabled()) c.U32(e.GetTunnelLabel());
            c.U8(e.GetTunnelType());
            switch (e.GetTunnelType()) {
            case 0:
                c.U16(e.GetTunnelId());
                c.U32(e.GetTunnelValue());
                break;
            case OV_BGP_EVPN_TUNNEL_MLDP:
                c.MldpElements(e.GetOpaqueValues());
                break;
            case 2:
                c.U8(Bit(e.GetFlag14()));
                c.U8(Bit(r.flagB));
                if (!r.flagB) c.FamilyAddress(r.tunnelAddress);
                break;
            default:
                break;
            }
        }
        c.U8(Bit(!r.flagC));
        if (!r.flagC) c.FamilyAddress(r.addressB);
        c.Attributes(e.GetAttributes());
        c.U8(r.byteA);
        c.U32(r.wordA);
        c.U8(GetEvpnAttributeFlags(e.GetAttributes()));
        const unsigned srv6 = (e.GetPrefixSidPresent() ? 0x01u : 0u) | (e.GetPrefixSidForced() ? 0x02u : 0u);
        c.U8(srv6);
        if (srv6 != 0) c.Srv6List(e.GetPrefixSid());
    });
}

// ---- broadcast domain

unsigned OvOSMessage::EncodeEvpnBroadcastDomainMessage(EmProto_EBlob& blob, const ConfigBGPBroadCastDomain& d)
{
    const EvpnDomainRuntime& r = d.GetRuntime();
    return EncodeEvpn(blob, PathOf(d), [&](Cursor& c) {
        c.U8(Bit(d.IsEnabled()));
        c.U32(d.GetDomainTag());
        unsigned flags = 0;
        for (unsigned i = 0; i < 7; ++i) {
            if (r.flags[i]) flags |= 1u << i;
        }
        c.U8(flags);
        c.U32(d.GetLabel());
        for (uint32_t word : r.words) c.U32(word);
        c.U8(Bit(r.flags[7]));
        c.U8(Bit(r.flags[8]));
        c.U8(r.tunnelType);
        switch (r.tunnelType) {
        case 0:
            c.U32(r.tunnelValue1);
            c.U32(r.tunnelValue2);
            break;
        case OV_BGP_EVPN_TUNNEL_MLDP:
            c.FamilyAddress(d.GetTunnelRootAddress());
            c.MldpElements(d.GetOpaqueValues());
            break;
        case 3:
        case 4:
            // One family byte for both addresses; the second keeps its own
            // width.
            c.FamilyAddress(r.tunnelAddress1);
            c.Address(r.tunnelAddress2);
            break;
        default:
            break;
        }
        c.U8(Bit(d.GetPrefixSidPresent()));
        if (d.GetPrefixSidPresent()) c.Srv6List(d.GetPrefixSid());
    });
}

// ---- MAC range

unsigned OvOSMessage::EncodeEvpnMacRangeMessage(EmProto_EBlob& blob, const ConfigBGPEVPNMACAddressRange& m)
{
    const EvpnMacRangeRuntime& r = m.GetRuntime();
    EmProto_EComponentId path;
    m.GetIDPath(path);
    return EncodeEvpn(blob, path, [&](Cursor& c) {
        c.U8(Bit(m.IsEnabled()));
        c.U8(m.GetMacPrefixLength());
        c.Mac(m.GetMacRange().GetStart());
        c.U32(m.GetMacRange().GetCount());
        c.U32(m.GetValue12());
        c.U32(m.GetLabel1());
        c.U8(Bit(m.GetSecondLabelEnabled()));
        if (m.GetSecondLabelEnabled()) c.U32(m.GetLabel2());
        c.U32(m.GetValue16());
        c.U8(Bit(m.GetFlag18()));
        c.Attributes(m.GetAttributes());
        const std::pair<bool, unsigned> rows[] = {
            {AnyAddressEnabled(m) || r.flagA, 0x01},
            {m.GetByte17() != 0, 0x02},
            {m.GetFlag20(), 0x04},
            {m.GetFlag21(), 0x08},
            {r.flags[0], 0x10},
            {r.flags[1], 0x20},
        };
        c.U8(FlagBits(rows));
        c.U8(GetEvpnAttributeFlags(m.GetAttributes()));
        const bool srv6 = m.GetPrefixSidPresent(0);
        c.U8(Bit(srv6));
        if (srv6) {
            const bool second = m.GetPrefixSidPresent(1);
            c.U32(static_cast<uint32_t>(m.GetPrefixSid(0).GetSidList().size() +
                                        (second ? m.GetPrefixSid(1).GetSidList().size() : 0)));
            c.Srv6Records(m.GetPrefixSid(0));
            if (second) c.Srv6Records(m.GetPrefixSid(1));
        }
    });
}

unsigned OvOSMessage::EncodeEvpnMacRangeShortMessage(EmProto_EBlob& blob, const ConfigBGPEVPNMACAddressRange& m)
{
    return EncodeEvpn(blob, m.GetRuntime().storedPath, [&](Cursor& c) {
        c.U8(m.GetRuntime().flags[1] ? OV_BGP_EVPN_MAC_SHORT_ON : OV_BGP_EVPN_MAC_SHORT_OFF);
        c.U32(m.GetValue12());
    });
}

// ---- IP address and IP prefix range

unsigned OvOSMessage::EncodeEvpnIpAddressMessage(EmProto_EBlob& blob, const ConfigBGPEVPNIPAddress& a, bool cpfMode)
{
    return EncodeEvpn(blob, cpfMode ? a.GetStoredPath() : PathOf(a), [&](Cursor& c) {
        c.U8(Bit(a.IsEnabled()));
        c.U8(a.GetIPv6());
        c.Address(a.GetAddress(), a.GetIPv6() != 0);
        c.U8(a.GetValue3());
        c.U8(a.GetPrefixLength());
        c.U32(a.GetWordA());
    });
}

unsigned OvOSMessage::EncodeEvpnIpPrefixMessage(EmProto_EBlob& blob, const ConfigBGPEVPNIPPrefixRange& p)
{
    return EncodeEvpn(blob, p.GetStoredPath(), [&](Cursor& c) {
        c.U8(Bit(p.IsEnabled()));
        c.FamilyAddress(p.GetFirstAddress());
        c.U8(p.GetPrefixLength());
        c.U8(p.GetStep());
        c.U32(p.GetCount());
        c.U8(p.GetValue1());
        c.U32(p.GetNumber1());
        c.U32(p.GetNumber2());
        c.U8(Bit(p.GetSwitch()));
        c.Attributes(p.GetAttributes());
        c.U8(Bit(p.GetPrefixSidPresent()));
        if (p.GetPrefixSidPresent()) c.Srv6List(p.GetPrefixSid());
        c.U8(GetEvpnAttributeFlags(p.GetAttributes()));
    });
}

}  // namespace EBGP
