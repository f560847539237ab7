// EBGP::ConfigExtendedCommunity: one extended community of the configured
// attributes (RFC 4360): its type without the two high bits, which are the
// IANA-authority and transitive flags of their own, the sub-type and the
// six value octets in wire order.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "eConfigFields.h"

class EmProto_EArchive;
class EmProto_EBlob;

namespace EBGP {

class ConfigExtendedCommunity {
public:
    static constexpr int kVersion = 3;
    static constexpr unsigned kEncodedSize = 8;

    // communityType: the RFC 4360 type without its two high bits.
    enum : uint8_t { kTwoOctetAS = 0, kIPv4Address = 1, kFourOctetAS = 2 };
    // communitySubType values the text form names.
    enum : uint8_t { kRouteTarget = 2, kRouteOrigin = 3, kLinkBandwidth = 4 };
    // valueFormat 1 shows the value parts in hexadecimal.
    static constexpr uint32_t kFormatHex = 1;
    // The type octet's bits for the two flags.
    static constexpr uint8_t kIanaAuthorityBit = 0x80;
    static constexpr uint8_t kTransitiveBit = 0x40;

    using Value = std::array<uint8_t, 6>;

    bool operator==(const ConfigExtendedCommunity& other) const = default;
    void Reset() { *this = ConfigExtendedCommunity(); }

    uint8_t GetCommunityType() const { return m_communityType; }
    void SetCommunityType(uint8_t type) { m_communityType = type; }
    bool GetIanaAuthorityBit() const { return m_ianaAuthorityBit; }
    void SetIanaAuthorityBit(bool bit) { m_ianaAuthorityBit = bit; }
    bool GetTransitiveBit() const { return m_transitiveBit; }
    void SetTransitiveBit(bool bit) { m_transitiveBit = bit; }
    uint8_t GetCommunitySubType() const { return m_communitySubType; }
    void SetCommunitySubType(uint8_t subType) { m_communitySubType = subType; }
    const Value& GetCommunityValue() const { return m_communityValue; }
    void SetCommunityValue(const Value& value) { m_communityValue = value; }
    uint32_t GetCommunityOption() const { return m_communityOption; }
    void SetCommunityOption(uint32_t option) { m_communityOption = option; }
    uint32_t GetValueFormat() const { return m_valueFormat; }
    void SetValueFormat(uint32_t format) { m_valueFormat = format; }

    // The 8-byte wire form at offset: type octet with the two flag bits,
    // sub-type, the six value octets. Bytes beyond the blob's capacity are
    // not written; the result is always 8.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    // "target:, 65000::100", "origin:, 10.0.0.1::7", "subtype: 9, ..." with
    // ", IANA authority bit" and ", transitive bit" as the flags say.
    std::string ToString() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigExtendedCommunity>& Fields();

private:
    uint8_t m_communityType = kTwoOctetAS;
    bool m_ianaAuthorityBit = false;
    bool m_transitiveBit = false;
    uint8_t m_communitySubType = kRouteTarget;
    Value m_communityValue{};
    uint32_t m_communityOption = 0;  // kept and archived only
    uint32_t m_valueFormat = 2;      // for the text form only
};

// The extended communities of an owner (attributes, route ranges), in
// order, with the accessors the owners offer.
class ConfigExtendedCommunityList {
public:
    bool operator==(const ConfigExtendedCommunityList& other) const = default;

    unsigned GetExtendedCommunityCount() const { return static_cast<unsigned>(m_extendedCommunities.size()); }
    // Walks the list; null past the end.
    const ConfigExtendedCommunity* GetExtendedCommunity(unsigned index) const;
    void AddExtendedCommunity(const ConfigExtendedCommunity& c) { m_extendedCommunities.push_back(c); }
    void ClearExtendedCommunities() { m_extendedCommunities.clear(); }
    void SetExtendedCommunities(const std::list<ConfigExtendedCommunity>& list) { m_extendedCommunities = list; }
    const std::list<ConfigExtendedCommunity>& GetExtendedCommunities() const { return m_extendedCommunities; }

protected:
    std::list<ConfigExtendedCommunity> m_extendedCommunities;
};

}  // namespace EBGP
