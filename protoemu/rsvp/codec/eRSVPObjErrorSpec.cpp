#include "eRSVPObjErrorSpec.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

namespace {

// The name of value `n` from a table of names for 1 to count, or the number.
std::string ErrorValueName(uint32_t n, const char* const* names, unsigned count)
{
    if (n >= 1 && n <= count) return names[n - 1];
    return Wire::Dec(n);
}

}  // namespace

uint32_t ObjErrorSpec::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeHeader(blob, pos, GetLength());
    Wire::Putter(blob, uint64_t{pos} + kHeaderLength).Address(m_errorNode).U8(m_flags).U8(m_errorCode).U16(m_errorValue);
    return GetLength();
}

uint32_t ObjErrorSpec::Decode(const EmProto_EBlob&, uint32_t)
{
    return 0;
}

bool ObjErrorSpec::IsLengthValid() const
{
    return GetBodyLength() >= Wire::AddressWidth(GetCType() == 2) + 4;
}

std::string ObjErrorSpec::ToString() const
{
    return "IP: " + m_errorNode.ToString() + " Flags: " + Wire::Dec(m_flags) + " Error Code: " + Wire::Dec(m_errorCode) +
           " Error Value: " + Wire::Dec(m_errorValue);
}

void ObjErrorSpec::SetErrorNode(const EmProto_EIPAddress& node)
{
    m_errorNode = node;
    switch (node.GetFamily()) {
    case EmProto_EIPAddress::kFamilyIPv4: SetCType(1); break;
    case EmProto_EIPAddress::kFamilyIPv6: SetCType(2); break;
    default: SetCType(0); break;
    }
}

uint32_t ObjErrorSpec::DecodeErrorSpec(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                                       std::unique_ptr<Object>& out, EmProto_EStringList*)
{
    // The fields are read within the object's own body: what lies beyond it
    // (or beyond the blob) reads as 0.
    const Wire::EWireReader r = Wire::Body(blob, pos, bodyLength);
    const uint32_t width = Wire::AddressWidth(cType != 1);
    EmProto_EIPAddress node;
    Wire::ReadAddressPrefix(r, width, node);
    uint8_t flags = 0;
    uint8_t code = 0;
    uint16_t value = 0;
    r.PeekU8(width, flags);
    r.PeekU8(width + 1, code);
    r.PeekU16(width + 2, value);
    std::unique_ptr<ObjErrorSpec> error = MakeErrorSpec(code);
    error->SetCType(cType);
    error->SetBodyLength(bodyLength);
    error->SetErrorNode(node);
    error->SetFlags(flags);
    error->SetErrorValue(value);
    out = std::move(error);
    return bodyLength;
}

// --- the value forms of the codes (RFC 2205 appendix B, RFC 3209 section 7) -----------

std::string ObjErrAdmissionControlFailure::SubcodeText() const
{
    std::string out = "SS = ";
    switch (GetSS()) {
    case 0: out += "Global"; break;
    case 2: out += "Organization"; break;
    case 3: out += "Service"; break;
    default: break;
    }
    out += std::string(" Update local state: ") + (GetUpdateLocalState() ? "true" : "false") + " Subcode: ";
    static const char* const kGlobal[] = {"Delay Bound Not Met", "Requested Bandwidth Unavailable", "MTU too big"};
    if (GetSS() == 0 && !GetUpdateLocalState()) return out + ErrorValueName(GetSubcode(), kGlobal, 3);
    return out + Wire::Dec(GetSubcode());
}

std::string ObjErrAdmissionControlFailure::GlobalSubcodeText(const char* const* names, unsigned count) const
{
    if (GetSS() != 0) return SubcodeText();
    return "SS: Global Subcode: " + ErrorValueName(GetSubcode(), names, count);
}

std::string ObjErrTrafficControlError::ToString() const
{
    static const char* const kNames[] = {"Service Conflict", "Service Unsupported", "Bad Flowspec Value",
                                         "Bad TSpec Value", "Bad AdSpec Value"};
    return GlobalSubcodeText(kNames, 5);
}

std::string ObjErrNotify::ToString() const
{
    static const char* const kNames[] = {"RRO Too Large MTU", "RRO Notification"};
    return GlobalSubcodeText(kNames, 2);
}

std::string ObjErrRoutingProblem::ToString() const
{
    static const char* const kNames[] = {"Bad Explicit Route", "Bad Strict Node",      "Bad Loose Node",
                                         "Bad Initial Subobject", "No Route Available", "Routing Loops",
                                         "Non RSVP Router",     "MPLS Allocation Failure", "Unsupported L3PID"};
    return "Value: " + ErrorValueName(GetErrorValue(), kNames, 9);
}

std::string ObjErrUnknownObjectClass::ToString() const
{
    return "ErrorCode: " + Wire::Dec(GetErrorCode()) + " Class: " + Wire::Dec(GetErrorValue() >> 8) +
           " CType: " + Wire::Dec(GetErrorValue() & 0xFF);
}

std::unique_ptr<ObjErrorSpec> MakeErrorSpec(uint8_t code)
{
    switch (code) {
    case ObjErrorSpec::kCodeConfirmation: return std::make_unique<ObjErrConfirmation>();
    case ObjErrorSpec::kCodeAdmissionControlFailure: return std::make_unique<ObjErrAdmissionControlFailure>();
    case ObjErrorSpec::kCodePolicyControlFailure: return std::make_unique<ObjErrPolicyControlFailure>();
    case ObjErrorSpec::kCodeNoPathInformation: return std::make_unique<ObjErrNoPathInformation>();
    case ObjErrorSpec::kCodeNoSenderInformation: return std::make_unique<ObjErrNoSenderInformation>();
    case ObjErrorSpec::kCodeConflictingReservationStyle:
        return std::make_unique<ObjErrConflictingReservationStyle>();
    case ObjErrorSpec::kCodeUnknownReservationStyle: return std::make_unique<ObjErrUnknownReservationStyle>();
    case ObjErrorSpec::kCodeConflictingDestPorts: return std::make_unique<ObjErrConflictingDestPorts>();
    case ObjErrorSpec::kCodeConflictingSenderPorts: return std::make_unique<ObjErrConflictingSenderPorts>();
    case ObjErrorSpec::kCodeServicePreempted: return std::make_unique<ObjErrServicePreempted>();
    case ObjErrorSpec::kCodeUnknownObjectClass: return std::make_unique<ObjErrUnknownObjectClass>();
    case ObjErrorSpec::kCodeUnknownObjectCType: return std::make_unique<ObjErrUnknownObjectCType>();
    case ObjErrorSpec::kCodeReservedForAPI: return std::make_unique<ObjErrReservedForAPI>();
    case ObjErrorSpec::kCodeTrafficControlError: return std::make_unique<ObjErrTrafficControlError>();
    case ObjErrorSpec::kCodeTrafficControlSystemError: return std::make_unique<ObjErrTrafficControlSystemError>();
    case ObjErrorSpec::kCodeRSVPSystemError: return std::make_unique<ObjErrRSVPSystemError>();
    case ObjErrorSpec::kCodeRoutingProblem: return std::make_unique<ObjErrRoutingProblem>();
    case ObjErrorSpec::kCodeNotify: return std::make_unique<ObjErrNotify>();
    default: return std::make_unique<ObjErrUnknownPathErrorCode>(code);
    }
}

}  // namespace ERSVP
