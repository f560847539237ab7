// The neighbour's half of refresh reduction (RFC 2961): summary refresh of
// both tables' states, the answer to a received Srefresh, Ack and NACK
// processing and the acknowledgement of received Message-IDs.
#include <memory>
#include <vector>

#include "eEventDataMessageId.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPMessageIdAck.h"
#include "eRSVPNeighbor.h"
#include "eRSVPNeighborSharedFlags.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPRefreshMessages.h"
#include "eTrace.h"

namespace ERSVP {

void Neighbor::SrefreshTick()
{
    if (!RefreshReductionEnabled()) {
        // The housekeeping tick starts it again once it is back on.
        m_srefreshIdle = true;
        return;
    }
    // RFC 2961, 5: summary refreshes only toward a capable peer.
    if (m_flags->IsPeerCapable()) {
        SendSrefresh();
    }
    StartTimer(kTimerSrefresh, m_pair.GetSummaryRefreshInterval());
    m_srefreshIdle = false;
}

void Neighbor::MoveIdListItems(std::list<IdListItem>& from, std::list<IdListItem>& to, unsigned count)
{
    to.clear();
    auto end = from.begin();
    for (unsigned n = 0; n < count && end != from.end(); ++n) {
        ++end;
    }
    to.splice(to.end(), from, from.begin(), end);
}

void Neighbor::BuildSrefreshMessages(std::list<SRefresh>& out)
{
    std::list<IdListItem> ids;
    m_tables->CollectRefreshIds(ids);
    std::list<IdListItem> batch;
    while (!ids.empty()) {
        SRefresh message;
        message.SetFlag(Message::kFlagRefreshReductionCapable);
        MoveIdListItems(ids, batch, kIdsPerSrefresh);
        std::vector<const IdListItem*> items;
        items.reserve(batch.size());
        for (const IdListItem& item : batch) {
            items.push_back(&item);
        }
        auto list = std::make_unique<ObjMessageIdList>();
        list->SetItems(items);
        list->SetEpoch(m_epoch);
        list->SetFlags(0);
        SRefresh::IdLists lists;
        lists.push_back(std::move(list));
        message.SetMessageIdLists(lists);
        out.push_back(message);
    }
}

void Neighbor::SendSrefresh()
{
    std::list<SRefresh> messages;
    BuildSrefreshMessages(messages);
    if (!messages.empty()) {
        Trace(6, "Sending SRefresh for Neighbor Pair: " + PairText(m_pair) + "\n");
        for (SRefresh& message : messages) {
            SendMessage(message);
        }
    }
    const int sent = static_cast<int>(messages.size());
    ReportStatistic(kStatSrefreshTx, sent);
    AddCounter(kCounterSrefreshTx, sent);
}

namespace {

// One Ack message holds at most this many 12-byte MESSAGE_ID_NACKs and still
// fits the 16-bit message length.
constexpr unsigned kNacksPerAck = (Message::kMaxLength - Message::kHeaderLength) / 12;

}  // namespace

void Neighbor::ProcessSrefresh(SRefresh& message)
{
    std::unique_ptr<Ack> ack;
    unsigned inAck = 0;
    int nacks = 0;
    for (const std::unique_ptr<ObjMessageIdList>& list : message.GetMessageIdLists()) {
        // Only plain ids are refreshed; source and multicast lists are not.
        std::vector<IdListItem> items;
        list->GetIdItems(items);
        for (const IdListItem& item : items) {
            const uint32_t id = item.GetMessageId();
            if (IsTraceEnabled(7)) {
                Trace(7, "Id: " + std::to_string(id) + " being refreshed\n");
            }
            if (m_tables->RefreshByMessageId(id)) {
                continue;
            }
            // RFC 2961, 5.4: an unknown id is NACKed in the sender's epoch,
            // every NACK of one Srefresh in one Ack.
            // A Srefresh can list more unknown ids than one Ack can NACK:
            // the rest go in further Acks rather than none at all.
            if (ack && inAck == kNacksPerAck) {
                SendMessage(*ack);
                ack.reset();
            }
            if (!ack) {
                inAck = 0;
                ack = std::make_unique<Ack>();
                if (RefreshReductionEnabled()) {
                    ack->SetFlag(Message::kFlagRefreshReductionCapable);
                }
            }
            ObjMessageIdAck nack;
            nack.SetCType(ObjMessageIdAck::kCTypeNack);
            nack.SetMessageId(id);
            nack.SetEpoch(list->GetEpoch());
            nack.SetFlags(0);
            ack->AddMessageIdAck(nack);
            ++inAck;
            ++nacks;
            if (IsTraceEnabled(7)) {
                Trace(7, "Id: " + std::to_string(id) + " going to be NACKed\n");
            }
        }
    }
    if (nacks != 0) {
        ReportStatistic(kStatNacksTx, nacks);
        AddCounter(kCounterNacksTx, nacks);
    }
    if (ack) {
        SendMessage(*ack);
    }
}

namespace {

// An ACK is only counted; a NACK asks for the named state again.
void Tally(const ObjMessageIdAck& object, NeighborTables& tables, int& acks, int& nacks)
{
    if (object.GetCType() == ObjMessageIdAck::kCTypeAck) {
        ++acks;
    } else if (object.GetCType() == ObjMessageIdAck::kCTypeNack) {
        ++nacks;
        tables.HandleNack(object.GetMessageId());
    }
}

}  // namespace

void Neighbor::ReportAckCounts(int acks, int nacks)
{
    if (acks != 0) {
        ReportStatistic(kStatAcksRx, acks);
        AddCounter(kCounterAcksRx, acks);
    }
    if (nacks != 0) {
        ReportStatistic(kStatNacksRx, nacks);
        AddCounter(kCounterNacksRx, nacks);
    }
}

void Neighbor::ProcessMessageIdAcks(Message& message)
{
    int acks = 0;
    int nacks = 0;
    for (unsigned n = 0;; ++n) {
        ObjMessageIdAck* object = message.GetMessageIdAck(n);
        if (object == nullptr) {
            break;
        }
        Tally(*object, *m_tables, acks, nacks);
    }
    ReportAckCounts(acks, nacks);
}

void Neighbor::ProcessAckList(Ack& message)
{
    int acks = 0;
    int nacks = 0;
    for (const std::unique_ptr<ObjMessageIdAck>& object : message.GetMessageIdAcks()) {
        Tally(*object, *m_tables, acks, nacks);
    }
    ReportAckCounts(acks, nacks);
}

void Neighbor::AckMessageId(const EEventDataMessageId& data)
{
    if (!RefreshReductionEnabled() || m_pair.GetSummaryRefreshInterval() == 0) {
        return;
    }
    // RFC 2961, 4.4: each acknowledged id in an Ack of its own, at once.
    Ack ack;
    std::string trace;
    BuildMessageIdAck(data, ack, trace);
    if (IsTraceEnabled(5)) Trace(5, trace);
    ReportStatistic(kStatAcksTx, 1);
    AddCounter(kCounterAcksTx, 1);
    SendMessage(ack);
}

}  // namespace ERSVP
