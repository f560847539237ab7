// kSetVPNRouteRange, kSetUMHRouteRange, kSetOpaqueRouteRange and
// kSetPeerInterfaceList; the route distinguisher and route target forms.
#include <algorithm>
#include <cstring>

#include "eAnyIpRouteRange.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSMessageRecords.h"
#include "eBGPOvOSText.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eVPNConfigRouteDistinguisher.h"

namespace EBGP {

using namespace ovos;

namespace {

// Turns configured VPN, UMH and opaque route ranges and a neighbour range's peer interfaces into
// daemon messages, and holds the shared writers for route distinguishers, route target lists and
// mLDP opaque value elements. For a route range, Fill copies the configuration into a record, then
// the record goes to EncodeRange for the bytes or to DumpRange for the text, so Fill has to run
// before either. Peer interface lists take another path, writing straight into blobs appended to a
// vector. The writers return the width they took, which callers add to their offset to place the
// next field.
constexpr uint16_t kRdTypeIPv4 = 1;
}  // namespace

// The two forms share bytes 2 to 7 and differ only in the first two. A type 1 value starts 0, 1 as
// a distinguisher and 1, OV_BGP_RT_SUBTYPE as a route target.
void OvOSMessage::MakeRouteDistinguisher(const EVPN::ConfigRouteDistinguisher& rd, bool routeTarget,
                                         uint8_t (&out)[8])
{
    rd.EncodeToBytes(out);
    const uint8_t type = static_cast<uint8_t>(rd.GetType());
    // These two writes must follow EncodeToBytes, which fills the whole array and would otherwise
    // overwrite them.
    out[0] = routeTarget ? type : 0;
    out[1] = routeTarget ? OV_BGP_RT_SUBTYPE : type;
}

// An IPv4 step with address bytes 0, 0, 0, 1 comes out as 0x01000000, while an AS step of 1 stays
// 1.
uint32_t OvOSMessage::AdministratorStep(const EVPN::ConfigRouteDistinguisher& rd)
{
    return rd.GetType() == kRdTypeIPv4 ? Reversed(rd.GetIpAddressStep()) : rd.GetAsNumberStep();
}

unsigned OvOSMessage::EncodeRouteDistinguisher(EmProto_EBlob& blob, unsigned offset,
                                               const EVPN::ConfigRouteDistinguisher& rd, bool routeTarget)
{
    uint8_t bytes[OV_BGP_RD_LEN];
    MakeRouteDistinguisher(rd, routeTarget, bytes);
    return EncodeBytes8(blob, offset, bytes);
}

// Both parameters normally name one object: the callers pass their range twice, once as the plain
// route range and once as the holder of the VPN steps. The type of the distinguisher decides how
// both administrator steps are read.
void OvOSBgpVpnRouteRangeBlock::FillVpn(const ConfigRouteRange& range, const ConfigVpnRouteSteps& steps)
{
    FillCommon(range);
    FillConfiguredAddress(range);
    const EVPN::ConfigRouteDistinguisher& rd = steps.GetVpnRoute().GetRouteDistinguisher();
    const bool ip = rd.GetType() == kRdTypeIPv4;
    distinguisherIsIp = Bit(ip);
    uint8_t bytes[OV_BGP_RD_LEN];
    OvOSMessage::MakeRouteDistinguisher(rd, false, bytes);
    std::copy(bytes, bytes + OV_BGP_RD_LEN, routeDistinguisher.begin());
    distinguisherCount = steps.GetDistinguisherCount();
    adminStep = OvOSMessage::AdministratorStep(rd);
    assignedStep = rd.GetAssignedNumberStep();
    const EmProto_eHal::ConfigLabelSpace& labels = steps.GetVpnRoute().GetLabelSpace();
    labelStart = labels.GetStart();
    labelEnd = labels.GetEnd();
    labelStep = labels.GetStep();
    // Any label mode other than 0 counts as fixed.
    fixedLabel = Bit(labels.GetMode() != 0);
    routeStepAcrossVrf = steps.GetRouteStepAcrossVrf();
    // Makes the same choice as AdministratorStep, from the same distinguisher type, so the step
    // within a VRF and the step across VRFs reach the daemon in one byte order.
    adminStepAcrossVrf = ip ? Reversed(steps.GetRdAdminStepAcrossVrfAddress()) : steps.GetRdAdminStepAcrossVrf();
    assignedStepAcrossVrf = steps.GetRdAssignedStepAcrossVrf();
}

// Writes only what the VPN and UMH records have in common. The option fields are left to each
// caller, which also reports the length, as nothing is returned here.
void OvOSBgpVpnRouteRangeBlock::EncodeVpn(EmProto_EBlob& blob, unsigned offset) const
{
    const unsigned p = offset;
    OvOSBgpRouteRangeBlock::Encode(blob, p, 0);
    M::EncodeUInt16(blob, p + OV_BGP_VPN_OFF_RD_IS_IP, distinguisherIsIp);
    M::EncodeBytes8(blob, p + OV_BGP_VPN_OFF_RD, routeDistinguisher.data());
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_RD_COUNT, distinguisherCount);
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_RD_ADMIN_STEP, adminStep);
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_RD_ASSIGNED_STEP, assignedStep);
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_LABEL_START, labelStart);
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_LABEL_END, labelEnd);
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_LABEL_STEP, labelStep);
    M::EncodeUInt16(blob, p + OV_BGP_VPN_OFF_FIXED, fixedLabel);
    M::EncodeIPAddress(blob, p + OV_BGP_VPN_OFF_VRF_ROUTE_STEP, routeStepAcrossVrf);
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_VRF_ADMIN_STEP, adminStepAcrossVrf);
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_VRF_ASSIGNED_STEP, assignedStepAcrossVrf);
}

// Serves as the whole text of both the VPN and the UMH record, so the option and extension fields
// do not show in a dump.
std::string OvOSBgpVpnRouteRangeBlock::VpnText() const
{
    std::string s = OvOSBgpRouteRangeBlock::ToString(false);
    s += std::string(", Distiguisher type: ") +
         (distinguisherIsIp == 0 ? "kDistinguisherAdministratorAS" : "kDistinguisherAdministratorIP");
    s += ", Distinguisher :";
    // N widens each byte to a number, so it prints in decimal; appended directly, it would go in
    // as a character.
    for (unsigned i = 0; i < routeDistinguisher.size(); ++i) s += (i ? " " : "") + N(routeDistinguisher[i]);
    s += ", Distinguisher count :" + N(distinguisherCount);
    s += ", Distinguisher Admin Part step  :" + N(adminStep) + ", Distinguisher Assigned Number step  :" +
         N(assignedStep);
    s += ", Label Start: " + N(labelStart) + ", Label End: " + N(labelEnd) + ", Label increment step: " +
         N(labelStep) + ", Fixed label: " + SpacedYesNo(fixedLabel);
    s += "Route Increment Step (across VRF) :" + routeStepAcrossVrf.ToString() + " ";
    s += "RD-Admin Part Increment Step (across VRF) :" + N(adminStepAcrossVrf) + " ";
    s += "RD-Assigned Number Increment Step (across VRF) :" + N(assignedStepAcrossVrf) + " ";
    return s;
}

// Extension data beyond OV_BGP_VPN_EXT_MAX bytes is dropped without a report. GetPayloadLength and
// Encode both work from the shortened copy, so they agree on the size.
void OvOSBgpVpnRouteRangeMessage::Fill(const ConfigVPNRouteRange& range)
{
    FillVpn(range, range);
    const std::array<uint8_t, 4>& bytes = range.GetVpnBytes();
    std::copy(bytes.begin(), bytes.end(), optionBytes.begin());
    optionBytes[4] = range.GetVpnByte5();
    optionBytes[5] = range.GetVpnByte6();
    optionBytes[6] = static_cast<uint8_t>(range.GetVpnCategory());
    optionValue = range.GetVpnWord1();
    extensionAddress1 = range.GetVpnAddress1();
    extensionAddress2 = range.GetVpnAddress2();
    optionWord = range.GetVpnValue16();
    // The two bits have different sources: A is the lowest bit of the configured flags, B tells
    // whether the second option byte is non-zero. Flags of 3 with a second byte of 5 set both;
    // flags of 2 with a second byte of 0 set neither. The second byte also travels as it is, in
    // option 2.
    optionFlags = static_cast<uint8_t>(((range.GetVpnFlags() & 1) ? OV_BGP_VPN_OPTION_A : 0) |
                                       (bytes[1] != 0 ? OV_BGP_VPN_OPTION_B : 0));
    const std::vector<uint8_t>& data = range.GetVpnData();
    // Its length travels in one byte.
    extensionBytes.assign(data.begin(), data.begin() + std::min<std::size_t>(data.size(), OV_BGP_VPN_EXT_MAX));
}

// Meaningful only after Fill, since the extension bytes are the part that varies. The blob is
// sized from this value, and FinishMessage refuses a message whose writes end elsewhere.
unsigned OvOSBgpVpnRouteRangeMessage::GetPayloadLength() const
{
    return OV_BGP_VPN_LEN + static_cast<unsigned>(extensionBytes.size());
}

// The options do not lie in number order on the wire, so each goes to its own named offset:
// optionBytes[i] is option i + 1.
unsigned OvOSBgpVpnRouteRangeMessage::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    const unsigned p = offset;
    EncodeVpn(blob, p);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION1, optionBytes[0]);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION2, optionBytes[1]);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION_FLAGS, optionFlags);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION7, optionBytes[6]);
    // The extension addresses travel as 16 bare bytes without a family, unlike the route step in
    // EncodeVpn, which uses the 20-byte address field.
    M::EncodeBytes(blob, p + OV_BGP_VPN_OFF_EXT_ADDRESS1, extensionAddress1.GetAddressBytes(), OV_BGP_ADDR_BYTES);
    M::EncodeBytes(blob, p + OV_BGP_VPN_OFF_EXT_ADDRESS2, extensionAddress2.GetAddressBytes(), OV_BGP_ADDR_BYTES);
    M::EncodeUInt32(blob, p + OV_BGP_VPN_OFF_OPTION_VALUE, optionValue);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION3, optionBytes[2]);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION4, optionBytes[3]);
    M::EncodeUInt16(blob, p + OV_BGP_VPN_OFF_OPTION_WORD, optionWord);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION5, optionBytes[4]);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION6, optionBytes[5]);
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_OPTION6 + 1, 0);
    // The narrowing relies on the cut made in Fill: an uncut length of 256 would be stated as 0.
    M::EncodeByte(blob, p + OV_BGP_VPN_OFF_EXT_LEN, static_cast<uint8_t>(extensionBytes.size()));
    M::EncodeBytes(blob, p + OV_BGP_VPN_OFF_EXT, extensionBytes.data(), static_cast<unsigned>(extensionBytes.size()));
    return GetPayloadLength();
}

std::string OvOSBgpVpnRouteRangeMessage::ToString() const { return VpnText(); }

void OvOSBgpUmhRouteRangeMessage::Fill(const ConfigUmhSelectionRouteRange& range) { FillVpn(range, range); }

// Reuses the option flags offset of the VPN record for its one extra byte. Fill does not set umh,
// so the value the record was constructed with is sent. There is no variable tail, hence the
// constant length.
unsigned OvOSBgpUmhRouteRangeMessage::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    EncodeVpn(blob, offset);
    M::EncodeByte(blob, offset + OV_BGP_VPN_OFF_OPTION_FLAGS, umh);
    return OV_BGP_UMH_LEN;
}

std::string OvOSBgpUmhRouteRangeMessage::ToString() const { return VpnText(); }

void OvOSBgpOpaqueRouteRangeMessage::Fill(const ConfigOpaqueRouteRange& range)
{
    localId = range.GetLocalId();
    enabled = range.GetEnabled() ? 1 : 0;
    flags = range.GetFlags();
    status = range.GetStatus();
    // Clears the field first, so that a short name is followed by zeros and a refilled record
    // keeps nothing of a longer earlier name.
    fileName.fill(0);
    const std::string name = range.GetDaemonFileName();
    // Copies at most one byte less than the field holds. The zero left at the end is what lets
    // ToString read the field as a C string; longer names are cut.
    std::memcpy(fileName.data(), name.data(), std::min<std::size_t>(name.size(), fileName.size() - 1));
}

unsigned OvOSBgpOpaqueRouteRangeMessage::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    M::EncodeUInt32(blob, offset + OV_BGP_OPAQUE_OFF_ID, localId);
    M::EncodeByte(blob, offset + OV_BGP_OPAQUE_OFF_ENABLED, enabled);
    M::EncodeByte(blob, offset + OV_BGP_OPAQUE_OFF_STATUS, status);
    M::EncodeUInt16(blob, offset + OV_BGP_OPAQUE_OFF_FLAGS, flags);
    // Sends the whole field, padding included, so the record has the same length for every name.
    M::EncodeBytes(blob, offset + OV_BGP_OPAQUE_OFF_FILE, fileName.data(), OV_BGP_OPAQUE_FILE_LEN);
    return OV_BGP_OPAQUE_LEN;
}

std::string OvOSBgpOpaqueRouteRangeMessage::ToString() const
{
    // Any status other than OV_BGP_OPAQUE_APPLIED prints as not applied.
    return std::string(enabled ? "enabled," : "disabled,") + ", local id: " + N(localId) + ", flags: " + N(flags) +
           ", status: " + (status == OV_BGP_OPAQUE_APPLIED ? "Applied" : "Not Applied") +
           ", file name: " + fileName.data();
}

unsigned OvOSMessage::EncodeVpnRouteRangeMessage(EmProto_EBlob& blob, const ConfigVPNRouteRange& range)
{
    OvOSBgpVpnRouteRangeMessage record;
    record.Fill(range);
    // The payload length is asked of the filled record because the extension bytes vary. A refused
    // message gives 0 and an emptied blob.
    return EncodeRange(blob, kSetVPNRouteRange, MakeExtendedDaemonIdList(PathOf(range)), record,
                       record.GetPayloadLength());
}

std::string OvOSMessage::DumpVpnRouteRangeMessage(const ConfigVPNRouteRange& range)
{
    OvOSBgpVpnRouteRangeMessage record;
    record.Fill(range);
    return DumpRange(kSetVPNRouteRange, MakeExtendedDaemonIdList(PathOf(range)), record, OV_BGP_VPN_LEN);
}

unsigned OvOSMessage::EncodeUmhRouteRangeMessage(EmProto_EBlob& blob, const ConfigUmhSelectionRouteRange& range)
{
    OvOSBgpUmhRouteRangeMessage record;
    record.Fill(range);
    return EncodeRange(blob, kSetUMHRouteRange, MakeExtendedDaemonIdList(PathOf(range)), record, OV_BGP_UMH_LEN);
}

std::string OvOSMessage::DumpUmhRouteRangeMessage(const ConfigUmhSelectionRouteRange& range)
{
    OvOSBgpUmhRouteRangeMessage record;
    record.Fill(range);
    // No blob is built for a dump: DumpRange works out the length from the payload constant and
    // the id count. The type, id list and constant must therefore match those of the encoder
    // above.
    return DumpRange(kSetUMHRouteRange, MakeExtendedDaemonIdList(PathOf(range)), record, OV_BGP_UMH_LEN);
}

unsigned OvOSMessage::EncodeOpaqueRouteRangeMessage(EmProto_EBlob& blob, const ConfigOpaqueRouteRange& range)
{
    OvOSBgpOpaqueRouteRangeMessage record;
    record.Fill(range);
    // Opaque ranges use the plain daemon id list, where VPN and UMH ranges use the extended one.
    return EncodeRange(blob, kSetOpaqueRouteRange, MakeDaemonIdList(PathOf(range)), record, OV_BGP_OPAQUE_LEN);
}

std::string OvOSMessage::DumpOpaqueRouteRangeMessage(const ConfigOpaqueRouteRange& range)
{
    OvOSBgpOpaqueRouteRangeMessage record;
    record.Fill(range);
    return DumpRange(kSetOpaqueRouteRange, MakeDaemonIdList(PathOf(range)), record, OV_BGP_OPAQUE_LEN);
}

// Appends one message able to hold references from index `first` on, and resets the write position
// for it. `first` must not exceed `peers`, or the unsigned subtraction wraps.
void OvOSMessage::StartPeerInterfaceMessage(std::vector<EmProto_EBlob>& out, PeerInterfaceMessage& message,
                                            uint32_t first, uint32_t peers, uint32_t localId)
{
    const uint32_t rest = peers - first;
    // Gives an exact size when the remaining references fit, else the maximum. If the division
    // gave 10, a rest of 10 would be sized exactly and 11 would take the maximum. Comparing before
    // multiplying keeps 4 * rest from overflowing for a huge peer count.
    const unsigned size = rest < (OV_BGP_PIL_MAX_LEN - OV_BGP_PIL_FIXED_LEN) / 4 + 1
                              ? OV_BGP_PIL_FIXED_LEN + 4 * rest
                              : OV_BGP_PIL_MAX_LEN;
    out.emplace_back();
    EmProto_EBlob& blob = out.back();
    BeginMessage(blob, kSetPeerInterfaceList, size);
    // Sent whole: room no reference fills travels as zeros.
    blob.SetUsedSize(size);
    // The list holds the range's local id alone, not its path; the fixed offsets used below depend
    // on that single id.
    EmProto_EComponentId ids;
    ids.Append(localId);
    EncodeComponentIds(blob, OV_BGP_HEADER_LEN, ids);
    EncodeUInt32(blob, OV_BGP_PIL_OFF_FIRST, first);
    // The last index starts equal to the first and moves forward as references are added.
    EncodeUInt32(blob, OV_BGP_PIL_OFF_LAST, first);
    // This address is good only until `out` grows again.
    message.blob = &blob;
    message.indices = OV_BGP_PIL_OFF_FIRST;
    message.at = OV_BGP_PIL_OFF_REFS;
    message.left = size - OV_BGP_PIL_OFF_REFS;
}

// A range without peers appends nothing. Messages already in `out` stay in front of the new ones.
void OvOSMessage::EncodePeerInterfaceMessages(std::vector<EmProto_EBlob>& out, const ConfigNeighborRange& range)
{
    const uint32_t peers = range.GetNumberOfPeers();
    PeerInterfaceMessage message;
    // A message under way may have been moved by a later one's growth of
    // `out`: hold its index, not its address.
    std::size_t current = 0;
    for (uint32_t i = 0; i < peers; ++i) {
        // The null test catches the first pass only; after that, a new message begins when fewer
        // than 5 bytes remain.
        if (message.blob == nullptr || message.left < 5) {
            StartPeerInterfaceMessage(out, message, i, peers, range.GetLocalId());
            current = out.size() - 1;
        }
        EmProto_EBlob& blob = out[current];
        message.at += EncodeUInt32(blob, message.at, range.GetPeerInterfaceReference(i));
        message.left -= 4;
        // Rewrites the second half of the index pair after each reference, so the message is right
        // wherever it ends. Indices count over the whole range: if one message ends at 9, the next
        // begins at 10.
        EncodeUInt32(blob, message.indices + 4, i);
    }
}

// An empty list still writes its count and returns 4; two targets return 4 + 2 * 8 = 20.
unsigned OvOSMessage::EncodeRouteTargetList(EmProto_EBlob& blob, unsigned offset,
                                            const std::list<EVPN::ConfigRouteDistinguisher>& targets)
{
    unsigned at = offset + EncodeUInt32(blob, offset, static_cast<uint32_t>(targets.size()));
    for (const EVPN::ConfigRouteDistinguisher& t : targets) at += EncodeRouteDistinguisher(blob, at, t, true);
    return at - offset;
}

unsigned OvOSMessage::EncodeRouteTargetList(EmProto_EBlob& blob, unsigned offset, const ConfigL3Site& site,
                                            unsigned which)
{
    // The cast is unchecked, so `which` must already be a value of Targets.
    const auto list = static_cast<ConfigL3Site::Targets>(which);
    // A UMH list the site does not send counts 0 while keeping its entries.
    const unsigned n = site.GetTargetCount(list);
    unsigned at = offset + EncodeUInt32(blob, offset, n);
    // Runs to the count just written, not to the number of stored entries, so a list that counts 0
    // sends four bytes and no targets.
    for (unsigned i = 0; i < n; ++i) {
        if (const EVPN::ConfigRouteDistinguisher* t = site.GetTargetAt(list, i)) {
            at += EncodeRouteDistinguisher(blob, at, *t, true);
        }
    }
    return at - offset;
}

// The 5 covers a type byte and two 16-bit lengths. One element of length 3 gives 4 + 5 + 3 = 12,
// or 15 with its second string. This sum must follow any change to the record in
// EncodeOpaqueValueElements.
unsigned OvOSMessage::GetOpaqueValueElementsLength(const std::list<EMulticastLDPConfigOpaqueValueElement>& elements,
                                                   bool second)
{
    unsigned n = 4;
    for (const EMulticastLDPConfigOpaqueValueElement& e : elements) n += 5 + (second ? 2u : 1u) * e.GetLength();
    return n;
}

namespace {

// `length` bytes of the string, zero-padded: the record states the length.
unsigned EncodePadded(EmProto_EBlob& blob, unsigned offset, const EmProto_EBlob& bytes, unsigned length)
{
    std::vector<uint8_t> field(length, 0);
    // Copies no more than the field or the source holds: with a length of 4, a source of AA BB
    // gives AA BB 00 00, and one of six bytes loses its last two.
    std::memcpy(field.data(), bytes.GetData(), std::min(bytes.GetSize(), length));
    return OvOSMessage::EncodeBytes(blob, offset, field.data(), length);
}

}  // namespace

// Returns 4 less than GetOpaqueValueElementsLength for the same arguments, as the count is the
// caller's to write. An empty list writes nothing.
unsigned OvOSMessage::EncodeOpaqueValueElements(EmProto_EBlob& blob, unsigned offset,
                                                const std::list<EMulticastLDPConfigOpaqueValueElement>& elements,
                                                bool second)
{
    unsigned at = offset;
    for (const EMulticastLDPConfigOpaqueValueElement& e : elements) {
        at += EncodeByte(blob, at, e.GetType());
        at += EncodeUInt16(blob, at, e.GetLength());
        // The declared length is sent as configured and may differ from the real one; only
        // GetLength decides how many bytes follow.
        at += EncodeUInt16(blob, at, e.GetDeclaredLength());
        at += EncodePadded(blob, at, e.GetValue(), e.GetLength());
        // The increment is padded or cut to the length of the value, since the record states no
        // separate length for it.
        if (second) at += EncodePadded(blob, at, e.GetIncrement(), e.GetLength());
    }
    return at - offset;
}

}  // namespace EBGP
