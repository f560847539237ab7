#include "eLDPTargetedPeer.h"

#include "eArchive.h"
#include "eLDPInterface.h"

ELDPTargetedPeer::~ELDPTargetedPeer() = default;

const EmProto_eHal::ConfigFields<ELDPTargetedPeer>& ELDPTargetedPeer::Fields()
{
    using R = ELDPTargetedPeer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPTargetedPeer::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_priorEnableState>("priorEnableState").Kept(),
        F::Member<&R::m_peerFlag>("peerFlag").Archived(3).Edit(kFieldPeerFlag),
        F::Member<&R::m_authenticationType>("authenticationType").Archived(2).Edit(kFieldAuthenticationType),
        // An edit stores the key whatever the type.
        F::Member<&R::m_authenticationKey>("authenticationKey").Archived(2).Edit(kFieldAuthenticationKey),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_address>("address").Archived(1).Edit(kFieldAddress),
        // In no archive: a listing of them would not read back.
        F::Member<&R::m_helloSetMask>("helloSetMask").Unlisted(),
        F::Member<&R::m_helloInterval>("helloInterval").Unlisted(),
        F::Member<&R::m_helloHoldTime>("helloHoldTime").Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ELDPTargetedPeer::SetEnabled(bool on)
{
    m_priorEnableState = m_enabled ? kPriorEnabled : kPriorDisabled;
    m_enabled = on;
}

bool ELDPTargetedPeer::IsEnableUnchanged() const
{
    return (m_priorEnableState == kPriorEnabled && m_enabled) || (m_priorEnableState == kPriorDisabled && !m_enabled);
}

bool ELDPTargetedPeer::HasValidAddress() const
{
    const unsigned char* bytes = m_address.GetAddressBytes();
    return (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0;
}

void ELDPTargetedPeer::SetAuthenticationKey(const std::string& key)
{
    if (m_authenticationType == kAuthenticationMd5) m_authenticationKey = key;
}

void ELDPTargetedPeer::SetHelloInterval(uint32_t seconds)
{
    m_helloInterval = seconds;
    m_helloSetMask |= kHelloIntervalSet;
}

void ELDPTargetedPeer::SetHelloHoldTime(uint32_t seconds)
{
    m_helloHoldTime = seconds;
    m_helloSetMask |= kHelloHoldTimeSet;
}
