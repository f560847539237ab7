// LABEL (class 16, C-Type 1; RFC 3209, section 4.1) that an egress returns
// in its Resv flow descriptors, and RECOVERY_LABEL (class 34; RFC 3473,
// section 9.2) that a Path sender descriptor may carry: one 32-bit label.
#pragma once

#include <memory>

#include "eRSVPObject.h"

namespace ERSVP {

class ObjLabel final : public ObjectOf<ObjLabel, Object> {
public:
    ObjLabel() : ObjectOf(kClassLabel, 1) {}

    uint32_t GetLength() const override { return 8; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 4; }
    std::string GetName() const override { return GetClass() == kClassRecoveryLabel ? "Recovery Label" : "Label"; }
    std::string ToString() const override;
    virtual ObjLabel* Clone() const { return new ObjLabel(*this); }

    uint32_t GetLabel() const { return m_label; }
    void SetLabel(uint32_t label) { m_label = label; }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjLabel* source)
    {
        AssignCopyOf(slot, source);
    }

private:
    uint32_t m_label = 0;
};

}  // namespace ERSVP
