#include "eLSPOAMTriggerAttributes.h"

#include "eArchive.h"

namespace LSPOAM {

namespace {

EmProto_EIPAddress Loopback(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

}  // namespace

// ---- pause/resume echo replies ----

void ELSPOAMPauseResumeReplyTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const { ar << m_pauseResume; }

void ELSPOAMPauseResumeReplyTriggerAttribute::SerializeIn(EmProto_EArchive& ar) { ar >> m_pauseResume; }

// ---- triggered ping ----

ELSPOAMSendTriggeredPingTriggerAttribute::ELSPOAMSendTriggeredPingTriggerAttribute()
    : m_destinationAddress(Loopback("127.0.0.1"))
{
}

void ELSPOAMSendTriggeredPingTriggerAttribute::SetPadTlvLength(uint32_t length)
{
    m_padTlvLength = length == 0 ? 1 : (length > 65535 ? 65535 : length);
}

void ELSPOAMSendTriggeredPingTriggerAttribute::SetDestinationAddress(const EmProto_EIPAddress& address)
{
    unsigned char bytes[4];
    bytes[0] = m_destinationAddress.GetAddressBytes()[0];
    for (int i = 1; i < 4; ++i) bytes[i] = address.GetAddressBytes()[i];
    m_destinationAddress.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

void ELSPOAMSendTriggeredPingTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_validateFec << m_reservedFlag << m_includePadTlv << m_includeVendorTlv << m_echoResponseTimeout
       << m_vendorTlvValue << m_padTlvLength;
    m_destinationAddress.SerializeOut(ar);
    ar << m_replyMode << m_padTlvReplyAction;
}

void ELSPOAMSendTriggeredPingTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_validateFec >> m_reservedFlag >> m_includePadTlv >> m_includeVendorTlv >> m_echoResponseTimeout >>
        m_vendorTlvValue >> m_padTlvLength;
    m_destinationAddress.SerializeIn(ar);
    ar >> m_replyMode >> m_padTlvReplyAction;
}

// ---- set/reset echo return code ----

void ELSPOAMSetResetEchoReturnCodeTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_returnSubCode << m_setReturnCode << m_returnCode;
}

void ELSPOAMSetResetEchoReturnCodeTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_returnSubCode >> m_setReturnCode >> m_returnCode;
}

// ---- BFD pause/resume ----

void ELSPOAMPauseResumeBFDPDUTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_pauseResume << m_direction;
}

void ELSPOAMPauseResumeBFDPDUTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_pauseResume >> m_direction;
}

// ---- traceroute ----

ELSPOAMTraceRouteTriggerAttribute::ELSPOAMTraceRouteTriggerAttribute() : m_dsIpAddress(Loopback("127.0.0.1")) {}

void ELSPOAMTraceRouteTriggerAttribute::SetDsAddressType(uint8_t type)
{
    const bool wasIPv6 = IsDsAddressIPv6();
    m_dsAddressType = type;
    if (wasIPv6 != IsDsAddressIPv6()) m_dsIpAddress = Loopback(IsDsAddressIPv6() ? "0::1" : "127.0.0.1");
}

void ELSPOAMTraceRouteTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_includeDsmapTlv << m_dsFlagI << m_dsFlagN << m_maxHops << m_dsInterfaceIndex;
    m_dsInterfaceAddress.SerializeOut(ar);
    m_dsIpAddress.SerializeOut(ar);
    ar << m_dsAddressType;
}

void ELSPOAMTraceRouteTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_includeDsmapTlv >> m_dsFlagI >> m_dsFlagN >> m_maxHops >> m_dsInterfaceIndex;
    m_dsInterfaceAddress.SerializeIn(ar);
    m_dsIpAddress.SerializeIn(ar);
    ar >> m_dsAddressType;
}

// ---- trigger items ----

void ELSPOAMLearnedTriggerItem::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_tunnelId << m_auxValue1 << m_auxValue2;
}

void ELSPOAMLearnedTriggerItem::SerializeIn(EmProto_EArchive& ar) { ar >> m_tunnelId >> m_auxValue1 >> m_auxValue2; }

EmProto_EArchive& SerializeOut(EmProto_EArchive& ar, const ELSPOAMLearnedTriggerItemList& items)
{
    return ::SerializeOut(ar, items);
}

EmProto_EArchive& SerializeIn(EmProto_EArchive& ar, ELSPOAMLearnedTriggerItemList& items)
{
    return ::SerializeIn(ar, items);
}

// ---- trigger set ----

bool ELSPOAMTriggerSet::Select(uint32_t bit, bool on)
{
    if ((bit & kSelectMask) == 0) return false;
    if (!on) {
        m_selection &= ~bit;
        return true;
    }
    if (bit == kSelect10 && IsSelected(kSelect2)) return false;
    if (bit == kSelect2) m_selection &= ~kSelect10;
    m_selection |= bit;
    return true;
}

}  // namespace LSPOAM
