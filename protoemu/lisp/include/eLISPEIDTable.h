// ConfigLISPEIDTable: the LISP instance, or the set of instances, of a
// router: its local and remote EID ranges, the map servers and map
// resolvers it uses, the prefixes it accepts registrations for as a map
// server, its authentication and its negative map-reply settings.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eLISPAcceptPrefix.h"
#include "eLISPConfig.h"
#include "eLISPEIDRangeLocal.h"
#include "eLISPEIDRangeRemote.h"
#include "eLISPMapServerResolverAddress.h"
#include "eRangeListValue.h"
#include "eSettings.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace LISP {

class ConfigLISPEIDTable : public ELISPConfigNode<ConfigLISPEIDTable> {
public:
    static constexpr int kVersion = 5;
    static constexpr uint32_t kLocalRangeListId = 101;
    static constexpr uint32_t kRemoteRangeListId = 102;
    static constexpr uint32_t kMsMrAddressListId = 104;
    static constexpr uint32_t kAcceptPrefixListId = 105;

    using LocalRangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPEIDRangeLocal>;
    using RemoteRangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPEIDRangeRemote>;
    using MsMrAddressList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPMAPServerResolverAddress>;
    using AcceptPrefixList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPAcceptPrefix>;

    // tableOptions; the bits above kOptionsMask are never set.
    static constexpr uint16_t kOptionGlean = 0x01;
    static constexpr uint16_t kOptionSmrGeneration = 0x02;
    static constexpr uint16_t kOptionCaching = 0x04;
    static constexpr uint16_t kOptionAllowAllEids = 0x08;
    static constexpr uint16_t kOptionAutoCompose = 0x10;  // clear: the user-defined negative map-reply
    static constexpr uint16_t kOptionAuthoritative = 0x20;
    static constexpr uint16_t kOptionsMask = 0x3F;

    static constexpr uint8_t kAuthSha1 = 0;
    static constexpr uint8_t kAuthSha256 = 1;
    static constexpr uint8_t kReachabilityRlocProbe = 1;
    static constexpr uint8_t kMsMrAll = 0;  // any other value: Custom

    enum Field : uint32_t {
        kFieldLocalRanges = kLocalRangeListId,
        kFieldRemoteRanges = kRemoteRangeListId,
        kFieldMsMrAddresses = kMsMrAddressListId,
        kFieldAcceptPrefixes = kAcceptPrefixListId,
        kFieldInstanceIds = 106,
        kFieldUnsentSettingA = 107,
        kFieldAuthAlgorithm = 108,
        kFieldAuthKey = 109,
        kFieldGlean = 110,
        kFieldSmrGeneration = 111,
        kFieldReachabilityCheck = 112,
        kFieldMaxRecordsToStore = 113,
        kFieldCaching = 114,
        kFieldAllowAllEids = 115,
        kFieldMsMrOption = 116,
        kFieldUnsentSettingB = 117,
        kFieldAutoCompose = 118,
        kFieldAuthoritative = 119,
        kFieldNegativeReplyTtl = 120,
        kFieldNegativeReplyAct = 121,
        kFieldNegativeReplyReserved = 122,
        kFieldNegativeReplyRsvd = 123,
        kFieldMapVersionNumber = 124,
    };
    static constexpr EmProto_eHal::FieldClamp kUnsentSettingBRule{.max = 0xFFFFFFF};

    ConfigLISPEIDTable();
    ConfigLISPEIDTable(const ConfigLISPEIDTable& other) : ConfigLISPEIDTable() { AssignFrom(other); }
    ConfigLISPEIDTable& operator=(const ConfigLISPEIDTable& other) { return AssignFrom(other); }

    LocalRangeList& GetLocalRangeList() { return m_localRanges; }
    const LocalRangeList& GetLocalRangeList() const { return m_localRanges; }
    RemoteRangeList& GetRemoteRangeList() { return m_remoteRanges; }
    const RemoteRangeList& GetRemoteRangeList() const { return m_remoteRanges; }
    MsMrAddressList& GetMsMrAddressList() { return m_msMrAddresses; }
    const MsMrAddressList& GetMsMrAddressList() const { return m_msMrAddresses; }
    AcceptPrefixList& GetAcceptPrefixList() { return m_acceptPrefixes; }
    const AcceptPrefixList& GetAcceptPrefixList() const { return m_acceptPrefixes; }

    // A copy under the next free id: that id, 0 when none was added.
    uint32_t AddLocalRange(const ConfigLISPEIDRangeLocal& range);
    uint32_t AddRemoteRange(const ConfigLISPEIDRangeRemote& range);
    uint32_t AddMsMrAddress(const ConfigLISPMAPServerResolverAddress& address);
    uint32_t AddAcceptPrefix(const ConfigLISPAcceptPrefix& prefix);
    bool RemoveEIDRangeLocal(uint32_t id) { return m_localRanges.EraseByID(id); }
    bool ModifyEIDRangeLocal(uint32_t id, const ConfigLISPEIDRangeLocal& r) { return m_localRanges.ModifyByID(id, r); }
    bool RemoveEIDRangeRemote(uint32_t id) { return m_remoteRanges.EraseByID(id); }
    bool ModifyEIDRangeRemote(uint32_t id, const ConfigLISPEIDRangeRemote& r)
    {
        return m_remoteRanges.ModifyByID(id, r);
    }
    bool RemoveMAPServerResolverAddress(uint32_t id) { return m_msMrAddresses.EraseByID(id); }
    bool ModifyMAPServerResolverAddress(uint32_t id, const ConfigLISPMAPServerResolverAddress& a)
    {
        return m_msMrAddresses.ModifyByID(id, a);
    }
    bool RemoveAcceptPrefix(uint32_t id) { return m_acceptPrefixes.EraseByID(id); }
    bool ModifyAcceptPrefix(uint32_t id, const ConfigLISPAcceptPrefix& p) { return m_acceptPrefixes.ModifyByID(id, p); }

    const ELISPNegativeReply& GetNegativeReply() const { return m_negativeReply; }
    uint32_t GetNegativeReplyPart(ELISPNegativeReply::Part part) const { return m_negativeReply.Get(part); }
    void SetNegativeReply(ELISPNegativeReply::Part part, uint32_t value) { m_negativeReply.Set(part, value); }
    const ERangeListValue& GetInstanceIds() const { return m_instanceIds; }
    void SetInstanceIds(const ERangeListValue& ids) { m_instanceIds = ids; }
    const std::string& GetAuthKey() const { return m_authKey; }
    void SetAuthKey(const std::string& key) { m_authKey = key; }
    uint32_t GetUnsentSettingA() const { return m_unsentSettingA; }
    void SetUnsentSettingA(uint32_t v) { m_unsentSettingA = v; }
    uint32_t GetUnsentSettingB() const { return m_unsentSettingB; }
    void SetUnsentSettingB(uint32_t v) { m_unsentSettingB = kUnsentSettingBRule(v); }
    uint16_t GetMaxRecordsToStore() const { return m_maxRecordsToStore; }
    void SetMaxRecordsToStore(uint16_t v) { m_maxRecordsToStore = v; }
    uint16_t GetTableOptions() const { return m_tableOptions; }
    void SetTableOptions(uint16_t options) { m_tableOptions = options & kOptionsMask; }
    bool HasTableOption(uint16_t bit) const { return HasOption(m_tableOptions, bit); }
    void SetTableOption(uint16_t bit, bool on) { SetTableOptions(WithOption(m_tableOptions, bit, on)); }
    uint8_t GetAuthAlgorithm() const { return m_authAlgorithm; }
    void SetAuthAlgorithm(uint8_t v) { m_authAlgorithm = v; }
    uint8_t GetReachabilityCheck() const { return m_reachabilityCheck; }
    void SetReachabilityCheck(uint8_t v) { m_reachabilityCheck = v; }
    uint8_t GetMsMrOption() const { return m_msMrOption; }
    void SetMsMrOption(uint8_t v) { m_msMrOption = v; }

    static const EmProto_eHal::ConfigFields<ConfigLISPEIDTable>& Fields();

private:
    LocalRangeList m_localRanges;
    RemoteRangeList m_remoteRanges;
    MsMrAddressList m_msMrAddresses;
    AcceptPrefixList m_acceptPrefixes;
    ELISPNegativeReply m_negativeReply;
    ERangeListValue m_instanceIds;
    std::string m_authKey = EmProto_Settings::DefaultAuthKey();
    uint32_t m_unsentSettingA = 0;  // kept, edited and archived; no daemon message carries it
    uint32_t m_unsentSettingB = 0;  // likewise
    uint16_t m_maxRecordsToStore = 10000;
    uint16_t m_tableOptions = kOptionAllowAllEids | kOptionAutoCompose;
    uint8_t m_authAlgorithm = kAuthSha1;
    uint8_t m_reachabilityCheck = 0;
    uint8_t m_msMrOption = kMsMrAll;
};

}  // namespace LISP
