#include "eRSVPObjHopStyle.h"

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

// --- RSVP_HOP (RFC 2205, appendix A.2) -------------------------------------------------

uint32_t ObjNextHop::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::InRoom<ObjNextHop>::Encode(*this, blob, pos);
}

uint32_t ObjNextHop::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    const uint32_t width = Wire::AddressWidth(GetCType() != 1);
    Wire::Address(r, width, m_hopAddress);
    r.U32(m_handle);
    return width + 4;
}

std::string ObjNextHop::GetName() const
{
    switch (GetCType()) {
    case 1: return "Next/Prev Hop IPv4";
    case 2: return "Next/Prev Hop IPv6";
    default: return "";
    }
}

std::string ObjNextHop::ToString() const
{
    return "IP: " + m_hopAddress.ToString() + " Ifc handle: " + Wire::Dec(m_handle);
}

// --- TIME_VALUES (RFC 2205, appendix A.4) ----------------------------------------------

uint32_t ObjTimeValues::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::InRoom<ObjTimeValues>::Encode(*this, blob, pos);
}

uint32_t ObjTimeValues::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    return Wire::PeekWords(Wire::Body(blob, pos, GetBodyLength()), {&m_refreshPeriod});
}

std::string ObjTimeValues::ToString() const
{
    return "Refresh period: " + Wire::Dec(m_refreshPeriod);
}

// --- STYLE (RFC 2205, appendix A.7) ---------------------------------------------------

uint32_t ObjStyle::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return Wire::InRoom<ObjStyle>::Encode(*this, blob, pos);
}

uint32_t ObjStyle::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    r.U8(m_flags);
    r.U24(m_optionVector);
    return 4;
}

std::string ObjStyle::ToString() const
{
    std::string out = "Flags: " + Wire::Hex(m_flags) + ", Sharing: ";
    switch (GetSharingControl()) {
    case kSharingDistinct: out += "Distinct Reservation"; break;
    case kSharingShared: out += "Shared Reservation"; break;
    default: out += "Reserved: " + Wire::Hex(GetSharingControl()); break;
    }
    out += ", Sender selection: ";
    switch (GetSenderSelection()) {
    case kSelectionWildcard: out += "Wildcard"; break;
    case kSelectionExplicit: out += "Explicit"; break;
    default: out += "Reserved: " + Wire::Hex(GetSenderSelection()); break;
    }
    out += ", Composite Style: ";
    switch (GetStyle()) {
    case kStyleWF: out += "WF"; break;
    case kStyleFF: out += "FF"; break;
    case kStyleSE: out += "SE"; break;
    default: out += "Undefined: " + Wire::Hex(GetStyle()); break;
    }
    return out;
}

void ObjStyle::SetSharingControl(uint8_t value)
{
    m_optionVector = (m_optionVector & ~0x18u) | (uint32_t{value} << 3);
}

void ObjStyle::SetSenderSelection(uint8_t value)
{
    m_optionVector = (m_optionVector & ~0x07u) | value;
}

void ObjStyle::SetStyle(uint8_t value)
{
    m_optionVector = (m_optionVector & ~0x1Fu) | value;
}

// --- SCOPE (RFC 2205, appendix A.6) ---------------------------------------------------

uint32_t ObjScope::GetLength() const
{
    uint32_t length = kHeaderLength;
    for (const auto& address : m_addresses) length += address.GetLength();
    return length;
}

uint32_t ObjScope::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeHeader(blob, pos, GetLength());
    Wire::Putter out(blob, uint64_t{pos} + kHeaderLength);
    for (const auto& address : m_addresses) out.Address(address);
    return kHeaderLength + out.Written();
}

uint32_t ObjScope::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    m_addresses.clear();
    if (GetCType() != 1 && GetCType() != 2) return 0;
    Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    const uint32_t width = Wire::AddressWidth(GetCType() == 2);
    EmProto_EIPAddress address;
    while (Wire::Address(r, width, address)) m_addresses.push_back(address);
    return static_cast<uint32_t>(r.Position());
}

bool ObjScope::IsLengthValid() const
{
    switch (GetCType()) {
    case 1: return GetBodyLength() % 4 == 0;
    case 2: return GetBodyLength() % 16 == 0;
    default: return false;
    }
}

std::string ObjScope::GetName() const
{
    switch (GetCType()) {
    case 1: return "IPv4 Scope: ";
    case 2: return "IPv6 Scope: ";
    default: return Object::GetName();
    }
}

std::string ObjScope::ToString() const
{
    std::string out = "IP List: ";
    for (const auto& address : m_addresses) out += address.ToString() + ", ";
    return out;
}

bool ObjScope::GetAddress(unsigned position, EmProto_EIPAddress& out) const
{
    if (position >= m_addresses.size()) return false;
    out = m_addresses[position];
    return true;
}

void ObjScope::SetAddress(unsigned position, const EmProto_EIPAddress& address)
{
    if (position < m_addresses.size()) m_addresses[position] = address;
}

}  // namespace ERSVP
