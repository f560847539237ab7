// Learned routes with the BGP path attributes the daemon reports for them:
// ConfigIPRouteExtInfo adds MED, local preference, origin and the AS path as
// text; ConfigIPRouteExtInfoLevel2 adds the communities (RFC 1997).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "eConfigIPRoutePrefix.h"

namespace EmProto_eHal {

class ConfigIPRouteExtInfo : public EmProto_ConfigIPRoutePrefix {
public:
    static constexpr uint8_t kAttributesPresent = 0x01;

    ConfigIPRouteExtInfo() = default;
    ConfigIPRouteExtInfo(const ConfigIPRouteExtInfo& other) = default;
    ConfigIPRouteExtInfo& operator=(const ConfigIPRouteExtInfo& other);
    ~ConfigIPRouteExtInfo() override = default;

    std::string ToString(uint16_t afi, uint8_t safi, int flag) const override;
    // Copies only from an object of this class or one derived from it; any
    // other source leaves this object as it is.
    void CopyEx(const EmProto_ConfigIPRoutePrefix& other) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    void SerializeIn(EmProto_EArchive& ar) override;
    // Reads the route and its attributes from `size` bytes the daemon filled;
    // returns the bytes used, -1 (nothing changed) when they are not all there.
    virtual int Decode(const unsigned char* data, size_t size, uint16_t bits);
    virtual std::string ToStringWithKeyedLabel(uint16_t afi, uint8_t safi, uint16_t key) const;

    uint32_t GetMed() const { return m_med; }
    void SetMed(uint32_t v) { m_med = v; }
    uint32_t GetLocalPref() const { return m_localPref; }
    void SetLocalPref(uint32_t v) { m_localPref = v; }
    uint8_t GetOrigin() const { return m_origin; }
    void SetOrigin(uint8_t v) { m_origin = v; }
    uint8_t GetAttributeFlags() const { return m_attributeFlags; }
    void SetAttributeFlags(uint8_t v) { m_attributeFlags = v; }
    const std::string& GetAsPath() const { return m_asPath; }
    // The text ends at the first zero byte or after `length` bytes.
    void SetAsPath(const unsigned char* bytes, size_t length);

    std::string GetOriginText() const;
    std::string GetOriginCode() const;
    std::string GetAsPathKey() const;

protected:
    // The end of the attributes that start at `at`, -1 when they run past
    // the bytes.
    static int AttributesEnd(const unsigned char* data, size_t size, size_t at);
    // Stores the attributes at `at`; returns their end or -1.
    int DecodeAttributes(const unsigned char* data, size_t size, size_t at);
    void AssignExtInfo(const ConfigIPRouteExtInfo& other);

private:
    uint32_t m_med = 0;
    uint32_t m_localPref = 0;
    uint8_t m_origin = 0;          // 0 IGP, 1 EGP, 2 incomplete
    uint8_t m_attributeFlags = 0;  // bit 0: the attributes are present and shown
    std::string m_asPath;          // as the daemon wrote it
};

class ConfigIPRouteExtInfoLevel2 : public ConfigIPRouteExtInfo {
public:
    static constexpr int kVersion = 1;

    ConfigIPRouteExtInfoLevel2() = default;
    ConfigIPRouteExtInfoLevel2(const ConfigIPRouteExtInfoLevel2& other) = default;
    ConfigIPRouteExtInfoLevel2& operator=(const ConfigIPRouteExtInfoLevel2& other);
    ~ConfigIPRouteExtInfoLevel2() override = default;

    std::string ToString(uint16_t afi, uint8_t safi, int flag) const override;
    void CopyEx(const EmProto_ConfigIPRoutePrefix& other) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    void SerializeIn(EmProto_EArchive& ar) override;
    int Decode(const unsigned char* data, size_t size, uint16_t bits) override;

    const std::list<uint32_t>& GetCommunities() const { return m_communities; }
    void AddCommunity(uint32_t value) { m_communities.push_back(value); }
    std::string GetCommunitiesText() const;

private:
    std::list<uint32_t> m_communities;  // in the order received
};

}  // namespace EmProto_eHal
