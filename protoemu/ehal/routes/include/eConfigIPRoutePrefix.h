// EmProto_ConfigIPRoutePrefix: one route that the outside BGP daemon reports:
// the route bytes as the daemon packed them and their length in bits. The
// route distinguisher, prefix, next hop, label, VPLS fields and multicast VPN
// or EVPN route are read out of the bytes on demand, by the AFI and SAFI
// (RFC 4760) under which the route was reported. Every read is checked
// against the stored bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "eBlob.h"
#include "eConfigMVPNRoute.h"
#include "eEVPNRouteInfo.h"
#include "eIPAddress.h"
#include "eVPLSId.h"
#include "eVPNConfigRouteDistinguisher.h"

class EmProto_EArchive;

namespace EmProto_eHal {

// False exactly for the SAFIs the learned-route layouts cover: 1 to 5, 65,
// 66, 128 and 129.
bool IsUnknownSafi(uint8_t safi);

class EmProto_ConfigIPRoutePrefix {
public:
    enum : uint16_t { kAfiIPv4 = 1, kAfiIPv6 = 2, kAfiL2Vpn = 25 };
    enum : uint8_t {
        kSafiUnicast = 1,
        kSafiMulticast = 2,
        kSafiUnicastMulticast = 3,
        kSafiLabeled = 4,
        kSafiMvpn = 5,
        kSafiVpls = 65,
        kSafiMdt = 66,
        kSafiLabeledVpn = 128,
        kSafiVpnMulticast = 129,
    };
    static constexpr int kVersion = 1;
    static constexpr uint32_t kNoLabel = 0xFFFFFFFF;

    EmProto_ConfigIPRoutePrefix() = default;
    EmProto_ConfigIPRoutePrefix(const EmProto_ConfigIPRoutePrefix& other) = default;
    EmProto_ConfigIPRoutePrefix& operator=(const EmProto_ConfigIPRoutePrefix& other);
    virtual ~EmProto_ConfigIPRoutePrefix() = default;

    virtual std::string ToString(uint16_t afi, uint8_t safi, int flag) const;
    virtual std::string ToStringWithLabel(uint16_t afi, uint8_t safi, int flag, uint16_t key) const;
    virtual void CopyEx(const EmProto_ConfigIPRoutePrefix& other) { *this = other; }
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

    // Takes ceil(bits / 8) bytes of `size` given; returns that byte count,
    // or -1 (nothing changed) when the bytes are not all there.
    int Decode(const unsigned char* data, size_t size, uint16_t bits);

    void GetRouteBytes(EmProto_EBlob& out, uint32_t& bits) const
    {
        out = m_route;
        bits = m_prefixLength;
    }
    const EmProto_EBlob& GetRouteBytes() const { return m_route; }
    void SetRouteBytes(const EmProto_EBlob& bytes) { m_route = bytes; }
    uint16_t GetPrefixLengthBits() const { return m_prefixLength; }
    void SetPrefixLengthBits(uint16_t bits) { m_prefixLength = bits; }
    uint16_t AppendRoute(const EmProto_ConfigIPRoutePrefix& other);

    // The 8-byte route distinguisher at offset of the route bytes.
    bool DecodeRouteDistinguisher(size_t offset, EVPN::ConfigRouteDistinguisher& out) const;

    // Accessors by layout; each fails, leaving its output alone, for a SAFI,
    // flag or next-hop length its layout does not cover, or when the route
    // is too short for the field.
    bool GetRouteDistinguisher(EVPN::ConfigRouteDistinguisher& out, uint16_t afi, uint8_t safi, int flag) const;
    bool GetPrefix(EmProto_EIPAddress* out, uint16_t& length, uint16_t afi, uint8_t safi) const;
    bool GetNextHop(EmProto_EIPAddress& out, uint16_t afi, uint8_t safi, int flag) const;
    uint32_t GetLabel(uint16_t afi, uint8_t safi) const;
    bool GetL2ControlFlags(uint16_t& out) const;
    bool GetControlFlags(uint16_t& out, uint8_t safi) const;
    bool IsControlWordEnabled(uint8_t safi) const;
    bool IsSequencedDeliveryEnabled(uint8_t safi) const;
    bool GetBlockOffset(uint16_t& out, uint8_t safi) const;
    bool GetBlockSize(uint16_t& out, uint8_t safi) const;
    bool GetLabelBase(uint32_t& out, uint8_t safi) const;
    bool GetSiteId(uint16_t& out, uint8_t safi) const;
    bool GetVplsId(EVPLSId& out, uint16_t afi, uint8_t safi, int flag) const;
    bool GetVsiId(EVPN::ConfigRouteDistinguisher& rd, uint32_t& number, uint16_t afi, uint8_t safi, int flag) const;
    bool GetRemotePE(EmProto_EIPAddress& out, uint16_t afi, uint8_t safi, int flag) const;
    bool IsMatchingVpls(bool& out, uint16_t afi, uint8_t safi, int flag) const;
    bool GetRouteTarget(EVPN::ConfigRouteDistinguisher& out, uint16_t afi, uint8_t safi, int flag) const;
    bool GetMVPNRouteType(uint8_t safi, uint8_t& out) const;
    bool GetMVPNRoute(uint16_t afi, uint8_t safi, ConfigMVPNRoute& out) const;
    bool GetEVPNRoute(EVPNRouteInfo& out) const;
    bool GetFamilyCode(uint8_t& out) const;

    // The values that VPN routes list after the next hop, and the label
    // entries of VPLS routes, loaded at most once.
    bool LoadValueSet(uint16_t afi, uint8_t safi);
    bool LoadLabelMap(uint16_t afi, uint8_t safi);
    void SetLabelEntry(uint32_t key, uint32_t label) { m_labelMap[key] = label; }
    bool GetLabelForKey(uint16_t afi, uint8_t safi, uint16_t key, uint32_t& label) const;
    void AddValue(uint32_t value) { m_valueSet.insert(value); }
    void ClearValueSet() { m_valueSet.clear(); }
    unsigned GetValueCount() const { return static_cast<unsigned>(m_valueSet.size()); }
    uint32_t GetValueAt(unsigned position) const;
    const std::set<uint32_t>& GetValueSet() const { return m_valueSet; }
    const std::map<uint32_t, uint32_t>& GetLabelMap() const { return m_labelMap; }

    std::string ToStringIPv4UnicastMulticast(int flag) const { return ToString(1, 3, flag); }
    std::string ToStringIPv4Labeled(int flag) const { return ToString(1, 4, flag); }
    std::string ToStringIPv4Vpn(int flag) const { return ToString(1, 128, flag); }
    std::string ToStringIPv4MulticastVpn(int flag) const { return ToString(1, 129, flag); }
    std::string ToStringIPv6UnicastMulticast(int flag) const { return ToString(2, 3, flag); }
    std::string ToStringIPv6Labeled(int flag) const { return ToString(2, 4, flag); }
    std::string ToStringIPv6Vpn(int flag) const { return ToString(2, 128, flag); }
    std::string ToStringIPv6MulticastVpn(int flag) const { return ToString(2, 129, flag); }
    std::string ToStringVpls(int flag) const { return ToString(25, 65, flag); }

protected:
    // The next-hop length in bytes 0-1; 0 for a route shorter than 2 bytes.
    uint16_t NextHopLength() const;

private:
    EmProto_EBlob m_route;                  // as the daemon packed it
    uint16_t m_prefixLength = 0;            // valid bits, as the daemon gave them
    std::set<uint32_t> m_valueSet;          // filled by LoadValueSet
    std::map<uint32_t, uint32_t> m_labelMap;  // filled by LoadLabelMap
};

}  // namespace EmProto_eHal

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_eHal::EmProto_ConfigIPRoutePrefix& route);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_eHal::EmProto_ConfigIPRoutePrefix& route);
