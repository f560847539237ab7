#include "eOSPFLearnedLSARows.h"

#include <arpa/inet.h>

#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "eOSPFBierTlv.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFRouterId.h"
#include "eOSPFSRTlv.h"
#include "eOSPFTeTlv.h"

using EmProto_eHal::ECPFEmLearnedInfoRow;
using EmProto_eHal::ECPFEmLearnedInfoTable;

namespace {

constexpr uint8_t kPrefixSidValueFlag = 0x08;  // RFC 8665 5: V flag of the Prefix-SID
constexpr uint8_t kAdjSidValueFlag = 0x40;     // RFC 8665 6.1: V flag of the Adj-SID
constexpr std::size_t kLabelRangeTextMax = 1023;

MVValue Number(uint32_t value)
{
    return MVValue(static_cast<unsigned int>(value));
}
MVValue Placeholder(const char* text)
{
    return MVValue(std::string(text));
}
MVValue Text(const std::string& text)
{
    return MVValue::CreateStringValue(text);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A number, the first octet most significant, as a dotted quad.
std::string DottedHost(uint32_t host)
{
    return Format("%u.%u.%u.%u", host >> 24, (host >> 16) & 255, (host >> 8) & 255, host & 255);
}

uint32_t HostWord(const EmProto_EIPAddress& address)
{
    uint32_t word = 0;
    std::memcpy(&word, address.GetAddressBytes(), 4);
    return ntohl(word);
}

void Header(ECPFEmLearnedInfoRow& row, const EOSPFLSABase& lsa)
{
    const EOSPFLSAHeader& h = lsa.GetHeader();
    row.SetValue("linkStateId", Number(ntohl(h.linkStateId)));
    row.SetValue("advRouterID", Number(ntohl(h.advertisingRouter)));
    row.SetValue("seqNum", Number(h.lsSequenceNumber));
    row.SetValue("age", Number(h.lsAge));
    row.SetValue("options", Number(h.options));
}

// The continuation rows of a group show blanks where the header is.
void BlankHeader(ECPFEmLearnedInfoRow& row, const MVValue& blank)
{
    for (const char* column : {"linkStateId", "advRouterID", "seqNum", "age", "options"}) {
        row.SetValue(column, blank);
    }
}

void Label(ECPFEmLearnedInfoRow& row, const char* column, int32_t label)
{
    row.SetValue(column, label < 0 ? Placeholder("N/A") : Number(static_cast<uint32_t>(label)));
}

void Bier(ECPFEmLearnedInfoRow& row, const EOSPFPrefixSegmentInfo& info)
{
    row.SetValue("subDomainId", Number(info.subDomainId));
    row.SetValue("bfrId", Number(info.bfrId));
    row.SetValue("bierBitStringLength", Number(info.bitStringLength));
    row.SetValue("labelStart", Number(info.bierLabel));
    row.SetValue("labelRange", Number(info.maxSetId));
}

std::vector<std::unique_ptr<EOSPFSRTlv>> SRTlvs(const EOSPFLSABase& lsa)
{
    std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
    if (const auto* opaque = dynamic_cast<const EOSPFLSAOpaqueLocal*>(&lsa)) {
        opaque->ParseSrTlvs(tlvs);
    }
    return tlvs;
}

uint8_t OpaqueType(const EOSPFLSABase& lsa)
{
    const auto* opaque = dynamic_cast<const EOSPFLSAOpaqueLocal*>(&lsa);
    return opaque != nullptr ? opaque->GetOpaqueType() : 0;
}

// The label of the first SID/Label sub-TLV of a range TLV.
bool FirstLabel(const EOSPFSRTlv& tlv, uint32_t& label)
{
    for (const auto& sub : tlv.GetSubTlvs()) {
        if (const auto* l = dynamic_cast<const EOSPFLabelSubTlv*>(sub.get())) {
            label = l->GetLabel();
            return true;
        }
    }
    return false;
}

}  // namespace

// --- look-ups ---------------------------------------------------------------------------------

uint8_t EOSPFLearnedLSARows::PrefixLengthOfMask(uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    uint8_t zeros = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++zeros;
    }
    return static_cast<uint8_t>(32 - zeros);
}

EOSPFPrefixSegmentInfo EOSPFLearnedLSARows::LookUp(const EOSPFLearnedRowContext& context, uint32_t prefix,
                                                   uint8_t length)
{
    const EOSPFPrefixKey key(prefix, length);
    if (auto it = context.prefixes.find(key); it != context.prefixes.end()) {
        return it->second;
    }
    if (auto it = context.ranges.find(key); it != context.ranges.end()) {
        return it->second;
    }
    return EOSPFPrefixSegmentInfo();
}

std::vector<EOSPFLabelRange> EOSPFLearnedLSARows::LabelRangesOf(const EOSPFLSABase& routerInfo)
{
    std::vector<EOSPFLabelRange> ranges;
    for (const auto& tlv : SRTlvs(routerInfo)) {
        const auto* range = dynamic_cast<const EOSPFSRLabelRangeTlv*>(tlv.get());
        uint32_t first = 0;
        if (range != nullptr && range->GetType() == kOSPFSRLabelRange && FirstLabel(*range, first)) {
            ranges.push_back({first, range->GetRangeSize()});
        }
    }
    return ranges;
}

bool EOSPFLearnedLSARows::ResolveSIDIndex(uint32_t index, const EOSPFLSABase& routerInfo, int32_t& label)
{
    for (const EOSPFLabelRange& range : LabelRangesOf(routerInfo)) {
        if (index < range.size) {
            label = static_cast<int32_t>(range.firstLabel + index);
            return true;
        }
        index -= range.size;
    }
    return false;
}

std::string EOSPFLearnedLSARows::SRGBLabelText(uint32_t sid, uint8_t flags, bool valueFlag, bool startLabel,
                                               const std::vector<EOSPFLabelRange>& srgb, bool& placeholder)
{
    placeholder = false;
    const char* present = startLabel
                              ? "Received SID - %u, Received flags 0x%x, Calculated Start Label based on SRGB - %u"
                              : "Received SID - %u, Received Flags = 0x%x, Calculated Label based on SRGB - %u";
    // A label needs no global block.
    if (valueFlag) {
        return Format(present, sid, flags, sid);
    }
    if (srgb.empty()) {
        placeholder = true;
        return "N/A";
    }
    uint32_t index = sid;
    for (std::size_t i = 0; i < srgb.size(); ++i) {
        if (index < srgb[i].size) {
            return Format(present, sid, flags, srgb[i].firstLabel + index);
        }
        if (i + 1 == srgb.size()) {
            break;
        }
        index -= srgb[i].size;
    }
    return Format("[Error- Out of SRGB range] Received SID - %u, Received Flags = 0x%x, Calculated Label based on SRGB "
                  "- %u",
                  sid, flags, srgb.back().firstLabel + index);
}

void EOSPFLearnedLSARows::CollectPrefixSegmentInfo(const EOSPFLSABase& lsa, EOSPFPrefixSegmentMap& prefixes,
                                                   EOSPFPrefixSegmentMap& ranges)
{
    if (OpaqueType(lsa) != kOSPFOpaqueExtendedPrefix) {
        return;
    }
    const EOSPFBierTypes bier = EOSPFBierTypes::Current();
    for (const auto& tlv : SRTlvs(lsa)) {
        if (const auto* prefix = dynamic_cast<const EOSPFSRExtPrefixTlv*>(tlv.get())) {
            EOSPFPrefixSegmentInfo& info = prefixes[{prefix->GetAddressPrefix(), prefix->GetPrefixLength()}];
            for (const auto& sub : prefix->GetSubTlvs()) {
                if (const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get())) {
                    info.label = static_cast<int32_t>(sid->GetSid());
                } else if (const auto* b = dynamic_cast<const EOSPFBIERSubTlv*>(sub.get());
                           b != nullptr && b->GetType() == bier.subTlv) {
                    info.subDomainId = b->GetSubDomainId();
                    info.bfrId = b->GetBfrId();
                    for (const auto& encap : b->GetSubTlvs()) {
                        const auto* mpls = dynamic_cast<const EOSPFBIERMPLSEncapSubTlv*>(encap.get());
                        if (mpls != nullptr && mpls->GetType() == bier.mplsEncapsulation) {
                            info.maxSetId = mpls->GetMaxSi();
                            info.bierLabel = mpls->GetLabel();
                            info.bitStringLength = mpls->GetBitStringLength();
                        }
                    }
                }
            }
        } else if (const auto* range = dynamic_cast<const EOSPFSRExtPrefixRangeTlv*>(tlv.get())) {
            EOSPFPrefixSegmentInfo& info = ranges[{range->GetAddressPrefix(), range->GetPrefixLength()}];
            for (const auto& sub : range->GetSubTlvs()) {
                if (const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get())) {
                    info.label = static_cast<int32_t>(sid->GetSid());
                }
            }
        }
    }
}

// --- rows -------------------------------------------------------------------------------------

void EOSPFLearnedLSARows::Add(const EOSPFLSABase& lsa, ECPFEmLearnedInfoTable& table, EOSPFLearnedRowContext& context)
{
    switch (lsa.GetLSType()) {
    case kOSPFLSRouter: Router(lsa, table, context); break;
    case kOSPFLSNetwork: Network(lsa, table); break;
    case kOSPFLSSummaryIP:
    case kOSPFLSSummaryAS: Summary(lsa, table, context); break;
    case kOSPFLSExternalAS:
    case kOSPFLSNSSA: External(lsa, table, context); break;
    case kOSPFLSOpaqueLocal:
    case kOSPFLSOpaqueArea:
    case kOSPFLSOpaqueDomain: Opaque(lsa, table, context); break;
    default: break;
    }
}

void EOSPFLearnedLSARows::Router(const EOSPFLSABase& lsa, ECPFEmLearnedInfoTable& table,
                                 EOSPFLearnedRowContext& context)
{
    const auto* router = dynamic_cast<const EOSPFLSARouter*>(&lsa);
    if (router == nullptr) {
        return;
    }
    const MVValue blank = Placeholder(" ");
    if (router->links.empty()) {
        ECPFEmLearnedInfoRow row;
        Header(row, lsa);
        for (const char* column : {"linkId", "linkData", "linkType", "linkMetric", "label", "segmentRoutingGlobalBlock",
                                   "adjLabel", "subDomainId", "bfrId", "bierBitStringLength", "labelStart",
                                   "labelRange"}) {
            row.SetValue(column, blank);
        }
        table.AddRow(row, 0);
        return;
    }
    const uint32_t advertising = lsa.GetHeader().advertisingRouter;
    const std::vector<const EOSPFLSABase*> opaque = context.GetRouterOpaqueLSAs(advertising);
    const EOSPFLSABase* routerInfo = nullptr;
    std::string ranges;
    for (const EOSPFLSABase* o : opaque) {
        if (OpaqueType(*o) != kOSPFOpaqueRouterInfo) continue;
        if (routerInfo == nullptr) routerInfo = o;
        for (const auto& tlv : SRTlvs(*o)) {
            const auto* range = dynamic_cast<const EOSPFSRLabelRangeTlv*>(tlv.get());
            if (range == nullptr || range->GetType() != kOSPFSRLabelRange) continue;
            for (const auto& sub : range->GetSubTlvs()) {
                if (const auto* label = dynamic_cast<const EOSPFLabelSubTlv*>(sub.get())) {
                    ranges += Format("%d-%d ", static_cast<int>(label->GetLabel()), static_cast<int>(range->GetRangeSize()));
                }
            }
        }
    }
    if (ranges.size() > kLabelRangeTextMax) {
        ranges.resize(kLabelRangeTextMax);
    }
    bool first = true;
    for (const EOSPFLSARouterInterfaceDescription& link : router->links) {
        ECPFEmLearnedInfoRow row;
        if (first) {
            Header(row, lsa);
        } else {
            BlankHeader(row, blank);
        }
        const uint32_t linkId = ntohl(link.linkId);
        const uint32_t linkData = ntohl(link.linkData);
        row.SetValue("linkId", Number(linkId));
        row.SetValue("linkData", Number(linkData));
        row.SetValue("linkType", Number(link.linkType));
        row.SetValue("linkMetric", Number(link.metric));
        // The adjacency label the router's extended-link LSA gives the link.
        int32_t adjacency = -1;
        for (const EOSPFLSABase* o : opaque) {
            if (OpaqueType(*o) != kOSPFOpaqueExtendedLink) continue;
            for (const auto& tlv : SRTlvs(*o)) {
                const auto* ext = dynamic_cast<const EOSPFSRExtendedLinkTlv*>(tlv.get());
                if (ext == nullptr || ext->GetLinkType() != link.linkType || ext->GetLinkId() != linkId ||
                    ext->GetLinkData() != linkData) {
                    continue;
                }
                for (const auto& sub : ext->GetSubTlvs()) {
                    const auto* sid = dynamic_cast<const EOSPFSIDSubTlvBase*>(sub.get());
                    if (sid == nullptr || (sub->GetType() != kOSPFSRSubAdjSID && sub->GetType() != kOSPFSRSubLanAdjSID)) {
                        continue;
                    }
                    if ((sid->GetFlags() & kAdjSidValueFlag) != 0 || routerInfo == nullptr) {
                        adjacency = static_cast<int32_t>(sid->GetSid());
                    } else if (!ResolveSIDIndex(sid->GetSid(), *routerInfo, adjacency)) {
                        adjacency = -1;
                    }
                }
            }
        }
        const bool stub = link.linkType == EOSPFLSARouterInterfaceDescription::kStub;
        const EOSPFPrefixSegmentInfo info = stub ? LookUp(context, linkId, PrefixLengthOfMask(linkData))
                                                 : LookUp(context, ntohl(advertising), 32);
        Label(row, "label", info.label);
        row.SetValue("segmentRoutingGlobalBlock", first && !ranges.empty() ? Text(ranges) : Placeholder("N/A"));
        Label(row, "adjLabel", adjacency);
        Bier(row, info);
        table.AddRow(row, 0);
        first = false;
    }
}

void EOSPFLearnedLSARows::Network(const EOSPFLSABase& lsa, ECPFEmLearnedInfoTable& table)
{
    const auto* network = dynamic_cast<const EOSPFLSANetwork*>(&lsa);
    if (network == nullptr) {
        return;
    }
    const MVValue blank = Placeholder(" ");
    if (network->attachedRouters.empty()) {
        ECPFEmLearnedInfoRow row;
        Header(row, lsa);
        row.SetValue("networkMask", blank);
        row.SetValue("neighborRouterId", blank);
        table.AddRow(row, 0);
        return;
    }
    bool first = true;
    for (uint32_t attached : network->attachedRouters) {
        ECPFEmLearnedInfoRow row;
        if (first) {
            Header(row, lsa);
        } else {
            BlankHeader(row, blank);
        }
        row.SetValue("networkMask", Number(HostWord(network->networkMask)));
        row.SetValue("neighborRouterId", Number(ntohl(attached)));
        table.AddRow(row, 0);
        first = false;
    }
}

void EOSPFLearnedLSARows::Summary(const EOSPFLSABase& lsa, ECPFEmLearnedInfoTable& table,
                                  EOSPFLearnedRowContext& context)
{
    const auto* summary = dynamic_cast<const EOSPFLSASummaryBody*>(&lsa);
    if (summary == nullptr) {
        return;
    }
    ECPFEmLearnedInfoRow row;
    Header(row, lsa);
    const uint32_t mask = HostWord(summary->GetNetworkMask());
    row.SetValue("networkMask", Number(mask));
    row.SetValue("metric", Number(summary->GetMetric()));
    const EOSPFPrefixSegmentInfo info =
        LookUp(context, ntohl(lsa.GetHeader().linkStateId), PrefixLengthOfMask(mask));
    Label(row, "label", info.label);
    Bier(row, info);
    table.AddRow(row, 0);
}

void EOSPFLearnedLSARows::External(const EOSPFLSABase& lsa, ECPFEmLearnedInfoTable& table,
                                   EOSPFLearnedRowContext& context)
{
    const auto* external = dynamic_cast<const EOSPFLSAExternalAS*>(&lsa);
    if (external == nullptr) {
        return;
    }
    ECPFEmLearnedInfoRow row;
    Header(row, lsa);
    const uint32_t mask = HostWord(external->GetNetworkMask());
    row.SetValue("networkMask", Number(mask));
    row.SetValue("metric", Number(external->GetMetric()));
    row.SetValue("metricType", Number(external->IsType2() ? 1 : 0));
    row.SetValue("forwardingAddress", Number(HostWord(external->GetForwardingAddress())));
    row.SetValue("routeTag", Number(ntohl(external->GetRouteTag())));
    const EOSPFPrefixSegmentInfo info =
        LookUp(context, ntohl(lsa.GetHeader().linkStateId), PrefixLengthOfMask(mask));
    Label(row, "label", info.label);
    Bier(row, info);
    table.AddRow(row, 0);
}

// --- opaque rows ------------------------------------------------------------------------------

namespace {

// One row of the opaque table.
struct OpaqueRow {
    uint32_t tlvType = 0;
    MVValue tlvLength;
    MVValue tlvValue;
    uint32_t subTlvType = 0;
    MVValue subTlvLength;
    MVValue subTlvValue;
};

class OpaqueRows {
public:
    OpaqueRows(const EOSPFLSABase& lsa, ECPFEmLearnedInfoTable& table) : m_lsa(lsa), m_table(table)
    {
        switch (lsa.GetLSType()) {
        case kOSPFLSOpaqueLocal: m_scope = 1; break;
        case kOSPFLSOpaqueArea: m_scope = 2; break;
        default: m_scope = 3; break;
        }
    }
    // `grouped`: a continuation row of a group shows blanks for the header.
    void Add(const OpaqueRow& r, bool grouped)
    {
        ECPFEmLearnedInfoRow row;
        if (grouped) {
            BlankHeader(row, m_blank);
        } else {
            Header(row, m_lsa);
        }
        row.SetValue("opaqueTableType", Number(m_scope));
        row.SetValue("tlvType", Number(r.tlvType));
        row.SetValue("tlvLength", r.tlvLength);
        row.SetValue("tlvValue", r.tlvValue);
        row.SetValue("subTlvType", Number(r.subTlvType));
        row.SetValue("subTlvLength", r.subTlvLength);
        row.SetValue("subTlvValue", r.subTlvValue);
        m_table.AddRow(row, 0);
    }

private:
    const EOSPFLSABase& m_lsa;
    ECPFEmLearnedInfoTable& m_table;
    uint32_t m_scope = 2;
    MVValue m_blank = Placeholder(" ");
};

MVValue LabelCell(uint32_t sid, uint8_t flags, bool valueFlag, bool startLabel, const std::vector<EOSPFLabelRange>& srgb)
{
    bool placeholder = false;
    const std::string text = EOSPFLearnedLSARows::SRGBLabelText(sid, flags, valueFlag, startLabel, srgb, placeholder);
    return placeholder ? Placeholder("N/A") : Text(text);
}

std::string HexPairs(const EmProto_EBlob& bytes, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += Format("%02X ", i < bytes.GetSize() ? static_cast<const uint8_t*>(bytes.GetData())[i] : 0);
    }
    return out;
}

std::string Bandwidth(const EIEEFloat& value)
{
    std::ostringstream out;
    out << static_cast<double>(value.ToFloat());
    return out.str();
}

void TeLinkRow(OpaqueRows& rows, const EOSPFTeTlvSubField& field, bool grouped)
{
    OpaqueRow r;
    r.tlvType = 2;
    r.tlvLength = Placeholder("-");
    r.tlvValue = Text("-");
    const EmProto_EBlob& value = field.GetValue();
    const auto* bytes = static_cast<const uint8_t*>(value.GetData());
    const std::size_t size = value.GetSize();
    switch (field.GetType()) {
    case 1: {
        const uint8_t type = field.GetByte();
        r.subTlvType = 1;
        r.subTlvLength = Number(1);
        r.subTlvValue = Text(type == 1 ? "PointToPoint" : type == 2 ? "MultiAccess" : Format("Unknown (%u)", type));
        break;
    }
    case 2:
        r.subTlvType = 2;
        r.subTlvLength = Number(4);
        r.subTlvValue = Text(size >= 4 ? Format("%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]) : "0.0.0.0");
        break;
    case 3:
    case 4:
        r.subTlvType = field.GetType() == 3 ? 4 : 5;
        r.subTlvLength = Number(4);
        r.subTlvValue = Text(size >= 4 ? Format("%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]) : "0.0.0.0");
        break;
    case 5:
        r.subTlvType = 3;
        r.subTlvLength = Number(4);
        r.subTlvValue = Text(std::to_string(size >= 4 ? field.GetUnsigned() : 0u));
        break;
    case 6:
    case 7:
        r.subTlvType = field.GetType() == 6 ? 6 : 7;
        r.subTlvLength = Number(4);
        r.subTlvValue = Text(Bandwidth(field.GetBandwidth()));
        break;
    case 8: {
        std::string text;
        for (unsigned p = 0; p < 8; ++p) {
            text += (p == 0 ? "" : ", ") + Format("Pri%u:", p) + Bandwidth(field.GetUnreservedBandwidth(p));
        }
        r.subTlvType = 9;
        r.subTlvLength = Number(32);
        r.subTlvValue = Text(text);
        break;
    }
    case 9:
        r.subTlvType = 8;
        r.subTlvLength = Number(4);
        r.subTlvValue = Text(HexPairs(value, 4));
        break;
    case 14:
        r.subTlvType = 14;
        r.subTlvLength = Number(4);
        r.subTlvValue = Text(size >= 4 ? Format("%02x %02x %02x %02x", bytes[0], bytes[1], bytes[2], bytes[3])
                                       : "00 00 00 00");
        break;
    case 16: {
        std::string text;
        for (std::size_t i = 0; i + 4 <= size; i += 4) {
            const uint32_t group = (uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16) |
                                   (uint32_t(bytes[i + 2]) << 8) | bytes[i + 3];
            text += (i == 0 ? "" : ", ") + std::to_string(group);
        }
        r.subTlvType = 16;
        r.subTlvLength = Number(field.GetLength());
        r.subTlvValue = Text(text);
        break;
    }
    default:
        r.subTlvType = 11;
        r.subTlvLength = Number(32);
        r.subTlvValue = Text(HexPairs(value, size));
        break;
    }
    rows.Add(r, grouped);
}

const char* LinkTypeName(uint8_t type)
{
    switch (type) {
    case 1: return "PointToPoint";
    case 2: return "Transit";
    case 3: return "Stub";
    case 4: return "Virtual";
    default: return "Unknown";
    }
}

}  // namespace

void EOSPFLearnedLSARows::Opaque(const EOSPFLSABase& lsa, ECPFEmLearnedInfoTable& table,
                                 EOSPFLearnedRowContext& context)
{
    const auto* opaque = dynamic_cast<const EOSPFLSAOpaqueLocal*>(&lsa);
    if (opaque == nullptr) {
        return;
    }
    OpaqueRows rows(lsa, table);
    const bool sr = context.segmentRoutingReported;
    const uint8_t type = opaque->GetOpaqueType();
    const uint32_t advertising = lsa.GetHeader().advertisingRouter;
    if (type == kOSPFOpaqueExtendedPrefix) {
        const EOSPFBierTypes bier = EOSPFBierTypes::Current();
        std::vector<EOSPFLabelRange> srgb;
        bool srgbAsked = false;
        auto block = [&]() -> const std::vector<EOSPFLabelRange>& {
            if (!srgbAsked) {
                srgb = context.GetRouterSRGB(advertising);
                srgbAsked = true;
            }
            return srgb;
        };
        for (const auto& tlv : SRTlvs(lsa)) {
            if (const auto* prefix = dynamic_cast<const EOSPFSRExtPrefixTlv*>(tlv.get())) {
                const uint32_t p = prefix->GetAddressPrefix();
                for (const auto& sub : prefix->GetSubTlvs()) {
                    OpaqueRow r;
                    r.tlvType = 3;
                    r.tlvLength = Number(prefix->GetLength());
                    if (const auto* b = dynamic_cast<const EOSPFBIERSubTlv*>(sub.get());
                        b != nullptr && b->GetType() == bier.subTlv) {
                        for (const auto& encap : b->GetSubTlvs()) {
                            const auto* mpls = dynamic_cast<const EOSPFBIERMPLSEncapSubTlv*>(encap.get());
                            if (mpls == nullptr || mpls->GetType() != bier.mplsEncapsulation) continue;
                            r.tlvValue = Text(DottedHost(p));
                            r.subTlvType = 10;
                            r.subTlvLength = Number(b->GetLength());
                            r.subTlvValue = Text(Format("BFR-ID:%u SubDomainId:%u MaxSI:%u Label:%u BSL:%u",
                                                        b->GetBfrId(), b->GetSubDomainId(), mpls->GetMaxSi(),
                                                        mpls->GetLabel(), mpls->GetBitStringLength()));
                            rows.Add(r, false);
                        }
                    } else if (sr && sub->GetType() == kOSPFSRSubPrefixSID) {
                        const auto* sid = dynamic_cast<const EOSPFSIDSubTlvBase*>(sub.get());
                        if (sid == nullptr) continue;
                        r.tlvValue =
                            Text(Format(" Prefix/PrefLen - %s/%u", DottedHost(p).c_str(), prefix->GetPrefixLength()));
                        r.subTlvType = 17;
                        r.subTlvLength = Number(sub->GetLength());
                        r.subTlvValue = LabelCell(sid->GetSid(), sid->GetFlags(),
                                                  (sid->GetFlags() & kPrefixSidValueFlag) != 0, false, block());
                        rows.Add(r, false);
                    } else if (sr && sub->GetType() == kOSPFSRSubPrefixSourceRouterId) {
                        const auto* source = dynamic_cast<const EOSPFPrefixSrcRtrIdSubTlv*>(sub.get());
                        if (source == nullptr) continue;
                        r.tlvValue =
                            Text(Format(" Prefix/PrefLen - %s/%u", DottedHost(p).c_str(), prefix->GetPrefixLength()));
                        r.subTlvType = 21;
                        r.subTlvLength = Number(sub->GetLength());
                        r.subTlvValue = Text("Source Router Id - " + DottedHost(source->GetRouterId()));
                        rows.Add(r, false);
                    }
                }
            } else if (const auto* range = dynamic_cast<const EOSPFSRExtPrefixRangeTlv*>(tlv.get()); range != nullptr && sr) {
                for (const auto& sub : range->GetSubTlvs()) {
                    const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get());
                    if (sid == nullptr) continue;
                    OpaqueRow r;
                    r.tlvType = 4;
                    r.tlvLength = Number(range->GetLength());
                    r.tlvValue = Text(Format(" Prefix/PrefLen - %s/%u, Range - %u",
                                             DottedHost(range->GetAddressPrefix()).c_str(), range->GetPrefixLength(),
                                             range->GetRangeSize()));
                    r.subTlvType = 17;
                    r.subTlvLength = Number(sub->GetLength());
                    r.subTlvValue = LabelCell(sid->GetSid(), sid->GetFlags(),
                                              (sid->GetFlags() & kPrefixSidValueFlag) != 0, true, block());
                    rows.Add(r, false);
                }
            }
        }
        return;
    }
    if (type == kOSPFOpaqueRouterInfo) {
        if (!sr) return;
        for (const auto& tlv : SRTlvs(lsa)) {
            if (auto* algorithms = dynamic_cast<EOSPFSRAlgorithTlv*>(tlv.get())) {
                for (std::size_t i = 0; i < algorithms->GetAlgorithmCount(); ++i) {
                    OpaqueRow r;
                    r.tlvType = 5;
                    r.tlvLength = Number(algorithms->GetLength());
                    r.tlvValue = Text(Format("Algorithm - %u", algorithms->GetAlgorithm(i)));
                    r.subTlvLength = Number(0);
                    r.subTlvValue = Placeholder("N/A");
                    rows.Add(r, i != 0);
                }
            } else if (const auto* range = dynamic_cast<const EOSPFSRLabelRangeTlv*>(tlv.get())) {
                bool seen = false;
                uint32_t last = 0;
                for (const auto& sub : range->GetSubTlvs()) {
                    if (const auto* label = dynamic_cast<const EOSPFLabelSubTlv*>(sub.get())) {
                        seen = true;
                        last = label->GetLabel();
                    }
                    OpaqueRow r;
                    r.tlvType = range->GetType() == kOSPFSRLocalBlock ? 7 : 6;
                    r.tlvLength = Number(range->GetLength());
                    r.tlvValue = Text(Format("Label Range - %u", range->GetRangeSize()));
                    r.subTlvType = 18;
                    r.subTlvLength = Number(sub->GetLength());
                    r.subTlvValue = seen ? Text(Format("Received SID or Label - %d ", static_cast<int>(last)))
                                         : Placeholder("N/A");
                    rows.Add(r, false);
                }
            } else if (const auto* preference = dynamic_cast<const EOSPFSRMSPreferenceTlv*>(tlv.get())) {
                OpaqueRow r;
                r.tlvType = 8;
                r.tlvLength = Number(preference->GetLength());
                r.tlvValue = Text(Format("SRMS Preference - %u", preference->GetPreference()));
                r.subTlvLength = Number(0);
                r.subTlvValue = Placeholder("N/A");
                rows.Add(r, false);
            }
        }
        return;
    }
    if (type == kOSPFOpaqueExtendedLink) {
        if (!sr) return;
        const std::vector<EOSPFLabelRange> srgb = context.GetRouterSRGB(advertising);
        bool metAdjacency = false;
        uint32_t lastAdjacency = 0;
        for (const auto& tlv : SRTlvs(lsa)) {
            const auto* link = dynamic_cast<const EOSPFSRExtendedLinkTlv*>(tlv.get());
            if (link == nullptr) continue;
            for (const auto& sub : link->GetSubTlvs()) {
                OpaqueRow r;
                r.tlvType = 9;
                r.tlvLength = Number(link->GetLength());
                r.tlvValue = Text(Format(" Link Id - %s, Link Data - %s, Link Type - %s",
                                         DottedHost(link->GetLinkId()).c_str(), DottedHost(link->GetLinkData()).c_str(),
                                         LinkTypeName(link->GetLinkType())));
                const auto* sid = dynamic_cast<const EOSPFSIDSubTlvBase*>(sub.get());
                if (sid != nullptr && (sub->GetType() == kOSPFSRSubAdjSID || sub->GetType() == kOSPFSRSubLanAdjSID)) {
                    r.subTlvType = sub->GetType() == kOSPFSRSubAdjSID ? 19 : 20;
                    r.subTlvLength = Number(sub->GetLength());
                    r.subTlvValue = LabelCell(sid->GetSid(), sid->GetFlags(), (sid->GetFlags() & kAdjSidValueFlag) != 0,
                                              false, srgb);
                    metAdjacency = true;
                    lastAdjacency = sid->GetSid();
                } else {
                    r.subTlvType = 0;
                    r.subTlvLength = Number(0);
                    r.subTlvValue = metAdjacency ? LabelCell(lastAdjacency, 0, true, false, srgb) : Placeholder("N/A");
                }
                rows.Add(r, false);
            }
        }
        return;
    }
    // Traffic engineering (RFC 3630) and any other opaque body read the
    // same way; only the first row of the LSA carries its header.
    const EmProto_EBlob& body = opaque->GetBody();
    bool grouped = false;
    for (unsigned position = 0; position < body.GetSize();) {
        uint16_t tlvType = 0, length = 0;
        if (!EOSPFTeTlvField::PeekTlvHeader(body, position, tlvType, length)) break;
        if (tlvType == kOSPFTeTlvRouterAddress) {
            EOSPFTeTlvRouter router;
            router.Decode(body, position, 0);
            OpaqueRow r;
            r.tlvType = 1;
            r.tlvLength = Number(4);
            r.tlvValue = Text(router.GetRouterAddress().ToString());
            r.subTlvType = 11;
            r.subTlvLength = Number(0);
            r.subTlvValue = Placeholder(" ");
            rows.Add(r, grouped);
            grouped = true;
        } else if (tlvType == kOSPFTeTlvLink) {
            EOSPFTeTlvLink link;
            link.Decode(body, position, 0);
            for (const auto& field : link.GetSubFields()) {
                TeLinkRow(rows, *field, grouped);
                grouped = true;
            }
        }
        position += 4 + ((length + 3u) & ~3u);
    }
}
