// LABEL_REQUEST (class 19; RFC 3209, section 4.2): the Path's request for a
// label, without a label range (C-Type 1), with an ATM range (C-Type 2) or
// with a Frame Relay range (C-Type 3). The ingress sends C-Type 1 with the
// L3PID of IPv4; the other two are only received.
#pragma once

#include <memory>

#include "eRSVPObject.h"

namespace ERSVP {

class ObjLabelRequest : public ObjectOf<ObjLabelRequest, Object, CopyRule::kSameClass> {
public:
    static constexpr uint16_t kL3PIDIPv4 = 0x0800;

    ObjLabelRequest() : ObjectOf(kClassLabelRequest, 1) {}

    uint32_t GetLength() const override { return 8; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 4; }
    std::string GetName() const override { return "Label Request"; }
    std::string ToString() const override;
    virtual ObjLabelRequest* Clone() const { return new ObjLabelRequest(*this); }

    uint16_t GetL3PID() const { return m_l3pid; }
    void SetL3PID(uint16_t l3pid) { m_l3pid = l3pid; }

protected:
    explicit ObjLabelRequest(uint8_t cType) : ObjectOf(kClassLabelRequest, cType) {}
    // The words of a label range behind the C-Type 1 part.
    uint32_t EncodeRange(EmProto_EBlob& blob, uint32_t pos, uint32_t minimum, uint32_t maximum) const;
    static void ReadRange(const EmProto_EBlob& blob, uint32_t pos, uint32_t& minimum, uint32_t& maximum);

private:
    uint16_t m_l3pid = 0;  // an Ethertype
};

class ObjATMLabelRequest final : public ObjectOf<ObjATMLabelRequest, ObjLabelRequest, CopyRule::kSameClass> {
public:
    static constexpr uint16_t kVpiMask = 0x0FFF;

    ObjATMLabelRequest() : ObjectOf(2) {}

    uint32_t GetLength() const override { return 16; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 12; }
    std::string GetName() const override { return "ATM Label Request"; }
    std::string ToString() const override;
    ObjATMLabelRequest* Clone() const override { return new ObjATMLabelRequest(*this); }

    bool IsMergeCapable() const { return m_mergeCapable; }
    void SetMergeCapable(bool on) { m_mergeCapable = on; }
    uint16_t GetMinimumVPI() const { return m_minVpi; }
    void SetMinimumVPI(uint16_t vpi) { m_minVpi = vpi & kVpiMask; }
    uint16_t GetMinimumVCI() const { return m_minVci; }
    void SetMinimumVCI(uint16_t vci) { m_minVci = vci; }
    uint16_t GetMaximumVPI() const { return m_maxVpi; }
    void SetMaximumVPI(uint16_t vpi) { m_maxVpi = vpi & kVpiMask; }
    uint16_t GetMaximumVCI() const { return m_maxVci; }
    void SetMaximumVCI(uint16_t vci) { m_maxVci = vci; }

private:
    bool m_mergeCapable = false;  // the M bit
    uint16_t m_minVpi = 0;        // 12 bits
    uint16_t m_minVci = 0;
    uint16_t m_maxVpi = 0;  // 12 bits
    uint16_t m_maxVci = 0;
};

class ObjFRLabelRequest final : public ObjectOf<ObjFRLabelRequest, ObjLabelRequest, CopyRule::kSameClass> {
public:
    static constexpr uint8_t kDliMask = 0x03;
    static constexpr uint32_t kDlciMask = 0x7FFFFF;  // 23 bits
    static constexpr uint8_t kDli10Bits = 0;
    static constexpr uint8_t kDli23Bits = 2;

    ObjFRLabelRequest() : ObjectOf(3) {}

    uint32_t GetLength() const override { return 16; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 12; }
    std::string GetName() const override { return "FR Label Request"; }
    std::string ToString() const override;
    ObjFRLabelRequest* Clone() const override { return new ObjFRLabelRequest(*this); }

    uint8_t GetDLI() const { return m_dli; }
    void SetDLI(uint8_t dli) { m_dli = dli & kDliMask; }
    // Masked to the width the DLI gives: 10 bits for DLI 0, else 23.
    uint32_t GetMinimumDLCI() const { return m_minDlci & DlciMask(); }
    void SetMinimumDLCI(uint32_t dlci) { m_minDlci = dlci & kDlciMask; }
    uint32_t GetMaximumDLCI() const { return m_maxDlci & DlciMask(); }
    void SetMaximumDLCI(uint32_t dlci) { m_maxDlci = dlci & kDlciMask; }

private:
    uint32_t DlciMask() const { return m_dli == kDli10Bits ? 0x3FFu : kDlciMask; }

    uint8_t m_dli = 0;  // DLCI length indicator, 2 bits
    uint32_t m_minDlci = 0;
    uint32_t m_maxDlci = 0;
};

// The holder takes the first label request of the list (any of the three
// classes); false, with the holder empty, when there is none.
bool TakeLabelRequest(ObjectList& list, std::unique_ptr<ObjLabelRequest>& holder);

}  // namespace ERSVP
