// BFD::BFDParams: the BFD session parameters of an interface (RFC 5880
// section 6.8.1 timers, detection multiplier, echo function) as the daemon
// applies them. The library keeps, archives and sends the values; the
// daemon gives them their meaning.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

namespace BFD {

class BFDParams : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 5;
    static constexpr unsigned kOldestVersion = 2;
    enum Field : uint32_t {
        kFieldDesiredMinRxInterval = 101,
        kFieldDesiredTxInterval = 102,
        kFieldDesiredEchoRxInterval = 103,
        kFieldEchoTxInterval = 104,
        kFieldEchoTimeout = 105,
        kFieldSessionModeFlag = 106,
        kFieldMultiplier = 107,
        kFieldFlapInterval = 108,
        kFieldPollInterval = 109,
        kFieldIPv4Address = 110,
        kFieldIPv6Address = 111,
        kFieldValue112 = 112,
    };

    BFDParams();
    BFDParams(const BFDParams& other);
    BFDParams& operator=(const BFDParams& other);
    ~BFDParams() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 to 5; what an older one lacks keeps its value.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    void Reset() { Fields().Reset(*this); }
    void Swap(BFDParams& other) { Fields().Swap(*this, other); }
    static const EmProto_eHal::ConfigFields<BFDParams>& Fields();

    uint32_t GetDesiredMinRxInterval() const { return m_desiredMinRxInterval; }
    void SetDesiredMinRxInterval(uint32_t v) { m_desiredMinRxInterval = v; }
    uint32_t GetDesiredTxInterval() const { return m_desiredTxInterval; }
    void SetDesiredTxInterval(uint32_t v) { m_desiredTxInterval = v; }
    uint32_t GetDesiredEchoRxInterval() const { return m_desiredEchoRxInterval; }
    void SetDesiredEchoRxInterval(uint32_t v) { m_desiredEchoRxInterval = v; }
    uint32_t GetEchoTxInterval() const { return m_echoTxInterval; }
    void SetEchoTxInterval(uint32_t v) { m_echoTxInterval = v; }
    uint32_t GetEchoTimeout() const { return m_echoTimeout; }
    void SetEchoTimeout(uint32_t v) { m_echoTimeout = v; }
    uint8_t GetSessionModeFlag() const { return m_sessionModeFlag; }
    void SetSessionModeFlag(uint8_t v) { m_sessionModeFlag = v; }
    uint32_t GetMultiplier() const { return m_multiplier; }
    void SetMultiplier(uint32_t v) { m_multiplier = v; }
    uint32_t GetFlapInterval() const { return m_flapInterval; }
    void SetFlapInterval(uint32_t v) { m_flapInterval = v; }
    uint32_t GetPollInterval() const { return m_pollInterval; }
    void SetPollInterval(uint32_t v) { m_pollInterval = v; }
    const EmProto_EIPAddress& GetIPv4Address() const { return m_ipv4Address; }
    void SetIPv4Address(const EmProto_EIPAddress& a) { m_ipv4Address = a; }
    const EmProto_EIPAddress& GetIPv6Address() const { return m_ipv6Address; }
    void SetIPv6Address(const EmProto_EIPAddress& a) { m_ipv6Address = a; }
    uint16_t GetValue112() const { return m_value112; }
    void SetValue112(uint16_t v) { m_value112 = v; }

    static EmProto_EIPAddress ZeroAddress(unsigned short family);

private:
    uint32_t m_desiredMinRxInterval = 1000;
    uint32_t m_desiredTxInterval = 1000;
    uint32_t m_desiredEchoRxInterval = 0;
    uint32_t m_echoTxInterval = 0;
    uint32_t m_echoTimeout = 1500;
    uint8_t m_sessionModeFlag = 0;
    uint32_t m_multiplier = 3;
    uint32_t m_flapInterval = 0;
    uint32_t m_pollInterval = 0;
    EmProto_EIPAddress m_ipv4Address = ZeroAddress(EmProto_EIPAddress::kFamilyIPv4);
    EmProto_EIPAddress m_ipv6Address = ZeroAddress(EmProto_EIPAddress::kFamilyIPv6);
    uint16_t m_value112 = 0;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const BFDParams& p)
{
    p.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, BFDParams& p)
{
    p.SerializeIn(ar);
    return ar;
}

}  // namespace BFD
