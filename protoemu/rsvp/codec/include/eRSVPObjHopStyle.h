// Four small objects of the Path and Resv families (RFC 2205, appendix A):
// RSVP_HOP (class 3), the previous or next hop with its logical interface
// handle; TIME_VALUES (class 5), the refresh period; STYLE (class 8), the
// reservation style; SCOPE (class 7), the senders a wildcard reservation
// applies to.
#pragma once

#include <memory>
#include <vector>

#include "eIPAddress.h"
#include "eRSVPObject.h"

namespace ERSVP {

class ObjNextHop final : public ObjectOf<ObjNextHop, Object> {
public:
    ObjNextHop() : ObjectOf(kClassRsvpHop, 1) {}
    explicit ObjNextHop(uint8_t cType) : ObjectOf(kClassRsvpHop, cType) {}

    uint32_t GetLength() const override { return kHeaderLength + m_hopAddress.GetLength() + 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == (GetCType() == 1 ? 8u : 20u); }
    std::string GetName() const override;
    std::string ToString() const override;

    const EmProto_EIPAddress& GetHopAddress() const { return m_hopAddress; }
    void SetHopAddress(const EmProto_EIPAddress& address) { m_hopAddress = address; }
    uint32_t GetLogicalInterfaceHandle() const { return m_handle; }
    void SetLogicalInterfaceHandle(uint32_t handle) { m_handle = handle; }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjNextHop* source)
    {
        AssignCopyOf(slot, source);
    }

private:
    EmProto_EIPAddress m_hopAddress;
    uint32_t m_handle = 0;  // logical interface handle
};

class ObjTimeValues final : public ObjectOf<ObjTimeValues, Object> {
public:
    ObjTimeValues() : ObjectOf(kClassTimeValues, 1) {}

    uint32_t GetLength() const override { return 8; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 4; }
    std::string GetName() const override { return "TimeValues"; }
    std::string ToString() const override;

    // Milliseconds (RFC 2205, section 3.7).
    uint32_t GetRefreshPeriod() const { return m_refreshPeriod; }
    void SetRefreshPeriod(uint32_t ms) { m_refreshPeriod = ms; }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjTimeValues* source)
    {
        AssignCopyOf(slot, source);
    }

private:
    uint32_t m_refreshPeriod = 0;
};

class ObjStyle final : public ObjectOf<ObjStyle, Object> {
public:
    // Sharing control (option vector bits 3-4) and sender selection (bits 0-2).
    static constexpr uint8_t kSharingDistinct = 1;
    static constexpr uint8_t kSharingShared = 2;
    static constexpr uint8_t kSelectionWildcard = 1;
    static constexpr uint8_t kSelectionExplicit = 2;
    // The composite styles, the low five bits of the option vector.
    static constexpr uint8_t kStyleWF = 0x11;
    static constexpr uint8_t kStyleFF = 0x0A;
    static constexpr uint8_t kStyleSE = 0x12;
    static constexpr uint32_t kOptionVectorMask = 0xFFFFFF;  // 24 bits on the wire

    ObjStyle() : ObjectOf(kClassStyle, 1) {}

    uint32_t GetLength() const override { return 8; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 4; }
    std::string GetName() const override { return "Style"; }
    std::string ToString() const override;

    void SetFlags(uint8_t bits) { m_flags |= bits; }
    void ClearFlags(uint8_t bits) { m_flags &= static_cast<uint8_t>(~bits); }
    bool TestFlags(uint8_t bits) const { return (m_flags & bits) != 0; }
    uint8_t GetFlags() const { return m_flags; }
    uint32_t GetOptionVector() const { return m_optionVector; }
    void SetOptionVector(uint32_t vector) { m_optionVector = vector; }
    void SetSharingControl(uint8_t value);
    uint8_t GetSharingControl() const { return static_cast<uint8_t>((m_optionVector >> 3) & 0x03); }
    void SetSenderSelection(uint8_t value);
    uint8_t GetSenderSelection() const { return static_cast<uint8_t>(m_optionVector & 0x07); }
    void SetStyle(uint8_t value);
    uint8_t GetStyle() const { return static_cast<uint8_t>(m_optionVector & 0x1F); }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjStyle* source)
    {
        AssignCopyOf(slot, source);
    }

private:
    uint8_t m_flags = 0;
    uint32_t m_optionVector = 0;
};

class ObjScope final : public ObjectOf<ObjScope, Object> {
public:
    explicit ObjScope(uint8_t cType = 1) : ObjectOf(kClassScope, cType) {}

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override;
    std::string GetName() const override;
    std::string ToString() const override;

    unsigned GetAddressCount() const { return static_cast<unsigned>(m_addresses.size()); }
    void AddAddress(const EmProto_EIPAddress& address) { m_addresses.push_back(address); }
    bool GetAddress(unsigned position, EmProto_EIPAddress& out) const;
    void SetAddress(unsigned position, const EmProto_EIPAddress& address);
    void ClearAddresses() { m_addresses.clear(); }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjScope* source)
    {
        AssignCopyOf(slot, source);
    }

private:
    std::vector<EmProto_EIPAddress> m_addresses;
};

}  // namespace ERSVP
