#include "eOSPFInterface.h"

#include <utility>

#include "eArchive.h"
#include "eOSPFTeTlv.h"

namespace {

void ZeroRouterId(EmProto_EBlob& id)
{
    static const unsigned char kZero[4] = {0, 0, 0, 0};
    id.Assign(kZero, sizeof kZero);
}

}  // namespace

EOSPFInterface::EOSPFInterface() : m_srMappings(this)
{
    ResetOwn();
}

EOSPFInterface::EOSPFInterface(const EOSPFInterface& o)
    : ELSInterface(o),
      AdjSIDEnabled(o.AdjSIDEnabled),
      AdjSID(o.AdjSID),
      AdjSIDBFlag(o.AdjSIDBFlag),
      AdjSIDVFlag(o.AdjSIDVFlag),
      AdjSIDLFlag(o.AdjSIDLFlag),
      AdjSIDGFlag(o.AdjSIDGFlag),
      AdjSIDPFlag(o.AdjSIDPFlag),
      AdjSIDWeight(o.AdjSIDWeight),
      m_fastHello(o.m_fastHello),
      m_suppressHello(o.m_suppressHello),
      m_helloOnNewNeighbor(o.m_helloOnNewNeighbor),
      m_helloMultiplier(o.m_helloMultiplier),
      m_helloInterval(o.m_helloInterval),
      m_deadInterval(o.m_deadInterval),
      m_priority(o.m_priority),
      m_options(o.m_options),
      m_areaId(o.m_areaId),
      m_linkType(o.m_linkType),
      m_authenticationMethod(o.m_authenticationMethod),
      m_teLegacyValue(o.m_teLegacyValue),
      m_networkRanges(o.m_networkRanges),
      m_te(o.m_te),
      m_neighborRouterId(o.m_neighborRouterId),
      m_password(o.m_password),
      m_md5Key(o.m_md5Key),
      m_neighborIp(o.m_neighborIp),
      m_filter(o.m_filter),
      m_advertiseNetworkRange(o.m_advertiseNetworkRange),
      m_md5KeyId(o.m_md5KeyId),
      m_teEnabled(o.m_teEnabled),
      m_validateMTU(o.m_validateMTU),
      m_bfd(o.m_bfd),
      m_srMappings(o.m_srMappings, this)
{
}

EOSPFInterface::EOSPFInterface(const ELSInterface& other) : EOSPFInterface()
{
    EOSPFInterface::Assign(other);
}

EOSPFInterface::~EOSPFInterface()
{
    ResetOwn();
}

void EOSPFInterface::ResetOwn()
{
    m_fastHello = m_suppressHello = m_helloOnNewNeighbor = false;
    m_helloMultiplier = 4;
    m_helloInterval = 10;
    m_deadInterval = 40;
    m_priority = 2;
    m_options = kOptionE;
    m_areaId = 0;
    m_linkType = 2;
    m_authenticationMethod = kAuthNone;
    m_teLegacyValue = 1;
    m_networkRanges.clear();
    m_te.Clear();
    ZeroRouterId(m_neighborRouterId);
    m_password.Reset();
    m_md5Key.assign(kMD5KeyLength, '\0');
    m_neighborIp.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_filter.Reset();
    m_advertiseNetworkRange = false;
    m_md5KeyId = 1;
    m_teEnabled = false;
    m_validateMTU = true;
    m_bfd = false;
    AdjSIDEnabled = false;
    AdjSID = 0;
    AdjSIDBFlag = AdjSIDVFlag = AdjSIDLFlag = AdjSIDGFlag = AdjSIDPFlag = false;
    AdjSIDWeight = 0;
    m_srMappings.Clear();
}

void EOSPFInterface::Reset()
{
    ELSInterface::Reset();
    ResetOwn();
}

void EOSPFInterface::SwapOwn(EOSPFInterface& o)
{
    std::swap(m_fastHello, o.m_fastHello);
    std::swap(m_suppressHello, o.m_suppressHello);
    std::swap(m_helloOnNewNeighbor, o.m_helloOnNewNeighbor);
    std::swap(m_helloMultiplier, o.m_helloMultiplier);
    std::swap(m_helloInterval, o.m_helloInterval);
    std::swap(m_deadInterval, o.m_deadInterval);
    std::swap(m_priority, o.m_priority);
    std::swap(m_options, o.m_options);
    std::swap(m_areaId, o.m_areaId);
    std::swap(m_linkType, o.m_linkType);
    std::swap(m_authenticationMethod, o.m_authenticationMethod);
    std::swap(m_teLegacyValue, o.m_teLegacyValue);
    m_networkRanges.swap(o.m_networkRanges);
    m_te.Swap(o.m_te);
    m_neighborRouterId.Swap(o.m_neighborRouterId);
    m_password.Swap(o.m_password);
    m_md5Key.swap(o.m_md5Key);
    m_neighborIp.Swap(o.m_neighborIp);
    m_filter.Swap(o.m_filter);
    std::swap(m_advertiseNetworkRange, o.m_advertiseNetworkRange);
    std::swap(m_md5KeyId, o.m_md5KeyId);
    std::swap(m_teEnabled, o.m_teEnabled);
    std::swap(m_validateMTU, o.m_validateMTU);
    std::swap(m_bfd, o.m_bfd);
    std::swap(AdjSIDEnabled, o.AdjSIDEnabled);
    std::swap(AdjSID, o.AdjSID);
    std::swap(AdjSIDBFlag, o.AdjSIDBFlag);
    std::swap(AdjSIDVFlag, o.AdjSIDVFlag);
    std::swap(AdjSIDLFlag, o.AdjSIDLFlag);
    std::swap(AdjSIDGFlag, o.AdjSIDGFlag);
    std::swap(AdjSIDPFlag, o.AdjSIDPFlag);
    std::swap(AdjSIDWeight, o.AdjSIDWeight);
    // The map's own exchange gives each side's items their new parent.
    m_srMappings.Swap(o.m_srMappings);
}

void EOSPFInterface::Swap(ELSInterface& other)
{
    ELSInterface::Swap(other);
    if (auto* iface = dynamic_cast<EOSPFInterface*>(&other)) SwapOwn(*iface);
}

void EOSPFInterface::Assign(const ELSInterface& other)
{
    if (&other == this) return;
    if (const auto* iface = dynamic_cast<const EOSPFInterface*>(&other)) {
        EOSPFInterface copy(*iface);
        EOSPFInterface::Swap(copy);
    } else {
        ELSInterface::Assign(other);
    }
}

void EOSPFInterface::SetFastHello(bool on)
{
    m_fastHello = on;
    if (on) m_deadInterval = 1;
}

void EOSPFInterface::SetHelloMultiplier(uint8_t multiplier)
{
    m_helloMultiplier = multiplier < 2 ? 2 : (multiplier > 20 ? 20 : multiplier);
}

void EOSPFInterface::SetOptions(uint32_t options)
{
    m_options = options;
    // N/P only outside the backbone, in an NSSA whose routers clear E
    // (RFC 3101 section 2.4).
    if (m_areaId == 0 || (options & kOptionE) != 0) m_options &= ~kOptionNP;
}

void EOSPFInterface::SetAreaID(uint32_t area)
{
    m_areaId = area;
    if (area == 0) m_options &= ~kOptionNP;
}

void EOSPFInterface::SetLinkType(int32_t type)
{
    if (!IsConnected()) m_linkType = type;
}

void EOSPFInterface::AddNetworkRange(const EOSPFNetworkRange& range)
{
    if (!IsConnected()) m_networkRanges.push_back(range);
}

void EOSPFInterface::ClearNetworkRanges()
{
    if (!IsConnected()) m_networkRanges.clear();
}

void EOSPFInterface::SetNetworkRange(const EOSPFNetworkRange& range)
{
    ClearNetworkRanges();
    AddNetworkRange(range);
}

void EOSPFInterface::SetNeighborRouterID(const EmProto_EBlob& id)
{
    if (!IsConnected()) m_neighborRouterId = id;
}

void EOSPFInterface::SetAuthenticationPassword(const EmProto_EUID& password)
{
    if (m_authenticationMethod == kAuthSimplePassword) m_password = password;
}

void EOSPFInterface::SetMD5AuthenticationKey(const std::string& key)
{
    // The MD5 key field of RFC 2328 D.3 holds 16 octets.
    if (m_authenticationMethod == kAuthMD5) m_md5Key = key.substr(0, kMD5KeyLength);
}

void EOSPFInterface::SetNeighborIPAddress(const EmProto_EIPAddress& address)
{
    if (IsConnected() && GetNetworkType() == 3) m_neighborIp.Set(address.GetAddressBytes(), address.GetFamily());
}

void EOSPFInterface::SetAdvertiseNetworkRange(bool on)
{
    if (!IsConnected()) m_advertiseNetworkRange = on;
}

void EOSPFInterface::SetMD5AuthenticationKeyId(uint32_t keyId)
{
    if (m_authenticationMethod == kAuthMD5) m_md5KeyId = static_cast<uint8_t>(keyId > 255 ? 255 : keyId);
}

void EOSPFInterface::SetValidateReceivedMTUSize(bool on)
{
    if (IsConnected()) m_validateMTU = on;
}

uint32_t EOSPFInterface::AddSRMappingServerMapping(const EOSPFSRMappingServerMapping& mapping)
{
    auto it = m_srMappings.AddCopy(mapping);
    return it == m_srMappings.End() ? 0 : it->first;
}

void EOSPFInterface::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << AdjSIDPFlag << m_helloOnNewNeighbor;
    m_srMappings.SerializeOut(ar);
    ar << m_suppressHello << AdjSIDEnabled << AdjSID << AdjSIDBFlag << AdjSIDVFlag << AdjSIDLFlag << AdjSIDGFlag
       << AdjSIDWeight;
    ar << m_fastHello << m_helloMultiplier << m_bfd << m_teEnabled << m_teLegacyValue;
    ar << m_neighborIp << m_md5Key;
    ar << m_authenticationMethod << m_md5KeyId << m_password;
    ar << m_filter;
    ar << m_neighborRouterId << m_validateMTU;
    ar << m_te;
    ar << m_advertiseNetworkRange;
    EOSPFNetworkRange::SerializeListOut(ar, m_networkRanges);
    ar << m_linkType;
    ELSInterface::SerializeOut(ar);
    ar << m_helloInterval << m_deadInterval << m_priority << m_options << m_areaId;
}

void EOSPFInterface::SerializeIn(EmProto_EArchive& ar)
{
    // Where each version enters the sequence of fields; every version added
    // its fields in front of the older ones.
    enum Stage {
        kAdjSIDP, kHelloOnNew, kSRMap, kAdjSID, kFastHello, kBFD, kTE, kNeighborIp, kMD5Key, kAuth, kFilter,
        kSkipWord, kNeighborId, kValidateMTU, kTEPart, kNetworkRanges, kLinkType, kBase,
    };
    EOSPFInterface::Reset();
    const uint32_t version = ar.GetUnsigned();
    Stage stage;
    switch (version) {
    case 16: stage = kAdjSIDP; break;
    case 12: case 13: case 14: case 15: stage = kHelloOnNew; break;
    case 11: stage = kSRMap; break;
    case 10: stage = kAdjSID; break;
    case 9: stage = kFastHello; break;
    case 8: stage = kBFD; break;
    case 7: stage = kTE; break;
    case 6: stage = kNeighborIp; break;
    case 5: stage = kMD5Key; break;
    case 4: stage = kAuth; break;
    case 3: stage = kFilter; break;
    case 1: stage = kSkipWord; break;
    case 2: case 0x1101006: stage = kNeighborId; break;
    case 0x1101005: stage = kValidateMTU; break;
    case 0x1101004: stage = kTEPart; break;
    case 0x1101003: stage = kNetworkRanges; break;
    case 0x1101002: stage = kLinkType; break;
    case 0x1101001: stage = kBase; break;
    default: EMPROTO_SERIALIZE_ERROR("EOSPFInterface::SerializeIn");
    }
    if (stage <= kAdjSIDP) ar >> AdjSIDPFlag;
    if (stage <= kHelloOnNew) ar >> m_helloOnNewNeighbor;
    if (stage <= kSRMap) m_srMappings.SerializeIn(ar);
    if (stage <= kAdjSID) {
        ar >> m_suppressHello >> AdjSIDEnabled >> AdjSID >> AdjSIDBFlag >> AdjSIDVFlag >> AdjSIDLFlag >>
            AdjSIDGFlag >> AdjSIDWeight;
    }
    if (stage <= kFastHello) ar >> m_fastHello >> m_helloMultiplier;
    if (stage <= kBFD) ar >> m_bfd;
    if (stage <= kTE) ar >> m_teEnabled >> m_teLegacyValue;
    if (stage <= kNeighborIp) ar >> m_neighborIp;
    if (stage <= kMD5Key) ar >> m_md5Key;
    if (stage <= kAuth) ar >> m_authenticationMethod >> m_md5KeyId >> m_password;
    if (stage <= kFilter) ar >> m_filter;
    if (stage == kSkipWord) ar.GetUnsigned();
    if (stage <= kNeighborId) ar >> m_neighborRouterId;
    if (stage <= kValidateMTU) ar >> m_validateMTU;
    if (stage <= kTEPart) {
        if (version >= 7 && version <= 16) {
            ar >> m_te;
        } else {
            EOSPFTrafficEngineering older;
            ar >> older;
            EmProto_ETrafficEngineeringData data;
            older.CopyTo(data);
            m_teEnabled = older.IsEnabled();
            m_te = data;
            m_teLegacyValue = older.GetLegacyValue();
        }
    }
    if (stage <= kNetworkRanges) {
        ar >> m_advertiseNetworkRange;
        EOSPFNetworkRange::SerializeListIn(ar, m_networkRanges);
    }
    if (stage <= kLinkType) ar >> m_linkType;
    ELSInterface::SerializeIn(ar);
    ar >> m_helloInterval >> m_deadInterval >> m_priority >> m_options >> m_areaId;
}

bool EOSPFInterface::ApplyEdit(const std::vector<EOSPFInterface*>& interfaces, const std::vector<uint32_t>& path,
                               EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) return ELSInterface::ApplyEdit(interfaces, path, ar);
    if (path.size() < 2 || path[1] == 0 || path[1] > kFieldHelloMultiplier) return false;
    const uint32_t field = path[1];
    // The value, read once before any interface is touched.
    EmProto_EIPMaskedAddress masked;
    EmProto_EBlob blob;
    EOSPFLearnedLSAsFilter filter;
    EmProto_EUID password;
    std::string text;
    EmProto_EIPAddress address;
    uint32_t number = 0;
    switch (field) {
    case kFieldAddress: ar >> masked; break;
    case kFieldMask:
    case kFieldNeighborRouterID: ar >> blob; break;
    case kFieldFilter: ar >> filter; break;
    case kFieldPassword: ar >> password; break;
    case kFieldMD5Key: ar >> text; break;
    case kFieldNeighborIPAddress: ar >> address; break;
    case kFieldLinkType:
    case kFieldAuthenticationMethod: number = static_cast<uint32_t>(ar.GetSigned()); break;
    default: number = ar.GetUnsigned(); break;
    }
    bool applied = false;
    for (EOSPFInterface* i : interfaces) {
        if (i == nullptr) continue;
        applied = true;
        switch (field) {
        case kFieldAddress: i->SetIPAddress(masked); break;
        case kFieldMask: i->SetMask(blob); break;
        case kFieldHelloInterval: i->SetHelloInterval(number); break;
        case kFieldDeadInterval: i->SetDeadInterval(number); break;
        case kFieldPriority: i->SetPriority(number); break;
        case kFieldOptions: i->SetOptions(number); break;
        case kFieldAreaID: i->SetAreaID(number); break;
        case kFieldLinkType: i->SetLinkType(static_cast<int32_t>(number)); break;
        case kFieldAdvertiseNetworkRange: i->SetAdvertiseNetworkRange(number != 0); break;
        case kFieldValidateMTU: i->SetValidateReceivedMTUSize(number != 0); break;
        case kFieldNeighborRouterID: i->SetNeighborRouterID(blob); break;
        case kFieldFilter: i->SetLearnedLSAsFilter(filter); break;
        case kFieldAuthenticationMethod: i->SetAuthenticationMethod(static_cast<int32_t>(number)); break;
        case kFieldPassword: i->SetAuthenticationPassword(password); break;
        case kFieldMD5KeyId: i->SetMD5AuthenticationKeyId(number); break;
        case kFieldMD5Key: i->SetMD5AuthenticationKey(text); break;
        case kFieldNeighborIPAddress: i->SetNeighborIPAddress(address); break;
        case kFieldBFD: i->SetRegisteredWithBFD(number != 0); break;
        case kFieldFastHello: i->SetFastHello(number != 0); break;
        case kFieldHelloMultiplier: i->SetHelloMultiplier(static_cast<uint8_t>(number)); break;
        default: break;
        }
    }
    return applied;
}
