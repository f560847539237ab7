// ERROR_SPEC (class 6; RFC 2205 appendix A.5 and section 3.10 with the
// RSVP-TE codes of RFC 3209 section 7): the error node, flags, error code
// and error value that PathErr, ResvErr and ResvConf carry. One class per
// error code; the decoder picks the class by the code, and each class
// names its code and reads its value.
#pragma once

#include <memory>

#include "eIPAddress.h"
#include "eRSVPObject.h"

namespace ERSVP {

class ObjErrorSpec : public Object {
public:
    enum ErrorCode : uint8_t {
        kCodeConfirmation = 0,
        kCodeAdmissionControlFailure = 1,
        kCodePolicyControlFailure = 2,
        kCodeNoPathInformation = 3,
        kCodeNoSenderInformation = 4,
        kCodeConflictingReservationStyle = 5,
        kCodeUnknownReservationStyle = 6,
        kCodeConflictingDestPorts = 7,
        kCodeConflictingSenderPorts = 8,
        kCodeServicePreempted = 12,
        kCodeUnknownObjectClass = 13,
        kCodeUnknownObjectCType = 14,
        kCodeReservedForAPI = 20,
        kCodeTrafficControlError = 21,
        kCodeTrafficControlSystemError = 22,
        kCodeRSVPSystemError = 23,
        kCodeRoutingProblem = 24,
        kCodeNotify = 25,
    };

    uint32_t GetLength() const override { return kHeaderLength + m_errorNode.GetLength() + 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    // ERROR_SPECs are read only through DecodeErrorSpec.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override;
    std::string GetName() const override { return "Error Spec"; }
    // The general text form.
    std::string ToString() const override;
    bool CopyFrom(const Object* other) override = 0;
    virtual ObjErrorSpec* Clone() const = 0;
    virtual std::string GetErrorName() const = 0;

    // The C-Type follows the node's family: 1 IPv4, 2 IPv6 (0 for others).
    void SetErrorNode(const EmProto_EIPAddress& node);
    void GetErrorNode(EmProto_EIPAddress& out) const { out = m_errorNode; }
    const EmProto_EIPAddress& GetErrorNode() const { return m_errorNode; }
    void SetFlags(uint8_t bits) { m_flags |= bits; }
    void ClearFlags(uint8_t bits) { m_flags &= static_cast<uint8_t>(~bits); }
    bool HasFlags(uint8_t bits) const { return (m_flags & bits) != 0; }
    uint8_t GetFlags() const { return m_flags; }
    void SetErrorCode(uint8_t code) { m_errorCode = code; }
    uint8_t GetErrorCode() const { return m_errorCode; }
    void SetErrorValue(uint16_t value) { m_errorValue = value; }
    uint16_t GetErrorValue() const { return m_errorValue; }

    // The ERROR_SPEC reader of the object factory (C-Types 1 and 2): the
    // class of the received code. It takes the whole body, so the objects
    // behind an ERROR_SPEC that carries more than its fields (RFC 3473
    // TLVs) are still found.
    static uint32_t DecodeErrorSpec(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                                    std::unique_ptr<Object>& out, EmProto_EStringList* trace);
    // The slot takes the first ERROR_SPEC of the list, of any code class.
    template <class Slot>
    static bool TakeFirst(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list);
    }
    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjErrorSpec* error)
    {
        ReplaceWithClone(slot, error);
    }

protected:
    explicit ObjErrorSpec(uint8_t code, uint16_t value = 0)
        : Object(kClassErrorSpec, 1), m_errorCode(code), m_errorValue(value)
    {
    }

private:
    EmProto_EIPAddress m_errorNode;
    uint8_t m_flags = 0;
    uint8_t m_errorCode;
    uint16_t m_errorValue;
};

// The error-code classes: each copies from an object of its own class or
// one derived from it, and clones itself.
template <class Self, class Base>
class ErrorSpecOf : public ObjectOf<Self, Base> {
public:
    using ObjectOf<Self, Base>::ObjectOf;
    ObjErrorSpec* Clone() const override { return new Self(static_cast<const Self&>(*this)); }
};

class ObjErrConfirmation : public ErrorSpecOf<ObjErrConfirmation, ObjErrorSpec> {
public:
    ObjErrConfirmation() : ErrorSpecOf(kCodeConfirmation) {}
    std::string GetErrorName() const override { return "Error Confirmation"; }
};

// Admission control failure (RFC 2205 appendix B, code 1): the value holds
// the ss bits (14-15), the update-local-state bit (13) and a sub-code.
// A copy only of an object of exactly this class.
class ObjErrAdmissionControlFailure
    : public ObjectOf<ObjErrAdmissionControlFailure, ObjErrorSpec, CopyRule::kSameClass> {
public:
    ObjErrAdmissionControlFailure() : ObjectOf(kCodeAdmissionControlFailure) {}
    ObjErrAdmissionControlFailure(uint8_t ss, bool updateLocalState, uint16_t subcode)
        : ObjectOf(kCodeAdmissionControlFailure, ComposeValue(ss, updateLocalState, subcode))
    {
    }
    ObjErrorSpec* Clone() const override { return new ObjErrAdmissionControlFailure(*this); }
    std::string GetErrorName() const override { return "Error Admission Control Failure"; }
    std::string ToString() const override { return SubcodeText(); }

    uint8_t GetSS() const { return static_cast<uint8_t>(GetErrorValue() >> 14); }
    bool GetUpdateLocalState() const { return (GetErrorValue() & kUpdateLocalState) != 0; }
    uint16_t GetSubcode() const { return GetErrorValue() & kSubcodeMask; }

    static constexpr uint16_t kUpdateLocalState = 0x2000;
    static constexpr uint16_t kSubcodeMask = 0x0FFF;
    static uint16_t ComposeValue(uint8_t ss, bool updateLocalState, uint16_t subcode)
    {
        return static_cast<uint16_t>(ss * 0x4000u + (updateLocalState ? kUpdateLocalState : 0u) +
                                     (subcode & kSubcodeMask));
    }

protected:
    ObjErrAdmissionControlFailure(uint8_t code, uint16_t value) : ObjectOf(code, value) {}
    std::string SubcodeText() const;
    // "SS: Global Subcode: " and the name of a globally defined sub-code,
    // or the sub-code form when the ss bits are not 0.
    std::string GlobalSubcodeText(const char* const* names, unsigned count) const;
};

class ObjErrPolicyControlFailure : public ErrorSpecOf<ObjErrPolicyControlFailure, ObjErrorSpec> {
public:
    ObjErrPolicyControlFailure() : ErrorSpecOf(kCodePolicyControlFailure) {}
    explicit ObjErrPolicyControlFailure(uint16_t value) : ErrorSpecOf(kCodePolicyControlFailure, value) {}
    std::string GetErrorName() const override { return "Error Policy Control Failure"; }
};

class ObjErrNoPathInformation : public ErrorSpecOf<ObjErrNoPathInformation, ObjErrorSpec> {
public:
    ObjErrNoPathInformation() : ErrorSpecOf(kCodeNoPathInformation) {}
    std::string GetErrorName() const override { return "Error No Path Information"; }
    std::string ToString() const override { return {}; }
};

class ObjErrNoSenderInformation : public ErrorSpecOf<ObjErrNoSenderInformation, ObjErrorSpec> {
public:
    ObjErrNoSenderInformation() : ErrorSpecOf(kCodeNoSenderInformation) {}
    std::string GetErrorName() const override { return "Error No Sender Information"; }
    std::string ToString() const override { return {}; }
};

class ObjErrConflictingReservationStyle : public ErrorSpecOf<ObjErrConflictingReservationStyle, ObjErrorSpec> {
public:
    ObjErrConflictingReservationStyle() : ErrorSpecOf(kCodeConflictingReservationStyle) {}
    explicit ObjErrConflictingReservationStyle(uint16_t value) : ErrorSpecOf(kCodeConflictingReservationStyle, value)
    {
    }
    std::string GetErrorName() const override { return "Error Conflicting Reservation Style"; }
};

class ObjErrUnknownReservationStyle : public ErrorSpecOf<ObjErrUnknownReservationStyle, ObjErrorSpec> {
public:
    ObjErrUnknownReservationStyle() : ErrorSpecOf(kCodeUnknownReservationStyle) {}
    std::string GetErrorName() const override { return "Error Unknown Reservation Style"; }
    std::string ToString() const override { return {}; }
};

class ObjErrConflictingDestPorts : public ErrorSpecOf<ObjErrConflictingDestPorts, ObjErrorSpec> {
public:
    ObjErrConflictingDestPorts() : ErrorSpecOf(kCodeConflictingDestPorts) {}
    std::string GetErrorName() const override { return "Error Conflicting Destination Ports"; }
    std::string ToString() const override { return {}; }
};

class ObjErrConflictingSenderPorts : public ErrorSpecOf<ObjErrConflictingSenderPorts, ObjErrorSpec> {
public:
    ObjErrConflictingSenderPorts() : ErrorSpecOf(kCodeConflictingSenderPorts) {}
    std::string GetErrorName() const override { return "Error Conflicting Sender Ports"; }
    std::string ToString() const override { return {}; }
};

class ObjErrServicePreempted : public ErrorSpecOf<ObjErrServicePreempted, ObjErrAdmissionControlFailure> {
public:
    ObjErrServicePreempted() : ErrorSpecOf(kCodeServicePreempted, uint16_t{0}) {}
    ObjErrServicePreempted(uint8_t ss, bool updateLocalState, uint16_t subcode)
        : ErrorSpecOf(kCodeServicePreempted, ComposeValue(ss, updateLocalState, subcode))
    {
    }
    std::string GetErrorName() const override { return "Error Service Preempted"; }
};

// Unknown object class or C-Type (RFC 2205 appendix B, codes 13 and 14):
// the value is the offending class number and C-Type.
class ObjErrUnknownObjectClass : public ErrorSpecOf<ObjErrUnknownObjectClass, ObjErrorSpec> {
public:
    ObjErrUnknownObjectClass() : ErrorSpecOf(kCodeUnknownObjectClass) {}
    ObjErrUnknownObjectClass(uint8_t classNum, uint8_t cType)
        : ErrorSpecOf(kCodeUnknownObjectClass, static_cast<uint16_t>(classNum * 0x100u + cType))
    {
    }
    std::string GetErrorName() const override { return "Error Unknown Object Class"; }
    std::string ToString() const override;
    uint8_t GetObjectClass() const { return static_cast<uint8_t>(GetErrorValue() >> 8); }

protected:
    ObjErrUnknownObjectClass(ErrorCode code, uint16_t value) : ErrorSpecOf(code, value) {}
};

class ObjErrUnknownObjectCType : public ErrorSpecOf<ObjErrUnknownObjectCType, ObjErrUnknownObjectClass> {
public:
    ObjErrUnknownObjectCType() : ErrorSpecOf(kCodeUnknownObjectCType, uint16_t{0}) {}
    ObjErrUnknownObjectCType(uint8_t classNum, uint8_t cType)
        : ErrorSpecOf(kCodeUnknownObjectCType, static_cast<uint16_t>(classNum * 0x100u + cType))
    {
    }
    std::string GetErrorName() const override { return "Error Unknown Object CType"; }
};

class ObjErrReservedForAPI : public ErrorSpecOf<ObjErrReservedForAPI, ObjErrorSpec> {
public:
    ObjErrReservedForAPI() : ErrorSpecOf(kCodeReservedForAPI) {}
    explicit ObjErrReservedForAPI(uint16_t value) : ErrorSpecOf(kCodeReservedForAPI, value) {}
    std::string GetErrorName() const override { return "Error Reserved For API"; }
};

// Traffic control error (RFC 2205 appendix B, code 21).
class ObjErrTrafficControlError : public ErrorSpecOf<ObjErrTrafficControlError, ObjErrAdmissionControlFailure> {
public:
    ObjErrTrafficControlError() : ErrorSpecOf(kCodeTrafficControlError, uint16_t{0}) {}
    ObjErrTrafficControlError(uint8_t ss, uint16_t subcode)
        : ErrorSpecOf(kCodeTrafficControlError, ComposeValue(ss, false, subcode))
    {
    }
    std::string GetErrorName() const override { return "Error Traffic Control Error"; }
    std::string ToString() const override;
};

class ObjErrTrafficControlSystemError : public ErrorSpecOf<ObjErrTrafficControlSystemError, ObjErrorSpec> {
public:
    ObjErrTrafficControlSystemError() : ErrorSpecOf(kCodeTrafficControlSystemError) {}
    explicit ObjErrTrafficControlSystemError(uint16_t value) : ErrorSpecOf(kCodeTrafficControlSystemError, value) {}
    std::string GetErrorName() const override { return "Error Traffic Control System Error"; }
};

class ObjErrRSVPSystemError : public ErrorSpecOf<ObjErrRSVPSystemError, ObjErrorSpec> {
public:
    ObjErrRSVPSystemError() : ErrorSpecOf(kCodeRSVPSystemError) {}
    explicit ObjErrRSVPSystemError(uint16_t value) : ErrorSpecOf(kCodeRSVPSystemError, value) {}
    std::string GetErrorName() const override { return "Error RSVP System Error"; }
};

// Routing problem (RFC 3209 section 7.3, code 24).
class ObjErrRoutingProblem : public ErrorSpecOf<ObjErrRoutingProblem, ObjErrorSpec> {
public:
    ObjErrRoutingProblem() : ErrorSpecOf(kCodeRoutingProblem) {}
    explicit ObjErrRoutingProblem(uint16_t value) : ErrorSpecOf(kCodeRoutingProblem, value) {}
    std::string GetErrorName() const override { return "Error Routing Problem"; }
    std::string ToString() const override;
};

// Notify (RFC 3209 section 7.4, code 25).
class ObjErrNotify : public ErrorSpecOf<ObjErrNotify, ObjErrAdmissionControlFailure> {
public:
    ObjErrNotify() : ErrorSpecOf(kCodeNotify, uint16_t{0}) {}
    ObjErrNotify(uint8_t ss, uint16_t subcode) : ErrorSpecOf(kCodeNotify, ComposeValue(ss, false, subcode)) {}
    std::string GetErrorName() const override { return "Error Notify"; }
    std::string ToString() const override;
};

// Any code without a class of its own.
class ObjErrUnknownPathErrorCode : public ErrorSpecOf<ObjErrUnknownPathErrorCode, ObjErrorSpec> {
public:
    explicit ObjErrUnknownPathErrorCode(uint8_t code = 0) : ErrorSpecOf(code) {}
    std::string GetErrorName() const override { return "Unknown Path Error"; }
    std::string ToString() const override { return {}; }
};

// A new object of the class of an error code, holding that code.
std::unique_ptr<ObjErrorSpec> MakeErrorSpec(uint8_t code);

}  // namespace ERSVP
