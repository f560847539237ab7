#include "eRSVPPathMessages.h"

#include "eRSVPCodecSupport.h"
#include "eRSVPIntServ.h"
#include "eRSVPObjectWriters.h"

namespace ERSVP {

namespace {

using Wire::CTypes;
using Wire::kAnyCType;

// The classes and C-Types a Path may carry (RFC 2205, 2961, 3209, 3473,
// 4090, 4875).
constexpr Wire::AcceptedObject kPathObjects[] = {
    {kClassSession, CTypes({1, 2, 7, 8, 13, 14})},
    {kClassRsvpHop, CTypes({1, 2})},
    {kClassTimeValues, CTypes({1})},
    {kClassSenderTemplate, CTypes({1, 2, 3, 7, 8, 12, 13})},
    {kClassSenderTSpec, CTypes({2, 3})},
    {kClassAdSpec, CTypes({2})},
    {kClassPolicyData, CTypes({1})},
    {kClassLabelRequest, CTypes({1, 2, 3})},
    {kClassExplicitRoute, CTypes({1})},
    {kClassRecordRoute, CTypes({1})},
    {kClassMessageId, CTypes({1})},
    {kClassMessageIdAck, CTypes({1, 2})},
    {kClassRecoveryLabel, kAnyCType},
    {kClassS2LSubLsp, CTypes({1, 2})},
    {kClassDetour, CTypes({7})},
    {kClassP2MPSecondaryExplicitRoute, CTypes({2})},
    {kClassFastReroute, CTypes({1})},
    {kClassSessionAttribute, CTypes({1, 7})},
};
constexpr Wire::AcceptedClasses kPathClasses = Wire::MakeAcceptedClasses(kPathObjects);
constexpr uint64_t kPathMandatory =
    Message::ClassBits({kClassSession, kClassRsvpHop, kClassTimeValues, kClassLabelRequest});
constexpr uint64_t kSenderMandatory = Message::ClassBits({kClassSenderTemplate, kClassSenderTSpec});

// The encoder asks a LABEL_REQUEST of LSP_TUNNEL sessions (RFC 3209
// section 4.2.1); the engine adds one to its P2MP Paths as well.
bool IsPointToPointTunnel(uint8_t sessionType)
{
    return sessionType == ObjSession::kCTypeLspTunnelIPv4 || sessionType == ObjSession::kCTypeLspTunnelIPv6;
}

}  // namespace

const Wire::AcceptedClasses& Wire::PathClasses()
{
    return kPathClasses;
}

// --- POLICY_DATA ---------------------------------------------------------------------------

uint32_t ObjPolicyData::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeHeader(blob, pos, GetLength());
    const uint32_t size = m_data.GetSize();
    const uint32_t padded = GetLength() - kHeaderLength;
    Wire::Putter out(blob, uint64_t{pos} + kHeaderLength);
    out.Bytes(m_data.GetData(), size).Zeros(padded - size);
    return GetLength();
}

uint32_t ObjPolicyData::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, GetBodyLength());
    m_data.Assign(r.Data(), static_cast<unsigned>(r.Size()));
    return m_data.GetSize();
}

void CopyPolicyData(PolicyDataList& to, const PolicyDataList& from)
{
    if (&to == &from) return;
    to.clear();
    for (const auto& policy : from) to.push_back(std::make_unique<ObjPolicyData>(*policy));
}

void TakePolicyData(PolicyDataList& to, ObjectList& list)
{
    for (std::unique_ptr<ObjPolicyData> policy; TakeFirstOf(policy, list);) to.push_back(std::move(policy));
}

void AppendPolicyData(ObjectRefs& list, const PolicyDataList& from)
{
    for (const auto& policy : from) Object::AppendIfIncluded(list, policy.get());
}

void HoldPolicyData(const Message& message, PolicyDataList& list)
{
    if (!list.empty()) return;
    for (const IndexRecord& record : message.GetIndex()) {
        if (record.classNum != kClassPolicyData) continue;
        std::unique_ptr<Object> object = Object::DecodeIndexed(message.GetRawBody(), record);
        if (auto* policy = dynamic_cast<ObjPolicyData*>(object.get())) {
            object.release();
            list.emplace_back(policy);
        }
    }
}

// --- the sender descriptor -------------------------------------------------------------------

SenderDescriptor& SenderDescriptor::operator=(const SenderDescriptor& other)
{
    if (this == &other) return *this;
    ObjSenderTemplate::AssignCopy(m_senderTemplate, other.m_senderTemplate.get());
    ReplaceWithClone(m_senderTSpec, other.m_senderTSpec.get());
    ObjAdSpec::Replace(m_adSpec, other.m_adSpec.get());
    ObjRecordRoute::AssignCopy(m_recordRoute, other.m_recordRoute.get());
    ObjLabel::AssignCopy(m_recoveryLabel, other.m_recoveryLabel.get());
    m_index = other.m_index;
    m_rawBody = other.m_rawBody;
    m_lazy = other.m_lazy;
    return *this;
}

void SenderDescriptor::Reset()
{
    EmptyAll(m_senderTemplate, m_senderTSpec, m_adSpec, m_recordRoute, m_recoveryLabel);
}

void SenderDescriptor::SetSource(const ObjectIndex* index, const EmProto_EBlob* rawBody)
{
    m_index = index;
    m_rawBody = rawBody;
    m_lazy = true;
}

ObjSenderTemplate* SenderDescriptor::GetSenderTemplate()
{
    if (!m_lazy) return m_senderTemplate.get();
    return HoldFromIndex(m_index, m_rawBody, kClassSenderTemplate, m_senderTemplate);
}

bool SenderDescriptor::IsSenderTSpec(const ObjFlowSpec& object)
{
    return dynamic_cast<const ObjIntServSenderTSpec*>(&object) != nullptr ||
           dynamic_cast<const ObjCoSSenderTSpec*>(&object) != nullptr;
}

void SenderDescriptor::SetSenderTSpec(const ObjFlowSpec& object)
{
    if (IsSenderTSpec(object)) {
        ReplaceWithClone(m_senderTSpec, &object);
    } else {
        m_senderTSpec.reset();
    }
}

ObjFlowSpec* SenderDescriptor::GetSenderTSpec()
{
    if (!m_lazy) return m_senderTSpec.get();
    return HoldFromIndex(m_index, m_rawBody, kClassSenderTSpec, m_senderTSpec);
}

std::unique_ptr<ObjIntServSenderTSpec> SenderDescriptor::CloneIntServSenderTSpec()
{
    const auto* tspec = dynamic_cast<const ObjIntServSenderTSpec*>(GetSenderTSpec());
    return std::unique_ptr<ObjIntServSenderTSpec>(tspec != nullptr ? tspec->Clone() : nullptr);
}

ObjAdSpec* SenderDescriptor::GetAdSpec()
{
    if (!m_lazy) return m_adSpec.get();
    return HoldFromIndex(m_index, m_rawBody, kClassAdSpec, m_adSpec);
}

ObjRecordRoute* SenderDescriptor::GetRecordRoute()
{
    if (!m_lazy) return m_recordRoute.get();
    return HoldFromIndex(m_index, m_rawBody, kClassRecordRoute, m_recordRoute);
}

ObjLabel* SenderDescriptor::GetRecoveryLabel()
{
    return HoldFromIndex(m_index, m_rawBody, kClassRecoveryLabel, m_recoveryLabel);
}

[[gnu::flatten]] bool SenderDescriptor::GetObjects(ObjectRefs& list) const
{
    return WalkObjects([&](Object* object) { list.push_back(object); });
}

bool SenderDescriptor::SetObjects(ObjectList& list)
{
    const bool senderTemplate = TakeFirstOfClass(m_senderTemplate, list, kClassSenderTemplate);
    const bool tspec = TakeSenderTSpec(m_senderTSpec, list);
    TakeFirstOf(m_adSpec, list);
    TakeFirstOfClass(m_recordRoute, list, kClassRecordRoute);
    TakeFirstOfClass(m_recoveryLabel, list, kClassRecoveryLabel);
    return senderTemplate && tspec;
}

bool SenderDescriptor::Validate() const
{
    return m_lazy && m_index != nullptr && Message::IndexHasClasses(kSenderMandatory, *m_index);
}

uint32_t SenderDescriptor::ReadSenderTSpec(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType,
                                           uint32_t bodyLength, std::unique_ptr<Object>& out,
                                           EmProto_EStringList* trace)
{
    out.reset();
    if (cType == 2) return EIntServ::DecodeIntServObject(blob, pos, kClassSenderTSpec, bodyLength, out, trace);
    if (cType != 3) return 0;
    auto tspec = std::make_unique<ObjCoSSenderTSpec>();
    tspec->SetBodyLength(bodyLength);
    const uint32_t consumed = tspec->DecodeChecked(blob, pos, trace);
    out = std::move(tspec);
    return consumed;
}

// --- what the three messages share -----------------------------------------------------------

SenderMessage::SenderMessage(uint8_t type) : Message(type)
{
    m_sender.SetSource(&GetIndex(), &GetRawBody());
    m_s2l.SetSource(&GetIndex(), &GetRawBody());
}

SenderMessage::SenderMessage(const SenderMessage& other) : SenderMessage(other.GetType())
{
    *this = other;
}

void SenderMessage::OnBodyAttached()
{
    m_sender.SetSource(&GetIndex(), &GetRawBody());
    m_s2l.SetSource(&GetIndex(), &GetRawBody());
}

void SenderMessage::CopySlots(const SenderMessage& other)
{
    ObjSession::AssignClone(m_session, other.m_session.get());
    SetSenderDescriptor(other.m_sender);
    SetS2LSubLspDescriptorList(other.m_s2l);
}

void SenderMessage::ResetSenderMessage()
{
    ReleaseObjects();
    m_session.reset();
    m_sender.Reset();
    m_s2l.Clear();
}

void SenderMessage::SetSenderDescriptor(const SenderDescriptor& descriptor)
{
    m_sender = descriptor;
    m_sender.SetSource(&GetIndex(), &GetRawBody());
}

void SenderMessage::SetS2LSubLspDescriptorList(const S2LSubLspDescriptorList& list)
{
    m_s2l = list;
    m_s2l.SetSource(&GetIndex(), &GetRawBody());
}

S2LSubLspDescriptorList& SenderMessage::GetS2LSubLspDescriptorList()
{
    m_s2l.Build();
    return m_s2l;
}

// --- Path -----------------------------------------------------------------------------------

void Path::CopySlots(const Path& other)
{
    ObjNextHop::AssignCopy(m_hop, other.m_hop.get());
    ObjTimeValues::AssignCopy(m_timeValues, other.m_timeValues.get());
    ObjExplicitRoute::AssignCopy(m_explicitRoute, other.m_explicitRoute.get());
    ReplaceWithClone(m_labelRequest, other.m_labelRequest.get());
    ObjSessionAttributeLSPTunnel::AssignClone(m_sessionAttribute, other.m_sessionAttribute.get());
    CopyPolicyData(m_policyData, other.m_policyData);
    ObjFastReroute::AssignCopy(m_fastReroute, other.m_fastReroute.get());
    AssignCopyOf(m_detour, other.m_detour.get());
}

void Path::Reset()
{
    ResetSenderMessage();
    EmptyAll(m_hop, m_timeValues, m_explicitRoute, m_labelRequest, m_sessionAttribute, m_policyData, m_fastReroute,
             m_detour);
}

std::unique_ptr<ObjSession> Path::CloneSession()
{
    const ObjSession* session = GetSession();
    return std::unique_ptr<ObjSession>(session != nullptr ? session->Clone() : nullptr);
}

bool Path::GetFastReroute(ObjFastReroute& out)
{
    const ObjFastReroute* frr = HoldFromIndex(*this, kClassFastReroute, m_fastReroute);
    return frr != nullptr && out.CopyFrom(frr);
}

ObjPolicyData* Path::GetPolicyData(unsigned n)
{
    HoldPolicyData(*this, m_policyData);
    return n < m_policyData.size() ? m_policyData[n].get() : nullptr;
}

template <class Put>
[[gnu::always_inline]] inline bool Path::WalkObjects(Put&& put)
{
    // One MESSAGE_ID per message (RFC 2961 section 4.1): the base's, written
    // by the base part.
    WalkOwnObjects(put);
    bool ok = Object::PutSlotIfIncluded(put, m_session);
    ok = Object::PutSlotIfIncluded(put, m_hop) && ok;
    ok = Object::PutSlotIfIncluded(put, m_timeValues) && ok;
    Object::PutSlotIfIncluded(put, m_explicitRoute);
    const bool labelRequest = Object::PutSlotIfIncluded(put, m_labelRequest);
    if (IsPointToPointTunnel(GetObjectCType(m_session.get()))) ok = labelRequest && ok;
    Object::PutSlotIfIncluded(put, m_sessionAttribute);
    Object::PutSlotIfIncluded(put, m_fastReroute);
    Object::PutIfIncluded(put, m_detour.get());
    for (const auto& policy : m_policyData) Object::PutIfIncluded(put, policy.get());
    return m_sender.WalkObjects(put) && ok;
}

[[gnu::flatten]] bool Path::GetObjects(ObjectRefs& list)
{
    bool ok = WalkObjects([&](Object* object) { list.push_back(object); });
    ok = m_s2l.GetObjects(list) && ok;
    return ok;
}

[[gnu::flatten]] uint32_t Path::Encode(EmProto_EBlob& blob, uint32_t pos)
{
    if (!m_s2l.GetDescriptors().empty()) return Message::Encode(blob, pos);
    return EncodeWalked<Wire::ObjectRoom>(blob, pos, [this](auto& room) { return WalkObjects(room); });
}

bool Path::SetObjects(ObjectList& list)
{
    Reset();
    bool ok = Message::SetObjects(list);
    ok = ObjSession::TakeFirst(m_session, list) && ok;
    ok = TakeFirstOf(m_hop, list) && ok;
    ok = TakeFirstOf(m_timeValues, list) && ok;
    TakeFirstOfClass(m_explicitRoute, list, kClassExplicitRoute);
    const bool labelRequest = TakeFirstOf(m_labelRequest, list);
    if (IsPointToPointTunnel(GetObjectCType(m_session.get()))) ok = labelRequest && ok;
    ObjSessionAttributeLSPTunnel::TakeFirst(m_sessionAttribute, list);
    ObjFastReroute::TakeFirst(m_fastReroute, list);
    TakeDetour(list, m_detour);
    TakePolicyData(m_policyData, list);
    ok = m_sender.SetObjects(list) && ok;
    ok = m_s2l.SetObjects(list) && ok;
    return ok;
}

bool Path::Validate()
{
    const bool mandatory = HasObjects(kPathMandatory) && m_sender.Validate() && m_s2l.Validate();
    return mandatory && Wire::AcceptsEveryObject(*this, kPathClasses);
}

bool Path::IndexHasMandatory(const ObjectIndex& index)
{
    // A received message's sender descriptor is attached to the index and
    // asks its two mandatory objects of it; the S2L list asks none.
    return IndexHasClasses(kPathMandatory | kSenderMandatory, index);
}

bool Path::IndexIsValid(const ObjectIndex& index)
{
    if (!IndexHasMandatory(index)) return false;
    const IndexRecord* refused = nullptr;
    bool unknownClass = false;
    return !Wire::FindRefusedObject(index, kPathClasses, refused, unknownClass);
}

// --- PathTear -------------------------------------------------------------------------------

void PathTear::CopySlots(const PathTear& other)
{
    ObjNextHop::AssignCopy(m_hop, other.m_hop.get());
}

void PathTear::Reset()
{
    ResetSenderMessage();
    m_hop.reset();
}

bool PathTear::GetObjects(ObjectRefs& list)
{
    bool ok = Message::GetObjects(list);
    ok = Object::AppendIfIncluded(list, m_session.get()) && ok;
    ok = Object::AppendIfIncluded(list, m_hop.get()) && ok;
    ok = m_sender.GetObjects(list) && ok;
    ok = m_s2l.GetObjects(list) && ok;
    return ok;
}

bool PathTear::SetObjects(ObjectList& list)
{
    Reset();
    bool ok = Message::SetObjects(list);
    ok = ObjSession::TakeFirst(m_session, list) && ok;
    ok = TakeFirstOf(m_hop, list) && ok;
    ok = m_sender.SetObjects(list) && ok;
    ok = m_s2l.SetObjects(list) && ok;
    return ok;
}

// --- PathErr --------------------------------------------------------------------------------

void PathErr::CopySlots(const PathErr& other)
{
    ObjErrorSpec::AssignCopy(m_errorSpec, other.m_errorSpec.get());
    CopyPolicyData(m_policyData, other.m_policyData);
}

void PathErr::Reset()
{
    ResetSenderMessage();
    EmptyAll(m_errorSpec, m_policyData);
}

uint8_t PathErr::GetErrorCode()
{
    const ObjErrorSpec* error = HoldFromIndex(*this, kClassErrorSpec, m_errorSpec);
    return error != nullptr ? error->GetErrorCode() : 0;
}

uint16_t PathErr::GetErrorValue()
{
    const ObjErrorSpec* error = HoldFromIndex(*this, kClassErrorSpec, m_errorSpec);
    return error != nullptr ? error->GetErrorValue() : 0;
}

bool PathErr::GetObjects(ObjectRefs& list)
{
    bool ok = Message::GetObjects(list);
    ok = Object::AppendIfIncluded(list, m_session.get()) && ok;
    ok = Object::AppendIfIncluded(list, m_errorSpec.get()) && ok;
    AppendPolicyData(list, m_policyData);
    // A PathErr names the sender as far as it knows it (RFC 2205 section 3.1.5).
    m_sender.GetObjects(list);
    m_s2l.GetObjects(list);
    return ok;
}

bool PathErr::SetObjects(ObjectList& list)
{
    Reset();
    bool ok = Message::SetObjects(list);
    ok = ObjSession::TakeFirst(m_session, list) && ok;
    ok = ObjErrorSpec::TakeFirst(m_errorSpec, list) && ok;
    TakePolicyData(m_policyData, list);
    m_sender.SetObjects(list);
    m_s2l.SetObjects(list);
    return ok;
}

}  // namespace ERSVP
