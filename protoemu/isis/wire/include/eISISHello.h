// IS-IS hellos (ISO 10589 9.5-9.7: LAN hellos of level 1 and 2, the
// point-to-point hello) and the MTU probe and acknowledgement PDUs.
#pragma once

#include "eISISMessage.h"

class EISISBaseHello : public EISISMessage {
public:
    EISISBaseHello() { EISISBaseHello::Reset(); }

    void Reset() override;
    uint32_t GetHeaderLength() const override { return 27; }
    void GetSourceId(EIsisRouterId& out) const override { out = m_sourceId; }
    void CopyHeader(const EISISMessage& other) override;
    uint32_t EncodeBody(EmProto_EBlob& blob, uint32_t position) override;
    uint32_t DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    virtual void SetCircuitType(uint8_t value) { m_circuitType = value & 3; }

    uint8_t GetCircuitType() const { return m_circuitType; }
    const EIsisRouterId& GetSourceId() const { return m_sourceId; }
    void SetSourceId(const EIsisRouterId& id) { m_sourceId = id; }
    uint16_t GetHoldingTime() const { return m_holdingTime; }
    void SetHoldingTime(uint16_t t) { m_holdingTime = t; }
    uint8_t GetPriority() const { return m_priority; }
    void SetPriority(uint8_t p) { m_priority = p; }
    const EIsisPseudonodeId& GetLanId() const { return m_lanId; }
    void SetLanId(const EIsisPseudonodeId& id) { m_lanId = id; }
    uint8_t GetLocalCircuitId() const { return m_localCircuitId; }
    void SetLocalCircuitId(uint8_t id) { m_localCircuitId = id; }
    const EIsisPseudonodeId& GetNeighborLanId() const { return m_neighborLanId; }

    const EISISClvAreaAddresses* FindAreaAddresses() const { return Find<EISISClvAreaAddresses>(); }
    const EISISClvProtocolSupported* FindProtocolsSupported() const { return Find<EISISClvProtocolSupported>(); }
    const EISISClvIpInterfaceAddress* FindIpInterfaceAddresses() const { return Find<EISISClvIpInterfaceAddress>(); }
    const EISISClvIpv6InterfaceAddress* FindIpv6InterfaceAddresses() const
    {
        return Find<EISISClvIpv6InterfaceAddress>();
    }

protected:
    uint8_t m_localCircuitId = 1;
    EIsisPseudonodeId m_neighborLanId;
    uint8_t m_circuitType = 0;
    EIsisRouterId m_sourceId;
    uint16_t m_holdingTime = 0;
    uint8_t m_priority = 0;
    EIsisPseudonodeId m_lanId;
};

class EISISHelloL1 : public EISISBaseHello {
public:
    EISISHelloL1() { EISISHelloL1::Reset(); }
    void Reset() override
    {
        EISISBaseHello::Reset();
        SetCircuitType(0);
    }
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISHelloL1>(); }
    void SetCircuitType(uint8_t value) override { m_circuitType = (value & 3) | 1; }
};

class EISISHelloL2 : public EISISBaseHello {
public:
    EISISHelloL2() { EISISHelloL2::Reset(); }
    void Reset() override
    {
        EISISBaseHello::Reset();
        SetCircuitType(0);
    }
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISHelloL2>(); }
    void SetCircuitType(uint8_t value) override { m_circuitType = (value & 3) | 2; }
};

class EISISHelloPP : public EISISBaseHello {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISHelloPP>(); }
    uint32_t GetHeaderLength() const override { return 20; }
};

class EISISMTU : public EISISMessage {
public:
    void Reset() override;
    uint32_t GetHeaderLength() const override { return 28; }
    void GetSourceId(EIsisRouterId&) const override {}
    void CopyHeader(const EISISMessage& other) override;
    uint32_t EncodeBody(EmProto_EBlob& blob, uint32_t position) override;
    uint32_t DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    EIsisRouterId probeId;
    EIsisRouterId probeSourceId;
    EIsisRouterId ackSourceId;
};

class EISISMTUProbe : public EISISMTU {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISMTUProbe>(); }
};

class EISISMTUAck : public EISISMTU {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISMTUAck>(); }
};
