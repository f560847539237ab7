#include "eMLDProtocolHandler.h"

#include "ECPFEmLearnedInfoDB.h"
#include "eArchive.h"
#include "eCPFMessaging.h"
#include "eClientID.h"
#include "eConfigEvent.h"
#include "eDaemonClientCommands.h"
#include "eDaemonConfigWalk.h"
#include "eDaemonHandlerKit.h"
#include "eEventDataFamily.h"
#include "eMCGMProtocol.h"
#include "eMLDLearnedInfo.h"
#include "eMLDServer.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eStatList.h"
#include "eTrace.h"

namespace {

using Messages = EMLDMessageHandler;

EmProto_EArchive MldLoadingArchive(const EmProto_EBlob& blob)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(blob, false);
    return ar;
}

// The event kind that asks the daemon to broadcast its state.
constexpr int kBroadcastControlEvent = 2;
// The router ID path [0, 4, router] a learned table goes with.
constexpr uint32_t kMldRouterListTag = 4;
// What the learned database carries for the CPF side.
constexpr int kMldLearnedLast = 1;

}  // namespace

EMLDServer* EMLDProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetMLDServer(port->GetProtocolServer()) : nullptr;
}

bool EMLDProtocolHandler::SendConfiguration(const EMLDServer& server)
{
    EMLDMessageHandler* messages = m_codec.Get();
    if (messages == nullptr) return false;
    messages->SetTracer(GetTrace());
    return EmProto_DaemonKit::RunSteps(
        GetTrace(), kTraceError,
        {{[&] { return messages->SendEstablishCommunication(); }, "Failed to establish communication with mldd\n"},
         {[&] { return messages->SendFlushConfig() != 0; }, "Failed to flush config from mldd\n"},
         {[&] { return messages->SendConfig(server); }, "Failed to send config to mldd\n"},
         {[&] { return messages->SendStart() != 0; }, "Failed to send start to mldd\n"}});
}

// --- filters and statistics ----------------------------------------------------------

void EMLDProtocolHandler::SetStatValue(uint32_t kind, uint32_t statId, uint32_t value)
{
    EmProto_EStatList* statistics = GetStatList();
    if (statistics == nullptr) return;
    const auto id = static_cast<int32_t>(statId);
    const auto number = static_cast<int32_t>(value);
    if (kind == 0) {
        statistics->SetStat(id, number);
    } else if (kind == 2) {
        statistics->IncrementStat(id, number);
    }
}

// --- trace levels -----------------------------------------------------------------

int EMLDProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataMLD*>(&event);
    EmProto_ETrace* trace = GetTrace();
    EMLDMessageHandler* messages = m_codec.Get();
    if (data == nullptr || trace == nullptr || messages == nullptr) return 0;
    switch (data->GetKind()) {
    case EEventDataMLD::kSetTraceLevelEvent: {
        messages->SendTraceLevel(data->GetArg());
        EmProto_DaemonKit::AnnounceTraceLevel(trace, data->GetArg());
        return 1;
    }
    case kBroadcastControlEvent: messages->SendBroadcastControl(); return 1;
    default: return 0;
    }
}

// --- configuration events --------------------------------------------------------------

int EMLDProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const EmProto_EMultiComponentId& ids = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case EMLDServer::kCommandEnable: EnableDisableComponents(ids, true); break;
    case EMLDServer::kCommandDisable: EnableDisableComponents(ids, false); break;
    case EMLDServer::kCommandAdd: AddOrDeleteComponents(ids, Messages::kActionAdd); break;
    case EMLDServer::kCommandRemove: AddOrDeleteComponents(ids, Messages::kActionDelete); break;
    // A field change reaches the daemon when its object is enabled or added
    // again.
    default: return 0;
    }
    return 1;
}

void EMLDProtocolHandler::AddOrDeleteComponents(const EmProto_EMultiComponentId& ids, int action)
{
    EMLDServer* server = GetServer();
    if (server == nullptr) {
        Trace(kTraceError, "Failed to update component!!!\n");
        return;
    }
    // A handler that is not started has nothing to send through.
    EMLDMessageHandler* messages = m_codec.Get();
    if (messages == nullptr) return;
    const bool add = action == Messages::kActionAdd;
    EmProto_DaemonKit::ForEachPath(ids, [] { return true; }, [&](const EmProto_EComponentId& path) {
        if (const EMLDRouter* router = server->FindMLDRouter(path, EMLDServer::kMatchExact)) {
            if (messages->SendRouter(*router, action) == 0) {
                Trace(kTraceError, add ? "Failed to add Router!!!\n" : "Failed to delete Router!!!\n");
            }
        } else if (const EMLDHost* host = server->FindMLDHost(path, EMLDServer::kMatchExact)) {
            if (messages->SendHost(*host, action) == 0) {
                Trace(kTraceError, add ? "Failed to add Host!!!\n" : "Failed to delete Host!!!\n");
            }
        } else if (const EMLDGroupRange* range = server->FindMLDGroupRange(path, EMLDServer::kMatchExact)) {
            const EMLDHost* owner = server->FindMLDHost(path, EMLDServer::kMatchPrefix);
            if (owner == nullptr) {
                Trace(kTraceError, add ? "Failed to add Group Range!!!\n" : "Failed to delete Group Range!!!\n");
                return;
            }
            messages->SendGroupRange(owner->GetLocalId(), range->GetLocalId(), *range, action, true);
        }
    });
}

void EMLDProtocolHandler::EnableDisableComponents(const EmProto_EMultiComponentId& ids, bool enable)
{
    EMLDServer* server = GetServer();
    EMLDMessageHandler* messages = m_codec.Get();
    if (server == nullptr || messages == nullptr) return;
    EmProto_DaemonKit::ForEachPath(ids, [] { return true; }, [&](const EmProto_EComponentId& path) {
        if (const EMLDRouter* router = server->FindMLDRouter(path, EMLDServer::kMatchExact)) {
            if (router->GetProtocolIdText().empty()) return;
            if (messages->SendRouter(*router, enable ? Messages::kActionAdd : Messages::kActionDelete) == 0) {
                Trace(kTraceError, enable ? "Failed to enable Router!!!\n" : "Failed to disable Router!!!\n");
            }
        } else if (const EMLDHost* host = server->FindMLDHost(path, EMLDServer::kMatchExact)) {
            if (host->GetProtocolIdText().empty()) return;
            if (messages->SendHost(*host, enable ? Messages::kActionWholeHost : Messages::kActionDelete) == 0) {
                Trace(kTraceError, enable ? "Failed to enable Host!!!\n" : "Failed to disable Host!!!\n");
            }
        } else if (const EMLDGroupRange* range = server->FindMLDGroupRange(path, EMLDServer::kMatchExact)) {
            const EMLDHost* owner = server->FindMLDHost(path, EMLDServer::kMatchPrefix);
            if (owner == nullptr) {
                Trace(kTraceError,
                      enable ? "Failed to enable Group Range!!!\n" : "Failed to disable Group Range!!!\n");
                return;
            }
            // The record carries the range's own switch, either way.
            messages->SendGroupRange(owner->GetLocalId(), range->GetLocalId(), *range, Messages::kActionAdd, true);
        }
    });
}

// --- client commands -------------------------------------------------------------------

bool EMLDProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                               const EmProto_eHal::EmProto_EClientID& client)
{
    namespace DK = EmProto_DaemonKit;
    using H = EMLDProtocolHandler;
    using Ar = EmProto_EArchive;
    using Client = const EmProto_eHal::EmProto_EClientID&;
    static constexpr DK::ClientCommand<H> kCommands[] = {
        {kClientSourceList, kClientSubType,
         [](H& h, Ar& ar, Client) { return h.HandleSourceRangeUpdate(DK::ReadPath(ar)); }},
        {kClientLearnedInfo, kClientSubType,
         [](H& h, Ar& ar, Client asker) { return h.RequestLearnedInfo(DK::ReadPath(ar), asker) != 0; }},
        {kClientEnable, kClientSubType,
         DK::SwitchedByClient<H, true, [](H& h, const EmProto_EComponentId& path, bool enable) {
             EmProto_EMultiComponentId ids;
             ids.AddComponentId(path);
             h.EnableDisableComponents(ids, enable);
         }>},
        {kClientLearnedInfoBlob, kClientBlobSubType,
         [](H& h, Ar& ar, Client asker) {
             EmProto_EArchive request = MldLoadingArchive(EmProto_ReadWhole<EmProto_EBlob>(ar));
             const EmProto_EComponentId path = DK::ReadPath(request);
             request.GetUnsigned();  // read and not used
             return h.RequestLearnedInfo(path, asker) != 0;
         }},
    };
    return DK::RunClientCommand<H>(*this, kCommands, {.unreadable = "Unreadable MLD client request dropped\n"},
                                   message, client);
}

bool EMLDProtocolHandler::HandleSourceRangeUpdate(const EmProto_EComponentId& path)
{
    EMLDServer* server = GetServer();
    if (server == nullptr) return false;
    const EMLDGroupRange* range = server->FindMLDGroupRange(path, EMLDServer::kMatchExact);
    if (range == nullptr) return true;
    const EMLDHost* owner = server->FindMLDHost(path, EMLDServer::kMatchPrefix);
    EMLDMessageHandler* messages = m_codec.Get();
    if (owner == nullptr || messages == nullptr) {
        Trace(kTraceError, "Failed to update Source Range!!!\n");
        return false;
    }
    messages->SendSourceList(owner->GetLocalId(), range->GetLocalId(), range->GetSourceMode(),
                               range->GetSourceList(), Messages::kActionUpdate, 0);
    return true;
}

int EMLDProtocolHandler::RequestLearnedInfo(const EmProto_EComponentId& path,
                                            const EmProto_eHal::EmProto_EClientID& client)
{
    EMLDServer* server = GetServer();
    EMLDMessageHandler* messages = m_codec.Get();
    if (server == nullptr || messages == nullptr) return -1;
    return messages->SendLearnedInfoRequest(server->FindMLDRouter(path, EMLDServer::kMatchExact), client);
}

// --- learned information ----------------------------------------------------------------

int EMLDProtocolHandler::HandleLearnedInfo(const uint8_t* buffer, int length)
{
    if (buffer == nullptr || length <= 0) return 1;
    const auto size = static_cast<unsigned>(static_cast<uint16_t>(length));
    EmProto_eHal::EmProto_EClientID client;
    const unsigned used = client.Decode(buffer, size, 0);
    // An answer without the client's record has nobody to go to.
    if (used == 0) {
        Trace(kTraceError, "MLD learned answer shorter than its client record, dropped\n");
        return 1;
    }
    EPort* port = GetPort();
    if (port == nullptr) return 1;
    if (!port->IsCPFMode()) {
        const EmProto_EBlob data(buffer + used, size - used);
        SendProtocolMessageToClient(kLearnedReplyType, kLearnedReplySubType, GetProtocolName(), data, client);
        return 1;
    }
    EMLDLearnedAnswer answer;
    if (!DecodeMldLearnedAnswer(buffer + used, size - used, answer)) {
        Trace(kTraceError, "MLD learned answer shorter than its header, dropped\n");
        return 1;
    }
    const auto db = MldLearnedDatabase(answer);
    const std::vector<uint32_t> ids{0, kMldRouterListTag, answer.routerId};
    EPort::GetCPFMessaging()->SendLearnedInfo(port->GetPortNumber(), kCpfProtocolId, ids, *db,
                                              answer.complete ? kMldLearnedLast : 0);
    return 1;
}
