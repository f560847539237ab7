// ETlvFilterManager: packet-filter changes written as TLV records for the
// host, which carries them to the port (the chassis side has no filter
// device). Every operation appends one record to the manager's buffer; the
// caller wraps a batch in a "ProtocolFilter" record, ends it with Write and
// hands the bytes to the host.
//
//   list operations   one record per call: 16-bit values (ports, EtherTypes)
//                     2 bytes big-endian each, 8-bit values 1 byte each,
//                     no count (the length tells)
//   switches          one byte, 1 on / 0 off ("ISIS", "Everything")
//   Reset, Write      an empty record
//
// PIM types, TRILL, AVB and STP have no record on this side: those calls
// write nothing.
#pragma once

#include <cstdint>

#include "eFilterManager.h"
#include "eTlvRecord.h"

// The chassis side's filter manager: the same operations as the port's
// kernel filter manager, written as records instead of device requests.
class ETlvFilterManager : public EFilterManagerBase {
public:
    ETlvFilterManager() = default;
    ~ETlvFilterManager() override = default;
    ETlvFilterManager(const ETlvFilterManager&) = delete;
    ETlvFilterManager& operator=(const ETlvFilterManager&) = delete;

    void AddUDPPorts(int count, const uint16_t* ports) override;
    void AddTCPPorts(int count, const uint16_t* ports) override;
    void AddICMPTypes(int count, const uint8_t* types) override;
    void AddICMPv6Types(int count, const uint8_t* types) override;
    void AddIPProtocols(int count, const uint8_t* protocols) override;
    void AddMACTypes(int count, const uint16_t* etherTypes) override;
    void AddPIMTypes(int count, const uint8_t* types) override;
    void RemovePIMTypes(int count, const uint8_t* types) override;
    void RemoveUDPPorts(int count, const uint16_t* ports) override;
    void RemoveTCPPorts(int count, const uint16_t* ports) override;
    void RemoveICMPTypes(int count, const uint8_t* types) override;
    void RemoveICMPv6Types(int count, const uint8_t* types) override;
    void RemoveIPProtocols(int count, const uint8_t* protocols) override;
    void RemoveMACTypes(int count, const uint16_t* etherTypes) override;
    void EnableISIS(bool on) override;
    void EnableTrillISIS(bool on) override;
    void EnableTrillDataISIS(bool on) override;
    void EnableAVB(bool on) override;
    void EnableSTP(bool on) override;
    void EnableEverything(bool on) override;
    void Reset() override;

    // Marks the end of a batch.
    void Write();
    // The records written so far, for an enclosing record and the hand-over.
    EmProto_TlvBuffer& GetRecords() { return m_records; }
    const EmProto_TlvBuffer& GetRecords() const { return m_records; }

private:
    void List16(const int& keyId, int count, const uint16_t* values);
    void List8(const int& keyId, int count, const uint8_t* values);
    void Switch(const int& keyId, bool on);

    EmProto_TlvBuffer m_records;
};
