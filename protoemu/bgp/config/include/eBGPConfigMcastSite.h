// The customer multicast flows of an L3 VPN site (RFC 6513, RFC 6514): the
// sender sites (sources by groups the instance sends, with the selective
// tunnel that carries them, tag 19) and the receiver sites (joins of the
// instance, tag 18).
#pragma once

#include <cstdint>

#include "eBGPConfigTreeNodes.h"
#include "eComponentId.h"
#include "eConfigFields.h"
#include "eConfigLeaf.h"
#include "eIPAddress.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eProtocolMessage.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace EmProto_eHal {
class EmProto_EMessage;
}

namespace EBGP {

class ConfigL3Site;

// The address rules both kinds of site keep. Family 0 is IPv4, any other
// IPv6.
namespace McastSiteRules {

// The ends of the IPv4 groups a site may use: above the link-local block
// (RFC 5771), below class E.
inline constexpr unsigned char kLowestGroup[4] = {224, 0, 1, 0};
inline constexpr unsigned char kHighestGroup[4] = {239, 255, 255, 255};

EmProto_EIPAddress IPv4(const unsigned char* bytes);
EmProto_EIPAddress IPv6(const unsigned char* bytes);

// IPv4: 224.0.1.0 for the link-local block and below (RFC 5771: 224.0.0/24
// is never forwarded), the address within the rest of class D, else
// 239.255.255.255. IPv6: a multicast address of a scope wider than
// link-local (RFC 4291 section 2.7), else ff15::.
EmProto_EIPAddress GroupStart(const EmProto_EIPAddress& address, int32_t family);
// IPv4: 0.0.0.1 for 0.0.0.0, loopback and class D or E; IPv6: fec0::1 for
// ::, loopback, multicast and link-local; else the address.
EmProto_EIPAddress SourceStart(const EmProto_EIPAddress& address, int32_t family);
// 1 for 0; IPv4 keeps the last group below 240.0.0.0.
uint32_t GroupCount(uint32_t count, int32_t family, const EmProto_EIPAddress& groupStart);
// The first four address bytes as one big-endian number, and back.
uint32_t AddressWord(const EmProto_EIPAddress& address);
EmProto_EIPAddress WordAddress(uint32_t word);

}  // namespace McastSiteRules

// What both kinds of site hold of their flows: the address family (0
// IPv4, 1 IPv6), the groups and the sources with the rules above, and the
// values the message carries after them.
class McastFlowRange {
public:
    static constexpr EmProto_eHal::FieldClamp kSourceCountRule{.min = 1};

    int32_t GetAddressFamily() const { return m_addressFamily; }
    // 0 and 1 load the defaults of their family.
    void SetAddressFamily(int32_t family);
    const EmProto_EIPAddress& GetGroupStart() const { return m_groupStart; }
    void SetGroupStart(const EmProto_EIPAddress& a) { m_groupStart = McastSiteRules::GroupStart(a, m_addressFamily); }
    uint32_t GetGroupPrefixLength() const { return m_groupPrefixLength; }
    void SetGroupPrefixLength(uint32_t v) { m_groupPrefixLength = v; }
    uint32_t GetGroupCount() const { return m_groupCount; }
    void SetGroupCount(uint32_t n) { m_groupCount = McastSiteRules::GroupCount(n, m_addressFamily, m_groupStart); }
    int32_t GetGroupMode() const { return m_groupMode; }
    void SetGroupMode(int32_t v) { m_groupMode = v; }
    EmProto_EIPAddress GetSourceStart() const { return m_sourceStart; }
    void SetSourceStart(const EmProto_EIPAddress& a)
    {
        m_sourceStart = McastSiteRules::SourceStart(a, m_addressFamily);
    }
    uint32_t GetSourcePrefixLength() const { return m_sourcePrefixLength; }
    void SetSourcePrefixLength(uint32_t v) { m_sourcePrefixLength = v; }
    uint32_t GetSourceCount() const { return m_sourceCount; }
    void SetSourceCount(uint32_t n) { m_sourceCount = kSourceCountRule(n); }
    int32_t GetValueC() const { return m_valueC; }
    void SetValueC(int32_t v) { m_valueC = v; }
    EmProto_EIPAddress GetAddressC() const { return m_addressC; }
    void SetAddressC(const EmProto_EIPAddress& a) { m_addressC = a; }
    uint32_t GetWordD() const { return m_wordD; }
    void SetWordD(uint32_t v) { m_wordD = v; }
    uint32_t GetWordE() const { return m_wordE; }
    void SetWordE(uint32_t v) { m_wordE = v; }
    // Kept for the site; the encoder may address the site by it.
    const EmProto_EComponentId& GetHostComponentId() const { return m_hostComponentId; }
    void SetHostComponentId(const EmProto_EComponentId& id) { m_hostComponentId = id; }

protected:
    McastFlowRange();

    int32_t m_addressFamily = 0;
    EmProto_EIPAddress m_groupStart;  // 225.0.0.0
    uint32_t m_groupPrefixLength = 32;
    uint32_t m_groupCount = 1;
    int32_t m_groupMode = 0;
    EmProto_EIPAddress m_sourceStart;  // 0.0.0.1
    uint32_t m_sourcePrefixLength = 32;
    uint32_t m_sourceCount = 1;
    int32_t m_valueC = 0;
    EmProto_EIPAddress m_addressC;
    uint32_t m_wordD = 0;
    uint32_t m_wordE = 0;
    EmProto_EComponentId m_hostComponentId;
};

// Values of the daemon message nothing in the model writes.
struct McastSenderRuntime {
    uint32_t word1 = 0;
    uint16_t value16 = 0;
    uint32_t word2 = 3;
    EmProto_EIPAddress address;
    bool flag = false;
    EmProto_EIPAddress addresses[4];
};

class ConfigMcastSenderSite : public EmProto_eHal::ConfigLeaf<ConfigMcastSenderSite, ConfigL3Site>,
                              public McastFlowRange,
                              public EMulticastLDPOpaqueValueHolder {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigMcastSenderSite, ConfigL3Site>;
    static constexpr uint32_t kListId = kTagSenderSite;
    using Element = EMulticastLDPConfigOpaqueValueElement;
    using OpaqueValueList = EmProto_eHal::EUniqueIDMapComponentWithParent<Element, const ConfigMcastSenderSite*>;

    static constexpr int kVersion = 7;
    static constexpr uint32_t kHostMessageType = 63;
    static constexpr EmProto_eHal::FieldClamp kIdRule{.max = 0xFFFF};
    static constexpr EmProto_eHal::FieldClamp kCountCRule{.min = 1, .max = 0xFFFF};
    static constexpr EmProto_eHal::FieldClamp kLabelRule{.min = 16, .max = 0xFFFFFF};
    static constexpr EmProto_eHal::FieldClamp kLabelStepRule{.max = 0xFFFFFF};

    ConfigMcastSenderSite();
    ConfigMcastSenderSite(const ConfigMcastSenderSite& other);
    ConfigMcastSenderSite& operator=(const ConfigMcastSenderSite& other);
    ~ConfigMcastSenderSite() override;

    void GetIDPath(EmProto_EComponentId& path) const override;

    bool IsEnabled() const { return m_enabled; }
    // Option A's working copy starts again from option A.
    void SetEnabled(bool enabled)
    {
        m_enabled = enabled;
        m_optionAState = m_optionA;
    }

    uint32_t GetWordA() const { return m_wordA; }
    void SetWordA(uint32_t v) { m_wordA = v; }
    bool GetOptionA() const { return m_optionA; }
    void SetOptionA(bool v)
    {
        m_optionA = v;
        m_optionAState = v;
    }
    bool GetOptionAState() const { return m_optionAState; }
    void SetOptionAState(bool v) { m_optionAState = v; }
    bool GetOptionB() const { return m_optionB; }
    void SetOptionB(bool v) { m_optionB = v; }
    uint32_t GetP2mpId() const { return m_p2mpId; }
    void SetP2mpId(uint32_t v) { m_p2mpId = v; }
    EmProto_EIPAddress GetP2mpIdAddress() const { return McastSiteRules::WordAddress(m_p2mpId); }
    void SetP2mpIdAddress(const EmProto_EIPAddress& a) { m_p2mpId = McastSiteRules::AddressWord(a); }
    uint32_t GetExtendedTunnelId() const { return m_extendedTunnelId; }
    void SetExtendedTunnelId(uint32_t v) { m_extendedTunnelId = v; }
    uint32_t GetTunnelId() const { return m_tunnelId; }
    void SetTunnelId(uint32_t v) { m_tunnelId = kIdRule(v); }
    uint32_t GetLspId() const { return m_lspId; }
    void SetLspId(uint32_t v) { m_lspId = kIdRule(v); }
    uint32_t GetCountC() const { return m_countC; }
    void SetCountC(uint32_t v) { m_countC = kCountCRule(v); }
    bool GetLabelPresent() const { return m_labelPresent; }
    void SetLabelPresent(bool v) { m_labelPresent = v; }
    bool GetOptionC() const { return m_optionC; }
    void SetOptionC(bool v) { m_optionC = v; }
    uint32_t GetTunnelLabel() const { return m_tunnelLabel; }
    void SetTunnelLabel(uint32_t v) { m_tunnelLabel = kLabelRule(v); }
    uint32_t GetTunnelLabelStep() const { return m_tunnelLabelStep; }
    void SetTunnelLabelStep(uint32_t v) { m_tunnelLabelStep = kLabelStepRule(v); }
    bool GetOptionD() const { return m_optionD; }
    void SetOptionD(bool v) { m_optionD = v; }
    bool GetOptionE() const { return m_optionE; }
    void SetOptionE(bool v) { m_optionE = v; }
    bool GetOptionF() const { return m_optionF; }
    void SetOptionF(bool v) { m_optionF = v; }
    int32_t GetTunnelType() const { return m_tunnelType; }
    void SetTunnelType(int32_t v) { m_tunnelType = v; }
    const McastSenderRuntime& GetRuntime() const { return m_runtime; }

    OpaqueValueList& GetOpaqueValues() { return m_opaqueValues; }
    const OpaqueValueList& GetOpaqueValues() const { return m_opaqueValues; }
    const Element* FindOpaqueValue(uint32_t id) const { return m_opaqueValues.GetByID(id); }
    uint32_t AddOpaqueValue(const Element& element);
    bool RemoveOpaqueValue(uint32_t id) { return m_opaqueValues.EraseByID(id); }
    bool ModifyOpaqueValue(uint32_t id, const Element& element) { return m_opaqueValues.ModifyByID(id, element); }
    // Adds a copy of each, keeping what the list held.
    void AddOpaqueValues(const Element::List& elements);
    Element::List GetOpaqueValueList() const;

    // The host message that names the site: protocol "BGP", type 63, the
    // archived ID path as its data, inside a protocol-kind envelope.
    void MakeHostMessage(EmProto_eHal::EmProto_EMessage& message) const;

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigMcastSenderSite>& Fields();

private:
    static void ReadOpaqueValueList(ConfigMcastSenderSite& site, EmProto_EArchive& ar);

    bool m_enabled = false;
    uint32_t m_wordA = 0;
    bool m_optionA = false;
    bool m_optionAState = false;  // what the encoder reads; the L3 site clears it on its enable
    bool m_optionB = true;
    uint32_t m_p2mpId = 0;
    uint32_t m_extendedTunnelId = 0;
    uint32_t m_tunnelId = 0;
    uint32_t m_lspId = 0;
    uint32_t m_countC = 1;
    bool m_labelPresent = false;
    bool m_optionC = true;
    uint32_t m_tunnelLabel = 16;
    uint32_t m_tunnelLabelStep = 0;
    bool m_optionD = true;
    bool m_optionE = true;
    bool m_optionF = true;
    int32_t m_tunnelType = 0;
    OpaqueValueList m_opaqueValues;
    McastSenderRuntime m_runtime;
};

class ConfigMcastReceiverSite : public EmProto_eHal::ConfigLeaf<ConfigMcastReceiverSite, ConfigL3Site>,
                                public McastFlowRange {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigMcastReceiverSite, ConfigL3Site>;
    static constexpr uint32_t kListId = kTagReceiverSite;
    static constexpr int kVersion = 2;

    ConfigMcastReceiverSite();
    ConfigMcastReceiverSite(const ConfigMcastReceiverSite& other);
    ConfigMcastReceiverSite& operator=(const ConfigMcastReceiverSite& other);
    ~ConfigMcastReceiverSite() override;


    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int32_t GetJoinKind() const { return m_joinKind; }
    // Kind 1 joins one source.
    void SetJoinKind(int32_t kind)
    {
        m_joinKind = kind;
        if (kind == 1) m_sourceCount = 1;
    }
    const EmProto_EIPAddress& GetAddressA() const { return m_addressA; }
    // The bytes, in the family the address family selects.
    void SetAddressA(const EmProto_EIPAddress& a);
    bool GetOptionA() const { return m_optionA; }
    void SetOptionA(bool v) { m_optionA = v; }
    bool GetOptionB() const { return m_optionB; }
    void SetOptionB(bool v) { m_optionB = v; }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigMcastReceiverSite>& Fields();

private:
    bool m_enabled = false;
    int32_t m_joinKind = 0;
    EmProto_EIPAddress m_addressA;
    bool m_optionA = true;
    bool m_optionB = false;
};

}  // namespace EBGP
