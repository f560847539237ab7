#include "eRouteGenerator.h"

#include <algorithm>
#include <cstdlib>

#include "eWireBytes.h"

namespace {

constexpr uint64_t kMulticastStart = 0xE0000000u;
constexpr uint64_t kLoopbackStart = 0x7F000000u;
constexpr uint64_t kLoopbackEnd = 0x80000000u;  // first address past 127.0.0.0/8

inline uint64_t NetworkOf(uint64_t address, int length)
{
    const int s = 32 - length;
    return s >= 32 ? 0 : (address >> s) << s;
}

}  // namespace

// A last length below the first is raised to it, so 24 and 16 give the single length 24.
EmProto_EIPv4RouteGenerator::EmProto_EIPv4RouteGenerator(const EmProto_EIPAddress& first, int firstLength,
                                                         int lastLength)
    : m_firstLength(std::min(firstLength, 32)), m_lastLength(std::min(std::max(firstLength, lastLength), 32)),
      m_first(first)
{
    m_firstLength = ClampLength(m_firstLength);
    m_lastLength = ClampLength(m_lastLength);
}

EmProto_EIPv4RouteGenerator::EmProto_EIPv4RouteGenerator(const EmProto_EIPAddress& first, int firstLength,
                                                         int lastLength, unsigned int order, unsigned int step)
    : EmProto_EIPv4RouteGenerator(first, firstLength, lastLength)
{
    m_order = order;
    m_step = step;
}

EmProto_EIPv4RouteGenerator& EmProto_EIPv4RouteGenerator::operator=(const EmProto_EIPv4RouteGenerator& other)
{
    if (this != &other) {
        m_count = other.m_count;
        m_firstLength = other.m_firstLength;
        m_lastLength = other.m_lastLength;
        m_first = other.m_first;
        m_order = other.m_order;
        m_step = other.m_step;
    }
    return *this;
}

void EmProto_EIPv4RouteGenerator::Reset()
{
    m_count = 0;
    m_firstLength = 0;
    m_lastLength = 0;
    m_first.Reset();
    m_order = kInSequence;
    m_step = 0;
}

uint32_t EmProto_EIPv4RouteGenerator::FirstAsNumber() const
{
    return EmProto_Wire::Load32(m_first.GetAddressBytes());
}

unsigned int EmProto_EIPv4RouteGenerator::RoutesAtLength(unsigned int address, int length)
{
    length = ClampLength(length);
    const int s = 32 - length;
    const uint64_t size = uint64_t{1} << s;  // 2^32 for length 0: the single network 0.0.0.0/0
    const uint64_t g = NetworkOf(address, length);
    if (g >= kMulticastStart) return 0;
    const uint64_t n = (kMulticastStart - 1 - g) / size + 1;
    if (g >= kLoopbackEnd) return static_cast<unsigned>(n);
    // Starting inside loopback, only the rest of that block lies ahead and is taken off.
    if (g >= kLoopbackStart) return static_cast<unsigned>(n - (kLoopbackEnd - g) / size);
    return static_cast<unsigned>(n - (kLoopbackEnd - kLoopbackStart) / size);
}

// Counts both ends: 1 to 10 in steps of 3 stops at 1, 4, 7 and 10, so 4. last must not be below
// first, as the subtraction is unsigned.
unsigned int EmProto_EIPv4RouteGenerator::StepCount(unsigned int last, unsigned int step, unsigned int first)
{
    return (last - first) / (step == 0 ? 1 : step) + 1;
}

unsigned int EmProto_EIPv4RouteGenerator::TotalRoutes() const
{
    if (m_firstLength > m_lastLength) return 0;
    uint64_t total = 0;
    for (int length = m_firstLength; length <= m_lastLength; ++length) {
        total += RoutesAtLength(FirstAsNumber(), length);
    }
    // Several long lengths together can pass 32 bits, so the sum is kept in 64 bits and capped
    // here.
    return static_cast<unsigned>(std::min<uint64_t>(total, 0xFFFFFFFFu));
}

unsigned int EmProto_EIPv4RouteGenerator::SetCount(unsigned int n)
{
    m_count = std::min(n, TotalRoutes());
    return m_count;
}

void EmProto_EIPv4RouteGenerator::RandomizeStep()
{
    if (m_order != kRandomStride) return;
    const uint64_t r = static_cast<uint64_t>(std::rand());
    // The leading 1 keeps the stride from being 0, which would repeat one route; the product needs
    // 64 bits.
    m_step = static_cast<unsigned>(1 + r * (m_count / 2) / 2147483647u);
}

// Expects i below m_count, so n is at least 1. With n = 5, kMiddleOut gives 2, 3, 1, 4, 0 and
// kAlternateEnds gives 4, 0, 3, 1, 2. A stride can run past the last route, which Locate then
// refuses.
unsigned int EmProto_EIPv4RouteGenerator::GetOrdinal(unsigned int i) const
{
    const unsigned n = m_count;
    switch (m_order) {
    case kReversed:
        return n - 1 - i;
    case kMiddleOut:
        return i % 2 == 0 ? (n - 1) / 2 - i / 2 : (n + 1) / 2 + i / 2;
    case kAlternateEnds:
        return i % 2 == 0 ? n - 1 - i / 2 : i / 2;
    case kFixedStride:
    case kRandomStride:
        return i * m_step;
    default:
        return i;
    }
}

bool EmProto_EIPv4RouteGenerator::Locate(unsigned int& ordinal, int& length) const
{
    const uint32_t a = FirstAsNumber();
    for (length = m_firstLength; length <= m_lastLength; ++length) {
        const unsigned r = RoutesAtLength(a, length);
        if (ordinal < r) return true;
        ordinal -= r;
    }
    return false;
}

bool EmProto_EIPv4RouteGenerator::GetRoute(EmProto_EIPAddress& out, unsigned int i) const
{
    if (i >= m_count) return false;
    unsigned b = GetOrdinal(i);
    int length = 0;
    if (!Locate(b, length)) return false;
    const uint64_t a = FirstAsNumber();
    const uint64_t g = NetworkOf(a, length);
    uint64_t route = g + (static_cast<uint64_t>(b) << (32 - length));
    // Step over 127.0.0.0/8: only networks that fit inside the block (length
    // 8 and longer) were left out of the count, and the jump lands on the
    // network boundary at 128.0.0.0.
    if (length >= 8 && a < kLoopbackEnd && route >= kLoopbackStart) {
        route += g >= kLoopbackStart ? kLoopbackEnd - g : kLoopbackEnd - kLoopbackStart;
    }
    const unsigned char bytes[4] = {static_cast<unsigned char>(route >> 24), static_cast<unsigned char>(route >> 16),
                                    static_cast<unsigned char>(route >> 8), static_cast<unsigned char>(route)};
    out.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    return true;
}

int EmProto_EIPv4RouteGenerator::GetRouteLength(unsigned int i) const
{
    if (i >= m_count) return 0;
    unsigned b = GetOrdinal(i);
    int length = 0;
    return Locate(b, length) ? length : 0;
}
