// ConfigLISPMAPServerResolverAddress: a map server, map resolver or both
// that an EID table uses: one of the port's own routers (internal) or an
// outside address (external).
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLISPConfig.h"
#include "eSettings.h"

class EmProto_EArchive;

namespace LISP {

class ConfigLISPMAPServerResolverAddress : public ELISPConfigNode<ConfigLISPMAPServerResolverAddress> {
public:
    static constexpr int kVersion = 2;

    enum Type : uint8_t { kTypeMapServer = 0, kTypeMapResolver = 1, kTypeBoth = 2 };
    enum Location : uint8_t { kLocationInternal = 0, kLocationExternal = 1 };
    static constexpr uint8_t kAuthSha1 = 0;
    static constexpr uint8_t kAuthSha256 = 1;
    // addressOptions
    static constexpr uint8_t kOption1 = 0x01;
    static constexpr uint8_t kOption2 = 0x02;

    enum Field : uint32_t {
        kFieldAddress = 101,
        kFieldType = 102,
        kFieldLocation = 103,
        kFieldFamily = 104,
        kFieldAuthAlgorithm = 105,
        kFieldAuthKey = 106,
        kFieldRouterIndex = 107,
        kFieldOption1 = 108,
        kFieldOption2 = 109,
        kFieldNegativeReplyTtl = 110,
        kFieldNegativeReplyAct = 111,
        kFieldNegativeReplyReserved = 112,
        kFieldNegativeReplyRsvd = 113,
        kFieldMapVersionNumber = 114,
    };

    ConfigLISPMAPServerResolverAddress() = default;
    ConfigLISPMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& other) : ELISPConfigNode(other)
    {
        AssignFrom(other);
    }
    ConfigLISPMAPServerResolverAddress& operator=(const ConfigLISPMAPServerResolverAddress& other)
    {
        return AssignFrom(other);
    }

    uint8_t GetType() const { return m_msMrType; }
    // Stores the type, then RefreshType.
    void SetType(uint8_t type);
    uint8_t GetLocation() const { return m_location; }
    // Clears the router index and the address, stores the location, then
    // RefreshType.
    void SetLocation(uint8_t location);
    // An external one follows the router's mode; an internal one is both.
    void RefreshType();
    // The mode of the router that owns the address, 0 without one: an ITR
    // asks map resolvers, an ETR registers with map servers; the other
    // modes keep the type.
    uint8_t FollowRouterMode();

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    uint8_t GetFamily() const { return m_family; }
    // A new family zeroes the address in it.
    void SetFamily(uint8_t family);
    uint32_t GetMsMrRouterIndex() const { return m_msMrRouterIndex; }
    void SetMsMrRouterIndex(uint32_t index) { m_msMrRouterIndex = index; }
    const std::string& GetAuthKey() const { return m_authKey; }
    void SetAuthKey(const std::string& key) { m_authKey = key; }
    uint8_t GetAuthAlgorithm() const { return m_authAlgorithm; }
    void SetAuthAlgorithm(uint8_t v) { m_authAlgorithm = v; }
    // Kept, edited and archived; no daemon message carries it.
    const ELISPNegativeReply& GetNegativeReply() const { return m_negativeReply; }
    uint32_t GetNegativeReplyPart(ELISPNegativeReply::Part part) const { return m_negativeReply.Get(part); }
    void SetNegativeReply(ELISPNegativeReply::Part part, uint32_t value) { m_negativeReply.Set(part, value); }
    uint8_t GetAddressOptions() const { return m_addressOptions; }
    bool HasAddressOption(uint8_t bit) const { return HasOption(m_addressOptions, bit); }
    void SetAddressOption(uint8_t bit, bool on) { m_addressOptions = WithOption(m_addressOptions, bit, on); }

    static const EmProto_eHal::ConfigFields<ConfigLISPMAPServerResolverAddress>& Fields();

private:
    EmProto_EIPAddress m_address = AddressOf("0.0.0.0");
    ELISPNegativeReply m_negativeReply;
    uint32_t m_msMrRouterIndex = 0;  // the port's own router of an internal one
    std::string m_authKey = EmProto_Settings::DefaultAuthKey();
    uint8_t m_msMrType = kTypeBoth;
    uint8_t m_location = kLocationInternal;
    uint8_t m_family = kFamilyIPv4;
    uint8_t m_authAlgorithm = kAuthSha1;
    uint8_t m_addressOptions = kOption1;  // kept, edited and archived; no daemon message carries them
};

}  // namespace LISP
