#include "eRSVPObjSession.h"

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

namespace {

bool SessionIsIPv4(uint8_t cType) { return cType == ObjSession::kCTypeIPv4; }

}  // namespace

// --- IP sessions (RFC 2205, appendix A.1) ----------------------------------------------

uint32_t ObjSession::GetLength() const
{
    return kHeaderLength + m_destination.GetLength() + 4;
}

uint32_t ObjSession::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::PutObject(*this, blob, pos, GetLength(), [&](auto& out) {
        out.OwnWidthAddress(m_destination).U8(m_protocolId).U8(m_flags).U16(m_destPort);
    });
}

uint32_t ObjSession::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    const uint32_t width = Wire::AddressWidth(!SessionIsIPv4(GetCType()));
    Wire::Address(r, width, m_destination);
    r.U8(m_protocolId);
    r.U8(m_flags);
    r.U16(m_destPort);
    return width + 4;
}

bool ObjSession::IsLengthValid() const
{
    return GetBodyLength() == (SessionIsIPv4(GetCType()) ? 8u : 20u);
}

std::string ObjSession::GetName() const
{
    switch (GetCType()) {
    case kCTypeIPv4: return "Session IPv4";
    case kCTypeIPv6: return "Session IPv6";
    case kCTypeLspTunnelIPv4: return "Session LSP Tunnel IPv4";
    case kCTypeLspTunnelIPv6: return "Session LSP Tunnel IPv6";
    case kCTypeP2MPLspTunnelIPv4: return "P2MP Session LSP Tunnel IPv4";
    case kCTypeP2MPLspTunnelIPv6: return "P2MP Session LSP Tunnel IPv6";
    default: return "";
    }
}

std::string ObjSession::ToString() const
{
    return "IP: " + m_destination.ToString() + " Protocol: " + Wire::Dec(m_protocolId) +
           ", Flags: " + Wire::Dec(m_flags) + " Dest Port: " + Wire::Dec(m_destPort);
}

bool ObjSession::operator<(const ObjSession& other) const
{
    if (m_destination != other.m_destination) return m_destination < other.m_destination;
    if (m_destPort != other.m_destPort) return m_destPort < other.m_destPort;
    return m_protocolId < other.m_protocolId;
}

// --- tunnel sessions (RFC 3209, sections 4.6.1.1 and 4.6.1.2; RFC 4875, 19.1) -----

namespace {

// C-Types 7, 13 and 14 carry an IPv4 end point (or P2MP ID), 8 an IPv6 one;
// 7 and 13 an IPv4 extended tunnel id, 8 and 14 an IPv6 one.
uint32_t TunnelEndPointWidth(uint8_t cType) { return cType == ObjSession::kCTypeLspTunnelIPv6 ? 16 : 4; }
uint32_t TunnelExtendedIdWidth(uint8_t cType)
{
    return cType == ObjSession::kCTypeLspTunnelIPv6 || cType == ObjSession::kCTypeP2MPLspTunnelIPv6 ? 16 : 4;
}

}  // namespace

uint32_t ObjLSPTunnelSession::GetLength() const
{
    return kHeaderLength + m_endPoint.GetLength() + 4 + m_extendedTunnelId.GetLength();
}

uint32_t ObjLSPTunnelSession::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // Both addresses IPv4, whole into the room: the object's four words.
    return Wire::EncodeInRoom(*this, blob, pos, [&] {
        return Wire::PutObject(*this, blob, pos, GetLength(), [&](auto& out) {
            out.OwnWidthAddress(m_endPoint).Zeros(2).U16(m_tunnelId).OwnWidthAddress(m_extendedTunnelId);
        });
    });
}

uint32_t ObjLSPTunnelSession::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    Wire::Address(r, TunnelEndPointWidth(GetCType()), m_endPoint);
    r.Skip(2);
    r.U16(m_tunnelId);
    Wire::Address(r, TunnelExtendedIdWidth(GetCType()), m_extendedTunnelId);
    return TunnelEndPointWidth(GetCType()) + 4 + TunnelExtendedIdWidth(GetCType());
}

bool ObjLSPTunnelSession::IsLengthValid() const
{
    switch (GetCType()) {
    case kCTypeLspTunnelIPv4:
    case kCTypeP2MPLspTunnelIPv4: return GetBodyLength() == 12;
    case kCTypeLspTunnelIPv6: return GetBodyLength() == 36;
    case kCTypeP2MPLspTunnelIPv6: return GetBodyLength() == 24;
    default: return false;
    }
}

std::string ObjLSPTunnelSession::ToString() const
{
    return std::string(IsP2MP() ? "P2MP ID: " : "IP: ") + m_endPoint.ToString() +
           " TunnelId: " + Wire::Dec(m_tunnelId) + ", ExId: " + m_extendedTunnelId.ToString() + " ";
}

bool ObjLSPTunnelSession::operator<(const ObjLSPTunnelSession& other) const
{
    if (m_endPoint != other.m_endPoint) return m_endPoint < other.m_endPoint;
    if (m_tunnelId != other.m_tunnelId) return m_tunnelId < other.m_tunnelId;
    return m_extendedTunnelId < other.m_extendedTunnelId;
}

bool ObjLSPTunnelSession::MatchesWildcard(const ObjLSPTunnelSession& other) const
{
    if (m_endPoint != other.m_endPoint) return false;
    if (m_tunnelId == 0 || other.m_tunnelId == 0) return true;
    return m_tunnelId == other.m_tunnelId && m_extendedTunnelId == other.m_extendedTunnelId;
}

void ObjLSPTunnelSession::PeekTunnelKey(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType,
                                        EmProto_EIPAddress& endPoint, uint16_t& tunnelId)
{
    const Wire::EWireReader r = Wire::Body(blob, pos);
    uint32_t width = 0;
    if (cType == kCTypeLspTunnelIPv4 || cType == kCTypeP2MPLspTunnelIPv4 || cType == kCTypeP2MPLspTunnelIPv6) {
        width = 4;
    } else if (cType == kCTypeLspTunnelIPv6) {
        width = 16;
    }
    if (width != 0 && r.HasAt(0, width)) Wire::ReadAddress(r, 0, width, endPoint);
    r.PeekU16(width + 2, tunnelId);
}

}  // namespace ERSVP
