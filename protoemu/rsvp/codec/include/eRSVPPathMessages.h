// The sender-side messages (RFC 2205 section 3.1, with RFC 3209 section 4,
// RFC 4090 section 4 and RFC 4875 section 4): Path (type 1), PathErr
// (type 3) and PathTear (type 5), the sender descriptor they carry, and the
// POLICY_DATA object (class 14, RFC 2750) that Resv-side messages carry too.
//
// A built message is filled through its setters and encoded; a received
// one decodes its objects from the message's index the first time a getter
// asks (the sender descriptor and the S2L sub-LSP descriptors as well,
// from the same index).
#pragma once

#include <memory>
#include <vector>

#include "eBlob.h"
#include "eRSVPMessage.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjDetour.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjLabelRequest.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSession.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPRoute.h"

namespace ERSVP {

// POLICY_DATA, C-Type 1: the body as opaque bytes. It is sent padded with
// zeros to a whole word, so the objects behind it stay aligned (RFC 2205
// section 3.1.2: every object is a multiple of 4 bytes).
class ObjPolicyData : public ObjectOf<ObjPolicyData, Object> {
public:
    ObjPolicyData() : ObjectOf(kClassPolicyData, 1) {}

    uint32_t GetLength() const override { return kHeaderLength + ((m_data.GetSize() + 3u) & ~3u); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    // The stored body length of bytes, as far as the blob holds them.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return true; }
    std::string GetName() const override { return "Policy Data"; }

    void SetData(const EmProto_EBlob& data) { m_data = data; }
    const EmProto_EBlob& GetData() const { return m_data; }

private:
    EmProto_EBlob m_data;
};

using PolicyDataList = std::vector<std::unique_ptr<ObjPolicyData>>;

// <sender descriptor> ::= <SENDER_TEMPLATE> <SENDER_TSPEC> [<ADSPEC>]
// [<RECORD_ROUTE>] (RFC 2205 section 3.1.3, RFC 3209 section 4.1.1), with
// the RECOVERY_LABEL of RFC 3473 section 9.1.
class SenderDescriptor {
public:
    SenderDescriptor() = default;
    SenderDescriptor(const SenderDescriptor& other) { *this = other; }
    SenderDescriptor& operator=(const SenderDescriptor& other);
    virtual ~SenderDescriptor() = default;

    void Reset();
    // The received message whose index the lazy getters read.
    void SetSource(const ObjectIndex* index, const EmProto_EBlob* rawBody);
    bool IsAttached() const { return m_lazy; }

    void SetSenderTemplate(const ObjSenderTemplate& object) { ObjSenderTemplate::AssignCopy(m_senderTemplate, &object); }
    ObjSenderTemplate* GetSenderTemplate();
    // Keeps a clone of an IntServ or CoS SENDER_TSPEC; anything else leaves none.
    void SetSenderTSpec(const ObjFlowSpec& object);
    ObjFlowSpec* GetSenderTSpec();
    // A clone of the SENDER_TSPEC when it is the IntServ one, else null.
    std::unique_ptr<ObjIntServSenderTSpec> CloneIntServSenderTSpec();
    uint8_t GetSenderTSpecCType() { return GetObjectCType(GetSenderTSpec()); }
    void SetAdSpec(const ObjAdSpec& object) { ObjAdSpec::Replace(m_adSpec, &object); }
    ObjAdSpec* GetAdSpec();
    void SetRecordRoute(const ObjExplicitRoute& route) { ObjRecordRoute::AssignCopy(m_recordRoute, &route); }
    ObjRecordRoute* GetRecordRoute();
    void SetRecoveryLabel(const ObjLabel& label) { ObjLabel::AssignCopy(m_recoveryLabel, &label); }
    // Looked for in the index whenever none is held, attached or not.
    ObjLabel* GetRecoveryLabel();

    // SENDER_TEMPLATE, SENDER_TSPEC, ADSPEC, RECORD_ROUTE, RECOVERY_LABEL;
    // true when the first two were appended.
    bool GetObjects(ObjectRefs& list) const;
    // The same objects passed to `put` in that order, with the same answer.
    template <class Put>
    bool WalkObjects(Put&& put) const
    {
        const bool senderTemplate = Object::PutSlotIfIncluded(put, m_senderTemplate);
        const bool tspec = Object::PutSlotIfIncluded(put, m_senderTSpec);
        Object::PutSlotIfIncluded(put, m_adSpec);
        Object::PutSlotIfIncluded(put, m_recordRoute);
        Object::PutSlotIfIncluded(put, m_recoveryLabel);
        return senderTemplate && tspec;
    }
    // Takes the five from the list; true when the first two were there.
    bool SetObjects(ObjectList& list);
    // Attached, and the index holds a SENDER_TEMPLATE and a SENDER_TSPEC.
    bool Validate() const;

    // The SENDER_TSPEC reader of the object factory: C-Type 2 the IntServ
    // TSpec (RFC 2210 section 3.1), C-Type 3 the CoS one; no object else.
    static uint32_t ReadSenderTSpec(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                                    std::unique_ptr<Object>& out, EmProto_EStringList* trace);
    // The slot takes the first IntServ or CoS SENDER_TSPEC of the list.
    template <class Slot>
    static bool TakeSenderTSpec(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list, &IsSenderTSpec);
    }
    // An IntServ or CoS SENDER_TSPEC.
    static bool IsSenderTSpec(const ObjFlowSpec& object);

private:
    ObjectSlot<ObjSenderTemplate> m_senderTemplate;
    ObjectSlot<ObjFlowSpec, ObjIntServSenderTSpec> m_senderTSpec;
    ObjectSlot<ObjAdSpec> m_adSpec;
    ObjectSlot<ObjRecordRoute> m_recordRoute;
    ObjectSlot<ObjLabel> m_recoveryLabel;
    const ObjectIndex* m_index = nullptr;
    const EmProto_EBlob* m_rawBody = nullptr;
    bool m_lazy = false;
};

// What Path, PathErr and PathTear share: SESSION, the sender descriptor and
// the S2L sub-LSP descriptors, both attached to the message's own index.
class SenderMessage : public Message {
public:
    // A clone of the SESSION of its dynamic class.
    void SetSession(const ObjSession& session) { ObjSession::AssignClone(m_session, &session); }
    void SetSenderDescriptor(const SenderDescriptor& descriptor);
    SenderDescriptor& GetSenderDescriptor() { return m_sender; }
    void SetS2LSubLspDescriptorList(const S2LSubLspDescriptorList& list);
    // Built from the received message's objects first.
    S2LSubLspDescriptorList& GetS2LSubLspDescriptorList();
    // The shared part; the message kinds assign the rest.
    SenderMessage& operator=(const SenderMessage& other) { return AssignMessage<Message>(*this, other); }
    // Copies of the other's shared objects (its Message part is not copied).
    void CopySlots(const SenderMessage& other);

protected:
    explicit SenderMessage(uint8_t type);
    SenderMessage(const SenderMessage& other);
    void ResetSenderMessage();
    // The descriptors read the body the message reads.
    void OnBodyAttached() override;

    ObjectSlot<ObjSession, ObjLSPTunnelSession> m_session;
    SenderDescriptor m_sender;
    S2LSubLspDescriptorList m_s2l;
};

class Path : public SenderMessage {
public:
    Path() : SenderMessage(kTypePath) {}
    Path(const Path& other) : SenderMessage(other) { CopySlots(other); }
    Path& operator=(const Path& other) { return AssignMessage<SenderMessage>(*this, other); }
    ~Path() override = default;

    // A Path of no S2L sub-LSP descriptors is written as its objects are
    // walked, with no transmit list.
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) override;
    std::string GetName() override { return "Path"; }
    uint8_t GetSessionType() override { return GetObjectCType(GetSession()); }
    bool GetObjects(ObjectRefs& list) override;
    bool SetObjects(ObjectList& list) override;
    // The mandatory objects (a LABEL_REQUEST whatever the session, RFC 3209
    // section 4.2 and RFC 4875 section 4), then the classes and C-Types a
    // Path accepts.
    bool Validate() override;
    // Validate's answer for a received Path of this index, with no message.
    static bool IndexIsValid(const ObjectIndex& index);
    // Its first half: the index holds the mandatory objects.
    static bool IndexHasMandatory(const ObjectIndex& index);
    void Reset();
    // Copies of the other's own slots (its base part is not copied).
    void CopySlots(const Path& other);

    ObjSession* GetSession() { return HoldFromIndex(*this, kClassSession, m_session); }
    // A clone the caller owns; null without a session.
    std::unique_ptr<ObjSession> CloneSession();
    void SetRsvpHop(const ObjNextHop& hop) { ObjNextHop::AssignCopy(m_hop, &hop); }
    ObjNextHop* GetRsvpHop() { return HoldFromIndex(*this, kClassRsvpHop, m_hop); }
    void SetTimeValues(const ObjTimeValues& values) { ObjTimeValues::AssignCopy(m_timeValues, &values); }
    ObjTimeValues* GetTimeValues() { return HoldFromIndex(*this, kClassTimeValues, m_timeValues); }
    void SetExplicitRoute(const ObjExplicitRoute& route) { ObjExplicitRoute::AssignCopy(m_explicitRoute, &route); }
    ObjExplicitRoute* GetExplicitRoute() { return HoldFromIndex(*this, kClassExplicitRoute, m_explicitRoute); }
    void SetLabelRequest(const ObjLabelRequest& request) { ReplaceWithClone(m_labelRequest, &request); }
    ObjLabelRequest* GetLabelRequest() { return HoldFromIndex(*this, kClassLabelRequest, m_labelRequest); }
    uint8_t GetLabelRequestCType() { return GetObjectCType(GetLabelRequest()); }
    ObjATMLabelRequest* GetATMLabelRequest() { return dynamic_cast<ObjATMLabelRequest*>(GetLabelRequest()); }
    ObjFRLabelRequest* GetFRLabelRequest() { return dynamic_cast<ObjFRLabelRequest*>(GetLabelRequest()); }
    void SetSessionAttribute(const ObjSessionAttributeLSPTunnel& attribute)
    {
        ObjSessionAttributeLSPTunnel::AssignClone(m_sessionAttribute, &attribute);
    }
    ObjSessionAttributeLSPTunnel* GetSessionAttribute()
    {
        return HoldFromIndex(*this, kClassSessionAttribute, m_sessionAttribute);
    }
    uint8_t GetSessionAttributeCType() { return GetObjectCType(GetSessionAttribute()); }
    ObjSessionAttributeLSPTunnelRA* GetSessionAttributeRA()
    {
        return dynamic_cast<ObjSessionAttributeLSPTunnelRA*>(GetSessionAttribute());
    }
    // Null leaves none.
    void SetFastReroute(const ObjFastReroute* frr) { ObjFastReroute::AssignCopy(m_fastReroute, frr); }
    bool GetFastReroute(ObjFastReroute& out);
    void SetDetour(const ObjDetour* detour) { AssignCopyOf(m_detour, detour); }
    bool GetDetour(ObjDetour& out) const { return m_detour && out.CopyFrom(m_detour.get()); }
    void AddPolicyData(const ObjPolicyData& policy) { m_policyData.push_back(std::make_unique<ObjPolicyData>(policy)); }
    // The n-th POLICY_DATA (from 0); a received message's are all taken
    // from the index on first use. Null past the end.
    ObjPolicyData* GetPolicyData(unsigned n);

private:
    // The objects GetObjects lists ahead of the S2L sub-LSP descriptors,
    // passed to `put` in its order; false when a mandatory one is missing.
    template <class Put>
    bool WalkObjects(Put&& put);

    ObjectSlot<ObjNextHop> m_hop;
    ObjectSlot<ObjTimeValues> m_timeValues;
    ObjectSlot<ObjExplicitRoute> m_explicitRoute;
    ObjectSlot<ObjLabelRequest> m_labelRequest;
    ObjectSlot<ObjSessionAttributeLSPTunnel> m_sessionAttribute;
    PolicyDataList m_policyData;
    ObjectSlot<ObjFastReroute> m_fastReroute;
    std::unique_ptr<ObjDetour> m_detour;  // rare (a detour's own Path): on the heap
};

class PathTear : public SenderMessage {
public:
    PathTear() : SenderMessage(kTypePathTear) {}
    PathTear(const PathTear& other) : SenderMessage(other) { CopySlots(other); }
    PathTear& operator=(const PathTear& other) { return AssignMessage<SenderMessage>(*this, other); }
    ~PathTear() override = default;

    std::string GetName() override { return "PathTear"; }
    uint8_t GetSessionType() override { return GetObjectCType(m_session.get()); }
    bool GetObjects(ObjectRefs& list) override;
    bool SetObjects(ObjectList& list) override;
    void Reset();
    // Copies of the other's own slots (its base part is not copied).
    void CopySlots(const PathTear& other);

    ObjSession* GetSession() const { return m_session.get(); }
    void SetRsvpHop(const ObjNextHop& hop) { ObjNextHop::AssignCopy(m_hop, &hop); }
    ObjNextHop* GetRsvpHop() const { return m_hop.get(); }

private:
    ObjectSlot<ObjNextHop> m_hop;
};

class PathErr : public SenderMessage {
public:
    PathErr() : SenderMessage(kTypePathErr) {}
    PathErr(const PathErr& other) : SenderMessage(other) { CopySlots(other); }
    PathErr& operator=(const PathErr& other) { return AssignMessage<SenderMessage>(*this, other); }
    ~PathErr() override = default;

    std::string GetName() override { return "PathErr"; }
    uint8_t GetSessionType() override { return GetObjectCType(m_session.get()); }
    bool GetObjects(ObjectRefs& list) override;
    bool SetObjects(ObjectList& list) override;
    void Reset();
    // Copies of the other's own slots (its base part is not copied).
    void CopySlots(const PathErr& other);

    ObjSession* GetSession() const { return m_session.get(); }
    void SetErrorSpec(const ObjErrorSpec& error) { ObjErrorSpec::AssignCopy(m_errorSpec, &error); }
    ObjErrorSpec* GetErrorSpec() const { return m_errorSpec.get(); }
    // The ERROR_SPEC's code and value, taken from the index first; 0 without one.
    uint8_t GetErrorCode();
    uint16_t GetErrorValue();
    template <class T>
    T* GetErrorSpecAs() const
    {
        return dynamic_cast<T*>(m_errorSpec.get());
    }
    void AddPolicyData(const ObjPolicyData& policy) { m_policyData.push_back(std::make_unique<ObjPolicyData>(policy)); }
    ObjPolicyData* GetPolicyData(unsigned n) const { return n < m_policyData.size() ? m_policyData[n].get() : nullptr; }

private:
    std::unique_ptr<ObjErrorSpec> m_errorSpec;
    PolicyDataList m_policyData;
};

// Copies of every POLICY_DATA of a list.
void CopyPolicyData(PolicyDataList& to, const PolicyDataList& from);
// Moves every POLICY_DATA of the object list to the end of `to`.
void TakePolicyData(PolicyDataList& to, ObjectList& list);
// Appends the included POLICY_DATA objects.
void AppendPolicyData(ObjectRefs& list, const PolicyDataList& from);
// Every POLICY_DATA of a received message's index, in order, when the list is empty.
void HoldPolicyData(const Message& message, PolicyDataList& list);

// The slot takes the first object of the list of exactly the class number
// (for kinds whose subclasses carry other class numbers, such as routes).
template <class Slot>
bool TakeFirstOfClass(Slot& slot, ObjectList& list, uint8_t classNum)
{
    return TakeFirstOf(slot, list, [classNum](const SlotObject<Slot>& object) { return object.GetClass() == classNum; });
}

}  // namespace ERSVP
