// ConfigLSPOAMInterface: one MPLS OAM interface of an emulated router. It
// binds the router to an item of the port's interface table and carries the
// settings with which lspoamd runs LSP ping, LSP traceroute and BFD on the
// LSPs and pseudowires it learns there. Its path is
// [101, router, 102, interface].
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eIPAddress.h"
#include "eLSPOAMServerHooks.h"

class EmProto_EInterfaceItem;

namespace LSPOAM {

class ConfigLSPOAMRouter;

class ConfigLSPOAMInterface : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;

    // Field IDs of the host's edits.
    enum Field : uint32_t {
        kFieldInterfaceId = 101,
        kFieldPeriodicPing = 102,
        kFieldValidateFec = 103,
        kFieldIncludePadTlv = 104,
        kFieldIncludeVendorTlv = 105,
        kFieldPadTlvLength = 106,
        kFieldVendorTlvValue = 107,
        kFieldEchoResponseTimeout = 108,
        kFieldEchoRequestInterval = 109,
        kFieldBfdTxInterval = 110,
        kFieldBfdMinRxInterval = 111,
        kFieldBfdMultiplier = 112,
        kFieldBfdExtraValue = 113,
        kFieldEchoDestination = 114,
        kFieldReplyMode = 115,
        kFieldPadTlvReplyAction = 116,
        kFieldBfdDiscriminatorStart = 117,
        kFieldBfdDiscriminatorEnd = 118,
        kFieldCcType = 119,
        kFieldBfdCvType = 120,
        kFieldIncludeDsmapTlv = 121,
        kFieldDsFlagI = 122,
        kFieldDsFlagN = 123,
        kFieldDsInterfaceIndex = 124,
        kFieldDsIpAddress = 125,
        kFieldDsAddressType = 126,
        kFieldDsInterfaceAddress = 127,
    };

    // Bits of oamFlags, as the interface message carries them.
    enum Flag : uint32_t {
        kFlagPeriodicPing = 0x01,
        kFlagValidateFec = 0x02,
        kFlagIncludePadTlv = 0x04,
        kFlagIncludeVendorTlv = 0x08,
        kFlagIncludeDsmapTlv = 0x10,
        kFlagDsI = 0x20,  // RFC 4379 3.3: interface and label stack object request
        kFlagDsN = 0x40,  // treat as a non-IP packet
        kFlagMask = 0x7F,
    };

    enum DsAddressType : uint8_t {
        kDsIPv4Numbered = 0,
        kDsIPv4Unnumbered = 1,
        kDsIPv6Numbered = 2,
        kDsIPv6Unnumbered = 3,
    };

    static constexpr uint32_t kDefaultFlags = kFlagValidateFec | kFlagDsN;
    static constexpr uint32_t kPadTlvLengthMax = 65535;
    static constexpr uint32_t kBfdIntervalMin = 10;
    static constexpr uint32_t kBfdMultiplierMax = 255;

    ConfigLSPOAMInterface();
    ConfigLSPOAMInterface(const ConfigLSPOAMInterface& other);
    ConfigLSPOAMInterface& operator=(const ConfigLSPOAMInterface& other);
    ~ConfigLSPOAMInterface() override;

    void Reset();
    void SetEnabled(bool enabled) override;
    // The map gives the interface its ID through this.
    void SetLocalId(uint32_t id);
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    // --- settings, each setter with the limits of its edit ----------------
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    void SetInterfaceId(uint32_t id);
    uint32_t GetPadTlvLength() const { return m_padTlvLength; }
    void SetPadTlvLength(uint32_t length);
    uint32_t GetVendorTlvValue() const { return m_vendorTlvValue; }
    void SetVendorTlvValue(uint32_t value) { m_vendorTlvValue = value; }
    uint32_t GetEchoResponseTimeout() const { return m_echoResponseTimeout; }
    void SetEchoResponseTimeout(uint32_t ms) { m_echoResponseTimeout = ms; }
    uint32_t GetEchoRequestInterval() const { return m_echoRequestInterval; }
    void SetEchoRequestInterval(uint32_t ms) { m_echoRequestInterval = ms; }
    uint32_t GetBfdTxInterval() const { return m_bfdTxInterval; }
    void SetBfdTxInterval(uint32_t interval);
    uint32_t GetBfdMinRxInterval() const { return m_bfdMinRxInterval; }
    void SetBfdMinRxInterval(uint32_t interval);
    uint32_t GetBfdMultiplier() const { return m_bfdMultiplier; }
    void SetBfdMultiplier(uint32_t multiplier);
    uint32_t GetBfdExtraValue() const { return m_bfdExtraValue; }
    void SetBfdExtraValue(uint32_t value) { m_bfdExtraValue = value; }
    uint32_t GetBfdDiscriminatorStart() const { return m_bfdDiscriminatorStart; }
    // Both ends of the discriminator range keep start below end.
    void SetBfdDiscriminatorStart(uint32_t start);
    uint32_t GetBfdDiscriminatorEnd() const { return m_bfdDiscriminatorEnd; }
    void SetBfdDiscriminatorEnd(uint32_t end);
    uint32_t GetOamFlags() const { return m_oamFlags; }
    bool HasFlag(uint32_t flag) const { return (m_oamFlags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on);
    uint32_t GetDsInterfaceIndex() const { return m_dsInterfaceIndex; }
    void SetDsInterfaceIndex(uint32_t index) { m_dsInterfaceIndex = index; }
    const EmProto_EIPAddress& GetDsInterfaceAddress() const { return m_dsInterfaceAddress; }
    void SetDsInterfaceAddress(const EmProto_EIPAddress& address) { m_dsInterfaceAddress = address; }
    const EmProto_EIPAddress& GetEchoDestinationAddress() const { return m_echoDestinationAddress; }
    // The destination stays in 127/8 (RFC 4379 2.1): the first octet is
    // kept, the other three are taken from `address`.
    void SetEchoDestinationAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetDsIpAddress() const { return m_dsIpAddress; }
    void SetDsIpAddress(const EmProto_EIPAddress& address) { m_dsIpAddress = address; }
    uint8_t GetReplyMode() const { return m_replyMode; }
    void SetReplyMode(uint8_t mode) { m_replyMode = mode; }
    uint8_t GetPadTlvReplyAction() const { return m_padTlvReplyAction; }
    void SetPadTlvReplyAction(uint8_t action) { m_padTlvReplyAction = action; }
    uint8_t GetCcType() const { return m_ccType; }
    void SetCcType(uint8_t type) { m_ccType = type; }
    uint8_t GetBfdCvType() const { return m_bfdCvType; }
    void SetBfdCvType(uint8_t type) { m_bfdCvType = type; }
    uint8_t GetDsAddressType() const { return m_dsAddressType; }
    // Moving between the IPv4 and the IPv6 types resets the downstream IP
    // address to the loopback of the new family.
    void SetDsAddressType(uint8_t type);
    bool IsDsAddressIPv6() const { return m_dsAddressType == kDsIPv6Numbered || m_dsAddressType == kDsIPv6Unnumbered; }
    bool IsDsAddressNumbered() const
    {
        return m_dsAddressType == kDsIPv4Numbered || m_dsAddressType == kDsIPv6Numbered;
    }

    // --- tree walks; none when a link of the tree is missing ---------------
    ConfigLSPOAMRouter* GetRouter() const;
    const ELSPOAMHooksHolder* GetHooks() const;
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    const std::string* GetInterfaceDescription() const;

private:
    template <class Call>
    void Notify(Call call)
    {
        if (const ELSPOAMHooksHolder* hooks = GetHooks()) hooks->Notify(call);
    }

    uint32_t m_interfaceId = 0;
    uint32_t m_padTlvLength = 1;
    uint32_t m_vendorTlvValue = 0;
    uint32_t m_echoResponseTimeout = 2000;
    uint32_t m_echoRequestInterval = 180000;
    uint32_t m_bfdTxInterval = 1000;
    uint32_t m_bfdMinRxInterval = 1000;
    uint32_t m_bfdMultiplier = 3;
    uint32_t m_bfdExtraValue = 0;
    uint32_t m_bfdDiscriminatorStart = 5000;
    uint32_t m_bfdDiscriminatorEnd = 10000;
    uint32_t m_oamFlags = kDefaultFlags;
    uint32_t m_dsInterfaceIndex = 0;
    EmProto_EIPAddress m_dsInterfaceAddress;
    EmProto_EIPAddress m_echoDestinationAddress;
    EmProto_EIPAddress m_dsIpAddress;
    uint8_t m_replyMode = 3;
    uint8_t m_padTlvReplyAction = 0;
    uint8_t m_ccType = 0;
    uint8_t m_bfdCvType = 0;
    uint8_t m_dsAddressType = kDsIPv4Unnumbered;
};

}  // namespace LSPOAM
