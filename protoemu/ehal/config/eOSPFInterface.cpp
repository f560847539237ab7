#include "eOSPFInterface.h"

#include "eArchive.h"

void EOSPFLearnedLSAsFilter::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_lsaTypes;
}

void EOSPFLearnedLSAsFilter::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_lsaTypes;
}

void EOSPFInterface::Reset()
{
    static const unsigned char kNoRouter[4] = {0, 0, 0, 0};
    m_fastHello = 0;
    m_helloMultiplier = 4;
    m_helloInterval = 10;
    m_deadInterval = 40;
    m_priority = 2;
    m_options = kOptionE;
    m_areaId = 0;
    m_linkType = 2;
    m_authenticationMethod = kAuthNone;
    m_neighborRouterId.Assign(kNoRouter, 4);
    m_authenticationPassword.Reset();
    m_learnedLSAsFilter = EOSPFLearnedLSAsFilter();
    m_advertiseNetworkRange = 0;
    m_md5KeyId = 1;
    m_validateReceivedMTUSize = 1;
    m_registeredWithBFD = 0;
}

void EOSPFInterface::SetHelloInterval(uint32_t seconds)
{
    // The hello packet carries the interval in 16 bits (RFC 2328 A.3.2).
    m_helloInterval = seconds > 65535 ? 65535 : seconds;
}

void EOSPFInterface::SetDeadInterval(uint32_t seconds)
{
    m_deadInterval = m_fastHello ? 1 : seconds;
}

void EOSPFInterface::SetPriority(uint32_t priority)
{
    m_priority = priority > 255 ? 255 : priority;
}

void EOSPFInterface::SetOptions(uint32_t options)
{
    m_options = options;
    // N/P only in a non-backbone NSSA area, whose routers clear E
    // (RFC 3101 section 2.4).
    if (m_areaId == 0 || (options & kOptionE) != 0) {
        m_options &= ~kOptionNP;
    }
}

void EOSPFInterface::SetAreaID(uint32_t area)
{
    m_areaId = area;
    if (area == 0) {
        m_options &= ~kOptionNP;
    }
}

void EOSPFInterface::SetMD5AuthenticationKeyId(uint32_t keyId)
{
    if (m_authenticationMethod == kAuthMD5) {
        m_md5KeyId = static_cast<uint8_t>(keyId > 255 ? 255 : keyId);
    }
}

void EOSPFInterface::SetFastHelloEnabled(unsigned char on)
{
    m_fastHello = on;
    if (on != 0) {
        m_deadInterval = 1;
    }
}

void EOSPFInterface::SetHelloMultiplier(uint8_t multiplier)
{
    if (multiplier > 20) {
        m_helloMultiplier = 20;
    } else if (multiplier < 2) {
        m_helloMultiplier = 2;
    } else {
        m_helloMultiplier = multiplier;
    }
}

void EOSPFInterface::SetLinkType(int32_t type)
{
    if (!IsConnected()) {
        m_linkType = type;
    }
}

void EOSPFInterface::SetAdvertiseNetworkRange(unsigned char on)
{
    if (!IsConnected()) {
        m_advertiseNetworkRange = on;
    }
}

void EOSPFInterface::SetValidateReceivedMTUSize(unsigned char on)
{
    if (IsConnected()) {
        m_validateReceivedMTUSize = on;
    }
}

void EOSPFInterface::SetAuthenticationPassword(const EmProto_EUID& password)
{
    if (m_authenticationMethod == kAuthSimplePassword) {
        m_authenticationPassword = password;
    }
}

void EOSPFInterface::SetNeighborRouterID(const EmProto_EBlob& routerId)
{
    if (!IsConnected()) {
        m_neighborRouterId = routerId;
    }
}

bool EOSPFInterface::ApplyFieldEdit(int field, EmProto_EArchive& ar)
{
    switch (field) {
    case 3: SetHelloInterval(ar.GetUnsigned()); return true;
    case 4: SetDeadInterval(ar.GetUnsigned()); return true;
    case 5: SetPriority(ar.GetUnsigned()); return true;
    case 6: SetOptions(ar.GetUnsigned()); return true;
    case 7: SetAreaID(ar.GetUnsigned()); return true;
    case 8: SetLinkType(ar.GetSigned()); return true;
    case 9: SetAdvertiseNetworkRange(ar.GetUnsigned() != 0); return true;
    case 10: SetValidateReceivedMTUSize(ar.GetUnsigned() != 0); return true;
    case 11: {
        EmProto_EBlob routerId;
        ar >> routerId;
        SetNeighborRouterID(routerId);
        return true;
    }
    case 12: {
        EOSPFLearnedLSAsFilter filter;
        ar >> filter;
        SetLearnedLSAsFilter(filter);
        return true;
    }
    case 13: SetAuthenticationMethod(ar.GetSigned()); return true;
    case 14: {
        EmProto_EUID password;
        ar >> password;
        SetAuthenticationPassword(password);
        return true;
    }
    case 15: SetMD5AuthenticationKeyId(ar.GetUnsigned()); return true;
    case 18: SetRegisteredWithBFD(ar.GetUnsigned() != 0); return true;
    case 19: SetFastHelloEnabled(ar.GetUnsigned() != 0); return true;
    case 20: SetHelloMultiplier(static_cast<uint8_t>(ar.GetUnsigned())); return true;
    default: return false;
    }
}
