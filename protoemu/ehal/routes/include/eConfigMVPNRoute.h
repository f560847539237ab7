// Multicast VPN routes (RFC 6514 section 4) as the BGP daemon packs them
// into learned-route bytes, with the PMSI tunnel attribute (RFC 6514 section
// 5) that follows a route, and the EVPN inclusive multicast route record
// (RFC 7432 section 7.3, tunnel of section 11.2) that learned information
// fills field by field. All three are learned-route data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eConfigVlan.h"
#include "eIPAddress.h"
#include "eVPNConfigRouteDistinguisher.h"

namespace EmProto_eHal {

// The mLDP P2MP FEC element of a PMSI tunnel (RFC 6388 section 2.2): root
// node address and opaque value.
class MLDPP2MPTunnelAttr {
public:
    MLDPP2MPTunnelAttr() = default;
    MLDPP2MPTunnelAttr(const MLDPP2MPTunnelAttr& other) = default;
    MLDPP2MPTunnelAttr& operator=(const MLDPP2MPTunnelAttr& other) = default;
    // Frees the opaque value and resets the root node address.
    virtual ~MLDPP2MPTunnelAttr();
    void Reset();

    uint8_t fecType = 0;
    uint16_t addressFamily = 0;
    uint8_t addressLength = 0;
    EmProto_EIPAddress rootNode;  // IPv4
    uint16_t opaqueLength = 0;
    EmProto_EBlob opaque;
};

class ConfigMVPNRoute {
public:
    enum RouteType : uint16_t {
        kIntraAsIPmsiAD = 1,
        kSPmsiAD = 3,
        kLeafAD = 4,
        kSourceActiveAD = 5,
        kSharedTreeJoin = 6,
        kSourceTreeJoin = 7,
    };
    enum TunnelType : uint8_t { kRsvpTeP2mp = 1, kMldpP2mp = 2 };
    static constexpr uint16_t kFlagPmsi = 0x02;  // a PMSI tunnel attribute follows the route
    // Leaf A-D routes nest the route they answer; keys nested deeper than
    // this are refused.
    static constexpr int kMaxKeyDepth = 4;

    ConfigMVPNRoute() = default;
    ConfigMVPNRoute(const ConfigMVPNRoute& other);
    ConfigMVPNRoute& operator=(const ConfigMVPNRoute& other);
    virtual ~ConfigMVPNRoute() = default;

    void Reset();
    // Only SAFI 5 routes decode. A route or tunnel attribute that runs past
    // the bytes fails and leaves the route reset.
    bool Decode(const EmProto_EBlob& bytes, uint16_t afi, uint8_t safi);
    // Decodes one route at offset: 0 unless SAFI 5 and the route lies within
    // the bytes, else 1; `used` is the route's size including its key.
    int DecodeAt(const EmProto_EBlob& bytes, uint16_t afi, uint8_t safi, size_t offset, size_t& used,
                 int depth = 0);

    bool IsValid() const { return m_valid != 0; }
    uint16_t GetRouteType() const { return m_routeType; }
    uint16_t GetFlags() const { return m_flags; }
    bool GetRouteDistinguisher(EVPN::ConfigRouteDistinguisher& out) const;
    bool GetOriginatingRouter(EmProto_EIPAddress& out) const;
    bool GetSource(EmProto_EIPAddress& out) const;
    bool GetGroup(EmProto_EIPAddress& out) const;
    bool GetSourceAS(uint32_t& out) const;
    bool HasPmsiTunnel() const { return IsValid() && (m_flags & kFlagPmsi) != 0; }
    bool GetExtTunnelId(EmProto_EIPAddress& out) const;
    bool GetTunnelType(uint16_t& out) const;
    bool GetTunnelId(uint16_t& out) const;
    bool GetP2MPId(uint32_t& out) const;
    bool GetLabel(uint32_t& out) const;
    const ConfigMVPNRoute* GetRouteKey() const { return m_routeKey.get(); }
    const MLDPP2MPTunnelAttr* GetMLDPTunnel() const { return m_mldp.get(); }

    std::string GetRouteTypeName() const;
    std::string GetJoinTypeName() const;
    std::string ToString() const;

private:
    bool TunnelFieldsApply() const;
    bool DecodeTunnel(const EmProto_EBlob& bytes, size_t at, size_t& used);

    uint16_t m_routeType = 0;
    uint16_t m_flags = 0;
    uint8_t m_valid = 0;
    EVPN::ConfigRouteDistinguisher m_rd;
    EmProto_EIPAddress m_originatingRouter;
    EmProto_EIPAddress m_source;
    EmProto_EIPAddress m_group;
    uint32_t m_sourceAS = 0;
    EmProto_EIPAddress m_extTunnelId;
    uint8_t m_tunnelType = 0;
    uint16_t m_tunnelId = 0;
    uint32_t m_p2mpId = 0;
    uint32_t m_label = 0;
    std::unique_ptr<MLDPP2MPTunnelAttr> m_mldp;   // tunnel type 2 only
    std::unique_ptr<ConfigMVPNRoute> m_routeKey;  // Leaf A-D routes only
};

class EVPNImetRoute {
public:
    enum TunnelType : uint8_t {
        kRsvpTeP2mp = 1,
        kMldpP2mp = 2,
        kPimSsm = 3,
        kPimSm = 4,
        kIngressReplication = 6,
    };
    static constexpr uint8_t kFlagPmsi = 0x01;

    EVPNImetRoute() { Reset(); }
    EVPNImetRoute(const EVPNImetRoute& other) = default;
    EVPNImetRoute& operator=(const EVPNImetRoute& other) = default;
    ~EVPNImetRoute() = default;

    void Reset();

    void SetFlags(uint8_t flags) { m_flags = flags; }
    void SetTunnelType(uint8_t type) { m_tunnelType = type; }
    void SetLabel(uint32_t label) { m_label = label; }
    void SetExtTunnelId(const EmProto_EIPAddress& a) { m_extTunnelId = a; }
    void SetIngressAddress(const EmProto_EIPAddress& a) { m_ingress = a; }
    void SetGroup(const EmProto_EIPAddress& a) { m_group = a; }
    void SetSender(const EmProto_EIPAddress& a) { m_sender = a; }
    void SetTunnelId(uint16_t id) { m_tunnelId = id; }
    void SetP2MPId(uint32_t id) { m_p2mpId = id; }
    // Copies every field of the given tunnel; null changes nothing.
    void SetMLDPTunnel(const MLDPP2MPTunnelAttr* tunnel);

    uint8_t GetFlags() const { return m_flags; }
    uint8_t GetTunnelType() const { return m_tunnelType; }
    uint32_t GetLabel() const { return m_label; }
    const EmProto_EIPAddress& GetExtTunnelId() const { return m_extTunnelId; }
    const EmProto_EIPAddress& GetIngressAddress() const { return m_ingress; }
    uint16_t GetTunnelId() const { return m_tunnelId; }
    uint32_t GetP2MPId() const { return m_p2mpId; }
    const MLDPP2MPTunnelAttr& GetMLDPTunnel() const { return m_mldp; }

    std::string GetPmsiTunnelText() const;
    // The same text under the name the learned-information tables use.
    std::string TunnelToString() const { return GetPmsiTunnelText(); }

    // Set directly by the EVPN reply decoders.
    EVPN::ConfigRouteDistinguisher rd;
    std::vector<ConfigVlan> ethernetTags;

private:
    uint8_t m_flags = 0;
    uint8_t m_tunnelType = 0;
    uint32_t m_label = 0;
    EmProto_EIPAddress m_extTunnelId;
    EmProto_EIPAddress m_ingress;
    EmProto_EIPAddress m_group;
    EmProto_EIPAddress m_sender;
    uint16_t m_tunnelId = 0;
    uint32_t m_p2mpId = 0;
    MLDPP2MPTunnelAttr m_mldp;
};

// An EVPN inclusive multicast route seen as the PMSI tunnel it announces.
using PmsiTunnelRoute = EVPNImetRoute;

// The value of the first `digits` characters of a hex text, most significant
// first; a character up to '9' counts as its digit, any other as an
// upper-case letter (A = 10). Characters past the text count as 0.
int HexToNumber(const std::string& text, int digits);

}  // namespace EmProto_eHal
