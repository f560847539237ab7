#include "eVPNConfigL2VCRange.h"

#include <algorithm>
#include <iterator>

#include "eArchive.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigTree.h"
#include "eVPNPwTypes.h"

namespace EVPN {

namespace {

// Inclusive spans of PW type codes.
struct PwTypeSpan {
    uint32_t first;
    uint32_t last;
};

struct ForcedEnableBit {
    uint32_t flag;
    std::vector<PwTypeSpan> forcedOn;
    std::vector<PwTypeSpan> forcedOff;
};

bool InPwTypeSpans(uint32_t type, const std::vector<PwTypeSpan>& spans)
{
    return std::any_of(spans.begin(), spans.end(),
                       [type](const PwTypeSpan& s) { return type >= s.first && type <= s.last; });
}

// The interface parameters each PW type requires or rules out: the control
// word is required by AAL5 SDU (RFC 4717), Frame Relay (RFC 4619), SAToP
// (RFC 4553), CESoPSN (RFC 5086) and CEP (RFC 4842); the MTU parameter
// belongs to the packet types, the concatenated-cells parameter to the ATM
// cell types, the CEP parameters to SONET/SDH emulation. A type the table
// does not name fixes nothing.
const std::vector<ForcedEnableBit>& ForcedEnableBits()
{
    static const std::vector<ForcedEnableBit> table = {
        {ConfigL2VCRange::kFlagControlWord,
         {{1, 2}, {17, 21}, {23, 23}, {25, 25}, {kPwSonetSdhCem, kPwSonetSdhCem}},
         {}},
        {ConfigL2VCRange::kFlagMtuEnabled,
         {{1, 2}, {4, 7}, {11, 11}, {25, 25}, {kPwLegacy, kPwLegacy}},
         {{3, 3}, {9, 10}, {17, 21}, {23, 23}, {kPwSonetSdhCem, kPwSonetSdhCem}}},
        {ConfigL2VCRange::kFlagMaxATMCellsEnabled,
         {{3, 3}, {9, 10}},
         {{1, 2}, {4, 7}, {11, 11}, {17, 21}, {23, 23}, {25, 25}, {kPwSonetSdhCem, kPwSonetSdhCem},
          {kPwLegacy, kPwLegacy}}},
        {ConfigL2VCRange::kFlagCemPayloadEnabled,
         {{kPwSonetSdhCem, kPwSonetSdhCem}},
         {{1, 7}, {9, 11}, {17, 21}, {23, 23}, {25, 25}, {kPwLegacy, kPwLegacy}}},
        {ConfigL2VCRange::kFlagCemOptionsEnabled,
         {},
         {{1, 7}, {9, 11}, {17, 21}, {23, 23}, {25, 25}, {kPwLegacy, kPwLegacy}}},
    };
    return table;
}

}  // namespace

ConfigL2VCRange::ConfigL2VCRange()
{
    m_reservedAddress.SetFamilyWord(0);
    m_vplsIdStep.SetIpAddress(EmProto_EIPAddress());
    m_vplsIdStep.SetAssignedNumber(0);
}

ConfigL2VCRange::~ConfigL2VCRange() = default;

const EmProto_eHal::ConfigFields<ConfigL2VCRange>& ConfigL2VCRange::Fields()
{
    using R = ConfigL2VCRange;
    using F = EmProto_eHal::ConfigRows<R>;
    using Ar = EmProto_EArchive;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EVPN::ConfigL2VCRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 16,
        .resetBeforeRead = true,
    };
    // Each version put its block in front of the older ones. Up to version
    // 14 the enable bits came as single booleans, from 15 on only in the
    // flag word (which version 14 already carries, and its booleans
    // override). Values read straight into members are stored as read;
    // only edits, and the readers that name their setter, clamp.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        // Before the per-VC values could be switched off they were always on.
        F::Hook("perVcValuesOn", [](R& r, Ar&) { r.SetPerVcValuesOff(false); }).Archived(1, 9),
        F::Member<&R::m_flags>("flags").Archived(14),
        F::Member<&R::m_multiSegments>("multiSegments").Archived(13).Edit(kFieldMultiSegments),
        F::Member<&R::m_payloadSize>("payloadSize").Archived(12).Edit(kFieldPayloadSize),
        F::Member<&R::m_tdmBitRate>("tdmBitRate").Setter<&R::SetTdmBitRate>().Archived(12).Edit(kFieldTdmBitRate),
        F::Member<&R::m_freq>("freq").Setter<&R::SetFreq>().Archived(12).Edit(kFieldFreq),
        F::Member<&R::m_payloadType>("payloadType")
            .Setter<&R::SetPayloadType>()
            .Archived(12)
            .Edit(kFieldPayloadType)
            .Clamp(kPayloadTypeRule),
        F::Member<&R::m_ssrc>("ssrc").Setter<&R::SetSsrc>().Archived(12).Edit(kFieldSsrc),
        F::Member<&R::m_tdmOptionCas>("tdmOptionCas")
            .Setter<&R::SetTdmOptionCas>()
            .Archived(12)
            .Edit(kFieldTdmOptionCas),
        F::Member<&R::m_tdmOptionSignalling>("tdmOptionSignalling")
            .Setter<&R::SetTdmOptionSignalling>()
            .Archived(12)
            .Edit(kFieldTdmOptionSignalling),
        F::Member<&R::m_tdmOptionByte>("tdmOptionByte")
            .Setter<&R::SetTdmOptionByte>()
            .Archived(12)
            .Edit(kFieldTdmOptionByte),
        F::Hook("reservedFlagCleared", [](R& r, Ar&) { r.Put(kFlagReserved, false); }).Archived(12),
        F::Member<&R::m_fecType>("fecType").Archived(11).Edit(kFieldFecType),
        F::Member<&R::m_autoDiscovery>("autoDiscovery").Archived(11).Edit(kFieldAutoDiscovery),
        F::Member<&R::m_vplsIdCount>("vplsIdCount").Archived(11).Edit(kFieldVplsIdCount).Clamp(kCountIn16),
        F::Member<&R::m_vplsIdStart>("vplsIdStart").Setter<&R::SetVplsIdStart>().Archived(11).Edit(kFieldVplsIdStart),
        F::Member<&R::m_vplsIdStep>("vplsIdStep").Setter<&R::SetVplsIdStep>().Archived(11).Edit(kFieldVplsIdStep),
        F::Member<&R::m_sourceAiiNumber>("sourceAiiNumber").Archived(11).Edit(kFieldSourceAiiNumber),
        F::Member<&R::m_sourceAiiForm>("sourceAiiForm").Archived(11).Edit(kFieldSourceAiiForm),
        F::Member<&R::m_targetAiiNumber>("targetAiiNumber").Archived(11).Edit(kFieldTargetAiiNumber),
        F::Member<&R::m_targetAiiForm>("targetAiiForm").Archived(11).Edit(kFieldTargetAiiForm),
        F::Member<&R::m_sourceAiiAddress>("sourceAiiAddress").Archived(11).Edit(kFieldSourceAiiAddress),
        F::Member<&R::m_targetAiiAddress>("targetAiiAddress").Archived(11).Edit(kFieldTargetAiiAddress),
        F::View<&R::GetPerVcValuesOff, &R::SetPerVcValuesOff>("perVcValuesOff")
            .Archived(10, 14)
            .Edit(kFieldPerVcValuesOff),
        F::Member<&R::m_tdmFlags>("tdmFlags").Archived(9),
        F::Member<&R::m_extraValue27>("extraValue27").Archived(9).Edit(kFieldExtraValue27),
        F::Member<&R::m_extraValue28>("extraValue28").Archived(9).Edit(kFieldExtraValue28).Clamp(kNotZero),
        F::Member<&R::m_extraValue29>("extraValue29").Archived(9).Edit(kFieldExtraValue29).Clamp(kNotZero),
        F::Member<&R::m_extraValue30>("extraValue30").Archived(9).Edit(kFieldExtraValue30),
        F::Member<&R::m_extraValue31>("extraValue31").Archived(9).Edit(kFieldExtraValue31).Clamp(kNotZero),
        F::Member<&R::m_ipRanges>("ipRanges").Archived(8),
        F::Member<&R::m_ipAddressFamily>("ipAddressFamily").Archived(7).Edit(kFieldIpAddressFamily),
        F::Member<&R::m_ipAddress>("ipAddress").Archived(7).Edit(kFieldIpAddress),
        F::Member<&R::m_ipAddressParameter>("ipAddressParameter").Archived(7).Edit(kFieldIpAddressParameter),
        // Counted by the archive's list form, whose texts its errors give.
        F::Member<&R::m_perVcValues>("perVcValues")
            .Archived(6)
            .Through(
                [](const R& r, Ar& ar) {
                    EmProto_ArchiveItems::Put(ar, r.m_perVcValues, EmProto_ArchiveItems::kListWriter);
                },
                [](R& r, Ar& ar) {
                    EmProto_ArchiveItems::Get(ar, r.m_perVcValues, EmProto_ArchiveItems::kListReader,
                                              [](std::vector<uint32_t>& v, uint32_t value) { v.push_back(value); });
                }),
        F::Member<&R::m_macVlanRanges>("macVlanRanges").Archived(5),
        F::View<&R::GetAuxFlag, &R::SetAuxFlag>("auxFlag").Archived(4, 14).Edit(kFieldAuxFlag),
        F::Member<&R::m_vcIdStep>("vcIdStep").Archived(3).Edit(kFieldVcIdStep).Clamp(kCountIn16),
        F::Member<&R::m_vplsMacRanges>("vplsMacRanges").Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_peerAddress>("peerAddress").Archived(1).Edit(kFieldPeerAddress),
        F::Member<&R::m_vcId>("vcId").Archived(1).Edit(kFieldVcId).Clamp(kVcIdRule),
        F::View<&R::GetControlWord, &R::SetControlWord>("controlWord").Archived(1, 14).Edit(kFieldControlWord),
        F::Member<&R::m_labelSpace>("labelSpace").Archived(1).Edit(kFieldLabelSpace).Nested(),
        F::View<&R::GetMtuEnabled, &R::SetMtuEnabled>("mtuEnabled").Archived(1, 14).Edit(kFieldMtuEnabled),
        F::Member<&R::m_mtu>("mtu").Archived(1).Edit(kFieldMtu).Clamp(kClampTo16),
        F::View<&R::GetMaxATMCellsEnabled, &R::SetMaxATMCellsEnabled>("maxATMCellsEnabled")
            .Archived(1, 14)
            .Edit(kFieldMaxATMCellsEnabled),
        F::Member<&R::m_maxATMCells>("maxATMCells").Archived(1).Edit(kFieldMaxATMCells).Clamp(kCountIn16),
        F::View<&R::GetDescriptionEnabled, &R::SetDescriptionEnabled>("descriptionEnabled")
            .Archived(1, 14)
            .Edit(kFieldDescriptionEnabled),
        F::Member<&R::m_description>("description").Setter<&R::SetDescription>().Archived(1).Edit(kFieldDescription),
        F::View<&R::GetCemPayloadEnabled, &R::SetCemPayloadEnabled>("cemPayloadEnabled")
            .Archived(1, 14)
            .Edit(kFieldCemPayloadEnabled),
        F::Member<&R::m_cemPayloadBytes>("cemPayloadBytes")
            .Archived(1)
            .Edit(kFieldCemPayloadBytes)
            .Clamp(kCemPayloadRule),
        F::View<&R::GetCemOptionsEnabled, &R::SetCemOptionsEnabled>("cemOptionsEnabled")
            .Archived(1, 14)
            .Edit(kFieldCemOptionsEnabled),
        F::Member<&R::m_cemOptions>("cemOptions").Archived(1).Edit(kFieldCemOptions).Clamp(kClampTo16),
        F::Member<&R::m_vcCount>("vcCount")
            .Setter<&R::SetVcCount>()
            .Archived(1)
            .ReadThroughSetter()
            .Edit(kFieldVcCount)
            .Clamp(kCountIn16),
        F::View<&R::IsEnabled, &R::SetEnabled>("enabled").Archived(1, 14),
        // Never archived or edited.
        F::Member<&R::m_reservedByte>("reservedByte"),
        F::Member<&R::m_reservedAddress>("reservedAddress"),
        // The bits only edits set.
        F::View<&R::GetOptionBitsEnabled, &R::SetOptionBitsEnabled>("optionBitsEnabled").Edit(kFieldOptionBitsEnabled),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 1u>("optionBit1").Edit(kFieldOptionBitsEnabled + 1),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 2u>("optionBit2").Edit(kFieldOptionBitsEnabled + 2),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 3u>("optionBit3").Edit(kFieldOptionBitsEnabled + 3),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 4u>("optionBit4").Edit(kFieldOptionBitsEnabled + 4),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 5u>("optionBit5").Edit(kFieldOptionBitsEnabled + 5),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 6u>("optionBit6").Edit(kFieldOptionBitsEnabled + 6),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 7u>("optionBit7").Edit(kFieldOptionBitsEnabled + 7),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 8u>("optionBit8").Edit(kFieldOptionBitsEnabled + 8),
        F::View<&R::GetOptionBit, &R::SetOptionBit, 9u>("optionBit9").Edit(kFieldLastOptionBit),
        F::View<&R::GetOptionFlag25, &R::SetOptionFlag25>("optionFlag25").Edit(kFieldOptionFlag25),
        F::View<&R::GetOptionFlag26, &R::SetOptionFlag26>("optionFlag26").Edit(kFieldOptionFlag26),
        F::View<&R::GetPayloadSizeEnabled, &R::SetPayloadSizeEnabled>("payloadSizeEnabled")
            .Edit(kFieldPayloadSizeEnabled),
        F::View<&R::GetTdmBitRateEnabled, &R::SetTdmBitRateEnabled>("tdmBitRateEnabled").Edit(kFieldTdmBitRateEnabled),
        F::View<&R::GetIncludeRTPHeader, &R::SetIncludeRTPHeader>("includeRTPHeader").Edit(kFieldIncludeRTPHeader),
        F::View<&R::GetTdmOptionsEnabled, &R::SetTdmOptionsEnabled>("tdmOptionsEnabled").Edit(kFieldTdmOptionsEnabled),
        F::View<&R::GetTimestampMode, &R::SetTimestampMode>("timestampMode").Edit(kFieldTimestampMode),
        F::View<&R::GetTdmOptionFlag56, &R::SetTdmOptionFlag56>("tdmOptionFlag56").Edit(kFieldTdmOptionFlag56),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows,
                                                           [](R& r, unsigned) { r.NormaliseChildren(); });
    return kFields;
}

void ConfigL2VCRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2VCRange::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

bool ConfigL2VCRange::GetPwType(uint32_t& type) const
{
    if (m_parent == nullptr) return false;
    type = m_parent->GetVcType();
    return true;
}

bool ConfigL2VCRange::PwTypeAllows(uint32_t a, uint32_t b) const
{
    uint32_t type = 0;
    return !GetPwType(type) || type == a || type == b;
}

uint32_t ConfigL2VCRange::GetCount() const
{
    return m_fecType == kFecGeneralizedPwId ? m_vplsIdCount : m_vcCount;
}

void ConfigL2VCRange::PutForced(uint32_t flag, bool requested)
{
    uint32_t type = 0;
    bool value = requested;
    if (GetPwType(type)) {
        for (const ForcedEnableBit& bit : ForcedEnableBits()) {
            if (bit.flag != flag) continue;
            if (InPwTypeSpans(type, bit.forcedOn)) value = true;
            if (InPwTypeSpans(type, bit.forcedOff)) value = false;
        }
    }
    Put(flag, value);
}

void ConfigL2VCRange::SetControlWord(bool on)
{
    PutForced(kFlagControlWord, on);
}

void ConfigL2VCRange::SetMtuEnabled(bool on)
{
    PutForced(kFlagMtuEnabled, on);
}

void ConfigL2VCRange::SetMaxATMCellsEnabled(bool on)
{
    PutForced(kFlagMaxATMCellsEnabled, on);
}

void ConfigL2VCRange::SetCemPayloadEnabled(bool on)
{
    PutForced(kFlagCemPayloadEnabled, on);
}

void ConfigL2VCRange::SetCemOptionsEnabled(bool on)
{
    PutForced(kFlagCemOptionsEnabled, on);
}

void ConfigL2VCRange::ApplyPwTypeRules()
{
    uint32_t type = 0;
    if (!GetPwType(type)) return;
    if (type == 1 || type == 2 || type == kPwFrameRelayDlci) {
        Put(kFlagMtuEnabled, true);
        Put(kFlagCemOptionsEnabled, false);
        Put(kFlagCemPayloadEnabled, false);
        Put(kFlagMaxATMCellsEnabled, false);
        Put(kFlagControlWord, true);
    } else if (type == kPwAtmTransparentCell || type == kPwAtmNto1Vcc || type == kPwAtmNto1Vpc) {
        Put(kFlagMaxATMCellsEnabled, true);
        Put(kFlagMtuEnabled, false);
        Put(kFlagCemOptionsEnabled, false);
        Put(kFlagCemPayloadEnabled, false);
    } else if ((type >= kPwEthernetTagged && type <= kPwPpp) || type == kPwIpLayer2 || type == kPwLegacy) {
        Put(kFlagMtuEnabled, true);
        Put(kFlagCemOptionsEnabled, false);
        Put(kFlagCemPayloadEnabled, false);
        Put(kFlagMaxATMCellsEnabled, false);
    } else if ((type >= kPwSatopE1 && type <= kPwCesopsnBasic) || type == kPwCesopsnCas) {
        // A SAToP type fixes its bit rate; CESoPSN, N x 64 kbit/s, signals it
        // (RFC 5287).
        if (type == kPwCesopsnBasic || type == kPwCesopsnCas) PutTdm(kTdmBitRateEnabled, true);
        Put(kFlagMaxATMCellsEnabled, false);
        Put(kFlagCemPayloadEnabled, false);
        Put(kFlagControlWord, true);
        Put(kFlagMtuEnabled, false);
    } else if (type == kPwSonetSdhCem) {
        Put(kFlagCemPayloadEnabled, true);
        Put(kFlagControlWord, true);
        if (m_cemOptions != 0) Put(kFlagCemOptionsEnabled, true);
        Put(kFlagMtuEnabled, false);
        Put(kFlagMaxATMCellsEnabled, false);
    }
}

void ConfigL2VCRange::SetVcIdStep(uint32_t step)
{
    m_vcIdStep = kCountIn16(step);
}

void ConfigL2VCRange::SetVcCount(uint32_t count)
{
    m_vcCount = kCountIn16(count);
    ResizePerVcValues();
}

std::string ConfigL2VCRange::GetVcIdText() const
{
    if (m_fecType == kFecGeneralizedPwId) return m_vplsIdStart.ToString();
    return std::to_string(m_vcId);
}

void ConfigL2VCRange::SetVplsIdCount(uint32_t count)
{
    m_vplsIdCount = kCountIn16(count);
}

void ConfigL2VCRange::SetVplsIdStart(const EmProto_eHal::EVPLSId& start)
{
    m_vplsIdStart = start;
    m_vplsIdStep.SetType(start.GetType());
}

void ConfigL2VCRange::SetVplsIdStep(const EmProto_eHal::EVPLSId& step)
{
    m_vplsIdStep = step;
    m_vplsIdStep.SetType(m_vplsIdStart.GetType());
}

void ConfigL2VCRange::GetVplsIdText(uint32_t index, std::string& out) const
{
    const EmProto_eHal::EVPLSId& start = m_vplsIdStart;
    const EmProto_eHal::EVPLSId& step = m_vplsIdStep;
    EmProto_eHal::EVPLSId id(start);
    const uint16_t type = start.GetType();
    if (type == 0 || type == 2) {
        // AS-based ids step both numbers; the setters keep each within the
        // width the type gives it.
        id.SetAssignedNumber(start.GetAssignedNumber() + index * step.GetAssignedNumber());
    } else {
        EmProto_EIPAddress address = start.GetIpAddress();
        address.Add(step.GetIpAddress() * index);
        id.SetType(1);
        id.SetIpAddress(address);
    }
    id.SetSecondNumber(start.GetSecondNumber() + index * step.GetSecondNumber());
    out = id.ToString();
}

uint32_t ConfigL2VCRange::GetVplsIdTexts(std::vector<std::string>& out) const
{
    out.clear();
    out.reserve(m_vplsIdCount);
    std::string text;
    for (uint32_t i = 0; i < m_vplsIdCount; ++i) {
        GetVplsIdText(i, text);
        out.push_back(text);
    }
    return static_cast<uint32_t>(out.size());
}

bool ConfigL2VCRange::GetOptionBit(unsigned n) const
{
    return n >= 1 && n <= 9 && Has(1u << n);
}

void ConfigL2VCRange::SetOptionBit(unsigned n, bool on)
{
    if (n >= 1 && n <= 9) Put(1u << n, on);
}

void ConfigL2VCRange::SetMtu(uint32_t mtu)
{
    m_mtu = kClampTo16(mtu);
}

void ConfigL2VCRange::SetMaxATMCells(uint32_t cells)
{
    m_maxATMCells = kCountIn16(cells);
}

void ConfigL2VCRange::SetDescription(const std::string& text)
{
    m_description = text.substr(0, kMaxDescription);
}

void ConfigL2VCRange::SetCemPayloadBytes(uint32_t bytes)
{
    m_cemPayloadBytes = kCemPayloadRule(bytes);
}

void ConfigL2VCRange::SetCemOptions(uint32_t options)
{
    m_cemOptions = kClampTo16(options);
}

void ConfigL2VCRange::SetIncludeRTPHeader(bool on)
{
    PutTdm(kTdmIncludeRTPHeader, on);
    if (on) PutTdm(kTdmOptionsEnabled, true);
}

void ConfigL2VCRange::SetTdmOptionsEnabled(bool on)
{
    PutTdm(kTdmOptionsEnabled, on || HasTdm(kTdmIncludeRTPHeader));
}

void ConfigL2VCRange::SetTimestampMode(bool on)
{
    if (HasTdm(kTdmIncludeRTPHeader) && HasTdm(kTdmOptionsEnabled)) PutTdm(kTdmTimestampMode, on);
}

void ConfigL2VCRange::SetTdmOptionFlag56(bool on)
{
    if (PwTypeAllows(kPwCesopsnCas, kPwCesopsnCas)) PutTdm(kTdmOptionFlag56, on);
}

void ConfigL2VCRange::SetTdmBitRate(uint32_t rate)
{
    if (HasTdm(kTdmBitRateEnabled)) m_tdmBitRate = rate;
}

void ConfigL2VCRange::SetFreq(uint32_t freq)
{
    // The TDM options give the RTP timestamp clock in units of 8 kHz (RFC
    // 5287), so only multiples of 8 are taken.
    if (!HasTdm(kTdmIncludeRTPHeader) || !HasTdm(kTdmOptionsEnabled) || freq % 8 != 0) return;
    m_freq = std::clamp<uint32_t>(freq, 8, 0xFFF8);
}

void ConfigL2VCRange::SetPayloadType(uint32_t type)
{
    if (HasTdm(kTdmIncludeRTPHeader) && HasTdm(kTdmOptionsEnabled)) m_payloadType = kPayloadTypeRule(type);
}

void ConfigL2VCRange::SetSsrc(uint32_t ssrc)
{
    if (HasTdm(kTdmOptionsEnabled) && HasTdm(kTdmIncludeRTPHeader) && HasTdm(kTdmTimestampMode)) m_ssrc = ssrc;
}

void ConfigL2VCRange::SetTdmOptionCas(uint8_t value)
{
    if (PwTypeAllows(kPwCesopsnCas, kPwCesopsnCas) && HasTdm(kTdmOptionsEnabled)) m_tdmOptionCas = value;
}

void ConfigL2VCRange::SetTdmOptionSignalling(uint8_t value)
{
    if (PwTypeAllows(kPwCesopsnBasic, kPwCesopsnCas) && HasTdm(kTdmOptionsEnabled)) m_tdmOptionSignalling = value;
}

void ConfigL2VCRange::SetTdmOptionByte(uint8_t value)
{
    if (HasTdm(kTdmOptionsEnabled)) m_tdmOptionByte = value;
}

void ConfigL2VCRange::ResizePerVcValues()
{
    if (Has(kFlagPerVcValuesOff)) {
        m_perVcValues.clear();
    } else {
        m_perVcValues.resize(m_vcCount, 0);
    }
}

void ConfigL2VCRange::SetPerVcValuesOff(bool off)
{
    if (off) {
        Put(kFlagPerVcValuesOff, true);
        if (m_macVlanRanges.IsHeld()) {
            MacVlanRangeList& list = m_macVlanRanges.Get();
            for (auto it = list.Begin(); it != list.End(); ++it) list.GetItem(it)->SetPerVcFlag(false);
        }
    } else {
        Put(kFlagPerVcValuesOff, false);
    }
    ResizePerVcValues();
}

uint32_t ConfigL2VCRange::GetPerVcValue(uint32_t n) const
{
    if (m_perVcValues.empty()) return 0;
    if (n == 0) return m_perVcValues.front();
    return n <= m_perVcValues.size() ? m_perVcValues[n - 1] : 0;
}

void ConfigL2VCRange::SetPerVcValue(uint32_t value, uint32_t n)
{
    if (n >= 1 && n <= m_perVcValues.size()) m_perVcValues[n - 1] = value;
}

void ConfigL2VCRange::RemoveLastPerVcValue()
{
    if (!m_perVcValues.empty()) m_perVcValues.pop_back();
}

uint32_t ConfigL2VCRange::AddVplsMacRange(const ConfigL2VplsMacRange& item)
{
    return Tree::AddCopyOf(m_vplsMacRanges.Get(), item);
}

uint32_t ConfigL2VCRange::AddMacVlanRange(const ConfigL2MacVlanRange& item)
{
    return m_macVlanRanges->Size() == 0 ? Tree::AddCopyOf(m_macVlanRanges.Get(), item) : 0;
}

uint32_t ConfigL2VCRange::AddIpRange(const ConfigL2IPRange& item)
{
    return m_ipRanges->Size() == 0 ? Tree::AddCopyOf(m_ipRanges.Get(), item) : 0;
}

uint32_t ConfigL2VCRange::AddMultiSegment(const ConfigL2VCMultiSegment& item)
{
    return Tree::AddCopyOf(m_multiSegments.Get(), item);
}

const ConfigL2VplsMacRange* ConfigL2VCRange::GetVplsMacRangeAt(unsigned index) const
{
    return Tree::ItemAt(m_vplsMacRanges.Get(), index);
}

const ConfigL2VCMultiSegment* ConfigL2VCRange::GetMultiSegmentAt(unsigned index) const
{
    return Tree::ItemAt(m_multiSegments.Get(), index);
}

const ConfigL2MacVlanRange* ConfigL2VCRange::GetFirstMacVlanRange() const
{
    return Tree::ItemAt(m_macVlanRanges.Get(), 0);
}

const ConfigL2IPRange* ConfigL2VCRange::GetFirstIpRange() const
{
    return Tree::ItemAt(m_ipRanges.Get(), 0);
}

const ConfigL2VCMultiSegment* ConfigL2VCRange::GetFirstMultiSegment() const
{
    return Tree::ItemAt(m_multiSegments.Get(), 0);
}

void ConfigL2VCRange::NormaliseChildren()
{
    if (m_macVlanRanges->Size() == 0) {
        m_macVlanRanges->AddNew();
    }
    while (m_macVlanRanges->Size() > 1) {
        m_macVlanRanges->Erase(std::next(m_macVlanRanges->Begin()));
    }
    if (m_ipRanges->Size() == 0) m_ipRanges->AddNew();
}

}  // namespace EVPN
