#include "eRSVPResvMessages.h"

#include "eRSVPCodecSupport.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

namespace {

using Wire::CTypes;

// The classes and C-Types a Resv may carry (RFC 2205, 2961, 3209, 4875).
constexpr Wire::AcceptedObject kResvObjects[] = {
    {kClassSession, CTypes({1, 2, 7, 8, 13, 14})},
    {kClassRsvpHop, CTypes({1, 2})},
    {kClassTimeValues, CTypes({1})},
    {kClassScope, CTypes({1, 2})},
    {kClassStyle, CTypes({1})},
    {kClassFlowSpec, CTypes({2, 3})},
    {kClassFilterSpec, CTypes({1, 2, 3, 7, 8, 12, 13})},
    {kClassPolicyData, CTypes({1})},
    {kClassResvConfirm, CTypes({1, 2})},
    {kClassLabel, CTypes({1})},
    {kClassRecordRoute, CTypes({1})},
    {kClassMessageId, CTypes({1})},
    {kClassMessageIdAck, CTypes({1, 2})},
    {kClassS2LSubLsp, CTypes({1, 2})},
    {kClassP2MPSecondaryRecordRoute, CTypes({2})},
};
constexpr Wire::AcceptedClasses kResvClasses = Wire::MakeAcceptedClasses(kResvObjects);
constexpr uint64_t kResvMandatory =
    Message::ClassBits({kClassSession, kClassRsvpHop, kClassTimeValues, kClassStyle});

}  // namespace

const Wire::AcceptedClasses& Wire::ResvClasses()
{
    return kResvClasses;
}

// --- RESV_CONFIRM ---------------------------------------------------------------------------------

uint32_t ObjResvConfirm::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeHeader(blob, pos, GetLength());
    Wire::Putter(blob, uint64_t{pos} + kHeaderLength).Address(m_address);
    return GetLength();
}

uint32_t ObjResvConfirm::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    if (GetCType() != 1 && GetCType() != 2) return 0;
    const uint32_t width = Wire::AddressWidth(GetCType() == 2);
    return Wire::ReadAddress(Wire::Body(blob, pos, width), 0, width, m_address);
}

std::string ObjResvConfirm::GetName() const
{
    switch (GetCType()) {
    case 1:
        return "Resv Conf IPv4: ";
    case 2:
        return "Resv Conf IPv6: ";
    default:
        return {};
    }
}

void ObjResvConfirm::SetAddress(const EmProto_EIPAddress& address)
{
    m_address = address;
    if (address.GetFamily() == EmProto_EIPAddress::kFamilyIPv4) SetCType(1);
    if (address.GetFamily() == EmProto_EIPAddress::kFamilyIPv6) SetCType(2);
}

// --- what the four share ---------------------------------------------------------------------------

void ReservationMessage::CopySlots(const ReservationMessage& other)
{
    ObjSession::AssignClone(m_session, other.m_session.get());
    ObjStyle::AssignCopy(m_style, other.m_style.get());
    ReplaceWithClone(m_flow, other.m_flow.get());
    // A copy reads its own index, never the source's.
    if (m_flow && m_flow->IsAttached()) m_flow->SetSource(&GetIndex(), &GetRawBody());
}

void ReservationMessage::ResetShared()
{
    ReleaseObjects();
    EmptyAll(m_session, m_style, m_flow);
}

WFFlowDescriptor* ReservationMessage::MakeFlowDescriptor()
{
    if (!m_flow) {
        SetFlowDescriptorFor(HoldFromIndex(*this, kClassStyle, m_style));
        if (m_flow) m_flow->SetSource(&GetIndex(), &GetRawBody());
    }
    return m_flow.get();
}

void ReservationMessage::SetFlowDescriptorFor(const ObjStyle* style)
{
    if (WFFlowDescriptor::ForStyleKind(style) == WFFlowDescriptor::kKindSE) {
        m_flow.emplace();
    } else {
        m_flow.reset(WFFlowDescriptor::ForStyle(style).release());
    }
}

bool ReservationMessage::TakeFlowDescriptor(ObjectList& list)
{
    if (WFFlowDescriptor::ForStyleKind(m_style.get()) != 0) SetFlowDescriptorFor(m_style.get());
    return m_flow && m_flow->SetObjects(list);
}

bool ReservationMessage::ValidateFlowDescriptor()
{
    WFFlowDescriptor* flow = MakeFlowDescriptor();
    if (flow == nullptr) return false;
    flow->SetSource(&GetIndex(), &GetRawBody());
    return flow->Validate();
}

// --- Resv --------------------------------------------------------------------------------------------

void Resv::CopySlots(const Resv& other)
{
    ObjNextHop::AssignCopy(m_hop, other.m_hop.get());
    ObjTimeValues::AssignCopy(m_timeValues, other.m_timeValues.get());
    AssignCopyOf(m_resvConfirm, other.m_resvConfirm.get());
    ObjScope::AssignCopy(m_scope, other.m_scope.get());
    CopyPolicyData(m_policyData, other.m_policyData);
    ObjS2LSubLsp::AssignCopy(m_s2lView, other.m_s2lView.get());
    ObjLabel::AssignCopy(m_labelView, other.m_labelView.get());
}


void Resv::Reset()
{
    ResetShared();
    EmptyAll(m_hop, m_timeValues, m_resvConfirm, m_scope, m_policyData, m_s2lView, m_labelView);
}

ObjPolicyData* Resv::GetPolicyData(unsigned n)
{
    HoldPolicyData(*this, m_policyData);
    return n < m_policyData.size() ? m_policyData[n].get() : nullptr;
}

// The objects ahead of the flow descriptor (RFC 2205 section 3.1.4, RFC
// 2961 section 4.1 for the MESSAGE_ID), as GetObjects lists them.
template <class Put>
[[gnu::always_inline]] inline bool Resv::WalkObjectsBeforeFlowDescriptor(Put&& put)
{
    WalkOwnObjects(put);
    bool ok = Object::PutSlotIfIncluded(put, m_session);
    ok = Object::PutSlotIfIncluded(put, m_hop) && ok;
    ok = Object::PutSlotIfIncluded(put, m_timeValues) && ok;
    Object::PutSlotIfIncluded(put, m_resvConfirm);
    Object::PutSlotIfIncluded(put, m_scope);
    for (const auto& policy : m_policyData) Object::PutIfIncluded(put, policy.get());
    return Object::PutSlotIfIncluded(put, m_style) && ok;
}

template <class Put>
[[gnu::always_inline]] inline bool Resv::WalkObjects(Put&& put)
{
    const bool ok = WalkObjectsBeforeFlowDescriptor(put);
    return WalkFlowDescriptor(put) && ok;
}

[[gnu::flatten]] bool Resv::GetObjects(ObjectRefs& list)
{
    const bool ok = WalkObjectsBeforeFlowDescriptor([&](Object* object) { list.push_back(object); });
    return AppendFlowDescriptor(list) && ok;
}

[[gnu::flatten]] uint32_t Resv::Encode(EmProto_EBlob& blob, uint32_t pos)
{
    // A descriptor of a class of its own lists its objects its own way.
    if (!HasWalkableFlowDescriptor()) return Message::Encode(blob, pos);
    return EncodeWalked<Wire::ObjectRoom>(blob, pos, [this](auto& room) { return WalkObjects(room); });
}

bool Resv::SetObjects(ObjectList& list)
{
    Reset();
    bool ok = Message::SetObjects(list);
    ok = ObjSession::TakeFirst(m_session, list) && ok;
    ok = TakeFirstOf(m_hop, list) && ok;
    ok = TakeFirstOf(m_timeValues, list) && ok;
    TakeFirstOf(m_resvConfirm, list);
    TakeFirstOf(m_scope, list);
    TakePolicyData(m_policyData, list);
    ok = TakeFirstOf(m_style, list) && ok;
    return TakeFlowDescriptor(list) && ok;
}

bool Resv::Validate()
{
    if (!HasObjects(kResvMandatory)) return false;
    return ValidateFlowDescriptor() && Wire::AcceptsEveryObject(*this, kResvClasses);
}

bool Resv::IndexIsValid(const ObjectIndex& index, uint8_t style)
{
    if (!IndexHasMandatory(index, style)) return false;
    const IndexRecord* refused = nullptr;
    bool unknownClass = false;
    return !Wire::FindRefusedObject(index, kResvClasses, refused, unknownClass);
}

bool Resv::IndexHasMandatory(const ObjectIndex& index, uint8_t style)
{
    if (!IndexHasClasses(kResvMandatory, index)) return false;
    // The flow descriptor of the style, attached to the index: a WF one
    // asks a FLOWSPEC of it, an FF one a FILTER_SPEC, an SE one nothing.
    switch (WFFlowDescriptor::ForStyleCode(style)) {
    case WFFlowDescriptor::kKindWF:
        if (!IndexHasClass(kClassFlowSpec, index)) return false;
        break;
    case WFFlowDescriptor::kKindSE:
        break;
    case WFFlowDescriptor::kKindFF:
        if (!IndexHasClass(kClassFilterSpec, index)) return false;
        break;
    default:
        return false;
    }
    return true;
}

// --- ResvTear ----------------------------------------------------------------------------------------

void ResvTear::CopySlots(const ResvTear& other)
{
    ObjNextHop::AssignCopy(m_hop, other.m_hop.get());
    ObjScope::AssignCopy(m_scope, other.m_scope.get());
}


void ResvTear::Reset()
{
    ResetShared();
    EmptyAll(m_hop, m_scope);
}

bool ResvTear::GetObjects(ObjectRefs& list)
{
    bool ok = Message::GetObjects(list);
    ok = Object::AppendIfIncluded(list, m_session.get()) && ok;
    ok = Object::AppendIfIncluded(list, m_hop.get()) && ok;
    Object::AppendIfIncluded(list, m_scope.get());
    ok = Object::AppendIfIncluded(list, m_style.get()) && ok;
    return AppendFlowDescriptor(list) && ok;
}

bool ResvTear::SetObjects(ObjectList& list)
{
    bool ok = Message::SetObjects(list);
    ok = ObjSession::TakeFirst(m_session, list) && ok;
    ok = TakeFirstOf(m_hop, list) && ok;
    TakeFirstOf(m_scope, list);
    ok = TakeFirstOf(m_style, list) && ok;
    return TakeFlowDescriptor(list) && ok;
}

// --- ResvErr -----------------------------------------------------------------------------------------

void ResvErr::CopySlots(const ResvErr& other)
{
    ObjNextHop::AssignCopy(m_hop, other.m_hop.get());
    ObjErrorSpec::AssignCopy(m_errorSpec, other.m_errorSpec.get());
    ObjScope::AssignCopy(m_scope, other.m_scope.get());
    CopyPolicyData(m_policyData, other.m_policyData);
}


void ResvErr::Reset()
{
    ResetShared();
    EmptyAll(m_hop, m_errorSpec, m_scope, m_policyData);
}

bool ResvErr::GetObjects(ObjectRefs& list)
{
    bool ok = Message::GetObjects(list);
    ok = Object::AppendIfIncluded(list, m_session.get()) && ok;
    ok = Object::AppendIfIncluded(list, m_hop.get()) && ok;
    ok = Object::AppendIfIncluded(list, m_errorSpec.get()) && ok;
    Object::AppendIfIncluded(list, m_scope.get());
    AppendPolicyData(list, m_policyData);
    ok = Object::AppendIfIncluded(list, m_style.get()) && ok;
    return AppendFlowDescriptor(list) && ok;
}

bool ResvErr::SetObjects(ObjectList& list)
{
    bool ok = Message::SetObjects(list);
    ok = ObjSession::TakeFirst(m_session, list) && ok;
    ok = TakeFirstOf(m_hop, list) && ok;
    ok = ObjErrorSpec::TakeFirst(m_errorSpec, list) && ok;
    TakeFirstOf(m_scope, list);
    TakePolicyData(m_policyData, list);
    ok = TakeFirstOf(m_style, list) && ok;
    return TakeFlowDescriptor(list) && ok;
}

// --- ResvConf ----------------------------------------------------------------------------------------

void ResvConf::CopySlots(const ResvConf& other)
{
    ObjErrorSpec::AssignCopy(m_errorSpec, other.m_errorSpec.get());
    AssignCopyOf(m_resvConfirm, other.m_resvConfirm.get());
}


void ResvConf::Reset()
{
    ResetShared();
    EmptyAll(m_errorSpec, m_resvConfirm);
}

bool ResvConf::GetObjects(ObjectRefs& list)
{
    bool ok = Message::GetObjects(list);
    ok = Object::AppendIfIncluded(list, m_session.get()) && ok;
    ok = Object::AppendIfIncluded(list, m_errorSpec.get()) && ok;
    Object::AppendIfIncluded(list, m_resvConfirm.get());
    ok = Object::AppendIfIncluded(list, m_style.get()) && ok;
    return AppendFlowDescriptor(list) && ok;
}

bool ResvConf::SetObjects(ObjectList& list)
{
    bool ok = Message::SetObjects(list);
    ok = ObjSession::TakeFirst(m_session, list) && ok;
    ok = ObjErrorSpec::TakeFirst(m_errorSpec, list) && ok;
    TakeFirstOf(m_resvConfirm, list);
    ok = TakeFirstOf(m_style, list) && ok;
    return TakeFlowDescriptor(list) && ok;
}

bool ResvConf::Validate()
{
    if (!HasObject(kClassSession) || !HasObject(kClassErrorSpec) || !HasObject(kClassStyle)) return false;
    return ValidateFlowDescriptor();
}

}  // namespace ERSVP
