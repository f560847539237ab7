#include "eRSVPRoute.h"

#include "eProtocolName.h"
#include "eRSVPCodecSupport.h"
#include "eRSVPConfigEROItem.h"
#include "eRSVPConfigRROItem.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

namespace {

// The body of a sub-object behind its type and length bytes, within the
// length byte it came with.
Wire::EWireReader SubobjectBody(const EmProto_EBlob& blob, uint32_t pos, uint32_t length)
{
    const uint32_t header = RouteSubobject::kSubobjectHeader;
    return Wire::Body(blob, uint64_t{pos} + header, length > header ? length - header : 0);
}

}  // namespace

// --- sub-objects ----------------------------------------------------------------------

RouteSubobject& RouteSubobject::operator=(const RouteSubobject& other)
{
    if (this != &other) {
        SetCType(other.GetCType());
        AssignBase(other);
    }
    return *this;
}

void RouteSubobject::AssignBase(const RouteSubobject& other)
{
    m_flags = other.m_flags;
    m_loose = other.m_loose;
    m_type = other.m_type;
}

uint32_t RouteSubobject::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    return EncodeSubobjectHeader(blob, pos, GetLength());
}

uint32_t RouteSubobject::EncodeSubobjectHeader(EmProto_EBlob& blob, uint32_t pos, uint32_t length) const
{
    Wire::Putter(blob, pos)
        .U8(static_cast<uint8_t>((m_type & 0x7F) | (m_loose ? kLooseBit : 0)))
        .U8(static_cast<uint8_t>(length));
    return kSubobjectHeader;
}

std::string RouteSubobject::ToString() const
{
    std::string out = std::string("Loose Hop: ") + (m_loose ? "true" : "false") + " Type: ";
    switch (m_type) {
    case kTypeIPv4Prefix: out += "IPv4 prefix"; break;
    case kTypeIPv6Prefix: out += "IPv6 prefix"; break;
    case kTypeLabel: out += "Label"; break;
    case kTypeAS: out += "AS"; break;
    default: out += Wire::Dec(m_type); break;
    }
    if (HasFlags(0x01)) out += "Local Protection Desired, ";
    if (HasFlags(0x02)) out += "Local Protection In Use, ";
    if (HasFlags(0x04)) out += "Bandwidth Protection, ";
    if (HasFlags(0x08)) out += "Node Protection, ";
    return out;
}

void RouteSubobject::ReadFlags(Wire::EWireReader& r)
{
    uint8_t flags = 0;
    if (r.U8(flags)) m_flags = flags;
}

RouteSubobject* RouteSubobject::FromEROItem(const ERSVPConfigHop& item)
{
    RouteSubobject* sub = nullptr;
    if (item.GetHopType() == ERSVPConfigHop::kHopPrefix) {
        auto* ip = new RouteSubobjectIP();
        ip->SetAddress(item.GetAddress(), static_cast<uint8_t>(item.GetPrefixLength()));
        sub = ip;
    } else if (item.GetHopType() == ERSVPConfigHop::kHopAs) {
        auto* as = new RouteSubobjectAS();
        as->SetASNumber(item.GetAsNumber());
        sub = as;
    } else {
        return nullptr;
    }
    sub->SetLoose(item.IsLoose());
    return sub;
}

RouteSubobject* RouteSubobject::FromRROItem(const ERSVPConfigRROItem& item)
{
    if (item.GetEntryType() == ERSVPConfigRROItem::kEntryAddress) {
        auto* ip = new RouteSubobjectIP();
        const EmProto_EIPAddress& address = item.GetAddress();
        ip->SetAddress(address, address.IsIPv6() ? 128 : 32);
        if (item.GetLocalProtectionAvailable()) ip->SetFlags(kFlagLocalProtectionAvailable);
        if (item.GetLocalProtectionInUse()) ip->SetFlags(kFlagLocalProtectionInUse);
        if (item.GetBandwidthProtection()) ip->SetFlags(kFlagBandwidthProtection);
        if (item.GetNodeProtection()) ip->SetFlags(kFlagNodeProtection);
        return ip;
    }
    if (item.GetEntryType() == ERSVPConfigRROItem::kEntryLabel) {
        auto* label = new RouteSubobjectLabel();
        uint32_t value = 0;
        uint8_t cType = 0;
        item.GetLabel(value, cType);
        label->SetLabel(value, cType);
        if (item.GetGlobalLabel()) label->SetFlags(RouteSubobjectLabel::kFlagGlobalLabel);
        return label;
    }
    return nullptr;
}

// IPv4 and IPv6 prefixes (RFC 3209, sections 4.3.3.1, 4.3.3.2, 4.4.1).

uint32_t RouteSubobjectIP::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // A hop that fits goes in as one field: type and length, the address in
    // its family's width, prefix length, flags.
    const uint32_t width = m_address.GetLength();
    if (unsigned char* out = Wire::Room(blob, pos, kSubobjectHeader + width + 2)) {
        out[0] = static_cast<uint8_t>((GetType() & 0x7F) | (IsLoose() ? kLooseBit : 0));
        out[1] = static_cast<uint8_t>(kSubobjectHeader + width + 2);
        if (width == 4) {
            std::memcpy(out + kSubobjectHeader, m_address.GetAddressBytes(), 4);
        } else {
            std::memcpy(out + kSubobjectHeader, m_address.GetAddressBytes(), width);
        }
        out[kSubobjectHeader + width] = m_prefixLength;
        out[kSubobjectHeader + width + 1] = GetFlags();
        return kSubobjectHeader + width + 2;
    }
    EncodeSubobjectHeader(blob, pos, GetLength());
    Wire::Putter(blob, uint64_t{pos} + kSubobjectHeader).Address(m_address).U8(m_prefixLength).U8(GetFlags());
    return GetLength();
}

uint32_t RouteSubobjectIP::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    if (GetType() == kTypeIPv4Prefix && GetBodyLength() >= 8 && uint64_t{pos} + 8 <= blob.GetSize()) {
        // A whole IPv4 hop: address, prefix length, flags.
        const unsigned char* body = blob.GetData() + pos + kSubobjectHeader;
        m_address.Set(body, EmProto_EIPAddress::kFamilyIPv4);
        m_prefixLength = body[4];
        ClearFlags(0xFF);
        SetFlags(body[5]);
        return 6;
    }
    Wire::EWireReader r = SubobjectBody(blob, pos, GetBodyLength());
    const uint32_t width = Wire::AddressWidth(GetType() != kTypeIPv4Prefix);
    Wire::Address(r, width, m_address);
    r.U8(m_prefixLength);
    ReadFlags(r);
    return width + 2;
}

bool RouteSubobjectIP::IsLengthValid() const
{
    switch (GetType()) {
    case kTypeIPv4Prefix: return GetBodyLength() == 8;
    case kTypeIPv6Prefix: return GetBodyLength() == 20;
    default: return false;
    }
}

std::string RouteSubobjectIP::GetName() const
{
    return std::string("Route Subobject IPv") + (GetType() == kTypeIPv4Prefix ? "4" : "6") + " Prefix";
}

std::string RouteSubobjectIP::ToString() const
{
    std::string out = RouteSubobject::ToString() + " IP: " + m_address.ToString() + " Prefix: " +
                      Wire::Dec(m_prefixLength);
    if (HasFlags(kFlagLocalProtectionAvailable | kFlagLocalProtectionInUse)) {
        out += " Flags: ";
        if (HasFlags(kFlagLocalProtectionAvailable)) out += "Local Protection Available ";
        if (HasFlags(kFlagLocalProtectionInUse)) out += "Local Protection In Use";
    }
    return out;
}

bool RouteSubobjectIP::AssignFrom(const RouteSubobject* other)
{
    return AssignSameClass(*this, other);
}

void RouteSubobjectIP::SetAddress(const EmProto_EIPAddress& address, uint8_t prefixLength)
{
    m_address = address;
    m_prefixLength = prefixLength;
    if (address.IsIPv4()) {
        SetType(kTypeIPv4Prefix);
        if (prefixLength == 0) m_prefixLength = 32;
    } else if (address.IsIPv6()) {
        SetType(kTypeIPv6Prefix);
        if (prefixLength == 0) m_prefixLength = 128;
    }
}

// Labels (RFC 3209, section 4.4.1.3).

uint32_t RouteSubobjectLabel::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeSubobjectHeader(blob, pos, GetLength());
    Wire::Putter(blob, uint64_t{pos} + kSubobjectHeader).U8(GetFlags()).U8(GetCType()).U32(m_label);
    return 8;
}

uint32_t RouteSubobjectLabel::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    Wire::EWireReader r = SubobjectBody(blob, pos, GetBodyLength());
    ReadFlags(r);
    uint8_t cType = 0;
    r.U8(cType);
    SetCType(cType);
    r.U32(m_label);
    return 6;
}

std::string RouteSubobjectLabel::ToString() const
{
    return RouteSubobject::ToString() + ": " + Wire::Dec(m_label) + " CType: " + Wire::Dec(GetCType());
}

bool RouteSubobjectLabel::AssignFrom(const RouteSubobject* other)
{
    return AssignSameClass(*this, other);
}

// Autonomous system numbers (RFC 3209, section 4.3.3.4).

uint32_t RouteSubobjectAS::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeSubobjectHeader(blob, pos, GetLength());
    Wire::Putter(blob, uint64_t{pos} + kSubobjectHeader).U16(m_asNumber);
    return 4;
}

uint32_t RouteSubobjectAS::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    SubobjectBody(blob, pos, GetBodyLength()).U16(m_asNumber);
    return 2;
}

std::string RouteSubobjectAS::ToString() const
{
    return RouteSubobject::ToString() + " AS: " + Wire::Dec(m_asNumber);
}

bool RouteSubobjectAS::AssignFrom(const RouteSubobject* other)
{
    return AssignSameClass(*this, other);
}

// --- routes ----------------------------------------------------------------------------

ObjExplicitRoute::ObjExplicitRoute(const ObjExplicitRoute& other) : ObjectOf(other)
{
    Assign(other);
}

ObjExplicitRoute& ObjExplicitRoute::operator=(const ObjExplicitRoute& other)
{
    Assign(other);
    return *this;
}

void ObjExplicitRoute::Assign(const ObjExplicitRoute& other)
{
    if (&other == this) return;
    Object::operator=(other);
    Subobjects copies;
    copies.reserve(other.m_subobjects.size());
    for (const auto& sub : other.m_subobjects) ReplaceWithClone(copies.emplace_back(), sub.get());
    m_subobjects = std::move(copies);
}

uint32_t ObjExplicitRoute::GetLength() const
{
    uint32_t length = kHeaderLength;
    for (const auto& sub : m_subobjects) length += sub->GetLength();
    return length;
}

uint32_t ObjExplicitRoute::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    // The usual route whole into the room under one check; any other, or
    // one cut short, hop by hop.
    return Wire::EncodeInRoom(*this, blob, pos, [&] {
        // The hops first: the header then takes the length they add up to,
        // with no second walk over them.
        // A hop held in its slot is exactly an address hop: written with no
        // dispatch, an IPv4 one straight into the room when its 8 bytes fit
        // (the blob's size raised once, over the last of them).
        uint64_t at = uint64_t{pos} + kHeaderLength;
        uint64_t stored = 0;
        const uint64_t capacity = blob.GetCapacity();
        for (const auto& sub : m_subobjects) {
            if (!sub.IsInline()) {
                at += sub->Encode(blob, static_cast<uint32_t>(at));
                continue;
            }
            const auto& hop = static_cast<const RouteSubobjectIP&>(*sub);
            // Positions stay far below 2^64: the end of the hop bounds it whole.
            if (hop.m_address.IsIPv4() && at + kIPv4HopLength <= capacity) {
                unsigned char* out = blob.GetData() + at;
                out[0] = static_cast<uint8_t>((hop.GetType() & 0x7F) | (hop.IsLoose() ? RouteSubobject::kLooseBit : 0));
                out[1] = static_cast<uint8_t>(kIPv4HopLength);
                std::memcpy(out + RouteSubobject::kSubobjectHeader, hop.m_address.GetAddressBytes(), 4);
                out[RouteSubobject::kSubobjectHeader + 4] = hop.m_prefixLength;
                out[RouteSubobject::kSubobjectHeader + 5] = hop.GetFlags();
                at += kIPv4HopLength;
                stored = at;
                continue;
            }
            at += hop.RouteSubobjectIP::Encode(blob, static_cast<uint32_t>(at));
        }
        if (stored > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(stored));
        EncodeHeader(blob, pos, static_cast<uint32_t>(at - pos));
        return static_cast<uint32_t>(at - pos);
    });
}

std::string ObjExplicitRoute::ToString() const
{
    std::string out = "Subobjects: ";
    for (const auto& sub : m_subobjects) out += sub->ToString() + ", ";
    return out;
}

uint8_t ObjExplicitRoute::GetSubobjectType(unsigned index) const
{
    return index < m_subobjects.size() ? m_subobjects[index]->GetType() : 0;
}

const RouteSubobject* ObjExplicitRoute::GetSubobjectAt(unsigned index) const
{
    return index < m_subobjects.size() ? m_subobjects[index].get() : nullptr;
}

bool ObjExplicitRoute::GetSubobject(unsigned index, RouteSubobject* into) const
{
    if (into == nullptr || index >= m_subobjects.size()) return false;
    if (m_subobjects[index]->GetType() != into->GetType()) return false;
    return into->AssignFrom(m_subobjects[index].get());
}

bool ObjExplicitRoute::SetSubobjectValues(bool first, const RouteSubobject& sub)
{
    unsigned seen = 0;
    for (auto& mine : m_subobjects) {
        if (mine->GetType() != sub.GetType()) continue;
        if (seen++ == (first ? 0u : 1u)) return mine->AssignFrom(&sub);
    }
    return false;
}

void ObjExplicitRoute::AddSubobject(const RouteSubobject& sub)
{
    ReplaceWithClone(m_subobjects.emplace_back(), &sub);
}

void ObjExplicitRoute::AdoptSubobject(RouteSubobject* sub)
{
    if (sub != nullptr) m_subobjects.emplace_back().reset(sub);
}

RouteSubobjectIP& ObjExplicitRoute::AppendAddressSubobject(uint8_t type)
{
    return m_subobjects.emplace_back().emplace(type);
}

void ObjExplicitRoute::AppendIPv4Hop(const unsigned char* hop)
{
    RouteSubobjectIP& ip = m_subobjects.emplace_back().emplace(RouteSubobject::kTypeIPv4Prefix);
    ip.SetBodyLength(8);
    ip.SetLoose((hop[0] & RouteSubobject::kLooseBit) != 0);
    // A new hop's address is IPv4 of kind 0 and zeros.
    ip.m_address.SetIPv4Bytes(hop + RouteSubobject::kSubobjectHeader);
    ip.m_prefixLength = hop[RouteSubobject::kSubobjectHeader + 4];
    ip.SetFlags(hop[RouteSubobject::kSubobjectHeader + 5]);
}

// --- decoding -----------------------------------------------------------------------

uint32_t DecodeSubobject(const EmProto_EBlob& blob, uint32_t pos, uint64_t end, std::unique_ptr<RouteSubobject>& out,
                         EmProto_EStringList* trace)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, end > pos ? end - pos : 0);
    uint8_t first = 0;
    uint8_t length = 0;
    r.PeekU8(0, first);
    r.PeekU8(1, length);
    const uint8_t type = first & 0x7F;
    switch (type) {
    case RouteSubobject::kTypeIPv4Prefix:
    case RouteSubobject::kTypeIPv6Prefix: out = std::make_unique<RouteSubobjectIP>(type); break;
    case RouteSubobject::kTypeLabel: out = std::make_unique<RouteSubobjectLabel>(); break;
    case RouteSubobject::kTypeAS: out = std::make_unique<RouteSubobjectAS>(); break;
    default: out.reset(); return RouteSubobject::kSubobjectHeader;
    }
    out->SetBodyLength(length);
    out->SetLoose((first & RouteSubobject::kLooseBit) != 0);
    return RouteSubobject::kSubobjectHeader + out->DecodeChecked(blob, pos, trace, end);
}

uint32_t DecodeRoute(const EmProto_EBlob& blob, uint32_t pos, uint32_t length, ObjExplicitRoute& route,
                     EmProto_EStringList* trace)
{
    std::string text;
    if (trace != nullptr) text = route.GetName();
    // The route's body, cut where the data ends: no sub-object reads past it.
    const uint32_t available = static_cast<uint32_t>(Wire::Body(blob, pos, length).Size());
    const uint64_t end = uint64_t{pos} + available;
    // Mostly IPv4 hops of 8 bytes: room for as many as the body holds (a
    // route of the usual length needs none beyond the route's own), at most
    // one allocation for a longer one.
    route.ReserveSubobjects(std::min<uint32_t>((available + 7) / 8, 16));
    // Every position below `end` lies inside the blob.
    const unsigned char* bytes = blob.GetData();
    uint32_t consumed = 0;
    while (consumed < available) {
        const uint32_t at = pos + consumed;
        const uint8_t first = bytes[at];
        const uint8_t type = first & 0x7F;
        if (type == RouteSubobject::kTypeIPv4Prefix || type == RouteSubobject::kTypeIPv6Prefix) {
            // The usual hop, read straight into the route's list as
            // DecodeSubobject reads it.
            const uint8_t subLength = at + 1 < end ? bytes[at + 1] : 0;
            if (trace == nullptr && type == RouteSubobject::kTypeIPv4Prefix && subLength == 8 && end - at >= 8) {
                route.AppendIPv4Hop(bytes + at);
                consumed += 8;
                continue;
            }
            RouteSubobjectIP& ip = route.AppendAddressSubobject(type);
            ip.SetBodyLength(subLength);
            ip.SetLoose((first & RouteSubobject::kLooseBit) != 0);
            // Without a trace the checks of DecodeChecked are made here, on
            // the hop's own class (a new hop is included already).
            if (trace == nullptr && subLength <= end - at && ip.IsLengthValid()) {
                consumed += RouteSubobject::kSubobjectHeader + ip.Decode(blob, at);
            } else {
                consumed += RouteSubobject::kSubobjectHeader + ip.DecodeChecked(blob, at, trace, end);
            }
            continue;
        }
        std::unique_ptr<RouteSubobject> sub;
        consumed += DecodeSubobject(blob, at, end, sub, trace);
        if (sub) {
            route.AdoptSubobject(sub.release());
        } else if (trace != nullptr) {
            text += " error\n";
        }
    }
    if (trace != nullptr) trace->Add(text);
    return consumed < available ? consumed : available;
}

}  // namespace ERSVP
