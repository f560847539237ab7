// The prefix CLVs of LSPs: extended IP reachability (type 135, RFC 5305),
// IPv6 reachability (type 236, RFC 5308) and its multi-topology form (type
// 237, RFC 5120), the prefix entries they carry and the prefix sub-CLVs of
// RFC 7794 with the factories that make the object serving a sub-type.
//
// Length bytes are counted from what an encoding writes; a sub-CLV its
// class cannot read is kept raw by the unknown holder, and an entry or a
// sub-CLV that runs past its CLV's or its entry's end is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "eCodePointTable.h"
#include "eISISClv.h"
#include "eISISClvWire.h"
#include "eISISSubClvList.h"
#include "eISISSubClvReadOps.h"

class ESubClvExIPEReachability : public EGenericTlvField {
public:
    uint32_t GetMaxLength() const override { return 255; }
    // The object serving a sub-type of a type-135 entry: a copy of `source`
    // when it is of that class, else default-constructed. Never null.
    static std::unique_ptr<ESubClvExIPEReachability> Create(uint32_t type, const ESubClvExIPEReachability* source);
};

class ESubClvIPv6Reachability : public EGenericTlvField {
public:
    uint32_t GetMaxLength() const override { return 255; }
    // As above, for a type-236 or type-237 entry.
    static std::unique_ptr<ESubClvIPv6Reachability> Create(uint32_t type, const ESubClvIPv6Reachability* source);
};

namespace EISISClvRows {
// The sub-CLVs of a type-135 entry and of a type-236 or type-237 entry
// (eISISClvCodePoints.cpp), by the context's base class.
template <class Base>
using PrefixSubTable = ECodePoint::Table<SubClvRow<Base>>;
template <class Base>
const PrefixSubTable<Base>& PrefixSubClvs();
template <>
const PrefixSubTable<ESubClvExIPEReachability>& PrefixSubClvs<ESubClvExIPEReachability>();
template <>
const PrefixSubTable<ESubClvIPv6Reachability>& PrefixSubClvs<ESubClvIPv6Reachability>();

// The code of a prefix sub-CLV: the row of its class (the class template
// serves both contexts); the unknown row's for a class without one.
template <class Base>
uint32_t PrefixSubCode(const Base& item)
{
    const auto* row = PrefixSubClvs<Base>().RowOf(typeid(item));
    return row != nullptr ? row->code : PrefixSubClvs<Base>().Unknown().code;
}
}  // namespace EISISClvRows

// Prefix attribute flags (RFC 7794 section 2.1): X, R and N in the first
// byte; further flag bytes a peer sends are kept and written back.
template <class Base>
class EISISSubClvAttrFlagsOf : public Base {
public:
    static constexpr uint8_t kExternal = 0x80;
    static constexpr uint8_t kReadvertised = 0x40;
    static constexpr uint8_t kNode = 0x20;
    uint32_t GetType() const override { return EISISClvRows::PrefixSubCode<Base>(*this); }
    uint32_t GetLength() const override { return extraLength + 1; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint32_t extraLength = 0;
    uint8_t flags = 0;
    EmProto_EBlob extraBytes;  // the flag bytes after the first, as received
};

class EISISSubClvIPv4ExtendedReachabilityAttrFlags : public EISISSubClvAttrFlagsOf<ESubClvExIPEReachability> {};
class EISISSubClvIPv6ExtendedReachabilityAttrFlags : public EISISSubClvAttrFlagsOf<ESubClvIPv6Reachability> {};

// A prefix sub-CLV no class serves: its type byte and raw value, encoded
// again as they came. GetType reports 0.
template <class Base>
class EISISSubClvPrefixUnknownOf : public Base {
public:
    uint32_t GetType() const override { return EISISClvRows::PrefixSubCode<Base>(*this); }
    uint32_t GetLength() const override { return value.GetSize() & 0xFF; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t typeCode = 0;
    EmProto_EBlob value;
};

class ESubClvExIPEUnknown : public EISISSubClvPrefixUnknownOf<ESubClvExIPEReachability> {};
class ESubClvIPv6Unknown : public EISISSubClvPrefixUnknownOf<ESubClvIPv6Reachability> {};

// What the IPv4 and IPv6 prefix entries share.
template <class SubBase>
struct EISISPrefixRoute {
    using MovesByBytes = void;
    uint32_t metric = 0;
    bool upDown = false;
    uint8_t prefixLength = 0;
    EmProto_EIPAddress prefix;
    EISISSubClvList<SubBase> subClvs;  // shared by copies
    uint32_t size;
    uint32_t maximum = 255;

    // False, and nothing changed, when the entry would pass its maximum.
    bool SetPrefix(const EmProto_EIPAddress& address, uint8_t length);
    // Null for null; hands the object back when the entry would pass its
    // maximum; else takes it and returns null.
    std::unique_ptr<SubBase> AddSubClv(std::unique_ptr<SubBase> subClv);
    SubBase* GetSubClv(unsigned index) const { return index < subClvs.size() ? subClvs[index].get() : nullptr; }

protected:
    explicit EISISPrefixRoute(uint32_t fixed) : size(fixed) {}
    static uint32_t PrefixBytes(uint8_t length) { return (length + 7u) / 8u; }
    // The entries whose heads and sub-CLV bytes lie whole in `d` from `p`
    // to `end` (a decode stops no later), for a list sized once.
    template <unsigned kControlBytes>
    static uint32_t CountEntriesOf(const unsigned char* d, uint32_t p, uint32_t end, uint8_t subFlag);
};

template <class Route>
class EISISClvPrefixReach : public EISISClvField {
public:
    uint32_t GetLength() const override { return m_valueLength; }

    bool AddRoute(const Route& route)
    {
        Own();
        if (GetMaxLength() < GetLength() + route.size) return false;
        ReserveOneMore(m_entries);
        m_entries.push_back(route);
        m_valueLength += route.size;
        return true;
    }
    // As above, the route's sub-CLVs taken along instead of shared.
    bool AddRoute(Route&& route)
    {
        Own();
        if (GetMaxLength() < GetLength() + route.size) return false;
        ReserveOneMore(m_entries);
        m_valueLength += route.size;
        m_entries.push_back(std::move(route));
        return true;
    }
    bool GetRoute(unsigned index, Route& out) const
    {
        if (m_wire.Active()) return ReadRoute(index, out);
        const std::span<const Route> entries = Entries();
        if (index >= entries.size()) return false;
        out = entries[index];
        return true;
    }
    unsigned GetCount() const
    {
        return m_wire.Active() ? m_wire.Count() : static_cast<unsigned>(Entries().size());
    }
    // Room for `n` entries at once, for a builder that knows how many come.
    void ReserveRoutes(size_t n)
    {
        Own();
        m_entries.reserve(n);
    }
    // Whether the entries are read where they lie in the received PDU.
    bool IsReadInPlace() const { return m_wire.Active(); }

protected:
    // The entries held as objects: the CLV's own, or those of the CLV it
    // is a part of.
    std::span<const Route> Entries() const
    {
        if (m_whole) {
            const auto& whole = static_cast<const EISISClvPrefixReach&>(*m_whole);
            return std::span<const Route>(whole.m_entries.begin() + m_from, m_to - m_from);
        }
        return std::span<const Route>(m_entries.begin(), m_entries.size());
    }
    // Entry `index` of those read in place, as the entry's decoder reads it.
    bool ReadRoute(unsigned index, Route& out) const;
    // The entries read in place made entries of their own, for a change
    // (the kept encoding goes with it).
    void Own();
    // The `n` octets just encoded at `position` kept, when they lie whole
    // below the capacity and the CLV is shared.
    void KeepEncoding(const EmProto_EBlob& blob, uint32_t position, uint32_t n) const;
    // The CLV's header of `head` bytes and its entries' bytes as received,
    // when they fit; else those of a copy that owns its entries.
    template <class T>
    uint32_t EncodeInPlace(EmProto_EBlob& blob, uint32_t position, const unsigned char* head, unsigned headBytes) const;
    uint32_t EncodeEntries(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t DecodeEntries(const EmProto_EBlob& blob, uint32_t position, uint32_t end, EPacketDumpNode* node);
    // Cuts after the longest leading run of entries within `at` bytes.
    template <class T>
    void SplitAs(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const;

    EIsisWordList<Route> m_entries;
    uint32_t m_valueLength = 0;
    // The entries as received, when they are read in place (m_entries is
    // empty then).
    EISISWireEntries m_wire;
    // A part of a Split of a shared CLV that holds its entries as objects
    // names entries m_from to m_to (excluded) of that CLV, which it shares
    // (m_entries is empty then): one share of the whole, none of each
    // entry's sub-CLVs.
    EISISClvPtr m_whole;
    uint32_t m_from = 0;
    uint32_t m_to = 0;
    // The type-135 encoding of the shared CLV, once it went out whole.
    EISISKeptEncoding m_kept;
};

struct EISISIPv4PrefixRoute : EISISPrefixRoute<ESubClvExIPEReachability> {
    EISISIPv4PrefixRoute() : EISISPrefixRoute(5) {}
    static uint32_t CountEntries(const unsigned char* d, uint32_t p, uint32_t end)
    {
        return CountEntriesOf<1>(d, p, end, 0x40);
    }
    // The starts of the entries from `p` to `end` (from 0, the last one
    // `end` - `p`) and their count, when every entry and every sub-CLV lies
    // whole in its bounds and reads to values that encode again as these
    // bytes; 0 otherwise (the entries are decoded into objects then).
    static unsigned WalkInPlace(const unsigned char* d, uint32_t p, uint32_t end, uint8_t* starts);
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
    // Reads one entry ending at `end` at the latest; 0 when it runs past
    // it or is malformed.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, uint32_t end, EPacketDumpNode* node);
};

struct EISISIPv6PrefixRoute : EISISPrefixRoute<ESubClvIPv6Reachability> {
    EISISIPv6PrefixRoute() : EISISPrefixRoute(6) {}
    static uint32_t CountEntries(const unsigned char* d, uint32_t p, uint32_t end)
    {
        return CountEntriesOf<2>(d, p, end, 0x20);
    }
    // IPv6 entries are always decoded into objects.
    static unsigned WalkInPlace(const unsigned char*, uint32_t, uint32_t, uint8_t*) { return 0; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, uint32_t end, EPacketDumpNode* node);

    bool external = false;
};

class EISISClvExIPERI : public EISISClvCloneable<EISISClvExIPERI, EISISClvPrefixReach<EISISIPv4PrefixRoute>> {
public:
    using RouteData = EISISIPv4PrefixRoute;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;
};

class EISISClvIPv6Reachability : public EISISClvCloneable<EISISClvIPv6Reachability, EISISClvPrefixReach<EISISIPv6PrefixRoute>> {
public:
    using RouteData = EISISIPv6PrefixRoute;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;
};

class EISISClvMTIPv6Reachability : public EISISClvCloneable<EISISClvMTIPv6Reachability, EISISClvIPv6Reachability> {
public:
    uint32_t GetLength() const override { return m_valueLength + 2; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    uint16_t GetTopologyId() const { return m_topologyId; }
    void SetTopologyId(uint16_t id) { m_topologyId = id; }

private:
    uint16_t m_topologyId = 2;
};
