#include "eConfigIPRouteRange.h"

#include <algorithm>

#include "eArchive.h"
#include "eWireBytes.h"

namespace EmProto_eHal {

namespace {

using Int128 = EmProto_Integer16Byte;

const Int128 kOne(1);

Int128 Pow2(unsigned bits)
{
    return Int128::PowerOfTwo(bits);
}

// a - b, or 0 when b is larger.
Int128 SubtractFloor(const Int128& a, const Int128& b)
{
    return a > b ? a - b : Int128();
}

Int128 CeilDiv(const Int128& a, const Int128& b)
{
    Int128 q, r;
    Int128::DivMod(a, b, q, r);
    return r.IsZero() ? q : q + kOne;
}

uint32_t Number32(const EmProto_EIPAddress& a)
{
    return EmProto_Wire::Load32(a.GetAddressBytes());
}

uint32_t Low32Saturated(const Int128& v)
{
    return v.Above32Bits() ? 0xFFFFFFFFu : v.Low32();
}

// The 32-bit route walk is the same for both families: widen the arguments,
// walk in 128 bits, keep the low 32 bits of the results.
unsigned int RoutesAtLength32(const EmProto_ConfigIPRouteRange& range, unsigned int length, unsigned int& carry)
{
    Int128 wide(carry);
    const Int128 routes = range.RoutesAtLength(length, wide);
    carry = wide.Low32();
    return routes.Low32();
}

unsigned int LocateIndex32(const EmProto_ConfigIPRouteRange& range, unsigned int index, unsigned int& length,
                           unsigned int& carry)
{
    Int128 wide(carry);
    const Int128 j = range.LocateIndex(Int128(index), length, wide);
    carry = wide.Low32();
    return j.Low32();
}

}  // namespace

// ---- base -------------------------------------------------------------

EmProto_ConfigIPRouteRange::EmProto_ConfigIPRouteRange(const EmProto_ConfigIPRouteRange& other)
{
    Assign(other);
}

void EmProto_ConfigIPRouteRange::Construct(const EmProto_EIPAddress& first, unsigned int maskStart,
                                           unsigned int maskEnd)
{
    m_first = first;
    m_maskStart = static_cast<int16_t>(std::min(maskStart, 0x7FFFu));
    m_maskEnd = static_cast<int16_t>(std::min(std::max(maskStart, maskEnd), 0x7FFFu));
    SetMaskStart(maskStart);
    SetMaskEnd(maskEnd);
}

void EmProto_ConfigIPRouteRange::Construct(const EmProto_EIPAddress& first, unsigned int maskStart,
                                           unsigned int maskEnd, unsigned int step, unsigned int count)
{
    m_step = step;
    m_count = Int128(count);
    Construct(first, maskStart, maskEnd);
    SetStep(step);
    SetCount(Int128(count));
}

std::unique_ptr<EmProto_ConfigIPRouteRange> EmProto_ConfigIPRouteRange::Create(int type)
{
    switch (type) {
    case kTypeIPv4: return std::make_unique<EmProto_ConfigIPv4RouteRange>();
    case kTypeIPv6: return std::make_unique<EmProto_ConfigIPv6RouteRange>();
    default: return nullptr;
    }
}

void EmProto_ConfigIPRouteRange::ReplaceOwned(std::unique_ptr<EmProto_ConfigIPRouteRange>& holder,
                                              const EmProto_ConfigIPRouteRange* range)
{
    // Clone before releasing: the range may be the one the holder owns.
    std::unique_ptr<EmProto_ConfigIPRouteRange> copy = range != nullptr ? range->Clone() : nullptr;
    holder = std::move(copy);
}

void EmProto_ConfigIPRouteRange::Assign(const EmProto_ConfigIPRouteRange& other)
{
    if (this == &other) return;
    m_count = other.m_count;
    m_maskStart = other.m_maskStart;
    m_maskEnd = other.m_maskEnd;
    m_first = other.m_first;
    m_step = other.m_step;
    m_excludeLoopback = other.m_excludeLoopback;
    m_excludeMulticast = other.m_excludeMulticast;
}

void EmProto_ConfigIPRouteRange::Reset()
{
    m_count = kOne;
    m_maskStart = 24;
    m_maskEnd = 24;
    m_first.Reset();
    m_step = 1;
    m_excludeLoopback = true;
    m_excludeMulticast = true;
}

Int128 EmProto_ConfigIPRouteRange::FirstNumber() const
{
    if (GetMaxPrefixLength() == 32) return Int128(Number32(m_first));
    return m_first.ToInteger();
}

Int128 EmProto_ConfigIPRouteRange::NetworkNumber(unsigned int length) const
{
    if (length == 0) return Int128();
    return FirstNumber() >> (GetMaxPrefixLength() - std::min(length, GetMaxPrefixLength()));
}

Int128 EmProto_ConfigIPRouteRange::UsableNetworks(unsigned int length) const
{
    Int128 usable = NetworksToEnd(length);
    if (m_excludeLoopback) usable = SubtractFloor(usable, LoopbackNetworksFrom(length));
    if (m_excludeMulticast) usable = SubtractFloor(usable, MulticastNetworksFrom(length));
    return usable;
}

Int128 EmProto_ConfigIPRouteRange::RoutesAtLength(unsigned int length, Int128& carry) const
{
    if (m_step == 0) return Int128();
    const Int128 step(m_step);
    const Int128 entering = carry;
    const Int128 a = entering + UsableNetworks(length);
    Int128 q, r;
    Int128::DivMod(a, step, q, r);
    Int128 routes = r.IsZero() ? q : q + kOne;
    // With a carry the first stride position of this length is Step - c,
    // so the position at offset 0 is not one of its routes.
    if (!entering.IsZero() && !routes.IsZero()) routes -= kOne;
    carry = r;
    return routes;
}

Int128 EmProto_ConfigIPRouteRange::LocateIndex(const Int128& index, unsigned int& length, Int128& carry) const
{
    Int128 rest = index;
    Int128 next = carry;
    Int128 n = RoutesAtLength(length, next);
    while (rest >= n) {
        rest -= n;
        carry = next;
        ++length;
        if (length > static_cast<unsigned>(m_maskEnd)) break;
        n = RoutesAtLength(length, next);
    }
    return carry.IsZero() ? rest : rest + kOne;
}

bool EmProto_ConfigIPRouteRange::GetRoute(const Int128& index, EmProto_EIPAddress& out, unsigned int& length) const
{
    length = static_cast<unsigned>(m_maskStart);
    if (index >= m_count) return false;
    if (m_first.IsMulticast() && m_excludeMulticast) return false;
    Int128 carry;
    const Int128 j = LocateIndex(index, length, carry);
    if (length > static_cast<unsigned>(m_maskEnd)) return false;
    EmProto_EIPAddress route = m_first;
    route.ApplyPrefixMask(static_cast<int>(length), 128);
    route.Increment(j * Int128(m_step) - carry, static_cast<int>(length));
    if (m_excludeLoopback) SkipLoopback(route, length);
    if (m_excludeMulticast) SkipMulticast(route, length);
    out = route;
    return true;
}

void EmProto_ConfigIPRouteRange::SetAddress(const EmProto_EIPAddress& address)
{
    if (!address.IsIPv6() && (Number32(address) >> 24) == 127) {
        m_first.FromString("128.0.0.0");
    } else {
        m_first = address;
    }
    SetCount(m_count);
}

void EmProto_ConfigIPRouteRange::SetMaskStart(unsigned int length)
{
    length = std::clamp(length, GetMinPrefixLength(), GetMaxPrefixLength());
    if (static_cast<unsigned>(m_maskEnd) < length) m_maskEnd = static_cast<int16_t>(length);
    m_maskStart = static_cast<int16_t>(length);
    SetCount(m_count);
}

void EmProto_ConfigIPRouteRange::SetMaskEnd(unsigned int length)
{
    length = std::min(length, GetMaxPrefixLength());
    length = std::max(length, static_cast<unsigned>(m_maskStart));
    m_maskEnd = static_cast<int16_t>(length);
    SetCount(m_count);
}

void EmProto_ConfigIPRouteRange::SetMask(unsigned int length)
{
    length = std::clamp(length, GetMinPrefixLength(), GetMaxPrefixLength());
    m_maskStart = m_maskEnd = static_cast<int16_t>(length);
    SetCount(m_count);
}

void EmProto_ConfigIPRouteRange::SetStep(unsigned int step)
{
    m_step = step == 0 ? 1 : step;
    SetCount(m_count);
}

void EmProto_ConfigIPRouteRange::SetExcludeLoopback(bool exclude)
{
    m_excludeLoopback = exclude;
    SetCount(m_count);
}

void EmProto_ConfigIPRouteRange::SetExcludeMulticast(bool exclude)
{
    m_excludeMulticast = exclude;
    SetCount(m_count);
}

void EmProto_ConfigIPRouteRange::SetCount(const Int128& count)
{
    if (count.IsZero()) {
        m_count = kOne;
        return;
    }
    const Int128 most = GetMaxCount();
    m_count = count <= most ? count : most;
}

Int128 EmProto_ConfigIPRouteRange::GetMaxCount() const
{
    const Int128 step(std::max(m_step, 1u));
    Int128 total, rest;
    for (int length = m_maskStart; length <= m_maskEnd; ++length) {
        const Int128 a = rest + NetworksToEnd(static_cast<unsigned>(length));
        rest = a % step;
        total += CeilDiv(a, step);
    }
    return total;
}

Int128 EmProto_ConfigIPRouteRange::TotalRoutes() const
{
    Int128 total, carry;
    for (int length = m_maskStart; length <= m_maskEnd; ++length) {
        total += RoutesAtLength(static_cast<unsigned>(length), carry);
    }
    return total;
}

bool EmProto_ConfigIPRouteRange::HasRoutes() const
{
    if (m_count.IsZero() || m_step == 0) return false;
    for (int length = m_maskStart; length <= m_maskEnd; ++length) {
        if (!UsableNetworks(static_cast<unsigned>(length)).IsZero()) return true;
    }
    return false;
}

std::string EmProto_ConfigIPRouteRange::Print() const
{
    const auto yesNo = [](bool v) { return v ? "Yes" : "No"; };
    return "ConfigIPRange: Id =" + std::to_string(m_id) + ", Enabled =" + yesNo(m_enabled) +
           ", IP =" + m_first.ToString() + ", Count =" + std::to_string(m_count.Low32()) +
           ", Step =" + std::to_string(m_step) + ", MaskStart =" + std::to_string(m_maskStart) +
           ", MaskEnd =" + std::to_string(m_maskEnd) + ", Exclude Loopback =" + yesNo(m_excludeLoopback) +
           ", Exclude Multicast =" + yesNo(m_excludeMulticast);
}

std::string EmProto_ConfigIPRouteRange::RouteToString(const Int128& index) const
{
    EmProto_EIPAddress route;
    unsigned length = 0;
    GetRoute(index, route, length);
    return route.ToString() + "/" + std::to_string(length);
}

void EmProto_ConfigIPRouteRange::CollectBlocks(std::list<RouteBlock>& blocks) const
{
    blocks.clear();
    const unsigned width = GetMaxPrefixLength();
    const bool multicastFirst = m_first.IsMulticast();
    if (width == 128 && !multicastFirst) {
        RouteBlock block;
        block.first = EmProto_EIPMaskedAddress(m_first);
        block.first.SetPrefixLength(static_cast<unsigned>(m_maskStart));
        block.count = m_count.Low32();
        blocks.push_back(block);
        return;
    }
    const Int128 wanted = std::min(m_count, TotalRoutes());
    const Int128 step(std::max(m_step, 1u));
    Int128 index;
    while (index < wanted) {
        EmProto_EIPAddress route;
        unsigned length = 0;
        if (!GetRoute(index, route, length)) break;
        // Routes left at this length from this one on.
        unsigned at = static_cast<unsigned>(m_maskStart);
        Int128 carry;
        const Int128 j = LocateIndex(index, at, carry);
        Int128 entering = carry;
        const Int128 here = RoutesAtLength(length, entering);
        const Int128 position = carry.IsZero() ? j : j - kOne;
        Int128 run = SubtractFloor(here, position);
        // A run stops where the next route would jump a skipped block or,
        // from a multicast first address, cross into the next 2^23 (IPv4)
        // or 2^32 (IPv6) aligned stretch of addresses.
        const Int128 network = (width == 32 ? Int128(Number32(route)) : route.ToInteger()) >> (width - length);
        Int128 boundary = ~Int128();
        if (multicastFirst) {
            const unsigned cut = width == 32 ? 9 : 96;
            const Int128 span = length >= cut ? Pow2(length - cut) : kOne;
            boundary = (network / span + kOne) * span;
        } else if (width == 32 && m_excludeLoopback && length >= 8 && FirstNumber() < Int128(0x7F000000u)) {
            const Int128 loopback = Int128(127) << (length - 8);
            if (network < loopback) boundary = loopback;
        }
        if (boundary != ~Int128()) run = std::min(run, CeilDiv(boundary - network, step));
        run = std::min(run, wanted - index);
        if (run.IsZero()) run = kOne;
        RouteBlock block;
        block.first = EmProto_EIPMaskedAddress(route);
        block.first.SetPrefixLength(length);
        block.count = Low32Saturated(run);
        blocks.push_back(block);
        index += Int128(block.count);
    }
}

void EmProto_ConfigIPRouteRange::SerializeDataOut(EmProto_EArchive& ar, const EmProto_ConfigIPRouteRange* range)
{
    ar.PutSigned(kVersion);
    int type = kTypeNone;
    if (dynamic_cast<const EmProto_ConfigIPv4RouteRange*>(range) != nullptr) {
        type = kTypeIPv4;
    } else if (dynamic_cast<const EmProto_ConfigIPv6RouteRange*>(range) != nullptr) {
        type = kTypeIPv6;
    }
    ar.PutSigned(type);
    if (type == kTypeNone) return;
    ar.PutUnsigned(range->m_id);
    ar << range->m_count;
    ar.PutSigned(range->m_maskStart);
    ar.PutSigned(range->m_maskEnd);
    ar << range->m_first;
    ar.PutUnsigned(range->m_step);
    ar << range->m_excludeLoopback;
    ar << range->m_excludeMulticast;
    ar << range->m_enabled;
}

std::unique_ptr<EmProto_ConfigIPRouteRange> EmProto_ConfigIPRouteRange::SerializeDataIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (version != static_cast<unsigned>(kVersion) && version != static_cast<unsigned>(kVersionCount32)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataIn");
    }
    std::unique_ptr<EmProto_ConfigIPRouteRange> range = Create(static_cast<int>(ar.GetUnsigned()));
    if (!range) return range;
    EmProto_ConfigIPRouteRange& r = *range;
    r.m_id = ar.GetUnsigned();
    if (version == static_cast<unsigned>(kVersionCount32)) {
        r.m_count = Int128(ar.GetUnsigned());
    } else {
        ar >> r.m_count;
    }
    const int maskStart = ar.GetSigned();
    const int maskEnd = ar.GetSigned();
    ar >> r.m_first;
    r.m_step = ar.GetUnsigned();
    ar >> r.m_excludeLoopback;
    ar >> r.m_excludeMulticast;
    ar >> r.m_enabled;
    // Stored values are taken as they are, except what the route walk
    // cannot work with: a zero step (a division) and lengths outside the
    // family's width (shifts past it).
    const int width = static_cast<int>(r.GetMaxPrefixLength());
    if (r.m_step == 0) r.m_step = 1;
    r.m_maskStart = static_cast<int16_t>(std::clamp(maskStart, 0, width));
    r.m_maskEnd = static_cast<int16_t>(std::clamp(maskEnd, static_cast<int>(r.m_maskStart), width));
    return range;
}

// ---- IPv4 -------------------------------------------------------------

EmProto_ConfigIPv4RouteRange::EmProto_ConfigIPv4RouteRange(const EmProto_EIPAddress& first, unsigned int maskStart,
                                                           unsigned int maskEnd)
{
    Construct(first, maskStart, maskEnd);
}

EmProto_ConfigIPv4RouteRange::EmProto_ConfigIPv4RouteRange(const EmProto_EIPAddress& first, unsigned int maskStart,
                                                           unsigned int maskEnd, unsigned int step,
                                                           unsigned int count)
{
    Construct(first, maskStart, maskEnd, step, count);
}

std::unique_ptr<EmProto_ConfigIPRouteRange> EmProto_ConfigIPv4RouteRange::Clone() const
{
    return std::make_unique<EmProto_ConfigIPv4RouteRange>(*this);
}

unsigned int EmProto_ConfigIPv4RouteRange::RoutesAtLength(unsigned int length, unsigned int& carry) const
{
    return RoutesAtLength32(*this, length, carry);
}

unsigned int EmProto_ConfigIPv4RouteRange::LocateIndex(unsigned int index, unsigned int& length,
                                                       unsigned int& carry) const
{
    return LocateIndex32(*this, index, length, carry);
}

bool EmProto_ConfigIPv4RouteRange::GetRoute(unsigned int index, EmProto_EIPAddress& out, unsigned int& length) const
{
    return EmProto_ConfigIPRouteRange::GetRoute(Int128(index), out, length);
}

Int128 EmProto_ConfigIPv4RouteRange::NetworksToEnd(unsigned int length) const
{
    return Pow2(length) - NetworkNumber(length);
}

Int128 EmProto_ConfigIPv4RouteRange::MulticastNetworksFrom(unsigned int length) const
{
    if (length <= 2) return Int128();
    if (FirstNumber() < Int128(0xE0000000u)) return Pow2(length - 3);
    return Pow2(length) - NetworkNumber(length);
}

Int128 EmProto_ConfigIPv4RouteRange::LoopbackNetworksFrom(unsigned int length) const
{
    const Int128 a = FirstNumber();
    if (length <= 7 || a >= Int128(0x80000000u)) return Int128();
    if (a < Int128(0x7F000000u)) return Pow2(length - 8);
    return Pow2(length - 1) - NetworkNumber(length);
}

Int128 EmProto_ConfigIPv4RouteRange::LoopbackSpan(unsigned int length) const
{
    return length >= 8 ? Pow2(length - 8) : Int128();
}

Int128 EmProto_ConfigIPv4RouteRange::MulticastSpan(unsigned int length) const
{
    return length >= 3 ? Pow2(length - 3) : Int128();
}

void EmProto_ConfigIPv4RouteRange::SkipLoopback(EmProto_EIPAddress& route, unsigned int length) const
{
    if (length >= 8 && Number32(route) >= 0x7F000000u) {
        route.Increment(LoopbackNetworksFrom(length), static_cast<int>(length));
    }
}

void EmProto_ConfigIPv4RouteRange::SkipMulticast(EmProto_EIPAddress& route, unsigned int length) const
{
    if (length >= 3 && Number32(route) >= 0xE0000000u) {
        route.Increment(Pow2(length - 3), static_cast<int>(length));
    }
}

// ---- IPv6 -------------------------------------------------------------

EmProto_ConfigIPv6RouteRange::EmProto_ConfigIPv6RouteRange(const EmProto_EIPAddress& first, unsigned int maskStart,
                                                           unsigned int maskEnd)
{
    Construct(first, maskStart, maskEnd);
}

EmProto_ConfigIPv6RouteRange::EmProto_ConfigIPv6RouteRange(const EmProto_EIPAddress& first, unsigned int maskStart,
                                                           unsigned int maskEnd, unsigned int step,
                                                           unsigned int count)
{
    Construct(first, maskStart, maskEnd, step, count);
}

std::unique_ptr<EmProto_ConfigIPRouteRange> EmProto_ConfigIPv6RouteRange::Clone() const
{
    return std::make_unique<EmProto_ConfigIPv6RouteRange>(*this);
}

unsigned int EmProto_ConfigIPv6RouteRange::RoutesAtLength(unsigned int length, unsigned int& carry) const
{
    return RoutesAtLength32(*this, length, carry);
}

unsigned int EmProto_ConfigIPv6RouteRange::LocateIndex(unsigned int index, unsigned int& length,
                                                       unsigned int& carry) const
{
    return LocateIndex32(*this, index, length, carry);
}

bool EmProto_ConfigIPv6RouteRange::GetRoute(unsigned int index, EmProto_EIPAddress& out, unsigned int& length) const
{
    return EmProto_ConfigIPRouteRange::GetRoute(Int128(index), out, length);
}

Int128 EmProto_ConfigIPv6RouteRange::NetworksToEnd(unsigned int length) const
{
    const Int128 a = NetworkNumber(length);
    // 2^128 networks of length 128 from :: do not fit; the largest count does.
    if (length >= 128) return a.IsZero() ? ~Int128() : Int128() - a;
    return Pow2(length) - a;
}

Int128 EmProto_ConfigIPv6RouteRange::MulticastNetworksFrom(unsigned int length) const
{
    if (length <= 7) return Int128();
    if (FirstNumber() < Int128(0xFF000000u, 0, 0, 0)) return Pow2(length - 8);
    return length >= 128 ? Int128() - NetworkNumber(length) : Pow2(length) - NetworkNumber(length);
}

Int128 EmProto_ConfigIPv6RouteRange::LoopbackNetworksFrom(unsigned int length) const
{
    return length == 128 && FirstNumber() <= kOne ? kOne : Int128();
}

Int128 EmProto_ConfigIPv6RouteRange::LoopbackSpan(unsigned int length) const
{
    return length == 128 ? kOne : Int128();
}

Int128 EmProto_ConfigIPv6RouteRange::MulticastSpan(unsigned int length) const
{
    return length >= 8 ? Pow2(length - 8) : Int128();
}

void EmProto_ConfigIPv6RouteRange::SkipLoopback(EmProto_EIPAddress& route, unsigned int length) const
{
    if (length == 128 && FirstNumber() <= kOne && route.ToInteger() >= kOne) route.Add(kOne);
}

// ---- BasicIPRouteRange ---------------------------------------------------

void BasicIPRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar.PutUnsigned(m_step);
    ar << m_first;
    ar.PutUnsigned(m_prefixLength);
    ar.PutUnsigned(m_count);
}

void BasicIPRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    m_step = 1;
    const unsigned version = ar.GetUnsigned();
    if (version == static_cast<unsigned>(kVersion)) {
        m_step = ar.GetUnsigned();
    } else if (version != static_cast<unsigned>(kVersionNoStep)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::BasicIPRouteRange::SerializeIn");
    }
    ar >> m_first;
    m_prefixLength = ar.GetUnsigned();
    m_count = ar.GetUnsigned();
}

}  // namespace EmProto_eHal
