// The receiver-side messages (RFC 2205 section 3.1, with RFC 3209 and RFC
// 4875): Resv (type 2), ResvErr (type 4), ResvTear (type 6) and ResvConf
// (type 7), each with the flow descriptor its STYLE selects, and the
// RESV_CONFIRM object (class 15) by which a Resv asks for a ResvConf.
#pragma once

#include <memory>
#include <typeinfo>

#include "eIPAddress.h"
#include "eRSVPFlowDescriptors.h"
#include "eRSVPMessage.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSession.h"
#include "eRSVPPathMessages.h"

namespace ERSVP {

// RESV_CONFIRM: the receiver address, C-Type 1 IPv4, 2 IPv6.
class ObjResvConfirm final : public ObjectOf<ObjResvConfirm, Object> {
public:
    ObjResvConfirm() : ObjectOf(kClassResvConfirm, 1) {}
    explicit ObjResvConfirm(uint8_t cType) : ObjectOf(kClassResvConfirm, cType) {}

    uint32_t GetLength() const override { return m_address.GetFamily() == EmProto_EIPAddress::kFamilyIPv4 ? 8 : 20; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == (GetCType() == 1 ? 4u : 16u); }
    std::string GetName() const override;
    std::string ToString() const override { return "IP: " + m_address.ToString() + " "; }

    // The C-Type follows the family: 1 IPv4, 2 IPv6.
    void SetAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetAddress() const { return m_address; }

private:
    EmProto_EIPAddress m_address;
};

// What the four share: SESSION, STYLE and the flow descriptor made for the
// STYLE and attached to the message's own index.
class ReservationMessage : public Message {
public:
    // A clone of the SESSION of its dynamic class; null leaves none.
    void SetSession(const ObjSession* session) { ObjSession::AssignClone(m_session, session); }
    void SetStyle(const ObjStyle& style) { ObjStyle::AssignCopy(m_style, &style); }
    // Keeps a clone.
    void SetFlowDescriptor(const WFFlowDescriptor& descriptor) { ReplaceWithClone(m_flow, &descriptor); }
    // 1 WF, 2 FF, 3 SE; 0 without a descriptor.
    int GetFlowDescriptorKind() { return GetFlowDescriptor() != nullptr ? m_flow->GetKind() : 0; }
    // The held descriptor; the messages that make one from their STYLE do so first.
    virtual WFFlowDescriptor* GetFlowDescriptor() { return MakeFlowDescriptor(); }
    SEFlowDescriptor* GetSEFlowDescriptor() { return dynamic_cast<SEFlowDescriptor*>(GetFlowDescriptor()); }
    FFFlowDescriptor* GetFFFlowDescriptor() { return dynamic_cast<FFFlowDescriptor*>(GetFlowDescriptor()); }
    // The shared part; the message kinds assign the rest.
    ReservationMessage& operator=(const ReservationMessage& other) { return AssignMessage<Message>(*this, other); }
    // Copies of the other's shared objects (its Message part is not copied).
    void CopySlots(const ReservationMessage& other);

protected:
    explicit ReservationMessage(uint8_t type) : Message(type) {}
    ReservationMessage(const ReservationMessage& other) : Message(other) { CopySlots(other); }
    void ResetShared();
    // Without a descriptor: the lazily decoded STYLE's, attached (none when
    // the style gives none).
    WFFlowDescriptor* MakeFlowDescriptor();
    // Replaces the descriptor by the taken STYLE's and fills it from the
    // list; a style without one keeps the held descriptor. False without one.
    bool TakeFlowDescriptor(ObjectList& list);
    // The descriptor of a STYLE (none for a style that gives none).
    void SetFlowDescriptorFor(const ObjStyle* style);
    // Creates the descriptor from the index, attaches it and answers its Validate.
    bool ValidateFlowDescriptor();
    bool AppendFlowDescriptor(ObjectRefs& list) { return m_flow && m_flow->GetObjects(list); }
    // The descriptor is of a style's own class (WF, SE or FF), or there is
    // none: WalkFlowDescriptor passes what AppendFlowDescriptor appends.
    bool HasWalkableFlowDescriptor() const
    {
        if (!m_flow || m_flow.IsInline()) return true;
        const auto& held = *m_flow;
        const std::type_info& kind = typeid(held);
        return kind == typeid(WFFlowDescriptor) || kind == typeid(SEFlowDescriptor) ||
               kind == typeid(FFFlowDescriptor);
    }
    // The objects AppendFlowDescriptor appends passed to `put`, with its
    // answer, for a descriptor HasWalkableFlowDescriptor accepts.
    template <class Put>
    [[gnu::always_inline]] bool WalkFlowDescriptor(Put&& put) const
    {
        if (!m_flow) return false;
        // The slot's own value is exactly an SE descriptor.
        if (m_flow.IsInline()) return static_cast<const SEFlowDescriptor&>(*m_flow).WalkObjects(put);
        const auto& held = *m_flow;
        const std::type_info& kind = typeid(held);
        if (kind == typeid(SEFlowDescriptor)) return static_cast<const SEFlowDescriptor&>(*m_flow).WalkObjects(put);
        if (kind == typeid(FFFlowDescriptor)) return static_cast<const FFFlowDescriptor&>(*m_flow).WalkObjects(put);
        return m_flow->WFFlowDescriptor::WalkObjects(put);
    }

    ObjectSlot<ObjSession, ObjLSPTunnelSession> m_session;
    ObjectSlot<ObjStyle> m_style;
    // Shared explicit, the style of RSVP-TE reservations, is held in place.
    ObjectSlot<WFFlowDescriptor, SEFlowDescriptor> m_flow;
};

class Resv : public ReservationMessage {
public:
    Resv() : ReservationMessage(kTypeResv) {}
    Resv(const Resv& other) : ReservationMessage(other) { CopySlots(other); }
    Resv& operator=(const Resv& other) { return AssignMessage<ReservationMessage>(*this, other); }
    ~Resv() override = default;

    // Written as its objects are walked, with no transmit list.
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) override;
    std::string GetName() override { return "Resv"; }
    uint8_t GetSessionType() override { return GetObjectCType(GetSession()); }
    bool GetObjects(ObjectRefs& list) override;
    bool SetObjects(ObjectList& list) override;
    // The mandatory objects, the flow descriptor's check, then the classes
    // and C-Types a Resv accepts.
    bool Validate() override;
    // Validate's answer for a received Resv of this index whose STYLE gives
    // these style bits (0 without a STYLE that decodes), with no message.
    static bool IndexIsValid(const ObjectIndex& index, uint8_t style);
    // Its first half: the index holds the mandatory objects and those of
    // the style's flow descriptor.
    static bool IndexHasMandatory(const ObjectIndex& index, uint8_t style);
    void Reset();
    // Copies of the other's own slots (its base part is not copied).
    void CopySlots(const Resv& other);

    ObjSession* GetSession() { return HoldFromIndex(*this, kClassSession, m_session); }
    void SetRsvpHop(const ObjNextHop& hop) { ObjNextHop::AssignCopy(m_hop, &hop); }
    ObjNextHop* GetRsvpHop() { return HoldFromIndex(*this, kClassRsvpHop, m_hop); }
    void SetTimeValues(const ObjTimeValues& values) { ObjTimeValues::AssignCopy(m_timeValues, &values); }
    ObjTimeValues* GetTimeValues() { return HoldFromIndex(*this, kClassTimeValues, m_timeValues); }
    void SetResvConfirm(const ObjResvConfirm& confirm) { AssignCopyOf(m_resvConfirm, &confirm); }
    ObjResvConfirm* GetResvConfirm() { return HoldFromIndex(*this, kClassResvConfirm, m_resvConfirm); }
    bool HasResvConfirm() const { return m_resvConfirm != nullptr; }
    void SetScope(const ObjScope& scope) { ObjScope::AssignCopy(m_scope, &scope); }
    ObjScope* GetScope() { return HoldFromIndex(*this, kClassScope, m_scope); }
    ObjStyle* GetStyle() { return HoldFromIndex(*this, kClassStyle, m_style); }
    void AddPolicyData(const ObjPolicyData& policy) { m_policyData.push_back(std::make_unique<ObjPolicyData>(policy)); }
    ObjPolicyData* GetPolicyData(unsigned n);
    // Views of a received Resv, never sent: its first S2L_SUB_LSP and LABEL.
    ObjS2LSubLsp* GetS2LSubLsp() { return HoldFromIndex(*this, kClassS2LSubLsp, m_s2lView); }
    ObjLabel* GetLabel() { return HoldFromIndex(*this, kClassLabel, m_labelView); }

private:
    // The objects GetObjects lists, passed to `put` in its order; false
    // when a mandatory one is missing.
    template <class Put>
    bool WalkObjects(Put&& put);
    // Those ahead of the flow descriptor, the same way.
    template <class Put>
    bool WalkObjectsBeforeFlowDescriptor(Put&& put);

    ObjectSlot<ObjNextHop> m_hop;
    ObjectSlot<ObjTimeValues> m_timeValues;
    ObjectSlot<ObjResvConfirm> m_resvConfirm;
    ObjectSlot<ObjScope> m_scope;
    PolicyDataList m_policyData;
    ObjectSlot<ObjS2LSubLsp> m_s2lView;
    ObjectSlot<ObjLabel> m_labelView;
};

class ResvTear : public ReservationMessage {
public:
    ResvTear() : ReservationMessage(kTypeResvTear) {}
    ResvTear(const ResvTear& other) : ReservationMessage(other) { CopySlots(other); }
    ResvTear& operator=(const ResvTear& other) { return AssignMessage<ReservationMessage>(*this, other); }
    ~ResvTear() override = default;

    std::string GetName() override { return "ResvTear"; }
    uint8_t GetSessionType() override { return GetObjectCType(m_session.get()); }
    bool GetObjects(ObjectRefs& list) override;
    bool SetObjects(ObjectList& list) override;
    void Reset();
    // Copies of the other's own slots (its base part is not copied).
    void CopySlots(const ResvTear& other);

    ObjSession* GetSession() const { return m_session.get(); }
    void SetRsvpHop(const ObjNextHop& hop) { ObjNextHop::AssignCopy(m_hop, &hop); }
    ObjNextHop* GetRsvpHop() const { return m_hop.get(); }
    void SetScope(const ObjScope& scope) { ObjScope::AssignCopy(m_scope, &scope); }
    ObjScope* GetScope() const { return m_scope.get(); }
    ObjStyle* GetStyle() const { return m_style.get(); }

private:
    ObjectSlot<ObjNextHop> m_hop;
    ObjectSlot<ObjScope> m_scope;
};

class ResvErr : public ReservationMessage {
public:
    ResvErr() : ReservationMessage(kTypeResvErr) {}
    ResvErr(const ResvErr& other) : ReservationMessage(other) { CopySlots(other); }
    ResvErr& operator=(const ResvErr& other) { return AssignMessage<ReservationMessage>(*this, other); }
    ~ResvErr() override = default;

    std::string GetName() override { return "ResvErr"; }
    uint8_t GetSessionType() override { return GetObjectCType(m_session.get()); }
    bool GetObjects(ObjectRefs& list) override;
    bool SetObjects(ObjectList& list) override;
    void Reset();
    // Copies of the other's own slots (its base part is not copied).
    void CopySlots(const ResvErr& other);
    // The held descriptor, nothing made.
    WFFlowDescriptor* GetFlowDescriptor() override { return m_flow.get(); }

    ObjSession* GetSession() const { return m_session.get(); }
    void SetRsvpHop(const ObjNextHop& hop) { ObjNextHop::AssignCopy(m_hop, &hop); }
    ObjNextHop* GetRsvpHop() const { return m_hop.get(); }
    void SetErrorSpec(const ObjErrorSpec& error) { ObjErrorSpec::AssignCopy(m_errorSpec, &error); }
    ObjErrorSpec* GetErrorSpec() const { return m_errorSpec.get(); }
    template <class T>
    T* GetErrorSpecAs() const
    {
        return dynamic_cast<T*>(m_errorSpec.get());
    }
    void SetScope(const ObjScope& scope) { ObjScope::AssignCopy(m_scope, &scope); }
    ObjScope* GetScope() const { return m_scope.get(); }
    ObjStyle* GetStyle() const { return m_style.get(); }
    void AddPolicyData(const ObjPolicyData& policy) { m_policyData.push_back(std::make_unique<ObjPolicyData>(policy)); }
    ObjPolicyData* GetPolicyData(unsigned n) const { return n < m_policyData.size() ? m_policyData[n].get() : nullptr; }

private:
    ObjectSlot<ObjNextHop> m_hop;
    std::unique_ptr<ObjErrorSpec> m_errorSpec;
    ObjectSlot<ObjScope> m_scope;
    PolicyDataList m_policyData;
};

class ResvConf : public ReservationMessage {
public:
    ResvConf() : ReservationMessage(kTypeResvConf) {}
    ResvConf(const ResvConf& other) : ReservationMessage(other) { CopySlots(other); }
    ResvConf& operator=(const ResvConf& other) { return AssignMessage<ReservationMessage>(*this, other); }
    ~ResvConf() override = default;

    std::string GetName() override { return "ResvConf"; }
    uint8_t GetSessionType() override { return GetObjectCType(GetSession()); }
    bool GetObjects(ObjectRefs& list) override;
    bool SetObjects(ObjectList& list) override;
    // SESSION, ERROR_SPEC and STYLE, then the flow descriptor's check.
    bool Validate() override;
    void Reset();
    // Copies of the other's own slots (its base part is not copied).
    void CopySlots(const ResvConf& other);

    ObjSession* GetSession() { return HoldFromIndex(*this, kClassSession, m_session); }
    // Null leaves none.
    void SetErrorSpec(const ObjErrorSpec* error) { ObjErrorSpec::AssignCopy(m_errorSpec, error); }
    ObjErrorSpec* GetErrorSpec() { return HoldFromIndex(*this, kClassErrorSpec, m_errorSpec); }
    template <class T>
    T* GetErrorSpecAs()
    {
        return dynamic_cast<T*>(GetErrorSpec());
    }
    void SetResvConfirm(const ObjResvConfirm& confirm) { AssignCopyOf(m_resvConfirm, &confirm); }
    ObjResvConfirm* GetResvConfirm() { return HoldFromIndex(*this, kClassResvConfirm, m_resvConfirm); }
    ObjStyle* GetStyle() { return HoldFromIndex(*this, kClassStyle, m_style); }

private:
    std::unique_ptr<ObjErrorSpec> m_errorSpec;
    ObjectSlot<ObjResvConfirm> m_resvConfirm;
};

}  // namespace ERSVP
