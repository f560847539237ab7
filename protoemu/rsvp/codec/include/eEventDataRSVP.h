// EEventDataRSVP: one received RSVP message for the neighbour or LSP that
// owns it, with what the receive path worked out while routing it: the
// session's tail address (P2MP id for P2MP sessions) and tunnel id, the
// message type, the refresh-reduction flag of the packet's common header
// (the Bundle's for a bundled message) and, for a Resv reserving for
// several LSPs, the position of the receiving LSP's FILTER_SPEC.
#pragma once

#include <cstdint>

#include "eEventDataIP.h"
#include "eIPAddress.h"

class EEventDataRSVP : public EEventDataIP {
public:
    EEventDataRSVP() = default;
    EEventDataRSVP(const EEventDataRSVP& other) = default;
    // The tail address takes the source's family and bytes, as the setter
    // gives them: the kind of a tail address is always 0.
    EEventDataRSVP& operator=(const EEventDataRSVP& other) = default;
    ~EEventDataRSVP() override = default;

    EEventData* Clone() const override { return new EEventDataRSVP(*this); }

    const EmProto_EIPAddress& GetTailAddress() const { return m_tailAddress; }
    void SetTailAddress(const EmProto_EIPAddress& address) { CopyAddress(m_tailAddress, address); }
    uint16_t GetTunnelId() const { return m_tunnelId; }
    void SetTunnelId(uint16_t id) { m_tunnelId = id; }
    uint8_t GetMessageType() const { return m_messageType; }
    void SetMessageType(uint8_t type) { m_messageType = type; }
    uint8_t GetRefreshReductionFlag() const { return m_refreshReduction; }
    void SetRefreshReductionFlag(uint8_t flag) { m_refreshReduction = flag != 0 ? 1 : 0; }
    uint8_t GetFilterIndexFlag() const { return m_filterIndexValid; }
    void SetFilterIndexFlag(uint8_t flag) { m_filterIndexValid = flag != 0 ? 1 : 0; }
    // Among the LSP tunnel FILTER_SPECs (C-Types 7 and 12) of the Resv, from 0.
    uint16_t GetFilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(uint16_t index) { m_filterIndex = index; }

private:
    EmProto_EIPAddress m_tailAddress;  // IPv4 0.0.0.0 until set
    uint16_t m_tunnelId = 0;
    uint8_t m_messageType = 0;
    uint8_t m_refreshReduction = 0;
    uint8_t m_filterIndexValid = 0;
    uint16_t m_filterIndex = 0;
};
