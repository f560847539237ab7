// The clients' requests of the IS-IS handler: learned information as
// records in archive form (54) or as tables (101), and TRILL OAM pings (55)
// with the report of their results. Archive replies carry at most 1500
// records each and every request ends with an empty closing reply.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eArchive.h"
#include "eCPFMessaging.h"
#include "eISISClv.h"
#include "eISISClvPrefix.h"
#include "eISISLayer2Clv.h"
#include "eISISLearnedInfoSupport.h"
#include "eISISLinkStateDB.h"
#include "eISISProtocol.h"
#include "eISISProtocolHandler.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISSpbInstanceRecord.h"
#include "eISISStateMachine.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eTrace.h"

using EmProto_eHal::ECPFEmLearnedInfoDB;

namespace {

EmProto_EArchive LearnedRequestArchive(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(data, false);
    return ar;
}

uint32_t LearnedNow()
{
    return static_cast<uint32_t>(EGetTickCount());
}

// When the system has no entry, the result is empty and the two out values are left untouched, so
// callers must pass variables that already hold what they want in that case. The flag comes from
// the entry's pointToPoint.
std::string LearnedHostName(const EISISLinkStateDB& db, const EIsisRouterId& id, uint32_t* circuitId = nullptr,
                            bool* hasCircuitId = nullptr) EM_REQUIRES(db.lsdbLock)
{
    const auto found = db.hostNames.find(id);
    if (found == db.hostNames.end()) return std::string();
    if (circuitId != nullptr) *circuitId = found->second.extendedCircuitId;
    if (hasCircuitId != nullptr) *hasCircuitId = found->second.pointToPoint;
    return found->second.hostName;
}

// The replies of a type-54 request wait here while its walks hold a
// database's lsdbLock, and leave in order once the request is done: the
// host may act on a reply at once, on this thread, and what it asks then
// must not find the lock held.
class LearnedOutbox {
public:
    using Send = std::function<void(const EmProto_EBlob&, const EmProto_eHal::EmProto_EClientID&)>;
    // Outboxes can nest on a thread: the new one takes over as current and remembers the one it
    // replaced, to be put back at the end.
    explicit LearnedOutbox(Send send) : m_send(std::move(send)), m_outer(s_current) { s_current = this; }
    // The outer outbox is made current again before the first send. A request that a send sets off
    // on this thread then finds this outbox no longer current, and nothing is added to the list
    // while it is being walked.
    ~LearnedOutbox()
    {
        s_current = m_outer;
        for (const auto& [bytes, client] : m_replies) m_send(bytes, client);
    }
    // The current pointer holds this object's address, so a copy would not be the one that
    // collects.
    LearnedOutbox(const LearnedOutbox&) = delete;
    LearnedOutbox& operator=(const LearnedOutbox&) = delete;

    // The outbox of the request this thread serves, or none.
    static LearnedOutbox* Current() { return s_current; }
    // Keeps the order of arrival, which is the order in which the destructor sends.
    void Keep(const EmProto_EBlob& bytes, const EmProto_eHal::EmProto_EClientID& client)
    {
        m_replies.emplace_back(bytes, client);
    }

private:
    Send m_send;
    // Null for the outermost request on the thread.
    LearnedOutbox* m_outer;
    std::vector<std::pair<EmProto_EBlob, EmProto_eHal::EmProto_EClientID>> m_replies;
    // One per thread, so that requests served on different threads do not mix their replies.
    static thread_local LearnedOutbox* s_current;
};

thread_local LearnedOutbox* LearnedOutbox::s_current = nullptr;

// The archive reply of a type-54 request being built: the entries counted
// since the last send, across every kind.
struct LearnedBatch {
    // References to the locals and arguments of ProcessGetISISLearnedInfo; the batch lives no
    // longer than that call.
    EISISProtocolHandler& handler;
    const EmProto_EComponentId& router;
    const EmProto_eHal::EmProto_EClientID& client;
    EISISLearnedInfo& reply;
    // Shared by groups and MAC reachability, because both fill the same reply and the limit holds
    // for the reply as a whole.
    unsigned count = 0;

    // One more entry; true when it filled the reply, which `flush` then
    // completes with the list being collected before it goes.
    template <class Flush>
    bool Count(Flush flush)
    {
        // With a limit of 1500, entry 1499 returns false and entry 1500 completes the reply. The
        // order matters: `flush` puts the pending list into the reply, the reply is serialised,
        // and only then is it cleared. True tells the caller that its pending list has gone too.
        if (++count < EISISProtocolHandler::kLearnedBatch) return false;
        flush();
        handler.SendLearnedInfoReply(router, reply, client);
        reply.Clear();
        count = 0;
        return true;
    }
};

// The records of one kind for a type-54 reply: a full reply goes out before
// the next record joins, the rest once the walk is over.
template <class Record>
class LearnedRecordBatch {
public:
    using Send = std::function<void(const std::vector<Record>&)>;
    // The callback gets the full list and must be done with it when it returns, because the list
    // is cleared right after.
    explicit LearnedRecordBatch(Send send) : m_send(std::move(send)) {}

    void Add(const Record& record)
    {
        // Sends before adding, not after, so a list that is exactly full waits for Finish. With a
        // limit of 1500, 1500 records make one reply and 1501 make two, of 1500 and 1; no empty
        // reply trails behind.
        if (m_records.size() >= EISISProtocolHandler::kLearnedBatch) Flush();
        m_records.push_back(record);
    }
    // The rest goes; with nothing left, only when `evenEmpty`.
    void Finish(bool evenEmpty = false)
    {
        // Callers must end their walk with this, since the destructor does not send what is left.
        if (!m_records.empty() || evenEmpty) Flush();
    }

private:
    void Flush()
    {
        m_send(m_records);
        m_records.clear();
    }

    Send m_send;
    std::vector<Record> m_records;
};

// The two overloads let CollectGroupKind serve IP and MAC groups alike, whose address fields have
// different names.
void SetGroupAddress(EISISLearnedIPGroup& group, const EISISIPGroupRecord& record)
{
    group.group = record.group;
}

void SetGroupAddress(EISISLearnedMACGroup& group, const EISISMACGroupRecord& record)
{
    group.groupMac = record.group;
}

// One entry per group of the sub-CLVs of one kind, each source counted (a
// group without sources counts one); a group cut by a send goes on in a
// further entry. What is left when the kind is done joins the reply,
// unless the last count sent it.
template <class Entry, class Subs, class Append>
void CollectGroupKind(const Subs& subs, const Entry& head, LearnedBatch& batch, Append append)
{
    // Entries started but not yet in the reply. `flush` hands them over and empties the list, both
    // when the batch is full and at the end.
    std::vector<Entry> pending;
    bool sent = false;
    auto flush = [&]() {
        append(pending);
        pending.clear();
    };
    for (const auto& sub : subs) {
        for (const auto& record : sub.records) {
            // Opens an entry with a copy of the LSP's head and this group's VLAN and address,
            // still without sources. It is called again when a send has cut the group.
            auto start = [&]() {
                Entry entry = head;
                entry.groups.emplace_back();
                entry.groups.back().topology = sub.vlan;
                SetGroupAddress(entry.groups.back(), record);
                pending.push_back(entry);
            };
            start();
            if (record.sources.empty()) {
                // Counted although nothing was added to its sources, so that groups without
                // sources fill a reply as well.
                sent = batch.Count(flush);
                continue;
            }
            for (const auto& source : record.sources) {
                // Empty here means that the last source completed a reply. With 1498 counted and a
                // group of three sources, the second source sends the reply and the third opens a
                // new entry for the same group.
                if (pending.empty()) start();
                pending.back().groups.back().sources.push_back(source);
                sent = batch.Count(flush);
            }
        }
    }
    // `sent` tells about the last count only. If that one sent the reply, the pending list is
    // already empty and there is nothing to hand over.
    if (!sent) flush();
}

// The fields that all entries of one LSP share; CollectGroupKind copies the result into each entry
// it opens.
template <class Entry>
Entry GroupHead(const EIsisLspId& id, uint32_t age, uint32_t sequence, const std::string& host)
{
    Entry head;
    head.lspId = id;
    head.ageSeconds = age;
    head.lspValue = sequence;
    head.hostName = host;
    return head;
}

// Goes through the LSPs once and asks each group address CLV for the kinds the flags name. The
// kinds share one batch, so a reply can hold MAC, IPv4 and IPv6 groups together and still keeps to
// the limit.
void CollectGroups(EISISLinkStateDB& db, LearnedBatch& batch, uint8_t flags) EM_REQUIRES(db.lsdbLock)
{
    const uint32_t now = LearnedNow();
    for (const auto& idAndContent : db.processedLspContents) {
        const auto& id = idAndContent.first;
        const auto& content = idAndContent.second;
        const EISISBaseLinkState* pdu = content.pdu.Get();
        if (pdu == nullptr) continue;
        const std::string host = LearnedHostName(db, id.GetSystemId());
        const uint32_t age = (now - content.receivedTime) / 1000u;
        const uint32_t sequence = content.sequenceNumber;
        EISISEachClv<EISISGroupAddressClv>(*pdu, 142, [&](const EISISGroupAddressClv& clv) {
            const EISISGroupAddressClv* groups = &clv;
            EISISLearnedInfo& reply = batch.reply;
            if ((flags & EISISLearnedInfo::kMACGroups) != 0) {
                CollectGroupKind(groups->macGroups, GroupHead<EISISLearnedMACGroupLsp>(id, age, sequence, host), batch,
                                 [&](const std::vector<EISISLearnedMACGroupLsp>& list) { reply.SetMACGroups(list); });
            }
            if ((flags & EISISLearnedInfo::kIPv4Groups) != 0) {
                CollectGroupKind(groups->ipv4Groups, GroupHead<EISISLearnedIPGroupLsp>(id, age, sequence, host), batch,
                                 [&](const std::vector<EISISLearnedIPGroupLsp>& list) { reply.SetIPv4Groups(list); });
            }
            if ((flags & EISISLearnedInfo::kIPv6Groups) != 0) {
                CollectGroupKind(groups->ipv6Groups, GroupHead<EISISLearnedIPGroupLsp>(id, age, sequence, host), batch,
                                 [&](const std::vector<EISISLearnedIPGroupLsp>& list) { reply.SetIPv6Groups(list); });
            }
        });
    }
}

// Works like CollectGroupKind, but each MAC address is an entry of its own, so nothing needs to be
// reopened after a send. It goes on counting in the batch that the groups may have partly filled.
void CollectMacReachability(EISISLinkStateDB& db, LearnedBatch& batch) EM_REQUIRES(db.lsdbLock)
{
    const uint32_t now = LearnedNow();
    for (const auto& idAndContent : db.processedLspContents) {
        const auto& id = idAndContent.first;
        const auto& content = idAndContent.second;
        const EISISBaseLinkState* pdu = content.pdu.Get();
        if (pdu == nullptr) continue;
        const std::string host = LearnedHostName(db, id.GetSystemId());
        EISISEachClv<EISISMACReachabilityTLV>(*pdu, 147, [&](const EISISMACReachabilityTLV& clv) {
            const EISISMACReachabilityTLV* macs = &clv;
            std::vector<EISISLearnedMACReachability> pending;
            auto flush = [&]() {
                batch.reply.SetMACReachability(pending);
                pending.clear();
            };
            bool sent = false;
            for (const EmProto_EMACAddress& mac : macs->macs) {
                EISISLearnedMACReachability entry;
                entry.lspId = id;
                entry.ageSeconds = (now - content.receivedTime) / 1000u;
                entry.hostName = host;
                entry.topology = macs->vlan;
                entry.mac = mac;
                entry.lspValue = content.sequenceNumber;
                pending.push_back(entry);
                sent = batch.Count(flush);
            }
            // Hands over the rest of this CLV's addresses; the reply itself stays open for the
            // next CLV or for the caller to send.
            if (!sent) flush();
        });
    }
}

}  // namespace

// Level 1 selects the first suffix and any other number the second. The result is null when the
// state machine found is not a link-state database, and callers test for that.
EISISLinkStateDB* EISISProtocolHandler::FindLevelDatabase(const EmProto_EComponentId& iface, int level)
{
    return dynamic_cast<EISISLinkStateDB*>(FindStateMachine(iface + (level == 1 ? kLevel1Suffix : kLevel2Suffix)));
}

bool EISISProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    // The request readers throw when the data is too short. Catching that here turns it into a
    // trace line, and the result is true on every path, so it says nothing about success.
    try {
        switch (message.GetType()) {
        case kMsgTrillOam:
            TraceText(7, "ISIS ProtocolHandler: Received GetISISTRILLOAMInfo Message\n");
            ProcessGetISISTRILLOAMInfo(message, client);
            break;
        case kMsgCpfLearnedInfo:
            TraceText(7, "CPF ISIS ProtocolHandler: Received GetISISLearnedInfo Message\n");
            ProcessCPFGetISISLearnedInfo(message);
            break;
        case kMsgLearnedInfo:
            TraceText(7, "ISIS ProtocolHandler: Received GetISISLearnedInfo Message\n");
            ProcessGetISISLearnedInfo(message, client);
            break;
        default:
            TraceText(4, "ISIS ProtocolHandler: Received Unknown message of Type (" +
                             std::to_string(message.GetType()) + ")\n");
            break;
        }
    } catch (const std::exception& error) {
        // A request that does not read is not answered.
        TraceText(2, std::string("ISIS client request does not read, not answered: ") + error.what() + "\n");
    }
    return true;
}

void EISISProtocolHandler::SendLearnedInfoReply(const EmProto_EComponentId& router, const EISISLearnedInfo& set,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    // The set is turned into bytes at once, so callers can clear it as soon as this returns. The
    // router goes first and the set after it.
    EmProto_EArchive data;
    data.SetMode(EmProto_EArchive::kModeStoring);
    router.SerializeOut(data);
    set.SerializeOut(data);
    EmProto_EBlob bytes;
    data.GetBlob(bytes);
    // While this thread serves a type-54 request the bytes wait in its outbox. Otherwise, as for
    // ping results sent outside such a request, they leave directly.
    if (LearnedOutbox* outbox = LearnedOutbox::Current()) {
        outbox->Keep(bytes, client);
        return;
    }
    SendLearnedReply(kLearnedReplyType, kLearnedReplySubType, kProtocolName, bytes, client);
}

// --- type 54 ----------------------------------------------------------------------------------

bool EISISProtocolHandler::ProcessGetISISLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                     const EmProto_eHal::EmProto_EClientID& client)
{
    // Another subtype is left without a reply.
    if (message.GetSubType() != kRequestSubType) return false;
    // Read whole: a request cut before its flags would be answered as one
    // that asks for nothing.
    EmProto_EArchive ar = LearnedRequestArchive(message.GetData());
    const auto router = EmProto_ReadWhole<EmProto_EComponentId>(ar);
    const auto flags = EmProto_ReadWhole<uint8_t>(ar);

    // Made before any database lock is taken and destroyed after the last one is released, on the
    // early returns too. Moving it into an inner scope would send replies while a lock is held.
    LearnedOutbox outbox([this](const EmProto_EBlob& bytes, const EmProto_eHal::EmProto_EClientID& to) {
        SendLearnedReply(kLearnedReplyType, kLearnedReplySubType, kProtocolName, bytes, to);
    });
    EISISLearnedInfo reply;
    // Asking for nothing gets just the empty closing reply.
    if (flags == 0) {
        SendLearnedInfoReply(router, reply, client);
        return true;
    }
    EmProto_EComponentId iface;
    // A router without an interface skips the collecting and still gets the closing reply at the
    // end.
    if (FindRouterInterface(router, iface)) {
        EISISLinkStateDB* l1 = FindLevelDatabase(iface, 1);
        EISISLinkStateDB* l2 = FindLevelDatabase(iface, 2);
        // Level 1 gives the mode when it exists, otherwise level 2. Outside mode 0 only the
        // level-1 database is read below.
        const uint8_t mode = l1 != nullptr ? l1->emulationMode : (l2 != nullptr ? l2->emulationMode : 0);
        LearnedBatch batch{*this, router, client, reply};
        if (l1 != nullptr && (mode == 1 || mode == 3)) {
            if ((flags & EISISLearnedInfo::kRBridges) != 0) {
                // With headers only there are no contents to report. The reply is still empty at
                // this point, so it serves as the closing one, and the request ends here with its
                // other flags unanswered.
                if (l1->storeHeadersOnly) {
                    SendLearnedInfoReply(router, reply, client);
                    return false;
                }
                // Taken here because BuildLearnedDceSwitchRecords and CollectLearnedRBridges read
                // the database without locking it themselves.
                EISISLearnedLock hold(*l1);
                if (mode == 1) {
                    // Each VLAN that has a record sends its own replies. The array itself may be
                    // missing, hence the test in the loop condition.
                    for (unsigned vlan = 0; l1->perVlanRecords && vlan < EISISLinkStateDB::kVlanCount; ++vlan) {
                        if (l1->perVlanRecords[vlan] != nullptr) BuildLearnedDceSwitchRecords(*l1, client, router, vlan);
                    }
                } else {
                    CollectLearnedRBridges(*l1, client, router);
                }
            }
            if ((flags & (EISISLearnedInfo::kIPv4Groups | EISISLearnedInfo::kIPv6Groups |
                          EISISLearnedInfo::kMACGroups)) != 0) {
                // The lock is taken anew for each kind of information, so the database can change
                // between the parts of one answer.
                EISISLearnedLock hold(*l1);
                CollectGroups(*l1, batch, flags);
            }
            if (mode == 3 && (flags & EISISLearnedInfo::kMACReachability) != 0) {
                EISISLearnedLock hold(*l1);
                CollectMacReachability(*l1, batch);
            }
        }
        if (l1 != nullptr && mode == 2) {
            if (l1->storeHeadersOnly) {
                SendLearnedInfoReply(router, reply, client);
                return false;
            }
            // Called without the lock, since it takes the lock itself. In this mode the nodes are
            // collected whichever flags were set.
            BuildLearnedSpbBridgeRecords(*l1, client, router);
        }
        if (mode == 0) {
            // The number of routes left in the reply by level 1. Level 2 starts counting from it,
            // because both levels fill the same reply.
            unsigned carried = 0;
            if (l1 != nullptr) CollectLearnedRoutes(*l1, client, router, reply, flags, 1, &carried);
            // The mode was taken from level 1 when it exists, so level 2 is tested for itself.
            if (l2 != nullptr && l2->emulationMode == 0) {
                CollectLearnedRoutes(*l2, client, router, reply, flags, 2, &carried);
            }
        }
        if (l1 != nullptr && mode == 3) {
            // Copied under the lock and put into the reply after it is released. This reply also
            // carries whatever groups and MAC reachability did not fill one of their own.
            std::vector<EmProto_EMACAddress> macs;
            {
                EISISLearnedLock hold(*l1);
                for (const TrillNicknameEntry& node : l1->trillPortData.nicknames) {
                    macs.push_back(node.systemId.ToMACAddress());
                    TraceText(7, macs.back().ToString() + "\n");
                }
            }
            reply.SetMACAddresses(macs);
            SendLearnedInfoReply(router, reply, client);
            reply.Clear();
        } else if (l1 != nullptr && mode == 2) {
            // The database's own address, or a default one when it has no SPB instance.
            EmProto_EMACAddress mac;
            {
                EISISLearnedLock hold(*l1);
                if (l1->spbInstance != nullptr) mac = l1->ownSystemId.ToMACAddress();
            }
            reply.SetMACAddresses({mac});
            SendLearnedInfoReply(router, reply, client);
            reply.Clear();
        }
    }
    // Sends what the collectors left behind. After the Clear, the empty reply below marks the end
    // of the answer for the client.
    if (reply.Count() > 0) SendLearnedInfoReply(router, reply, client);
    reply.Clear();
    SendLearnedInfoReply(router, reply, client);
    return true;
}

bool EISISProtocolHandler::CollectLearnedRoutes(EISISLinkStateDB& db, const EmProto_eHal::EmProto_EClientID& client,
                                                const EmProto_EComponentId& router, EISISLearnedInfo& set,
                                                uint8_t flags, uint32_t level, unsigned* carried)
{
    // Without a route flag the database is not locked and `carried` keeps its value.
    if ((flags & (EISISLearnedInfo::kIPv4Routes | EISISLearnedInfo::kIPv6Routes)) == 0) return true;
    // Unlike CollectLearnedRBridges, this takes the lock itself and is called without it.
    EISISLearnedLock hold(db);
    // What the set holds already counts: no reply passes the limit.
    unsigned n = carried != nullptr ? *carried : 0;
    const uint32_t now = LearnedNow();
    using EISISClvRows::CodeOf;
    const uint32_t narrowInternal = CodeOf<EISISClvIpIRI>();
    const uint32_t narrowExternal = CodeOf<EISISClvIpERI>();
    const uint32_t wide = CodeOf<EISISClvExIPERI>();
    const uint32_t ipv6 = CodeOf<EISISClvIPv6Reachability>();
    const uint32_t mtIpv6 = CodeOf<EISISClvMTIPv6Reachability>();
    std::vector<uint32_t> types;
    if ((flags & EISISLearnedInfo::kIPv4Routes) != 0) types.insert(types.end(), {narrowInternal, narrowExternal, wide});
    if ((flags & EISISLearnedInfo::kIPv6Routes) != 0) {
        // The same two conditions as in BuildLearnedLSPRows choose between plain and
        // multi-topology IPv6 routes, so both forms of the answer agree on which are shown.
        if (!db.multiTopologyEnabled) types.push_back(ipv6);
        if (db.circuitReport.ipv6MtState == EISISLinkStateDB::kIpv6MtSupported) types.push_back(mtIpv6);
    }
    for (const auto& idAndContent : db.processedLspContents) {
        const auto& id = idAndContent.first;
        const auto& content = idAndContent.second;
        const EISISBaseLinkState* pdu = content.pdu.Get();
        if (pdu == nullptr) continue;
        // The CLVs are gone through once for each type, which keeps IPv4 and IPv6 records in
        // separate queues for their separate setters.
        for (uint32_t type : types) {
            const bool ipv6Routes = type == ipv6 || type == mtIpv6;
            auto addQueue = [&](std::vector<EISISLearnedRouteLsp>& queue) {
                if (ipv6Routes) {
                    set.SetIPv6Routes(queue);
                } else {
                    set.SetIPv4Routes(queue);
                }
                queue.clear();
            };
            // The head is filled once per LSP and type; only its routes are emptied between CLVs
            // and after a send.
            EISISLearnedRouteLsp record;
            record.lspId = id;
            record.ageSeconds = (now - content.receivedTime) / 1000u;
            record.lspValue = content.sequenceNumber;
            record.level = level;
            record.hostName = LearnedHostName(db, id.GetSystemId());
            std::vector<EISISLearnedRouteLsp> queue;
            bool any = false;
            // With a limit of 1500 and n at 1499, the next route completes the reply: the record
            // with its routes so far joins the queue, the queue goes into the set, and the set is
            // sent and cleared. Further routes of the same CLV continue in the same record, now
            // without routes but with its head intact.
            auto add = [&](const EmProto_EIPAddress& address, uint8_t length, uint32_t metric) {
                EISISLearnedRoute route;
                route.prefix = EmProto_EIPMaskedAddress(address);
                route.prefix.SetPrefixLength(length);
                route.metric = metric;
                record.routes.push_back(route);
                if (++n < kLearnedBatch) return;
                queue.push_back(record);
                addQueue(queue);
                SendLearnedInfoReply(router, set, client);
                record.routes.clear();
                set.Clear();
                n = 0;
            };
            for (const EISISClvPtr& clv : pdu->GetClvs()) {
                if (clv->GetType() != type) continue;
                any = true;
                // Internal and external narrow CLVs are read through their common base; the type
                // has already told them apart.
                if (type == narrowInternal || type == narrowExternal) {
                    const auto* reach = dynamic_cast<const EISISClvIpReachability*>(clv.Get());
                    for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
                        EmProto_EIPAddress address;
                        uint8_t length = 0, metric = 0, upDown = 0, external = 0;
                        reach->GetAddress(i, address, length, metric, upDown, external);
                        add(address, length, metric);
                    }
                } else if (type == wide) {
                    const auto* reach = dynamic_cast<const EISISClvExIPERI*>(clv.Get());
                    for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
                        EISISClvExIPERI::RouteData route;
                        reach->GetRoute(i, route);
                        add(route.prefix, route.prefixLength, route.metric);
                    }
                } else {
                    // Plain and multi-topology IPv6 CLVs are both read through this class.
                    const auto* reach = dynamic_cast<const EISISClvIPv6Reachability*>(clv.Get());
                    for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
                        EISISClvIPv6Reachability::RouteData route;
                        reach->GetRoute(i, route);
                        add(route.prefix, route.prefixLength, route.metric);
                    }
                }
                // Closes the record of this CLV, so each CLV has a record of its own. Emptying the
                // routes keeps them out of the next one.
                queue.push_back(record);
                record.routes.clear();
            }
            // The set is left alone when the LSP had no CLV of this type. The routes handed over
            // here stay in it until a later route fills the reply or the caller sends the rest.
            if (any) addQueue(queue);
        }
    }
    // Hands the count of the unfinished reply back, for the next level to continue from.
    if (carried != nullptr) *carried = n;
    return true;
}

bool EISISProtocolHandler::CollectLearnedRBridges(EISISLinkStateDB& db, const EmProto_eHal::EmProto_EClientID& client,
                                                  const EmProto_EComponentId& router)
{
    // The caller holds the lsdbLock. This set is separate from the request's own reply, so
    // RBridges do not count towards its limit.
    EISISLearnedInfo set;
    const TRILLState* trill = db.l2TopologyRanges;
    if (trill == nullptr) return true;
    // Worked out once for the whole walk and then asked for each RBridge.
    const EISISLinkMetrics metrics = EISISLearnedLinkMetrics(db);
    const uint32_t now = LearnedNow();
    LearnedRecordBatch<EISISLearnedRBridge> batch([&](const std::vector<EISISLearnedRBridge>& records) {
        set.SetRBridges(records);
        SendLearnedInfoReply(router, set, client);
        set.Clear();
    });
    // Position in the reverse walk, which decides the role. It also counts entries that get no
    // record, so moving it inside the test below would shift the roles.
    unsigned k = 0;
    for (auto it = trill->rbridges.rbegin(); it != trill->rbridges.rend(); ++it) {
        ++k;
        const RBridgeEntry& entry = *it;
        // An entry with no time of receipt has no age to show and is left out.
        if (entry.receivedTime != 0) {
            EISISLearnedRBridge record;
            record.ageSeconds = (now - entry.receivedTime) / 1000u;
            record.systemId = entry.systemId.ToMACAddress();
            record.lspValue = entry.sequenceNumber;
            record.values[0] = entry.nickname;
            record.values[2] = entry.treeRootPriority;
            record.vlan = 0;
            record.tableFlag = true;
            record.hostName =
                LearnedHostName(db, entry.systemId, &record.hostNameValue, &record.hostNameValuePresent);
            // The circuit ID is reported only for an entry marked as point-to-point; otherwise 0
            // replaces what the lookup may have stored.
            if (!record.hostNameValuePresent) record.hostNameValue = 0;
            record.furtherValue = EISISLinkMetricTo(metrics, entry.systemId, db.ownSystemId);
            // The first position is the broadcast root, the following ones up to treeCount are
            // multicast roots, and the rest are plain RBridges. With a treeCount of 2, position 1
            // is the broadcast root, 2 a multicast root and 3 an RBridge.
            record.role = k == 1 ? EISISLearnedRBridge::kBroadcastRoot
                                 : (k > trill->treeCount ? EISISLearnedRBridge::kRBridge
                                                         : EISISLearnedRBridge::kMulticastRoot);
            batch.Add(record);
        }
    }
    batch.Finish();
    return true;
}

bool EISISProtocolHandler::BuildLearnedSpbBridgeRecords(EISISLinkStateDB& db,
                                                        const EmProto_eHal::EmProto_EClientID& client,
                                                        const EmProto_EComponentId& router)
{
    // Held until the return. Replies sent meanwhile wait in the request's outbox.
    EISISLearnedLock hold(db);
    EISISLearnedInfo set;
    LearnedRecordBatch<EISISLearnedSPBNode> batch([&](const std::vector<EISISLearnedSPBNode>& records) {
        set.SetSPBNodes(records);
        SendLearnedInfoReply(router, set, client);
        set.Clear();
    });
    auto append = [&](const EISISLearnedSPBNode& record) { batch.Add(record); };
    bool appended = false;
    const uint32_t now = LearnedNow();
    if (db.spbInstance != nullptr) {
        for (const auto& systemIdAndBridge : db.spbInstance->remoteBridges) {
            const auto& systemId = systemIdAndBridge.first;
            const auto& bridge = systemIdAndBridge.second;
            // New for each bridge but shared by its base VIDs and I-SIDs, so whatever differs
            // between those has to be written again for each of them.
            EISISLearnedSPBNode record;
            record.ageSeconds = (now - bridge.lastReceived) / 1000u;
            record.systemId = systemId.ToMACAddress();
            record.typeValue = bridge.sequenceNumber;
            record.firstHex = EISISMcidText(EmProto_EBlob(), EmProto_EBlob());
            record.secondHex = EISISMcidText(EmProto_EBlob(), EmProto_EBlob());
            record.values[0] = bridge.spbMetric;
            record.values[2] = bridge.bridgePriority;
            record.flags[2] = true;  // M bit
            record.hostName = LearnedHostName(db, systemId, &record.hostNameValue, &record.flags[4]);
            if (!record.flags[4]) record.hostNameValue = 0;
            if (bridge.baseVids.empty()) {
                if (!appended) append(record);
                appended = true;
                continue;
            }
            for (const auto& baseVidAndEntry : bridge.baseVids) {
                const auto& baseVid = baseVidAndEntry.first;
                const auto& entry = baseVidAndEntry.second;
                record.values[3] = baseVid;
                record.values[1] = entry.ectAlgorithm;
                record.flags[1] = entry.tupleFlags != 0;
                record.secondMac = entry.bmac;
                // A base VID without I-SIDs still gets one record. The I-SID fields are reset for
                // it because the record may still hold those of the base VID before.
                if (entry.isids.empty()) {
                    record.values[4] = 0;
                    record.flags[0] = false;
                    record.flags[3] = false;
                    append(record);
                }
                // One record for each I-SID, repeating the values of its bridge and base VID.
                for (const EISISSPBMISidEntry& isid : entry.isids) {
                    record.values[4] = isid.iSid;
                    record.flags[0] = isid.tFlag;
                    record.flags[3] = isid.rFlag;
                    append(record);
                }
                appended = true;
            }
        }
    }
    // The SPB table answers even when it holds no bridge.
    batch.Finish(true);
    return true;
}

bool EISISProtocolHandler::BuildLearnedDceSwitchRecords(EISISLinkStateDB& db,
                                                        const EmProto_eHal::EmProto_EClientID& client,
                                                        const EmProto_EComponentId& router, unsigned topologyIndex)
{
    // The caller holds the lsdbLock. An index out of range or a VLAN without a record is no
    // failure: it sends nothing and returns true.
    if (!db.perVlanRecords || topologyIndex >= EISISLinkStateDB::kVlanCount) return true;
    const DCETopologyState* topology = db.perVlanRecords[topologyIndex];
    if (topology == nullptr) return true;
    EISISLearnedInfo set;
    LearnedRecordBatch<EISISLearnedRBridge> batch([&](const std::vector<EISISLearnedRBridge>& records) {
        set.SetRBridges(records);
        SendLearnedInfoReply(router, set, client);
        set.Clear();
    });
    const uint32_t now = LearnedNow();
    // One record per nickname, so a switch that owns two nicknames appears twice.
    for (auto it = topology->nicknameOwners.begin(); it != topology->nicknameOwners.end(); ++it) {
        const uint16_t nickname = it->first;
        const NicknameOwner& owner = it->second;
        const auto found = topology->remoteSwitches.find(owner.systemId);
        // Age and sequence number come from the switch's own entry, so a nickname whose owner has
        // none is left out.
        if (found == topology->remoteSwitches.end()) continue;
        EISISLearnedRBridge record;
        record.ageSeconds = (now - found->second.lastReceived) / 1000u;
        record.systemId = owner.systemId.ToMACAddress();
        record.lspValue = found->second.sequenceNumber;
        record.values[0] = nickname;
        record.values[2] = owner.treeRootPriority;
        record.vlan = static_cast<uint16_t>(topologyIndex);
        record.tableFlag = topology->active;
        record.hostName = LearnedHostName(db, owner.systemId, &record.hostNameValue, &record.hostNameValuePresent);
        if (!record.hostNameValuePresent) record.hostNameValue = 0;
        record.furtherValue = 0;
        // The ftag values are optional, and valuesPresent says whether they were found. The stored
        // value is split: 0x00120034 gives 0x12 for its upper half and 0x34 for its lowest byte.
        const auto ftag = topology->ftagTable.find(nickname);
        if (ftag != topology->ftagTable.end()) {
            record.values[1] = ftag->second.ftagNumber;
            record.values[3] = static_cast<uint16_t>(ftag->second.value >> 16);
            record.values[4] = static_cast<uint16_t>(ftag->second.value & 0xFF);
            record.valuesPresent = true;
        }
        record.role = EISISLearnedRBridge::kRBridge;
        // Roles other than plain RBridge need an active topology. The broadcast root must match in
        // both system and nickname, since its owner may hold further nicknames; a multicast root
        // is known by its nickname being among the root's trees.
        if (topology->active) {
            const DCEBroadcastRoot& root = topology->broadcastRoot;
            if (owner.systemId == root.systemId && nickname == root.nickname) {
                record.role = EISISLearnedRBridge::kBroadcastRoot;
            } else if (std::find(root.trees.begin(), root.trees.end(), nickname) != root.trees.end()) {
                record.role = EISISLearnedRBridge::kMulticastRoot;
            }
        }
        batch.Add(record);
    }
    batch.Finish();
    return true;
}

// --- type 101 ---------------------------------------------------------------------------------

bool EISISProtocolHandler::ProcessCPFGetISISLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message)
{
    EmProto_EArchive outer = LearnedRequestArchive(message.GetData());
    // The request is packed twice: the outer archive holds one blob, and that blob is the archive
    // with the interface and a number.
    EmProto_EArchive ar = LearnedRequestArchive(EmProto_ReadWhole<EmProto_EBlob>(outer));
    const auto iface = EmProto_ReadWhole<EmProto_EComponentId>(ar);
    ar.GetUnsigned();  // read and not used

    auto db = std::make_shared<ECPFEmLearnedInfoDB>(0, static_cast<int32_t>(kMsgCpfLearnedInfo));
    bool result = false;
    EPort* port = GetPort();
    EISISServer* server = GetServer();
    // Without a port or server the result stays false, but the reply below is sent all the same.
    if (port != nullptr && server != nullptr) {
        const uint8_t mode = server->GetEmulationMode();
        if (CreateLearnedTables(*db, mode)) {
            bool any = false;
            result = true;
            // Both levels write into the same tables, with the level in the rows to tell them
            // apart. A level without a database is skipped, and the first builder that fails ends
            // the loop.
            for (int level = 1; level <= 2; ++level) {
                EISISLinkStateDB* lsdb = FindLevelDatabase(iface, level);
                if (lsdb == nullptr) continue;
                any = true;
                const auto lvl = static_cast<uint32_t>(level);
                switch (mode) {
                case 0: result = BuildLearnedLSPRows(*lsdb, lvl, *db); break;
                case 1: result = BuildLearnedDceRbridgeRows(*lsdb, lvl, *db); break;
                case 2: result = BuildLearnedSpbBridgeRows(*lsdb, lvl, *db); break;
                // Mode 3 and any mode not named above.
                default: result = BuildLearnedTRILLRows(*lsdb, lvl, *db); break;
                }
                if (!result) break;
            }
            // With no database at either level, the true set before the loop would be wrong.
            if (!any) result = false;
        }
    }
    // Sent whatever the result, so the client gets an answer even when the tables are empty or
    // partly filled.
    if (CPFMessaging* messaging = EPort::GetCPFMessaging()) {
        const uint32_t number = port != nullptr ? static_cast<uint32_t>(port->GetPortNumber()) : 0;
        messaging->SendLearnedInfo(number, kCpfProtocolCode, iface.AsVector(), *db, 1);
    }
    return result;
}

void EISISProtocolHandler::ProcessLearnedInfoForObjects(const EmProto_EMultiComponentId& objects, int kind,
                                                        const EmProto_eHal::EmProto_EClientID&)
{
    // The kind is only checked for its range; the three accepted values lead to the same answer.
    if (kind < 1 || kind > 3) {
        TraceText(4, "ISIS Protocol Handler: Received Unknown message of Type\n");
        return;
    }
    EPort* port = GetPort();
    for (unsigned i = 0; i < objects.GetCount(); ++i) {
        EmProto_EComponentId id;
        if (!objects.GetComponentId(i, id)) continue;
        EISISLinkStateDB* l1 = FindLevelDatabase(id, 1);
        EISISLinkStateDB* l2 = FindLevelDatabase(id, 2);
        EISISLinkStateDB* chosen = nullptr;
        uint32_t level = 1;
        // One level per object. Level 1 is taken when it is the only one or keeps full LSPs, then
        // level 2 by the same rule. If both exist and both keep headers only, the object is
        // skipped; if one alone exists it is used even with headers only.
        if (l1 != nullptr && (l2 == nullptr || !l1->storeHeadersOnly)) {
            chosen = l1;
        } else if (l2 != nullptr && (l1 == nullptr || !l2->storeHeadersOnly)) {
            chosen = l2;
            level = 2;
        }
        if (chosen == nullptr) continue;
        // New for each object, so that each gets a message with its own rows. The tables are those
        // of mode 0, which BuildLearnedLSPRows fills.
        ECPFEmLearnedInfoDB db(0, static_cast<int32_t>(kMsgCpfLearnedInfo));
        CreateLearnedTables(db, 0);
        BuildLearnedLSPRows(*chosen, level, db);
        if (CPFMessaging* messaging = EPort::GetCPFMessaging()) {
            const uint32_t number = port != nullptr ? static_cast<uint32_t>(port->GetPortNumber()) : 0;
            messaging->SendLearnedInfo(number, kCpfProtocolCode, id.AsVector(), db, 1);
        }
    }
}

// --- type 55 and the ping results ---------------------------------------------------------------

int EISISProtocolHandler::ProcessGetISISTRILLOAMInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                     const EmProto_eHal::EmProto_EClientID& client)
{
    // Only a wrong subtype returns 0; the other ways out return 1, whether or not a run was
    // started.
    if (message.GetSubType() != kRequestSubType) return 0;
    EISISServer* server = GetServer();
    if (server == nullptr) return 1;
    EmProto_EArchive ar = LearnedRequestArchive(message.GetData());
    const auto routerId = EmProto_ReadWhole<EmProto_EComponentId>(ar);
    // The byte after the router is read and has no effect.
    uint8_t unused = 0;
    ar >> unused;
    EmProto_EComponentId iface;
    if (!FindRouterInterface(routerId, iface)) return 1;
    EISISTRILLOAMPing ping;
    {
        // The ping settings are copied while the configuration lock is held, and the router
        // pointer is not used after it. The event is posted once the lock is released.
        EmProto_EAutoLock configuration(GetISISLock(GetPort()->GetProtocolServer()));
        EISISRouter* router = server->FindRouter(routerId, kExact);
        if (router == nullptr) return 1;
        ping = router->GetTrillOamPing();
    }
    // The run is the engine's own (its interface sizes the frames, its
    // timer ends the run): the level-1 database starts it on its dispatcher,
    // and without that database the post is dropped. The request's answer
    // never waited for the run.
    PostEventWithData(EISISLinkStateDB::kEventTrillPing, iface + kLevel1Suffix,
                      new EISISLinkStateDB::EEventDataTrillPing(ping, routerId, client));
    return 1;
}

int EISISProtocolHandler::SendTRILLPingResults(const EmProto_EComponentId& router,
                                               const EmProto_eHal::EmProto_EClientID& client,
                                               const std::map<uint32_t, EISISTrillOam::TrillPingRecord>& results)
{
    EISISLearnedInfo reply;
    std::vector<EISISLearnedTRILLPingInfo> list;
    const std::vector<EISISLearnedTRILLPingInfo> pings = EISISTrillOam::ToLearnedPings(results);
    for (std::size_t i = 0; i < pings.size(); ++i) {
        list.push_back(pings[i]);
        // A full list leaves early only when more pings follow, so the last one goes out below and
        // is never empty behind a full one. With a limit of 1500, 3000 pings make two full replies
        // and 3001 add a third with one ping.
        if (list.size() == kLearnedBatch && i + 1 < pings.size()) {
            reply.SetPings(list);
            SendLearnedInfoReply(router, reply, client);
            list.clear();
            reply.ClearPings();
        }
    }
    reply.SetPings(list);
    // Without results this is skipped, and the empty closing reply is the whole answer.
    if (reply.Count() > 0) {
        SendLearnedInfoReply(router, reply, client);
        // Prints the size of this last list, not the total over all replies.
        std::printf("elements = %d\n", static_cast<int>(list.size()));
        list.clear();
        reply.ClearPings();
    }
    reply.ClearPings();
    // The reply has been emptied by now, which makes this the closing one.
    SendLearnedInfoReply(router, reply, client);
    return 1;
}
