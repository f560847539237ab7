#include "eRSVPConfigRROItem.h"

#include "eArchive.h"

bool ERSVPConfigRROItem::operator==(const ERSVPConfigRROItem& other) const
{
    return m_entryType == other.m_entryType && m_address == other.m_address && m_label == other.m_label &&
           m_labelCType == other.m_labelCType && m_localProtectionAvailable == other.m_localProtectionAvailable &&
           m_localProtectionInUse == other.m_localProtectionInUse && m_globalLabel == other.m_globalLabel &&
           m_bandwidthProtection == other.m_bandwidthProtection && m_nodeProtection == other.m_nodeProtection;
}

uint8_t ERSVPConfigRROItem::GetSubObjectFlags() const
{
    if (m_entryType == kEntryLabel) return m_globalLabel ? kFlagGlobalLabel : 0;
    uint8_t flags = 0;
    if (m_localProtectionAvailable) flags |= kFlagLocalProtectionAvailable;
    if (m_localProtectionInUse) flags |= kFlagLocalProtectionInUse;
    if (m_bandwidthProtection) flags |= kFlagBandwidthProtection;
    if (m_nodeProtection) flags |= kFlagNodeProtection;
    return flags;
}

void ERSVPConfigRROItem::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << m_bandwidthProtection << m_nodeProtection;
    ar.PutSigned(m_entryType);
    if (m_entryType == kEntryAddress) {
        m_address.SerializeOut(ar);
        ar << m_localProtectionAvailable << m_localProtectionInUse;
    } else if (m_entryType == kEntryLabel) {
        ar << m_label << m_labelCType << m_globalLabel;
    }
}

void ERSVPConfigRROItem::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (version != static_cast<unsigned>(kVersion) && version != static_cast<unsigned>(kVersionWithoutProtection)) {
        EMPROTO_SERIALIZE_ERROR("ERSVPConfigRROItem::SerializeIn");
    }
    if (version == static_cast<unsigned>(kVersion)) {
        ar >> m_bandwidthProtection >> m_nodeProtection;
    }
    m_entryType = ar.GetSigned();
    if (m_entryType == kEntryAddress) {
        m_address.SerializeIn(ar);
        ar >> m_localProtectionAvailable >> m_localProtectionInUse;
    } else if (m_entryType == kEntryLabel) {
        ar >> m_label >> m_labelCType >> m_globalLabel;
    }
}
