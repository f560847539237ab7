// The object factories: one table of object kinds, by class number and
// C-Type, read by the eager factory (an object at a position of a blob,
// with trace texts) and the index factory (an object of a received
// message's raw body). A class number or C-Type no row takes makes an
// ERSVP::ObjCustomTLV that keeps the bytes.
#include <initializer_list>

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
#include "eRSVPObject.h"
#include "eRSVPPathMessages.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRoute.h"

namespace ERSVP {

namespace {

// Reads one body: makes the object, decodes the `bodyLength` bytes at
// `pos` and returns the body bytes consumed; `out` stays null when the
// kind finds nothing it can build.
using ObjectReader = uint32_t (*)(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                                  std::unique_ptr<Object>& out, EmProto_EStringList* trace);

using Wire::CTypes;
using Wire::CTypeSet;
using Wire::kAnyCType;

struct ObjectKind {
    uint8_t classNum;
    CTypeSet cTypes;
    ObjectReader read;
};

// The received C-Type, set on the object whatever its constructor chose,
// then the checked decode of its body.
template <class T>
uint32_t ReadChecked(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                     std::unique_ptr<Object>& out, EmProto_EStringList* trace)
{
    auto object = std::make_unique<T>();
    object->SetCType(cType);
    object->SetBodyLength(bodyLength);
    const uint32_t consumed = object->DecodeChecked(blob, pos, trace);
    out = std::move(object);
    return consumed;
}

// RECOVERY_LABEL (RFC 3473, section 9.2): a LABEL of class 34, any C-Type.
uint32_t ReadRecoveryLabel(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                           std::unique_ptr<Object>& out, EmProto_EStringList* trace)
{
    const uint32_t consumed = ReadChecked<ObjLabel>(blob, pos, cType, bodyLength, out, trace);
    out->SetClass(kClassRecoveryLabel);
    return consumed;
}

// Routes: the sub-objects of the body, through DecodeRoute.
template <class T>
uint32_t ReadRoute(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                   std::unique_ptr<Object>& out, EmProto_EStringList* trace)
{
    std::unique_ptr<T> route;
    const uint32_t consumed = DecodeRouteObject(blob, pos, bodyLength, route, trace);
    route->SetCType(cType);
    out = std::move(route);
    return consumed;
}

constexpr CTypeSet kSenderCTypes = CTypes({1, 2, 3, 7, 8, 12, 13});

// RFC 2205 appendix A, RFC 2210 section 3, RFC 2961, RFC 3209 section 4, RFC 3473 section 9,
// RFC 4090 section 4, RFC 4875 section 19.
const ObjectKind kObjectKinds[] = {
    {kClassNull, CTypes({1}), &ReadChecked<ObjNull>},
    {kClassSession, CTypes({1, 2}), &ReadChecked<ObjSession>},
    {kClassSession, CTypes({7, 8, 13, 14}), &ReadChecked<ObjLSPTunnelSession>},
    {kClassRsvpHop, CTypes({1, 2}), &ReadChecked<ObjNextHop>},
    {kClassTimeValues, CTypes({1}), &ReadChecked<ObjTimeValues>},
    {kClassErrorSpec, CTypes({1, 2}), &ObjErrorSpec::DecodeErrorSpec},
    {kClassScope, CTypes({1, 2}), &ReadChecked<ObjScope>},
    {kClassStyle, CTypes({1}), &ReadChecked<ObjStyle>},
    {kClassFlowSpec, CTypes({2, 3}), &ObjFlowSpec::Read},
    {kClassFilterSpec, kSenderCTypes, &ReadChecked<ObjFilterSpec>},
    {kClassSenderTemplate, kSenderCTypes, &ReadChecked<ObjSenderTemplate>},
    {kClassSenderTSpec, CTypes({2, 3}), &SenderDescriptor::ReadSenderTSpec},
    {kClassAdSpec, CTypes({2}), &ObjAdSpec::Read},
    {kClassPolicyData, CTypes({1}), &ReadChecked<ObjPolicyData>},
    {kClassResvConfirm, CTypes({1, 2}), &ReadChecked<ObjResvConfirm>},
    {kClassLabel, CTypes({1}), &ReadChecked<ObjLabel>},
    {kClassLabelRequest, CTypes({1}), &ReadChecked<ObjLabelRequest>},
    {kClassLabelRequest, CTypes({2}), &ReadChecked<ObjATMLabelRequest>},
    {kClassLabelRequest, CTypes({3}), &ReadChecked<ObjFRLabelRequest>},
    {kClassExplicitRoute, CTypes({1}), &ReadRoute<ObjExplicitRoute>},
    {kClassRecordRoute, CTypes({1}), &ReadRoute<ObjRecordRoute>},
    {kClassHello, CTypes({1}), &ReadChecked<ObjHello>},
    {kClassHello, CTypes({2}), &ReadChecked<ObjHelloAck>},
    {kClassMessageId, CTypes({1}), &ReadChecked<ObjMessageId>},
    {kClassMessageIdAck, CTypes({1, 2}), &ReadChecked<ObjMessageIdAck>},
    {kClassMessageIdList, CTypes({1, 2, 3, 4, 5}), &ReadChecked<ObjMessageIdList>},
    {kClassRecoveryLabel, kAnyCType, &ReadRecoveryLabel},
    {kClassS2LSubLsp, CTypes({1, 2}), &ReadChecked<ObjS2LSubLsp>},
    {kClassDetour, CTypes({7}), &ReadChecked<ObjDetour>},
    {kClassRestartCap, CTypes({1}), &ReadChecked<ObjRestartCapability>},
    {kClassP2MPSecondaryExplicitRoute, CTypes({2}), &ReadRoute<ObjP2MPSERO>},
    {kClassP2MPSecondaryRecordRoute, CTypes({2}), &ReadRoute<ObjP2MPSRRO>},
    {kClassFastReroute, CTypes({1}), &ReadChecked<ObjFastReroute>},
    {kClassSessionAttribute, CTypes({1}), &ReadChecked<ObjSessionAttributeLSPTunnelRA>},
    {kClassSessionAttribute, CTypes({7}), &ReadChecked<ObjSessionAttributeLSPTunnel>},
};

// The object of one body by the table, or a custom object of the class
// number and C-Type.
uint32_t ReadObjectBody(const EmProto_EBlob& blob, uint32_t pos, uint8_t classNum, uint8_t cType, uint32_t bodyLength,
                        std::unique_ptr<Object>& out, EmProto_EStringList* trace)
{
    for (const ObjectKind& kind : kObjectKinds) {
        if (kind.classNum == classNum && kind.cTypes.Has(cType)) {
            return kind.read(blob, pos, cType, bodyLength, out, trace);
        }
    }
    auto custom = std::make_unique<ObjCustomTLV>(classNum, cType);
    custom->SetBodyLength(bodyLength);
    const uint32_t consumed = custom->DecodeChecked(blob, pos, trace);
    out = std::move(custom);
    return consumed;
}

}  // namespace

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

std::unique_ptr<Object> Object::DecodeIndexed(const EmProto_EBlob& rawBody, const IndexRecord& record)
{
    std::unique_ptr<Object> out;
    ReadObjectBody(rawBody, record.offset, record.classNum, record.cType, record.length, out, nullptr);
    return out;
}

}  // namespace ERSVP
