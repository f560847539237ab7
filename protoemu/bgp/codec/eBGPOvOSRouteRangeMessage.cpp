// kSetRouteRange and kSetMPLSRouteRange: the route-range block with its
// path-attribute block, and the label space of a labelled range.
#include "eAnyIpRouteRange.h"
#include "eBGPConfigAttributes.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSText.h"
#include "eBGPOvOSMessageRecords.h"
#include "eConfigIPRouteRange.h"

namespace EBGP {

using namespace ovos;

namespace {


// Code -> dump name rows of the four modes.
constexpr const char* kPrependNames[] = {"kPrependAsASSEQ", "kPrependAsASSET", "kPrependAsASCSEQ",
                                         "kPrependAsASCSET", "kPrependToFirstSegment", "kDoNotPrepend"};
constexpr const char* kNextHopValueNames[] = {"kUsePeerIP", "kUseGivenIP"};
constexpr const char* kNextHopIncrementNames[] = {"kFixed", "kIncrement", "kIncrementPerPrefix"};
constexpr const char* kAggregatorNames[] = {"kFixed", "kIncrement"};

template <std::size_t K>
const char* Name(const char* const (&names)[K], unsigned code)
{
    return code < K ? names[code] : "";
}

// The configured prepend modes 1 to 5 are the wire's 0 to 4; anything
// else does not prepend.
uint16_t PrependCode(uint32_t mode) { return mode >= 1 && mode <= 5 ? static_cast<uint16_t>(mode - 1) : 5; }

}  // namespace

void OvOSBgpAttributesMessage::Fill(const ConfigAttributes& a)
{
    originPresent = Bit(a.GetOriginPresent());
    origin = a.GetOrigin();
    nextHopPresent = Bit(a.GetNextHopPresent());
    nextHop = a.GetNextHop();
    medPresent = Bit(a.GetMedPresent());
    med = a.GetMed();
    localPrefPresent = Bit(a.GetLocalPrefPresent());
    localPref = a.GetLocalPref();
    atomicAggregate = Bit(a.GetAtomicAggregate());
    aggregatorPresent = Bit(a.GetAggregatorPresent());
    aggregatorAs = a.GetAggregatorAs();
    aggregatorAddress = a.GetAggregatorAddress();
    originatorIdPresent = Bit(a.GetOriginatorIdPresent());
    originatorId = Reversed(a.GetOriginatorId());
    vrfRouteImport = Bit(a.GetIncludeVrfRouteImport());
    sourceAs = Bit(a.GetIncludeSourceAs());
    extraFlag = Bit(a.GetNextHopOption());
}

template <class Fields>
void OvOSBgpAttributesMessage::Put(Fields& f, unsigned p) const
{
    f.U16(p + OV_BGP_ATTR_OFF_ORIGIN_ON, originPresent);
    f.U8(p + OV_BGP_ATTR_OFF_ORIGIN, origin);
    f.U8(p + OV_BGP_ATTR_OFF_ORIGIN + 1, 0);
    f.U16(p + OV_BGP_ATTR_OFF_NEXT_HOP_ON, nextHopPresent);
    f.Address(p + OV_BGP_ATTR_OFF_NEXT_HOP, nextHop);
    f.U16(p + OV_BGP_ATTR_OFF_MED_ON, medPresent);
    f.U16(p + OV_BGP_ATTR_OFF_LOCAL_PREF_ON, localPrefPresent);
    f.U32(p + OV_BGP_ATTR_OFF_MED, med);
    f.U32(p + OV_BGP_ATTR_OFF_LOCAL_PREF, localPref);
    f.U16(p + OV_BGP_ATTR_OFF_ATOMIC, atomicAggregate);
    f.U16(p + OV_BGP_ATTR_OFF_AGGREGATOR_ON, aggregatorPresent);
    f.U32(p + OV_BGP_ATTR_OFF_AGGREGATOR_AS, aggregatorAs);
    f.U16(p + OV_BGP_ATTR_OFF_AGGREGATOR_AS + 4, 0);
    f.U16(p + OV_BGP_ATTR_OFF_ORIGINATOR_ON, originatorIdPresent);
    f.Address(p + OV_BGP_ATTR_OFF_AGGREGATOR, aggregatorAddress);
    f.U32(p + OV_BGP_ATTR_OFF_ORIGINATOR, originatorId);
    f.U16(p + OV_BGP_ATTR_OFF_VRF_IMPORT, vrfRouteImport);
    f.U16(p + OV_BGP_ATTR_OFF_SOURCE_AS, sourceAs);
    f.U16(p + OV_BGP_ATTR_OFF_EXTRA, extraFlag);
    f.U16(p + OV_BGP_ATTR_OFF_EXTRA + 2, 0);
}

unsigned OvOSBgpAttributesMessage::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    return WriteBlock(blob, offset, OV_BGP_ATTR_LEN, [&](auto& f) { Put(f, offset); });
}

std::string OvOSBgpAttributesMessage::ToString() const
{
    std::string s;
    s += std::string(" Is Origin Present:") + YesNo(originPresent) + ", origin:" + N(origin);
    s += std::string(" Is NH Present:") + YesNo(nextHopPresent) + ", NH:" + nextHop.ToString();
    s += std::string(" Is MEDisc Present:") + YesNo(medPresent) + ", MEDisc:" + N(med);
    s += std::string(" Is Local pref Present:") + YesNo(localPrefPresent) + ", Local Pref: " + N(localPref);
    s += std::string(" Is Atomic aggregate present:") + YesNo(atomicAggregate);
    s += std::string(" Is Aggregator present:") + YesNo(aggregatorPresent) + ", aggregator AS: " + N(aggregatorAs) +
         ", aggregator IP: " + aggregatorAddress.ToString();
    s += std::string(" Is orig id present:") + YesNo(originatorIdPresent) + ", orig id: " + N(originatorId);
    s += std::string(" Need to include VRF Route Import Extended Community: ") + YesNo(vrfRouteImport);
    s += std::string(" Need to include Source AS Extended Community: ") + YesNo(sourceAs);
    return s;
}

void OvOSBgpRouteRangeBlock::FillCommon(const ConfigRouteRange& r)
{
    localId = r.GetLocalId();
    packingLow = r.GetPackingLow();
    packingHigh = r.GetPackingHigh();
    enabled = Bit(r.GetEnabled());
    flapEnabled = Bit(r.GetFlapInfo().IsEnabled());
    flapUpTime = r.GetFlapInfo().GetUpTime();
    flapDownTime = r.GetFlapInfo().GetDownTime();
    partialFlapEnabled = Bit(r.GetPartialFlapping());
    partialFlapStart = r.GetPartialFlapStart();
    partialFlapEnd = r.GetPartialFlapEnd();
    prependAsMode = PrependCode(r.GetAsPathPrependMode());
    nextHopValueMode = r.GetNextHopValueMode() == 0 ? 1 : 0;
    const uint32_t increment = r.GetNextHopIncrementMode();
    nextHopIncrementMode = increment == 1 || increment == 2 ? static_cast<uint16_t>(increment) : 0;
    aggregatorIdIncrementMode = r.GetAggregatorIdIncrementMode() == 1 ? 1 : 0;
    generateUniqueRoutes = Bit(r.GetGenerateUniqueRoutes());
    attributes.Fill(r.GetAttributes());
    delay = r.GetDelay();
    fitInOldNlri = Bit(r.GetFitInOldNlri());
    sendMulticast = Bit(r.GetSendMulticastInSafiMulticast());
}

void OvOSBgpRouteRangeBlock::FillConfiguredAddress(const ConfigRouteRange& r)
{
    const EmProto_EAnyIpRouteRange::ConfigRange* ip = r.GetRouteRange().GetConfigRange();
    if (ip == nullptr) return;
    address = ip->GetAddress();
    maskStart = static_cast<uint16_t>(ip->GetMaskStart());
    maskEnd = static_cast<uint16_t>(ip->GetMaskEnd());
    step = r.GetSendZeroCount() ? 0 : ip->GetStep();
    count = ip->GetCount().Low32();
    skipLoopback = Bit(ip->GetExcludeLoopback());
    skipMulticast = Bit(ip->GetExcludeMulticast());
}

template <class Fields>
void OvOSBgpRouteRangeBlock::Put(Fields& f, unsigned p, uint16_t flags) const
{
    f.U16(p + OV_BGP_RR_OFF_FLAGS, flags);
    f.U16(p + OV_BGP_RR_OFF_FLAGS + 2, 0);
    f.Address(p + OV_BGP_RR_OFF_ADDRESS, address);
    f.U16(p + OV_BGP_RR_OFF_MASK_START, maskStart);
    f.U16(p + OV_BGP_RR_OFF_MASK_END, maskEnd);
    f.U32(p + OV_BGP_RR_OFF_STEP, step);
    f.U32(p + OV_BGP_RR_OFF_COUNT, count);
    f.U16(p + OV_BGP_RR_OFF_SKIP_LOOPBACK, skipLoopback);
    f.U16(p + OV_BGP_RR_OFF_SKIP_MULTICAST, skipMulticast);
    f.U32(p + OV_BGP_RR_OFF_PACKING_LOW, packingLow);
    f.U32(p + OV_BGP_RR_OFF_PACKING_HIGH, packingHigh);
    f.U16(p + OV_BGP_RR_OFF_ENABLED, enabled);
    f.U16(p + OV_BGP_RR_OFF_FLAP, flapEnabled);
    f.U32(p + OV_BGP_RR_OFF_FLAP_UP, flapUpTime);
    f.U32(p + OV_BGP_RR_OFF_FLAP_DOWN, flapDownTime);
    f.U16(p + OV_BGP_RR_OFF_PARTIAL_FLAP, partialFlapEnabled);
    f.U16(p + OV_BGP_RR_OFF_PARTIAL_FLAP + 2, 0);
    f.U32(p + OV_BGP_RR_OFF_PARTIAL_START, partialFlapStart);
    f.U32(p + OV_BGP_RR_OFF_PARTIAL_END, partialFlapEnd);
    f.U16(p + OV_BGP_RR_OFF_PREPEND_MODE, prependAsMode);
    f.U16(p + OV_BGP_RR_OFF_NH_VALUE_MODE, nextHopValueMode);
    f.U16(p + OV_BGP_RR_OFF_NH_INCREMENT_MODE, nextHopIncrementMode);
    f.U16(p + OV_BGP_RR_OFF_AGGREGATOR_MODE, aggregatorIdIncrementMode);
    f.U16(p + OV_BGP_RR_OFF_UNIQUE, generateUniqueRoutes);
    attributes.Put(f, p + OV_BGP_RR_OFF_ATTRIBUTES);
    f.U32(p + OV_BGP_RR_OFF_DELAY, delay);
    f.U16(p + OV_BGP_RR_OFF_FIT_OLD_NLRI, fitInOldNlri);
    f.U16(p + OV_BGP_RR_OFF_SEND_MULTICAST, sendMulticast);
}

unsigned OvOSBgpRouteRangeBlock::Encode(EmProto_EBlob& blob, unsigned offset, uint16_t flags) const
{
    return WriteBlock(blob, offset, OV_BGP_RR_LEN, [&](auto& f) { Put(f, offset, flags); });
}

std::string OvOSBgpRouteRangeBlock::ToString(bool plain) const
{
    std::string s;
    s += "IP: " + address.ToString();
    s += ", Mask start: " + N(maskStart) + ", Mask end: " + N(maskEnd);
    // The daemon's labels: the step field is its counter, the count its
    // increment step.
    s += ", Counter: " + N(step) + ", Increment step: " + N(count);
    s += std::string(", Skip loopback: ") + SpacedYesNo(skipLoopback) + ", Skip multicast: " + SpacedYesNo(skipMulticast);
    s += ", Packing low: " + N(packingLow) + ", Packing high: " + N(packingHigh);
    s += enabled ? ", Enabled" : ", Disabled";
    s += std::string(", Flapping: ") + SpacedEnabled(flapEnabled) + ", Flap up time: " + N(flapUpTime) +
         ", Flap down time: " + N(flapDownTime);
    s += std::string(", Partial Flapping: ") + SpacedEnabled(partialFlapEnabled) +
         ", Partial Flap Start: " + N(partialFlapStart) + ", Partial Flap End: " + N(partialFlapEnd);
    s += std::string(", Prepend AS mode: ") + Name(kPrependNames, prependAsMode);
    s += std::string(", NH Value mode: ") + Name(kNextHopValueNames, nextHopValueMode);
    s += std::string(", NH increment mode: ") + Name(kNextHopIncrementNames, nextHopIncrementMode);
    s += std::string(", aggregator id increment mode: ") + Name(kAggregatorNames, aggregatorIdIncrementMode);
    s += ", Generate Unique routes: ";
    s += plain ? SpacedYesNo(generateUniqueRoutes) : (generateUniqueRoutes ? " Yes, " : " No, ");
    s += attributes.ToString();
    s += ", delay = " + N(delay) + ", fitinOldNLRI  = " + N(fitInOldNlri ? 1 : 0) +
         ", send multicast prefixes in SAFI_MULTICAST = " + N(sendMulticast ? 1 : 0);
    return s;
}

void OvOSBgpRouteRangeMessage::Fill(const ConfigRouteRange& r)
{
    FillCommon(r);
    const EmProto_EAnyIpRouteRange& ip = r.GetRouteRange();
    address = ip.GetAddress();
    maskStart = static_cast<uint16_t>(ip.GetMaskStart());
    maskEnd = static_cast<uint16_t>(ip.GetMaskEnd());
    step = r.GetSendZeroCount() ? 0 : ip.GetStep();
    count = ip.GetCount();
    skipLoopback = Bit(ip.GetExcludeLoopback());
    skipMulticast = Bit(ip.GetExcludeMulticast());
}

unsigned OvOSBgpRouteRangeMessage::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    return OvOSBgpRouteRangeBlock::Encode(blob, offset, flags);
}

std::string OvOSBgpRouteRangeMessage::ToString() const
{
    return OvOSBgpRouteRangeBlock::ToString(true) + ", flags = " + N(flags);
}

void OvOSBgpMplsRouteRangeMessage::Fill(const ConfigMPLSRouteRange& r)
{
    FillCommon(r);
    FillConfiguredAddress(r);
    labelStart = r.GetLabelSpace().GetStart();
    labelEnd = r.GetLabelSpace().GetEnd();
    labelStep = r.GetLabelSpace().GetStep();
    fixedLabel = Bit(r.GetLabelSpace().GetMode() != 0);
}

unsigned OvOSBgpMplsRouteRangeMessage::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    const unsigned p = offset;
    OvOSBgpRouteRangeBlock::Encode(blob, p, 0);
    M::EncodeUInt32(blob, p + OV_BGP_MPLS_OFF_LABEL_START, labelStart);
    M::EncodeUInt32(blob, p + OV_BGP_MPLS_OFF_LABEL_END, labelEnd);
    M::EncodeUInt32(blob, p + OV_BGP_MPLS_OFF_LABEL_STEP, labelStep);
    M::EncodeUInt16(blob, p + OV_BGP_MPLS_OFF_FIXED, fixedLabel);
    static const uint8_t zero[OV_BGP_MPLS_LEN - OV_BGP_MPLS_OFF_FIXED - 2] = {};
    M::EncodeBytes(blob, p + OV_BGP_MPLS_OFF_FIXED + 2, zero, sizeof zero);
    return OV_BGP_MPLS_LEN;
}

std::string OvOSBgpMplsRouteRangeMessage::ToString() const
{
    return OvOSBgpRouteRangeBlock::ToString(false) + ", Label Start: " + N(labelStart) + ", Label End: " +
           N(labelEnd) + ", Label increment step: " + N(labelStep) + ", Fixed label: " + SpacedYesNo(fixedLabel);
}

unsigned OvOSMessage::EncodeRouteRangeMessage(EmProto_EBlob& blob, const ConfigRouteRange& range, uint8_t flag)
{
    OvOSBgpRouteRangeMessage record;
    record.Fill(range);
    record.flags = flag != 0 ? 1 : 0;
    return EncodeRange(blob, kSetRouteRange, DaemonIds(ScratchPath(range), false), record, OV_BGP_RR_LEN);
}

std::string OvOSMessage::DumpRouteRangeMessage(const ConfigRouteRange& range)
{
    OvOSBgpRouteRangeMessage record;
    record.Fill(range);
    return DumpRange(kSetRouteRange, MakeDaemonIdList(PathOf(range)), record, OV_BGP_RR_LEN);
}

unsigned OvOSMessage::EncodeMplsRouteRangeMessage(EmProto_EBlob& blob, const ConfigMPLSRouteRange& range)
{
    OvOSBgpMplsRouteRangeMessage record;
    record.Fill(range);
    return EncodeRange(blob, kSetMPLSRouteRange, DaemonIds(ScratchPath(range), false), record, OV_BGP_MPLS_LEN);
}

std::string OvOSMessage::DumpMplsRouteRangeMessage(const ConfigMPLSRouteRange& range)
{
    OvOSBgpMplsRouteRangeMessage record;
    record.Fill(range);
    return DumpRange(kSetMPLSRouteRange, MakeDaemonIdList(PathOf(range)), record, OV_BGP_MPLS_LEN);
}

}  // namespace EBGP
