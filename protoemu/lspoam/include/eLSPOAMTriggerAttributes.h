// The parameters of the on-demand MPLS OAM actions a client asks lspoamd
// for on learned tunnels: an LSP ping or traceroute, pausing or resuming
// echo replies, forcing or clearing the echo return code, pausing or
// resuming BFD. Each attribute reads and writes itself in the archive token
// format (what an archive lacks reads as 0); a trigger item names one
// learned tunnel.
#pragma once

#include <cstdint>
#include <list>
#include <set>

#include "eIPAddress.h"

class EmProto_EArchive;

namespace LSPOAM {

// Client command 85, trigger type 2.
class ELSPOAMPauseResumeReplyTriggerAttribute {
public:
    enum : uint8_t { kPause = 0, kResume = 1 };

    ELSPOAMPauseResumeReplyTriggerAttribute() = default;
    ELSPOAMPauseResumeReplyTriggerAttribute(const ELSPOAMPauseResumeReplyTriggerAttribute&) = default;
    ELSPOAMPauseResumeReplyTriggerAttribute& operator=(const ELSPOAMPauseResumeReplyTriggerAttribute&) = default;
    virtual ~ELSPOAMPauseResumeReplyTriggerAttribute() = default;
    void Reset() { *this = ELSPOAMPauseResumeReplyTriggerAttribute(); }

    uint8_t GetPauseResume() const { return m_pauseResume; }
    void SetPauseResume(uint8_t value) { m_pauseResume = value; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint8_t m_pauseResume = kPause;
};

// Client command 88, trigger type 1.
class ELSPOAMSendTriggeredPingTriggerAttribute {
public:
    ELSPOAMSendTriggeredPingTriggerAttribute();
    ELSPOAMSendTriggeredPingTriggerAttribute(const ELSPOAMSendTriggeredPingTriggerAttribute&) = default;
    ELSPOAMSendTriggeredPingTriggerAttribute& operator=(const ELSPOAMSendTriggeredPingTriggerAttribute&) = default;
    virtual ~ELSPOAMSendTriggeredPingTriggerAttribute() = default;
    void Reset() { *this = ELSPOAMSendTriggeredPingTriggerAttribute(); }

    bool GetValidateFec() const { return m_validateFec; }
    void SetValidateFec(bool on) { m_validateFec = on; }
    bool GetReservedFlag() const { return m_reservedFlag; }
    void SetReservedFlag(bool on) { m_reservedFlag = on; }
    bool GetIncludePadTlv() const { return m_includePadTlv; }
    void SetIncludePadTlv(bool on) { m_includePadTlv = on; }
    bool GetIncludeVendorTlv() const { return m_includeVendorTlv; }
    void SetIncludeVendorTlv(bool on) { m_includeVendorTlv = on; }
    uint32_t GetEchoResponseTimeout() const { return m_echoResponseTimeout; }
    void SetEchoResponseTimeout(uint32_t ms) { m_echoResponseTimeout = ms; }
    uint32_t GetVendorTlvValue() const { return m_vendorTlvValue; }
    void SetVendorTlvValue(uint32_t value) { m_vendorTlvValue = value; }
    uint32_t GetPadTlvLength() const { return m_padTlvLength; }
    // 1 for 0, 65535 for anything longer.
    void SetPadTlvLength(uint32_t length);
    const EmProto_EIPAddress& GetDestinationAddress() const { return m_destinationAddress; }
    // Keeps the destination in 127/8 (RFC 4379 2.1): the first octet stays,
    // octets 2 to 4 come from `address`.
    void SetDestinationAddress(const EmProto_EIPAddress& address);
    // 0 to 3: RFC 4379 reply modes 1 to 4.
    uint8_t GetReplyMode() const { return m_replyMode; }
    void SetReplyMode(uint8_t mode) { m_replyMode = mode; }
    // 0: the replier is asked to drop the Pad TLV.
    uint8_t GetPadTlvReplyAction() const { return m_padTlvReplyAction; }
    void SetPadTlvReplyAction(uint8_t action) { m_padTlvReplyAction = action; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    bool m_validateFec = true;
    bool m_reservedFlag = false;  // kept and archived, never sent
    bool m_includePadTlv = false;
    bool m_includeVendorTlv = false;
    uint32_t m_echoResponseTimeout = 2000;
    uint32_t m_vendorTlvValue = 0;
    uint32_t m_padTlvLength = 1;
    EmProto_EIPAddress m_destinationAddress;
    uint8_t m_replyMode = 3;
    uint8_t m_padTlvReplyAction = 0;
};

// Client command 87, trigger type 3.
class ELSPOAMSetResetEchoReturnCodeTriggerAttribute {
public:
    ELSPOAMSetResetEchoReturnCodeTriggerAttribute() = default;
    ELSPOAMSetResetEchoReturnCodeTriggerAttribute(const ELSPOAMSetResetEchoReturnCodeTriggerAttribute&) = default;
    ELSPOAMSetResetEchoReturnCodeTriggerAttribute& operator=(const ELSPOAMSetResetEchoReturnCodeTriggerAttribute&) =
        default;
    virtual ~ELSPOAMSetResetEchoReturnCodeTriggerAttribute() = default;
    void Reset() { *this = ELSPOAMSetResetEchoReturnCodeTriggerAttribute(); }

    uint8_t GetReturnSubCode() const { return m_returnSubCode; }
    void SetReturnSubCode(uint8_t code) { m_returnSubCode = code; }
    // 1 forces the return code of echo replies, 0 clears a forced one.
    uint8_t GetSetReturnCode() const { return m_setReturnCode; }
    void SetSetReturnCode(uint8_t value) { m_setReturnCode = value; }
    uint8_t GetReturnCode() const { return m_returnCode; }
    void SetReturnCode(uint8_t code) { m_returnCode = code; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint8_t m_returnSubCode = 0;
    uint8_t m_setReturnCode = 0;
    uint8_t m_returnCode = 8;  // RFC 4379 3.1: label switched at stack depth
};

// Client command 86, trigger type 4.
class ELSPOAMPauseResumeBFDPDUTriggerAttribute {
public:
    enum : uint8_t { kPause = 0, kResume = 1 };
    enum : uint8_t { kTransmit = 0, kReceive = 1, kBoth = 2 };

    ELSPOAMPauseResumeBFDPDUTriggerAttribute() = default;
    ELSPOAMPauseResumeBFDPDUTriggerAttribute(const ELSPOAMPauseResumeBFDPDUTriggerAttribute&) = default;
    ELSPOAMPauseResumeBFDPDUTriggerAttribute& operator=(const ELSPOAMPauseResumeBFDPDUTriggerAttribute&) = default;
    virtual ~ELSPOAMPauseResumeBFDPDUTriggerAttribute() = default;
    void Reset() { *this = ELSPOAMPauseResumeBFDPDUTriggerAttribute(); }

    uint8_t GetPauseResume() const { return m_pauseResume; }
    void SetPauseResume(uint8_t value) { m_pauseResume = value; }
    uint8_t GetDirection() const { return m_direction; }
    void SetDirection(uint8_t direction) { m_direction = direction; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint8_t m_pauseResume = kPause;
    uint8_t m_direction = kTransmit;
};

// Client command 89, trigger type 5.
class ELSPOAMTraceRouteTriggerAttribute {
public:
    ELSPOAMTraceRouteTriggerAttribute();
    ELSPOAMTraceRouteTriggerAttribute(const ELSPOAMTraceRouteTriggerAttribute&) = default;
    ELSPOAMTraceRouteTriggerAttribute& operator=(const ELSPOAMTraceRouteTriggerAttribute&) = default;
    virtual ~ELSPOAMTraceRouteTriggerAttribute() = default;
    void Reset() { *this = ELSPOAMTraceRouteTriggerAttribute(); }

    bool GetIncludeDsmapTlv() const { return m_includeDsmapTlv; }
    void SetIncludeDsmapTlv(bool on) { m_includeDsmapTlv = on; }
    bool GetDsFlagI() const { return m_dsFlagI; }
    void SetDsFlagI(bool on) { m_dsFlagI = on; }
    bool GetDsFlagN() const { return m_dsFlagN; }
    void SetDsFlagN(bool on) { m_dsFlagN = on; }
    uint8_t GetMaxHops() const { return m_maxHops; }
    void SetMaxHops(uint8_t hops) { m_maxHops = hops; }
    uint8_t GetDsAddressType() const { return m_dsAddressType; }
    // Moving between the IPv4 (0, 1) and the IPv6 (2, 3) types resets the
    // downstream IP address to the loopback of the new family.
    void SetDsAddressType(uint8_t type);
    bool IsDsAddressIPv6() const { return m_dsAddressType == 2 || m_dsAddressType == 3; }
    bool IsDsAddressNumbered() const { return m_dsAddressType == 0 || m_dsAddressType == 2; }
    uint32_t GetDsInterfaceIndex() const { return m_dsInterfaceIndex; }
    void SetDsInterfaceIndex(uint32_t index) { m_dsInterfaceIndex = index; }
    const EmProto_EIPAddress& GetDsInterfaceAddress() const { return m_dsInterfaceAddress; }
    void SetDsInterfaceAddress(const EmProto_EIPAddress& address) { m_dsInterfaceAddress = address; }
    const EmProto_EIPAddress& GetDsIpAddress() const { return m_dsIpAddress; }
    void SetDsIpAddress(const EmProto_EIPAddress& address) { m_dsIpAddress = address; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    bool m_includeDsmapTlv = false;
    bool m_dsFlagI = false;
    bool m_dsFlagN = true;
    uint8_t m_maxHops = 5;
    uint8_t m_dsAddressType = 1;
    uint32_t m_dsInterfaceIndex = 0;
    EmProto_EIPAddress m_dsInterfaceAddress;
    EmProto_EIPAddress m_dsIpAddress;
};

// One learned tunnel to act on, as its learned information reports it.
class ELSPOAMLearnedTriggerItem {
public:
    ELSPOAMLearnedTriggerItem() = default;
    ELSPOAMLearnedTriggerItem(uint32_t tunnelId, uint32_t aux1, uint32_t aux2)
        : m_tunnelId(tunnelId), m_auxValue1(aux1), m_auxValue2(aux2)
    {
    }
    ELSPOAMLearnedTriggerItem(const ELSPOAMLearnedTriggerItem&) = default;
    ELSPOAMLearnedTriggerItem& operator=(const ELSPOAMLearnedTriggerItem&) = default;
    virtual ~ELSPOAMLearnedTriggerItem() = default;
    void Reset() { *this = ELSPOAMLearnedTriggerItem(); }

    uint32_t GetTunnelId() const { return m_tunnelId; }
    void SetTunnelId(uint32_t id) { m_tunnelId = id; }
    uint32_t GetAuxValue1() const { return m_auxValue1; }
    void SetAuxValue1(uint32_t value) { m_auxValue1 = value; }
    uint32_t GetAuxValue2() const { return m_auxValue2; }
    void SetAuxValue2(uint32_t value) { m_auxValue2 = value; }
    bool operator==(const ELSPOAMLearnedTriggerItem& other) const
    {
        return m_tunnelId == other.m_tunnelId && m_auxValue1 == other.m_auxValue1 && m_auxValue2 == other.m_auxValue2;
    }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_tunnelId = 0;
    uint32_t m_auxValue1 = 0;  // carried unchanged
    uint32_t m_auxValue2 = 0;  // carried unchanged
};

using ELSPOAMLearnedTriggerItemList = std::list<ELSPOAMLearnedTriggerItem>;

// The list form: the count, then the items. Reading empties the list first
// and refuses an archive that is being written (the archive error).
EmProto_EArchive& SerializeOut(EmProto_EArchive& ar, const ELSPOAMLearnedTriggerItemList& items);
EmProto_EArchive& SerializeIn(EmProto_EArchive& ar, ELSPOAMLearnedTriggerItemList& items);

// One trigger of each kind with a five-bit selection word and an ordered
// set of tunnel ids. Bit 0x02 and bit 0x10 exclude each other: setting 0x02
// clears 0x10, and 0x10 is set only while 0x02 is clear.
class ELSPOAMTriggerSet {
public:
    enum : uint32_t { kSelect1 = 0x01, kSelect2 = 0x02, kSelect4 = 0x04, kSelect8 = 0x08, kSelect10 = 0x10 };
    static constexpr uint32_t kSelectMask = 0x1F;

    ELSPOAMTriggerSet() = default;
    ELSPOAMTriggerSet(const ELSPOAMTriggerSet&) = default;
    ELSPOAMTriggerSet& operator=(const ELSPOAMTriggerSet&) = default;
    virtual ~ELSPOAMTriggerSet() = default;
    void Reset() { *this = ELSPOAMTriggerSet(); }

    uint32_t GetSelection() const { return m_selection; }
    // Applies the rules above; answers whether the bit is now as asked.
    bool Select(uint32_t bit, bool on);
    bool IsSelected(uint32_t bit) const { return (m_selection & bit) != 0; }
    bool HasSelection() const { return (m_selection & kSelectMask) != 0; }

    ELSPOAMPauseResumeReplyTriggerAttribute& PauseResumeReply() { return m_pauseResumeReply; }
    ELSPOAMSendTriggeredPingTriggerAttribute& TriggeredPing() { return m_triggeredPing; }
    ELSPOAMSetResetEchoReturnCodeTriggerAttribute& SetResetReturnCode() { return m_setResetReturnCode; }
    ELSPOAMPauseResumeBFDPDUTriggerAttribute& PauseResumeBfd() { return m_pauseResumeBfd; }
    ELSPOAMTraceRouteTriggerAttribute& TraceRoute() { return m_traceRoute; }
    std::set<uint32_t>& Entries() { return m_entries; }

private:
    uint32_t m_selection = 0;
    ELSPOAMPauseResumeReplyTriggerAttribute m_pauseResumeReply;
    ELSPOAMSendTriggeredPingTriggerAttribute m_triggeredPing;
    ELSPOAMSetResetEchoReturnCodeTriggerAttribute m_setResetReturnCode;
    ELSPOAMPauseResumeBFDPDUTriggerAttribute m_pauseResumeBfd;
    ELSPOAMTraceRouteTriggerAttribute m_traceRoute;
    std::set<uint32_t> m_entries;
};

}  // namespace LSPOAM
