// The decoders of the code-point tables: the first byte picks the context
// (an IS-IS CLV, an IS-IS PDU, an RSVP-TE object, an IS-IS sub-CLV of the
// table the next byte picks), the rest is one element
// in a buffer with a poisoned tail. What decodes is encoded (E1), E1 is
// decoded and encoded again (E2): the two encodings must be the same bytes.
#include <cstring>
#include <memory>

#include "eISISClvCodePoints.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISSubClvRows.h"
#include "eISISMessage.h"
#include "eISISSubClvCodePoints.h"
#include "eProtocolName.h"
#include "eRSVPObject.h"
#include "fuzz_support.h"

namespace {

void RequireSame(const EmProto_EBlob& a, const EmProto_EBlob& b)
{
    if (a.GetSize() != b.GetSize()) __builtin_trap();
    if (a.GetSize() != 0 && std::memcmp(a.GetData(), b.GetData(), a.GetSize()) != 0) __builtin_trap();
}

EmProto_EBlob EncodedClv(const EISISClvField& clv)
{
    EmProto_EBlob out;
    out.SetCapacity(clv.GetTotalLength(), false);
    clv.Encode(out, 0);
    return out;
}

void IsisClv(const EmProto_EBlob& blob)
{
    if (blob.GetSize() == 0) return;
    const uint32_t code = blob.GetData()[0];
    std::unique_ptr<EISISClvField> clv = EISISClvField::Create(code, nullptr);
    EPacketDumpNode node;
    if (clv->Decode(blob, 0, &node) == 0) return;
    const EmProto_EBlob e1 = EncodedClv(*clv);
    std::unique_ptr<EISISClvField> again = EISISClvField::Create(code, nullptr);
    if (again->Decode(e1, 0, nullptr) == 0) __builtin_trap();
    RequireSame(e1, EncodedClv(*again));
    RequireSame(e1, EncodedClv(*clv->Clone()));
}

EmProto_EBlob EncodedPdu(EISISMessage& pdu)
{
    EmProto_EBlob out;
    out.SetCapacity(pdu.GetPduLength(), false);
    pdu.Encode(out, 0);
    return out;
}

void IsisPdu(const EmProto_EBlob& blob)
{
    EPacketDumpNode dump;
    std::unique_ptr<EISISMessage> pdu = EISISMessage::CreateFromBlob(blob, 0, EIsisRouterId(), &dump);
    if (!pdu) return;
    (void)EncodedPdu(*pdu);
    (void)EISISMessage::PduName(pdu->GetPduType());
}

EmProto_EBlob EncodedObject(const ERSVP::Object& object)
{
    EmProto_EBlob out;
    out.SetCapacity(object.GetLength(), false);
    object.Encode(out, 0);
    return out;
}

void RsvpObject(const EmProto_EBlob& blob)
{
    std::unique_ptr<ERSVP::Object> object;
    EmProto_EStringList trace;
    ERSVP::Object::DecodeObject(blob, 0, object, &trace);
    if (!object) return;
    const EmProto_EBlob e1 = EncodedObject(*object);
    // What the factory made goes out as an object it makes again.
    std::unique_ptr<ERSVP::Object> again;
    ERSVP::Object::DecodeObject(e1, 0, again, nullptr);
    if (!again) __builtin_trap();
    RequireSame(e1, EncodedObject(*again));
}

template <class Item>
EmProto_EBlob EncodedSub(const Item& sub)
{
    EmProto_EBlob out;
    out.SetCapacity(sub.GetTotalLength(), false);
    sub.Encode(out, 0);
    return out;
}

// The sub-CLV after the first byte: made by the row of its code, decoded,
// encoded (E1), E1 decoded by a fresh element and encoded again.
template <class Table>
void SubClvOf(const Table& table, const EmProto_EBlob& blob)
{
    if (blob.GetSize() < 2) return;
    const uint32_t code = blob.GetData()[1];
    const auto& row = table.FindOrUnknown(code);
    auto sub = row.ops.make(code, nullptr);
    if (row.ops.decode(*sub, blob, 1, nullptr) == 0) return;
    const EmProto_EBlob e1 = EncodedSub(*sub);
    auto again = row.ops.make(code, nullptr);
    if (row.ops.decode(*again, e1, 0, nullptr) == 0) __builtin_trap();
    RequireSame(e1, EncodedSub(*again));
    RequireSame(e1, EncodedSub(*row.ops.copy(*sub)));
}

// The sub-CLV contexts; the first byte picks the table.
void IsisSubClv(const EmProto_EBlob& blob)
{
    if (blob.GetSize() < 1) return;
    switch (blob.GetData()[0] % 9) {
    case 0: return SubClvOf(EISISClvRows::IsReachSubClvs(), blob);
    case 1: return SubClvOf(EISISClvRows::PrefixSubClvs<ESubClvExIPEReachability>(), blob);
    case 2: return SubClvOf(EISISClvRows::PrefixSubClvs<ESubClvIPv6Reachability>(), blob);
    case 3: return SubClvOf(EISISClvRows::RouterCapabilitySubClvs(), blob);
    case 4: return SubClvOf(EISISClvRows::PortCapabilitySubClvs(), blob);
    case 5: return SubClvOf(EISISClvRows::MtAwareCapabilitySubClvs(), blob);
    case 6: return SubClvOf(EISISClvRows::GroupAddressSubClvs(), blob);
    case 7: return SubClvOf(EISISClvRows::Layer2IsReachSubClvs(), blob);
    default: return SubClvOf(EISISClvRows::BierSubSubClvs(), blob);
    }
}

using Context = void (*)(const EmProto_EBlob& blob);
constexpr Context kContexts[] = {&IsisClv, &IsisPdu, &RsvpObject, &IsisSubClv};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x10000) return 0;
    EISISSubClvCodePoints codes;
    codes.srv6LocatorType = 27;
    codes.srv6EndSidType = 5;
    EISISSubClvCodePoints::Publish(codes);
    fuzz_support::PoisonedBlob input(data + 1, size - 1);
    kContexts[data[0] % (sizeof kContexts / sizeof kContexts[0])](input.Blob());
    return 0;
}
