// ERSVP::IncomingIdMap: the Message-IDs the neighbour put into the messages
// that hold one table's records (RFC 2961, 4.2), so that an Srefresh naming
// an id refreshes every record listed under it. Shared by the ingress table
// (its senders, listed by the Resvs) and the egress table (its reservations,
// listed by the Paths). The owning table's lock guards it.
//
// Traits name the record's fields: Listed(record) (bool&), Key(record) (the
// SENDER_TEMPLATE or FILTER_SPEC), Text(record), and kWhat ("Sender" or
// "Reservation").
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>

#include "eRSVPObjMessageId.h"

namespace ERSVP {

template <class Record, class Traits>
class IncomingIdMap {
public:
    using Lists = std::map<uint32_t, std::list<Record*>>;
    using TraceSink = std::function<void(const std::string&)>;

    // A received message's MESSAGE_ID (or none) for a record seen first.
    void Add(const ObjMessageId* messageId, Record& record, const TraceSink& trace)
    {
        if (messageId == nullptr) {
            Remove(record, trace);
            return;
        }
        const uint32_t id = messageId->GetMessageId();
        std::list<Record*>& list = m_lists[id];
        for (Record* listed : list) {
            if (Traits::Key(*listed) == Traits::Key(record)) {
                Traits::Listed(record) = listed == &record;
                return;
            }
        }
        Traits::Listed(record) = true;
        record.incomingMessageId = id;
        list.push_back(&record);
        if (trace) trace(" Added Message ID = " + std::to_string(id) + "\n");
    }

    // A later message of a listed record: a new id means new state (RFC
    // 2961, 4.3), and the record moves to the new id's list.
    void Update(const ObjMessageId* messageId, Record& record, const TraceSink& trace)
    {
        if (messageId == nullptr) {
            Remove(record, trace);
            return;
        }
        if (!Traits::Listed(record)) {
            Add(messageId, record, trace);
            return;
        }
        const uint32_t old = record.incomingMessageId;
        if (messageId->GetMessageId() == old) {
            return;
        }
        Remove(record, trace);
        Add(messageId, record, trace);
        if (trace) {
            trace(" Message Id change detected :\n Old Message ID = " + std::to_string(old) +
                  "\n New message Id = " + std::to_string(messageId->GetMessageId()) + "\n");
        }
    }

    void Remove(Record& record, const TraceSink& trace)
    {
        if (!Traits::Listed(record)) {
            return;
        }
        Traits::Listed(record) = false;
        auto it = m_lists.find(record.incomingMessageId);
        if (it == m_lists.end()) {
            return;
        }
        // The record itself: records of other sessions may have an equal
        // sender template.
        std::list<Record*>& list = it->second;
        for (auto listed = list.begin(); listed != list.end(); ++listed) {
            if (*listed == &record) {
                if (trace) {
                    trace(std::string(" Message Id getting removed for ") + Traits::kWhat + " :\n" +
                          Traits::Text(record) + "\n");
                }
                list.erase(listed);
                break;
            }
        }
        if (list.empty()) {
            m_lists.erase(it);
        }
    }

    // The records an Srefresh's id names; null when the id is unknown.
    std::list<Record*>* Find(uint32_t id)
    {
        auto it = m_lists.find(id);
        return it == m_lists.end() ? nullptr : &it->second;
    }

    void Clear()
    {
        for (auto& [id, list] : m_lists) {
            for (Record* record : list) Traits::Listed(*record) = false;
        }
        m_lists.clear();
    }

    const Lists& GetLists() const { return m_lists; }

private:
    Lists m_lists;
};

}  // namespace ERSVP
