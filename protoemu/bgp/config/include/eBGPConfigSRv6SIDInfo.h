// EBGP::eBGPConfigSRv6SIDInfo: one SRv6 SID with the values that go with it
// to the BGP daemon in a 42-byte record (RFC 9252 SRv6 SID information
// with its structure values).
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eIPAddress.h"

class EmProto_EArchive;
class EmProto_EBlob;

namespace EBGP {

// The daemon's record: where each value lies.
struct SRv6SIDInfoRecord {
    static constexpr unsigned kValue2 = 0;
    static constexpr unsigned kSid = 1;
    static constexpr unsigned kValue1 = 17;
    static constexpr unsigned kValue7 = 18;
    static constexpr unsigned kValue3 = 19;
    static constexpr unsigned kValue6 = 20;
    static constexpr unsigned kValue4 = 21;
    static constexpr unsigned kValue5 = 22;  // four bytes, lowest first, unlike the rest of the message
    static constexpr unsigned kSecondAddress = 26;
    static constexpr unsigned kAddressSize = 16;
    static constexpr unsigned kSize = 42;
};
static_assert(SRv6SIDInfoRecord::kSecondAddress + SRv6SIDInfoRecord::kAddressSize == SRv6SIDInfoRecord::kSize);

class eBGPConfigSRv6SIDInfo {
public:
    static constexpr int kVersion = 1;

    bool operator==(const eBGPConfigSRv6SIDInfo& other) const = default;

    uint8_t GetValue1() const { return m_value1; }
    void SetValue1(uint8_t v) { m_value1 = v; }
    uint8_t GetValue2() const { return m_value2; }
    void SetValue2(uint8_t v) { m_value2 = v; }
    const EmProto_EIPAddress& GetSid() const { return m_sid; }
    void SetSid(const EmProto_EIPAddress& a) { m_sid = a; }
    uint8_t GetValue3() const { return m_value3; }
    void SetValue3(uint8_t v) { m_value3 = v; }
    bool GetValue4() const { return m_value4; }
    void SetValue4(bool v) { m_value4 = v; }
    uint32_t GetValue5() const { return m_value5; }
    void SetValue5(uint8_t v) { m_value5 = v; }
    uint8_t GetValue6() const { return m_value6; }
    void SetValue6(uint8_t v) { m_value6 = v; }
    uint8_t GetValue7() const { return m_value7; }
    void SetValue7(uint8_t v) { m_value7 = v; }
    const EmProto_EIPAddress& GetSecondAddress() const { return m_secondAddress; }
    void SetSecondAddress(const EmProto_EIPAddress& a) { m_secondAddress = a; }
    void ResetSecondAddress() { m_secondAddress = EmProto_EIPAddress(); }

    // The record at offset; bytes beyond the blob's capacity are not
    // written. Always 42.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<eBGPConfigSRv6SIDInfo>& Fields();

private:
    uint8_t m_value1 = 0;
    uint8_t m_value2 = 0;
    EmProto_EIPAddress m_sid;
    uint8_t m_value3 = 0;
    bool m_value4 = false;
    uint32_t m_value5 = 0;  // set from a byte
    uint8_t m_value6 = 0;
    uint8_t m_value7 = 0;
    EmProto_EIPAddress m_secondAddress;
};

}  // namespace EBGP
