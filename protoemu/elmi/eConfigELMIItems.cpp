#include "eConfigELMIItems.h"

#include "eArchive.h"
#include "eConfigELMIServer.h"

namespace ELMI {

namespace {

using EmProto_eHal::ConfigBase;
using EmProto_eHal::ConfigClass;

// Every class writes its component part, then its version, then its rows.
constexpr ConfigClass ItemClass(const char* reader, unsigned line)
{
    return ConfigClass{
        .readFunction = reader,
        .version = 1,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .line = line,
    };
}

// An identifier kept exactly `length` characters long.
std::string FitIdentifier(const std::string& id, size_t length)
{
    std::string fitted = id.substr(0, length);
    fitted.resize(length, '0');
    return fitted;
}

}  // namespace

// --- the CE-VLAN ID map entry ---

void ConfigELMIEvcMapEntry::SetCeVlanIdCount(uint16_t count)
{
    // The range must end at or below VLAN 4095; signed arithmetic, as a
    // first ID above 4095 read from an archive gives a negative room.
    const int32_t first = m_firstCeVlanId;
    const int32_t step = m_ceVlanIdStep == 0 ? 1 : m_ceVlanIdStep;
    int32_t n = count;
    if (first + n * step > static_cast<int32_t>(kMaxVlanId)) n = (static_cast<int32_t>(kMaxVlanId) - first) / step;
    if (n <= 0) n = 1;
    m_ceVlanIdCount = static_cast<uint16_t>(n);
}

const EmProto_eHal::ConfigFields<ConfigELMIEvcMapEntry>& ConfigELMIEvcMapEntry::Fields()
{
    using R = ConfigELMIEvcMapEntry;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ItemClass("ELMI::ConfigELMIEvcMapEntry::SerializeIn", __LINE__);
    // An edit reads a 16-bit value, then applies the limit.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_firstCeVlanId>("firstCeVlanId").Archived(1).Edit(kFieldFirstCeVlanId).Clamp(kFirstRule),
        F::Member<&R::m_ceVlanIdStep>("ceVlanIdStep").Archived(1).Edit(kFieldCeVlanIdStep).Clamp(kStepRule),
        F::Member<&R::m_ceVlanIdCount>("ceVlanIdCount")
            .Setter<&R::SetCeVlanIdCount>()
            .Archived(1)
            .Edit(kFieldCeVlanIdCount),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- the bandwidth profile ---

void ConfigELMIBwProfile::SetFlag(unsigned bit, bool on)
{
    if (bit >= kFlagCount) return;
    const uint16_t mask = static_cast<uint16_t>(1u << bit);
    m_profileFlags = static_cast<uint16_t>(on ? (m_profileFlags | mask) : (m_profileFlags & ~mask));
}

const EmProto_eHal::ConfigFields<ConfigELMIBwProfile>& ConfigELMIBwProfile::Fields()
{
    using R = ConfigELMIBwProfile;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ItemClass("ELMI::ConfigELMIBwProfile::SerializeIn", __LINE__);
#define ELMI_PROFILE_FLAG(n) \
    F::View<&R::GetFlag, &R::SetFlag, n##u>("flag" #n).Edit(kFieldFlag0 + n).Unlisted()
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_profileFlags>("profileFlags").Archived(1),
        F::Member<&R::m_cirMagnitude>("cirMagnitude").EditAs<uint32_t>().Archived(1).Edit(kFieldCirMagnitude).Clamp(kOctet),
        F::Member<&R::m_cirMultiplier>("cirMultiplier").EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldCirMultiplier)
            
            .Clamp(kCirMultiplierRule),
        F::Member<&R::m_cbsMagnitude>("cbsMagnitude").EditAs<uint32_t>().Archived(1).Edit(kFieldCbsMagnitude).Clamp(kOctet),
        F::Member<&R::m_cbsMultiplier>("cbsMultiplier").EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldCbsMultiplier)
            
            .Clamp(kOctet),
        F::Member<&R::m_eirMagnitude>("eirMagnitude").EditAs<uint32_t>().Archived(1).Edit(kFieldEirMagnitude).Clamp(kOctet),
        F::Member<&R::m_eirMultiplier>("eirMultiplier").EditAs<uint32_t>().Archived(1).Edit(kFieldEirMultiplier).Clamp(kWord),
        F::Member<&R::m_ebsMagnitude>("ebsMagnitude").EditAs<uint32_t>().Archived(1).Edit(kFieldEbsMagnitude).Clamp(kOctet),
        F::Member<&R::m_ebsMultiplier>("ebsMultiplier").EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldEbsMultiplier)
            
            .Clamp(kOctet),
        ELMI_PROFILE_FLAG(0), ELMI_PROFILE_FLAG(1), ELMI_PROFILE_FLAG(2), ELMI_PROFILE_FLAG(3),
        ELMI_PROFILE_FLAG(4), ELMI_PROFILE_FLAG(5), ELMI_PROFILE_FLAG(6), ELMI_PROFILE_FLAG(7),
        ELMI_PROFILE_FLAG(8), ELMI_PROFILE_FLAG(9), ELMI_PROFILE_FLAG(10),
    };
#undef ELMI_PROFILE_FLAG
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- the UNI ---

ConfigELMIUni::ConfigELMIUni()
{
    m_bwProfiles.SetName("BwProfileList");
    m_bwProfiles.SetLocalId(kBwProfileListId);
    AdoptLists();
}

void ConfigELMIUni::AdoptLists() { m_bwProfiles.SetParent(this); }

void ConfigELMIUni::SetCeVlanEvcMapType(uint32_t type)
{
    const uint8_t low = static_cast<uint8_t>(type);
    const uint8_t stored = low == kAllToOneBundling ? 0 : (low == kNoBundling ? 1 : 2);
    m_mapFlags = static_cast<uint8_t>((m_mapFlags & ~0x07u) | stored);
}

void ConfigELMIUni::SetUniIdLength(uint32_t length)
{
    m_uniIdLength = static_cast<uint8_t>(kIdLengthRule(length));
    m_uniId = FitIdentifier(m_uniId, m_uniIdLength);
}

void ConfigELMIUni::SetUniId(const std::string& id) { m_uniId = FitIdentifier(id, m_uniIdLength); }

uint32_t ConfigELMIUni::AddBwProfile(const ConfigELMIBwProfile& profile)
{
    return m_bwProfiles.GetIDAt(m_bwProfiles.AddCopy(profile));
}

const EmProto_eHal::ConfigFields<ConfigELMIUni>& ConfigELMIUni::Fields()
{
    using R = ConfigELMIUni;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ItemClass("ELMI::ConfigELMIUni::SerializeIn", __LINE__);
    // Read as stored: an identifier need not have its length member's
    // length in an archive.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_mapFlags>("mapFlags").Archived(1),
        F::Member<&R::m_uniIdLength>("uniIdLength")
            .Setter<&R::SetUniIdLength>().EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldUniIdLength)
            
            .Clamp(kIdLengthRule),
        F::Member<&R::m_uniId>("uniId").Setter<&R::SetUniId>().Archived(1).Edit(kFieldUniId),
        F::Member<&R::m_bwProfiles>("BwProfileList").Archived(1).Edit(kFieldBwProfiles),
        F::View<&R::GetCeVlanEvcMapType, &R::SetCeVlanEvcMapType>("ceVlanEvcMapType").EditAs<uint32_t>()
            .Edit(kFieldMapType)
            
            .Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- the EVC ---

ConfigELMIEvc::ConfigELMIEvc()
{
    m_mapEntries.SetName("EvcMapEntryList");
    m_mapEntries.SetLocalId(kMapEntryListId);
    m_bwProfiles.SetName("BwProfileList");
    m_bwProfiles.SetLocalId(kBwProfileListId);
    AdoptLists();
}

void ConfigELMIEvc::AdoptLists()
{
    m_mapEntries.SetParent(this);
    m_bwProfiles.SetParent(this);
}

void ConfigELMIEvc::SetEvcType(uint32_t type)
{
    const uint8_t value = type == kMultipointToMultipoint ? uint8_t{kMultipointToMultipoint} : uint8_t{kPointToPoint};
    m_flags = static_cast<uint8_t>((m_flags & ~0x07u) | value);
}

void ConfigELMIEvc::SetEvcStatus(uint32_t status)
{
    const uint8_t value = status <= kNewPartiallyActive ? static_cast<uint8_t>(status) : uint8_t{kNotActive};
    m_flags = static_cast<uint8_t>((m_flags & ~0x38u) | (value << 3));
}

void ConfigELMIEvc::SetEvcIdLength(uint32_t length)
{
    m_evcIdLength = static_cast<uint8_t>(kIdLengthRule(length));
    m_evcId = FitIdentifier(m_evcId, m_evcIdLength);
}

void ConfigELMIEvc::SetEvcId(const std::string& id) { m_evcId = FitIdentifier(id, m_evcIdLength); }

uint32_t ConfigELMIEvc::AddEvcMapEntry(const ConfigELMIEvcMapEntry& entry)
{
    return m_mapEntries.GetIDAt(m_mapEntries.AddCopy(entry));
}

uint32_t ConfigELMIEvc::AddBwProfile(const ConfigELMIBwProfile& profile)
{
    return m_bwProfiles.GetIDAt(m_bwProfiles.AddCopy(profile));
}

const EmProto_eHal::ConfigFields<ConfigELMIEvc>& ConfigELMIEvc::Fields()
{
    using R = ConfigELMIEvc;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ItemClass("ELMI::ConfigELMIEvc::SerializeIn", __LINE__);
    // The type and status edits read an 8-bit value.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_flags>("flags").Archived(1),
        F::Member<&R::m_referenceId>("evcReferenceId").EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldReferenceId)
            
            .Clamp(kReferenceRule),
        F::Member<&R::m_evcIdLength>("evcIdLength")
            .Setter<&R::SetEvcIdLength>().EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldEvcIdLength)
            
            .Clamp(kIdLengthRule),
        F::Member<&R::m_evcId>("evcId").Setter<&R::SetEvcId>().Archived(1).Edit(kFieldEvcId),
        F::Member<&R::m_mapEntries>("EvcMapEntryList").Archived(1).Edit(kFieldMapEntries),
        F::Member<&R::m_bwProfiles>("BwProfileList").Archived(1).Edit(kFieldBwProfiles),
        F::View<&R::GetEvcType, &R::SetEvcType>("evcType").EditAs<uint8_t>().Edit(kFieldType).Unlisted(),
        F::View<&R::GetEvcStatus, &R::SetEvcStatus>("evcStatus").EditAs<uint8_t>().Edit(kFieldStatus).Unlisted(),
        F::View<&R::GetDefaultEvc, &R::SetDefaultEvc>("defaultEvc").Edit(kFieldDefaultEvc).Unlisted(),
        F::View<&R::GetUntaggedPriorityTagged, &R::SetUntaggedPriorityTagged>("untaggedPriorityTagged")
            .Edit(kFieldUntaggedPriorityTagged)
            .Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- the LMI ---

ConfigELMILmi::ConfigELMILmi()
{
    m_evcs.SetName("EvcList");
    m_evcs.SetLocalId(kEvcListId);
    m_unis.SetName("UniList");
    m_unis.SetLocalId(kUniListId);
    AdoptLists();
}

void ConfigELMILmi::AdoptLists()
{
    m_evcs.SetParent(this);
    m_unis.SetParent(this);
}

const ELMIHooksHolder* ConfigELMILmi::GetServerHooks() const
{
    const ConfigELMIServer* server = EmProto_eHal::ListOwner<ConfigELMIServer>(*this);
    return server != nullptr ? server->GetHooks() : nullptr;
}

void ConfigELMILmi::SetEnabled(bool enabled)
{
    NotifyHooks([&](EELMIServerHooks& h) { h.OnLmiEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigELMILmi::SetInterfaceId(uint32_t id)
{
    NotifyHooks([&](EELMIServerHooks& h) { h.OnLmiInterfaceChanged(*this, id); });
    m_interfaceId = id;
}

void ConfigELMILmi::SetOverride(OverrideBit bit, bool on)
{
    m_overrideFlags = static_cast<uint8_t>(on ? (m_overrideFlags | bit) : (m_overrideFlags & ~bit));
}

uint32_t ConfigELMILmi::AddEvc(const ConfigELMIEvc& evc) { return m_evcs.GetIDAt(m_evcs.AddCopy(evc)); }

uint32_t ConfigELMILmi::AddUni(const ConfigELMIUni& uni) { return m_unis.GetIDAt(m_unis.AddCopy(uni)); }

const EmProto_eHal::ConfigFields<ConfigELMILmi>& ConfigELMILmi::Fields()
{
    using R = ConfigELMILmi;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ItemClass("ELMI::ConfigELMILmi::SerializeIn", __LINE__);
    // The seven 8-bit values come first, as the daemon's LMI message copies
    // them. Edits read 32-bit values, except the protocol-version override,
    // which keeps the low 8 bits of its token.
#define ELMI_LMI_OCTET(member, name, field, rule) \
    F::Member<&R::member>(name).EditAs<uint32_t>().Archived(1).Edit(field).Clamp(rule)
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_overrideFlags>("overrideFlags").Archived(1),
        ELMI_LMI_OCTET(m_protocolVersion, "protocolVersion", kFieldProtocolVersion, kOctet),
        ELMI_LMI_OCTET(m_sendSequenceNumber, "sendSequenceNumber", kFieldSendSequenceNumber, kOctet),
        ELMI_LMI_OCTET(m_receiveSequenceNumber, "receiveSequenceNumber", kFieldReceiveSequenceNumber, kOctet),
        ELMI_LMI_OCTET(m_statusCounterN393, "statusCounterN393", kFieldStatusCounterN393, kN393Rule),
        ELMI_LMI_OCTET(m_pollingTimerT391, "pollingTimerT391", kFieldPollingTimerT391, kTimerRule),
        ELMI_LMI_OCTET(m_pollingVerificationTimerT392, "pollingVerificationTimerT392",
                       kFieldPollingVerificationTimerT392, kTimerRule),
        F::Member<&R::m_dataInstance>("dataInstance").Archived(1).Edit(kFieldDataInstance),
        F::Member<&R::m_pollingCounterN391>("pollingCounterN391")
            .Archived(1)
            .Edit(kFieldPollingCounterN391)
            .Clamp(kN391Rule),
        // An edit tells the observers; an archive read stores it as it is.
        F::Member<&R::m_interfaceId>("interfaceId").Setter<&R::SetInterfaceId>().Archived(1).Edit(kFieldInterfaceId),
        F::Member<&R::m_evcs>("EvcList").Archived(1).Edit(kFieldEvcs),
        F::Member<&R::m_unis>("UniList").Archived(1).Edit(kFieldUnis),
        F::Edited<&R::SetEnabled>("enabled").Edit(kFieldEnabled),
        F::Edited<&R::SetEnabled>("enabled").Edit(kFieldEnabledToo),
        F::View<&R::GetOverride, &R::SetOverride, kOverrideProtocolVersion>("overrideProtocolVersion").EditAs<uint8_t>()
            .Edit(kFieldOverrideProtocolVersion)
            
            .Unlisted(),
        F::View<&R::GetOverride, &R::SetOverride, kOverrideSendSequenceNumber>("overrideSendSequenceNumber")
            .Edit(kFieldOverrideSendSequenceNumber)
            .Unlisted(),
        F::View<&R::GetOverride, &R::SetOverride, kOverrideReceiveSequenceNumber>("overrideReceiveSequenceNumber")
            .Edit(kFieldOverrideReceiveSequenceNumber)
            .Unlisted(),
        F::View<&R::GetOverride, &R::SetOverride, kOverrideDataInstance>("overrideDataInstance")
            .Edit(kFieldOverrideDataInstance)
            .Unlisted(),
        F::View<&R::GetOverride, &R::SetOverride, kOptionFlag>("optionFlag").Edit(kFieldOptionFlag).Unlisted(),
    };
#undef ELMI_LMI_OCTET
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace ELMI
