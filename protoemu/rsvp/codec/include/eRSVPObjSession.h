// SESSION (class 1): the RSVP session a Path, Resv, tear, error or
// confirmation belongs to. ERSVP::ObjSession holds the IP sessions of
// RFC 2205 (C-Types 1 IPv4 and 2 IPv6), ERSVP::ObjLSPTunnelSession the
// tunnel sessions of RFC 3209 (C-Types 7 LSP_TUNNEL_IPv4, 8 LSP_TUNNEL_IPv6)
// and RFC 4875 (C-Types 13 and 14, P2MP LSP_TUNNEL). Both order themselves
// for the engine's session maps.
#pragma once

#include <memory>

#include "eIPAddress.h"
#include "eRSVPObject.h"

namespace ERSVP {

// A copy only of an ObjSession itself, not of a tunnel session.
class ObjSession : public ObjectOf<ObjSession, Object, CopyRule::kSameClass> {
public:
    enum CType : uint8_t {
        kCTypeIPv4 = 1,
        kCTypeIPv6 = 2,
        kCTypeLspTunnelIPv4 = 7,
        kCTypeLspTunnelIPv6 = 8,
        kCTypeP2MPLspTunnelIPv4 = 13,
        kCTypeP2MPLspTunnelIPv6 = 14,
    };

    ObjSession() : ObjectOf(kClassSession, kCTypeIPv4) {}
    explicit ObjSession(uint8_t cType) : ObjectOf(kClassSession, cType) {}

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override;
    std::string GetName() const override;
    std::string ToString() const override;
    virtual ObjSession* Clone() const { return new ObjSession(*this); }

    const EmProto_EIPAddress& GetDestination() const { return m_destination; }
    void SetDestination(const EmProto_EIPAddress& address) { m_destination = address; }
    uint8_t GetProtocolId() const { return m_protocolId; }
    void SetProtocolId(uint8_t id) { m_protocolId = id; }
    uint16_t GetDestPort() const { return m_destPort; }
    void SetDestPort(uint16_t port) { m_destPort = port; }
    void SetFlags(uint8_t bits) { m_flags |= bits; }
    void ClearFlags(uint8_t bits) { m_flags &= static_cast<uint8_t>(~bits); }
    bool TestFlags(uint8_t bits) const { return (m_flags & bits) != 0; }
    uint8_t GetFlags() const { return m_flags; }

    // By destination, then destination port, then protocol id.
    bool operator<(const ObjSession& other) const;

    // The slot takes the first SESSION of the list, of either class.
    template <class Slot>
    static bool TakeFirst(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list);
    }
    template <class Slot>
    static void AssignClone(Slot& slot, const ObjSession* source)
    {
        ReplaceWithClone(slot, source);
    }
    // The C-Type of a SESSION object, 0 for none.
    static uint8_t GetCType(const ObjSession* session) { return GetObjectCType(session); }
    using Object::GetCType;

    static bool IsTunnelCType(uint8_t cType)
    {
        return cType == kCTypeLspTunnelIPv4 || cType == kCTypeLspTunnelIPv6 || cType == kCTypeP2MPLspTunnelIPv4 ||
               cType == kCTypeP2MPLspTunnelIPv6;
    }

private:
    EmProto_EIPAddress m_destination;
    uint8_t m_protocolId = 0;
    uint16_t m_destPort = 0;
    uint8_t m_flags = 0;
};

class ObjLSPTunnelSession final : public ObjectOf<ObjLSPTunnelSession, ObjSession> {
public:
    ObjLSPTunnelSession() : ObjectOf(kCTypeLspTunnelIPv4) {}
    explicit ObjLSPTunnelSession(uint8_t cType) : ObjectOf(cType) {}

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override;
    std::string ToString() const override;
    ObjLSPTunnelSession* Clone() const override { return new ObjLSPTunnelSession(*this); }

    // The tunnel end point, or the P2MP ID of C-Types 13 and 14.
    const EmProto_EIPAddress& GetEndPoint() const { return m_endPoint; }
    void SetEndPoint(const EmProto_EIPAddress& address) { m_endPoint = address; }
    uint16_t GetTunnelId() const { return m_tunnelId; }
    void SetTunnelId(uint16_t id) { m_tunnelId = id; }
    const EmProto_EIPAddress& GetExtendedTunnelId() const { return m_extendedTunnelId; }
    void SetExtendedTunnelId(const EmProto_EIPAddress& id) { m_extendedTunnelId = id; }

    bool IsP2MP() const { return GetCType() == kCTypeP2MPLspTunnelIPv4 || GetCType() == kCTypeP2MPLspTunnelIPv6; }

    // A strict weak order: by end point, then tunnel id, then extended
    // tunnel id. Tunnel id 0, which matches every tunnel id of its end
    // point, is looked up with MatchesWildcard or LookupTunnelSession.
    bool operator<(const ObjLSPTunnelSession& other) const;
    // Equal keys, or the same end point when either tunnel id is 0.
    bool MatchesWildcard(const ObjLSPTunnelSession& other) const;

    // The end point and tunnel id of a tunnel SESSION body at `pos`, read in
    // place; a value not wholly inside the blob is left unchanged.
    static void PeekTunnelKey(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, EmProto_EIPAddress& endPoint,
                              uint16_t& tunnelId);

private:
    EmProto_EIPAddress m_endPoint;
    uint16_t m_tunnelId = 0;
    EmProto_EIPAddress m_extendedTunnelId;
};

// The entry of a map keyed by tunnel sessions for `key`: the exact entry,
// else one that tunnel id 0 makes match (an entry of id 0 for a given id,
// the first entry of the end point for id 0). End when there is none.
template <class Map>
auto LookupTunnelSession(Map& map, const ObjLSPTunnelSession& key) -> decltype(map.find(key))
{
    auto it = map.find(key);
    if (it != map.end()) return it;
    ObjLSPTunnelSession first;  // the lowest key of the end point
    first.SetEndPoint(key.GetEndPoint());
    it = map.lower_bound(first);
    if (key.GetTunnelId() != 0) {
        if (it != map.end() && it->first.GetEndPoint() == key.GetEndPoint() && it->first.GetTunnelId() == 0) {
            return it;
        }
        return map.end();
    }
    if (it != map.end() && it->first.GetEndPoint() == key.GetEndPoint()) return it;
    return map.end();
}

}  // namespace ERSVP
