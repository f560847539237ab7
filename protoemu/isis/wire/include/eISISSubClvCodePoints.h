// The type codes of the segment-routing, SRv6, MSD, BIER and
// flexible-algorithm sub-CLVs (and of the SRv6 locator CLV) that the IS-IS
// server configuration sets. One process-wide set: each start of an IS-IS
// protocol handler publishes the configured codes, and the codec objects
// take a copy when they are made, so an engine encodes with the codes of
// its own start. A code of 0 claims no type: a received sub-CLV is never
// recognised by it.
#pragma once

#include <cstdint>

struct EISISSubClvCodePoints {
    uint32_t srCapabilityForm = 0;  // 0: single-range SR capabilities; 1: one multi-range
    uint32_t srmsPreferenceType = 0;
    uint32_t srlbType = 0;
    uint8_t srv6CapabilityType = 0;
    uint8_t nodeMsdType = 0;
    uint8_t linkMsdType = 0;
    uint8_t msdType1 = 0;
    uint8_t msdType2 = 0;
    uint8_t msdType3 = 0;
    uint8_t msdType4 = 0;
    uint8_t msdType5 = 0;
    uint8_t srv6LocatorType = 0;
    uint8_t srv6EndSidType = 0;
    uint8_t srv6EndXSidType = 0;
    uint8_t srv6LanEndXSidType = 0;
    uint8_t bierInfoType = 0;
    uint8_t flexAlgoDefinitionType = 0;

    // A copy of the published codes.
    static EISISSubClvCodePoints Current();
    // Makes `codes` the process-wide set (each field atomically).
    static void Publish(const EISISSubClvCodePoints& codes);

    uint8_t MsdType(unsigned kind) const;  // kinds 1 to 5; 0 otherwise

    bool operator==(const EISISSubClvCodePoints&) const = default;
};

// A 24-bit unsigned value: three bytes on the wire, high byte first.
class EISISUInt24 {
public:
    void Clear() { m_low = 0, m_high = 0; }
    // Bits above 23 are dropped.
    void Set(uint32_t value)
    {
        m_low = static_cast<uint16_t>(value);
        m_high = static_cast<uint8_t>(value >> 16);
    }
    uint32_t Get() const { return static_cast<uint32_t>(m_high) << 16 | m_low; }
    void Assign(const EISISUInt24& other) { *this = other; }

private:
    uint16_t m_low = 0;
    uint8_t m_high = 0;
};
