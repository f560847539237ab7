// FLOWSPEC (class 9) and SENDER_TSPEC (class 12): the reservation a Resv
// asks for and the traffic a sender announces. The IntServ kinds (C-Type 2,
// RFC 2210) hold one EIntServ service block: the controlled-load FLOWSPEC
// and the IntServ SENDER_TSPEC a token bucket TSpec, the guaranteed-service
// FLOWSPEC also an RSpec. The class-of-service kinds (C-Type 3) hold a CoS
// byte and a maximum packet size.
#pragma once

#include <memory>

#include "eIEEFloat.h"
#include "eRSVPIntServ.h"
#include "eRSVPObject.h"

namespace ERSVP {

class ObjFlowSpec : public Object {
public:
    explicit ObjFlowSpec(uint8_t cType) : Object(kClassFlowSpec, cType) {}

    // Takes no copy itself (Object's CopyFrom); its classes copy their own.
    virtual ObjFlowSpec* Clone() const = 0;

    // The FLOWSPEC reader of the object factory: C-Type 2 through the
    // IntServ reader, C-Type 3 a CoS FLOWSPEC; no object for other C-Types.
    static uint32_t Read(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                         std::unique_ptr<Object>& out, EmProto_EStringList* trace);
    // The slot takes the first IntServ or CoS flowspec (or TSpec) of the list.
    template <class Slot>
    static bool TakeFirst(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list, &IsIntServOrCoS);
    }
    // An IntServ or CoS flowspec (or TSpec).
    static bool IsIntServOrCoS(const ObjFlowSpec& object);
    static uint8_t GetCType(const ObjFlowSpec* object) { return GetObjectCType(object); }
    using Object::GetCType;
    template <class Slot>
    static void AssignClone(Slot& slot, const ObjFlowSpec* source)
    {
        ReplaceWithClone(slot, source);
    }
    // The FLOWSPEC an egress answers a sender's TSpec with: a controlled-load
    // FLOWSPEC (service 5) for the IntServ family, a CoS FLOWSPEC for the CoS
    // family; null for anything else.
    static std::unique_ptr<ObjFlowSpec> FromSenderTSpec(const Object* object);
};

class ObjControlledLoadFlowSpec : public ObjectOf<ObjControlledLoadFlowSpec, ObjFlowSpec, CopyRule::kSameClass> {
public:
    ObjControlledLoadFlowSpec();

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    // `pos` is the service block: the IntServ reader has taken the header.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return true; }
    std::string GetName() const override { return "Controlled Load Flow Spec"; }
    std::string ToString() const override { return m_block.ToString(); }
    ObjControlledLoadFlowSpec* Clone() const override;

    const EIntServ::ServiceBlock& GetServiceBlock() const { return m_block; }
    EIntServ::ServiceBlock& GetServiceBlock() { return m_block; }
    // A service block of one zero token bucket TSpec, service 5.
    void ResetBody();

    // The values of the block's first token bucket TSpec: setters without
    // one change nothing, float getters leave `out` as it was, the others
    // answer 0.
    void SetTokenBucketRate(const EIEEFloat& r);
    void GetTokenBucketRate(EIEEFloat& out) const;
    void SetTokenBucketSize(const EIEEFloat& b);
    void GetTokenBucketSize(EIEEFloat& out) const;
    void SetPeakDataRate(const EIEEFloat& p);
    void GetPeakDataRate(EIEEFloat& out) const;
    void SetMinPolicedUnit(uint32_t m);
    uint32_t GetMinPolicedUnit() const;
    void SetMaxPacketSize(uint32_t mtu);
    uint32_t GetMaxPacketSize() const;

protected:
    EIntServ::TokenBucketTSpec* TokenBucket() const;
    // The IntServ message length (in words) the class is read for, and the
    // service block the object is made with.
    virtual uint16_t GetIntServWords() const { return EIntServ::kTokenBucketObjectWords; }
    virtual void MakeBody() { ResetBody(); }
    // The usual block of one token bucket TSpec at `pos`, read straight into
    // the one held; false (nothing changed) for any other body.
    bool DecodeTokenBucketBlock(const EmProto_EBlob& blob, uint32_t pos);

    EIntServ::ServiceBlock m_block;
};

// Copies from any guaranteed-service flowspec.
class ObjGuaranteedServiceFlowSpec final : public ObjectOf<ObjGuaranteedServiceFlowSpec, ObjControlledLoadFlowSpec> {
public:
    ObjGuaranteedServiceFlowSpec();

    std::string GetName() const override { return "Guaranteed Service Flow Spec"; }
    ObjGuaranteedServiceFlowSpec* Clone() const override { return new ObjGuaranteedServiceFlowSpec(*this); }

    // The block's first RSpec; without one the setters change nothing.
    void SetRate(const EIEEFloat& rate);
    void GetRate(EIEEFloat& out) const;
    void SetSlackTerm(uint32_t slack);
    uint32_t GetSlackTerm() const;

private:
    uint16_t GetIntServWords() const override { return EIntServ::kGuaranteedObjectWords; }
    void MakeBody() override;
    void AddRSpec();
};

// The IntServ SENDER_TSPEC (class 12, C-Type 2): a service-1 block with
// one token bucket TSpec (RFC 2210, section 3.1).
class ObjIntServSenderTSpec final : public ObjectOf<ObjIntServSenderTSpec, ObjControlledLoadFlowSpec> {
public:
    ObjIntServSenderTSpec();

    std::string GetName() const override { return "IntServ Sender TSpec"; }
    ObjIntServSenderTSpec* Clone() const override { return new ObjIntServSenderTSpec(*this); }

private:
    void MakeBody() override;
};

// The class-of-service FLOWSPEC (class 9, C-Type 3).
class ObjCoSFlowSpec : public ObjectOf<ObjCoSFlowSpec, ObjFlowSpec, CopyRule::kSameClass> {
public:
    ObjCoSFlowSpec() : ObjectOf(3) {}

    uint32_t GetLength() const override { return 8; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 4; }
    std::string GetName() const override { return "CoS FlowSpec"; }
    std::string ToString() const override;
    ObjCoSFlowSpec* Clone() const override { return new ObjCoSFlowSpec(*this); }

    uint8_t GetCoS() const { return m_cos; }
    void SetCoS(uint8_t cos) { m_cos = cos; }
    uint16_t GetMaximumPacketSize() const { return m_maxPacketSize; }
    void SetMaximumPacketSize(uint16_t size) { m_maxPacketSize = size; }

private:
    uint8_t m_cos = 0;
    uint16_t m_maxPacketSize = 0;
};

// The class-of-service SENDER_TSPEC (class 12, C-Type 3).
class ObjCoSSenderTSpec final : public ObjectOf<ObjCoSSenderTSpec, ObjCoSFlowSpec> {
public:
    ObjCoSSenderTSpec() { SetClass(kClassSenderTSpec); }

    std::string GetName() const override { return "CoS SenderTSpec"; }
    ObjCoSSenderTSpec* Clone() const override { return new ObjCoSSenderTSpec(*this); }
};

}  // namespace ERSVP
