// Explicit and record routes (RFC 3209, sections 4.3 and 4.4): ordered lists
// of route sub-objects (IPv4 and IPv6 prefixes, labels, AS numbers). The
// EXPLICIT_ROUTE (class 20) and RECORD_ROUTE (class 21) objects, and the
// P2MP SECONDARY_EXPLICIT_ROUTE (class 200) and SECONDARY_RECORD_ROUTE
// (class 201) objects of RFC 4875 section 19.3, which are routes of their
// own class numbers. Received routes are read only through DecodeRoute.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "eIPAddress.h"
#include "eRSVPInlineList.h"
#include "eRSVPObject.h"
#include "eWireBytes.h"

class ERSVPConfigHop;
class ERSVPConfigRROItem;

namespace ERSVP {

// A sub-object: the L bit, a 7-bit type and a length byte, then its body.
// The object base's body-length field holds the received length byte (the
// whole sub-object), and its C-Type field a label sub-object's C-Type.
class RouteSubobject : public Object {
public:
    enum Type : uint8_t {
        kTypeIPv4Prefix = 1,
        kTypeIPv6Prefix = 2,
        kTypeLabel = 3,
        kTypeAS = 32,
    };
    // Flags of the address sub-objects (RFC 3209 4.4.1, RFC 4090 4.4).
    static constexpr uint8_t kFlagLocalProtectionAvailable = 0x01;
    static constexpr uint8_t kFlagLocalProtectionInUse = 0x02;
    static constexpr uint8_t kFlagBandwidthProtection = 0x04;
    static constexpr uint8_t kFlagNodeProtection = 0x08;
    static constexpr uint8_t kLooseBit = 0x80;
    static constexpr uint32_t kSubobjectHeader = 2;

    explicit RouteSubobject(uint8_t type) : Object(0, 0), m_type(type) {}
    // Copies take the flags, loose flag, type, C-Type and values; never the
    // received length byte.
    RouteSubobject(const RouteSubobject& other) : Object(0, other.GetCType()) { AssignBase(other); }
    RouteSubobject& operator=(const RouteSubobject& other);

    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    std::string ToString() const override;
    // When `other` is of this object's class, copies its flags, loose flag,
    // type and values.
    virtual bool AssignFrom(const RouteSubobject* other) = 0;
    virtual RouteSubobject* Clone() const = 0;

    void SetFlags(uint8_t mask) { m_flags |= mask; }
    void ClearFlags(uint8_t mask) { m_flags &= static_cast<uint8_t>(~mask); }
    bool HasFlags(uint8_t mask) const { return (m_flags & mask) != 0; }
    uint8_t GetFlags() const { return m_flags; }
    void SetLoose(bool loose) { m_loose = loose; }
    bool IsLoose() const { return m_loose; }
    void SetType(uint8_t type) { m_type = type; }
    uint8_t GetType() const { return m_type; }

    // The sub-object of a configured ERO hop or RRO entry (caller owns);
    // null for a hop or entry type that makes none.
    static RouteSubobject* FromEROItem(const ERSVPConfigHop& item);
    static RouteSubobject* FromRROItem(const ERSVPConfigRROItem& item);

protected:
    void AssignBase(const RouteSubobject& other);
    // The type and length bytes for a sub-object of `length` bytes.
    uint32_t EncodeSubobjectHeader(EmProto_EBlob& blob, uint32_t pos, uint32_t length) const;
    // The flags byte, when the reader has it.
    void ReadFlags(EmProto_Wire::EWireReader& r);
    // Copies `other` into self when it is of exactly self's class.
    template <class T>
    static bool AssignSameClass(T& self, const RouteSubobject* other)
    {
        if (other == nullptr || typeid(*other) != typeid(self)) return false;
        if (other != &self) self = static_cast<const T&>(*other);
        return true;
    }

private:
    uint8_t m_flags = 0;
    bool m_loose = false;  // the L bit
    uint8_t m_type;        // 7 bits on the wire
};

class RouteSubobjectIP final : public RouteSubobject {
public:
    explicit RouteSubobjectIP(uint8_t type = kTypeIPv4Prefix) : RouteSubobject(type) {}

    // By the address's family, not by the type.
    uint32_t GetLength() const override { return m_address.IsIPv4() ? 8 : 20; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override;
    std::string GetName() const override;
    std::string ToString() const override;
    bool AssignFrom(const RouteSubobject* other) override;
    RouteSubobjectIP* Clone() const override { return new RouteSubobjectIP(*this); }

    // An IPv4 address sets type 1 and makes prefix length 0 the host
    // length 32; an IPv6 address type 2 and 128.
    void SetAddress(const EmProto_EIPAddress& address, uint8_t prefixLength);
    void GetAddress(EmProto_EIPAddress& address, uint8_t& prefixLength) const
    {
        address = m_address;
        prefixLength = m_prefixLength;
    }

private:
    friend class ObjExplicitRoute;  // reads received IPv4 hops straight into new ones

    EmProto_EIPAddress m_address;
    uint8_t m_prefixLength = 0;
};

class RouteSubobjectLabel final : public RouteSubobject {
public:
    static constexpr uint8_t kFlagGlobalLabel = 0x01;

    RouteSubobjectLabel() : RouteSubobject(kTypeLabel) {}

    uint32_t GetLength() const override { return 8; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 8; }
    std::string GetName() const override { return "Route Subobject Label"; }
    std::string ToString() const override;
    bool AssignFrom(const RouteSubobject* other) override;
    RouteSubobjectLabel* Clone() const override { return new RouteSubobjectLabel(*this); }

    void SetLabel(uint32_t label, uint8_t cType)
    {
        m_label = label;
        SetCType(cType);
    }
    void GetLabel(uint32_t& label, uint8_t& cType) const
    {
        label = m_label;
        cType = GetCType();
    }

private:
    uint32_t m_label = 0;
};

class RouteSubobjectAS final : public RouteSubobject {
public:
    RouteSubobjectAS() : RouteSubobject(kTypeAS) {}

    uint32_t GetLength() const override { return 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 4; }
    std::string GetName() const override { return "Route Subobject AS"; }
    std::string ToString() const override;
    bool AssignFrom(const RouteSubobject* other) override;
    RouteSubobjectAS* Clone() const override { return new RouteSubobjectAS(*this); }

    void SetASNumber(uint16_t number) { m_asNumber = number; }
    uint16_t GetASNumber() const { return m_asNumber; }

private:
    uint16_t m_asNumber = 0;
};

// A copy only of a route of exactly this class.
class ObjExplicitRoute : public ObjectOf<ObjExplicitRoute, Object, CopyRule::kSameClass> {
public:
    // The hops a route holds with no allocation of its own.
    static constexpr std::size_t kInlineSubobjects = 4;

    ObjExplicitRoute() : ObjectOf(kClassExplicitRoute, 1) {}
    ObjExplicitRoute(const ObjExplicitRoute& other);
    ObjExplicitRoute& operator=(const ObjExplicitRoute& other);

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    // Routes are read through DecodeRoute only.
    uint32_t Decode(const EmProto_EBlob&, uint32_t) override { return 0; }
    bool IsLengthValid() const override { return true; }
    std::string GetName() const override { return "Explicit Route"; }
    std::string ToString() const override;

    // Header fields, then clones of the other's sub-objects.
    void Assign(const ObjExplicitRoute& other);

    // The usual route, of IPv4 address hops held in its list: the whole
    // length the route has when it is one (0 when no route of its hops can
    // be, the length field being 16 bits), and its writer into room found
    // for that length, with no check (Encode writes such a route through
    // it). The writer finds out whether the route is one as it goes: at
    // the first hop of another kind it stops, false, having written the
    // hops before it as any course writes them, and the header, which a
    // course writing the route whole writes over.
    uint32_t GetIPv4HopsLength() const
    {
        const uint64_t length = kHeaderLength + uint64_t{kIPv4HopLength} * m_subobjects.size();
        return length <= 0xFFFF ? static_cast<uint32_t>(length) : 0;
    }
    [[gnu::always_inline]] bool PutIPv4Hops(unsigned char* p) const
    {
        const uint32_t length = kHeaderLength + kIPv4HopLength * static_cast<uint32_t>(m_subobjects.size());
        EmProto_Wire::Store32(p, (length << 16) | (uint32_t{GetClass()} << 8) | GetCType());
        p += kHeaderLength;
        for (const auto& sub : m_subobjects) {
            // Each hop's fields read before its stores: type and length,
            // the address, prefix length and flags.
            if (!sub.IsInline()) [[unlikely]] {
                return false;
            }
            const auto& hop = static_cast<const RouteSubobjectIP&>(*sub);
            if (!hop.m_address.IsIPv4()) [[unlikely]] {
                return false;
            }
            const uint16_t first = static_cast<uint16_t>(
                (((hop.GetType() & 0x7F) | (hop.IsLoose() ? RouteSubobject::kLooseBit : 0)) << 8) | kIPv4HopLength);
            uint32_t address;
            std::memcpy(&address, hop.m_address.GetAddressBytes(), 4);
            const uint16_t last = static_cast<uint16_t>((hop.m_prefixLength << 8) | hop.GetFlags());
            EmProto_Wire::Store16(p, first);
            std::memcpy(p + RouteSubobject::kSubobjectHeader, &address, 4);
            EmProto_Wire::Store16(p + RouteSubobject::kSubobjectHeader + 4, last);
            p += kIPv4HopLength;
        }
        return true;
    }

    unsigned GetSubobjectCount() const { return static_cast<unsigned>(m_subobjects.size()); }
    // The type of the sub-object at a 0-based index; 0 past the end.
    uint8_t GetSubobjectType(unsigned index) const;
    const RouteSubobject* GetSubobjectAt(unsigned index) const;
    // Copies the sub-object at the index into `into` when the types agree.
    bool GetSubobject(unsigned index, RouteSubobject* into) const;
    // The first (or second) sub-object of sub's type takes sub's values.
    bool SetSubobjectValues(bool first, const RouteSubobject& sub);
    // Appends a clone; the caller keeps `sub`.
    void AddSubobject(const RouteSubobject& sub);
    // Appends `sub` itself; the route takes it over.
    void AdoptSubobject(RouteSubobject* sub);
    // Appends a new address sub-object of the type, held in the route's list.
    RouteSubobjectIP& AppendAddressSubobject(uint8_t type);
    // Appends a new IPv4 prefix hop read from the 8 bytes of a whole one
    // (its length byte 8), as its checked decode reads them.
    void AppendIPv4Hop(const unsigned char* hop);
    void ReserveSubobjects(unsigned count) { m_subobjects.reserve(count); }
    void ClearSubobjects() { m_subobjects.clear(); }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjExplicitRoute* route)
    {
        AssignCopyOf(slot, route);
    }

protected:
    explicit ObjExplicitRoute(uint8_t classNum, uint8_t cType) : ObjectOf(classNum, cType) {}
    // A copy of `route` in class `classNum`: a route of that class keeps
    // its header; a route of another class gives only its sub-objects and
    // flags, and the copy takes `cType`.
    ObjExplicitRoute(const ObjExplicitRoute& route, uint8_t classNum, uint8_t cType) : ObjExplicitRoute(route)
    {
        if (GetClass() != classNum) {
            SetClass(classNum);
            SetCType(cType);
        }
    }

private:
    // The hops in path order; address sub-objects, the usual hops, are held
    // in the list itself, and the hops of the usual routes in the route.
    using Subobjects = InlineList<ObjectSlot<RouteSubobject, RouteSubobjectIP>, kInlineSubobjects>;
    static constexpr uint32_t kIPv4HopLength = RouteSubobject::kSubobjectHeader + 4 + 2;
    Subobjects m_subobjects;
};

// A copy of any record route, the P2MP secondary one included.
class ObjRecordRoute : public ObjectOf<ObjRecordRoute, ObjExplicitRoute> {
public:
    ObjRecordRoute() : ObjectOf(kClassRecordRoute, 1) {}
    explicit ObjRecordRoute(const ObjExplicitRoute& route) : ObjectOf(route) {}

    std::string GetName() const override { return "Record Route"; }

    // Always a record route; class number and the other header fields come
    // from `route`.
    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjExplicitRoute* route)
    {
        AssignCopyOf(slot, route);
    }

protected:
    ObjRecordRoute(uint8_t classNum, uint8_t cType) : ObjectOf(classNum, cType) {}
    ObjRecordRoute(const ObjExplicitRoute& route, uint8_t classNum, uint8_t cType) : ObjectOf(route, classNum, cType) {}
};

class ObjP2MPSERO final : public ObjectOf<ObjP2MPSERO, ObjExplicitRoute, CopyRule::kSameClass> {
public:
    explicit ObjP2MPSERO(uint8_t cType = 2) : ObjectOf(kClassP2MPSecondaryExplicitRoute, cType) {}
    // The hops of any explicit route. RFC 4875: the route of every sub-LSP
    // after the first travels as a SERO (class 200, C-Type 2), so a plain
    // ERO becomes one; a SERO is copied as it is.
    explicit ObjP2MPSERO(const ObjExplicitRoute& route) : ObjectOf(route, kClassP2MPSecondaryExplicitRoute, 2) {}

    std::string GetName() const override { return "P2MP Secondary Explicit Route Object"; }
    virtual std::string GetClassName() const { return "ObjP2MPSERO"; }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjP2MPSERO* route)
    {
        AssignCopyOf(slot, route);
    }
};

class ObjP2MPSRRO final : public ObjectOf<ObjP2MPSRRO, ObjRecordRoute> {
public:
    explicit ObjP2MPSRRO(uint8_t cType = 2) : ObjectOf(kClassP2MPSecondaryRecordRoute, cType) {}
    // The same for a sub-LSP's recorded route: an SRRO is class 201.
    explicit ObjP2MPSRRO(const ObjExplicitRoute& route) : ObjectOf(route, kClassP2MPSecondaryRecordRoute, 2) {}

    std::string GetName() const override { return "P2MP Secondary Record Route Object"; }
    virtual std::string GetClassName() const { return "ObjP2MPSRRO"; }
};

// One sub-object at `pos`, no byte of it read at or past `end`; returns the
// bytes consumed (2 for an unknown type or a sub-object that fails its
// length check).
uint32_t DecodeSubobject(const EmProto_EBlob& blob, uint32_t pos, uint64_t end, std::unique_ptr<RouteSubobject>& out,
                         EmProto_EStringList* trace);
// The sub-objects of a route body of `length` bytes at `pos`, appended to
// the route; never reads past the body.
uint32_t DecodeRoute(const EmProto_EBlob& blob, uint32_t pos, uint32_t length, ObjExplicitRoute& route,
                     EmProto_EStringList* trace);
// A new route object of class T over a body of `length` bytes at `pos`.
template <class T>
uint32_t DecodeRouteObject(const EmProto_EBlob& blob, uint32_t pos, uint32_t length, std::unique_ptr<T>& out,
                           EmProto_EStringList* trace)
{
    out = std::make_unique<T>();
    out->SetBodyLength(length);
    return DecodeRoute(blob, pos, length, *out, trace);
}
inline uint32_t DecodeExplicitRoute(const EmProto_EBlob& blob, uint32_t pos, uint32_t length,
                                    std::unique_ptr<ObjExplicitRoute>& out, EmProto_EStringList* trace)
{
    return DecodeRouteObject(blob, pos, length, out, trace);
}
inline uint32_t DecodeRecordRoute(const EmProto_EBlob& blob, uint32_t pos, uint32_t length,
                                  std::unique_ptr<ObjRecordRoute>& out, EmProto_EStringList* trace)
{
    return DecodeRouteObject(blob, pos, length, out, trace);
}
inline uint32_t DecodeP2MPSERO(const EmProto_EBlob& blob, uint32_t pos, uint32_t length,
                               std::unique_ptr<ObjP2MPSERO>& out, EmProto_EStringList* trace)
{
    return DecodeRouteObject(blob, pos, length, out, trace);
}
inline uint32_t DecodeP2MPSRRO(const EmProto_EBlob& blob, uint32_t pos, uint32_t length,
                               std::unique_ptr<ObjP2MPSRRO>& out, EmProto_EStringList* trace)
{
    return DecodeRouteObject(blob, pos, length, out, trace);
}

}  // namespace ERSVP
