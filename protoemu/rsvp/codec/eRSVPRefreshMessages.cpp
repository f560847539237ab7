#include "eRSVPRefreshMessages.h"

namespace ERSVP {

namespace {

// A deep copy of a list of owned objects.
template <class T>
void CopyOwnedObjects(std::vector<std::unique_ptr<T>>& target, const std::vector<std::unique_ptr<T>>& source)
{
    if (&target == &source) return;
    std::vector<std::unique_ptr<T>> copies;
    for (const auto& object : source) copies.push_back(std::make_unique<T>(*object));
    target = std::move(copies);
}

// Of a received message, copies of every object of a class that decodes
// as a T, in index order.
template <class T>
void FillFromIndex(const Message& message, uint8_t classNum, std::vector<std::unique_ptr<T>>& out)
{
    for (const IndexRecord& record : message.GetIndex()) {
        if (record.classNum != classNum) continue;
        std::unique_ptr<Object> object = Object::DecodeIndexed(message.GetRawBody(), record);
        if (const auto* one = dynamic_cast<const T*>(object.get())) out.push_back(std::make_unique<T>(*one));
    }
}

}  // namespace

// --- Srefresh ---------------------------------------------------------------------

void SRefresh::CopySlots(const SRefresh& other)
{
    CopyOwnedObjects(m_lists, other.m_lists);
}

bool SRefresh::GetObjects(ObjectRefs& list)
{
    const bool base = Message::GetObjects(list);
    for (const auto& ids : m_lists) Object::AppendIfIncluded(list, ids.get());
    return base;
}

bool SRefresh::Validate()
{
    return Message::Validate() && HasObject(kClassMessageIdList);
}

const SRefresh::IdLists& SRefresh::GetMessageIdLists()
{
    if (m_lists.empty()) FillFromIndex(*this, kClassMessageIdList, m_lists);
    return m_lists;
}

void SRefresh::SetMessageIdLists(const IdLists& lists)
{
    CopyOwnedObjects(m_lists, lists);
}

// --- Ack ----------------------------------------------------------------------------

void Ack::CopySlots(const Ack& other)
{
    CopyOwnedObjects(m_acks, other.m_acks);
}

bool Ack::GetObjects(ObjectRefs& list)
{
    const bool base = Message::GetObjects(list);
    for (const auto& ack : m_acks) Object::AppendIfIncluded(list, ack.get());
    return base;
}

bool Ack::SetObjects(ObjectList& list)
{
    m_acks.clear();
    const bool base = Message::SetObjects(list);
    for (auto it = list.begin(); it != list.end();) {
        if (const auto* ack = dynamic_cast<const ObjMessageIdAck*>(it->get())) {
            m_acks.push_back(std::make_unique<ObjMessageIdAck>(*ack));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    return base;
}

void Ack::AddMessageIdAck(const ObjMessageIdAck& ack)
{
    m_acks.push_back(std::make_unique<ObjMessageIdAck>(ack));
}

const Ack::Acks& Ack::GetMessageIdAcks()
{
    if (m_acks.empty()) FillFromIndex(*this, kClassMessageIdAck, m_acks);
    return m_acks;
}

void Ack::SetMessageIdAcks(const Acks& acks)
{
    CopyOwnedObjects(m_acks, acks);
}

}  // namespace ERSVP
