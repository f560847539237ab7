// One emulated link OAM entity (IEEE 802.3 clause 57) and the interface of
// the port it runs on. The link holds what the daemon needs: its MAC
// address, the local information it advertises, option bits, the rates of
// the PDUs the host starts and stops, the five event TLVs and its three
// TLV lists. It stores values unchanged; the handler decides what goes out.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eConfigOAMTLV.h"
#include "eMACAddress.h"
#include "eOAMServerHooks.h"
#include "eUniqueIDMapComponent.h"

namespace OAM {

class ConfigOAMLink;
class ConfigOAMServer;

class ConfigOAMInterface : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kFieldInterfaceId = 101;

    ConfigOAMInterface() = default;
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOAMInterface);
    static const EmProto_eHal::ConfigFields<ConfigOAMInterface>& Fields();

    // The map gives the interface its ID through this; the hooks of the
    // server the link is in hear of it first.
    void SetLocalId(uint32_t id);
    // The link reached through its interface list; none outside a link.
    ConfigOAMLink* GetLink() const;

    // The unique id of an emulated interface of the port's interface table.
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    void SetInterfaceId(uint32_t id) { m_interfaceId = id; }

private:
    uint32_t m_interfaceId = 0;
};

class ConfigOAMLink : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kDefaultOptionBits = 0x31E;  // bits 1, 2, 3, 4, 8, 9
    static constexpr uint16_t kMinEtherType = 0x0600;     // the smallest EtherType value (IEEE 802.3 3.2.6)
    static constexpr uint8_t kMaxPduRate = 10;            // OAMPDUs a second at most (clause 57)

    // List and embedded TLV ids: also their edit ids.
    enum ListId : uint32_t {
        kOrgSpecInfoTLVListId = 114,
        kVarRespContainerTLVListId = 130,
        kOrgSpecTLVListId = 131,
        kInterfaceListId = 143,
    };
    enum EventTLVId : uint32_t {
        kErrSymbPeriodEventId = 121,
        kErrFrameEventId = 123,
        kErrFramePeriodEventId = 125,
        kErrFrameSecSumEventId = 127,
        kOrgSpecEventId = 129,
    };
    enum Field : uint32_t {
        kFieldMacAddress = 101,
        kFieldInfoPduRate = 107,
        kFieldInformationByte = 108,
        kFieldEventWord = 115,
        kFieldEventByte = 119,
        kFieldMaxOamPduSize = 132,
        kFieldOamVersion = 133,
        kFieldRevision = 135,
        kFieldOUI = 144,
        kFieldVendorSpecificInfo = 145,
        kFieldEtherType = 146,
        kFieldOrgSpecPduRate = 147,
        kFieldEnableLoopbackPduRate = 148,
        kFieldDisableLoopbackPduRate = 149,
        kFieldVarRequestPduRate = 150,
        kFieldVarRequestBranch = 155,
        kFieldVarRequestLeaf = 156,
    };

    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigOAMInterface>;
    using OrgSpecInfoTLVList = EmProto_eHal::EUniqueIDMapComponent<ConfigOrgSpecInfoTLV>;
    using VarRespContainerTLVList = EmProto_eHal::EUniqueIDMapComponent<ConfigVarRespContainerTLV>;
    using OrgSpecTLVList = EmProto_eHal::EUniqueIDMapComponent<ConfigOrgSpecTLV>;

    ConfigOAMLink();
    // Everything but the variable request branch and leaf, which start at 0.
    ConfigOAMLink(const ConfigOAMLink& other) : ConfigOAMLink() { *this = other; }
    // Everything but the variable request branch and leaf, which stay.
    ConfigOAMLink& operator=(const ConfigOAMLink& other)
    {
        return EmProto_eHal::AssignRows(*this, other, &ConfigOAMLink::Adopt);
    }
    ~ConfigOAMLink() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Fields an older version lacks keep their defaults.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigOAMLink>& Fields();
    // Every default back, the embedded TLVs' values reset, the lists empty;
    // the variable request branch and leaf keep their values.
    void Reset();

    // Each answers the new id, or 0 when refused. A link has at most one
    // interface and at most one organization specific TLV.
    uint32_t AddInterface(const ConfigOAMInterface& iface);
    uint32_t AddOrgSpecInfoTLV(const ConfigOrgSpecInfoTLV& tlv);
    uint32_t AddVarRespContainerTLV(const ConfigVarRespContainerTLV& tlv);
    uint32_t AddOrgSpecTLV(const ConfigOrgSpecTLV& tlv);
    // The server's hooks hear of the removal first, also of an ID the list
    // does not hold.
    bool RemoveInterface(uint32_t id);
    bool RemoveOrgSpecInfoTLV(uint32_t id) { return m_orgSpecInfoTLVList.EraseByID(id); }
    bool RemoveVarRespContainerTLV(uint32_t id) { return m_varRespContainerTLVList.EraseByID(id); }
    bool RemoveOrgSpecTLV(uint32_t id) { return m_orgSpecTLVList.EraseByID(id); }
    // The item under `id` takes the contents of the given one and keeps its
    // ID; false when there is none.
    bool ModifyInterface(uint32_t id, const ConfigOAMInterface& iface) { return m_interfaceList.ModifyByID(id, iface); }
    bool ModifyOrgSpecInfoTLV(uint32_t id, const ConfigOrgSpecInfoTLV& tlv)
    {
        return m_orgSpecInfoTLVList.ModifyByID(id, tlv);
    }
    bool ModifyVarRespContainerTLV(uint32_t id, const ConfigVarRespContainerTLV& tlv)
    {
        return m_varRespContainerTLVList.ModifyByID(id, tlv);
    }
    bool ModifyOrgSpecTLV(uint32_t id, const ConfigOrgSpecTLV& tlv) { return m_orgSpecTLVList.ModifyByID(id, tlv); }

    // The server reached through the link list, and its hooks; none
    // outside a server.
    ConfigOAMServer* GetServer() const;
    const EOAMHooksHolder* GetHooks() const;

    InterfaceList& GetInterfaceList() { return m_interfaceList; }
    const InterfaceList& GetInterfaceList() const { return m_interfaceList; }
    OrgSpecInfoTLVList& GetOrgSpecInfoTLVList() { return m_orgSpecInfoTLVList; }
    const OrgSpecInfoTLVList& GetOrgSpecInfoTLVList() const { return m_orgSpecInfoTLVList; }
    VarRespContainerTLVList& GetVarRespContainerTLVList() { return m_varRespContainerTLVList; }
    const VarRespContainerTLVList& GetVarRespContainerTLVList() const { return m_varRespContainerTLVList; }
    OrgSpecTLVList& GetOrgSpecTLVList() { return m_orgSpecTLVList; }
    const OrgSpecTLVList& GetOrgSpecTLVList() const { return m_orgSpecTLVList; }

    ConfigOAMLinkErrSymbPeriodEventTLV& GetErrSymbPeriodEventTLV() { return m_errSymbPeriod; }
    const ConfigOAMLinkErrSymbPeriodEventTLV& GetErrSymbPeriodEventTLV() const { return m_errSymbPeriod; }
    ConfigOAMLinkErrFrameEventTLV& GetErrFrameEventTLV() { return m_errFrame; }
    const ConfigOAMLinkErrFrameEventTLV& GetErrFrameEventTLV() const { return m_errFrame; }
    ConfigOAMLinkErrFramePeriodEventTLV& GetErrFramePeriodEventTLV() { return m_errFramePeriod; }
    const ConfigOAMLinkErrFramePeriodEventTLV& GetErrFramePeriodEventTLV() const { return m_errFramePeriod; }
    ConfigOAMLinkErrFrameSecSumEventTLV& GetErrFrameSecSumEventTLV() { return m_errFrameSecSum; }
    const ConfigOAMLinkErrFrameSecSumEventTLV& GetErrFrameSecSumEventTLV() const { return m_errFrameSecSum; }
    ConfigOrgSpecEventTLV& GetOrgSpecEventTLV() { return m_orgSpecEvent; }
    const ConfigOrgSpecEventTLV& GetOrgSpecEventTLV() const { return m_orgSpecEvent; }
    // The embedded TLV of an id (121, 123, 125, 127, 129), or null.
    EmProto_eHal::ConfigComponent* GetEventTLV(uint32_t id);

    const EmProto_EMACAddress& GetMacAddress() const { return m_macAddress; }
    void SetMacAddress(const EmProto_EMACAddress& mac) { m_macAddress = mac; }
    uint32_t GetOptionBits() const { return m_optionBits; }
    void SetOptionBits(uint32_t bits) { m_optionBits = bits; }
    bool GetOptionBit(unsigned bit) const { return bit < 32 && ((m_optionBits >> bit) & 1u) != 0; }
    void SetOptionBit(unsigned bit, bool on);
    uint16_t GetEventWord() const { return m_eventWord; }
    void SetEventWord(uint16_t word) { m_eventWord = word; }
    uint16_t GetMaxOamPduSize() const { return m_maxOamPduSize; }
    void SetMaxOamPduSize(uint16_t size) { m_maxOamPduSize = size; }
    uint16_t GetRevision() const { return m_revision; }
    void SetRevision(uint16_t revision) { m_revision = revision; }
    uint16_t GetEtherType() const { return m_etherType; }
    void SetEtherType(uint16_t type) { m_etherType = type; }
    uint16_t GetVarRequestLeaf() const { return m_varRequestLeaf; }
    void SetVarRequestLeaf(uint16_t leaf) { m_varRequestLeaf = leaf; }
    uint8_t GetOamVersion() const { return m_oamVersion; }
    void SetOamVersion(uint8_t version) { m_oamVersion = version; }
    uint8_t GetInfoPduRate() const { return m_infoPduRate; }
    void SetInfoPduRate(uint8_t rate) { m_infoPduRate = rate; }
    const OUI& GetOUI() const { return m_oui; }
    void SetOUI(const OUI& oui) { m_oui = oui; }
    uint8_t GetInformationByte() const { return m_informationByte; }
    void SetInformationByte(uint8_t value) { m_informationByte = value; }
    uint32_t GetVendorSpecificInfo() const { return m_vendorSpecificInfo; }
    void SetVendorSpecificInfo(uint32_t value) { m_vendorSpecificInfo = value; }
    uint8_t GetEventByte() const { return m_eventByte; }
    void SetEventByte(uint8_t value) { m_eventByte = value; }
    uint8_t GetOrgSpecPduRate() const { return m_orgSpecPduRate; }
    void SetOrgSpecPduRate(uint8_t rate) { m_orgSpecPduRate = rate; }
    uint8_t GetEnableLoopbackPduRate() const { return m_enableLoopbackPduRate; }
    void SetEnableLoopbackPduRate(uint8_t rate) { m_enableLoopbackPduRate = rate; }
    uint8_t GetDisableLoopbackPduRate() const { return m_disableLoopbackPduRate; }
    void SetDisableLoopbackPduRate(uint8_t rate) { m_disableLoopbackPduRate = rate; }
    uint8_t GetVarRequestPduRate() const { return m_varRequestPduRate; }
    void SetVarRequestPduRate(uint8_t rate) { m_varRequestPduRate = rate; }
    uint8_t GetVarRequestBranch() const { return m_varRequestBranch; }
    void SetVarRequestBranch(uint8_t branch) { m_varRequestBranch = branch; }

    // The option bit an edit id sets, or -1 for an id that names none.
    static int OptionBitOfField(uint32_t field);

private:
    // Gives the lists and embedded TLVs their ids and names and this link
    // as their parent.
    void Adopt();
    void ResetEventTLVs();

    // The defaults of the values are the rows'.
    EmProto_EMACAddress m_macAddress;
    uint32_t m_optionBits{};
    uint16_t m_eventWord{};
    uint16_t m_maxOamPduSize{};
    uint16_t m_revision{};
    uint16_t m_etherType{};
    uint16_t m_varRequestLeaf{};  // not archived, copied or reset
    uint8_t m_oamVersion{};
    uint8_t m_infoPduRate{};
    OUI m_oui = kDefaultOUI;
    uint8_t m_informationByte{};
    uint32_t m_vendorSpecificInfo{};
    uint8_t m_eventByte{};
    uint8_t m_orgSpecPduRate{};
    uint8_t m_enableLoopbackPduRate{};
    uint8_t m_disableLoopbackPduRate{};
    uint8_t m_varRequestPduRate{};
    uint8_t m_varRequestBranch{};  // not archived, copied or reset
    OrgSpecInfoTLVList m_orgSpecInfoTLVList;
    VarRespContainerTLVList m_varRespContainerTLVList;
    OrgSpecTLVList m_orgSpecTLVList;
    ConfigOAMLinkErrSymbPeriodEventTLV m_errSymbPeriod;
    ConfigOAMLinkErrFrameEventTLV m_errFrame;
    ConfigOAMLinkErrFramePeriodEventTLV m_errFramePeriod;
    ConfigOAMLinkErrFrameSecSumEventTLV m_errFrameSecSum;
    ConfigOrgSpecEventTLV m_orgSpecEvent;
    InterfaceList m_interfaceList;
};

}  // namespace OAM
