// What the RIP engine sends: its route table taken from the router's
// ranges, regular, triggered and answering updates built from it, the
// general request, and the event-service operations on the ranges
// (withdraw a share of a range's routes, re-advertise them, pause and
// resume the updates, deactivate a range).
#include <algorithm>

#include "eArchive.h"
#include "eClock.h"
#include "eEngineEventData.h"
#include "eESData.h"
#include "ePortable.h"
#include "eRIPEventHandler.h"
#include "eRIPProtocolHandler.h"
#include "eRIPServer.h"
#include "eTrace.h"
#include "eValuePair.h"

namespace EmProto_eHal::RIP {

namespace {

const char* UpdateKindText(int kind)
{
    switch (kind) {
    case EventHandler::kRegularUpdate: return "scheduled update";
    case EventHandler::kTriggeredUpdateKind: return "trigerred update";
    case EventHandler::kStopUpdate: return "withdrawal of its routes";
    default: return "response to request";
    }
}

int PacketCounterOf(int kind)
{
    switch (kind) {
    case EventHandler::kRegularUpdate: return RIPStatistics::kRegularUpdateTx;
    case EventHandler::kTriggeredUpdateKind:
    case EventHandler::kStopUpdate: return RIPStatistics::kTriggeredUpdateTx;
    default: return RIPStatistics::kResponseTx;
    }
}

}  // namespace

// --- the route table ------------------------------------------------------------------

void EventHandler::SynchroniseRouteTable()
{
    std::set<uint32_t> enabled;
    std::set<uint32_t> present;
    {
        EmProto_ELock* lock = RootLock();
        if (lock == nullptr) {
            return;
        }
        EmProto_EAutoLock guard(*lock);
        const ERIPRouter* router = FindRouter(Server());
        if (router == nullptr) {
            return;
        }
        const ERIPRouteRangeList& ranges = router->GetRouteRangeList();
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
            const ERIPRouteRange* range = ranges.GetItem(it);
            if (range == nullptr) continue;
            const uint32_t id = range->GetLocalId();
            present.insert(id);
            // A range a client deactivated stays withdrawn until it is
            // enabled again.
            if (!range->IsEnabled() || m_deactivated.count(id) != 0) continue;
            enabled.insert(id);
            TakeOverRange(*range).SetState(kStateActive);
        }
    }
    for (auto it = m_deactivated.begin(); it != m_deactivated.end();) {
        it = present.count(*it) == 0 ? m_deactivated.erase(it) : std::next(it);
    }
    for (auto it = m_routes.begin(); it != m_routes.end();) {
        RouterTableEntry& entry = it->second;
        // A range that is no longer configured, or no longer enabled, is
        // withdrawn rather than advertised on.
        if (entry.GetState() != kStateWithdrawing && enabled.count(it->first) == 0) {
            StartWithdrawal(entry);
        }
        it = entry.GetState() == kStateWithdrawing && entry.IsExpired() ? m_routes.erase(it) : std::next(it);
    }
}

void EventHandler::WithdrawRange(const EmProto_EComponentId& rangePath)
{
    const uint32_t id = RangeIdOf(rangePath);
    auto it = m_routes.find(id);
    if (it == m_routes.end() || it->second.GetState() == kStateWithdrawing) {
        return;
    }
    StartWithdrawal(it->second);
}

void EventHandler::StartWithdrawal(RouterTableEntry& entry)
{
    // RFC 2453 section 3.8: advertised with metric 16 until the garbage
    // collection time has passed.
    entry.SetState(kStateWithdrawing);
    entry.SetMetric(kInfinity);
    entry.ArmTimer(kWithdrawSeconds);
    entry.SetPending(true);
}

RouterTableEntry& EventHandler::TakeOverRange(const ERIPRouteRange& range)
{
    const uint32_t id = range.GetLocalId();
    auto it = m_routes.find(id);
    if (it == m_routes.end()) {
        RouterTableEntry fresh;
        fresh.Update(&range, false);
        return m_routes.emplace(id, fresh).first->second;
    }
    // A withdrawal under way ends; the entry is marked pending only when
    // the range differs from what it holds.
    if (it->second.GetState() == kStateWithdrawing) {
        it->second.ArmTimer(0);
    }
    it->second.Update(&range, true);
    return it->second;
}

void EventHandler::ActivateRange(const EmProto_EComponentId& rangePath)
{
    EmProto_ELock* lock = RootLock();
    if (lock == nullptr) {
        return;
    }
    EmProto_EAutoLock guard(*lock);
    ERIPServer* server = Server();
    const ERIPRouteRange* range = server != nullptr ? server->FindRouteRange(rangePath, ERIPServer::kMatchExact) : nullptr;
    if (range == nullptr || !range->IsEnabled()) {
        return;
    }
    m_deactivated.erase(range->GetLocalId());
    TakeOverRange(*range);
}

// --- building and sending -----------------------------------------------------------

Message EventHandler::MakeTemplate(const RouterSettings& router) const
{
    Message m;
    m.SetHeader(kCommandResponse, router.version);
    if (router.version == 2 && router.authentication) {
        m.SetAuthentication(true, router.key);
    }
    return m;
}

bool EventHandler::AddRoute(Message& message, const RouterTableEntry& entry, uint32_t index, uint32_t metric,
                            const RouterSettings& router) const
{
    EmProto_EIPMaskedAddress route;
    if (!entry.GetRoute(index, route) || !route.IsIPv4()) {
        return false;
    }
    const EmProto_EIPAddress& first = entry.GetAddress();
    EmProto_EIPMaskedAddress carried;
    if (route.GetPrefixLength() != 0 || first.IsUnset()) {
        carried = EmProto_EIPMaskedAddress(route.GetNetworkAddress());
        carried.SetPrefixLength(route.GetPrefixLength());
    } else {
        carried = EmProto_EIPMaskedAddress(first);
        carried.SetPrefixLength(0);
    }
    // The router's own subnet is its neighbours' already.
    const EmProto_EIPMaskedAddress& own = router.interfaceAddress;
    if (own.GetPrefixLength() == route.GetPrefixLength() && own.GetNetworkAddress() == route.GetNetworkAddress()) {
        return false;
    }
    Entry out;
    if (router.version == 2) {
        out.SetRouteTag(entry.GetRouteTag());
        out.SetNetwork(carried);
        out.SetNextHop(entry.GetNextHop());
    } else {
        // RIP-1 carries neither mask nor tag nor next hop (RFC 2453 section 4).
        out.SetNetwork(EmProto_EIPAddress(carried.GetAddressBytes(), EmProto_EIPAddress::kFamilyIPv4),
                       EmProto_EIPAddress());
    }
    out.SetMetric(metric);
    return message.AddEntry(out);
}

bool EventHandler::SendMessage(const Message& message, const RouterSettings& router, const Destination& to)
{
    if (!message.HasRouteEntries() || !m_running) {
        return false;
    }
    EmProto_EBlob bytes;
    message.Encode(bytes, 0);
    if (m_socket < 0) {
        m_socket = OpenSocket();
    }
    if (m_socket < 0) {
        return false;
    }
    m_sendType = router.present ? router.sendType : m_sendType;
    EmProto_EIPAddress destination;
    if (to.address != nullptr) {
        destination = *to.address;
    } else {
        Descriptor d(m_interfaceAddress);
        d.SetSendMode(m_sendType);
        d.SetDestination();
        destination = d.GetDestination();
    }
    const bool sent = SendDatagram(bytes, destination, to.address != nullptr ? to.port : kPort);
    Trace(kTraceDebug, "Sent frame:\n%1", message.ToString());
    return sent;
}

bool EventHandler::SendUpdateMessage(const Message& message, const RouterSettings& router, const Destination& to)
{
    if (m_updateMessages != 0 && m_updateMessages % kPaceMessages == 0) {
        Pause(kPaceMs);
    }
    ++m_updateMessages;
    return SendMessage(message, router, to);
}

void EventHandler::Pause(uint32_t milliseconds)
{
    EmProto_Clock::SleepMs(milliseconds);
}

uint32_t EventHandler::AddRoutes(Message& working, const Message& templ, const RouterTableEntry& entry,
                                 const RouterSettings& router, uint32_t first, uint32_t end, uint32_t metric,
                                 int packetCounter, const Destination& to)
{
    uint32_t added = 0;
    for (uint32_t n = first; n < end; ++n) {
        if (!AddRoute(working, entry, n, metric, router)) {
            continue;
        }
        ++added;
        if (working.IsFull()) {
            if (SendUpdateMessage(working, router, to)) {
                Count(packetCounter);
            }
            working = templ;
        }
    }
    return added;
}

void EventHandler::SendUpdate(int kind)
{
    SendUpdate(kind, Destination());
}

void EventHandler::SendUpdate(int kind, const Destination& to)
{
    RouterSettings router = ReadRouter();
    if (router.present) {
        m_lastRouter = router;
    } else if (kind == kStopUpdate) {
        router = m_lastRouter;
    }
    if (router.present && router.operationMode == ERIPRouter::kModeSilent) {
        return;
    }
    Trace(kTraceInfo, "\nRouter %1 sending %2\n", m_name, UpdateKindText(kind));
    uint32_t sent = 0;
    m_updateMessages = 0;
    if (router.present) {
        const Message templ = MakeTemplate(router);
        Message working(templ);
        const int packetCounter = PacketCounterOf(kind);
        for (auto& [id, entry] : m_routes) {
            if (kind == kTriggeredUpdateKind && !entry.IsPending()) continue;
            const auto progress = m_withdrawn.find(id);
            const uint32_t first = progress != m_withdrawn.end() ? progress->second : 0;
            const uint32_t metric = kind == kStopUpdate ? kInfinity : entry.GetMetric();
            const uint32_t added =
                AddRoutes(working, templ, entry, router, first, entry.GetEffectiveCount(), metric, packetCounter, to);
            CountRoutes(metric, added);
            sent += added;
            entry.SetPending(false);
        }
        if (working.HasRouteEntries() && SendUpdateMessage(working, router, to)) {
            Count(packetCounter);
        }
        if (sent != 0 && kind == kTriggeredUpdateKind) {
            m_holdDown = true;
            if (m_handler != nullptr) {
                ScheduleTimer(kTimerHoldDown, HoldDownSeconds() * 1000u);
            }
        } else if (sent != 0 && kind == kRegularUpdate) {
            // RFC 2453 section 3.10.1: a regular update makes a pending
            // triggered one needless.
            m_holdDown = false;
            m_triggeredPending = false;
            if (m_handler != nullptr) {
                CancelTimer(kTimerHoldDown);
            }
        }
    }
    if (sent == 0) {
        Trace(kTraceInfo, "Null update was not sent\n");
    }
    Trace(kTraceInfo, "Sent entries: %1\n", IntToString(static_cast<int>(sent)));
}

void EventHandler::SendRoutes(uint32_t rangeId, uint32_t first, uint32_t end, bool withdraw)
{
    // A client's withdrawal or re-advertisement goes out whatever the
    // router's operation mode.
    const RouterSettings router = ReadRouter();
    const Message templ = MakeTemplate(router);
    Message working(templ);
    uint32_t sent = 0;
    m_updateMessages = 0;
    auto it = m_routes.find(rangeId);
    if (router.present && it != m_routes.end() && first < end) {
        const uint32_t metric = withdraw ? kInfinity : it->second.GetMetric();
        sent = AddRoutes(working, templ, it->second, router, first, end, metric, RIPStatistics::kTriggeredUpdateTx,
                         Destination());
        CountRoutes(metric, sent);
        if (working.HasRouteEntries() && SendUpdateMessage(working, router, Destination())) {
            Count(RIPStatistics::kTriggeredUpdateTx);
        }
    }
    if (sent == 0) {
        Trace(kTraceInfo, "Null update was not sent\n");
    }
    Trace(kTraceInfo, "Sent entries: %1\n", IntToString(static_cast<int>(sent)));
}

void EventHandler::SendGeneralRequest()
{
    const RouterSettings router = ReadRouter();
    if (!router.present || router.operationMode == ERIPRouter::kModeSilent) {
        return;
    }
    Trace(kTraceInfo, "\nRouter %1 sending general request\n", m_name);
    GeneralRequest request(router.version);
    // RFC 2453 section 5.2: an authenticating router authenticates every
    // RIP-2 message, its requests too; a peer drops one without.
    if (router.version == 2 && router.authentication) {
        request.SetAuthentication(true, router.key);
    }
    if (SendMessage(request, router, Destination())) {
        Count(RIPStatistics::kRequestTx);
    }
}

void EventHandler::HandleTriggeredUpdateWanted(bool synchronise)
{
    if (m_holdDown) {
        m_triggeredPending = true;
        Trace(kTraceDebug, "Triggered update is desired and will be sent after the update timer expires.\n");
        return;
    }
    m_triggeredPending = false;
    Trace(kTraceDebug, "Triggered update is desired and will be sent immediately.\n");
    if (synchronise) {
        SynchroniseRouteTable();
    }
    SendUpdate(kTriggeredUpdateKind);
}

// --- range events and the event service -------------------------------------------------

void EventHandler::HandleRangeEvent(EStateMachineEvent& event)
{
    EmProto_EComponentId path;
    if (!EEventDataCommand::GetTargetOf(event.GetData(), path)) {
        return;
    }
    if (event.GetType() == kWithdrawRange) {
        WithdrawRange(path);
        // The range may still be in the tree (a delete reaches the engine
        // first): the update goes out as the table stands.
        HandleTriggeredUpdateWanted(false);
        return;
    }
    ActivateRange(path);
    HandleTriggeredUpdateWanted(true);
    uint32_t instance = 0;
    if (m_handler != nullptr && m_handler->FindClientByObject(path, kESActivateRange, instance, 2)) {
        Trace(kTraceDebug, "EventScheduler :: RIPActivateRR Blocking, sending reply\n");
        m_handler->SendESReply(instance, 0, std::string());
    }
}

void EventHandler::Reply(const EmProto_EESData& request, int result, const std::string& text)
{
    if ((request.flag & kESFlagReply) != 0 && m_handler != nullptr) {
        m_handler->SendESReply(request.instance, result, text);
    }
}

void EventHandler::ReplyPending(const EmProto_EComponentId& path, uint32_t event)
{
    uint32_t instance = 0;
    if (m_handler != nullptr && m_handler->FindClientByObject(path, event, instance, 2)) {
        m_handler->SendESReply(instance, 0, std::string());
    }
}

void EventHandler::HandleEventScheduler(EStateMachineEvent& event)
{
    const auto* scheduled = dynamic_cast<const EEventDataEventScheduler*>(event.GetData());
    if (scheduled == nullptr) {
        return;
    }
    Trace(kTraceDebug, "EventScheduler Event Received for Component Id = %1\n", m_name);
    const EmProto_EComponentId& path = scheduled->target;
    const EmProto_EESData& request = scheduled->request;
    switch (request.event) {
    case kESActivateRange:
        // The activation arrives as the range's enable.
        Trace(kTraceDebug, "EventScheduler :: RIPActivateRR event ignoring\n");
        break;
    case kESDeactivateRange:
        Trace(kTraceDebug, "EventScheduler :: RIPDeActivateRR event\n");
        m_deactivated.insert(RangeIdOf(path));
        WithdrawRange(path);
        HandleTriggeredUpdateWanted(false);
        Reply(request, 0, std::string());
        break;
    case kESPauseUpdates:
        Trace(kTraceDebug, "EventScheduler :: RIPPauseUpdate Event\n");
        if (m_updatesScheduled) {
            CancelTimer(kTimerUpdate);
            m_updatesScheduled = false;
        }
        Reply(request, 0, std::string());
        break;
    case kESResumeUpdates:
        Trace(kTraceDebug, "EventScheduler :: RIPResumeUpdate Event\n");
        if (!m_updatesScheduled) {
            m_updatesScheduled = true;
            Update();
        }
        Reply(request, 0, std::string());
        break;
    case kESWithdrawRoutes: {
        Trace(kTraceDebug, "EventScheduler :: RIPWithdrawRoutes Event\n");
        if (request.type != EmProto_EESData::kDataValuePair) {
            Trace(kTraceError, "EventScheduler :: RIPWithdrawRoutes Event; Unexpected Argument\n");
            break;
        }
        EValuePair pair;
        bool read = false;
        try {
            EmProto_EArchive ar;
            request.OpenDataArchive(ar);
            ar >> pair;
            read = true;
        } catch (const std::exception&) {
            // A value pair the client could not write is no argument.
        }
        if (!read || pair.GetName() != kWithdrawPercentName || pair.GetType() != EValuePair::kValuePairInt32) {
            Trace(kTraceError, "EventScheduler :: RIPWithdrawRoute: Unexpected Argument\n");
            break;
        }
        const int32_t percent = std::clamp(pair.GetValueInt32(), 0, 100);
        Trace(kTraceDebug, "EventScheduler :: Withdrawing %1 per-cent routes from Route Range Id  %2\n",
              IntToString(percent), path.ToString());
        WithdrawPercentage(path, percent, request);
        break;
    }
    case kESReadvertiseRoutes:
        Trace(kTraceDebug, "EventScheduler :: RIPReAdvertiseRoutes Event\n");
        Readvertise(path, request);
        break;
    default:
        Trace(kTraceDebug, "EventScheduler :: Unknown Event\n");
        break;
    }
}

void EventHandler::WithdrawPercentage(const EmProto_EComponentId& rangePath, int32_t percent,
                                      const EmProto_EESData& request)
{
    const uint32_t id = RangeIdOf(rangePath);
    auto it = m_routes.find(id);
    if (it == m_routes.end()) {
        Reply(request, -1, "Route Range not found");
        return;
    }
    const uint32_t count = it->second.GetEffectiveCount();
    const uint64_t n = static_cast<uint64_t>(percent) * count / 100;
    if (n == 0) {
        Reply(request, -1, "Can't withdraw zero routes");
        return;
    }
    uint32_t& withdrawn = m_withdrawn[id];
    if (withdrawn >= count) {
        Reply(request, -1, "No routes to withdraw");
        return;
    }
    const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(count, withdrawn + n));
    const uint32_t first = withdrawn;
    withdrawn = end;
    SendRoutes(id, first, end, true);
    Reply(request, 0, std::string());
}

void EventHandler::Readvertise(const EmProto_EComponentId& rangePath, const EmProto_EESData& request)
{
    const uint32_t id = RangeIdOf(rangePath);
    if (m_routes.count(id) == 0) {
        Reply(request, -1, "Route Range not found");
        return;
    }
    auto progress = m_withdrawn.find(id);
    if (progress != m_withdrawn.end()) {
        const uint32_t withdrawn = progress->second;
        // Every later update starts at the range's first route again.
        m_withdrawn.erase(progress);
        SendRoutes(id, 0, std::min(withdrawn, kMaxReadvertised), false);
    }
    Reply(request, 0, std::string());
}

}  // namespace EmProto_eHal::RIP
