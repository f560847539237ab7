#include "eOSPFInterface.h"

#include <utility>

#include "eArchive.h"
#include "eOSPFConfigRows.h"
#include "eOSPFTeTlv.h"

EmProto_EIPAddress EOSPFInterface::NoIPv4Address()
{
    EmProto_EIPAddress address;
    address.Reset(EmProto_EIPAddress::kFamilyIPv4);
    return address;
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

// The TE settings of the archives before version 7, taken into the newer
// form.
void EOSPFInterface::TakeOlderTE(EOSPFInterface& i, const EOSPFTrafficEngineering& older)
{
    EmProto_ETrafficEngineeringData data;
    older.CopyTo(data);
    i.m_teEnabled = older.IsEnabled();
    i.m_te = data;
    i.m_teLegacyValue = older.GetLegacyValue();
}

const EmProto_eHal::ConfigFields<EOSPFInterface>& EOSPFInterface::Fields()
{
    using R = EOSPFInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    using OlderTE = EmProto_eHal::ConfigStoredAs<R, EOSPFTrafficEngineering, nullptr, TakeOlderTE>;
    // The versions of the rows in the order the archives grew: the older
    // words 0x1101001 to 0x1101006 are 1 to 6 (the newer word 2 is read as
    // 0x1101006), then 1 (6 with a word in front of the neighbour's ID)
    // and 3 to 11 are 7 to 16; 12 to 15 are 17, and the current word 16 is
    // version 18.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
        {0x1101001, 1}, {0x1101002, 2}, {0x1101003, 3}, {0x1101004, 4}, {0x1101005, 5}, {0x1101006, 6},
        {2, 6},         {1, 7},         {3, 8},         {4, 9},         {5, 10},        {6, 11},
        {7, 12},        {8, 13},        {9, 14},        {10, 15},       {11, 16},       {12, 17},
        {13, 17},       {14, 17},       {15, 17},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFInterface::SerializeIn",
        .version = 18,
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    // Every version added its fields in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::AdjSIDPFlag>("adjSidPFlag").Archived(18),
        F::Member<&R::m_helloOnNewNeighbor>("helloOnNewNeighbor").Archived(17),
        F::Member<&R::m_srMappings>("srMappingServerMappings").Archived(16),
        F::Member<&R::m_suppressHello>("suppressHello").Archived(15),
        F::Member<&R::AdjSIDEnabled>("adjSidEnabled").Archived(15),
        F::Member<&R::AdjSID>("adjSid").Archived(15),
        F::Member<&R::AdjSIDBFlag>("adjSidBFlag").Archived(15),
        F::Member<&R::AdjSIDVFlag>("adjSidVFlag").Archived(15),
        F::Member<&R::AdjSIDLFlag>("adjSidLFlag").Archived(15),
        F::Member<&R::AdjSIDGFlag>("adjSidGFlag").Archived(15),
        F::Member<&R::AdjSIDWeight>("adjSidWeight").Archived(15),
        F::Member<&R::m_fastHello>("fastHello").Setter<&R::SetFastHello>().Archived(14).Edit(kFieldFastHello),
        F::Member<&R::m_helloMultiplier>("helloMultiplier")
            .Setter<&R::SetHelloMultiplier>()
            .Archived(14)
            .Edit(kFieldHelloMultiplier),
        F::Member<&R::m_bfd>("registeredWithBFD").Archived(13).Edit(kFieldBFD),
        F::Member<&R::m_teEnabled>("teEnabled").Archived(12),
        F::Member<&R::m_teLegacyValue>("teLegacyValue").Archived(12),
        F::Member<&R::m_neighborIp>("neighborIPAddress")
            .Setter<&R::SetNeighborIPAddress>()
            .Archived(11)
            .Edit(kFieldNeighborIPAddress),
        // The key and the password are archived, never shown.
        F::Member<&R::m_md5Key>("md5Key")
            .Setter<&R::SetMD5AuthenticationKey>()
            .Archived(10)
            .Edit(kFieldMD5Key)
            .Unlisted(),
        F::Member<&R::m_authenticationMethod>("authenticationMethod").Archived(9).Edit(kFieldAuthenticationMethod),
        F::Member<&R::m_md5KeyId>("md5KeyId")
            .Setter<&R::SetMD5AuthenticationKeyId>()
            .Archived(9)
            .Edit(kFieldMD5KeyId),
        F::Member<&R::m_password>("password")
            .Setter<&R::SetAuthenticationPassword>()
            .Archived(9)
            .Edit(kFieldPassword)
            .Unlisted(),
        F::Member<&R::m_filter>("learnedLSAsFilter").Archived(8).Edit(kFieldFilter),
        // Version 1 only: a word nothing reads any more.
        F::Hook("droppedWord", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); }).Archived(7, 7),
        F::Member<&R::m_neighborRouterId>("neighborRouterID")
            .Setter<&R::SetNeighborRouterID>()
            .Archived(6)
            .Edit(kFieldNeighborRouterID),
        F::Member<&R::m_validateMTU>("validateReceivedMTUSize")
            .Setter<&R::SetValidateReceivedMTUSize>()
            .Archived(5)
            .Edit(kFieldValidateMTU),
        F::Member<&R::m_te>("te").Archived(12),
        F::Hook("olderTe", OlderTE::ReadValue).Archived(4, 11),
        F::Member<&R::m_advertiseNetworkRange>("advertiseNetworkRange")
            .Setter<&R::SetAdvertiseNetworkRange>()
            .Archived(3)
            .Edit(kFieldAdvertiseNetworkRange),
        F::Member<&R::m_networkRanges>("networkRanges")
            .Through([](const R& i, EmProto_EArchive& ar) { EOSPFNetworkRange::SerializeListOut(ar, i.m_networkRanges); },
                     [](R& i, EmProto_EArchive& ar) { EOSPFNetworkRange::SerializeListIn(ar, i.m_networkRanges); })
            .Archived(3),
        F::Member<&R::m_linkType>("linkType").Setter<&R::SetLinkType>().Archived(2).Edit(kFieldLinkType),
        F::Hook("linkStateInterface", [](R& i, EmProto_EArchive& ar) { i.ELSInterface::SerializeIn(ar); },
                [](const R& i, EmProto_EArchive& ar) { i.ELSInterface::SerializeOut(ar); }).Archived(1),
        F::Member<&R::m_helloInterval>("helloInterval").Archived(1).Edit(kFieldHelloInterval).Clamp(k16BitRule),
        F::Member<&R::m_deadInterval>("deadInterval").Setter<&R::SetDeadInterval>().Archived(1).Edit(kFieldDeadInterval),
        F::Member<&R::m_priority>("priority").Archived(1).Edit(kFieldPriority).Clamp(kPriorityRule),
        F::Member<&R::m_options>("options").Setter<&R::SetOptions>().Archived(1).Edit(kFieldOptions),
        F::Member<&R::m_areaId>("areaID").Setter<&R::SetAreaID>().Archived(1).Edit(kFieldAreaID),
        // The link-state level's address and mask, through its setters.
        F::Edited<&ELSInterface::SetIPAddress>("address").Edit(kFieldAddress),
        F::Edited<&ELSInterface::SetMask>("mask").Edit(kFieldMask),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EOSPFInterface::ApplyEdit(const std::vector<EOSPFInterface*>& interfaces, const std::vector<uint32_t>& path,
                               EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) return ELSInterface::ApplyEdit(interfaces, path, ar);
    if (path.size() < 2) return false;
    return EOSPFConfig::EditEach(interfaces, path.begin() + 1, path.end(), ar);
}
