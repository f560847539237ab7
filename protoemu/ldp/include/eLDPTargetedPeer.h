// ELDPTargetedPeer: a peer to which an LDP interface's router runs extended
// discovery (RFC 5036 section 2.4.2), with its targeted hello timers and
// its authentication.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLDPConfigLeaf.h"

class EmProto_EArchive;
class ELDPInterface;

class ELDPTargetedPeer : public LDPConfig::ConfigLeaf<ELDPTargetedPeer, ELDPInterface> {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListId = 1;  // the list's tag in its interface
    static constexpr uint32_t kAuthenticationMd5 = 1;
    static constexpr uint32_t kDefaultHelloInterval = 15;
    static constexpr uint32_t kDefaultHelloHoldTime = 45;
    // The bits of the hello set mask.
    static constexpr uint8_t kHelloIntervalSet = 0x01;
    static constexpr uint8_t kHelloHoldTimeSet = 0x02;
    // What the last SetEnabled found.
    enum PriorEnableState : uint32_t { kPriorNone = 0, kPriorEnabled = 1, kPriorDisabled = 2 };

    enum Field : uint32_t {
        kFieldAddress = 1,
        kFieldPeerFlag = 2,
        kFieldAuthenticationType = 3,
        kFieldAuthenticationKey = 4,
    };

    ELDPTargetedPeer() = default;
    // Every member but the parent and the prior enable state.
    ELDPTargetedPeer(const ELDPTargetedPeer& other) : ConfigLeaf(other) { Fields().Assign(*this, other); }
    ELDPTargetedPeer& operator=(const ELDPTargetedPeer& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~ELDPTargetedPeer() override;

    bool IsEnabled() const { return m_enabled; }
    // Records whether the peer was enabled before.
    void SetEnabled(bool on);
    uint32_t GetPriorEnableState() const { return m_priorEnableState; }
    void ClearEnableState() { m_priorEnableState = kPriorNone; }
    bool IsEnableUnchanged() const;

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    // Any of the first four address bytes set: for an IPv6 peer only those
    // four count.
    bool HasValidAddress() const;
    bool GetPeerFlag() const { return m_peerFlag; }
    void SetPeerFlag(bool on) { m_peerFlag = on; }
    uint32_t GetAuthenticationType() const { return m_authenticationType; }
    void SetAuthenticationType(uint32_t type) { m_authenticationType = type; }
    const std::string& GetAuthenticationKey() const { return m_authenticationKey; }
    // Kept only while the authentication type is MD5.
    void SetAuthenticationKey(const std::string& key);
    uint32_t GetHelloInterval() const { return m_helloInterval; }
    void SetHelloInterval(uint32_t seconds);
    uint32_t GetHelloHoldTime() const { return m_helloHoldTime; }
    void SetHelloHoldTime(uint32_t seconds);
    uint8_t GetHelloSetMask() const { return m_helloSetMask; }

    static const EmProto_eHal::ConfigFields<ELDPTargetedPeer>& Fields();

private:
    uint32_t m_priorEnableState = kPriorNone;
    EmProto_EIPAddress m_address;
    bool m_peerFlag = true;
    uint32_t m_authenticationType = 0;
    std::string m_authenticationKey;
    bool m_enabled = false;
    // The hello timers are in no archive and no edit: only their setters
    // change them, and the daemon takes them only when both were set.
    uint8_t m_helloSetMask = 0;
    uint32_t m_helloInterval = kDefaultHelloInterval;
    uint32_t m_helloHoldTime = kDefaultHelloHoldTime;
};
