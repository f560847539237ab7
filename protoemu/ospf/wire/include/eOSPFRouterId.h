// EOSPFRouterId: a 32-bit OSPF identifier (router ID, advertising router,
// link-state ID, neighbour ID): the four octets of an IPv4 address in
// transmission order.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

class EmProto_EArchive;

class EOSPFRouterId {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionLegacy = 0x1100;  // first octet in the low byte

    EOSPFRouterId() = default;
    explicit EOSPFRouterId(uint32_t wireWord) : m_word(wireWord) {}

    void FromIPAddress(const EmProto_EIPAddress& address);
    EmProto_EIPAddress ToIPAddress() const;

    // The word whose memory bytes are the four octets in wire order.
    uint32_t GetWireWord() const { return m_word; }
    void SetWireWord(uint32_t word) { m_word = word; }
    // The number whose most significant octet is the first octet.
    uint32_t GetHostOrder() const;
    void SetHostOrder(uint32_t value);

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPFRouterId>& Fields();

    // Writes the four octets at position (the blob grows to hold them);
    // returns 4.
    unsigned Encode(EmProto_EBlob& blob, unsigned position) const;
    EmProto_EBlob ToBlob() const;
    // 4, or 0 (and the ID 0.0.0.0) when fewer than four octets lie between
    // the position and the end of the blob's data.
    unsigned Decode(const EmProto_EBlob& blob, unsigned position);

    bool operator==(const EOSPFRouterId& other) const { return m_word == other.m_word; }
    bool operator!=(const EOSPFRouterId& other) const { return m_word != other.m_word; }

private:
    uint32_t m_word = 0;
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPFRouterId& id);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPFRouterId& id);
