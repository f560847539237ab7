// The BGP daemon codec over arbitrary bytes: its readers at every offset of
// a received frame, and its encoders and dumps over configuration values
// taken from the bytes. Nothing may read past the frame, and every message
// built either states the bytes it carries or is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPOvOSMessage.h"
#include "eConfigIPRouteRange.h"
#include "eVPLSId.h"
#include "eVPNConfigRouteDistinguisher.h"
#include "fuzz_support.h"

using EBGP::OvOSMessage;

namespace {

// A cursor over the input, which it does not own. Reads past the end give zeros or short text
// instead of failing, so any input, even an empty one, drives the whole target, and a loop count
// read after the end is 0.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t U8() { return at < size ? data[at++] : 0; }
    // Big-endian, with zeros for missing bytes: 01 02 03 04 gives 0x01020304, and an input that
    // ends after 01 02 gives 0x01020000.
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | U8();
        return v;
    }
    // Takes up to n bytes and stops early at the end of the input. Zero bytes are kept, so the
    // text may contain them.
    std::string Text(size_t n)
    {
        std::string s;
        while (n-- != 0 && at < size) s += static_cast<char>(data[at++]);
        return s;
    }
};

// Checks one encoder result, where n is the size the encoder returned. Zero means refused, and the
// blob must then be empty. Otherwise the blob holds exactly n bytes with no spare capacity.
void Whole(const EmProto_EBlob& blob, unsigned n)
{
    if (n == 0) {
        fuzz_support::Require(blob.GetSize() == 0);
        return;
    }
    fuzz_support::Require(blob.GetSize() == n && blob.GetCapacity() == n);
    // Bytes 2 and 3 state, high byte first, the length after the first four bytes: a 20-byte
    // message states 16. The field has 16 bits, so nothing longer than 65539 bytes can pass, and
    // an encoder has to refuse such content.
    fuzz_support::Require((blob.GetData()[2] << 8 | blob.GetData()[3]) == static_cast<int>(n - 4));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& frame = input.Blob();
    // The offsets run to one past the end, so readers are also asked for a value where no byte is
    // left. An empty frame is still tried at 0 and 1.
    for (unsigned at = 0; at <= frame.GetSize() + 1; ++at) {
        uint16_t v16 = 0;
        uint32_t v32 = 0;
        EmProto_EIPAddress address;
        OvOSMessage::DecodeUInt16(v16, frame.GetData(), frame.GetSize(), at);
        OvOSMessage::DecodeUInt32(v32, frame.GetData(), frame.GetSize(), at);
        // A result of 0 means that no address was read, so only a decoded one is turned into text.
        if (OvOSMessage::DecodeIPAddress(address, frame.GetData(), frame.GetSize(), at) != 0) {
            std::string text = OvOSMessage::IPAddressToString(address);
        }
    }

    // The values below come from the same bytes as the frame above, starting again at the first.
    // Adding or removing a read shifts every later value, which changes what a saved input
    // exercises.
    Bytes in{data, size};
    EmProto_EComponentId path;
    // The count is read once, before the components: 0 to 13 of them, so the empty path is
    // covered. This path is used again by many messages below.
    for (unsigned n = in.U8() % 14; n != 0; --n) path.Append(in.U32());
    EBGP::ConfigAttributes attributes;
    for (unsigned n = in.U8(); n != 0; --n) attributes.AddCommunity(in.U32());
    for (unsigned n = in.U8() % 8; n != 0; --n) {
        EBGP::ConfigASSegment segment;
        segment.SetSegmentEnabled(in.U8() & 1);
        segment.SetSegmentType(in.U8());
        // The count comes first, then that many numbers. With up to 7 segments of up to 255
        // numbers, the AS path can reach 1785 entries.
        std::vector<uint32_t> ases(in.U8());
        for (uint32_t& as : ases) as = in.U32();
        segment.SetASNumbers(ases);
        attributes.AddASSegment(segment);
    }
    std::list<EBGP::ConfigExtendedCommunity> communities(in.U8());
    for (EBGP::ConfigExtendedCommunity& c : communities) {
        c.SetCommunityType(in.U8());
        c.SetIanaAuthorityBit(in.U8() & 1);
        c.SetCommunitySubType(in.U8());
    }

    // One blob serves nearly all the encoders, so each has to replace what the last one left.
    // Whole receives it by reference and sees it after the encoder in its other argument has run.
    EmProto_EBlob b;
    Whole(b, OvOSMessage::EncodeCommunitiesMessage(b, path, attributes));
    Whole(b, OvOSMessage::EncodeAsPathMessage(b, path, attributes));
    Whole(b, OvOSMessage::EncodeExtendedCommunitiesMessage(b, path, communities));
    Whole(b, OvOSMessage::EncodeEnableMessage(b, path));
    Whole(b, OvOSMessage::EncodeDisableMessage(b, path));
    Whole(b, OvOSMessage::EncodeClearMessage(b, path));
    // The dumps are collected but not compared with anything; they only have to cope with the same
    // values as the encoders.
    std::string text = OvOSMessage::DumpCommunitiesMessage(path, attributes) +
                       OvOSMessage::DumpAsPathMessage(path, attributes);

    EmProto_eHal::EmProto_EClientID client;
    client.SetName(in.Text(in.U8()));
    const std::string statistic = in.Text(in.U8());
    Whole(b, OvOSMessage::EncodeGetSummaryStatsMessage(b, statistic, client));
    Whole(b, OvOSMessage::EncodeGetLearnedInfoMessage(b, path, 1, in.U8(), client, in.U32()));
    text += OvOSMessage::GetSummaryStatsMessageToString(statistic, client) +
            OvOSMessage::HeaderToString(static_cast<uint16_t>(in.U32()), static_cast<uint16_t>(in.U32()));

    EBGP::ConfigNeighborRange range;
    range.SetLocalId(in.U32());
    range.SetPeerType(in.U8());
    range.SetAuthenticationType(in.U8() & 1);
    // Doubling the byte lets the key reach 510 characters: a byte of 100 asks for 200, fewer if
    // the input ends first.
    range.SetMd5Key(in.Text(in.U8() * 2u));
    range.SetOptions(static_cast<uint16_t>(in.U32()));
    Whole(b, OvOSMessage::EncodePeerPairMessage(b, range, static_cast<uint16_t>(in.U32()), in.U8() & 1));
    text += OvOSMessage::DumpPeerPairMessage(range, 1, true);

    EBGP::ConfigRouteRange routes;
    routes.SetAttributes(attributes);
    routes.SetAsPathPrependMode(in.U8());
    Whole(b, OvOSMessage::EncodeRouteRangeMessage(b, routes, in.U8()));
    text += OvOSMessage::DumpRouteRangeMessage(routes);

    // One byte gives multiples of 8 up to 2040 peers.
    range.SetNumberOfPeers(in.U8() * 8u);
    std::vector<EmProto_EBlob> interfaces;
    OvOSMessage::EncodePeerInterfaceMessages(interfaces, range);
    // This encoder fills a list and no size is taken from it, so each blob is measured against its
    // own size. What is really tested is that the capacity is exact and the length field agrees.
    for (const EmProto_EBlob& m : interfaces) Whole(m, m.GetSize());

    EBGP::ConfigVPNRouteRange vpn;
    // A reference into vpn, not a separate value: the setters below change the VPN range itself.
    // The same distinguisher later serves as route target for the VPLS range and the L2 and L3
    // sites.
    EVPN::ConfigRouteDistinguisher& rd = vpn.GetVpnRoute().GetRouteDistinguisher();
    rd.SetType(in.U8() % 4);
    rd.SetAsNumber(in.U32());
    rd.SetAssignedNumber(in.U32());
    Whole(b, OvOSMessage::EncodeVpnRouteRangeMessage(b, vpn));
    text += OvOSMessage::DumpVpnRouteRangeMessage(vpn);
    EBGP::ConfigAdVplsRange adVpls;
    EmProto_eHal::EVPLSId id;
    id.SetType(in.U8() % 3);
    id.SetAssignedNumber(in.U32());
    adVpls.SetVplsId(id);
    adVpls.SetRouteTarget(rd);
    Whole(b, OvOSMessage::EncodeAdVplsMessage(b, adVpls));
    text += OvOSMessage::DumpAdVplsMessage(adVpls);
    EBGP::ConfigL2Site site;
    site.SetRouteTarget(rd);
    Whole(b, OvOSMessage::EncodeL2SiteMessage(b, site));
    text += OvOSMessage::DumpL2SiteMessage(site);
    EBGP::ConfigUserDefinedAfiSafiRoute userRoute;
    // The value is the whole input, including bytes already used above, so a large input can
    // exceed what the length field can state.
    userRoute.SetValue(EmProto_EBlob(data, static_cast<unsigned>(size)));
    Whole(b, OvOSMessage::EncodeUserDefinedAfiSafiRouteMessage(b, userRoute));

    // L3 sites and their multicast sites with tunnels, lists and elements
    // from the bytes.
    EBGP::ConfigL3Site l3site;
    // The signed cast covers negative tunnel types: a byte of 0xFF becomes -1.
    l3site.SetTunnelType(static_cast<int8_t>(in.U8()));
    for (unsigned n = in.U8() % 30; n != 0; --n) {
        EMulticastLDPConfigOpaqueValueElement element;
        element.SetLength(in.U8(), in.U8());
        l3site.GetOpaqueValues().AddCopy(element);
    }
    // Up to 255 equal targets, made from one count byte and the distinguisher above.
    l3site.SetTargets(EBGP::ConfigL3Site::kUmhRouteTargets, std::list<EVPN::ConfigRouteDistinguisher>(in.U8(), rd));
    l3site.SetUmhGate(in.U8() & 1);
    // The loop counter is the value appended, so a byte of 3 appends 3, 2, 1 and no further input
    // is used.
    for (unsigned n = in.U8(); n != 0; --n) l3site.GetClusterList().Append(n);
    Whole(b, OvOSMessage::EncodeL3SiteMessage(b, l3site));
    text += OvOSMessage::DumpL3SiteMessage(l3site);
    EBGP::ConfigMcastSenderSite sender;
    sender.SetTunnelType(static_cast<int8_t>(in.U8()));
    sender.SetValueC(in.U8());
    for (unsigned n = in.U8() % 30; n != 0; --n) {
        EMulticastLDPConfigOpaqueValueElement element;
        element.SetLength(in.U8(), in.U8());
        sender.GetOpaqueValues().AddCopy(element);
    }
    sender.SetHostComponentId(path);
    Whole(b, OvOSMessage::EncodeMcastSenderSiteMessage(b, sender, in.U8() & 1));
    text += OvOSMessage::DumpMcastSenderSiteMessage(sender);
    EBGP::ConfigMcastReceiverSite receiver;
    receiver.SetValueC(in.U8());
    receiver.SetHostComponentId(path);
    Whole(b, OvOSMessage::EncodeMcastReceiverSiteMessage(b, receiver, in.U8() & 1));
    text += OvOSMessage::DumpMcastReceiverSiteMessage(receiver);

    // EVPN objects whose SRv6 lists, mLDP elements and switches come from
    // the bytes: sized from their content or refused, never cut.
    EBGP::eBGPConfigPrefixSID sids;
    // Up to 2040 entries from one count byte. Once the input ends, entries are still added with
    // value 0, so even a short input can build a list long enough to test the size limits.
    for (unsigned n = in.U8() * 8u; n != 0; --n) {
        EBGP::eBGPConfigSRv6SIDInfo sid;
        sid.SetValue2(in.U8());
        sids.AddSid(sid);
    }
    // Each bit is a switch, and most bits are used by several of the objects below, so their
    // settings are not independent of each other.
    const uint8_t switches = in.U8();
    const uint8_t tunnel = in.U8() % 6;
    EBGP::ConfigBGPES segment;
    segment.SetPrefixSid(sids);
    segment.SetPrefixSidPresent(switches & 1);
    segment.SetFlag(15, switches & 2);
    segment.SetFlag(18, switches & 4);
    segment.SetDfElectionEnabled(switches & 8);
    // An Ethernet segment identifier has 10 octets (RFC 7432); taking up to 12 covers values that
    // are too short, exact and too long.
    segment.SetEsi(EmProto_EBlob(data, static_cast<unsigned>(std::min<size_t>(size, 12))));
    if (switches & 16) segment.GetMacRanges().Clear();
    Whole(b, OvOSMessage::EncodeEvpnSegmentMessage(b, segment));
    EBGP::ConfigBGPEVI evi;
    evi.SetTunnelEnabled(switches & 32);
    evi.SetTunnelType(tunnel);
    for (unsigned n = in.U8() % 40; n != 0; --n) {
        EMulticastLDPConfigOpaqueValueElement element;
        // The first length stays within 0 to 100, while the second takes any byte.
        element.SetLength(in.U8() % 101, in.U8());
        evi.GetOpaqueValues().AddCopy(element);
    }
    evi.SetPrefixSid(sids);
    evi.SetPrefixSidForced(switches & 64);
    evi.GetRuntime().flagB = switches & 128;
    Whole(b, OvOSMessage::EncodeEvpnEviMessage(b, evi));
    EBGP::ConfigBGPBroadCastDomain domain;
    domain.GetRuntime().tunnelType = tunnel;
    domain.SetPrefixSid(sids);
    domain.SetPrefixSidPresent(switches & 1);
    Whole(b, OvOSMessage::EncodeEvpnBroadcastDomainMessage(b, domain));
    EBGP::ConfigBGPEVPNMACAddressRange macs;
    // Both slots get the same list but have separate presence switches, so the message is built
    // with neither, either or both.
    macs.SetPrefixSid(0, sids);
    macs.SetPrefixSid(1, sids);
    macs.SetPrefixSidPresent(0, switches & 2);
    macs.SetPrefixSidPresent(1, switches & 4);
    macs.GetRuntime().storedPath = path;
    Whole(b, OvOSMessage::EncodeEvpnMacRangeMessage(b, macs));
    Whole(b, OvOSMessage::EncodeEvpnMacRangeShortMessage(b, macs));
    EBGP::ConfigBGPEVPNIPAddress evpnAddress;
    evpnAddress.SetIPv6(switches & 8);
    evpnAddress.SetStoredPath(path);
    Whole(b, OvOSMessage::EncodeEvpnIpAddressMessage(b, evpnAddress, switches & 16));
    EBGP::ConfigBGPEVPNIPPrefixRange prefixes;
    prefixes.SetPrefixSid(sids);
    prefixes.SetPrefixSidPresent(switches & 32);
    prefixes.SetStoredPath(path);
    Whole(b, OvOSMessage::EncodeEvpnIpPrefixMessage(b, prefixes));

    std::vector<EmProto_eHal::BasicIPRouteRange> ranges(in.U8() * 4u);
    // Each count can be any 32-bit number, so the total over up to 1020 ranges may go beyond 32
    // bits.
    for (EmProto_eHal::BasicIPRouteRange& r : ranges) r.SetCount(in.U32());
    std::vector<EmProto_EBlob> labels;
    OvOSMessage::EncodeInstallLabelsMessages(labels, 1, path, 0, 0, 0, ranges, client);
    for (const EmProto_EBlob& m : labels) Whole(m, m.GetSize());
    return 0;
}
