// EISISInterface: the IS-IS interface configuration record; its setters
// store their argument unchanged.
#pragma once

#include <cstdint>

#include "eLSInterface.h"

class EISISInterface : public ELSInterface {
public:
    EISISInterface() { Reset(); }
    EISISInterface(const EISISInterface& other) = default;
    EISISInterface& operator=(const EISISInterface& other) = default;
    ~EISISInterface() override = default;

    void Reset() override;

    void SetAutoAdjustMTU(unsigned char on) { m_autoAdjustMTU = on; }
    void SetAutoAdjustArea(unsigned char on) { m_autoAdjustArea = on; }
    void SetAutoAdjustProtocolsSupported(unsigned char on) { m_autoAdjustProtocolsSupported = on; }
    void SetRegisteredWithBFD(unsigned char on) { m_registeredWithBFD = on; }
    void SetOverrideHoldTime(unsigned char on) { m_overrideHoldTime = on; }
    void SetHoldTime(int32_t seconds) { m_holdTime = seconds; }
    void SetThreeWayHandshakeEnabled(unsigned char on) { m_threeWayHandshake = on; }
    void SetExtendedLocalCircuitId(uint32_t id) { m_extendedLocalCircuitId = id; }
    void SetAdditionalMetric(uint32_t metric) { m_additionalMetric = metric; }

    unsigned char GetAutoAdjustMTU() const { return m_autoAdjustMTU; }
    unsigned char GetAutoAdjustArea() const { return m_autoAdjustArea; }
    unsigned char GetAutoAdjustProtocolsSupported() const { return m_autoAdjustProtocolsSupported; }
    unsigned char IsRegisteredWithBFD() const { return m_registeredWithBFD; }
    unsigned char GetOverrideHoldTime() const { return m_overrideHoldTime; }
    int32_t GetHoldTime() const { return m_holdTime; }
    unsigned char GetThreeWayHandshakeEnabled() const { return m_threeWayHandshake; }
    uint32_t GetExtendedLocalCircuitId() const { return m_extendedLocalCircuitId; }
    uint32_t GetStoredAdditionalMetric() const { return m_additionalMetric; }

private:
    unsigned char m_autoAdjustMTU;
    unsigned char m_autoAdjustArea;
    unsigned char m_autoAdjustProtocolsSupported;
    unsigned char m_registeredWithBFD;
    unsigned char m_overrideHoldTime;
    int32_t m_holdTime;                  // seconds, used with override hold time
    unsigned char m_threeWayHandshake;   // RFC 5303 on point-to-point circuits
    uint32_t m_extendedLocalCircuitId;
    uint32_t m_additionalMetric;
};
