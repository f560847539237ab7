// EmProto_EIPv4RouteGenerator: enumerates the IPv4 routes of a route range,
// length by length from a first address, skipping 127.0.0.0/8 and stopping
// below 224.0.0.0, and hands out the i-th route in one of six orders.
#pragma once

#include <cstdint>

#include "eIPAddress.h"

class EmProto_EIPv4RouteGenerator {
public:
    enum Order : unsigned {
        kInSequence = 0,
        kReversed = 1,
        kMiddleOut = 2,
        kAlternateEnds = 3,
        kFixedStride = 4,
        kRandomStride = 5,
    };

    EmProto_EIPv4RouteGenerator() = default;
    EmProto_EIPv4RouteGenerator(const EmProto_EIPAddress& first, int firstLength, int lastLength);
    EmProto_EIPv4RouteGenerator(const EmProto_EIPAddress& first, int firstLength, int lastLength, unsigned int order,
                                unsigned int step);
    EmProto_EIPv4RouteGenerator(const EmProto_EIPv4RouteGenerator& other) = default;
    EmProto_EIPv4RouteGenerator& operator=(const EmProto_EIPv4RouteGenerator& other);
    ~EmProto_EIPv4RouteGenerator() { Reset(); }
    void Assign(const EmProto_EIPv4RouteGenerator& other) { *this = other; }
    void Reset();

    void SetAddress(const EmProto_EIPAddress& first) { m_first = first; }
    const EmProto_EIPAddress& GetAddress() const { return m_first; }
    int GetFirstLength() const { return m_firstLength; }
    void SetFirstLength(int length) { m_firstLength = ClampLength(length); }
    int GetLastLength() const { return m_lastLength; }
    void SetLastLength(int length) { m_lastLength = ClampLength(length); }
    void SetOrder(unsigned int order, unsigned int step)
    {
        m_order = order;
        m_step = step;
    }
    unsigned int GetOrder() const { return m_order; }
    unsigned int GetStep() const { return m_step; }
    unsigned int GetCount() const { return m_count; }

    // Routes the space holds (saturating at 2^32 - 1).
    unsigned int TotalRoutes() const;
    // Stores min(n, TotalRoutes) and returns it.
    unsigned int SetCount(unsigned int n);
    // Order 5 only: a stride between 1 and count / 2 + 1 from rand().
    void RandomizeStep();
    unsigned int GetOrdinal(unsigned int i) const;
    bool GetRoute(EmProto_EIPAddress& out, unsigned int i) const;
    int GetRouteLength(unsigned int i) const;

    // Networks of `length` from the network of `address` up to 223.255.255.255,
    // less those inside 127.0.0.0/8.
    static unsigned int RoutesAtLength(unsigned int address, int length);
    static unsigned int StepCount(unsigned int last, unsigned int step, unsigned int first);

private:
    static int ClampLength(int length) { return length < 0 ? 0 : (length > 32 ? 32 : length); }
    uint32_t FirstAsNumber() const;
    // Walks the lengths to the one holding position `ordinal`; false when
    // none does. On success `ordinal` is the position within that length.
    bool Locate(unsigned int& ordinal, int& length) const;

    unsigned int m_count = 0;
    int m_firstLength = 0;
    int m_lastLength = 0;
    EmProto_EIPAddress m_first;
    unsigned int m_order = kInSequence;
    unsigned int m_step = 0;
};
