// Event-service requests of the IS-IS handler: stopping a router (13) or
// its active interface (15) here, everything else handed to the router's
// level databases as event 21, which carry it out and answer. A request
// both levels answer waits for two answers in the process's counter map.
#include "eEngineEventData.h"
#include "eISISProtocolHandler.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eTrace.h"

int EISISProtocolHandler::ProcessESEvent(const EmProto_EESData& record)
{
    if (GetTrace() != nullptr) TraceText(7, "PH Processing ES Event\n");
    EISISServer* server = GetServer();
    if (server == nullptr || !server->IsEnabled()) {
        return 1;
    }
    const bool replyWanted = (record.flag & kESFlagReply) != 0;
    if (record.type == kESTypeCancel) {
        RequestCounters().RemoveKey(record.instance);
        RemoveClientRequests(record);
        TraceText(8, "Handling Cancel Event\n");
        return 1;
    }
    if (replyWanted) {
        AddClientRequest(record);
    }
    if ((record.flag & kESClassMask) == kESClassNoAction) {
        return 1;
    }
    if (record.components.empty()) {
        if (replyWanted) SendESReply(record.instance, 0, std::string());
        return 1;
    }
    for (const EmProto_EMultiComponentId& multi : record.components) {
        for (unsigned i = 0; i < multi.GetCount(); ++i) {
            EmProto_EComponentId id;
            if (!multi.GetComponentId(i, id)) continue;
            EISISRouter* router = server->FindRouter(id, kPrefix);
            if (router == nullptr || !router->IsEnabled()) {
                TraceText(2, "Failed to find router while process ES event\n");
                if (replyWanted) SendESReply(record.instance, -1, "Router not found");
                continue;
            }
            const EmProto_EComponentId routerId = GetRouterComponentId(id);
            EmProto_EComponentId iface;
            if (!FindRouterInterface(routerId, iface)) {
                // Nothing runs: nothing to do. Answered only when asked.
                if (replyWanted) SendESReply(record.instance, 0, std::string());
                continue;
            }
            const unsigned flags = GetStartFlags(routerId);
            // Each of the two levels answers.
            if (replyWanted && flags == (kLevel1Running | kLevel2Running)) {
                RequestCounters().AddCount(record.instance, id, 2);
            }
            if (record.event == kESStopRouter || (record.event == kESStopInterface && id == iface)) {
                RemoveRouterLevels(routerId, iface, flags);
                continue;
            }
            PostEventWithDataToRouter(21, routerId, new EEventDataEventScheduler(id, record), flags);
        }
    }
    return 1;
}
