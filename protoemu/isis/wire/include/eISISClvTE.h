// Small CLVs of LSPs and hellos: the TE router id (type 134, RFC 5305), the
// IPv6 TE router id (type 140, RFC 6119), the shared risk link groups of a
// link (type 138, RFC 5307) and the topologies a router takes part in (type
// 229, RFC 5120). None of them is ever split.
#pragma once

#include <cstdint>
#include <vector>

#include "eISISClv.h"

class EISISClvTERouterId : public EISISClvCloneable<EISISClvTERouterId> {
public:
    EISISClvTERouterId() = default;
    explicit EISISClvTERouterId(uint32_t routerId) : m_routerId(routerId) {}
    // The first 4 bytes of the blob, high byte first; 0 when it holds fewer.
    explicit EISISClvTERouterId(const EmProto_EBlob& blob);

    uint32_t GetLength() const override { return 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    void SetRouterId(uint32_t id) { m_routerId = id; }
    uint32_t GetRouterId() const { return m_routerId; }

private:
    uint32_t m_routerId = 0;
};

class EISISClvIPv6TERouterId : public EISISClvCloneable<EISISClvIPv6TERouterId> {
public:
    EISISClvIPv6TERouterId() = default;
    explicit EISISClvIPv6TERouterId(const EmProto_EIPAddress& id) : routerId(id) {}

    uint32_t GetLength() const override { return routerId.IsIPv4() ? 4 : 16; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    EmProto_EIPAddress routerId;
};

// The SRLG values are kept as their wire bytes read least significant byte
// first, whatever the host's byte order, so every port sends a received or
// configured value the same way.
class EISISClvSRLGInformation : public EISISClvCloneable<EISISClvSRLGInformation> {
public:
    static constexpr uint8_t kNumbered = 0x01;

    // Counted from the fields, so the length byte always matches the bytes
    // written.
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    EIsisRouterId neighborSystemId;
    uint8_t pseudonode = 0;
    uint8_t flags = 0;
    EmProto_EIPAddress interfaceAddress;
    EmProto_EIPAddress neighborAddress;
    std::vector<uint32_t> values;
};

class EISISClvMultiTopology : public EISISClvCloneable<EISISClvMultiTopology> {
public:
    static constexpr uint16_t kOverload = 0x8000;
    static constexpr uint16_t kAttached = 0x4000;

    uint32_t GetLength() const override { return 2 * static_cast<uint32_t>(m_topologies.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    void AddTopologyId(uint16_t word) { m_topologies.push_back(word); }
    uint16_t GetTopologyId(unsigned index) const { return index < m_topologies.size() ? m_topologies[index] : 0; }
    unsigned GetCount() const { return static_cast<unsigned>(m_topologies.size()); }
    bool HasNonZeroTopology() const;

private:
    std::vector<uint16_t> m_topologies;
};
