// IS-IS sequence-number PDUs (ISO 10589 9.10, 9.11): complete (CSNP) and
// partial (PSNP), each of level 1, level 2 and the level-1 multicast-group
// variant. Their LSP summaries are LSP-entries CLVs in the CLV list.
#pragma once

#include "eISISMessage.h"

class EISISBaseCompleteSequence : public EISISMessage {
public:
    EISISBaseCompleteSequence() { EISISBaseCompleteSequence::Reset(); }

    void Reset() override;
    uint32_t GetHeaderLength() const override { return 33; }
    void GetSourceId(EIsisRouterId& out) const override { out = m_sourceId.GetSystemId(); }
    void CopyHeader(const EISISMessage& other) override;
    uint32_t EncodeBody(EmProto_EBlob& blob, uint32_t position) override;
    uint32_t DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    virtual EIsisLspId& GetStartLspId() { return m_start; }
    virtual EIsisLspId& GetEndLspId() { return m_end; }

    void SetSourceId(const EIsisRouterId& id) { m_sourceId.SetSystemId(id); }
    const EIsisPseudonodeId& GetSourcePseudonodeId() const { return m_sourceId; }
    void SetSourcePseudonodeId(const EIsisPseudonodeId& id) { m_sourceId = id; }
    bool IsStartMinimal() const;
    bool IsEndMaximal() const;

protected:
    EIsisPseudonodeId m_sourceId;
    EIsisLspId m_start;
    EIsisLspId m_end;
};

class EISISCompleteSequenceL1 : public EISISBaseCompleteSequence {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISCompleteSequenceL1>(); }
};
class EISISCompleteSequenceL2 : public EISISBaseCompleteSequence {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISCompleteSequenceL2>(); }
};
class EL2ISISMGroupCSNPL1 : public EISISBaseCompleteSequence {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EL2ISISMGroupCSNPL1>(); }
};

class EISISBasePartialSequence : public EISISMessage {
public:
    EISISBasePartialSequence() { EISISBasePartialSequence::Reset(); }

    void Reset() override;
    uint32_t GetHeaderLength() const override { return 17; }
    void GetSourceId(EIsisRouterId& out) const override { out = m_sourceId; }
    void CopyHeader(const EISISMessage& other) override;
    uint32_t EncodeBody(EmProto_EBlob& blob, uint32_t position) override;
    uint32_t DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    void SetSourceId(const EIsisRouterId& id) { m_sourceId = id; }
    uint8_t GetSourceCircuitId() const { return m_sourceCircuit; }
    void SetSourceCircuitId(uint8_t c) { m_sourceCircuit = c; }

    // How many LSP entries a PSNP of `pduSize` bytes holds, 255 bytes held
    // back for authentication and other CLVs.
    static int GetMaxLspEntries(int idLength, int pduSize);

protected:
    uint8_t m_sourceCircuit = 0;
    EIsisRouterId m_sourceId;
};

class EISISPartialSequenceL1 : public EISISBasePartialSequence {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISPartialSequenceL1>(); }
};
class EISISPartialSequenceL2 : public EISISBasePartialSequence {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISPartialSequenceL2>(); }
};
class EISISMGroupPSNPL1 : public EISISBasePartialSequence {
public:
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISMGroupPSNPL1>(); }
};
