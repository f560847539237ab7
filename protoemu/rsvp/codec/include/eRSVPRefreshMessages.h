// The refresh-reduction messages of RFC 2961: Srefresh (type 15, section
// 5), which refreshes states by their message ids in MESSAGE_ID_LIST
// objects, and Ack (type 13, section 4), which carries MESSAGE_ID_ACK and
// MESSAGE_ID_NACK objects.
#pragma once

#include <memory>
#include <vector>

#include "eRSVPMessage.h"
#include "eRSVPObjMessageId.h"

namespace ERSVP {

class SRefresh : public Message {
public:
    using IdLists = std::vector<std::unique_ptr<ObjMessageIdList>>;

    SRefresh() : Message(kTypeSRefresh) {}
    SRefresh(const SRefresh& other) : Message(other) { CopySlots(other); }
    SRefresh& operator=(const SRefresh& other) { return AssignMessage<Message>(*this, other); }
    // Copies of the other's own objects (its base part is not copied).
    void CopySlots(const SRefresh& other);

    std::string GetName() override { return "SRefresh"; }
    uint8_t GetSessionType() override { return 0; }
    bool GetObjects(ObjectRefs& list) override;
    // Takes nothing: the lists stay in the message's index, where
    // GetMessageIdLists finds them.
    bool SetObjects(ObjectList&) override { return false; }
    // At least one MESSAGE_ID_LIST.
    bool Validate() override;

    // The lists; of a received message, filled from its index on first use.
    const IdLists& GetMessageIdLists();
    void SetMessageIdLists(const IdLists& lists);
    void ClearMessageIdLists() { m_lists.clear(); }

private:
    IdLists m_lists;
};

class Ack : public Message {
public:
    using Acks = std::vector<std::unique_ptr<ObjMessageIdAck>>;

    Ack() : Message(kTypeAck) {}
    Ack(const Ack& other) : Message(other) { CopySlots(other); }
    Ack& operator=(const Ack& other) { return AssignMessage<Message>(*this, other); }
    // Copies of the other's own objects (its base part is not copied).
    void CopySlots(const Ack& other);

    std::string GetName() override { return "Ack"; }
    uint8_t GetSessionType() override { return 0; }
    bool GetObjects(ObjectRefs& list) override;
    bool SetObjects(ObjectList& list) override;

    // Appends a copy of an ACK or a NACK.
    void AddMessageIdAck(const ObjMessageIdAck& ack);
    // The ACKs and NACKs; of a received message, filled from its index on
    // first use.
    const Acks& GetMessageIdAcks();
    void SetMessageIdAcks(const Acks& acks);
    void ClearMessageIdAcks() { m_acks.clear(); }

private:
    Acks m_acks;
};

}  // namespace ERSVP
