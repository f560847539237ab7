// What the RSVP message fuzz targets read of every decoded message: the
// base's getters, the index, and each message kind's own getters, flow
// descriptors and sender descriptors, as the engine reads them; and the
// oracle of the message and object codecs.
#pragma once

#include <optional>

#include "fuzz_support.h"

#include "eRSVPBundle.h"
#include "eRSVPHelloMessage.h"
#include "eRSVPMessage.h"
#include "eRSVPPathMessages.h"
#include "eRSVPRefreshMessages.h"
#include "eRSVPResvMessages.h"

namespace fuzz_rsvp {

// A message at the start of the bytes, its header checked by the message
// decoder and its body decoded eagerly into a message of its kind, and
// encoded again; nothing when the decoder refuses it or it cannot be
// written (a mandatory object missing).
inline std::optional<EmProto_EBlob> ReencodeMessage(const EmProto_EBlob& blob)
{
    std::unique_ptr<ERSVP::Message> header;
    ERSVP::Message::DecodeMessage(blob, 0, header, nullptr);
    if (!header) return std::nullopt;
    std::unique_ptr<ERSVP::Message> m = ERSVP::Message::CreateMessage(header->GetType());
    if (!m) return std::nullopt;
    m->SetTTL(header->GetTTL());
    m->SetFlag(header->GetFlags());
    m->SetBodyLength(header->GetBodyLength());
    m->Decode(blob, ERSVP::Message::kHeaderLength, nullptr);
    EmProto_EBlob out;
    const uint32_t written = m->Encode(out, 0);
    if (written == 0) return std::nullopt;
    return fuzz_support::Written(out, written);
}

// An object at `at`, decoded and encoded again.
inline std::optional<EmProto_EBlob> ReencodeObject(const EmProto_EBlob& blob, uint32_t at = 0)
{
    std::unique_ptr<ERSVP::Object> object;
    ERSVP::Object::DecodeObject(blob, at, object, nullptr);
    if (!object) return std::nullopt;
    EmProto_EBlob out;
    out.SetCapacity(object->GetLength(), false);
    const uint32_t written = object->Encode(out, 0);
    return fuzz_support::Written(out, written);
}

// The receive path's walk over the sub-messages of a Bundle of `length` bytes.
inline void WalkBundle(const EmProto_EBlob& blob, uint32_t length)
{
    bool capable = false;
    uint32_t offset = ERSVP::Message::PeekRefreshReductionCapable(blob, 0, length, capable);
    for (unsigned steps = 0; offset != 0 && steps < 4096; ++steps) {
        const uint32_t step = ERSVP::Message::GetSubMessageStep(offset, blob, 0, length);
        if (step == 0) break;
        offset += step;
    }
}

inline void ReadSender(ERSVP::SenderDescriptor& sender)
{
    (void)sender.GetSenderTemplate();
    (void)sender.GetSenderTSpecCType();
    (void)sender.CloneIntServSenderTSpec();
    (void)sender.GetAdSpec();
    (void)sender.GetRecordRoute();
    (void)sender.GetRecoveryLabel();
}

inline void ReadFlowDescriptor(ERSVP::ReservationMessage& m)
{
    ERSVP::WFFlowDescriptor* flow = m.GetFlowDescriptor();
    if (flow == nullptr) return;
    (void)flow->GetFlowSpecCType();
    (void)flow->Validate();
    if (auto* se = m.GetSEFlowDescriptor()) {
        for (unsigned n = 0; n < se->GetEntryCount(); ++n) (void)se->GetEntry(n)->GetS2LSubLspFlowDescriptor(0);
    }
    if (auto* ff = m.GetFFFlowDescriptor()) {
        (void)ff->GetFilterSpec();
        (void)ff->GetLabel();
        (void)ff->GetRecordRoute();
        const ERSVP::S2LSubLspFlowDescriptor* d = nullptr;
        for (unsigned n = 0; ff->GetS2LEntry(n, d) == 0; ++n) (void)d->GetSecondaryRecordRoute();
        const ERSVP::FFFlowDescriptor::SenderEntry* entry = nullptr;
        for (unsigned n = 0; ff->GetEntry(n, entry) == 0; ++n) (void)entry->GetFlowSpec();
    }
    std::unique_ptr<ERSVP::WFFlowDescriptor> clone(flow->Clone());
    (void)clone->CopyFrom(flow);
}

inline void ReadEverything(ERSVP::Message& m)
{
    (void)m.GetName();
    (void)m.ToString();
    (void)m.GetSessionType();
    (void)m.GetRefreshPeriod();
    (void)m.GetMessageId();
    for (unsigned n = 0; m.GetMessageIdAck(n) != nullptr; ++n) {
    }
    for (const ERSVP::IndexRecord& record : m.GetIndex()) {
        if (std::unique_ptr<ERSVP::Object> object = m.FindObject(record.classNum)) {
            (void)object->ToString();
        }
    }
    if (auto* hello = dynamic_cast<ERSVP::Hello*>(&m)) {
        ERSVP::ObjHello request;
        ERSVP::ObjHelloAck ack;
        ERSVP::ObjRestartCapability cap;
        hello->GetHelloRequest(request);
        hello->GetHelloAck(ack);
        hello->GetRestartCapability(cap);
    }
    if (auto* refresh = dynamic_cast<ERSVP::SRefresh*>(&m)) {
        for (const auto& list : refresh->GetMessageIdLists()) (void)list->ToString();
    }
    if (auto* ack = dynamic_cast<ERSVP::Ack*>(&m)) {
        for (const auto& one : ack->GetMessageIdAcks()) (void)one->ToString();
    }
    if (auto* path = dynamic_cast<ERSVP::Path*>(&m)) {
        (void)path->CloneSession();
        (void)path->GetRsvpHop();
        (void)path->GetTimeValues();
        (void)path->GetExplicitRoute();
        (void)path->GetLabelRequestCType();
        (void)path->GetSessionAttributeRA();
        ERSVP::ObjFastReroute frr;
        path->GetFastReroute(frr);
        for (unsigned n = 0; path->GetPolicyData(n) != nullptr; ++n) {
        }
        ERSVP::Path copy(*path);
        (void)copy.GetSession();
    }
    if (auto* err = dynamic_cast<ERSVP::PathErr*>(&m)) {
        (void)err->GetErrorCode();
        (void)err->GetErrorValue();
    }
    if (auto* sender = dynamic_cast<ERSVP::SenderMessage*>(&m)) {
        ReadSender(sender->GetSenderDescriptor());
        (void)sender->GetS2LSubLspDescriptorList().GetDescriptors();
    }
    if (auto* resv = dynamic_cast<ERSVP::Resv*>(&m)) {
        (void)resv->GetSession();
        (void)resv->GetRsvpHop();
        (void)resv->GetTimeValues();
        (void)resv->GetResvConfirm();
        (void)resv->GetScope();
        (void)resv->GetS2LSubLsp();
        (void)resv->GetLabel();
        for (unsigned n = 0; resv->GetPolicyData(n) != nullptr; ++n) {
        }
        ERSVP::Resv copy(*resv);
        ReadFlowDescriptor(copy);
    }
    if (auto* conf = dynamic_cast<ERSVP::ResvConf*>(&m)) {
        (void)conf->GetErrorSpec();
        (void)conf->GetResvConfirm();
    }
    if (auto* reservation = dynamic_cast<ERSVP::ReservationMessage*>(&m)) ReadFlowDescriptor(*reservation);
    ERSVP::ObjectList objects;
    m.DecodeAllObjects(objects);
}

// A message at the start of the bytes as the receive path and a Bundle
// read it: decoded by the message decoder into its body's index, every
// object read as the engine reads it (which loads what its encoder then
// writes), and encoded again. The eager decoder is no oracle for these: a
// Srefresh takes nothing from it, its lists staying in the index.
inline std::optional<EmProto_EBlob> ReencodeReadMessage(const EmProto_EBlob& blob)
{
    std::unique_ptr<ERSVP::Message> m;
    ERSVP::Message::DecodeMessage(blob, 0, m, nullptr);
    if (!m) return std::nullopt;
    ReadEverything(*m);
    EmProto_EBlob out;
    const uint32_t written = m->Encode(out, 0);
    if (written == 0) return std::nullopt;
    return fuzz_support::Written(out, written);
}

}  // namespace fuzz_rsvp
