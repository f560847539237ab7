// EOSPF3IPv6Prefix: one IPv6 prefix of an OSPFv3 LSA (RFC 5340 A.4.1) with
// its optional prefix SID (RFC 8666 6). Shared by the prefix-carrying LSAs,
// the network ranges and the learned-information tables.
#pragma once

#include <cstdint>
#include <string>

#include "eIPAddress.h"

class EmProto_EArchive;

class EOSPF3IPv6Prefix {
public:
    static constexpr int kVersion = 2;
    // Older forms: without the SID part, and with the SID value alone.
    static constexpr unsigned kVersionNoSid = 4096;
    static constexpr unsigned kVersionSidValueOnly = 1;
    static constexpr uint8_t kMaxPrefixLength = 128;
    static constexpr uint16_t kMaxMetric = 0xFFFF;
    // The N-bit of the PrefixOptions (RFC 8362 3.1).
    static constexpr uint8_t kNodeBit = 0x20;

    EOSPF3IPv6Prefix();
    EOSPF3IPv6Prefix(const EOSPF3IPv6Prefix&) = default;
    EOSPF3IPv6Prefix& operator=(const EOSPF3IPv6Prefix&) = default;
    virtual ~EOSPF3IPv6Prefix() = default;

    void Reset() { *this = EOSPF3IPv6Prefix(); }
    void Swap(EOSPF3IPv6Prefix& other);

    uint8_t GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(uint32_t length) { m_prefixLength = static_cast<uint8_t>(length > kMaxPrefixLength ? kMaxPrefixLength : length); }
    uint8_t GetPrefixOptions() const { return m_prefixOptions; }
    void SetPrefixOptions(uint8_t options) { m_prefixOptions = options; }
    uint16_t GetMetric() const { return m_metric; }
    void SetMetric(uint32_t metric) { m_metric = static_cast<uint16_t>(metric > kMaxMetric ? kMaxMetric : metric); }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = count; }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    // Only an IPv6 address is taken.
    void SetAddress(const EmProto_EIPAddress& address);
    uint32_t GetSidValue() const { return m_sidValue; }
    void SetSidValue(uint32_t value) { m_sidValue = value; }
    bool GetSidEnabled() const { return m_sidEnabled; }
    void SetSidEnabled(bool on) { m_sidEnabled = on; }
    bool GetNpFlag() const { return m_npFlag; }
    void SetNpFlag(bool on) { m_npFlag = on; }
    bool GetMFlag() const { return m_mFlag; }
    void SetMFlag(bool on) { m_mFlag = on; }
    bool GetEFlag() const { return m_eFlag; }
    void SetEFlag(bool on) { m_eFlag = on; }
    bool GetVFlag() const { return m_vFlag; }
    void SetVFlag(bool on) { m_vFlag = on; }
    bool GetLFlag() const { return m_lFlag; }
    void SetLFlag(bool on) { m_lFlag = on; }
    uint8_t GetAlgorithm() const { return m_algorithm; }
    void SetAlgorithm(uint8_t algorithm) { m_algorithm = algorithm; }

    void SerializeOut(EmProto_EArchive& ar) const;
    // Resets first; reads versions 2, 4096 and 1.
    void SerializeIn(EmProto_EArchive& ar);
    // The fields on one line, for listings.
    std::string ToString() const;
    bool operator==(const EOSPF3IPv6Prefix& other) const;

private:
    uint8_t m_prefixLength = 64;
    uint8_t m_prefixOptions = 0;
    uint16_t m_metric = 0;
    uint32_t m_count = 1;  // prefixes the daemon makes of the entry
    EmProto_EIPAddress m_address;
    uint32_t m_sidValue = 0;
    bool m_sidEnabled = false;
    bool m_npFlag = false;
    bool m_mFlag = false;
    bool m_eFlag = false;
    bool m_vFlag = false;
    bool m_lFlag = false;
    uint8_t m_algorithm = 0;
};
