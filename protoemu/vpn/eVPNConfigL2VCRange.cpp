#include "eVPNConfigL2VCRange.h"

#include <algorithm>
#include <utility>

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

uint32_t ClampTo16(uint32_t value)
{
    return value > 0xFFFF ? 0xFFFF : value;
}

// 0 stores 1, above 0xFFFF stores 0xFFFF.
uint32_t CountIn16(uint32_t value)
{
    return value == 0 ? 1 : ClampTo16(value);
}

}  // namespace

ConfigL2VCRange::ConfigL2VCRange()
{
    m_reservedAddress.SetFamilyWord(0);
    m_vplsIdStep.SetIpAddress(EmProto_EIPAddress());
    m_vplsIdStep.SetAssignedNumber(0);
    m_vplsMacRanges.SetParent(this);
    m_macVlanRanges.SetParent(this);
    m_ipRanges.SetParent(this);
    m_multiSegments.SetParent(this);
}

ConfigL2VCRange::ConfigL2VCRange(const ConfigL2VCRange& other)
    : ConfigComponent2(other),
      m_localId(other.m_localId),
      m_labelSpace(other.m_labelSpace),
      m_ipAddress(other.m_ipAddress),
      m_reservedByte(other.m_reservedByte),
      m_peerAddress(other.m_peerAddress),
      m_reservedAddress(other.m_reservedAddress),
      m_description(other.m_description),
      m_vplsMacRanges(other.m_vplsMacRanges, nullptr),
      m_macVlanRanges(other.m_macVlanRanges, nullptr),
      m_ipRanges(other.m_ipRanges, nullptr),
      m_perVcValues(other.m_perVcValues),
      m_multiSegments(other.m_multiSegments, nullptr),
      m_vcId(other.m_vcId),
      m_mtu(other.m_mtu),
      m_cemPayloadBytes(other.m_cemPayloadBytes),
      m_maxATMCells(other.m_maxATMCells),
      m_cemOptions(other.m_cemOptions),
      m_ipAddressFamily(other.m_ipAddressFamily),
      m_ipAddressParameter(other.m_ipAddressParameter),
      m_vcCount(other.m_vcCount),
      m_vcIdStep(other.m_vcIdStep),
      m_extraValue31(other.m_extraValue31),
      m_tdmBitRate(other.m_tdmBitRate),
      m_freq(other.m_freq),
      m_payloadType(other.m_payloadType),
      m_ssrc(other.m_ssrc),
      m_payloadSize(other.m_payloadSize),
      m_extraValue27(other.m_extraValue27),
      m_extraValue28(other.m_extraValue28),
      m_extraValue29(other.m_extraValue29),
      m_extraValue30(other.m_extraValue30),
      m_tdmFlags(other.m_tdmFlags),
      m_flags(other.m_flags),
      m_fecType(other.m_fecType),
      m_autoDiscovery(other.m_autoDiscovery),
      m_sourceAiiForm(other.m_sourceAiiForm),
      m_targetAiiForm(other.m_targetAiiForm),
      m_tdmOptionCas(other.m_tdmOptionCas),
      m_tdmOptionSignalling(other.m_tdmOptionSignalling),
      m_tdmOptionByte(other.m_tdmOptionByte),
      m_vplsIdCount(other.m_vplsIdCount),
      m_vplsIdStart(other.m_vplsIdStart),
      m_vplsIdStep(other.m_vplsIdStep),
      m_sourceAiiNumber(other.m_sourceAiiNumber),
      m_sourceAiiAddress(other.m_sourceAiiAddress),
      m_targetAiiNumber(other.m_targetAiiNumber),
      m_targetAiiAddress(other.m_targetAiiAddress)
{
    m_vplsMacRanges.SetParent(this);
    m_macVlanRanges.SetParent(this);
    m_ipRanges.SetParent(this);
    m_multiSegments.SetParent(this);
}

ConfigL2VCRange& ConfigL2VCRange::operator=(const ConfigL2VCRange& other)
{
    if (this != &other) {
        ConfigL2VCRange copy(other);
        Swap(copy);
    }
    return *this;
}

ConfigL2VCRange::~ConfigL2VCRange() = default;

void ConfigL2VCRange::Swap(ConfigL2VCRange& other)
{
    std::swap(m_localId, other.m_localId);
    m_labelSpace.Swap(other.m_labelSpace);
    m_ipAddress.Swap(other.m_ipAddress);
    std::swap(m_reservedByte, other.m_reservedByte);
    m_peerAddress.Swap(other.m_peerAddress);
    m_reservedAddress.Swap(other.m_reservedAddress);
    m_description.swap(other.m_description);
    m_vplsMacRanges.Swap(other.m_vplsMacRanges);
    m_macVlanRanges.Swap(other.m_macVlanRanges);
    m_ipRanges.Swap(other.m_ipRanges);
    m_perVcValues.swap(other.m_perVcValues);
    m_multiSegments.Swap(other.m_multiSegments);
    std::swap(m_vcId, other.m_vcId);
    std::swap(m_mtu, other.m_mtu);
    std::swap(m_cemPayloadBytes, other.m_cemPayloadBytes);
    std::swap(m_maxATMCells, other.m_maxATMCells);
    std::swap(m_cemOptions, other.m_cemOptions);
    std::swap(m_ipAddressFamily, other.m_ipAddressFamily);
    std::swap(m_ipAddressParameter, other.m_ipAddressParameter);
    std::swap(m_vcCount, other.m_vcCount);
    std::swap(m_vcIdStep, other.m_vcIdStep);
    std::swap(m_extraValue31, other.m_extraValue31);
    std::swap(m_tdmBitRate, other.m_tdmBitRate);
    std::swap(m_freq, other.m_freq);
    std::swap(m_payloadType, other.m_payloadType);
    std::swap(m_ssrc, other.m_ssrc);
    std::swap(m_payloadSize, other.m_payloadSize);
    std::swap(m_extraValue27, other.m_extraValue27);
    std::swap(m_extraValue28, other.m_extraValue28);
    std::swap(m_extraValue29, other.m_extraValue29);
    std::swap(m_extraValue30, other.m_extraValue30);
    std::swap(m_tdmFlags, other.m_tdmFlags);
    std::swap(m_flags, other.m_flags);
    std::swap(m_fecType, other.m_fecType);
    std::swap(m_autoDiscovery, other.m_autoDiscovery);
    std::swap(m_sourceAiiForm, other.m_sourceAiiForm);
    std::swap(m_targetAiiForm, other.m_targetAiiForm);
    std::swap(m_tdmOptionCas, other.m_tdmOptionCas);
    std::swap(m_tdmOptionSignalling, other.m_tdmOptionSignalling);
    std::swap(m_tdmOptionByte, other.m_tdmOptionByte);
    std::swap(m_vplsIdCount, other.m_vplsIdCount);
    std::swap(m_vplsIdStart, other.m_vplsIdStart);
    std::swap(m_vplsIdStep, other.m_vplsIdStep);
    std::swap(m_sourceAiiNumber, other.m_sourceAiiNumber);
    m_sourceAiiAddress.Swap(other.m_sourceAiiAddress);
    std::swap(m_targetAiiNumber, other.m_targetAiiNumber);
    m_targetAiiAddress.Swap(other.m_targetAiiAddress);
}

void ConfigL2VCRange::Reset()
{
    ConfigL2VCRange fresh;
    Swap(fresh);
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

bool ConfigL2VCRange::IsValid() const
{
    if (m_fecType != kFecPwId && m_fecType != kFecGeneralizedPwId) return false;
    if (m_fecType == kFecPwId && m_vcId == 0) return false;
    if (m_vcCount == 0) return false;
    // Auto-discovered generalized PWid ranges learn their peer (RFC 6074).
    const bool peerLearned = m_fecType == kFecGeneralizedPwId && m_autoDiscovery == 1;
    const unsigned char* peer = m_peerAddress.GetAddressBytes();
    if (!peerLearned && peer[0] == 0 && peer[1] == 0 && peer[2] == 0 && peer[3] == 0) return false;
    // Labels 0 to 15 are reserved (RFC 3032 section 2.1); labels are 20 bits.
    const uint32_t start = m_labelSpace.GetStart();
    return start >= 16 && start <= 0xFFFFF;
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
    m_vcIdStep = CountIn16(step);
}

void ConfigL2VCRange::SetVcCount(uint32_t count)
{
    m_vcCount = CountIn16(count);
    ResizePerVcValues();
}

std::string ConfigL2VCRange::GetVcIdText() const
{
    if (m_fecType == kFecGeneralizedPwId) return m_vplsIdStart.ToString();
    return std::to_string(m_vcId);
}

void ConfigL2VCRange::SetVplsIdCount(uint32_t count)
{
    m_vplsIdCount = CountIn16(count);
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
    m_mtu = ClampTo16(mtu);
}

void ConfigL2VCRange::SetMaxATMCells(uint32_t cells)
{
    m_maxATMCells = CountIn16(cells);
}

void ConfigL2VCRange::SetDescription(const std::string& text)
{
    m_description = text.substr(0, kMaxDescription);
}

void ConfigL2VCRange::SetCemPayloadBytes(uint32_t bytes)
{
    m_cemPayloadBytes = std::clamp<uint32_t>(bytes, 48, 1023);
}

void ConfigL2VCRange::SetCemOptions(uint32_t options)
{
    m_cemOptions = ClampTo16(options);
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
    // A 7-bit RTP payload type (RFC 3550 section 5.1).
    if (HasTdm(kTdmIncludeRTPHeader) && HasTdm(kTdmOptionsEnabled)) m_payloadType = std::min<uint32_t>(type, 127);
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
        for (auto it = m_macVlanRanges.Begin(); it != m_macVlanRanges.End(); ++it) {
            m_macVlanRanges.GetItem(it)->SetPerVcFlag(false);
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
    return Tree::AddCopyOf(m_vplsMacRanges, item);
}

uint32_t ConfigL2VCRange::AddMacVlanRange(const ConfigL2MacVlanRange& item)
{
    return m_macVlanRanges.Size() == 0 ? Tree::AddCopyOf(m_macVlanRanges, item) : 0;
}

uint32_t ConfigL2VCRange::AddIpRange(const ConfigL2IPRange& item)
{
    return m_ipRanges.Size() == 0 ? Tree::AddCopyOf(m_ipRanges, item) : 0;
}

uint32_t ConfigL2VCRange::AddMultiSegment(const ConfigL2VCMultiSegment& item)
{
    return Tree::AddCopyOf(m_multiSegments, item);
}

const ConfigL2VplsMacRange* ConfigL2VCRange::GetVplsMacRangeAt(unsigned index) const
{
    return Tree::ItemAt(m_vplsMacRanges, index);
}

const ConfigL2VCMultiSegment* ConfigL2VCRange::GetMultiSegmentAt(unsigned index) const
{
    return Tree::ItemAt(m_multiSegments, index);
}

const ConfigL2MacVlanRange* ConfigL2VCRange::GetFirstMacVlanRange() const
{
    return Tree::ItemAt(m_macVlanRanges, 0);
}

const ConfigL2IPRange* ConfigL2VCRange::GetFirstIpRange() const
{
    return Tree::ItemAt(m_ipRanges, 0);
}

const ConfigL2VCMultiSegment* ConfigL2VCRange::GetFirstMultiSegment() const
{
    return Tree::ItemAt(m_multiSegments, 0);
}

bool ConfigL2VCRange::ProcessTdmEdit(uint32_t field, EmProto_EArchive& ar)
{
    switch (field) {
    case kFieldPayloadSizeEnabled: SetPayloadSizeEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldPayloadSize: SetPayloadSize(static_cast<uint16_t>(ar.GetUnsigned())); return true;
    case kFieldTdmBitRateEnabled: SetTdmBitRateEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldTdmBitRate: SetTdmBitRate(ar.GetUnsigned()); return true;
    case kFieldIncludeRTPHeader: SetIncludeRTPHeader(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldTdmOptionsEnabled: SetTdmOptionsEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldTdmOptionByte: SetTdmOptionByte(EmProto_ReadFromArchive<uint8_t>(ar)); return true;
    case kFieldPayloadType: SetPayloadType(ar.GetUnsigned()); return true;
    case kFieldFreq: SetFreq(ar.GetUnsigned()); return true;
    case kFieldTimestampMode: SetTimestampMode(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldSsrc: SetSsrc(ar.GetUnsigned()); return true;
    case kFieldTdmOptionCas: SetTdmOptionCas(EmProto_ReadFromArchive<uint8_t>(ar)); return true;
    case kFieldTdmOptionSignalling: SetTdmOptionSignalling(EmProto_ReadFromArchive<uint8_t>(ar)); return true;
    case kFieldTdmOptionFlag56: SetTdmOptionFlag56(EmProto_ReadFromArchive<bool>(ar)); return true;
    default: return false;
    }
}

bool ConfigL2VCRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                  EmProto_EArchive& ar)
{
    if (first == last) return false;
    const uint32_t field = *first;
    if (field >= kFieldOptionBitsEnabled && field <= kFieldLastOptionBit) {
        Put(1u << (field - kFieldOptionBitsEnabled), EmProto_ReadFromArchive<bool>(ar));
        return true;
    }
    if (field >= kFieldPayloadSizeEnabled && field <= kFieldTdmOptionFlag56) return ProcessTdmEdit(field, ar);
    switch (field) {
    case kFieldPeerAddress: ar >> m_peerAddress; return true;
    case kFieldVcId: SetVcId(ar.GetUnsigned()); return true;
    case kFieldControlWord: SetControlWord(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldMtuEnabled: SetMtuEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldMtu: SetMtu(ar.GetUnsigned()); return true;
    case kFieldMaxATMCellsEnabled: SetMaxATMCellsEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldMaxATMCells: SetMaxATMCells(ar.GetUnsigned()); return true;
    case kFieldDescriptionEnabled: SetDescriptionEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldDescription: SetDescription(EmProto_ReadFromArchive<std::string>(ar)); return true;
    case kFieldCemPayloadEnabled: SetCemPayloadEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldCemPayloadBytes: SetCemPayloadBytes(ar.GetUnsigned()); return true;
    case kFieldCemOptionsEnabled: SetCemOptionsEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldCemOptions: SetCemOptions(ar.GetUnsigned()); return true;
    case kFieldLabelSpace:
        if (first + 1 != last) return m_labelSpace.ProcessEdit(first + 1, last, ar);
        ar >> m_labelSpace;
        return true;
    case kFieldVcCount: SetVcCount(ar.GetUnsigned()); return true;
    case kFieldPerVcValuesOff: SetPerVcValuesOff(ar.GetUnsigned() != 0); return true;
    case kFieldVcIdStep: SetVcIdStep(ar.GetUnsigned()); return true;
    case kFieldAuxFlag: SetAuxFlag(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldIpAddressFamily: m_ipAddressFamily = ar.GetUnsigned(); return true;
    case kFieldIpAddress: ar >> m_ipAddress; return true;
    case kFieldIpAddressParameter: m_ipAddressParameter = ar.GetUnsigned(); return true;
    case kFieldOptionFlag25: SetOptionFlag25(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldOptionFlag26: SetOptionFlag26(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldExtraValue27: SetExtraValue27(static_cast<uint16_t>(ar.GetUnsigned())); return true;
    case kFieldExtraValue28: SetExtraValue28(static_cast<uint16_t>(ar.GetUnsigned())); return true;
    case kFieldExtraValue29: SetExtraValue29(static_cast<uint16_t>(ar.GetUnsigned())); return true;
    case kFieldExtraValue30: SetExtraValue30(static_cast<uint16_t>(ar.GetUnsigned())); return true;
    case kFieldExtraValue31: SetExtraValue31(ar.GetUnsigned()); return true;
    case kFieldFecType: m_fecType = static_cast<uint8_t>(EmProto_ReadFromArchive<uint16_t>(ar)); return true;
    case kFieldAutoDiscovery:
        m_autoDiscovery = static_cast<uint8_t>(EmProto_ReadFromArchive<uint16_t>(ar));
        return true;
    case kFieldVplsIdCount: SetVplsIdCount(ar.GetUnsigned()); return true;
    case kFieldVplsIdStart: SetVplsIdStart(EmProto_ReadFromArchive<EmProto_eHal::EVPLSId>(ar)); return true;
    case kFieldVplsIdStep: SetVplsIdStep(EmProto_ReadFromArchive<EmProto_eHal::EVPLSId>(ar)); return true;
    case kFieldSourceAiiForm:
        m_sourceAiiForm = static_cast<uint8_t>(EmProto_ReadFromArchive<uint16_t>(ar));
        return true;
    case kFieldSourceAiiNumber: m_sourceAiiNumber = ar.GetUnsigned(); return true;
    case kFieldSourceAiiAddress: ar >> m_sourceAiiAddress; return true;
    case kFieldTargetAiiForm:
        m_targetAiiForm = static_cast<uint8_t>(EmProto_ReadFromArchive<uint16_t>(ar));
        return true;
    case kFieldTargetAiiNumber: m_targetAiiNumber = ar.GetUnsigned(); return true;
    case kFieldTargetAiiAddress: ar >> m_targetAiiAddress; return true;
    case kFieldMultiSegments: m_multiSegments.SerializeIn(ar); return true;
    default: return false;
    }
}

void ConfigL2VCRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ConfigComponent2::SerializeOut(ar);
    ar << m_flags << m_multiSegments;
    ar << m_payloadSize << m_tdmBitRate << m_freq << m_payloadType << m_ssrc;
    ar << m_tdmOptionCas << m_tdmOptionSignalling << m_tdmOptionByte;
    ar << m_fecType << m_autoDiscovery << m_vplsIdCount << m_vplsIdStart << m_vplsIdStep;
    ar << m_sourceAiiNumber << m_sourceAiiForm << m_targetAiiNumber << m_targetAiiForm;
    ar << m_sourceAiiAddress << m_targetAiiAddress;
    ar << m_tdmFlags << m_extraValue27 << m_extraValue28 << m_extraValue29 << m_extraValue30 << m_extraValue31;
    ar << m_ipRanges << m_ipAddressFamily << m_ipAddress << m_ipAddressParameter;
    EmProto_ArchiveItems::Put(ar, m_perVcValues, "template<ItemType> SerializeOut(..,list)");
    ar << m_macVlanRanges << m_vcIdStep << m_vplsMacRanges;
    ar << m_localId << m_peerAddress << m_vcId << m_labelSpace << m_mtu << m_maxATMCells << m_description;
    ar << m_cemPayloadBytes << m_cemOptions << m_vcCount;
}

void ConfigL2VCRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const unsigned version = ar.GetUnsigned();
    if (!Tree::IsReadableVersion(version, kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EVPN::ConfigL2VCRange::SerializeIn");
    }
    // Before the per-VC values could be switched off they were always on.
    if (version <= 9) SetPerVcValuesOff(false);
    ReadBlocks(version, ar);
    NormaliseChildren();
}

// Each version appended a block in front of the older ones; up to version
// 14 the enable bits came as single booleans, from 15 on only in the flag
// word (which version 14 already carries, and its booleans override).
void ConfigL2VCRange::ReadBlocks(unsigned version, EmProto_EArchive& ar)
{
    const bool looseBits = version <= 14;
    const auto readBool = [&ar]() { return EmProto_ReadFromArchive<bool>(ar); };
    if (version >= 16) ConfigComponent2::SerializeIn(ar);
    if (version >= 14) ar >> m_flags;
    if (version >= 13) ar >> m_multiSegments;
    if (version >= 12) {
        ar >> m_payloadSize >> m_tdmBitRate >> m_freq >> m_payloadType >> m_ssrc;
        ar >> m_tdmOptionCas >> m_tdmOptionSignalling >> m_tdmOptionByte;
        Put(kFlagReserved, false);
    }
    if (version >= 11) {
        ar >> m_fecType >> m_autoDiscovery >> m_vplsIdCount >> m_vplsIdStart >> m_vplsIdStep;
        ar >> m_sourceAiiNumber >> m_sourceAiiForm >> m_targetAiiNumber >> m_targetAiiForm;
        ar >> m_sourceAiiAddress >> m_targetAiiAddress;
    }
    if (version >= 10 && looseBits) SetPerVcValuesOff(readBool());
    if (version >= 9) {
        ar >> m_tdmFlags >> m_extraValue27 >> m_extraValue28 >> m_extraValue29 >> m_extraValue30 >> m_extraValue31;
    }
    if (version >= 8) ar >> m_ipRanges;
    if (version >= 7) ar >> m_ipAddressFamily >> m_ipAddress >> m_ipAddressParameter;
    if (version >= 6) {
        EmProto_ArchiveItems::Get(ar, m_perVcValues, "template<ItemType> SerializeIn(..,list)",
                                  [](std::vector<uint32_t>& v, uint32_t value) { v.push_back(value); });
    }
    if (version >= 5) ar >> m_macVlanRanges;
    if (version >= 4 && looseBits) SetAuxFlag(readBool());
    if (version >= 3) ar >> m_vcIdStep;
    if (version >= 2) ar >> m_vplsMacRanges;
    ar >> m_localId >> m_peerAddress >> m_vcId;
    if (looseBits) SetControlWord(readBool());
    ar >> m_labelSpace;
    if (looseBits) SetMtuEnabled(readBool());
    ar >> m_mtu;
    if (looseBits) SetMaxATMCellsEnabled(readBool());
    ar >> m_maxATMCells;
    if (looseBits) SetDescriptionEnabled(readBool());
    ar >> m_description;
    if (looseBits) SetCemPayloadEnabled(readBool());
    ar >> m_cemPayloadBytes;
    if (looseBits) SetCemOptionsEnabled(readBool());
    ar >> m_cemOptions;
    SetVcCount(ar.GetUnsigned());
    if (looseBits) SetEnabled(readBool());
}

void ConfigL2VCRange::NormaliseChildren()
{
    if (m_macVlanRanges.Size() == 0) {
        m_macVlanRanges.AddNew();
    }
    while (m_macVlanRanges.Size() > 1) {
        m_macVlanRanges.Erase(std::next(m_macVlanRanges.Begin()));
    }
    if (m_ipRanges.Size() == 0) m_ipRanges.AddNew();
}

}  // namespace EVPN
