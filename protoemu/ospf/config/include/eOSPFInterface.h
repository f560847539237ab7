// EOSPFInterface: an emulated OSPFv2 interface: Hello timing, priority,
// options and area, authentication, the neighbour an unconnected
// (simulated) interface points at, traffic-engineering data, the simulated
// network ranges behind it, the learned-LSA filter, the adjacency-SID
// settings and the segment-routing mapping-server entries advertised
// through it. Setters keep the settings consistent: fast hello holds the
// dead interval, the N/P option follows the area, authentication data
// follows the method, and settings of one kind of interface (connected or
// simulated) ignore values given to the other kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eOSPFConfigRows.h"
#include "eIPAddress.h"
#include "eLSInterface.h"
#include "eLSList.h"
#include "eOSPFLearnedLSAsFilter.h"
#include "eOSPFNetworkRange.h"
#include "eOSPFSRMappingServerMapping.h"
#include "eTrafficEngineeringData.h"
#include "eUID.h"
#include "eUniqueIDMapComponent.h"

class EOSPFInterface : public ELSInterface {
public:
    static constexpr int kVersion = 16;
    // Options bits (RFC 2328 A.2, RFC 3101).
    static constexpr uint32_t kOptionE = 0x02;
    static constexpr uint32_t kOptionNP = 0x08;
    static constexpr uint32_t kMaxMetric = 0xFFFF;  // 16-bit router-LSA metric (RFC 2328 A.4.2)
    static constexpr unsigned kMD5KeyLength = 16;
    static constexpr unsigned char kNoRouterId[4] = {0, 0, 0, 0};
    static constexpr EmProto_eHal::FieldClamp k16BitRule{.max = 0xFFFF};
    static constexpr EmProto_eHal::FieldClamp kPriorityRule{.max = 255};
    enum AuthenticationMethod : int32_t { kAuthNone = 0, kAuthSimplePassword = 1, kAuthMD5 = 2 };
    enum Field : uint32_t {
        kFieldAddress = 1,
        kFieldMask = 2,
        kFieldHelloInterval = 3,
        kFieldDeadInterval = 4,
        kFieldPriority = 5,
        kFieldOptions = 6,
        kFieldAreaID = 7,
        kFieldLinkType = 8,
        kFieldAdvertiseNetworkRange = 9,
        kFieldValidateMTU = 10,
        kFieldNeighborRouterID = 11,
        kFieldFilter = 12,
        kFieldAuthenticationMethod = 13,
        kFieldPassword = 14,
        kFieldMD5KeyId = 15,
        kFieldMD5Key = 16,
        kFieldNeighborIPAddress = 17,
        kFieldBFD = 18,
        kFieldFastHello = 19,
        kFieldHelloMultiplier = 20,
    };

    using SRMappingMap = EmProto_eHal::EUniqueIDMapComponent2<EOSPFSRMappingServerMapping>;

    EOSPFInterface() : m_srMappings(this) {}
    EOSPFInterface(const EOSPFInterface& other) : ELSInterface(other), m_srMappings(this)
    {
        Fields().Assign(*this, other);
    }
    explicit EOSPFInterface(const ELSInterface& other) : EOSPFInterface() { EOSPFInterface::Assign(other); }
    EOSPFInterface& operator=(const ELSInterface& other) { return Level::Assign(*this, other); }
    ~EOSPFInterface() override = default;

    EOSPF_CONFIG_LEVEL_MEMBERS(EOSPFInterface, ELSInterface, ELSInterface);
    // The twenty version words since 0x1101001, after a reset.
    void SerializeIn(EmProto_EArchive& ar) override { Level::Read(*this, ar); }
    void SetMetric(uint32_t metric) override { ELSInterface::SetMetric(ClampTo16(metric)); }

    static uint32_t ClampTo16(uint32_t value) { return k16BitRule(value); }
    static bool Fits16(uint32_t value) { return value < 0x10000; }

    bool GetFastHello() const { return m_fastHello; }
    void SetFastHello(bool on);
    bool GetSuppressHello() const { return m_suppressHello; }
    void SetSuppressHello(bool on) { m_suppressHello = on; }
    bool GetHelloOnNewNeighbor() const { return m_helloOnNewNeighbor; }
    void SetHelloOnNewNeighbor(bool on) { m_helloOnNewNeighbor = on; }
    uint8_t GetHelloMultiplier() const { return m_helloMultiplier; }
    void SetHelloMultiplier(uint8_t multiplier);
    uint32_t GetHelloInterval() const { return m_helloInterval; }
    void SetHelloInterval(uint32_t seconds) { m_helloInterval = ClampTo16(seconds); }
    uint32_t GetDeadInterval() const { return m_deadInterval; }
    void SetDeadInterval(uint32_t seconds) { m_deadInterval = m_fastHello ? 1 : seconds; }
    uint32_t GetPriority() const { return m_priority; }
    void SetPriority(uint32_t priority) { m_priority = kPriorityRule(priority); }
    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options);
    uint32_t GetAreaID() const { return m_areaId; }
    void SetAreaID(uint32_t area);
    int32_t GetLinkType() const { return m_linkType; }
    void SetLinkType(int32_t type);
    int32_t GetAuthenticationMethod() const { return m_authenticationMethod; }
    void SetAuthenticationMethod(int32_t method) { m_authenticationMethod = method; }
    const std::vector<EOSPFNetworkRange>& GetNetworkRanges() const { return m_networkRanges; }
    const EOSPFNetworkRange* GetFirstNetworkRange() const
    {
        return m_networkRanges.empty() ? nullptr : &m_networkRanges.front();
    }
    void AddNetworkRange(const EOSPFNetworkRange& range);
    void ClearNetworkRanges();
    void SetNetworkRange(const EOSPFNetworkRange& range);
    const EmProto_ETrafficEngineeringData& GetTrafficEngineeringData() const { return m_te; }
    void SetTrafficEngineeringData(const EmProto_ETrafficEngineeringData& te) { m_te = te; }
    const EmProto_EBlob& GetNeighborRouterID() const { return m_neighborRouterId; }
    void SetNeighborRouterID(const EmProto_EBlob& id);
    const EmProto_EUID& GetAuthenticationPassword() const { return m_password; }
    void SetAuthenticationPassword(const EmProto_EUID& password);
    const std::string& GetMD5AuthenticationKey() const { return m_md5Key; }
    void SetMD5AuthenticationKey(const std::string& key);
    const EmProto_EIPAddress& GetNeighborIPAddress() const { return m_neighborIp; }
    void SetNeighborIPAddress(const EmProto_EIPAddress& address);
    const EOSPFLearnedLSAsFilter& GetLearnedLSAsFilter() const { return m_filter; }
    void SetLearnedLSAsFilter(const EOSPFLearnedLSAsFilter& filter) { m_filter = filter; }
    bool GetAdvertiseNetworkRange() const { return m_advertiseNetworkRange; }
    void SetAdvertiseNetworkRange(bool on);
    uint8_t GetMD5AuthenticationKeyId() const { return m_md5KeyId; }
    void SetMD5AuthenticationKeyId(uint32_t keyId);
    bool IsTEEnabled() const { return m_teEnabled; }
    void SetTEEnabled(bool on) { m_teEnabled = on; }
    bool GetValidateReceivedMTUSize() const { return m_validateMTU; }
    void SetValidateReceivedMTUSize(bool on);
    bool IsRegisteredWithBFD() const { return m_bfd; }
    void SetRegisteredWithBFD(bool on) { m_bfd = on; }
    int32_t GetTELegacyValue() const { return m_teLegacyValue; }

    // Adjacency SID (RFC 8665 section 6.1); read by the engine directly.
    bool AdjSIDEnabled = false;
    uint32_t AdjSID = 0;
    bool AdjSIDBFlag = false, AdjSIDVFlag = false, AdjSIDLFlag = false, AdjSIDGFlag = false, AdjSIDPFlag = false;
    uint32_t AdjSIDWeight = 0;  // the low octet is advertised

    SRMappingMap& GetSRMappingServerMappings() { return m_srMappings; }
    const SRMappingMap& GetSRMappingServerMappings() const { return m_srMappings; }
    uint32_t AddSRMappingServerMapping(const EOSPFSRMappingServerMapping& mapping);
    bool EraseSRMappingServerMapping(uint32_t id) { return m_srMappings.EraseByID(id); }
    bool ModifySRMappingServerMapping(uint32_t id, const EOSPFSRMappingServerMapping& mapping)
    {
        return m_srMappings.ModifyByID(id, mapping);
    }
    EOSPFSRMappingServerMapping* GetSRMappingServerMapping(uint32_t id) { return m_srMappings.GetByID(id); }

    // One field edit on every interface of the list; the value is read once.
    static bool ApplyEdit(const std::vector<EOSPFInterface*>& interfaces, const std::vector<uint32_t>& path,
                          EmProto_EArchive& ar);

private:
    static EmProto_EIPAddress NoIPv4Address();
    static void TakeOlderTE(EOSPFInterface& i, const EOSPFTrafficEngineering& older);

    bool m_fastHello = false;
    bool m_suppressHello = false;
    bool m_helloOnNewNeighbor = false;
    uint8_t m_helloMultiplier = 4;  // 2 to 20
    uint32_t m_helloInterval = 10;  // seconds, at most 65535 (16 bits in the Hello)
    uint32_t m_deadInterval = 40;   // seconds; 1 while fast hello is on
    uint32_t m_priority = 2;        // at most 255
    uint32_t m_options = kOptionE;
    uint32_t m_areaId = 0;
    int32_t m_linkType = 2;  // router-LSA link type a simulated interface stands for
    int32_t m_authenticationMethod = kAuthNone;
    int32_t m_teLegacyValue = 1;
    std::vector<EOSPFNetworkRange> m_networkRanges;
    EmProto_ETrafficEngineeringData m_te;
    EmProto_EBlob m_neighborRouterId = EmProto_EBlob(kNoRouterId, sizeof kNoRouterId);  // 4 octets, network order
    EmProto_EUID m_password;                               // 8 octets; archived, never shown
    std::string m_md5Key = std::string(kMD5KeyLength, '\0');  // at most 16 characters; archived, never shown
    EmProto_EIPAddress m_neighborIp = NoIPv4Address();
    EOSPFLearnedLSAsFilter m_filter;
    bool m_advertiseNetworkRange = false;
    uint8_t m_md5KeyId = 1;
    bool m_teEnabled = false;
    bool m_validateMTU = true;
    bool m_bfd = false;
    SRMappingMap m_srMappings;  // parent: this interface
};

class EOSPFInterfaceFactory : public EFactory<ELSInterface> {
public:
    ELSInterface* Create() override { return new EOSPFInterface(); }
    ELSInterface* CreateCopy(const ELSInterface& source) override { return EOSPFInterface::Level::New(source); }
    Holder CloneFactory() const override { return Holder(new EOSPFInterfaceFactory()); }
};

// The interfaces of an OSPF router (list index 1).
class EOSPFInterfaceList : public ELSProtocolList<ELSInterface, EOSPFInterfaceFactory, EOSPFInterfaceList> {
public:
    static constexpr int kVersion = 0x1101001;
    static constexpr const char* kReadFunction = "EOSPFInterfaceList::SerializeIn";

    using ELSProtocolList::ELSProtocolList;
};

using EOSPFInterfaceListFactory = ELSListFactory<ELSInterface, EOSPFInterfaceFactory, EOSPFInterfaceList>;
