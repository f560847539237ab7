#include "eVPNConfigL2VCMultiSegment.h"

#include <utility>

#include "eArchive.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNPwTypes.h"
#include "eVPNConfigTree.h"

namespace EVPN {

namespace {

uint8_t TlvOctet(uint32_t value)
{
    if (value == 0) return 1;
    return value > 0xFF ? 0xFF : static_cast<uint8_t>(value);
}

}  // namespace

ConfigL2VCMultiSegment::ConfigL2VCMultiSegment()
{
    // The default VPLS id (100:1) in its 8-byte extended-community form, and
    // 1.1.1.1 and 1.1.1.2 as the individual identifiers.
    m_tlvs[kAgi] = {1, 8, "000A006400000001"};
    m_tlvs[kSaii] = {1, 4, "01010101"};
    m_tlvs[kTaii] = {1, 4, "01010102"};
}

ConfigL2VCMultiSegment::ConfigL2VCMultiSegment(const ConfigL2VCMultiSegment& other)
    : ConfigComponent2(other),
      m_localId(other.m_localId),
      m_vcId(other.m_vcId),
      m_tlvs(other.m_tlvs),
      m_address(other.m_address),
      m_addressFamily(other.m_addressFamily),
      m_fecType(other.m_fecType),
      m_segmentFlags(other.m_segmentFlags),
      m_segmentText(other.m_segmentText)
{
}

ConfigL2VCMultiSegment& ConfigL2VCMultiSegment::operator=(const ConfigL2VCMultiSegment& other)
{
    if (this != &other) {
        ConfigL2VCMultiSegment copy(other);
        Swap(copy);
    }
    return *this;
}

void ConfigL2VCMultiSegment::Swap(ConfigL2VCMultiSegment& other)
{
    std::swap(m_localId, other.m_localId);
    std::swap(m_vcId, other.m_vcId);
    m_tlvs.swap(other.m_tlvs);
    m_address.Swap(other.m_address);
    std::swap(m_addressFamily, other.m_addressFamily);
    std::swap(m_fecType, other.m_fecType);
    std::swap(m_segmentFlags, other.m_segmentFlags);
    m_segmentText.swap(other.m_segmentText);
}

void ConfigL2VCMultiSegment::Reset()
{
    ConfigL2VCMultiSegment fresh;
    Swap(fresh);
}

void ConfigL2VCMultiSegment::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2VCMultiSegment::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

void ConfigL2VCMultiSegment::SetTlvType(unsigned which, uint32_t type)
{
    m_tlvs[Index(which)].type = TlvOctet(type);
}

void ConfigL2VCMultiSegment::SetTlvLength(unsigned which, uint32_t length)
{
    TlvItem& tlv = m_tlvs[Index(which)];
    tlv.length = TlvOctet(length);
    if (tlv.value.size() > 2u * tlv.length) tlv.value.resize(2u * tlv.length);
}

void ConfigL2VCMultiSegment::SetTlvValue(unsigned which, const std::string& value)
{
    TlvItem& tlv = m_tlvs[Index(which)];
    tlv.value = value.substr(0, 2u * tlv.length);
}

void ConfigL2VCMultiSegment::SetSegmentFlag(SegmentFlag flag, bool on)
{
    m_segmentFlags = static_cast<uint8_t>(on ? (m_segmentFlags | flag) : (m_segmentFlags & ~flag));
}

void ConfigL2VCMultiSegment::SetSegmentText(const std::string& text)
{
    m_segmentText = text.substr(0, kMaxSegmentText);
}

bool ConfigL2VCMultiSegment::IsFieldApplicable(uint32_t field) const
{
    if (field == kFieldVcId) return m_fecType == kFecPwId;
    if (field >= kFieldAgiType && field <= kFieldTaiiValue) return m_fecType == kFecGeneralizedPwId;
    return true;
}

bool ConfigL2VCMultiSegment::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                         EmProto_EArchive& ar)
{
    if (first == last) return false;
    const uint32_t field = *first;
    switch (field) {
    case kFieldFlag1: SetSegmentFlag(kSegmentFlag1, EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldFlag13: SetSegmentFlag(kSegmentFlag13, EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldFlag15: SetSegmentFlag(kSegmentFlag15, EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldFlag18: SetSegmentFlag(kSegmentFlag18, EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldFlag19: SetSegmentFlag(kSegmentFlag19, EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldFecType: m_fecType = static_cast<uint8_t>(ar.GetUnsigned()); return true;
    case kFieldVcId: SetVcId(ar.GetUnsigned()); return true;
    case kFieldAgiType:
    case kFieldSaiiType:
    case kFieldTaiiType: SetTlvType((field - kFieldAgiType) / 3, ar.GetUnsigned()); return true;
    case kFieldAgiLength:
    case kFieldSaiiLength:
    case kFieldTaiiLength: SetTlvLength((field - kFieldAgiLength) / 3, ar.GetUnsigned()); return true;
    case kFieldAgiValue:
    case kFieldSaiiValue:
    case kFieldTaiiValue:
        SetTlvValue((field - kFieldAgiValue) / 3, EmProto_ReadFromArchive<std::string>(ar));
        return true;
    case kFieldSegmentText: SetSegmentText(EmProto_ReadFromArchive<std::string>(ar)); return true;
    case kFieldAddressFamily: m_addressFamily = ar.GetUnsigned(); return true;
    case kFieldAddress: ar >> m_address; return true;
    default: return false;
    }
}

void ConfigL2VCMultiSegment::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_vcId;
    for (const TlvItem& tlv : m_tlvs) ar << tlv.type << tlv.length << tlv.value;
    ar << m_address << m_addressFamily << m_fecType << m_segmentFlags << m_segmentText;
}

void ConfigL2VCMultiSegment::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const unsigned version = ar.GetUnsigned();
    if (!Tree::IsReadableVersion(version, kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EVPN::ConfigL2VCMultiSegment::SerializeIn");
    }
    if (version >= 2) ConfigComponent2::SerializeIn(ar);
    ar >> m_localId >> m_vcId;
    // The identifiers and the text go through their setters: a value longer
    // than twice its length would not fit the TLV it is sent in.
    for (unsigned i = 0; i < kTlvCount; ++i) {
        const uint8_t type = EmProto_ReadFromArchive<uint8_t>(ar);
        const uint8_t length = EmProto_ReadFromArchive<uint8_t>(ar);
        const std::string value = EmProto_ReadFromArchive<std::string>(ar);
        SetTlvType(i, type);
        SetTlvLength(i, length);
        SetTlvValue(i, value);
    }
    ar >> m_address >> m_addressFamily >> m_fecType >> m_segmentFlags;
    SetSegmentText(EmProto_ReadFromArchive<std::string>(ar));
}

}  // namespace EVPN
