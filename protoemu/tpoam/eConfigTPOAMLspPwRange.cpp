#include "eConfigTPOAMLspPwRange.h"

#include <algorithm>

#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eMACAddress.h"
#include "eUniqueIDMapComponent.h"
#include "eVLANIPAddressTableItemProperties.h"

namespace TPOAM {

namespace {

using RangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigTPOAMLspPwRange>;

constexpr const char* kReader = "TPOAM::ConfigTPOAMLspPwRange::SerializeIn";

EmProto_eHal::EVPLSId MakeAgi(const char* address)
{
    EmProto_eHal::EVPLSId id;
    EmProto_EIPAddress ip;
    ip.FromString(address);
    id.SetIpAddress(ip);
    id.SetAssignedNumber(1);
    id.SetSecondNumber(1);
    return id;
}

template <typename T>
T Clamp(T value, T low, T high)
{
    return std::min(std::max(value, low), high);
}

template <typename T>
T Read(EmProto_EArchive& ar)
{
    T value{};
    ar >> value;
    return value;
}

}  // namespace

ConfigTPOAMLspPwRange::ConfigTPOAMLspPwRange()
    : m_sourceAgiStart(MakeAgi("1.1.1.1")),
      m_sourceAgiStep(MakeAgi("0.0.0.1")),
      m_destinationAgiStart(MakeAgi("1.1.1.1")),
      m_destinationAgiStep(MakeAgi("0.0.0.1"))
{
    m_ccCvRxInterval.SetFromUnsigned(1000);
    m_ccCvTxInterval.SetFromUnsigned(1000);
}

ConfigTPOAMLspPwRange::ConfigTPOAMLspPwRange(const ConfigTPOAMLspPwRange& other) : ConfigComponent(other)
{
    CopyFields(other);
}

ConfigTPOAMLspPwRange& ConfigTPOAMLspPwRange::operator=(const ConfigTPOAMLspPwRange& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        CopyFields(other);
    }
    return *this;
}

ConfigTPOAMLspPwRange::~ConfigTPOAMLspPwRange() = default;

void ConfigTPOAMLspPwRange::CopyFields(const ConfigTPOAMLspPwRange& o)
{
    const std::string keep = m_legacyText;
    m_protectRangePath = o.m_protectRangePath;
    m_workingRangePath = o.m_workingRangePath;
    m_attribute103 = o.m_attribute103;
    m_sourceAcIdStart = o.m_sourceAcIdStart;
    m_destinationGlobalId = o.m_destinationGlobalId;
    m_destinationNodeId = o.m_destinationNodeId;
    m_destinationAcIdStart = o.m_destinationAcIdStart;
    m_sourceAgiStart = o.m_sourceAgiStart;
    m_sourceAgiStep = o.m_sourceAgiStep;
    m_destinationAgiStart = o.m_destinationAgiStart;
    m_destinationAgiStep = o.m_destinationAgiStep;
    m_rangeType = o.m_rangeType;
    m_rangeRole = o.m_rangeRole;
    m_lspCount = o.m_lspCount;
    m_pwPerLsp = o.m_pwPerLsp;
    m_lspOutLabelStart = o.m_lspOutLabelStart;
    m_lspInLabelStart = o.m_lspInLabelStart;
    m_pwOutLabelStart = o.m_pwOutLabelStart;
    m_pwInLabelStart = o.m_pwInLabelStart;
    m_sourceTunnelNumStart = o.m_sourceTunnelNumStart;
    m_sourceLspNumStart = o.m_sourceLspNumStart;
    m_destinationTunnelNumStart = o.m_destinationTunnelNumStart;
    m_destinationLspNumStart = o.m_destinationLspNumStart;
    m_ccCvRxInterval = o.m_ccCvRxInterval;
    m_ccCvTxInterval = o.m_ccCvTxInterval;
    m_ccCvType = o.m_ccCvType;
    m_megId = o.m_megId;
    m_megLevel = o.m_megLevel;
    m_localMepIdStart = o.m_localMepIdStart;
    m_sourceGlobalId = o.m_sourceGlobalId;
    m_sourceNodeId = o.m_sourceNodeId;
    m_peerMepIdStart = o.m_peerMepIdStart;
    m_protectionType = o.m_protectionType;
    m_attribute143 = o.m_attribute143;
    m_attribute144 = o.m_attribute144;
    m_lspOutLabelStep = o.m_lspOutLabelStep;
    m_lspInLabelStep = o.m_lspInLabelStep;
    m_pwOutLabelStep = o.m_pwOutLabelStep;
    m_pwInLabelStep = o.m_pwInLabelStep;
    m_pwOutLabelLspStep = o.m_pwOutLabelLspStep;
    m_pwInLabelLspStep = o.m_pwInLabelLspStep;
    m_megIdStep = o.m_megIdStep;
    m_localMepIdStep = o.m_localMepIdStep;
    m_sourceTunnelNumStep = o.m_sourceTunnelNumStep;
    m_sourceLspNumStep = o.m_sourceLspNumStep;
    m_attribute155 = o.m_attribute155;
    m_sourceAcIdStep = o.m_sourceAcIdStep;
    m_peerMepIdStep = o.m_peerMepIdStep;
    m_destinationTunnelNumStep = o.m_destinationTunnelNumStep;
    m_destinationLspNumStep = o.m_destinationLspNumStep;
    m_destinationAcIdStep = o.m_destinationAcIdStep;
    m_attribute162 = o.m_attribute162;
    m_alarmStyle = o.m_alarmStyle;
    m_attribute164 = o.m_attribute164;
    m_attribute165 = o.m_attribute165;
    m_attribute166 = o.m_attribute166;
    m_ccCvTrafficClass = o.m_ccCvTrafficClass;
    m_pscTrafficClass = o.m_pscTrafficClass;
    m_waitToRestoreTime = o.m_waitToRestoreTime;
    m_attribute168 = o.m_attribute168;
    m_revertive = o.m_revertive;
    m_attribute172 = o.m_attribute172;
    m_pwStatusTrafficClass = o.m_pwStatusTrafficClass;
    m_attribute174 = o.m_attribute174;
    m_dmTrafficClass = o.m_dmTrafficClass;
    m_attribute176 = o.m_attribute176;
    m_lmTrafficClass = o.m_lmTrafficClass;
    m_wideValuesAre64Bit = o.m_wideValuesAre64Bit;
    std::copy(std::begin(o.m_wideValue), std::end(o.m_wideValue), std::begin(m_wideValue));
    m_pwStatusRefreshInterval = o.m_pwStatusRefreshInterval;
    m_attribute184 = o.m_attribute184;
    m_serverLspRangePath = o.m_serverLspRangePath;
    m_clientPwRangePath = o.m_clientPwRangePath;
    m_legacyText = keep;
}

ConfigTPOAMLspPwRange* ConfigTPOAMLspPwRange::FindSibling(const EmProto_EComponentId& path) const
{
    if (path.GetLength() == 0) return nullptr;
    const auto* list = dynamic_cast<const RangeList*>(GetParent());
    if (list == nullptr) return nullptr;
    // The map owns its items as mutable objects; the parent link is const
    // only so that items cannot reshape their own list.
    return const_cast<ConfigTPOAMLspPwRange*>(list->GetByID(path.GetLastId()));
}

void ConfigTPOAMLspPwRange::SetProtectRange(const EmProto_EComponentId& path)
{
    ConfigTPOAMLspPwRange* protect = FindSibling(path);
    if (protect != nullptr) {
        if (protect->m_rangeRole != kRoleProtect || protect->m_rangeType != m_rangeType) return;
        // A protect range serves one working range.
        if (FindSibling(protect->m_workingRangePath) != nullptr) return;
    }
    if (ConfigTPOAMLspPwRange* old = FindSibling(m_protectRangePath)) {
        old->m_workingRangePath.Clear();
    }
    m_protectRangePath = path;
    if (protect != nullptr) {
        GetIDPath(protect->m_workingRangePath);
    }
}

uint32_t ConfigTPOAMLspPwRange::ServedLspCount() const
{
    if (m_rangeRole == kRoleNone) return m_lspCount;
    if (m_rangeRole == kRoleWorking) {
        if (const ConfigTPOAMLspPwRange* protect = FindSibling(m_protectRangePath)) return protect->m_lspCount;
    }
    return 0;
}

bool ConfigTPOAMLspPwRange::NestingAllowed(const ConfigTPOAMLspPwRange& server) const
{
    uint8_t serverProtection = 0;  // none
    if (server.m_rangeRole == kRoleWorking) {
        if (const ConfigTPOAMLspPwRange* protect = server.FindSibling(server.m_protectRangePath)) {
            serverProtection = protect->m_protectionType;
        }
    }
    if ((serverProtection == 1 || serverProtection == 3) && m_protectionType == 2) return false;

    const ConfigTPOAMLspPwRange* partner = nullptr;
    if (m_rangeRole == kRoleWorking) {
        partner = FindSibling(m_protectRangePath);
    } else if (m_rangeRole == kRoleProtect) {
        partner = FindSibling(m_workingRangePath);
    }
    if (partner == nullptr) return true;
    const uint32_t mine = server.ServedLspCount();
    const ConfigTPOAMLspPwRange* partnerServer = partner->FindSibling(partner->m_serverLspRangePath);
    const uint32_t theirs = partnerServer != nullptr ? partnerServer->ServedLspCount() : 0;
    return mine == 0 || theirs == 0 || mine == theirs;
}

void ConfigTPOAMLspPwRange::SetServerLspRange(const EmProto_EComponentId& path)
{
    ConfigTPOAMLspPwRange* server = FindSibling(path);
    if (server != nullptr) {
        if (server->m_rangeRole == kRoleProtect || server->m_rangeType != kLspRange) return;
        if (FindSibling(server->m_clientPwRangePath) != nullptr) return;
        if (!NestingAllowed(*server)) return;
    }
    if (ConfigTPOAMLspPwRange* old = FindSibling(m_serverLspRangePath)) {
        old->m_clientPwRangePath.Clear();
    }
    m_serverLspRangePath = path;
    if (server != nullptr) {
        GetIDPath(server->m_clientPwRangePath);
    }
}

void ConfigTPOAMLspPwRange::SetRangeType(uint8_t type)
{
    const bool changed = type != m_rangeType;
    m_rangeType = type;
    if (type == kPwRange || type == kNestedPwRange) {
        m_pwPerLsp = Clamp<uint32_t>(m_pwPerLsp, 1, kMaxCount);
        if (type == kNestedPwRange && m_protectionType != 4) m_protectionType = 2;
    } else if (type == kLspRange) {
        m_pwPerLsp = 0;
    }
    if (changed) {
        SetProtectRange(EmProto_EComponentId());
        m_workingRangePath.Clear();
    }
}

void ConfigTPOAMLspPwRange::SetRangeRole(uint8_t role)
{
    m_rangeRole = role;
    SetProtectRange(EmProto_EComponentId());
    m_workingRangePath.Clear();
}

void ConfigTPOAMLspPwRange::SetLspCount(uint32_t n) { m_lspCount = Clamp<uint32_t>(n, 1, kMaxCount); }

void ConfigTPOAMLspPwRange::SetPwPerLsp(uint32_t n)
{
    m_pwPerLsp = (m_rangeType == kPwRange || m_rangeType == kNestedPwRange) ? Clamp<uint32_t>(n, 1, kMaxCount) : 0;
}

void ConfigTPOAMLspPwRange::SetMegId(const std::string& text) { m_megId = text.substr(0, kMaxMegIdLength); }

void ConfigTPOAMLspPwRange::SetMegLevel(uint8_t level) { m_megLevel = std::min(level, kMaxTrafficClass); }

void ConfigTPOAMLspPwRange::SetSourceAgiStart(const EmProto_eHal::EVPLSId& id)
{
    m_sourceAgiStart = id;
    m_sourceAgiStep.SetType(id.GetType());
}

void ConfigTPOAMLspPwRange::SetSourceAgiStep(const EmProto_eHal::EVPLSId& id)
{
    m_sourceAgiStep = id;
    m_sourceAgiStep.SetType(m_sourceAgiStart.GetType());
}

void ConfigTPOAMLspPwRange::SetDestinationAgiStart(const EmProto_eHal::EVPLSId& id)
{
    m_destinationAgiStart = id;
    m_destinationAgiStep.SetType(id.GetType());
}

void ConfigTPOAMLspPwRange::SetDestinationAgiStep(const EmProto_eHal::EVPLSId& id)
{
    m_destinationAgiStep = id;
    m_destinationAgiStep.SetType(m_destinationAgiStart.GetType());
}

uint64_t ConfigTPOAMLspPwRange::ReduceWide(uint64_t value) const
{
    if (m_wideValuesAre64Bit) return value;
    return (value >> 32) != 0 ? 0xFFFFFFFFull : (value & 0xFFFFFFFFull);
}

void ConfigTPOAMLspPwRange::SetWideValuesAre64Bit(bool wide)
{
    m_wideValuesAre64Bit = wide;
    for (uint64_t& value : m_wideValue) value = ReduceWide(value);
}

void ConfigTPOAMLspPwRange::SetWideValue(int index, uint64_t value)
{
    if (index < 1 || index > 4) return;
    m_wideValue[index - 1] = ReduceWide(value);
}

uint64_t ConfigTPOAMLspPwRange::GetWideValue(int index) const
{
    return (index < 1 || index > 4) ? 0 : m_wideValue[index - 1];
}

bool ConfigTPOAMLspPwRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                        EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (EditField(*first, ar)) return true;
    return ConfigComponent::ProcessEdit(first, last, ar);
}

bool ConfigTPOAMLspPwRange::EditField(uint32_t id, EmProto_EArchive& ar)
{
    auto label = [&](uint32_t& field, uint32_t low) { field = Clamp<uint32_t>(Read<uint32_t>(ar), low, kMaxLabel); };
    auto mep = [&](uint16_t& field, uint16_t low) { field = Clamp<uint16_t>(Read<uint16_t>(ar), low, kMaxMepId); };
    auto tc = [&](uint8_t& field) { field = std::min(Read<uint8_t>(ar), kMaxTrafficClass); };
    auto path = [&]() {
        EmProto_EComponentId p;
        p.SerializeIn(ar);
        return p;
    };
    auto agi = [&]() {
        EmProto_eHal::EVPLSId v;
        v.SerializeIn(ar);
        return v;
    };
    auto ieee = [&](EIEEFloat& field) { field.SerializeIn(ar); };
    switch (id) {
    case 101: SetProtectRange(path()); return true;
    case 102: m_workingRangePath = path(); return true;
    case 103: ar.GetBytes(m_attribute103); return true;
    case 104: ar >> m_sourceAcIdStart; return true;
    case 105: ar >> m_destinationGlobalId; return true;
    case 106: ar >> m_destinationNodeId; return true;
    case 107: ar >> m_destinationAcIdStart; return true;
    case 108: SetRangeType(Read<uint8_t>(ar)); return true;
    case 109: SetRangeRole(Read<uint8_t>(ar)); return true;
    case 110: SetLspCount(Read<uint32_t>(ar)); return true;
    case 111: SetPwPerLsp(Read<uint32_t>(ar)); return true;
    case 112: label(m_lspOutLabelStart, kMinLabel); return true;
    case 113: label(m_lspInLabelStart, kMinLabel); return true;
    case 114: label(m_pwOutLabelStart, kMinLabel); return true;
    case 115: label(m_pwInLabelStart, kMinLabel); return true;
    case 116: ar >> m_sourceTunnelNumStart; return true;
    case 117: ar >> m_sourceLspNumStart; return true;
    case 118: ar >> m_destinationTunnelNumStart; return true;
    case 119: ar >> m_destinationLspNumStart; return true;
    case 120: ieee(m_ccCvRxInterval); return true;
    case 121: ieee(m_ccCvTxInterval); return true;
    case 122: ar >> m_ccCvType; return true;
    case 123: SetMegId(Read<std::string>(ar)); return true;
    case 124: mep(m_localMepIdStart, 1); return true;
    case 125: ar >> m_sourceGlobalId; return true;
    case 126: ar >> m_sourceNodeId; return true;
    case 127: mep(m_peerMepIdStart, 1); return true;
    case 129: ar >> m_protectionType; return true;
    case 143: ar >> m_attribute143; return true;
    case 144: ar >> m_attribute144; return true;
    case 145: label(m_lspOutLabelStep, 1); return true;
    case 146: label(m_lspInLabelStep, 1); return true;
    case 147: label(m_pwOutLabelStep, 1); return true;
    case 148: label(m_pwInLabelStep, 1); return true;
    case 149: label(m_pwOutLabelLspStep, 0); return true;
    case 150: label(m_pwInLabelLspStep, 0); return true;
    case 151: ar >> m_megIdStep; return true;
    case 152: mep(m_localMepIdStep, 0); return true;
    case 153: ar >> m_sourceTunnelNumStep; return true;
    case 154: ar >> m_sourceLspNumStep; return true;
    case 155: ar.GetBytes(m_attribute155); return true;
    case 156: ar >> m_sourceAcIdStep; return true;
    case 157: mep(m_peerMepIdStep, 0); return true;
    case 158: ar >> m_destinationTunnelNumStep; return true;
    case 159: ar >> m_destinationLspNumStep; return true;
    case 160: ar >> m_destinationAcIdStep; return true;
    case 162: ar >> m_attribute162; return true;
    case 163: ar >> m_alarmStyle; return true;
    case 164: ar >> m_attribute164; return true;
    case 165:
        ar >> m_attribute165;
        // Y.1731 loss measurement counts in 32 bits only.
        if (m_attribute165 == 1) SetWideValuesAre64Bit(false);
        return true;
    case 166: ar >> m_attribute166; return true;
    case 167: tc(m_ccCvTrafficClass); return true;
    case 168: ar >> m_attribute168; return true;
    case 169: ar >> m_revertive; return true;
    case 170: m_waitToRestoreTime = std::max<uint32_t>(Read<uint32_t>(ar), 10); return true;
    case 171: tc(m_pscTrafficClass); return true;
    case 172: tc(m_attribute172); return true;
    case 173: tc(m_pwStatusTrafficClass); return true;
    case 174: tc(m_attribute174); return true;
    case 175: tc(m_dmTrafficClass); return true;
    case 176: ar >> m_attribute176; return true;
    case 177: tc(m_lmTrafficClass); return true;
    case 178: SetWideValuesAre64Bit(Read<bool>(ar)); return true;
    case 179:
    case 180:
    case 181:
    case 182: SetWideValue(static_cast<int>(id - 178), Read<unsigned long long>(ar)); return true;
    case 183: m_pwStatusRefreshInterval = std::max<uint16_t>(Read<uint16_t>(ar), 1); return true;
    case 184: ar >> m_attribute184; return true;
    case 185: SetServerLspRange(path()); return true;
    case 187: SetMegLevel(Read<uint8_t>(ar)); return true;
    case 188: SetSourceAgiStart(agi()); return true;
    case 189: SetSourceAgiStep(agi()); return true;
    case 190: SetDestinationAgiStart(agi()); return true;
    case 191: SetDestinationAgiStep(agi()); return true;
    // Fields the host still sends but the range no longer keeps.
    case 128: case 138: case 139: case 140: case 161: case 186: (void)Read<std::string>(ar); return true;
    case 130: case 132: case 133: case 137: (void)Read<uint32_t>(ar); return true;
    case 134: case 136: case 142: (void)Read<bool>(ar); return true;
    case 141: (void)Read<uint8_t>(ar); return true;
    case 131: {
        EmProto_EAnyIpRouteRange dropped;
        dropped.SerializeIn(ar);
        return true;
    }
    case 135: {
        EmProto_EMACAddressRange dropped;
        dropped.SerializeIn(ar);
        return true;
    }
    default: return false;
    }
}

void ConfigTPOAMLspPwRange::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar << kVersion;
    m_sourceAgiStart.SerializeOut(ar);
    m_sourceAgiStep.SerializeOut(ar);
    m_destinationAgiStart.SerializeOut(ar);
    m_destinationAgiStep.SerializeOut(ar);
    m_ccCvTxInterval.SerializeOut(ar);
    ar << m_megLevel;
    m_clientPwRangePath.SerializeOut(ar);
    ar << m_legacyText;
    m_serverLspRangePath.SerializeOut(ar);
    ar << m_pwStatusRefreshInterval << m_attribute184;
    ar << m_attribute172 << m_pwStatusTrafficClass << m_attribute174 << m_dmTrafficClass << m_attribute176
       << m_lmTrafficClass << static_cast<uint8_t>(m_wideValuesAre64Bit);
    for (uint64_t value : m_wideValue) ar << static_cast<unsigned long long>(value);
    ar << m_attribute162 << m_alarmStyle << m_attribute164 << m_attribute165 << m_attribute166 << m_ccCvTrafficClass
       << m_pscTrafficClass << m_waitToRestoreTime << m_attribute168 << m_revertive;
    ar << std::string() << std::string("ORVA");
    ar << m_rangeType << m_lspCount << m_lspOutLabelStart << m_lspOutLabelStep << m_lspInLabelStart
       << m_lspInLabelStep << m_pwPerLsp << m_pwOutLabelStart << m_pwOutLabelStep << m_pwOutLabelLspStep
       << m_pwInLabelStart << m_pwInLabelStep << m_pwInLabelLspStep << m_rangeRole << m_protectionType;
    m_protectRangePath.SerializeOut(ar);
    m_workingRangePath.SerializeOut(ar);
    ar << m_attribute144 << m_ccCvType;
    m_ccCvRxInterval.SerializeOut(ar);
    ar << m_attribute143 << m_megId << m_megIdStep;
    ar << m_localMepIdStart << m_localMepIdStep << m_peerMepIdStart << m_peerMepIdStep << m_sourceTunnelNumStart
       << m_sourceTunnelNumStep << m_destinationTunnelNumStart << m_destinationTunnelNumStep << m_sourceLspNumStart
       << m_sourceLspNumStep << m_destinationLspNumStart << m_destinationLspNumStep;
    ar.PutBytes(m_attribute103);
    ar.PutBytes(m_attribute155);
    ar << m_sourceAcIdStart << m_sourceAcIdStep << m_destinationAcIdStart << m_destinationAcIdStep << m_sourceGlobalId
       << m_destinationGlobalId << m_sourceNodeId << m_destinationNodeId;
    ar << 0u << 0u;
    EmProto_EAnyIpRouteRange().SerializeOut(ar);
    ar << 0u << false;
    EmProto_EMACAddressRange().SerializeOut(ar);
    EmProto_EVLANIPAddressTableItemProperties().SerializeOut(ar);
}

void ConfigTPOAMLspPwRange::SerializeIn(EmProto_EArchive& ar)
{
    ConfigComponent::SerializeIn(ar);
    const uint32_t version = Read<uint32_t>(ar);
    if (version < 1 || version > kVersion) EMPROTO_SERIALIZE_ERROR(kReader);

    // Newest groups first: each version put what it added at the front.
    if (version >= 11) {
        m_sourceAgiStart.SerializeIn(ar);
        m_sourceAgiStep.SerializeIn(ar);
        m_destinationAgiStart.SerializeIn(ar);
        m_destinationAgiStep.SerializeIn(ar);
    }
    if (version >= 10) m_ccCvTxInterval.SerializeIn(ar);
    if (version >= 9) ar >> m_megLevel;
    if (version >= 8) m_clientPwRangePath.SerializeIn(ar);
    if (version >= 7) {
        ar >> m_legacyText;
        m_serverLspRangePath.SerializeIn(ar);
    }
    if (version >= 6) ar >> m_pwStatusRefreshInterval;
    if (version >= 5) ar >> m_attribute184;
    if (version >= 4) {
        ar >> m_attribute172 >> m_pwStatusTrafficClass >> m_attribute174 >> m_dmTrafficClass >> m_attribute176 >>
            m_lmTrafficClass;
        m_wideValuesAre64Bit = Read<uint8_t>(ar) != 0;
        for (uint64_t& value : m_wideValue) value = Read<unsigned long long>(ar);
    }
    if (version >= 3) {
        ar >> m_attribute162 >> m_alarmStyle >> m_attribute164 >> m_attribute165 >> m_attribute166 >>
            m_ccCvTrafficClass >> m_pscTrafficClass >> m_waitToRestoreTime >> m_attribute168 >> m_revertive;
    }
    if (version >= 2) (void)Read<std::string>(ar);
    (void)Read<std::string>(ar);
    ar >> m_rangeType >> m_lspCount >> m_lspOutLabelStart >> m_lspOutLabelStep >> m_lspInLabelStart >>
        m_lspInLabelStep >> m_pwPerLsp >> m_pwOutLabelStart >> m_pwOutLabelStep >> m_pwOutLabelLspStep >>
        m_pwInLabelStart >> m_pwInLabelStep >> m_pwInLabelLspStep >> m_rangeRole >> m_protectionType;
    if (m_protectionType == 0) m_protectionType = 2;
    m_protectRangePath.SerializeIn(ar);
    m_workingRangePath.SerializeIn(ar);
    ar >> m_attribute144 >> m_ccCvType;
    m_ccCvRxInterval.SerializeIn(ar);
    if (version < 10) m_ccCvTxInterval = m_ccCvRxInterval;
    ar >> m_attribute143 >> m_megId >> m_megIdStep;
    ar >> m_localMepIdStart >> m_localMepIdStep >> m_peerMepIdStart >> m_peerMepIdStep >> m_sourceTunnelNumStart >>
        m_sourceTunnelNumStep >> m_destinationTunnelNumStart >> m_destinationTunnelNumStep >> m_sourceLspNumStart >>
        m_sourceLspNumStep >> m_destinationLspNumStart >> m_destinationLspNumStep;
    ar.GetBytes(m_attribute103);
    ar.GetBytes(m_attribute155);
    ar >> m_sourceAcIdStart >> m_sourceAcIdStep >> m_destinationAcIdStart >> m_destinationAcIdStep >>
        m_sourceGlobalId >> m_destinationGlobalId >> m_sourceNodeId >> m_destinationNodeId;
    (void)Read<uint32_t>(ar);
    (void)Read<uint32_t>(ar);
    EmProto_EAnyIpRouteRange().SerializeIn(ar);
    (void)Read<uint32_t>(ar);
    (void)Read<bool>(ar);
    EmProto_EMACAddressRange().SerializeIn(ar);
    EmProto_EVLANIPAddressTableItemProperties().SerializeIn(ar);
}

}  // namespace TPOAM
