// SESSION_ATTRIBUTE (class 207; RFC 3209, section 4.7) with the setup and
// holding priorities, the attribute flags and the session name, as
// LSP_TUNNEL (C-Type 7) or LSP_TUNNEL_RA (C-Type 1, with the three
// resource-affinity masks); and FAST_REROUTE (class 205, C-Type 1;
// RFC 4090, section 4.1), the local protection an ingress asks for.
#pragma once

#include <memory>
#include <string>

#include "eIEEFloat.h"
#include "eRSVPObject.h"

namespace ERSVP {

// The setup and holding priorities and the flags byte that both objects
// carry (RFC 3209 section 4.7.1, RFC 4090 section 4.1).
class TunnelPriorityFields {
public:
    uint8_t GetSetupPriority() const { return m_setupPriority; }
    void SetSetupPriority(uint8_t priority) { m_setupPriority = priority; }
    uint8_t GetHoldingPriority() const { return m_holdingPriority; }
    void SetHoldingPriority(uint8_t priority) { m_holdingPriority = priority; }
    void SetFlags(uint8_t bits) { m_flags |= bits; }
    void ClearFlags(uint8_t bits) { m_flags &= static_cast<uint8_t>(~bits); }
    bool TestFlags(uint8_t bits) const { return (m_flags & bits) != 0; }
    uint8_t GetFlags() const { return m_flags; }

protected:
    uint8_t m_setupPriority = 0;
    uint8_t m_holdingPriority = 0;
    uint8_t m_flags = 0;
};

// The three resource-affinity masks (RFC 3209 section 4.7.2, RFC 4090
// section 4.1).
class AffinityMaskFields {
public:
    uint32_t GetExcludeAny() const { return m_excludeAny; }
    void SetExcludeAny(uint32_t mask) { m_excludeAny = mask; }
    uint32_t GetIncludeAny() const { return m_includeAny; }
    void SetIncludeAny(uint32_t mask) { m_includeAny = mask; }
    uint32_t GetIncludeAll() const { return m_includeAll; }
    void SetIncludeAll(uint32_t mask) { m_includeAll = mask; }

protected:
    uint32_t m_excludeAny = 0;
    uint32_t m_includeAny = 0;
    uint32_t m_includeAll = 0;
};

// A copy only of an object of exactly this class (not of an RA one).
class ObjSessionAttributeLSPTunnel : public ObjectOf<ObjSessionAttributeLSPTunnel, Object, CopyRule::kSameClass>,
                                     public TunnelPriorityFields {
public:
    enum Flag : uint8_t {
        kFlagLocalProtection = 0x01,
        kFlagLabelRecording = 0x02,
        kFlagSEStyle = 0x04,
        kFlagBandwidthProtection = 0x08,
        kFlagNodeProtection = 0x10,
    };
    // All the name length octet can say.
    static constexpr size_t kMaxNameLength = 255;

    ObjSessionAttributeLSPTunnel() : ObjectOf(kClassSessionAttribute, 7) {}

    uint32_t GetLength() const override { return kHeaderLength + 4 + PaddedNameLength(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() >= 4; }
    std::string GetName() const override { return "Session Attribute LSP Tunnel"; }
    std::string ToString() const override;
    virtual ObjSessionAttributeLSPTunnel* Clone() const { return new ObjSessionAttributeLSPTunnel(*this); }

    // Names longer than kMaxNameLength are cut.
    void SetSessionName(const std::string& name) { m_name = name.substr(0, kMaxNameLength); }
    const std::string& GetSessionName() const { return m_name; }

    template <class Slot>
    static bool TakeFirst(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list);
    }
    template <class Slot>
    static void AssignClone(Slot& slot, const ObjSessionAttributeLSPTunnel* source)
    {
        ReplaceWithClone(slot, source);
    }
    static uint8_t GetCType(const ObjSessionAttributeLSPTunnel* object) { return GetObjectCType(object); }
    using Object::GetCType;

protected:
    explicit ObjSessionAttributeLSPTunnel(uint8_t cType) : ObjectOf(kClassSessionAttribute, cType) {}
    // The name, rounded up to a word with zero bytes.
    uint32_t PaddedNameLength() const { return static_cast<uint32_t>((m_name.size() + 3) & ~size_t{3}); }
    // Priorities, flags, name length and name from `offset` of the body,
    // the name no longer than the body's bytes behind the fixed part.
    void DecodeTail(const EmProto_EBlob& blob, uint32_t pos, uint32_t offset);
    void EncodeTail(EmProto_EBlob& blob, uint64_t pos) const;

private:
    std::string m_name;
};

class ObjSessionAttributeLSPTunnelRA final
    : public ObjectOf<ObjSessionAttributeLSPTunnelRA, ObjSessionAttributeLSPTunnel>,
      public AffinityMaskFields {
public:
    ObjSessionAttributeLSPTunnelRA() : ObjectOf(1) {}

    uint32_t GetLength() const override { return ObjSessionAttributeLSPTunnel::GetLength() + 12; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() >= 16; }
    std::string GetName() const override { return "Session Attribute LSP Tunnel RA"; }
    std::string ToString() const override;
    ObjSessionAttributeLSPTunnelRA* Clone() const override { return new ObjSessionAttributeLSPTunnelRA(*this); }
};

class ObjFastReroute final : public ObjectOf<ObjFastReroute, Object>,
                             public TunnelPriorityFields,
                             public AffinityMaskFields {
public:
    enum Flag : uint8_t {
        kFlagOneToOneBackup = 0x01,
        kFlagFacilityBackup = 0x02,
    };

    ObjFastReroute() : ObjectOf(kClassFastReroute, 1) {}

    uint32_t GetLength() const override { return 24; }
    // The masks go on the wire in RFC 4090's order: include-any,
    // exclude-any, include-all.
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 20; }
    std::string GetName() const override { return "Fast Reroute"; }
    std::string ToString() const override;

    uint8_t GetHopLimit() const { return m_hopLimit; }
    void SetHopLimit(uint8_t limit) { m_hopLimit = limit; }
    void SetBandwidth(const EIEEFloat& bandwidth) { m_bandwidth = bandwidth; }
    const EIEEFloat& GetBandwidth() const { return m_bandwidth; }

    template <class Slot>
    static bool TakeFirst(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list);
    }
    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjFastReroute* source)
    {
        AssignCopyOf(slot, source);
    }

private:
    uint8_t m_hopLimit = 0;
    EIEEFloat m_bandwidth;  // bytes per second
};

}  // namespace ERSVP
