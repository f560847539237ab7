// EVPN (AFI 25, SAFI 70) learned routes (RFC 7432, RFC 9136 for IP
// prefixes, RFC 8214 for VPWS): a 3-byte head with the daemon's own
// route-type code, then the body of that code, most ending with an SRv6
// SID block. Records carry no length, so a code without a body, or a body
// that does not lie in the answer, ends the answer there; the rows before
// it are handed over.
#include <array>
#include <cstdio>
#include <sstream>

#include "eBGPLearnedCells.h"
#include "eBGPLearnedInfo.h"
#include "eConfigMVPNRoute.h"
#include "eIPAddress.h"
#include "eVPNConfigRouteDistinguisher.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::Load16;
using EmProto_Wire::Load16Le;
using EmProto_Wire::Load32;
using namespace EBGPLearned;
using MV = MVValueConstants;

namespace EBGPLearnedEvpn {

constexpr int32_t kKindEvpn = 108;

// The shared SRv6 columns of the tables of learned routes.
const Column kSrv6SidColumn[] = {{"srv6Sid", MV::kString, 128}};
// The second SID of a MAC/IP record. The other decoders that read a SID block have no column for
// it and pass a null secondSid.
const Column kL3Srv6SidColumn[] = {{"l3Srv6Sid", MV::kString, 128}};
// A string column, because a record without a colour shows an empty text here rather than a
// number.
const Column kColorColumn[] = {{"color", MV::kString, 128}};

// Decoders fill cells by position, so a column's place here is its index in MacIp: "rd" is c[8],
// and the appended SRv6 and colour columns are c[14] to c[16]. Inserting or moving a column means
// changing those indices as well.
const Column kMacIpColumns[] = {
    {"macAddress", MV::kString, 256},
    {"macPrefixLength", MV::kDecimal, 32},
    {"defaultGateway", MV::kDecimal, 32},
    {"stickyMac", MV::kDecimal, 32},
    {"esi", MV::kString, 256},
    {"nextHop", MV::kString, 128},
    {"remotePeerMacAddress", MV::kString, 256},
    {"nEncapTypes", MV::kString, 128},
    {"rd", MV::kString, 256},
    {"ethernetTag", MV::kDecimal, 32},
    {"label1", MV::kDecimal, 32},
    {"label2", MV::kDecimal, 32},
    {"iP", MV::kString, 128},
    {"sequenceNumber", MV::kDecimal, 32},
};
// Six columns of its own, so Multicast finds the SID at c[6] and the colour at c[7].
const Column kMulticastColumns[] = {
    {"originatorsIp", MV::kString, 128}, {"nextHop", MV::kString, 128},  {"nEncapTypes", MV::kString, 128},
    {"rd", MV::kString, 256},            {"tunnelId", MV::kString, 256}, {"ethernetTag", MV::kDecimal, 32},
};
// No SRv6 or colour columns are joined to these, since the body has no SID block; Segment fills
// all five cells itself.
const Column kSegmentColumns[] = {
    {"esi", MV::kString, 256},   {"originIp", MV::kString, 128},   {"nEncapTypes", MV::kString, 128},
    {"eviId", MV::kDecimal, 32}, {"dfElection", MV::kString, 32},
};
// Columns 8 to 16, primaryPe to vlanNormalization, are filled for VPWS records and show " NA "
// otherwise. The SID and colour follow at 17 and 18.
const Column kEadColumns[] = {
    {"esi", MV::kString, 256},
    {"nextHop", MV::kString, 128},
    {"nEncapTypes", MV::kString, 128},
    {"rd", MV::kString, 256},
    {"ethernetTag", MV::kDecimal, 32},
    {"esiLabel", MV::kDecimal, 32},
    {"isBorderGateway", MV::kString, 128},
    {"labels", MV::kString, 128},
    {"primaryPe", MV::kString, 128},
    {"backupPe", MV::kString, 128},
    {"cwPresent", MV::kString, 128},
    {"vpwsServiceInstanceStatus", MV::kString, 128},
    {"l2Mtu", MV::kString, 128},
    {"l2MtuMatch", MV::kString, 128},
    {"fxcType", MV::kString, 128},
    {"fxcTypeMatch", MV::kString, 128},
    {"vlanNormalization", MV::kString, 128},
};
// Ten columns of its own, which puts the SID at c[10] and the colour at c[11] in IpPrefix.
const Column kIpPrefixColumns[] = {
    {"ipPrefix", MV::kString, 128},
    {"ipPrefixLength", MV::kDecimal, 32},
    {"esi", MV::kString, 256},
    {"gatewayIp", MV::kString, 128},
    {"remotePeerMacAddress", MV::kString, 256},
    {"nEncapTypes", MV::kString, 128},
    {"rd", MV::kString, 256},
    {"underlyingNHop", MV::kString, 128},
    {"ethernetTag", MV::kDecimal, 32},
    {"mplsLabel", MV::kDecimal, 32},
};

// Field widths in bytes. An address slot takes 16 bytes for either family, so an IPv4 address does
// not shorten the record.
constexpr std::size_t kSlot = 16;
constexpr std::size_t kEsi = 10;
constexpr std::size_t kMac = 6;
constexpr std::size_t kRd = 8;

std::string AddressText(const uint8_t* slot, bool v4)
{
    return EmProto_EIPAddress(slot, v4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6).ToString();
}

std::string MacText(const uint8_t* six)
{
    // Six pairs of digits, five colons and the terminating NUL make 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", six[0], six[1], six[2], six[3], six[4], six[5]);
    return text;
}

// Ten upper-case byte pairs separated by spaces, such as "00 11 22 ...", unlike the lower-case,
// colon-separated MAC text.
std::string EsiText(const uint8_t* ten)
{
    std::string text;
    char hex[3];
    for (std::size_t i = 0; i < kEsi; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", ten[i]);
        text += (i ? " " : "") + std::string(hex);
    }
    return text;
}

std::string RdText(const uint8_t* eight) { return DecodeRouteDistinguisher(eight).ToString(); }

// A body's fields, and its address slots.
class Body : public RecordFields {
public:
    using RecordFields::RecordFields;
    // An address slot after its family byte (1: IPv4).
    std::string FamilyAddress()
    {
        // The family byte must be read in a statement of its own before the slot, as it comes
        // first in the record. Any value but 1 is taken as IPv6, and 17 bytes are consumed either
        // way.
        const bool v4 = U8() == 1;
        return AddressText(Take(kSlot), v4);
    }
    // An address slot after its length byte (32: IPv4).
    std::string LengthAddress()
    {
        const bool v4 = U8() == 32;
        return AddressText(Take(kSlot), v4);
    }
};
// Take answers a failed read with a static array of kZeroBytes zeros, and the address texts then
// read a whole slot from it; a longer slot would run past that array.
static_assert(kSlot <= RecordFields::kZeroBytes);

// The cells a record's SRv6 SID block and encapsulation byte fill.
struct Srv6Cells {
    // Pointers into the row's cell vector, which must not be resized while they are in use. Except
    // for secondSid, they are written through without a null check.
    MVValue* sid;
    MVValue* secondSid;  // null: no second SID shown
    MVValue* color;
    MVValue* encapsulation;
};

// The SRv6 SID block: a SID count and the SIDs, then the colour's presence
// byte and the colour (count and colour in the daemon's order). With a SID
// the encapsulation is not shown; without one it is the names of `encap`.
void AddSrv6SidsAndColor(Body& body, const Srv6Cells& cells, uint8_t encap, const MVValue& na)
{
    const uint32_t count = body.U32Le();
    // Dividing what is left avoids the overflow that count * 16 could have in 32 bits. With 40
    // bytes left, 40 / 16 is 2, so a count of 3 is refused before the loop starts.
    if (body.Failed() || count > body.Reader().Left() / kSlot) {
        // Asking for one byte more than is left fails the reader on purpose, so that the caller
        // sees Failed() and drops the row.
        body.Take(body.Reader().Left() + 1);  // a count past the answer
        return;
    }
    std::string sids[2];
    // Every SID is consumed to reach the colour behind them, but the first two alone are kept.
    // With a count of 0 both texts stay empty, so the SID cells hold an empty text, not " NA ".
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* sid = body.Take(kSlot);
        if (i < 2) sids[i] = Ipv6Text(sid);
    }
    *cells.sid = Text(sids[0]);
    if (cells.secondSid != nullptr) *cells.secondSid = Text(sids[1]);
    if (count != 0) {
        *cells.encapsulation = na;
    } else {
        std::ostringstream names;
        *cells.encapsulation = EBGPLearnedInfo::WriteEncapsulationNames(encap, names) ? Text(names.str()) : na;
    }
    // Presence byte and colour are both read in any case, so the block's length depends on the SID
    // count alone.
    const uint8_t colorPresent = body.U8();
    const uint32_t color = body.U32Le();
    *cells.color = Text(colorPresent == 1 ? std::to_string(color) : "");
}

// One bit of the encapsulation byte and the name shown for it; several bits may be set at once.
struct EncapName {
    uint8_t bit;
    const char* name;
};
// RFC 9012 tunnel encapsulations, in the order they are listed.
constexpr EncapName kEncapNames[] = {
    {0x01, "VXLAN"}, {0x02, "NVGRE"}, {0x04, "MPLS"}, {0x08, "MPLS IN GRE"}, {0x10, "VXLAN GPE"},
};

// ---- the bodies ------------------------------------------------------------------

// Code 0: MAC/IP advertisement (RFC 7432 section 7.2).
void MacIp(Body& b, std::vector<MVValue>& c, const MVValue& na)
{
    // The fields are read in wire order, which differs from the column order, so moving a read
    // changes what every later one sees. A failed read gives zeros, and the checks are left to the
    // caller, which drops the row if the reader failed anywhere.
    const uint8_t macLength = b.U8();
    const std::string mac = MacText(b.Take(kMac));
    const uint8_t flags = b.U8();
    const std::string esi = EsiText(b.Take(kEsi));
    const std::string nextHop = b.FamilyAddress();
    b.Take(4);
    // The MAC's six bytes are in the record even when this byte says there is none, so they are
    // read first and left out of the cell later.
    const uint8_t peerPresent = b.U8();
    const std::string peerMac = MacText(b.Take(kMac));
    const std::string rd = RdText(b.Take(kRd));
    b.Take(2);
    const uint8_t encap = b.U8();
    const uint32_t tag = b.U32();
    c[0] = Text(mac);
    c[1] = Number(macLength);
    // Bit 0 is the default gateway and bit 1 the sticky MAC: flags 0x02 gives 0 here and 1 in the
    // next cell.
    c[2] = Number(flags & 1);
    c[3] = Number((flags >> 1) & 1);
    c[4] = Text(esi);
    c[5] = Text(nextHop);
    c[6] = peerPresent == 1 ? Text(peerMac) : na;
    c[8] = Text(rd);
    c[9] = Number(tag);
    // Unlike the peer MAC, a label takes up bytes only when its presence byte is 1: one byte
    // without it, five with it.
    c[10] = b.U8() == 1 ? Number(b.U32()) : na;
    c[11] = b.U8() == 1 ? Number(b.U32()) : na;
    // The sequence number precedes the IP address in the record although its column comes after
    // it, so c[13] is filled before c[12]. Zero is shown as " NA ".
    const uint32_t sequence = b.U32();
    c[13] = sequence != 0 ? Number(sequence) : na;
    c[12] = b.U8() == 1 ? Text(b.FamilyAddress()) : na;
    AddSrv6SidsAndColor(b, {&c[14], &c[15], &c[16], &c[7]}, encap, na);
}

// Code 1: inclusive multicast Ethernet tag (RFC 7432 section 7.3) and its
// PMSI tunnel attribute (section 11.2, RFC 6514 section 5).
void Multicast(Body& b, std::vector<MVValue>& c, const MVValue& na)
{
    using EmProto_eHal::PmsiTunnelRoute;
    const std::string originator = b.LengthAddress();
    const std::string nextHop = b.LengthAddress();
    const std::string rd = RdText(b.Take(kRd));
    const uint8_t encap = b.U8();
    const uint32_t tag = b.U32();
    const uint8_t pmsiFlags = b.U8();
    PmsiTunnelRoute route;
    EmProto_eHal::ConfigVlan vlan;
    vlan.SetFirstTag(tag);
    route.ethernetTags = {vlan};
    route.SetFlags(pmsiFlags);
    // Without this flag the record has no tunnel fields, and the SID block follows the flags byte
    // directly.
    if (pmsiFlags & PmsiTunnelRoute::kFlagPmsi) {
        route.SetTunnelType(b.U8());
        b.Take(3);
        route.SetLabel(b.U32());
        switch (route.GetTunnelType()) {
            case PmsiTunnelRoute::kRsvpTeP2mp: {
                // Tunnel id in bytes 0 and 1, P2MP id in 4 to 7, extended tunnel id in 8 to 11;
                // bytes 2 and 3 are passed over.
                const uint8_t* id = b.Take(12);
                route.SetTunnelId(Load16(id));
                route.SetP2MPId(Load32(id + 4));
                route.SetExtTunnelId(EmProto_EIPAddress(id + 8, EmProto_EIPAddress::kFamilyIPv4));
                break;
            }
            case PmsiTunnelRoute::kMldpP2mp: {
                // The fixed part is 16 bytes, and the opaque value follows it with the length
                // given in bytes 12 and 13.
                const uint8_t* fec = b.Take(16);
                EmProto_eHal::MLDPP2MPTunnelAttr mldp;
                mldp.fecType = fec[0];
                mldp.addressFamily = Load16(fec + 2);
                mldp.addressLength = fec[4];
                // The root is an IPv4 address whatever family the FEC names.
                mldp.rootNode = EmProto_EIPAddress(fec + 8, EmProto_EIPAddress::kFamilyIPv4);
                mldp.opaqueLength = Load16(fec + 12);
                const uint8_t* opaque = b.Take(mldp.opaqueLength);
                // The length comes from the record and may exceed the 16 zero bytes that Take
                // gives on failure, so the bytes are copied only if the read succeeded.
                if (!b.Failed()) mldp.opaque.Assign(opaque, mldp.opaqueLength);
                route.SetMLDPTunnel(&mldp);
                break;
            }
            case PmsiTunnelRoute::kPimSsm:
            case PmsiTunnelRoute::kPimSm: {
                // One family byte serves both group and sender, so FamilyAddress, which reads a
                // byte for each slot, does not fit here.
                const bool v4 = b.U8() == 1;
                const auto family = v4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6;
                route.SetGroup(EmProto_EIPAddress(b.Take(kSlot), family));
                route.SetSender(EmProto_EIPAddress(b.Take(kSlot), family));
                break;
            }
            case PmsiTunnelRoute::kIngressReplication: {
                const bool v4 = b.U8() == 1;
                route.SetIngressAddress(EmProto_EIPAddress(
                    b.Take(kSlot), v4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6));
                break;
            }
            // Another tunnel type adds no bytes of its own: the SID block is read right after the
            // label.
            default: break;
        }
    }
    c[0] = Text(originator);
    c[1] = Text(nextHop);
    c[3] = Text(rd);
    c[4] = (pmsiFlags & PmsiTunnelRoute::kFlagPmsi) ? Text(route.TunnelToString()) : na;
    c[5] = Number(route.ethernetTags.front().GetFirstTag());
    AddSrv6SidsAndColor(b, {&c[6], nullptr, &c[7], &c[2]}, encap, na);
}

// Code 2: Ethernet segment (RFC 7432 section 7.4), 40 bytes, no SID block.
void Segment(Body& b, std::vector<MVValue>& c, const MVValue& na)
{
    const std::string esi = EsiText(b.Take(kEsi));
    b.Take(1);
    const std::string origin = b.LengthAddress();
    const uint8_t encap = b.U8();
    const uint8_t dfFlags = b.U8();
    const EVPN::ConfigRouteDistinguisher rd = DecodeRouteDistinguisher(b.Take(kRd));
    const uint8_t df = b.U8();
    b.Take(1);
    std::ostringstream names;
    c[0] = Text(esi);
    c[1] = Text(origin);
    // This body has no SID block, so AddSrv6SidsAndColor is not called and the names are written
    // here.
    c[2] = EBGPLearnedInfo::WriteEncapsulationNames(encap, names) ? Text(names.str()) : na;
    c[3] = Number(rd.GetAssignedNumber());
    // Bit 0 of the flags blanks the cell whatever the election byte says. Otherwise both low bits
    // of that byte must be set for "DF": 3 gives "DF", 1 gives "non-DF".
    c[4] = Text((dfFlags & 1) ? " " : (df & 3) == 3 ? "DF" : "non-DF");
}

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }

// Code 3: Ethernet auto-discovery (RFC 7432 section 7.1) with the Layer-2
// attributes of a VPWS service (RFC 8214 section 3.1).
void AutoDiscovery(Body& b, std::vector<MVValue>& c, const MVValue& na)
{
    constexpr uint8_t kEsiTypeAs = 6;  // the border gateway is shown only for this ESI type
    const uint8_t borderGateway = b.U8();
    const uint8_t* esi = b.Take(kEsi);
    const std::string esiText = EsiText(esi);
    const uint8_t esiType = esi[0];
    const std::string nextHop = b.FamilyAddress();
    b.Take(4);
    const std::string rd = RdText(b.Take(kRd));
    const uint8_t encap = b.U8();
    const uint32_t tag = b.U32();
    b.Take(2);
    // An absent ESI label or label is shown as 0, not as " NA ", and takes up no bytes beyond its
    // presence byte.
    const uint32_t esiLabel = b.U8() == 1 ? b.U32() : 0;
    const uint32_t label = b.U8() == 1 ? b.U32() : 0;
    // The VPWS fields are in the record whether or not they apply, so they are read
    // unconditionally to keep the SID block in place.
    const uint8_t vpws = b.U8();
    const uint8_t status = b.U8();
    const uint16_t control = b.U16Le();
    const auto mtu = static_cast<int16_t>(b.U16Le());
    c[0] = Text(esiText);
    c[1] = Text(nextHop);
    c[3] = Text(rd);
    c[4] = Number(tag);
    c[5] = Number(esiLabel);
    c[6] = esiType == kEsiTypeAs ? Text(YesNo(borderGateway != 0)) : na;
    c[7] = Text(std::to_string(label));
    for (std::size_t i = 8; i <= 16; ++i) c[i] = na;
    if (vpws != 0) {
        c[11] = Text((status & 1) ? "Instantiated" : "Not Instantiated");
        // Bit 1 of the status tells whether the control word and MTU are shown. Status 0x03 with
        // control 0x0A gives "Instantiated", primary "Yes", backup "No", control word "No" and
        // "VLAN-Aware"; with status 0x01 these cells stay " NA ", apart from the instance status.
        if (status & 2) {
            c[8] = Text(YesNo(control & 0x02));
            c[9] = Text(YesNo(control & 0x01));
            c[10] = Text(YesNo(control & 0x04));
            c[12] = Text(std::to_string(mtu));
            c[13] = Text(YesNo(status & 0x04));
            c[14] = Text((control & 0x08) ? "VLAN-Aware" : (control & 0x10) ? "VLAN-Unaware" : "VPWS");
            c[15] = Text(YesNo(status & 0x08));
            c[16] = Text((control & 0x20) ? "Single" : (control & 0x40) ? "Double" : "VPWS");
        }
    }
    AddSrv6SidsAndColor(b, {&c[17], nullptr, &c[18], &c[2]}, encap, na);
}

// Code 5: IP prefix (RFC 9136 section 3).
void IpPrefix(Body& b, std::vector<MVValue>& c, const MVValue& na)
{
    const uint8_t length = b.U8();
    const std::string prefix = b.FamilyAddress();
    const std::string esi = EsiText(b.Take(kEsi));
    const uint8_t underlay = b.U8();
    const std::string gateway = b.FamilyAddress();
    b.Take(4);
    MVValue underlying = na;
    // The record nests two conditions: the inner presence byte exists only if the outer one is 1,
    // and an address follows any non-zero inner byte. That address must be consumed even when the
    // byte is not 1 and it is not shown.
    if (underlay == 1) {
        const uint8_t present = b.U8();
        if (present != 0) {
            const std::string address = b.FamilyAddress();
            if (present == 1) underlying = Text(address);
        }
    }
    static const uint8_t kNoMac[kMac] = {};
    const uint8_t macPresent = b.U8();
    // Six bytes follow only for a presence byte of 1. Another non-zero value reads nothing and
    // shows the all-zero MAC, while 0 shows " NA ".
    const uint8_t* routerMac = macPresent == 1 ? b.Take(kMac) : kNoMac;
    // A second optional MAC, with no column here; it is read just to reach the distinguisher.
    if (b.U8() == 1) b.Take(kMac);
    const std::string rd = RdText(b.Take(kRd));
    b.Take(2);
    const uint8_t encap = b.U8();
    const uint32_t tag = b.U32();
    const uint32_t label = b.U32();
    b.Take(4);
    c[0] = Text(prefix);
    c[1] = Number(length);
    c[2] = Text(esi);
    c[3] = Text(gateway);
    c[4] = macPresent != 0 ? Text(MacText(routerMac)) : na;
    c[6] = Text(rd);
    c[7] = underlying;
    c[8] = Number(tag);
    c[9] = Number(label);
    AddSrv6SidsAndColor(b, {&c[10], nullptr, &c[11], &c[5]}, encap, na);
}

using BodyDecoder = void (*)(Body&, std::vector<MVValue>&, const MVValue&);

// Ties a route-type code to its table, columns and decoder. Kinds with fewer than four column
// parts leave empty spans, which add no columns.
struct RouteKind {
    uint8_t code;  // the daemon's route-type code, not RFC 7432's
    const char* table;
    std::array<std::span<const Column>, 4> parts;
    BodyDecoder decode;
};

// An entry's position, not its code, is its table index: code 5 is at position 4. A new kind needs
// a decoder whose indices match the joined parts.
const RouteKind kRouteKinds[] = {
    {0, "evpnMacIpTable", {kMacIpColumns, kSrv6SidColumn, kL3Srv6SidColumn, kColorColumn}, &MacIp},
    {1, "evpnMulticastTable", {kMulticastColumns, kSrv6SidColumn, kColorColumn}, &Multicast},
    {2, "evpnESegmentTable", {kSegmentColumns}, &Segment},
    {3, "evpnEADTable", {kEadColumns, kSrv6SidColumn, kColorColumn}, &AutoDiscovery},
    {5, "evpnIPPrefixTable", {kIpPrefixColumns, kSrv6SidColumn, kColorColumn}, &IpPrefix},
};

}  // namespace EBGPLearnedEvpn

// Lists the names of the set bits, separated by commas: 0x05 gives "VXLAN,MPLS". Bits without a
// name are ignored.
bool EBGPLearnedInfo::WriteEncapsulationNames(uint8_t encapsulation, std::ostream& out)
{
    bool any = false;
    for (const auto& e : EBGPLearnedEvpn::kEncapNames) {
        if (!(encapsulation & e.bit)) continue;
        out << (any ? "," : "") << e.name;
        any = true;
    }
    // A single space is written even though the answer is false; the callers here check the result
    // and show " NA " instead.
    if (!any) out << ' ';
    return any;
}

void EBGPLearnedInfo::HandleCPFLabelResponseEvpn(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    using namespace EBGPLearnedEvpn;
    AnswerTables tables(kKindEvpn);
    std::size_t widths[std::size(kRouteKinds)];
    for (std::size_t k = 0; k < std::size(kRouteKinds); ++k) {
        std::vector<Column> columns;
        for (std::span<const Column> part : kRouteKinds[k].parts) columns.insert(columns.end(), part.begin(), part.end());
        widths[k] = columns.size();
        // Tables are added in the order of kRouteKinds, because the loop below uses the position
        // there as the table index for Append.
        tables.AddTable(kRouteKinds[k].table, {columns});
    }
    const MVValue na = Special(" NA ");
    for (uint32_t n = 0; n < header.count; ++n) {
        uint8_t code = 0;
        // The code is the third byte of the head and is looked at before anything is consumed; an
        // answer too short to hold it ends the loop.
        if (!routes.PeekU8(routes.Position() + 2, code)) break;
        std::size_t kind = 0;
        while (kind < std::size(kRouteKinds) && kRouteKinds[kind].code != code) ++kind;
        // No body layout for another code, and no length to pass over it.
        if (kind == std::size(kRouteKinds)) break;
        routes.Skip(3);
        Body body(routes);
        // Cells start as " NA ", one for each column of the kind, so a decoder may leave out those
        // that do not apply.
        std::vector<MVValue> cells(widths[kind], na);
        kRouteKinds[kind].decode(body, cells, na);
        // Checked before Append, so a record cut short leaves no partial row behind.
        if (body.Failed()) break;
        tables.Append(kind, cells);
    }
    // An answer without records leaves every table's flags as made.
    if (header.count != 0) tables.SetRowFlags();
    // Db() first hands over any cell runs still open, so it is called after the last Append.
    SendCPFLearnedInfo({kNeighborRangeList, header.FirstId()}, tables.Db(), header.count == 0);
}
