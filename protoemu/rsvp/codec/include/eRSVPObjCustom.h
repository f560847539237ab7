// Objects whose body the codec keeps as raw bytes: ERSVP::ObjCustomTLV, any
// class number and C-Type the codec does not model (received, or configured
// byte for byte as a custom TLV) sent on unchanged, and ERSVP::ObjNull, the
// NULL object (class 0, C-Type 1; RFC 2205, appendix A.1).
#pragma once

#include "eBlob.h"
#include "eRSVPObject.h"

namespace ERSVP {

class ObjCustomTLV : public Object {
public:
    ObjCustomTLV() : Object(0, 0) {}
    ObjCustomTLV(uint8_t classNum, uint8_t cType) : Object(classNum, cType) {}

    uint32_t GetLength() const override { return kHeaderLength + m_data.GetSize(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return true; }
    // " Data: " and the body as hex pairs, each followed by a blank.
    std::string ToString() const override;

    void SetData(const EmProto_EBlob& data) { m_data = data; }
    const EmProto_EBlob& GetData() const { return m_data; }

private:
    EmProto_EBlob m_data;  // the body, neither padded nor checked
};

class ObjNull : public ObjectOf<ObjNull, Object, CopyRule::kSameClass> {
public:
    ObjNull() : ObjectOf(kClassNull, 1) {}

    uint32_t GetLength() const override { return kHeaderLength + m_data.GetSize(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    // Objects are whole words (RFC 2205, section 3.1.2).
    bool IsLengthValid() const override { return GetBodyLength() % 4 == 0; }
    std::string GetName() const override { return "Null"; }

    void SetData(const EmProto_EBlob& data) { m_data = data; }
    const EmProto_EBlob& GetData() const { return m_data; }

private:
    EmProto_EBlob m_data;
};

}  // namespace ERSVP
