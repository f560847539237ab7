// The identifiers IS-IS PDUs speak of: a system identifier (6 bytes), a
// pseudonode (LAN) identifier (system identifier + circuit byte) and an LSP
// identifier (pseudonode identifier + fragment byte). Plain values with
// their wire form, archive form, hexadecimal text and 48-bit arithmetic.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eMACAddress.h"
#include "eWireBytes.h"

class EmProto_EArchive;

class EIsisRouterId {
public:
    EIsisRouterId() = default;
    EIsisRouterId(uint32_t high, uint16_t low) : m_high(high), m_low(low) {}

    static unsigned GetSize() { return 6; }

    // Writes the 6 bytes at `position` when they fit below the capacity
    // (raising the size to cover them) and returns 6; otherwise 0.
    unsigned Encode(EmProto_EBlob& blob, unsigned position) const;
    // Reads 6 bytes at `position` when the blob holds them; otherwise 0 and
    // the value is left alone.
    unsigned Decode(const EmProto_EBlob& blob, unsigned position);
    // Each byte as two uppercase hex digits followed by a blank.
    std::string ToHexString() const;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EIsisRouterId>& Fields();

    void ToBytes(unsigned char out[6]) const
    {
        EmProto_Wire::Store32(out, m_high);
        EmProto_Wire::Store16(out + 4, m_low);
    }
    void FromBytes(const unsigned char in[6])
    {
        m_high = EmProto_Wire::Load32(in);
        m_low = EmProto_Wire::Load16(in + 4);
    }
    EmProto_EBlob ToBlob() const;
    // Fewer than 6 bytes: zeros in front; more: the first six.
    bool FromBlob(const EmProto_EBlob& blob);
    EmProto_EMACAddress ToMACAddress() const;

    // 48-bit arithmetic, modulo 2^48.
    void Add(const EIsisRouterId& other);
    void Multiply(uint32_t count);
    void Decrement();
    static EIsisRouterId Zero();

    uint32_t GetHigh() const { return m_high; }
    uint16_t GetLow() const { return m_low; }
    uint64_t ToNumber() const { return static_cast<uint64_t>(m_high) << 16 | m_low; }

    bool operator==(const EIsisRouterId& o) const { return m_high == o.m_high && m_low == o.m_low; }
    bool operator!=(const EIsisRouterId& o) const { return !(*this == o); }
    bool operator<(const EIsisRouterId& o) const { return ToNumber() < o.ToNumber(); }

private:
    uint32_t m_high = 0;  // bytes 0-3, big-endian
    uint16_t m_low = 0;   // bytes 4-5, big-endian
};

class EIsisPseudonodeId {
public:
    EIsisPseudonodeId() = default;
    EIsisPseudonodeId(const EIsisRouterId& system, uint8_t circuit) : m_system(system), m_circuit(circuit) {}

    static unsigned GetSize() { return 7; }
    unsigned Encode(EmProto_EBlob& blob, unsigned position) const;
    unsigned Decode(const EmProto_EBlob& blob, unsigned position);
    std::string ToHexString() const;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EIsisPseudonodeId>& Fields();
    // The circuit byte down by one; from 0 it wraps and borrows.
    void Decrement();

    const EIsisRouterId& GetSystemId() const { return m_system; }
    EIsisRouterId& GetSystemId() { return m_system; }
    void SetSystemId(const EIsisRouterId& id) { m_system = id; }
    uint8_t GetCircuit() const { return m_circuit; }
    void SetCircuit(uint8_t c) { m_circuit = c; }

    bool operator==(const EIsisPseudonodeId& o) const { return m_system == o.m_system && m_circuit == o.m_circuit; }
    bool operator!=(const EIsisPseudonodeId& o) const { return !(*this == o); }
    // The byte-wise order of the 7-byte identifier read big-endian.
    bool operator<(const EIsisPseudonodeId& o) const
    {
        return m_system != o.m_system ? m_system < o.m_system : m_circuit < o.m_circuit;
    }

private:
    EIsisRouterId m_system;
    uint8_t m_circuit = 0;
};

class EIsisLspId {
public:
    EIsisLspId() = default;
    EIsisLspId(const EIsisPseudonodeId& node, uint8_t fragment) : m_node(node), m_fragment(fragment) {}
    EIsisLspId(const EIsisRouterId& system, uint8_t circuit, uint8_t fragment)
        : m_node(system, circuit), m_fragment(fragment)
    {
    }

    static unsigned GetSize() { return 8; }
    unsigned Encode(EmProto_EBlob& blob, unsigned position) const;
    unsigned Decode(const EmProto_EBlob& blob, unsigned position);
    // The eight octets at `in` read as Decode reads them, for a caller that
    // has checked they are there (an LSP's fixed header).
    void FromBytes(const unsigned char in[8])
    {
        m_node = EIsisPseudonodeId(EIsisRouterId(EmProto_Wire::Load32(in), EmProto_Wire::Load16(in + 4)), in[6]);
        m_fragment = in[7];
    }
    std::string ToHexString() const;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EIsisLspId>& Fields();
    // The fragment byte down by one; from 0 it wraps and borrows.
    void Decrement();

    const EIsisPseudonodeId& GetPseudonodeId() const { return m_node; }
    EIsisPseudonodeId& GetPseudonodeId() { return m_node; }
    const EIsisRouterId& GetSystemId() const { return m_node.GetSystemId(); }
    void SetSystemId(const EIsisRouterId& id) { m_node.SetSystemId(id); }
    uint8_t GetCircuit() const { return m_node.GetCircuit(); }
    void SetCircuit(uint8_t c) { m_node.SetCircuit(c); }
    uint8_t GetFragment() const { return m_fragment; }
    void SetFragment(uint8_t f) { m_fragment = f; }

    bool operator==(const EIsisLspId& o) const { return m_node == o.m_node && m_fragment == o.m_fragment; }
    bool operator!=(const EIsisLspId& o) const { return !(*this == o); }
    // The byte-wise order of the 8-byte identifier, ascending as complete
    // sequence number PDUs list their entries (ISO 10589 7.3.15.3).
    bool operator<(const EIsisLspId& o) const
    {
        return m_node != o.m_node ? m_node < o.m_node : m_fragment < o.m_fragment;
    }

private:
    EIsisPseudonodeId m_node;
    uint8_t m_fragment = 0;
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EIsisRouterId& id);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EIsisRouterId& id);
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EIsisPseudonodeId& id);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EIsisPseudonodeId& id);
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EIsisLspId& id);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EIsisLspId& id);
