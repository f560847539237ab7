// ERROR_SPEC: the class, name and text each error code and value decode
// to, the values the codes' own constructors compose, which classes copy
// from which, the slot operations, and where the eager decoder goes on
// behind an ERROR_SPEC.
#include <gtest/gtest.h>

#include <cstdio>

#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjHopStyle.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

struct ErrorCodeCase {
    uint8_t code;
    uint16_t value;
    const char* errorName;
    const char* text;
};

const ErrorCodeCase kErrorCodes[] = {
    {0, 0, "Error Confirmation", "IP: 192.0.2.1 Flags: 1 Error Code: 0 Error Value: 0"},
    {1, 0x0001, "Error Admission Control Failure", "SS = Global Update local state: false Subcode: Delay Bound Not Met"},
    {1, 0x0002, "Error Admission Control Failure",
     "SS = Global Update local state: false Subcode: Requested Bandwidth Unavailable"},
    {1, 0x0003, "Error Admission Control Failure", "SS = Global Update local state: false Subcode: MTU too big"},
    {1, 0x0004, "Error Admission Control Failure", "SS = Global Update local state: false Subcode: 4"},
    {1, 0x2002, "Error Admission Control Failure", "SS = Global Update local state: true Subcode: 2"},
    {1, 0x8005, "Error Admission Control Failure", "SS = Organization Update local state: false Subcode: 5"},
    {1, 0xC001, "Error Admission Control Failure", "SS = Service Update local state: false Subcode: 1"},
    {2, 7, "Error Policy Control Failure", "IP: 192.0.2.1 Flags: 1 Error Code: 2 Error Value: 7"},
    {3, 0, "Error No Path Information", ""},
    {4, 0, "Error No Sender Information", ""},
    {5, 3, "Error Conflicting Reservation Style", "IP: 192.0.2.1 Flags: 1 Error Code: 5 Error Value: 3"},
    {6, 0, "Error Unknown Reservation Style", ""},
    {7, 0, "Error Conflicting Destination Ports", ""},
    {8, 0, "Error Conflicting Sender Ports", ""},
    {9, 4, "Unknown Path Error", ""},
    {12, 0x4003, "Error Service Preempted", "SS =  Update local state: false Subcode: 3"},
    {13, 0x1402, "Error Unknown Object Class", "ErrorCode: 13 Class: 20 CType: 2"},
    {14, 0x1402, "Error Unknown Object CType", "ErrorCode: 14 Class: 20 CType: 2"},
    {20, 1, "Error Reserved For API", "IP: 192.0.2.1 Flags: 1 Error Code: 20 Error Value: 1"},
    {21, 0x0003, "Error Traffic Control Error", "SS: Global Subcode: Bad Flowspec Value"},
    {21, 0x0005, "Error Traffic Control Error", "SS: Global Subcode: Bad AdSpec Value"},
    {21, 0x0009, "Error Traffic Control Error", "SS: Global Subcode: 9"},
    {21, 0x4003, "Error Traffic Control Error", "SS =  Update local state: false Subcode: 3"},
    {22, 2, "Error Traffic Control System Error", "IP: 192.0.2.1 Flags: 1 Error Code: 22 Error Value: 2"},
    {23, 3, "Error RSVP System Error", "IP: 192.0.2.1 Flags: 1 Error Code: 23 Error Value: 3"},
    {24, 1, "Error Routing Problem", "Value: Bad Explicit Route"},
    {24, 5, "Error Routing Problem", "Value: No Route Available"},
    {24, 9, "Error Routing Problem", "Value: Unsupported L3PID"},
    {24, 10, "Error Routing Problem", "Value: 10"},
    {25, 1, "Error Notify", "SS: Global Subcode: RRO Too Large MTU"},
    {25, 2, "Error Notify", "SS: Global Subcode: RRO Notification"},
    {26, 0, "Unknown Path Error", ""},
};

std::string ErrorSpecBytes(uint8_t code, uint16_t value)
{
    char text[64];
    std::snprintf(text, sizeof text, "00 0C 06 01 C0 00 02 01 01 %02X %02X %02X", code, value >> 8, value & 0xFF);
    return text;
}

}  // namespace

TEST(RSVPErrorSpec, EveryCodeDecodesToItsClass)
{
    for (const ErrorCodeCase& c : kErrorCodes) {
        SCOPED_TRACE(ErrorSpecBytes(c.code, c.value));
        const EmProto_EBlob bytes = Bytes(ErrorSpecBytes(c.code, c.value));
        for (const std::unique_ptr<Object>& object : {DecodeOne(bytes).object, DecodeIndexedOne(bytes)}) {
            auto* error = dynamic_cast<ObjErrorSpec*>(object.get());
            ASSERT_TRUE(error);
            EXPECT_EQ(error->GetName(), "Error Spec");
            EXPECT_EQ(error->GetErrorName(), c.errorName);
            EXPECT_EQ(error->ToString(), c.text);
            EXPECT_EQ(error->GetErrorCode(), c.code);
            EXPECT_EQ(error->GetErrorValue(), c.value);
            EXPECT_TRUE(error->HasFlags(0x01));
            EXPECT_EQ(error->GetErrorNode().ToString(), "192.0.2.1");
            EXPECT_EQ(Hex(Encoded(*error)), Hex(bytes));
            std::unique_ptr<ObjErrorSpec> clone(error->Clone());
            EXPECT_EQ(typeid(*clone), typeid(*error));
            EXPECT_EQ(clone->ToString(), c.text);
        }
    }
}

TEST(RSVPErrorSpec, ValuesTheCodesCompose)
{
    EXPECT_EQ(ObjErrUnknownObjectClass(20, 2).GetErrorValue(), 0x1402);
    EXPECT_EQ(ObjErrUnknownObjectClass(20, 2).GetObjectClass(), 20);
    EXPECT_EQ(ObjErrUnknownObjectCType(131, 9).GetErrorValue(), 0x8309);
    EXPECT_EQ(ObjErrUnknownObjectCType(131, 9).GetErrorCode(), 14);
    const ObjErrAdmissionControlFailure failure(2, true, 0x1005);
    EXPECT_EQ(failure.GetErrorValue(), 0xA005);
    EXPECT_EQ(failure.GetSS(), 2);
    EXPECT_TRUE(failure.GetUpdateLocalState());
    EXPECT_EQ(failure.GetSubcode(), 5);
    EXPECT_EQ(ObjErrServicePreempted(3, false, 1).GetErrorValue(), 0xC001);
    EXPECT_EQ(ObjErrTrafficControlError(1, 3).GetErrorValue(), 0x4003);
    EXPECT_EQ(ObjErrNotify(0, 2).GetErrorValue(), 2);
    EXPECT_EQ(ObjErrRoutingProblem(5).GetErrorValue(), 5);
    EXPECT_EQ(ObjErrUnknownPathErrorCode(26).GetErrorCode(), 26);
    EXPECT_EQ(ObjErrNoSenderInformation().GetErrorCode(), 4);
    EXPECT_EQ(ObjErrNoSenderInformation().GetErrorValue(), 0);
}

TEST(RSVPErrorSpec, IPv6NodeAndFlags)
{
    ObjErrRoutingProblem error(2);
    error.SetErrorNode(Ip("2001:DB8::9"));
    EXPECT_EQ(error.GetCType(), 2);
    EXPECT_EQ(error.GetLength(), 24u);
    error.SetFlags(0x05);
    error.ClearFlags(0x01);
    EXPECT_FALSE(error.HasFlags(0x01));
    EXPECT_TRUE(error.HasFlags(0x04));
    const EmProto_EBlob bytes = Encoded(error);
    Decoded d = DecodeOne(bytes);
    auto* back = As<ObjErrRoutingProblem>(d.object);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetCType(), 2);
    EXPECT_EQ(back->GetErrorNode(), Ip("2001:DB8::9"));
    EXPECT_EQ(back->GetFlags(), 0x04);
    error.SetErrorNode(Ip("10.0.0.1"));
    EXPECT_EQ(error.GetCType(), 1);
}

TEST(RSVPErrorSpec, WhichClassesCopyFromWhich)
{
    ObjErrUnknownObjectClass unknownClass;
    const ObjErrUnknownObjectCType unknownCType(7, 1);
    EXPECT_TRUE(unknownClass.CopyFrom(&unknownCType));
    EXPECT_EQ(unknownClass.GetErrorCode(), 14);
    EXPECT_EQ(unknownClass.GetErrorValue(), 0x0701);
    ObjErrUnknownObjectCType cType;
    EXPECT_FALSE(cType.CopyFrom(&unknownClass));

    ObjErrAdmissionControlFailure admission;
    const ObjErrServicePreempted preempted(0, false, 1);
    EXPECT_FALSE(admission.CopyFrom(&preempted));
    EXPECT_TRUE(admission.CopyFrom(&admission));
    ObjErrServicePreempted other;
    EXPECT_TRUE(other.CopyFrom(&preempted));
    EXPECT_EQ(other.GetErrorValue(), 1);

    ObjErrRoutingProblem routing;
    EXPECT_FALSE(routing.CopyFrom(&preempted));
    EXPECT_FALSE(routing.CopyFrom(nullptr));
}

TEST(RSVPErrorSpec, SlotsTakeAnyCodeClass)
{
    ObjectList list = OwnedList(std::make_unique<ObjStyle>(), std::make_unique<ObjErrNotify>(0, 1));
    std::unique_ptr<ObjErrorSpec> slot;
    EXPECT_TRUE(ObjErrorSpec::TakeFirst(slot, list));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetErrorCode(), 25);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(dynamic_cast<ObjStyle*>(list.front().get()));
    EXPECT_FALSE(ObjErrorSpec::TakeFirst(slot, list));
    EXPECT_FALSE(slot);
    const ObjErrRoutingProblem routing(3);
    ObjErrorSpec::AssignCopy(slot, &routing);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->ToString(), "Value: Bad Loose Node");
    ObjErrorSpec::AssignCopy(slot, nullptr);
    EXPECT_FALSE(slot);
}

TEST(RSVPErrorSpec, TheDecoderGoesOnBehindTheWholeObject)
{
    // An ERROR_SPEC carrying 8 bytes of TLVs behind its fields (RFC 3473
    // section 8.2), then a TIME_VALUES object.
    const EmProto_EBlob bytes =
        Bytes("00 14 06 01 C0 00 02 01 00 18 00 05 00 01 00 04 0A 00 00 01 00 08 05 01 00 00 75 30");
    Decoded d = DecodeOne(bytes);
    ASSERT_TRUE(As<ObjErrRoutingProblem>(d.object));
    EXPECT_EQ(d.consumed, 20u);
    std::unique_ptr<Object> next;
    EXPECT_EQ(Object::DecodeObject(bytes, d.consumed, next, nullptr), 8u);
    ASSERT_TRUE(dynamic_cast<ObjTimeValues*>(next.get()));
    EXPECT_EQ(dynamic_cast<ObjTimeValues&>(*next).GetRefreshPeriod(), 30000u);
}

TEST(RSVPErrorSpec, FieldsBeyondTheBodyReadAsZero)
{
    // A body of the node alone: the TIME_VALUES behind it is not read as
    // flags, code and value.
    const EmProto_EBlob bytes = Bytes("00 08 06 01 C0 00 02 01 00 08 05 01 00 00 75 30");
    Decoded d = DecodeOne(bytes);
    auto* error = As<ObjErrorSpec>(d.object);
    ASSERT_TRUE(error);
    EXPECT_EQ(d.consumed, 8u);
    EXPECT_EQ(error->GetErrorCode(), 0);
    EXPECT_EQ(error->GetFlags(), 0);
    EXPECT_EQ(error->GetErrorValue(), 0);
    EXPECT_EQ(error->GetErrorNode().ToString(), "192.0.2.1");

    Decoded cut = DecodeOne(Bytes("00 0C 06 02 20 01"));
    auto* v6 = As<ObjErrorSpec>(cut.object);
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->GetCType(), 2);
    EXPECT_EQ(v6->GetErrorNode(), Ip("2001::"));
}
