#include "eRSVPObjFilterSpec.h"

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

namespace {

// C-Types 1, 7 and 12 carry IPv4 addresses, the others IPv6 ones.
bool FilterSpecIsIPv4(uint8_t cType)
{
    return cType == ObjFilterSpec::kCTypeIPv4 || cType == ObjFilterSpec::kCTypeLspTunnelIPv4 ||
           cType == ObjFilterSpec::kCTypeP2MPLspTunnelIPv4;
}

bool FilterSpecHasLspId(uint8_t cType)
{
    return cType == ObjFilterSpec::kCTypeLspTunnelIPv4 || cType == ObjFilterSpec::kCTypeLspTunnelIPv6 ||
           ObjFilterSpec::IsP2MPCType(cType);
}

}  // namespace

uint32_t ObjFilterSpec::GetLength() const
{
    uint32_t length = kHeaderLength + m_senderAddress.GetLength() + 4;
    if (IsP2MP()) length += m_subGroupOriginator.GetLength() + 4;
    return length;
}

uint32_t ObjFilterSpec::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // The LSP_TUNNEL_IPv4 sender of an IPv4 address, whole into the room:
    // its three words.
    return Wire::EncodeInRoom(*this, blob, pos, [&] {
        return Wire::PutObject(*this, blob, pos, GetLength(), [&](auto& out) {
            out.OwnWidthAddress(m_senderAddress);
            if (GetCType() == kCTypeIPv6FlowLabel) {
                out.U32(m_flowLabel);
            } else {
                out.Zeros(2).U16(m_portOrLspId);
            }
            if (IsP2MP()) out.OwnWidthAddress(m_subGroupOriginator).Zeros(2).U16(m_subGroupId);
        });
    });
}

uint32_t ObjFilterSpec::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    const uint32_t width = Wire::AddressWidth(!FilterSpecIsIPv4(GetCType()));
    Wire::Address(r, width, m_senderAddress);
    if (GetCType() == kCTypeIPv6FlowLabel) {
        r.U32(m_flowLabel);
    } else {
        r.Skip(2);
        r.U16(m_portOrLspId);
    }
    if (!IsP2MP()) return width + 4;
    Wire::Address(r, width, m_subGroupOriginator);
    r.Skip(2);
    r.U16(m_subGroupId);
    return 2 * (width + 4);
}

bool ObjFilterSpec::IsLengthValid() const
{
    switch (GetCType()) {
    case kCTypeIPv4:
    case kCTypeLspTunnelIPv4: return GetBodyLength() == 8;
    case kCTypeIPv6:
    case kCTypeIPv6FlowLabel:
    case kCTypeLspTunnelIPv6: return GetBodyLength() == 20;
    case kCTypeP2MPLspTunnelIPv4: return GetBodyLength() == 16;
    case kCTypeP2MPLspTunnelIPv6: return GetBodyLength() == 40;
    default: return false;
    }
}

std::string ObjFilterSpec::GetName() const
{
    switch (GetCType()) {
    case kCTypeIPv4: return GetTypeName() + " IPv4";
    case kCTypeIPv6: return GetTypeName() + " IPv6";
    case kCTypeIPv6FlowLabel: return GetTypeName() + " IPv6FlowLabel";
    case kCTypeLspTunnelIPv4: return GetTypeName() + " IPv4LSPTunnel";
    case kCTypeLspTunnelIPv6: return GetTypeName() + " IPv6LSPTunnel";
    case kCTypeP2MPLspTunnelIPv4: return GetTypeName() + " P2MP IPv4LSPTunnel";
    case kCTypeP2MPLspTunnelIPv6: return GetTypeName() + " P2MP IPv6LSPTunnel";
    default: return GetTypeName() + "Unknown c-type";
    }
}

std::string ObjFilterSpec::ToString() const
{
    std::string out = "Src IP: " + m_senderAddress.ToString() + " ";
    if (GetCType() == kCTypeIPv6FlowLabel) {
        out += "Flow Label: " + Wire::Dec(m_flowLabel);
    } else if (FilterSpecHasLspId(GetCType())) {
        out += "LSP Id: " + Wire::Dec(m_portOrLspId) + " ";
    } else {
        out += "Src Port: " + Wire::Dec(m_portOrLspId) + " ";
    }
    if (IsP2MP()) {
        out += "Sub-Group Originator ID: " + m_subGroupOriginator.ToString() + " Sub-Group ID: " +
               Wire::Dec(m_subGroupId);
    }
    return out;
}

void ObjFilterSpec::CopyFields(const ObjFilterSpec& source)
{
    if (&source == this) return;
    Object::operator=(source);
    m_senderAddress = source.m_senderAddress;
    m_portOrLspId = source.m_portOrLspId;
    m_flowLabel = source.m_flowLabel;
    m_subGroupOriginator = source.m_subGroupOriginator;
    m_subGroupId = source.m_subGroupId;
}

bool ObjFilterSpec::operator<(const ObjFilterSpec& other) const
{
    if (m_senderAddress != other.m_senderAddress) return m_senderAddress < other.m_senderAddress;
    if (GetCType() == kCTypeIPv6FlowLabel) return m_flowLabel < other.m_flowLabel;
    if (m_portOrLspId != other.m_portOrLspId) return m_portOrLspId < other.m_portOrLspId;
    if (!IsP2MP()) return false;
    if (m_subGroupOriginator != other.m_subGroupOriginator) return m_subGroupOriginator < other.m_subGroupOriginator;
    return m_subGroupId < other.m_subGroupId;
}

bool ObjFilterSpec::operator==(const ObjFilterSpec& other) const
{
    if (m_senderAddress != other.m_senderAddress) return false;
    if (GetCType() == kCTypeIPv6FlowLabel) return m_flowLabel == other.m_flowLabel;
    if (m_portOrLspId != other.m_portOrLspId) return false;
    return !IsP2MP() || (m_subGroupOriginator == other.m_subGroupOriginator && m_subGroupId == other.m_subGroupId);
}

void ObjFilterSpec::AssignAsFilterSpec(ObjFilterSpec& target, const ObjFilterSpec& source)
{
    target.CopyFields(source);
    target.SetClass(kClassFilterSpec);
}

void ObjFilterSpec::AssignAsSenderTemplate(ObjFilterSpec& target, const ObjFilterSpec& source)
{
    target.CopyFields(source);
    target.SetClass(kClassSenderTemplate);
}

void ObjFilterSpec::PeekSenderKey(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint16_t& lspId,
                                  uint16_t& subGroupId, EmProto_EIPAddress& sender)
{
    if (!FilterSpecHasLspId(cType)) {
        lspId = 0;
        subGroupId = 0;
        return;
    }
    const Wire::EWireReader r = Wire::Body(blob, pos);
    const uint32_t width = Wire::AddressWidth(!FilterSpecIsIPv4(cType));
    if (r.HasAt(0, width)) Wire::ReadAddress(r, 0, width, sender);
    r.PeekU16(width + 2, lspId);
    if (IsP2MPCType(cType)) {
        r.PeekU16(width + 4 + width + 2, subGroupId);
    } else {
        subGroupId = 0;
    }
}

}  // namespace ERSVP
