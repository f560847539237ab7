// FILTER_SPEC (class 10) and SENDER_TEMPLATE (class 11): the sender a
// reservation applies to and the sender of a Path, in one layout per C-Type
// for both (RFC 2205 appendix A.9: 1 IPv4, 2 IPv6, 3 IPv6 flow label;
// RFC 3209 section 4.6.2: 7 LSP_TUNNEL_IPv4, 8 LSP_TUNNEL_IPv6; RFC 4875
// section 19.2: 12 and 13, P2MP LSP_TUNNEL with the sub-group). The
// engine keys its senders and reservations by them.
#pragma once

#include <memory>

#include "eIPAddress.h"
#include "eRSVPObject.h"

namespace ERSVP {

// A copy only of an ObjFilterSpec itself, not of a SENDER_TEMPLATE.
class ObjFilterSpec : public ObjectOf<ObjFilterSpec, Object, CopyRule::kSameClass> {
public:
    enum CType : uint8_t {
        kCTypeIPv4 = 1,
        kCTypeIPv6 = 2,
        kCTypeIPv6FlowLabel = 3,
        kCTypeLspTunnelIPv4 = 7,
        kCTypeLspTunnelIPv6 = 8,
        kCTypeP2MPLspTunnelIPv4 = 12,
        kCTypeP2MPLspTunnelIPv6 = 13,
    };

    ObjFilterSpec() : ObjectOf(kClassFilterSpec, kCTypeIPv4) {}
    explicit ObjFilterSpec(uint8_t cType) : ObjectOf(kClassFilterSpec, cType) {}

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override;
    std::string GetName() const override;
    std::string ToString() const override;
    virtual std::string GetTypeName() const { return "FilterSpec"; }

    const EmProto_EIPAddress& GetSenderAddress() const { return m_senderAddress; }
    void SetSenderAddress(const EmProto_EIPAddress& address) { m_senderAddress = address; }
    // The source port (C-Types 1, 2) and the LSP id (7, 8, 12, 13) are one field.
    uint16_t GetSrcPort() const { return m_portOrLspId; }
    void SetSrcPort(uint16_t port) { m_portOrLspId = port; }
    uint16_t GetLspId() const { return m_portOrLspId; }
    void SetLspId(uint16_t id) { m_portOrLspId = id; }
    uint32_t GetFlowLabel() const { return m_flowLabel; }
    void SetFlowLabel(uint32_t label) { m_flowLabel = label; }
    const EmProto_EIPAddress& GetSubGroupOriginator() const { return m_subGroupOriginator; }
    void SetSubGroupOriginator(const EmProto_EIPAddress& address) { m_subGroupOriginator = address; }
    uint16_t GetSubGroupId() const { return m_subGroupId; }
    void SetSubGroupId(uint16_t id) { m_subGroupId = id; }

    bool IsP2MP() const { return IsP2MPCType(GetCType()); }
    static bool IsP2MPCType(uint8_t cType)
    {
        return cType == kCTypeP2MPLspTunnelIPv4 || cType == kCTypeP2MPLspTunnelIPv6;
    }

    // The left object's C-Type says which fields count: sender address,
    // then the flow label (C-Type 3) or the port or LSP id, then for P2MP
    // the sub-group originator and id. Class and C-Type take no part.
    bool operator<(const ObjFilterSpec& other) const;
    bool operator==(const ObjFilterSpec& other) const;

    // Every field of the source, then the target's class set to 10 or 11.
    static void AssignAsFilterSpec(ObjFilterSpec& target, const ObjFilterSpec& source);
    static void AssignAsSenderTemplate(ObjFilterSpec& target, const ObjFilterSpec& source);
    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjFilterSpec* source)
    {
        AssignCopyOf(slot, source);
    }

    // The LSP id, sub-group id and sender address of a tunnel body at `pos`
    // (C-Types 7, 8, 12, 13), read in place; a value not wholly inside the
    // blob is left unchanged. Other C-Types give zero ids and read nothing.
    static void PeekSenderKey(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint16_t& lspId,
                              uint16_t& subGroupId, EmProto_EIPAddress& sender);

protected:
    // Header fields and every field, the class number included.
    void CopyFields(const ObjFilterSpec& source);

private:

    EmProto_EIPAddress m_senderAddress;
    uint16_t m_portOrLspId = 0;
    uint32_t m_flowLabel = 0;                 // C-Type 3: the whole word
    EmProto_EIPAddress m_subGroupOriginator;  // C-Types 12, 13
    uint16_t m_subGroupId = 0;                // C-Types 12, 13
};

class ObjSenderTemplate final : public ObjectOf<ObjSenderTemplate, ObjFilterSpec> {
public:
    ObjSenderTemplate() { SetClass(kClassSenderTemplate); }
    explicit ObjSenderTemplate(uint8_t cType) : ObjectOf(cType) { SetClass(kClassSenderTemplate); }

    std::string GetTypeName() const override { return "SenderTemplate"; }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjSenderTemplate* source)
    {
        AssignCopyOf(slot, source);
    }
};

}  // namespace ERSVP
