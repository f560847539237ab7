// EOSPFInterface: the OSPFv2 interface configuration record, with the
// setters through which host field edits and the OSPF engine change its
// settings. The setters keep the settings consistent: hello and dead
// intervals with fast hello, the N/P bit of the options with the area, the
// authentication data with the chosen method, and the settings that an
// interface-table item overrides while the interface is connected.
#pragma once

#include <cstdint>
#include <utility>

#include "eBlob.h"
#include "eLSInterface.h"
#include "eUID.h"

class EmProto_EArchive;

// Which learned LSAs are reported: one bit per LSA type (RFC 2328 A.4.1).
class EOSPFLearnedLSAsFilter {
public:
    EOSPFLearnedLSAsFilter() = default;
    explicit EOSPFLearnedLSAsFilter(uint32_t lsaTypes) : m_lsaTypes(lsaTypes) {}
    EOSPFLearnedLSAsFilter(const EOSPFLearnedLSAsFilter& other) = default;
    // Copy, then exchange: the old contents go with the temporary.
    EOSPFLearnedLSAsFilter& operator=(const EOSPFLearnedLSAsFilter& other)
    {
        EOSPFLearnedLSAsFilter copy(other);
        Swap(copy);
        return *this;
    }
    void Swap(EOSPFLearnedLSAsFilter& other) { std::swap(m_lsaTypes, other.m_lsaTypes); }
    bool operator==(const EOSPFLearnedLSAsFilter& other) const { return m_lsaTypes == other.m_lsaTypes; }
    uint32_t GetLSATypes() const { return m_lsaTypes; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_lsaTypes = 0;  // empty filter
};

class EOSPFInterface : public ELSInterface {
public:
    // Options bits (RFC 2328 A.2, RFC 3101).
    static constexpr uint32_t kOptionE = 0x02;
    static constexpr uint32_t kOptionNP = 0x08;
    enum AuthenticationMethod { kAuthNone = 0, kAuthSimplePassword = 1, kAuthMD5 = 2 };

    EOSPFInterface() { Reset(); }
    EOSPFInterface(const EOSPFInterface& other) = default;
    EOSPFInterface& operator=(const EOSPFInterface& other) = default;
    ~EOSPFInterface() override = default;

    void Reset();

    void SetHelloInterval(uint32_t seconds);
    void SetDeadInterval(uint32_t seconds);
    void SetPriority(uint32_t priority);
    void SetOptions(uint32_t options);
    void SetAreaID(uint32_t area);
    void SetAuthenticationMethod(int32_t method) { m_authenticationMethod = method; }
    void SetMD5AuthenticationKeyId(uint32_t keyId);
    void SetRegisteredWithBFD(unsigned char on) { m_registeredWithBFD = on; }
    void SetFastHelloEnabled(unsigned char on);
    void SetHelloMultiplier(uint8_t multiplier);
    void SetLinkType(int32_t type);
    void SetAdvertiseNetworkRange(unsigned char on);
    void SetValidateReceivedMTUSize(unsigned char on);
    void SetAuthenticationPassword(const EmProto_EUID& password);
    void SetNeighborRouterID(const EmProto_EBlob& routerId);
    void SetLearnedLSAsFilter(const EOSPFLearnedLSAsFilter& filter) { m_learnedLSAsFilter = filter; }

    // A host field edit: reads the value of field `field` from the archive
    // in its form and applies it through the setter of that field. False
    // for a field number handled elsewhere.
    bool ApplyFieldEdit(int field, EmProto_EArchive& ar);

    unsigned char GetFastHelloEnabled() const { return m_fastHello; }
    uint8_t GetHelloMultiplier() const { return m_helloMultiplier; }
    uint32_t GetHelloInterval() const { return m_helloInterval; }
    uint32_t GetDeadInterval() const { return m_deadInterval; }
    uint32_t GetPriority() const { return m_priority; }
    uint32_t GetOptions() const { return m_options; }
    uint32_t GetAreaID() const { return m_areaId; }
    int32_t GetLinkType() const { return m_linkType; }
    int32_t GetAuthenticationMethod() const { return m_authenticationMethod; }
    const EmProto_EBlob& GetNeighborRouterID() const { return m_neighborRouterId; }
    const EmProto_EUID& GetAuthenticationPassword() const { return m_authenticationPassword; }
    const EOSPFLearnedLSAsFilter& GetLearnedLSAsFilter() const { return m_learnedLSAsFilter; }
    unsigned char GetAdvertiseNetworkRange() const { return m_advertiseNetworkRange; }
    uint8_t GetMD5AuthenticationKeyId() const { return m_md5KeyId; }
    unsigned char GetValidateReceivedMTUSize() const { return m_validateReceivedMTUSize; }
    unsigned char IsRegisteredWithBFD() const { return m_registeredWithBFD; }

private:
    unsigned char m_fastHello;               // sub-second hellos
    uint8_t m_helloMultiplier;               // hellos per second with fast hello, 2 to 20
    uint32_t m_helloInterval;                // seconds, at most 65535
    uint32_t m_deadInterval;                 // seconds; 1 while fast hello is on
    uint32_t m_priority;                     // at most 255
    uint32_t m_options;                      // the options byte
    uint32_t m_areaId;                       // 0: the backbone
    int32_t m_linkType;
    int32_t m_authenticationMethod;          // AuthenticationMethod
    EmProto_EBlob m_neighborRouterId;        // 4 bytes
    EmProto_EUID m_authenticationPassword;   // the 8-byte simple password
    EOSPFLearnedLSAsFilter m_learnedLSAsFilter;
    unsigned char m_advertiseNetworkRange;
    uint8_t m_md5KeyId;
    unsigned char m_validateReceivedMTUSize;
    unsigned char m_registeredWithBFD;
};
