// Opaque LSAs (RFC 5250): link-local (9), area (10) and AS (11) scope share
// one implementation; the body is kept byte for byte as on the wire, and
// the TE, SR and BIER TLV classes fill and interpret it.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "eOSPFLSA.h"

class EOSPFTeTlvField;
class EOSPFSRTlv;

// Opaque types (first byte of the link-state ID) with their own handling.
enum EOSPFOpaqueType : uint8_t {
    kOSPFOpaqueTE = 1,              // RFC 3630
    kOSPFOpaqueGrace = 3,           // RFC 3623
    kOSPFOpaqueRouterInfo = 4,      // RFC 7770
    kOSPFOpaqueExtendedPrefix = 7,  // RFC 7684
    kOSPFOpaqueExtendedLink = 8,    // RFC 7684
};

// BIER type codes that a parse recognises (see eOSPFBierTlv.h).
struct EOSPFBierTypes {
    uint16_t subTlv;
    uint16_t mplsEncapsulation;
    static EOSPFBierTypes Current();
};

class EOSPFLSAOpaqueLocal : public EOSPFLSABase {
public:
    EOSPFLSAOpaqueLocal();
    EOSPFLSAOpaqueLocal(const EOSPFLSAOpaqueLocal& other) = default;
    EOSPFLSAOpaqueLocal& operator=(const EOSPFLSAOpaqueLocal& other) = default;

    uint8_t GetLSType() const override { return kOSPFLSOpaqueLocal; }
    unsigned GetBodyLength() const override { return m_body.GetSize(); }
    EOSPFLSABase* Clone() const override { return new EOSPFLSAOpaqueLocal(*this); }
    bool IsGraceLSA() const override { return GetOpaqueType() == kOSPFOpaqueGrace; }

    uint8_t GetOpaqueType() const;
    const EmProto_EBlob& GetBody() const { return m_body; }
    EmProto_EBlob& GetBody() { return m_body; }
    void SetBody(const EmProto_EBlob& body);
    bool SetBodyFromTeTlv(EOSPFTeTlvField& tlv);
    bool SetBodyFromTlvs(const std::vector<EOSPFSRTlv*>& tlvs);
    // Grace LSAs only: the first TLV of the type, its length and its first
    // four value bytes as a big-endian number.
    bool GetGraceTlv(uint16_t type, uint16_t& length, uint32_t& value) const;
    // Segment-routing TLVs of the body, appended to `out`, which owns them.
    // The walk ends at the body's end, or where a TLV decodes to 0 bytes.
    bool ParseSrTlvs(std::vector<std::unique_ptr<EOSPFSRTlv>>& out) const;
    bool ParseSrTlvs(std::vector<std::unique_ptr<EOSPFSRTlv>>& out, const EOSPFBierTypes& bier) const;

protected:
    int Family() const override { return kOSPFLSOpaqueLocal; }
    unsigned DecodeBody(EOSPFCodec::EWireReader& r, unsigned bodyLength) override;
    void EncodeBody(EOSPFCodec::EWireWriter& w) const override;
    void ResetBody() override;
    void AssignBody(const EOSPFLSABase& other) override;
    void DumpBody(std::string& out) const override;

    EmProto_EBlob m_body;
};

class EOSPFLSAOpaqueArea : public EOSPFLSAOpaqueLocal {
public:
    EOSPFLSAOpaqueArea();
    EOSPFLSAOpaqueArea(const EOSPFLSAOpaqueArea& other) = default;
    EOSPFLSAOpaqueArea& operator=(const EOSPFLSAOpaqueArea& other) = default;
    uint8_t GetLSType() const override { return kOSPFLSOpaqueArea; }
    EOSPFLSABase* Clone() const override { return new EOSPFLSAOpaqueArea(*this); }
};

class EOSPFLSAOpaqueDomain : public EOSPFLSAOpaqueLocal {
public:
    EOSPFLSAOpaqueDomain();
    EOSPFLSAOpaqueDomain(const EOSPFLSAOpaqueDomain& other) = default;
    EOSPFLSAOpaqueDomain& operator=(const EOSPFLSAOpaqueDomain& other) = default;
    uint8_t GetLSType() const override { return kOSPFLSOpaqueDomain; }
    EOSPFLSABase* Clone() const override { return new EOSPFLSAOpaqueDomain(*this); }
};
