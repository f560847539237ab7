// Configured IP route ranges: a first address, a range of prefix lengths, a
// count and a step name a set of routes, optionally leaving out the loopback
// and multicast networks. Routes are generated length by length: for each
// length the usable networks from the first address's network upwards form
// one sequence, the sequences are joined, and route i sits at position
// i * Step of the joined sequence. The IPv4 and IPv6 classes supply the
// per-family network counts; the walk itself is shared and runs in 128 bits.
//
// BasicIPRouteRange is the plain record (first address, count, prefix
// length, step) that several protocol configurations archive.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eInteger16Byte.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_ConfigIPRouteRange {
public:
    using Int128 = EmProto_Integer16Byte;

    enum Type { kTypeNone = 0, kTypeIPv4 = 1, kTypeIPv6 = 2 };
    static constexpr int kVersion = 2;
    static constexpr int kVersionCount32 = 1;  // Count as one 32-bit token

    // A run of routes Step apart from `first`, all of its prefix length.
    struct RouteBlock {
        EmProto_EIPMaskedAddress first;
        uint32_t count = 0;
    };

    virtual ~EmProto_ConfigIPRouteRange() = default;

    // A copy of every field but Id and Enabled.
    virtual std::unique_ptr<EmProto_ConfigIPRouteRange> Clone() const = 0;
    // 32-bit forms of the route walk (the IPv6 class widens its arguments
    // and returns the low 32 bits).
    virtual unsigned int RoutesAtLength(unsigned int length, unsigned int& carry) const = 0;
    virtual unsigned int LocateIndex(unsigned int index, unsigned int& length, unsigned int& carry) const = 0;
    virtual bool GetRoute(unsigned int index, EmProto_EIPAddress& out, unsigned int& length) const = 0;
    virtual void CollectRouteBlocks(std::list<RouteBlock>& blocks) const = 0;
    virtual std::string Print() const;
    // Per-family network counts at one prefix length, from the first
    // address's network upwards.
    virtual Int128 NetworksToEnd(unsigned int length) const = 0;
    virtual Int128 MulticastNetworksFrom(unsigned int length) const = 0;
    virtual Int128 LoopbackNetworksFrom(unsigned int length) const = 0;
    virtual Int128 LoopbackSpan(unsigned int length) const = 0;
    virtual Int128 MulticastSpan(unsigned int length) const = 0;
    // Turn an offset counted in usable networks into a network address.
    virtual void SkipLoopback(EmProto_EIPAddress& route, unsigned int length) const = 0;
    virtual void SkipMulticast(EmProto_EIPAddress& route, unsigned int length) const = 0;
    virtual unsigned int GetMaxPrefixLength() const = 0;
    virtual unsigned int GetMinPrefixLength() const { return 0; }

    // The route walk in 128 bits.
    Int128 RoutesAtLength(unsigned int length, Int128& carry) const;
    Int128 LocateIndex(const Int128& index, unsigned int& length, Int128& carry) const;
    bool GetRoute(const Int128& index, EmProto_EIPAddress& out, unsigned int& length) const;

    // 1: a default IPv4 range, 2: IPv6, anything else: none.
    static std::unique_ptr<EmProto_ConfigIPRouteRange> Create(int type);
    static void ReplaceOwned(std::unique_ptr<EmProto_ConfigIPRouteRange>& holder,
                             const EmProto_ConfigIPRouteRange* range);

    // Every field but Id and Enabled.
    void Assign(const EmProto_ConfigIPRouteRange& other);
    EmProto_ConfigIPRouteRange& operator=(const EmProto_ConfigIPRouteRange& other)
    {
        Assign(other);
        return *this;
    }
    void Reset();

    const EmProto_EIPAddress& GetAddress() const { return m_first; }
    int GetMaskStart() const { return m_maskStart; }
    int GetMaskEnd() const { return m_maskEnd; }
    unsigned int GetStep() const { return m_step; }
    const Int128& GetCount() const { return m_count; }
    bool GetExcludeLoopback() const { return m_excludeLoopback; }
    bool GetExcludeMulticast() const { return m_excludeMulticast; }
    unsigned int GetId() const { return m_id; }
    void SetId(unsigned int id) { m_id = id; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Every setter ends by re-clamping Count.
    void SetAddress(const EmProto_EIPAddress& address);
    void SetMaskStart(unsigned int length);
    void SetMaskEnd(unsigned int length);
    void SetMask(unsigned int length);
    void SetStep(unsigned int step);
    void SetExcludeLoopback(bool exclude);
    void SetExcludeMulticast(bool exclude);
    // 0 gives 1; anything above GetMaxCount gives GetMaxCount.
    void SetCount(const Int128& count);

    Int128 GetMaxCount() const;
    Int128 TotalRoutes() const;
    bool HasRoutes() const;
    std::string RouteToString(const Int128& index) const;

    static void SerializeDataOut(EmProto_EArchive& ar, const EmProto_ConfigIPRouteRange* range);
    static std::unique_ptr<EmProto_ConfigIPRouteRange> SerializeDataIn(EmProto_EArchive& ar);

protected:
    EmProto_ConfigIPRouteRange() = default;
    EmProto_ConfigIPRouteRange(const EmProto_ConfigIPRouteRange& other);

    // Constructor bodies of the derived classes (the family's limits are
    // only known there).
    void Construct(const EmProto_EIPAddress& first, unsigned int maskStart, unsigned int maskEnd);
    void Construct(const EmProto_EIPAddress& first, unsigned int maskStart, unsigned int maskEnd, unsigned int step,
                   unsigned int count);

    // The first address as a W-bit number, and its network number at L.
    Int128 FirstNumber() const;
    Int128 NetworkNumber(unsigned int length) const;
    Int128 UsableNetworks(unsigned int length) const;
    void CollectBlocks(std::list<RouteBlock>& blocks) const;

private:
    unsigned int m_id = 0;
    Int128 m_count{1};
    int16_t m_maskStart = 24;
    int16_t m_maskEnd = 24;  // held at or above m_maskStart
    EmProto_EIPAddress m_first;
    unsigned int m_step = 1;  // at least 1
    bool m_excludeLoopback = true;
    bool m_excludeMulticast = true;
    bool m_enabled = false;
};

class EmProto_ConfigIPv4RouteRange : public EmProto_ConfigIPRouteRange {
public:
    EmProto_ConfigIPv4RouteRange() = default;
    EmProto_ConfigIPv4RouteRange(const EmProto_ConfigIPv4RouteRange& other) = default;
    EmProto_ConfigIPv4RouteRange(const EmProto_EIPAddress& first, unsigned int maskStart, unsigned int maskEnd);
    EmProto_ConfigIPv4RouteRange(const EmProto_EIPAddress& first, unsigned int maskStart, unsigned int maskEnd,
                                 unsigned int step, unsigned int count);
    using EmProto_ConfigIPRouteRange::operator=;

    using EmProto_ConfigIPRouteRange::GetRoute;
    using EmProto_ConfigIPRouteRange::LocateIndex;
    using EmProto_ConfigIPRouteRange::RoutesAtLength;

    std::unique_ptr<EmProto_ConfigIPRouteRange> Clone() const override;
    unsigned int RoutesAtLength(unsigned int length, unsigned int& carry) const override;
    unsigned int LocateIndex(unsigned int index, unsigned int& length, unsigned int& carry) const override;
    bool GetRoute(unsigned int index, EmProto_EIPAddress& out, unsigned int& length) const override;
    void CollectRouteBlocks(std::list<RouteBlock>& blocks) const override { CollectBlocks(blocks); }
    Int128 NetworksToEnd(unsigned int length) const override;
    Int128 MulticastNetworksFrom(unsigned int length) const override;
    Int128 LoopbackNetworksFrom(unsigned int length) const override;
    Int128 LoopbackSpan(unsigned int length) const override;
    Int128 MulticastSpan(unsigned int length) const override;
    void SkipLoopback(EmProto_EIPAddress& route, unsigned int length) const override;
    void SkipMulticast(EmProto_EIPAddress& route, unsigned int length) const override;
    unsigned int GetMaxPrefixLength() const override { return 32; }
};

class EmProto_ConfigIPv6RouteRange : public EmProto_ConfigIPRouteRange {
public:
    EmProto_ConfigIPv6RouteRange() = default;
    EmProto_ConfigIPv6RouteRange(const EmProto_ConfigIPv6RouteRange& other) = default;
    EmProto_ConfigIPv6RouteRange(const EmProto_EIPAddress& first, unsigned int maskStart, unsigned int maskEnd);
    EmProto_ConfigIPv6RouteRange(const EmProto_EIPAddress& first, unsigned int maskStart, unsigned int maskEnd,
                                 unsigned int step, unsigned int count);
    using EmProto_ConfigIPRouteRange::operator=;

    using EmProto_ConfigIPRouteRange::GetRoute;
    using EmProto_ConfigIPRouteRange::LocateIndex;
    using EmProto_ConfigIPRouteRange::RoutesAtLength;

    std::unique_ptr<EmProto_ConfigIPRouteRange> Clone() const override;
    unsigned int RoutesAtLength(unsigned int length, unsigned int& carry) const override;
    unsigned int LocateIndex(unsigned int index, unsigned int& length, unsigned int& carry) const override;
    bool GetRoute(unsigned int index, EmProto_EIPAddress& out, unsigned int& length) const override;
    void CollectRouteBlocks(std::list<RouteBlock>& blocks) const override { CollectBlocks(blocks); }
    Int128 NetworksToEnd(unsigned int length) const override;
    Int128 MulticastNetworksFrom(unsigned int length) const override;
    Int128 LoopbackNetworksFrom(unsigned int length) const override;
    Int128 LoopbackSpan(unsigned int length) const override;
    Int128 MulticastSpan(unsigned int length) const override;
    void SkipLoopback(EmProto_EIPAddress& route, unsigned int length) const override;
    void SkipMulticast(EmProto_EIPAddress&, unsigned int) const override {}
    unsigned int GetMaxPrefixLength() const override { return 128; }
};

class BasicIPRouteRange {
public:
    static constexpr int kVersion = 2;
    static constexpr int kVersionNoStep = 1;

    BasicIPRouteRange() = default;
    BasicIPRouteRange(const BasicIPRouteRange& other) = default;
    BasicIPRouteRange& operator=(const BasicIPRouteRange& other) = default;

    const EmProto_EIPAddress& GetFirstAddress() const { return m_first; }
    void SetFirstAddress(const EmProto_EIPAddress& first) { m_first = first; }
    unsigned int GetCount() const { return m_count; }
    void SetCount(unsigned int count) { m_count = count; }
    unsigned int GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(unsigned int length) { m_prefixLength = length; }
    unsigned int GetStep() const { return m_step; }
    void SetStep(unsigned int step) { m_step = step; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EmProto_EIPAddress m_first;
    unsigned int m_count = 0;
    unsigned int m_prefixLength = 0;
    unsigned int m_step = 1;
};

}  // namespace EmProto_eHal
