// BIER sub-TLVs of the Extended Prefix TLV (RFC 8444 2.1, 2.2). Their type
// codes are settings: two process-wide defaults (9 and 10) that an engine
// copies when it starts and passes to the parsers it runs.
#pragma once

#include <cstdint>

#include "eOSPFSRTlv.h"

// The accessors of the process-wide defaults: with store set the value is
// stored and returned, else the stored value is returned.
uint16_t EOSPFBierSubTlvType(uint16_t value = 0, bool store = false);
uint16_t EOSPFBierMplsEncapSubTlvType(uint16_t value = 0, bool store = false);

class EOSPFBIERSubTlv : public EOSPFSRTlv {
public:
    EOSPFBIERSubTlv() : EOSPFBIERSubTlv(EOSPFBierTypes::Current()) {}
    explicit EOSPFBIERSubTlv(const EOSPFBierTypes& types) : EOSPFSRTlv(types.subTlv), m_types(types) {}
    unsigned ComputeLength() override { return m_length = static_cast<uint16_t>(8 + SubTlvTotal()); }
    EOSPF_SR_FIELD(uint8_t, SubDomainId, m_subDomainId)
    EOSPF_SR_FIELD(uint8_t, MtId, m_mtId)
    EOSPF_SR_FIELD(uint16_t, BfrId, m_bfrId)
    EOSPF_SR_FIELD(uint8_t, Bar, m_bar)
    EOSPF_SR_FIELD(uint8_t, Ipa, m_ipa)
    EOSPF_SR_FIELD(uint16_t, Reserved, m_reserved)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 8; }
    void DumpFixed(std::string& out) const override;
    bool CarriesSubTlvs() const override { return true; }
    EOSPFSRTlv* CreateSubTlv(uint16_t type) const override;

private:
    EOSPFBierTypes m_types;
    uint8_t m_subDomainId = 0;
    uint8_t m_mtId = 0;
    uint16_t m_bfrId = 0;
    uint8_t m_bar = 0;
    uint8_t m_ipa = 0;
    uint16_t m_reserved = 0;
};

class EOSPFBIERMPLSEncapSubTlv : public EOSPFSRTlv {
public:
    EOSPFBIERMPLSEncapSubTlv() : EOSPFSRTlv(EOSPFBierTypes::Current().mplsEncapsulation) {}
    explicit EOSPFBIERMPLSEncapSubTlv(uint16_t type) : EOSPFSRTlv(type) {}
    unsigned ComputeLength() override { return m_length = 8; }
    EOSPF_SR_FIELD(uint8_t, MaxSi, m_maxSi)
    EOSPF_SR_FIELD(uint32_t, Label, m_label)
    EOSPF_SR_FIELD(uint8_t, BitStringLength, m_bsl)
    EOSPF_SR_FIELD(uint32_t, Reserved, m_reserved)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 8; }
    void DumpFixed(std::string& out) const override;

private:
    uint8_t m_maxSi = 0;
    uint32_t m_label = 0;     // 24 bits on the wire
    uint8_t m_bsl = 0;        // 4 bits on the wire
    uint32_t m_reserved = 0;  // 28 bits on the wire
};
