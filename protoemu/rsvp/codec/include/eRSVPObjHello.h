// HELLO (class 22; RFC 3209, section 5.1): the REQUEST (C-Type 1) and ACK
// (C-Type 2) objects of the Hello message, each with the sender's and the
// last received source instance.
#pragma once

#include <memory>

#include "eRSVPObject.h"

namespace ERSVP {

// A request takes a copy only of a request: an ack is not one.
class ObjHello : public ObjectOf<ObjHello, Object, CopyRule::kSameClass> {
public:
    static constexpr uint8_t kCTypeRequest = 1;
    static constexpr uint8_t kCTypeAck = 2;

    ObjHello() : ObjectOf(kClassHello, kCTypeRequest) {}

    uint32_t GetLength() const override { return 12; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 8; }
    std::string GetName() const override { return "Hello"; }
    std::string ToString() const override;
    virtual ObjHello* Clone() const { return new ObjHello(*this); }

    uint32_t GetSrcInstance() const { return m_srcInstance; }
    void SetSrcInstance(uint32_t instance) { m_srcInstance = instance; }
    uint32_t GetDstInstance() const { return m_dstInstance; }
    void SetDstInstance(uint32_t instance) { m_dstInstance = instance; }

private:
    uint32_t m_srcInstance = 0;
    uint32_t m_dstInstance = 0;
};

class ObjHelloAck : public ObjectOf<ObjHelloAck, ObjHello> {
public:
    ObjHelloAck() { SetCType(kCTypeAck); }

    std::string GetName() const override { return "Hello Ack"; }
    ObjHelloAck* Clone() const override { return new ObjHelloAck(*this); }
};

}  // namespace ERSVP
