// Client messages of the RSVP-TE handler: the summary (10), the label table
// dump (23/4), label install and removal toward NSM (38/4, 39/4), an
// on-the-fly graceful restart of a neighbour (51) and the re-evaluation and
// make-before-break of a tail range's LSPs (52, 53). Work for a state
// machine is only posted; replies go back to the asking client as protocol
// messages of type 5.
//
// Bodies come from outside: one that does not read is answered false and
// traced, never taken further.
#include <exception>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPEngineEvents.h"
#include "eRSVPNeighbor.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eTrace.h"

namespace ERSVP {

namespace {

enum ClientMessage : uint32_t {
    kMsgGetSummary = 10,
    kMsgGetRSVPLabels = 23,
    kMsgInstallLabels = 38,
    kMsgRemoveLabels = 39,
    kMsgDynamicRestart = 51,
    kMsgReEvaluatePath = 52,
    kMsgMakeBeforeBreak = 53,
};

// Client-message events are posted at the configuration priority.
constexpr int kClientEventPriority = 2;

EmProto_EArchive LoadingArchive(const EmProto_eHal::EmProto_EProtocolMessage& message)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(message.GetData(), false);
    return ar;
}

// The body of an Install Labels or Remove Labels request (38/4, 39/4) and
// of its reply (5/7): the neighbour pair, the client's key, in the reply a
// flag set when not every range was done, the sender range, and the
// end-point ranges asked for (in the reply, those left).
struct InstallLabelsBody {
    EmProto_EComponentId pair;
    uint32_t key = 0;
    uint16_t notDone = 0;
    EmProto_eHal::BasicIPRouteRange sender;
    std::vector<EmProto_eHal::BasicIPRouteRange> ranges;

    // The request's rows, or the reply's.
    static const EmProto_eHal::ConfigFields<InstallLabelsBody>& Fields(bool reply)
    {
        using R = InstallLabelsBody;
        using F = EmProto_eHal::ConfigRows<R>;
        // Neither form has a version word of its own.
        static constexpr EmProto_eHal::ConfigClass kClass{.versioned = false};
        static constexpr EmProto_eHal::ConfigField<R> kRequest[] = {
            F::Member<&R::pair>("pair").Archived(1),
            F::Member<&R::key>("key").Archived(1),
            F::Member<&R::sender>("sender").Archived(1),
            F::Member<&R::ranges>("ranges").Archived(1),
        };
        static constexpr EmProto_eHal::ConfigField<R> kReply[] = {
            F::Member<&R::pair>("pair").Archived(1),
            F::Member<&R::key>("key").Archived(1),
            F::Member<&R::notDone>("notDone").Archived(1),
            F::Member<&R::sender>("sender").Archived(1),
            F::Member<&R::ranges>("ranges").Archived(1),
        };
        static constexpr EmProto_eHal::ConfigFields<R> kRequestFields(kClass, kRequest);
        static constexpr EmProto_eHal::ConfigFields<R> kReplyFields(kClass, kReply);
        return reply ? kReplyFields : kRequestFields;
    }
};

EmProto_EComponentId ReadPath(const EmProto_eHal::EmProto_EProtocolMessage& message)
{
    EmProto_EArchive ar = LoadingArchive(message);
    return EmProto_ReadWhole<EmProto_EComponentId>(ar);
}

}  // namespace

bool ProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                           const EmProto_eHal::EmProto_EClientID& client)
{
    const uint32_t type = message.GetType();
    try {
        switch (type) {
        case kMsgGetSummary:
            TraceText(kTraceDebug, "RSVP ProtocolHandler: Received GetSummary Message\n");
            HandleGetSummary(message, client);
            return true;
        case kMsgGetRSVPLabels:
            TraceText(kTraceDebug, "RSVP ProtocolHandler: Received GetRSVPLabels Message\n");
            ProcessGetRSVPLabels(message, client);
            return true;
        case kMsgInstallLabels:
        case kMsgRemoveLabels:
            if (message.GetSubType() != kClientSubType) return true;
            return ProcessInstallLabels(message, client, type == kMsgInstallLabels);
        case kMsgDynamicRestart: {
            TraceText(kTraceDebug, "RSVP ProtocolHandler: Received DynamicRestartRSVPNeighbor Message\n");
            const EmProto_EComponentId path = ReadPath(message);
            PostToNeighbor(path.GetId(0), Neighbor::kEventRestartOnTheFly, nullptr);
            return true;
        }
        case kMsgReEvaluatePath:
        case kMsgMakeBeforeBreak: {
            const bool reEvaluate = type == kMsgReEvaluatePath;
            TraceText(kTraceDebug, reEvaluate ? "RSVP ProtocolHandler: Received ReEvaluateRSVPPath Message\n"
                                              : "RSVP ProtocolHandler: Received Make-before-break Message\n");
            const EmProto_EComponentId path = ReadPath(message);
            auto* data = new EEventDataSenderRange();
            data->SetId(path.GetId(3));
            PostToTailRange(path.GetId(0), path.GetId(1), reEvaluate ? kEventReEvaluatePath : kEventMakeBeforeBreak,
                            data, kClientEventPriority);
            return true;
        }
        default:
            TraceText(kTraceWarning,
                      "RSVP Protocol Handler: Received Unknown message of Type (" + std::to_string(type) + ")\n");
            return true;
        }
    } catch (const std::exception&) {
        // A body the archive cannot read is the client's fault: it gets no
        // answer and the port carries on.
        TraceText(kTraceError, "RSVP ProtocolHandler: client message of Type (" + std::to_string(type) +
                                   ") does not read, not answered\n");
        return false;
    }
}

bool ProtocolHandler::ProcessGetRSVPLabels(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                           const EmProto_eHal::EmProto_EClientID& client)
{
    if (message.GetSubType() != kClientSubType) return false;
    const EmProto_EComponentId path = ReadPath(message);
    ConfigLabelTableList chunks;
    {
        EmProto_EAutoLock guard(m_labelTablesLock);
        for (const auto& [id, tables] : m_labelTables) {
            if (tables == nullptr) continue;
            if (tables->GetClientTable().GetComponentId().CompareHierarchy(path) != 0) {
                tables->SplitClientTable(chunks, m_optionB);
            }
            if (tables->GetServerTable().GetComponentId().CompareHierarchy(path) != 0) {
                tables->SplitServerTable(chunks, m_optionB);
            }
        }
    }
    auto send = [&](const ConfigLabelTable& table) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        path.SerializeOut(ar);
        table.SerializeOut(ar);
        EmProto_EBlob data;
        ar.GetBlob(data);
        SendProtocolMessageToClient(kReplyType, kReplyLabelTable, GetProtocolName(), data, client);
    };
    for (const ConfigLabelTable& chunk : chunks) send(chunk);
    // The empty table with the requested path ends the dump.
    ConfigLabelTable end;
    end.SetComponentId(path);
    send(end);
    return true;
}

bool ProtocolHandler::ProcessInstallLabels(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                           const EmProto_eHal::EmProto_EClientID& client, bool install)
{
    // Read whole: a request cut short would install labels for a key and
    // ranges read as 0.
    EmProto_EArchive ar = LoadingArchive(message);
    InstallLabelsBody request;
    EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) { InstallLabelsBody::Fields(false).Read(request, fields); });
    const EmProto_EComponentId& pairPath = request.pair;
    const uint32_t key = request.key;
    const EmProto_eHal::BasicIPRouteRange& sender = request.sender;
    const std::vector<EmProto_eHal::BasicIPRouteRange>& endPoints = request.ranges;
    TraceText(kTraceDebug, "Process Install Labels: Interface ID being requested is " + pairPath.ToString() + "\n");

    ERSVPServer* root = GetRSVPServer();
    ERSVPConfigNeighborPair* pair =
        root != nullptr ? root->GetNeighborPair(pairPath, ERSVPServer::kMatchExact) : nullptr;
    const EmProto_EInterfaceItem* interface = pair != nullptr ? pair->FindInterfaceByHandle() : nullptr;
    if (pair == nullptr || !pair->IsEnabled() || interface == nullptr || !interface->IsUsable()) {
        TraceText(kTraceAnnounce, "Component is not enabled.\n");
        return false;
    }
    AddPendingInstallClient(client, key);

    std::vector<EmProto_eHal::BasicIPRouteRange> remaining;
    uint16_t notDone = 0;
    for (auto it = endPoints.begin(); it != endPoints.end(); ++it) {
        // Without option A the port's NSM service set installs nothing.
        const bool done = m_optionA && (install ? InstallLabelRange(sender.GetFirstAddress(), *it)
                                                : RemoveLabelRange(sender.GetFirstAddress(), *it));
        if (!done) {
            remaining.assign(it, endPoints.end());
            notDone = 1;
            break;
        }
    }
    SendInstallLabelsReply(client, pairPath, key, notDone, sender, remaining);
    return true;
}

bool ProtocolHandler::AddPendingInstallClient(const EmProto_eHal::EmProto_EClientID& client, uint32_t key)
{
    EmProto_EAutoLock guard(m_pendingInstallLock);
    return m_pendingInstalls.emplace(client, key).second;
}

size_t ProtocolHandler::CountPendingInstallClients()
{
    EmProto_EAutoLock guard(m_pendingInstallLock);
    return m_pendingInstalls.size();
}

void ProtocolHandler::SendInstallLabelsReply(const EmProto_eHal::EmProto_EClientID& client,
                                             const EmProto_EComponentId& pair, uint32_t key, uint16_t notDone,
                                             const EmProto_eHal::BasicIPRouteRange& sender,
                                             const std::vector<EmProto_eHal::BasicIPRouteRange>& remaining)
{
    {
        EmProto_EAutoLock guard(m_pendingInstallLock);
        if (m_pendingInstalls.erase({client, key}) == 0) return;
    }
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    InstallLabelsBody::Fields(true).Write({pair, key, notDone, sender, remaining}, ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    SendProtocolMessageToClient(kReplyType, kReplyInstallLabels, GetProtocolName(), data, client);
}

}  // namespace ERSVP
