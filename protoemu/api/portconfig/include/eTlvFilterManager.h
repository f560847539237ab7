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

#include "eTlvRecord.h"

class ETlvFilterManager {
public:
    ETlvFilterManager() = default;
    virtual ~ETlvFilterManager() = default;
    ETlvFilterManager(const ETlvFilterManager&) = delete;
    ETlvFilterManager& operator=(const ETlvFilterManager&) = delete;

    virtual void AddUDPPorts(int count, const uint16_t* ports);
    virtual void AddTCPPorts(int count, const uint16_t* ports);
    virtual void AddICMPTypes(int count, const uint8_t* types);
    virtual void AddICMPv6Types(int count, const uint8_t* types);
    virtual void AddIPProtocols(int count, const uint8_t* protocols);
    virtual void AddMACTypes(int count, const uint16_t* etherTypes);
    virtual void AddPIMTypes(int count, const uint8_t* types);
    virtual void RemovePIMTypes(int count, const uint8_t* types);
    virtual void RemoveUDPPorts(int count, const uint16_t* ports);
    virtual void RemoveTCPPorts(int count, const uint16_t* ports);
    virtual void RemoveICMPTypes(int count, const uint8_t* types);
    virtual void RemoveICMPv6Types(int count, const uint8_t* types);
    virtual void RemoveIPProtocols(int count, const uint8_t* protocols);
    virtual void RemoveMACTypes(int count, const uint16_t* etherTypes);
    virtual void EnableISIS(bool on);
    virtual void EnableTrillISIS(bool on);
    virtual void EnableTrillDataISIS(bool on);
    virtual void EnableAVB(bool on);
    virtual void EnableSTP(bool on);
    virtual void EnableEverything(bool on);
    virtual void Reset();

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
