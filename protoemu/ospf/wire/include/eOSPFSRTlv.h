// Segment-routing TLVs of OSPFv2 opaque LSAs (RFC 8665, RFC 7684): in the
// Router Information LSA the SR-Algorithm, SID/Label Range, SR Local Block
// and SRMS Preference TLVs; the Extended Prefix and Extended Prefix Range
// TLVs; the Extended Link TLV; and their SID/Label, Prefix-SID,
// Adjacency-SID, LAN Adjacency-SID and Prefix Source Router-ID sub-TLVs.
// The BIER sub-TLVs share the base (eOSPFBierTlv.h).
//
// Encoders make room in the buffer; decoders read only the buffer's data
// and, for sub-TLVs, only the enclosing TLV's value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eOSPFLSAOpaque.h"

#define EOSPF_SR_FIELD(Type, Name, member)     \
    Type Get##Name() const { return member; } \
    void Set##Name(Type v) { member = v; }

enum EOSPFSRTlvType : uint16_t {
    kOSPFSRExtendedPrefix = 1,  // in Extended Prefix LSAs
    kOSPFSRExtendedLink = 1,    // in Extended Link LSAs
    kOSPFSRExtPrefixRange = 2,
    kOSPFSRAlgorithm = 8,
    kOSPFSRLabelRange = 9,
    kOSPFSRLocalBlock = 14,
    kOSPFSRMSPreference = 15,
};

enum EOSPFSRSubTlvType : uint16_t {
    kOSPFSRSubSIDLabel = 1,
    kOSPFSRSubPrefixSID = 2,
    kOSPFSRSubAdjSID = 2,
    kOSPFSRSubLanAdjSID = 3,
    kOSPFSRSubPrefixSourceRouterId = 4,
};

class EOSPFSRTlv {
public:
    explicit EOSPFSRTlv(uint16_t type) : m_type(type) {}
    EOSPFSRTlv(const EOSPFSRTlv&) = delete;
    EOSPFSRTlv& operator=(const EOSPFSRTlv&) = delete;
    virtual ~EOSPFSRTlv() = default;

    virtual unsigned Encode(EmProto_EBlob& buffer, unsigned position);
    unsigned Decode(const EmProto_EBlob& buffer, unsigned position, int flag);
    // Reads no further than min(the data's size, limit).
    virtual unsigned DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit);
    // 4 + the length rounded up to a multiple of 4, after ComputeLength.
    virtual unsigned GetTotalLength();
    // The length field; also stored for the next Encode.
    virtual unsigned ComputeLength() = 0;
    std::string ToString() const;

    unsigned EncodeHeader(EmProto_EBlob& buffer, unsigned position) const;
    unsigned DecodeHeader(const EmProto_EBlob& buffer, unsigned position);
    void AddSubTlv(EOSPFSRTlv* subTlv) { m_subTlvs.emplace_back(subTlv); }
    void DeleteSubTlvs() { m_subTlvs.clear(); }
    const std::vector<std::unique_ptr<EOSPFSRTlv>>& GetSubTlvs() const { return m_subTlvs; }
    uint16_t GetType() const { return m_type; }
    uint16_t GetLength() const { return m_length; }

protected:
    // The fixed part after the 4-byte header, its size, and its text.
    virtual void EncodeFixed(EOSPFCodec::EWireWriter& w) const = 0;
    virtual void DecodeFixed(EOSPFCodec::EWireReader& r) = 0;
    virtual unsigned FixedSize() const = 0;
    virtual void DumpFixed(std::string& out) const = 0;
    // Whether sub-TLVs follow the fixed part, and the class of a sub-TLV
    // type (none: skipped by its length).
    virtual bool CarriesSubTlvs() const { return false; }
    virtual EOSPFSRTlv* CreateSubTlv(uint16_t) const { return nullptr; }
    unsigned SubTlvTotal();
    // Decodes sub-TLVs from `first` within `budget` bytes; returns what
    // they consumed.
    unsigned DecodeSubTlvs(const EmProto_EBlob& buffer, uint64_t first, uint64_t budget, uint64_t limit);

    uint16_t m_type;
    uint16_t m_length = 0;
    std::vector<std::unique_ptr<EOSPFSRTlv>> m_subTlvs;
};

class EOSPFSRAlgorithTlv : public EOSPFSRTlv {
public:
    EOSPFSRAlgorithTlv() : EOSPFSRTlv(kOSPFSRAlgorithm) {}
    EOSPFSRAlgorithTlv(const EOSPFSRAlgorithTlv& other) : EOSPFSRTlv(kOSPFSRAlgorithm), m_algorithms(other.m_algorithms) {}
    unsigned Encode(EmProto_EBlob& buffer, unsigned position) override;
    unsigned DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit) override;
    unsigned ComputeLength() override { return m_length = static_cast<uint16_t>(m_algorithms.size()); }
    void AddAlgorithm(uint8_t algorithm) { m_algorithms.push_back(algorithm); }
    uint8_t GetAlgorithm(std::size_t index) const { return index < m_algorithms.size() ? m_algorithms[index] : 0; }
    std::size_t GetAlgorithmCount() const { return m_algorithms.size(); }
    std::vector<uint8_t>& GetAlgorithms() { return m_algorithms; }

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter&) const override {}
    void DecodeFixed(EOSPFCodec::EWireReader&) override {}
    unsigned FixedSize() const override { return 0; }
    void DumpFixed(std::string& out) const override;

private:
    std::vector<uint8_t> m_algorithms;
};

// SID/Label Range (type 9) or, built with localBlock set, SR Local Block
// (type 14) (RFC 8665 3.2, 3.3).
class EOSPFSRLabelRangeTlv : public EOSPFSRTlv {
public:
    explicit EOSPFSRLabelRangeTlv(int localBlock = 0)
        : EOSPFSRTlv(localBlock ? kOSPFSRLocalBlock : kOSPFSRLabelRange), m_localBlock(localBlock ? 1 : 0)
    {
    }
    unsigned ComputeLength() override { return m_length = static_cast<uint16_t>(4 + SubTlvTotal()); }
    EOSPF_SR_FIELD(uint32_t, RangeSize, m_rangeSize)
    EOSPF_SR_FIELD(uint8_t, Flag, m_flag)
    uint8_t GetLocalBlock() const { return m_localBlock; }

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 4; }
    void DumpFixed(std::string& out) const override;
    bool CarriesSubTlvs() const override { return true; }
    EOSPFSRTlv* CreateSubTlv(uint16_t type) const override;

private:
    uint32_t m_rangeSize = 0;  // 24 bits on the wire
    uint8_t m_flag = 0;
    uint8_t m_localBlock = 0;
};

class EOSPFSRMSPreferenceTlv : public EOSPFSRTlv {
public:
    EOSPFSRMSPreferenceTlv() : EOSPFSRTlv(kOSPFSRMSPreference) {}
    unsigned ComputeLength() override { return m_length = 4; }
    EOSPF_SR_FIELD(uint8_t, Preference, m_preference)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 4; }
    void DumpFixed(std::string& out) const override;

private:
    uint8_t m_preference = 0;
    uint8_t m_reserved[3] = {};  // kept as decoded, written as zeros
};

// Extended Prefix TLV (RFC 7684 2.1) with Prefix-SID, BIER and Prefix
// Source Router-ID sub-TLVs.
class EOSPFSRExtPrefixTlv : public EOSPFSRTlv {
public:
    EOSPFSRExtPrefixTlv();
    explicit EOSPFSRExtPrefixTlv(const EOSPFBierTypes& bier) : EOSPFSRTlv(kOSPFSRExtendedPrefix), m_bier(bier) {}
    unsigned ComputeLength() override { return m_length = static_cast<uint16_t>(8 + SubTlvTotal()); }
    EOSPF_SR_FIELD(uint8_t, RouteType, m_routeType)
    EOSPF_SR_FIELD(uint8_t, PrefixLength, m_prefixLength)
    EOSPF_SR_FIELD(uint8_t, AddressFamily, m_addressFamily)
    EOSPF_SR_FIELD(uint8_t, Flags, m_flags)
    EOSPF_SR_FIELD(uint32_t, AddressPrefix, m_addressPrefix)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 8; }
    void DumpFixed(std::string& out) const override;
    bool CarriesSubTlvs() const override { return true; }
    EOSPFSRTlv* CreateSubTlv(uint16_t type) const override;

private:
    EOSPFBierTypes m_bier;
    uint8_t m_routeType = 0;
    uint8_t m_prefixLength = 0;
    uint8_t m_addressFamily = 0;
    uint8_t m_flags = 0;
    uint32_t m_addressPrefix = 0;  // host order
};

// Extended Prefix Range TLV (RFC 8665 4).
class EOSPFSRExtPrefixRangeTlv : public EOSPFSRTlv {
public:
    EOSPFSRExtPrefixRangeTlv() : EOSPFSRTlv(kOSPFSRExtPrefixRange) {}
    unsigned ComputeLength() override { return m_length = static_cast<uint16_t>(12 + SubTlvTotal()); }
    EOSPF_SR_FIELD(uint8_t, PrefixLength, m_prefixLength)
    EOSPF_SR_FIELD(uint8_t, AddressFamily, m_addressFamily)
    EOSPF_SR_FIELD(uint16_t, RangeSize, m_rangeSize)
    EOSPF_SR_FIELD(uint8_t, Flags, m_flags)
    EOSPF_SR_FIELD(uint32_t, AddressPrefix, m_addressPrefix)
    // Whether the address (host order) is one of the range's prefixes, and
    // which.
    bool IsInRange(uint32_t address, uint32_t& index) const;

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 12; }
    void DumpFixed(std::string& out) const override;
    bool CarriesSubTlvs() const override { return true; }
    EOSPFSRTlv* CreateSubTlv(uint16_t type) const override;

private:
    uint8_t m_prefixLength = 0;
    uint8_t m_addressFamily = 0;
    uint16_t m_rangeSize = 0;
    uint8_t m_flags = 0;
    uint8_t m_reserved[3] = {};
    uint32_t m_addressPrefix = 0;  // host order
};

// Extended Link TLV (RFC 7684 3.1) with Adjacency-SID sub-TLVs.
class EOSPFSRExtendedLinkTlv : public EOSPFSRTlv {
public:
    EOSPFSRExtendedLinkTlv() : EOSPFSRTlv(kOSPFSRExtendedLink) {}
    unsigned ComputeLength() override { return m_length = static_cast<uint16_t>(12 + SubTlvTotal()); }
    EOSPF_SR_FIELD(uint8_t, LinkType, m_linkType)
    EOSPF_SR_FIELD(uint32_t, LinkId, m_linkId)
    EOSPF_SR_FIELD(uint32_t, LinkData, m_linkData)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 12; }
    void DumpFixed(std::string& out) const override;
    bool CarriesSubTlvs() const override { return true; }
    EOSPFSRTlv* CreateSubTlv(uint16_t type) const override;

private:
    uint8_t m_linkType = 0;
    uint8_t m_reserved[3] = {};
    uint32_t m_linkId = 0;
    uint32_t m_linkData = 0;
};

class EOSPFLabelSubTlv : public EOSPFSRTlv {
public:
    EOSPFLabelSubTlv() : EOSPFSRTlv(kOSPFSRSubSIDLabel) {}
    unsigned ComputeLength() override { return m_length = 3; }
    EOSPF_SR_FIELD(uint32_t, Label, m_label)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 4; }
    void DumpFixed(std::string& out) const override;

private:
    uint32_t m_label = 0;  // 24 bits on the wire
};

// Prefix-SID (RFC 8665 5) and Adjacency-SID (RFC 8665 6.1): the SID is a
// 3-byte label with the V flag, else a 4-byte index.
class EOSPFSIDSubTlvBase : public EOSPFSRTlv {
public:
    EOSPFSIDSubTlvBase(uint16_t type, uint8_t vFlag) : EOSPFSRTlv(type), m_vFlag(vFlag) {}
    unsigned ComputeLength() override { return m_length = static_cast<uint16_t>(FixedSize() - (IsLabel() ? 1 : 0)); }
    bool IsLabel() const { return (m_flags & m_vFlag) != 0; }
    EOSPF_SR_FIELD(uint8_t, Flags, m_flags)
    EOSPF_SR_FIELD(uint8_t, Reserved, m_reserved)
    EOSPF_SR_FIELD(uint8_t, MtId, m_mtId)
    EOSPF_SR_FIELD(uint32_t, Sid, m_sid)

protected:
    void EncodeSid(EOSPFCodec::EWireWriter& w) const;
    void DecodeSid(EOSPFCodec::EWireReader& r);

    uint8_t m_vFlag;
    uint8_t m_flags = 0;
    uint8_t m_reserved = 0;
    uint8_t m_mtId = 0;
    uint8_t m_fourth = 0;  // algorithm or weight
    uint32_t m_sid = 0;
};

class EOSPFPrefixSIDSubTlv : public EOSPFSIDSubTlvBase {
public:
    static constexpr uint8_t kFlagNP = 0x40, kFlagM = 0x20, kFlagE = 0x10, kFlagV = 0x08, kFlagL = 0x04;
    EOSPFPrefixSIDSubTlv() : EOSPFSIDSubTlvBase(kOSPFSRSubPrefixSID, kFlagV) {}
    EOSPF_SR_FIELD(uint8_t, Algorithm, m_fourth)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 8; }
    void DumpFixed(std::string& out) const override;
};

class EOSPFSRAdjSIDSSubTlv : public EOSPFSIDSubTlvBase {
public:
    static constexpr uint8_t kFlagB = 0x80, kFlagV = 0x40, kFlagL = 0x20, kFlagG = 0x10, kFlagP = 0x08;
    EOSPFSRAdjSIDSSubTlv() : EOSPFSIDSubTlvBase(kOSPFSRSubAdjSID, kFlagV) {}
    EOSPF_SR_FIELD(uint8_t, Weight, m_fourth)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 8; }
    void DumpFixed(std::string& out) const override;
};

class EOSPFSRLanAdjSIDSSubTlv : public EOSPFSIDSubTlvBase {
public:
    EOSPFSRLanAdjSIDSSubTlv() : EOSPFSIDSubTlvBase(kOSPFSRSubLanAdjSID, EOSPFSRAdjSIDSSubTlv::kFlagV) {}
    EOSPF_SR_FIELD(uint8_t, Weight, m_fourth)
    EOSPF_SR_FIELD(uint32_t, NeighborId, m_neighborId)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override;
    void DecodeFixed(EOSPFCodec::EWireReader& r) override;
    unsigned FixedSize() const override { return 12; }
    void DumpFixed(std::string& out) const override;

private:
    uint32_t m_neighborId = 0;
};

class EOSPFPrefixSrcRtrIdSubTlv : public EOSPFSRTlv {
public:
    EOSPFPrefixSrcRtrIdSubTlv() : EOSPFSRTlv(kOSPFSRSubPrefixSourceRouterId) {}
    unsigned ComputeLength() override { return m_length = 4; }
    EOSPF_SR_FIELD(uint32_t, RouterId, m_routerId)

protected:
    void EncodeFixed(EOSPFCodec::EWireWriter& w) const override { w.U32(m_routerId); }
    void DecodeFixed(EOSPFCodec::EWireReader& r) override { r.U32(m_routerId); }
    unsigned FixedSize() const override { return 4; }
    void DumpFixed(std::string& out) const override;

private:
    uint32_t m_routerId = 0;
};
