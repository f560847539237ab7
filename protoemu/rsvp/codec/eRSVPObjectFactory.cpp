// The object factories: one table of object kinds, by class number and
// C-Type, read by the eager factory (an object at a position of a blob,
// with trace texts) and the index factory (an object of a received
// message's raw body). A class number or C-Type no row takes makes an
// ERSVP::ObjCustomTLV that keeps the bytes.
#include <initializer_list>
#include <type_traits>
#include <typeinfo>
#include <iterator>

#include "eProtocolName.h"
#include "eRSVPCodecSupport.h"
#include "eRSVPIntServ.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjCustom.h"
#include "eRSVPObjDetour.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjHello.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjLabelRequest.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObjRestartCap.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSession.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPObjectKinds.h"
#include "eRSVPObject.h"
#include "eRSVPPathMessages.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRoute.h"

namespace ERSVP {

namespace {

using Wire::CTypes;
using Wire::CTypeSet;
using Wire::kAnyCType;

// Object::DecodeChecked of an object made as exactly a T (a fill's object
// always is), with T's own checks and decoder called straight; with a
// trace, through DecodeChecked for its texts.
template <class T>
uint32_t DecodeCheckedAs(const EmProto_EBlob& blob, uint32_t pos, Object& into, EmProto_EStringList* trace)
{
    if (trace != nullptr) return into.DecodeChecked(blob, pos, trace);
    T& object = static_cast<T&>(into);
    const uint64_t size = blob.GetSize();
    if (pos > size || object.GetBodyLength() > size - pos || !object.T::IsLengthValid()) return 0;
    object.SetIncluded(true);
    return object.T::Decode(blob, pos);
}

// The received C-Type, set on the object whatever its constructor chose,
// then the checked decode of its body.
template <class T>
uint32_t FillChecked(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength, Object& into,
                     EmProto_EStringList* trace)
{
    into.SetCType(cType);
    into.SetBodyLength(bodyLength);
    return DecodeCheckedAs<T>(blob, pos, into, trace);
}

// The checked decode of a body whose C-Type the constructor set.
template <class T>
uint32_t FillKeepingCType(const EmProto_EBlob& blob, uint32_t pos, uint8_t, uint32_t bodyLength, Object& into,
                          EmProto_EStringList* trace)
{
    into.SetBodyLength(bodyLength);
    return DecodeCheckedAs<T>(blob, pos, into, trace);
}

// RECOVERY_LABEL (RFC 3473, section 9.2): a LABEL of class 34, any C-Type.
uint32_t FillRecoveryLabel(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                           Object& into, EmProto_EStringList* trace)
{
    const uint32_t consumed = FillChecked<ObjLabel>(blob, pos, cType, bodyLength, into, trace);
    into.SetClass(kClassRecoveryLabel);
    return consumed;
}

// Routes: the sub-objects of the body, through DecodeRoute.
template <class T>
uint32_t FillRoute(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength, Object& into,
                   EmProto_EStringList* trace)
{
    auto& route = static_cast<T&>(into);
    route.SetBodyLength(bodyLength);
    const uint32_t consumed = DecodeRoute(blob, pos, bodyLength, route, trace);
    route.SetCType(cType);
    return consumed;
}

// A row that makes a T and decodes it with `fill`: its reader and its placer.
template <class T, ObjectFill fill>
uint32_t ReadWith(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                  std::unique_ptr<Object>& out, EmProto_EStringList* trace)
{
    auto object = std::make_unique<T>();
    const uint32_t consumed = fill(blob, pos, cType, bodyLength, *object, trace);
    out = std::move(object);
    return consumed;
}
template <class T, ObjectFill fill>
ObjectPlacement PlaceWith(const EmProto_EBlob&, uint32_t, uint8_t, uint32_t)
{
    return {&typeid(T), fill};
}
template <class T>
constexpr ObjectReader kReadChecked = &ReadWith<T, &FillChecked<T>>;
template <class T>
constexpr ObjectPlacer kPlaceChecked = &PlaceWith<T, &FillChecked<T>>;
template <class T>
constexpr ObjectReader kReadRoute = &ReadWith<T, &FillRoute<T>>;
template <class T>
constexpr ObjectPlacer kPlaceRoute = &PlaceWith<T, &FillRoute<T>>;

// Rows whose reader picks the class while reading.
ObjectPlacement PlaceNone(const EmProto_EBlob&, uint32_t, uint8_t, uint32_t)
{
    return {};
}

// The IntServ rows (RFC 2210): the class the IntServ header selects; the
// class-of-service C-Type 3 of FLOWSPEC and SENDER_TSPEC.
template <uint8_t classNum, class CoS>
ObjectPlacement PlaceIntServ(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength)
{
    if (cType == 2 || classNum == kClassAdSpec) {
        return {EIntServ::IntServObjectType(blob, pos, classNum, bodyLength), &EIntServ::FillIntServObject};
    }
    if constexpr (!std::is_same_v<CoS, void>) {
        if (cType == 3) return {&typeid(CoS), &FillKeepingCType<CoS>};
    }
    return {};
}

constexpr CTypeSet kSenderCTypes = CTypes({1, 2, 3, 7, 8, 12, 13});

// RFC 2205 appendix A, RFC 2210 section 3, RFC 2961, RFC 3209 section 4, RFC 3473 section 9,
// RFC 4090 section 4, RFC 4875 section 19.
// Each row's sample is a whole object, its header included.
constexpr uint8_t kNull[] = {0x00, 0x08, 0x00, 0x01, 0xDE, 0xAD, 0xBE, 0xEF};
constexpr uint8_t kSession[] = {0x00, 0x0C, 0x01, 0x01, 0x0A, 0x00, 0x00, 0x01, 0x11, 0x00, 0x00, 0x00};
constexpr uint8_t kTunnelSession[] = {0x00, 0x10, 0x01, 0x07, 0x02, 0x02, 0x02, 0x02, 0x00, 0x00, 0x00, 0x05, 0x01,
    0x01, 0x01, 0x01};
constexpr uint8_t kRsvpHop[] = {0x00, 0x0C, 0x03, 0x01, 0x14, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kTimeValues[] = {0x00, 0x08, 0x05, 0x01, 0x00, 0x00, 0x75, 0x30};
constexpr uint8_t kErrorSpec[] = {0x00, 0x0C, 0x06, 0x01, 0xC0, 0x00, 0x02, 0x01, 0x00, 0x18, 0x00, 0x05};
constexpr uint8_t kScope[] = {0x00, 0x10, 0x07, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03,
    0x03};
constexpr uint8_t kStyle[] = {0x00, 0x08, 0x08, 0x01, 0x00, 0x00, 0x00, 0x12};
constexpr uint8_t kFlowSpec[] = {0x00, 0x24, 0x09, 0x02, 0x00, 0x00, 0x00, 0x07, 0x05, 0x00, 0x00, 0x06, 0x7F, 0x00,
    0x00, 0x05, 0x44, 0x7A, 0x00, 0x00, 0x44, 0xFA, 0x00, 0x00, 0x45, 0x3B, 0x80, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00,
    0x00, 0x05, 0xDC};
constexpr uint8_t kFilterSpec[] = {0x00, 0x0C, 0x0A, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x00, 0x00, 0x13, 0x88};
constexpr uint8_t kSenderTemplate[] = {0x00, 0x0C, 0x0B, 0x07, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kSenderTSpec[] = {0x00, 0x24, 0x0C, 0x02, 0x00, 0x00, 0x00, 0x07, 0x01, 0x00, 0x00, 0x06, 0x7F, 0x00,
    0x00, 0x05, 0x44, 0x7A, 0x00, 0x00, 0x44, 0xFA, 0x00, 0x00, 0x45, 0x3B, 0x80, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00,
    0x00, 0x05, 0xDC};
constexpr uint8_t kAdSpec[] = {0x00, 0x14, 0x0D, 0x02, 0x00, 0x00, 0x00, 0x03, 0x01, 0x80, 0x00, 0x00, 0x02, 0x80, 0x00,
    0x00, 0x05, 0x80, 0x00, 0x00};
constexpr uint8_t kPolicyData[] = {0x00, 0x08, 0x0E, 0x01, 0x01, 0x02, 0x03, 0x04};
constexpr uint8_t kResvConfirm[] = {0x00, 0x08, 0x0F, 0x01, 0x0A, 0x00, 0x00, 0x01};
constexpr uint8_t kLabel[] = {0x00, 0x08, 0x10, 0x01, 0x00, 0x00, 0x00, 0x10};
constexpr uint8_t kLabelRequest[] = {0x00, 0x08, 0x13, 0x01, 0x00, 0x00, 0x08, 0x00};
constexpr uint8_t kAtmLabelRequest[] = {0x00, 0x10, 0x13, 0x02, 0x00, 0x00, 0x08, 0x00, 0x81, 0x23, 0x00, 0x20, 0x0F,
    0xFF, 0xFF, 0xFF};
constexpr uint8_t kFrLabelRequest[] = {0x00, 0x10, 0x13, 0x03, 0x00, 0x00, 0x08, 0x00, 0x01, 0x00, 0x00, 0x10, 0x00,
    0x7F, 0xFF, 0xFF};
constexpr uint8_t kExplicitRoute[] = {0x00, 0x24, 0x14, 0x01, 0x81, 0x08, 0x0A, 0x00, 0x00, 0x01, 0x20, 0x00, 0x02,
    0x14, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x40, 0x00,
    0xA0, 0x04, 0xFD, 0xE9};
constexpr uint8_t kRecordRoute[] = {0x00, 0x14, 0x15, 0x01, 0x01, 0x08, 0x0A, 0x00, 0x00, 0x02, 0x20, 0x01, 0x03, 0x08,
    0x01, 0x01, 0x00, 0x00, 0x03, 0xE8};
constexpr uint8_t kHelloRequest[] = {0x00, 0x0C, 0x16, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x09};
constexpr uint8_t kHelloAck[] = {0x00, 0x0C, 0x16, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x07};
constexpr uint8_t kMessageId[] = {0x00, 0x0C, 0x17, 0x01, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x0A};
constexpr uint8_t kMessageIdAck[] = {0x00, 0x0C, 0x18, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x09};
constexpr uint8_t kMessageIdList[] = {0x00, 0x10, 0x19, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x02};
constexpr uint8_t kRecoveryLabel[] = {0x00, 0x08, 0x22, 0x01, 0x00, 0x00, 0x03, 0xE8};
constexpr uint8_t kS2LSubLsp[] = {0x00, 0x08, 0x32, 0x01, 0x0A, 0x00, 0x00, 0x05};
constexpr uint8_t kDetour[] = {0x00, 0x14, 0x3F, 0x07, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00,
    0x03, 0x04, 0x00, 0x00, 0x04};
constexpr uint8_t kRestartCap[] = {0x00, 0x0C, 0x83, 0x01, 0x00, 0x01, 0xD4, 0xC0, 0x00, 0x00, 0x75, 0x30};
constexpr uint8_t kSecondaryExplicitRoute[] = {0x00, 0x14, 0xC8, 0x02, 0x01, 0x08, 0x0A, 0x00, 0x00, 0x01, 0x20, 0x00,
    0x01, 0x08, 0x0A, 0x00, 0x00, 0x02, 0x20, 0x00};
constexpr uint8_t kSecondaryRecordRoute[] = {0x00, 0x0C, 0xC9, 0x02, 0x01, 0x08, 0x0A, 0x00, 0x00, 0x03, 0x20, 0x00};
constexpr uint8_t kFastReroute[] = {0x00, 0x18, 0xCD, 0x01, 0x07, 0x00, 0x10, 0x02, 0x44, 0x7A, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kSessionAttributeRA[] = {0x00, 0x1C, 0xCF, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x80,
    0x00, 0x00, 0x00, 0x03, 0x02, 0x03, 0x07, 0x74, 0x75, 0x6E, 0x6E, 0x65, 0x6C, 0x31, 0x00};
constexpr uint8_t kSessionAttribute[] = {0x00, 0x0C, 0xCF, 0x07, 0x07, 0x00, 0x04, 0x02, 0x54, 0x31, 0x00, 0x00};

constexpr ObjectKind kObjectKinds[] = {
    {kClassNull, CTypes({1}), kReadChecked<ObjNull>, "NULL", kNull,
     kPlaceChecked<ObjNull>},
    {kClassSession, CTypes({1, 2}), kReadChecked<ObjSession>, "SESSION", kSession,
     kPlaceChecked<ObjSession>},
    {kClassSession, CTypes({7, 8, 13, 14}), kReadChecked<ObjLSPTunnelSession>, "LSP_TUNNEL SESSION", kTunnelSession,
     kPlaceChecked<ObjLSPTunnelSession>},
    {kClassRsvpHop, CTypes({1, 2}), kReadChecked<ObjNextHop>, "RSVP_HOP", kRsvpHop,
     kPlaceChecked<ObjNextHop>},
    {kClassTimeValues, CTypes({1}), kReadChecked<ObjTimeValues>, "TIME_VALUES", kTimeValues,
     kPlaceChecked<ObjTimeValues>},
    {kClassErrorSpec, CTypes({1, 2}), &ObjErrorSpec::DecodeErrorSpec, "ERROR_SPEC", kErrorSpec,
     &PlaceNone},
    {kClassScope, CTypes({1, 2}), kReadChecked<ObjScope>, "SCOPE", kScope,
     kPlaceChecked<ObjScope>},
    {kClassStyle, CTypes({1}), kReadChecked<ObjStyle>, "STYLE", kStyle,
     kPlaceChecked<ObjStyle>},
    {kClassFlowSpec, CTypes({2, 3}), &ObjFlowSpec::Read, "FLOWSPEC", kFlowSpec,
     &PlaceIntServ<kClassFlowSpec, ObjCoSFlowSpec>},
    {kClassFilterSpec, kSenderCTypes, kReadChecked<ObjFilterSpec>, "FILTER_SPEC", kFilterSpec,
     kPlaceChecked<ObjFilterSpec>},
    {kClassSenderTemplate, kSenderCTypes, kReadChecked<ObjSenderTemplate>, "SENDER_TEMPLATE", kSenderTemplate,
     kPlaceChecked<ObjSenderTemplate>},
    {kClassSenderTSpec, CTypes({2, 3}), &SenderDescriptor::ReadSenderTSpec, "SENDER_TSPEC", kSenderTSpec,
     &PlaceIntServ<kClassSenderTSpec, ObjCoSSenderTSpec>},
    {kClassAdSpec, CTypes({2}), &ObjAdSpec::Read, "ADSPEC", kAdSpec,
     &PlaceIntServ<kClassAdSpec, void>},
    {kClassPolicyData, CTypes({1}), kReadChecked<ObjPolicyData>, "POLICY_DATA", kPolicyData,
     kPlaceChecked<ObjPolicyData>},
    {kClassResvConfirm, CTypes({1, 2}), kReadChecked<ObjResvConfirm>, "RESV_CONFIRM", kResvConfirm,
     kPlaceChecked<ObjResvConfirm>},
    {kClassLabel, CTypes({1}), kReadChecked<ObjLabel>, "LABEL", kLabel,
     kPlaceChecked<ObjLabel>},
    {kClassLabelRequest, CTypes({1}), kReadChecked<ObjLabelRequest>, "LABEL_REQUEST", kLabelRequest,
     kPlaceChecked<ObjLabelRequest>},
    {kClassLabelRequest, CTypes({2}), kReadChecked<ObjATMLabelRequest>, "ATM LABEL_REQUEST", kAtmLabelRequest,
     kPlaceChecked<ObjATMLabelRequest>},
    {kClassLabelRequest, CTypes({3}), kReadChecked<ObjFRLabelRequest>, "FR LABEL_REQUEST", kFrLabelRequest,
     kPlaceChecked<ObjFRLabelRequest>},
    {kClassExplicitRoute, CTypes({1}), kReadRoute<ObjExplicitRoute>, "EXPLICIT_ROUTE", kExplicitRoute,
     kPlaceRoute<ObjExplicitRoute>},
    {kClassRecordRoute, CTypes({1}), kReadRoute<ObjRecordRoute>, "RECORD_ROUTE", kRecordRoute,
     kPlaceRoute<ObjRecordRoute>},
    {kClassHello, CTypes({1}), kReadChecked<ObjHello>, "HELLO REQUEST", kHelloRequest,
     kPlaceChecked<ObjHello>},
    {kClassHello, CTypes({2}), kReadChecked<ObjHelloAck>, "HELLO ACK", kHelloAck,
     kPlaceChecked<ObjHelloAck>},
    {kClassMessageId, CTypes({1}), kReadChecked<ObjMessageId>, "MESSAGE_ID", kMessageId,
     kPlaceChecked<ObjMessageId>},
    {kClassMessageIdAck, CTypes({1, 2}), kReadChecked<ObjMessageIdAck>, "MESSAGE_ID_ACK", kMessageIdAck,
     kPlaceChecked<ObjMessageIdAck>},
    {kClassMessageIdList, CTypes({1, 2, 3, 4, 5}), kReadChecked<ObjMessageIdList>, "MESSAGE_ID_LIST", kMessageIdList,
     kPlaceChecked<ObjMessageIdList>},
    {kClassRecoveryLabel, kAnyCType, &ReadWith<ObjLabel, &FillRecoveryLabel>, "RECOVERY_LABEL", kRecoveryLabel,
     &PlaceWith<ObjLabel, &FillRecoveryLabel>},
    {kClassS2LSubLsp, CTypes({1, 2}), kReadChecked<ObjS2LSubLsp>, "S2L_SUB_LSP", kS2LSubLsp,
     kPlaceChecked<ObjS2LSubLsp>},
    {kClassDetour, CTypes({7}), kReadChecked<ObjDetour>, "DETOUR", kDetour,
     kPlaceChecked<ObjDetour>},
    {kClassRestartCap, CTypes({1}), kReadChecked<ObjRestartCapability>, "RESTART_CAP", kRestartCap,
     kPlaceChecked<ObjRestartCapability>},
    {kClassP2MPSecondaryExplicitRoute, CTypes({2}), kReadRoute<ObjP2MPSERO>, "P2MP SECONDARY_EXPLICIT_ROUTE", kSecondaryExplicitRoute,
     kPlaceRoute<ObjP2MPSERO>},
    {kClassP2MPSecondaryRecordRoute, CTypes({2}), kReadRoute<ObjP2MPSRRO>, "P2MP SECONDARY_RECORD_ROUTE", kSecondaryRecordRoute,
     kPlaceRoute<ObjP2MPSRRO>},
    {kClassFastReroute, CTypes({1}), kReadChecked<ObjFastReroute>, "FAST_REROUTE", kFastReroute,
     kPlaceChecked<ObjFastReroute>},
    {kClassSessionAttribute, CTypes({1}), kReadChecked<ObjSessionAttributeLSPTunnelRA>, "SESSION_ATTRIBUTE with resource affinities", kSessionAttributeRA,
     kPlaceChecked<ObjSessionAttributeLSPTunnelRA>},
    {kClassSessionAttribute, CTypes({7}), kReadChecked<ObjSessionAttributeLSPTunnel>, "SESSION_ATTRIBUTE", kSessionAttribute,
     kPlaceChecked<ObjSessionAttributeLSPTunnel>},
};

// The rows of each class number: the first one and how many (the rows of
// a class stand together).
struct ClassRows {
    uint8_t first = 0;
    uint8_t count = 0;
};
struct RowsByClass {
    ClassRows of[256];
};
constexpr RowsByClass MakeRowsByClass()
{
    RowsByClass table;
    for (std::size_t i = 0; i < std::size(kObjectKinds); ++i) {
        ClassRows& rows = table.of[kObjectKinds[i].classNum];
        if (rows.count == 0) rows.first = static_cast<uint8_t>(i);
        ++rows.count;
    }
    return table;
}
constexpr RowsByClass kRowsByClass = MakeRowsByClass();

constexpr bool RowsOfAClassStandTogether()
{
    for (std::size_t i = 0; i < std::size(kObjectKinds); ++i) {
        const ClassRows& rows = kRowsByClass.of[kObjectKinds[i].classNum];
        if (i < rows.first || i >= std::size_t{rows.first} + rows.count) return false;
    }
    return std::size(kObjectKinds) < 256;
}
static_assert(RowsOfAClassStandTogether(), "the rows of one class number must follow each other");

// The row of each class number and C-Type below 64 (the C-Types a row
// lists), kNoRow for none: a received object finds its row in one step.
constexpr uint8_t kNoRow = 0xFF;
constexpr uint8_t kListedCTypes = 64;
struct RowByCType {
    uint8_t of[256][kListedCTypes];
};
constexpr RowByCType MakeRowByCType()
{
    RowByCType table;
    for (unsigned classNum = 0; classNum < 256; ++classNum) {
        const ClassRows rows = kRowsByClass.of[classNum];
        for (unsigned cType = 0; cType < kListedCTypes; ++cType) {
            uint8_t found = kNoRow;
            for (unsigned i = rows.first; i < unsigned{rows.first} + rows.count; ++i) {
                if (kObjectKinds[i].cTypes.Has(static_cast<uint8_t>(cType))) {
                    found = static_cast<uint8_t>(i);
                    break;
                }
            }
            table.of[classNum][cType] = found;
        }
    }
    return table;
}
constexpr RowByCType kRowByCType = MakeRowByCType();
static_assert(std::size(kObjectKinds) < kNoRow, "a row number must not read as none");

// The row of a class number and C-Type, null for none (ObjectKinds::Find,
// in the factories' own steps).
[[gnu::always_inline]] inline const ObjectKind* FindKind(uint8_t classNum, uint8_t cType)
{
    if (cType < kListedCTypes) [[likely]] {
        const uint8_t row = kRowByCType.of[classNum][cType];
        return row != kNoRow ? &kObjectKinds[row] : nullptr;
    }
    // Only a row of every C-Type takes these.
    const ClassRows rows = kRowsByClass.of[classNum];
    for (unsigned i = rows.first; i < unsigned{rows.first} + rows.count; ++i) {
        if (kObjectKinds[i].cTypes.Has(cType)) return &kObjectKinds[i];
    }
    return nullptr;
}

// The object of one body by the table, or a custom object of the class
// number and C-Type.
uint32_t ReadObjectBody(const EmProto_EBlob& blob, uint32_t pos, uint8_t classNum, uint8_t cType, uint32_t bodyLength,
                        std::unique_ptr<Object>& out, EmProto_EStringList* trace)
{
    if (const ObjectKind* kind = FindKind(classNum, cType)) {
        return kind->read(blob, pos, cType, bodyLength, out, trace);
    }
    auto custom = std::make_unique<ObjCustomTLV>(classNum, cType);
    custom->SetBodyLength(bodyLength);
    const uint32_t consumed = custom->DecodeChecked(blob, pos, trace);
    out = std::move(custom);
    return consumed;
}

}  // namespace

const ObjectKind* ObjectKinds::begin() { return std::begin(kObjectKinds); }
const ObjectKind* ObjectKinds::end() { return std::end(kObjectKinds); }

const ObjectKind* ObjectKinds::Find(uint8_t classNum, uint8_t cType)
{
    return FindKind(classNum, cType);
}

uint32_t Object::DecodeObject(const EmProto_EBlob& blob, uint32_t pos, std::unique_ptr<Object>& out,
                              EmProto_EStringList* trace)
{
    out.reset();
    std::string text;
    if (trace != nullptr) text = "RSVP Object:";
    const Wire::EWireReader r = Wire::Body(blob, pos);
    uint16_t length = 0;
    if (!r.PeekU16(0, length) || r.Size() < kHeaderLength) {
        if (trace != nullptr) trace->Add(text + " - not enough data\n");
        return 0;
    }
    if (trace != nullptr) text += "length:" + Wire::Dec(length);
    if (length < kHeaderLength) {
        if (trace != nullptr) trace->Add(text + " - too small\n");
        return 2;
    }
    uint8_t classNum = 0;
    uint8_t cType = 0;
    r.PeekU8(2, classNum);
    r.PeekU8(3, cType);
    if (trace != nullptr) text += " Class:" + Wire::Dec(classNum) + " C-Type:" + Wire::Dec(cType);
    const uint32_t consumed =
        ReadObjectBody(blob, pos + kHeaderLength, classNum, cType, length - kHeaderLength, out, trace);
    if (trace != nullptr) {
        if (!out) text += " - unknown object\n";
        trace->Add(text);
    }
    return kHeaderLength + consumed;
}

ObjectPlacement Object::PlaceIndexed(const EmProto_EBlob& rawBody, const IndexRecord& record)
{
    const ObjectKind* kind = FindKind(record.classNum, record.cType);
    if (kind == nullptr) return {};
    return kind->place(rawBody, record.offset, record.cType, record.length);
}

std::unique_ptr<Object> Object::DecodeIndexed(const EmProto_EBlob& rawBody, const IndexRecord& record)
{
    std::unique_ptr<Object> out;
    ReadObjectBody(rawBody, record.offset, record.classNum, record.cType, record.length, out, nullptr);
    return out;
}

}  // namespace ERSVP
