// The E-LMI configuration below the root (MEF 16): an LMI on an emulated
// interface of the port (ConfigELMILmi) with its EVCs ("EvcList", 117) and
// UNIs ("UniList", 118); an EVC with its CE-VLAN ID map entries
// ("EvcMapEntryList", 108) and bandwidth profiles ("BwProfileList", 109); a
// UNI with its bandwidth profiles ("BwProfileList", 104).
//
// Edits clamp their values to the standard's ranges; archive reads store
// values as read. Only an LMI tells the root's observers of its changes,
// and only while it sits in a root's LMI list.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eELMIServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace ELMI {

// Items of a component class written as a field table: copies take every
// row, the lists keep their own ids and parents.
#define ELMI_CONFIG_ITEM_BASICS(Class)          \
    EMPROTO_CONFIG_FIELD_COMPONENT(Class)       \
    void Reset() { Fields().Reset(*this); }     \
    static const EmProto_eHal::ConfigFields<Class>& Fields()

// A range of CE-VLAN IDs mapped to an EVC: first, step, count.
class ConfigELMIEvcMapEntry : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kMaxVlanId = 4095;
    enum Field : uint32_t { kFieldFirstCeVlanId = 101, kFieldCeVlanIdStep = 102, kFieldCeVlanIdCount = 103 };
    static constexpr EmProto_eHal::FieldClamp kFirstRule{.min = 1, .max = kMaxVlanId};
    static constexpr EmProto_eHal::FieldClamp kStepRule{.min = 1, .max = 4094};

    ConfigELMIEvcMapEntry() = default;
    ELMI_CONFIG_ITEM_BASICS(ConfigELMIEvcMapEntry);

    uint16_t GetFirstCeVlanId() const { return m_firstCeVlanId; }
    void SetFirstCeVlanId(uint16_t id) { m_firstCeVlanId = kFirstRule(id); }
    uint16_t GetCeVlanIdStep() const { return m_ceVlanIdStep; }
    void SetCeVlanIdStep(uint16_t step) { m_ceVlanIdStep = kStepRule(step); }
    uint16_t GetCeVlanIdCount() const { return m_ceVlanIdCount; }
    // At most as many IDs as fit below 4096 from the first in its steps,
    // at least 1; a step of 0 (only an archive gives one) counts as 1.
    void SetCeVlanIdCount(uint16_t count);

private:
    uint16_t m_firstCeVlanId = 1;
    uint16_t m_ceVlanIdStep = 1;
    uint16_t m_ceVlanIdCount = 1;
};

// A bandwidth profile (MEF 10): CIR, CBS, EIR and EBS as magnitude and
// multiplier, and eleven flag bits the daemon reads.
class ConfigELMIBwProfile : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr unsigned kFlagCount = 11;
    enum Field : uint32_t {
        kFieldFlag0 = 101,  // 101 + n sets or clears flag bit n
        kFieldCirMagnitude = 112,
        kFieldCirMultiplier = 113,
        kFieldCbsMagnitude = 114,
        kFieldCbsMultiplier = 115,
        kFieldEirMagnitude = 116,
        kFieldEirMultiplier = 117,
        kFieldEbsMagnitude = 118,
        kFieldEbsMultiplier = 119,
    };
    static constexpr EmProto_eHal::FieldClamp kOctet{.max = 0xFF};
    static constexpr EmProto_eHal::FieldClamp kWord{.max = 0xFFFF};
    static constexpr EmProto_eHal::FieldClamp kCirMultiplierRule{.min = 1, .max = 0xFFFF};

    ConfigELMIBwProfile() = default;
    ELMI_CONFIG_ITEM_BASICS(ConfigELMIBwProfile);

    uint16_t GetProfileFlags() const { return m_profileFlags; }
    bool GetFlag(unsigned bit) const { return bit < kFlagCount && (m_profileFlags & (1u << bit)) != 0; }
    void SetFlag(unsigned bit, bool on);
    uint16_t GetCirMultiplier() const { return m_cirMultiplier; }
    void SetCirMultiplier(uint32_t v) { m_cirMultiplier = static_cast<uint16_t>(kCirMultiplierRule(v)); }
    uint8_t GetCirMagnitude() const { return m_cirMagnitude; }
    void SetCirMagnitude(uint32_t v) { m_cirMagnitude = static_cast<uint8_t>(kOctet(v)); }
    uint8_t GetCbsMagnitude() const { return m_cbsMagnitude; }
    void SetCbsMagnitude(uint32_t v) { m_cbsMagnitude = static_cast<uint8_t>(kOctet(v)); }
    uint8_t GetCbsMultiplier() const { return m_cbsMultiplier; }
    void SetCbsMultiplier(uint32_t v) { m_cbsMultiplier = static_cast<uint8_t>(kOctet(v)); }
    uint8_t GetEirMagnitude() const { return m_eirMagnitude; }
    void SetEirMagnitude(uint32_t v) { m_eirMagnitude = static_cast<uint8_t>(kOctet(v)); }
    // 0 stays 0: no excess rate.
    uint16_t GetEirMultiplier() const { return m_eirMultiplier; }
    void SetEirMultiplier(uint32_t v) { m_eirMultiplier = static_cast<uint16_t>(kWord(v)); }
    uint8_t GetEbsMagnitude() const { return m_ebsMagnitude; }
    void SetEbsMagnitude(uint32_t v) { m_ebsMagnitude = static_cast<uint8_t>(kOctet(v)); }
    uint8_t GetEbsMultiplier() const { return m_ebsMultiplier; }
    void SetEbsMultiplier(uint32_t v) { m_ebsMultiplier = static_cast<uint8_t>(kOctet(v)); }

private:
    uint16_t m_profileFlags = 0;
    uint16_t m_cirMultiplier = 1;
    uint8_t m_cirMagnitude = 1;
    uint8_t m_cbsMagnitude = 1;
    uint8_t m_cbsMultiplier = 1;
    uint8_t m_eirMagnitude = 1;
    uint16_t m_eirMultiplier = 1;
    uint8_t m_ebsMagnitude = 1;
    uint8_t m_ebsMultiplier = 1;
};

using BwProfileList = EmProto_eHal::EUniqueIDMapComponent<ConfigELMIBwProfile>;

// A UNI as the LMI reports it: its identifier and CE-VLAN ID/EVC map type.
class ConfigELMIUni : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kBwProfileListId = 104;
    static constexpr uint32_t kMaxIdLength = 64;
    // MEF 16 5.5.3.2: the CE-VLAN ID/EVC map type.
    enum MapType : uint32_t { kAllToOneBundling = 1, kNoBundling = 2, kBundling = 3 };
    enum Field : uint32_t {
        kFieldMapType = 101,
        kFieldUniIdLength = 102,
        kFieldUniId = 103,
        kFieldBwProfiles = kBwProfileListId,
    };
    static constexpr EmProto_eHal::FieldClamp kIdLengthRule{.min = 1, .max = kMaxIdLength};

    ConfigELMIUni();
    ELMI_CONFIG_ITEM_BASICS(ConfigELMIUni);

    // 1, 2 or 3.
    uint32_t GetCeVlanEvcMapType() const { return (m_mapFlags & 0x07u) + 1; }
    // 1 all-to-one bundling, 2 no bundling, anything else bundling.
    void SetCeVlanEvcMapType(uint32_t type);
    uint8_t GetMapFlags() const { return m_mapFlags; }
    uint8_t GetUniIdLength() const { return m_uniIdLength; }
    // 1..64; the identifier is then cut or padded with '0' to it.
    void SetUniIdLength(uint32_t length);
    const std::string& GetUniId() const { return m_uniId; }
    // Cut or padded with '0' to the identifier length.
    void SetUniId(const std::string& id);

    uint32_t AddBwProfile(const ConfigELMIBwProfile& profile);
    bool EraseBwProfile(uint32_t id) { return m_bwProfiles.EraseByID(id); }
    bool ModifyBwProfile(uint32_t id, const ConfigELMIBwProfile& profile) { return m_bwProfiles.ModifyByID(id, profile); }
    BwProfileList& GetBwProfileList() { return m_bwProfiles; }
    const BwProfileList& GetBwProfileList() const { return m_bwProfiles; }

private:
    void AdoptLists();

    uint8_t m_mapFlags = 0;  // bits 0-2: the map type minus 1; bits 3-7 kept as they come
    uint8_t m_uniIdLength = 1;
    std::string m_uniId = "0";
    BwProfileList m_bwProfiles;
};

// An EVC of an LMI (MEF 16 5.5.3.3): type, status, reference and
// identifier, with its CE-VLAN ID map entries and bandwidth profiles.
class ConfigELMIEvc : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kMapEntryListId = 108;
    static constexpr uint32_t kBwProfileListId = 109;
    static constexpr uint32_t kMaxIdLength = 100;
    enum Type : uint8_t { kPointToPoint = 0, kMultipointToMultipoint = 1 };
    // MEF 16 5.5.3.3.3: the EVC status values.
    enum Status : uint8_t {
        kNotActive = 0,
        kNewNotActive = 1,
        kActive = 2,
        kNewActive = 3,
        kPartiallyActive = 4,
        kNewPartiallyActive = 5,
    };
    enum Field : uint32_t {
        kFieldType = 101,
        kFieldStatus = 102,
        kFieldDefaultEvc = 103,
        kFieldUntaggedPriorityTagged = 104,
        kFieldReferenceId = 105,
        kFieldEvcIdLength = 106,
        kFieldEvcId = 107,
        kFieldMapEntries = kMapEntryListId,
        kFieldBwProfiles = kBwProfileListId,
    };
    static constexpr EmProto_eHal::FieldClamp kReferenceRule{.max = 0xFFFF};
    static constexpr EmProto_eHal::FieldClamp kIdLengthRule{.min = 1, .max = kMaxIdLength};

    using MapEntryList = EmProto_eHal::EUniqueIDMapComponent<ConfigELMIEvcMapEntry>;

    ConfigELMIEvc();
    ELMI_CONFIG_ITEM_BASICS(ConfigELMIEvc);

    // Bits 0-2 type, 3-5 status, 6 default EVC, 7 untagged/priority tagged.
    uint8_t GetFlags() const { return m_flags; }
    uint8_t GetEvcType() const { return m_flags & 0x07u; }
    // 1 multipoint-to-multipoint, anything else point-to-point.
    void SetEvcType(uint32_t type);
    uint8_t GetEvcStatus() const { return (m_flags >> 3) & 0x07u; }
    // 0..5; anything else is "not active".
    void SetEvcStatus(uint32_t status);
    bool GetDefaultEvc() const { return (m_flags & 0x40u) != 0; }
    void SetDefaultEvc(bool on) { SetBit(0x40u, on); }
    bool GetUntaggedPriorityTagged() const { return (m_flags & 0x80u) != 0; }
    void SetUntaggedPriorityTagged(bool on) { SetBit(0x80u, on); }
    uint16_t GetEvcReferenceId() const { return m_referenceId; }
    void SetEvcReferenceId(uint32_t id) { m_referenceId = static_cast<uint16_t>(kReferenceRule(id)); }
    uint8_t GetEvcIdLength() const { return m_evcIdLength; }
    // 1..100; the identifier is then cut or padded with '0' to it.
    void SetEvcIdLength(uint32_t length);
    const std::string& GetEvcId() const { return m_evcId; }
    void SetEvcId(const std::string& id);

    uint32_t AddEvcMapEntry(const ConfigELMIEvcMapEntry& entry);
    uint32_t AddBwProfile(const ConfigELMIBwProfile& profile);
    bool EraseEvcMapEntry(uint32_t id) { return m_mapEntries.EraseByID(id); }
    bool EraseBwProfile(uint32_t id) { return m_bwProfiles.EraseByID(id); }
    bool ModifyEvcMapEntry(uint32_t id, const ConfigELMIEvcMapEntry& entry) { return m_mapEntries.ModifyByID(id, entry); }
    bool ModifyBwProfile(uint32_t id, const ConfigELMIBwProfile& profile) { return m_bwProfiles.ModifyByID(id, profile); }
    MapEntryList& GetEvcMapEntryList() { return m_mapEntries; }
    const MapEntryList& GetEvcMapEntryList() const { return m_mapEntries; }
    BwProfileList& GetBwProfileList() { return m_bwProfiles; }
    const BwProfileList& GetBwProfileList() const { return m_bwProfiles; }

private:
    void SetBit(uint8_t bit, bool on) { m_flags = static_cast<uint8_t>(on ? (m_flags | bit) : (m_flags & ~bit)); }
    void AdoptLists();

    uint8_t m_flags = kNewActive << 3;
    uint16_t m_referenceId = 1;
    uint8_t m_evcIdLength = 1;
    std::string m_evcId = "0";
    MapEntryList m_mapEntries;
    BwProfileList m_bwProfiles;
};

// One LMI (E-LMI protocol instance) on an emulated interface of the port:
// its MEF 16 timers and counters, the values the tester may override, its
// EVCs and UNIs.
class ConfigELMILmi : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kEvcListId = 117;
    static constexpr uint32_t kUniListId = 118;
    enum OverrideBit : uint8_t {
        kOverrideProtocolVersion = 0x01,
        kOverrideSendSequenceNumber = 0x02,
        kOverrideReceiveSequenceNumber = 0x04,
        kOverrideDataInstance = 0x08,
        kOptionFlag = 0x10,
    };
    enum Field : uint32_t {
        kFieldEnabled = 101,
        kFieldInterfaceId = 102,
        kFieldOverrideProtocolVersion = 103,
        kFieldProtocolVersion = 104,
        kFieldOverrideSendSequenceNumber = 105,
        kFieldSendSequenceNumber = 106,
        kFieldOverrideReceiveSequenceNumber = 107,
        kFieldReceiveSequenceNumber = 108,
        kFieldOverrideDataInstance = 109,
        kFieldDataInstance = 110,
        kFieldPollingCounterN391 = 111,
        kFieldStatusCounterN393 = 112,
        kFieldPollingTimerT391 = 113,
        kFieldOptionFlag = 114,
        kFieldPollingVerificationTimerT392 = 115,
        kFieldEnabledToo = 116,
        kFieldEvcs = kEvcListId,
        kFieldUnis = kUniListId,
    };
    // MEF 16 table 10: the counters and timers.
    static constexpr EmProto_eHal::FieldClamp kOctet{.max = 0xFF};
    static constexpr EmProto_eHal::FieldClamp kN393Rule{.min = 2, .max = 10};
    static constexpr EmProto_eHal::FieldClamp kTimerRule{.min = 5, .max = 30};
    static constexpr EmProto_eHal::FieldClamp kN391Rule{.min = 1, .max = 65000};

    using EvcList = EmProto_eHal::EUniqueIDMapComponent<ConfigELMIEvc>;
    using UniList = EmProto_eHal::EUniqueIDMapComponent<ConfigELMIUni>;

    ConfigELMILmi();
    ELMI_CONFIG_ITEM_BASICS(ConfigELMILmi);

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    // The root's observers, through the LMI's list and the root; null when
    // the LMI sits in no root (a copy, a temporary).
    const ELMIHooksHolder* GetServerHooks() const;

    uint8_t GetOverrideFlags() const { return m_overrideFlags; }
    bool GetOverride(OverrideBit bit) const { return (m_overrideFlags & bit) != 0; }
    void SetOverride(OverrideBit bit, bool on);
    uint8_t GetProtocolVersion() const { return m_protocolVersion; }
    void SetProtocolVersion(uint32_t v) { m_protocolVersion = static_cast<uint8_t>(kOctet(v)); }
    uint8_t GetSendSequenceNumber() const { return m_sendSequenceNumber; }
    void SetSendSequenceNumber(uint32_t v) { m_sendSequenceNumber = static_cast<uint8_t>(kOctet(v)); }
    uint8_t GetReceiveSequenceNumber() const { return m_receiveSequenceNumber; }
    void SetReceiveSequenceNumber(uint32_t v) { m_receiveSequenceNumber = static_cast<uint8_t>(kOctet(v)); }
    uint8_t GetStatusCounterN393() const { return m_statusCounterN393; }
    void SetStatusCounterN393(uint32_t v) { m_statusCounterN393 = static_cast<uint8_t>(kN393Rule(v)); }
    uint8_t GetPollingTimerT391() const { return m_pollingTimerT391; }
    void SetPollingTimerT391(uint32_t v) { m_pollingTimerT391 = static_cast<uint8_t>(kTimerRule(v)); }
    uint8_t GetPollingVerificationTimerT392() const { return m_pollingVerificationTimerT392; }
    void SetPollingVerificationTimerT392(uint32_t v)
    {
        m_pollingVerificationTimerT392 = static_cast<uint8_t>(kTimerRule(v));
    }
    uint32_t GetDataInstance() const { return m_dataInstance; }
    void SetDataInstance(uint32_t v) { m_dataInstance = v; }
    uint32_t GetPollingCounterN391() const { return m_pollingCounterN391; }
    void SetPollingCounterN391(uint32_t v) { m_pollingCounterN391 = kN391Rule(v); }
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    // The observers hear of the new id before it is stored.
    void SetInterfaceId(uint32_t id);

    uint32_t AddEvc(const ConfigELMIEvc& evc);
    uint32_t AddUni(const ConfigELMIUni& uni);
    bool EraseEvc(uint32_t id) { return m_evcs.EraseByID(id); }
    bool EraseUni(uint32_t id) { return m_unis.EraseByID(id); }
    bool ModifyEvc(uint32_t id, const ConfigELMIEvc& evc) { return m_evcs.ModifyByID(id, evc); }
    bool ModifyUni(uint32_t id, const ConfigELMIUni& uni) { return m_unis.ModifyByID(id, uni); }
    EvcList& GetEvcList() { return m_evcs; }
    const EvcList& GetEvcList() const { return m_evcs; }
    UniList& GetUniList() { return m_unis; }
    const UniList& GetUniList() const { return m_unis; }

private:
    template <class Call>
    void NotifyHooks(Call call)
    {
        if (const ELMIHooksHolder* hooks = GetServerHooks()) hooks->Notify(call);
    }
    void AdoptLists();

    uint8_t m_overrideFlags = 0;
    uint8_t m_protocolVersion = 1;
    uint8_t m_sendSequenceNumber = 0;
    uint8_t m_receiveSequenceNumber = 0;
    uint8_t m_statusCounterN393 = 4;
    uint8_t m_pollingTimerT391 = 10;
    uint8_t m_pollingVerificationTimerT392 = 15;
    uint32_t m_dataInstance = 0;
    uint32_t m_pollingCounterN391 = 360;
    uint32_t m_interfaceId = 0;  // the unique id of the port's emulated interface the LMI runs on
    EvcList m_evcs;
    UniList m_unis;
};

#undef ELMI_CONFIG_ITEM_BASICS

// The archive operators of an item class.
#define ELMI_ARCHIVE_OPERATORS(Class)                                     \
    inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const Class& o) \
    {                                                                     \
        o.SerializeOut(ar);                                               \
        return ar;                                                        \
    }                                                                     \
    inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, Class& o)   \
    {                                                                     \
        o.SerializeIn(ar);                                                \
        return ar;                                                        \
    }
ELMI_ARCHIVE_OPERATORS(ConfigELMILmi)
ELMI_ARCHIVE_OPERATORS(ConfigELMIUni)
ELMI_ARCHIVE_OPERATORS(ConfigELMIEvc)
ELMI_ARCHIVE_OPERATORS(ConfigELMIBwProfile)
ELMI_ARCHIVE_OPERATORS(ConfigELMIEvcMapEntry)
#undef ELMI_ARCHIVE_OPERATORS

}  // namespace ELMI
