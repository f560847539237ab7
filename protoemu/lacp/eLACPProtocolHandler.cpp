#include "eLACPProtocolHandler.h"

#include <memory>

#include "eArchive.h"
#include "eConfigEventLACP.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonLearnedAnswer.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "eLACPProtocol.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eProtocolName.h"
#include "eProtocolServer.h"
#include "eStatList.h"
#include "eTrace.h"

namespace LACP {

namespace {

using MH = LACPOvOSMessageHandler;

constexpr int kResultLevel = kTraceInfo;
// A client's learned-information request, and the sub-type of its answer.
constexpr uint32_t kLearnedRequest = 45;
constexpr uint32_t kLearnedSubType = 23;

// What each link event does to each link it names.
using Message = LACPOvOSSendRecvThread::LinkMessage;
struct EventRow {
    int type;
    bool enabledOnly;  // a disabled link is left alone
    const char* title;
    Message message;
};
constexpr EventRow kEventRows[] = {
    {3, false, "EnableLink", Message::kEnable},
    {4, false, "DisableLink", Message::kDisable},
    {5, true, "AddLink", Message::kEnable},
    {6, true, "RemoveLink", Message::kDisable},
    {11, true, "UpdateLink", Message::kUpdate},
    {12, true, "SendMarkerRequest", Message::kMarker},
    {13, true, "StartStopPDUOnTheFly", Message::kStartPdus},
    {14, true, "StartStopPDUOnTheFly", Message::kStopPdus},
};

}  // namespace

ConfigLACPServer* ELACPProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetLACPServer(port->GetProtocolServer()) : nullptr;
}

bool ELACPProtocolHandler::Push()
{
    return GetServer() != nullptr && m_codec.Get()->FlushInitialConfig() == MH::kOk;
}

int ELACPProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    return m_codec.With(
        [&](LACPOvOSSendRecvThread& adapter) {
            if (applicationId != MH::kApplicationId) {
                ReportResult("HandleOvMsg", MH::kBadOvCode, kResultLevel);
                return static_cast<int>(MH::kBadOvCode);
            }
            return adapter.HandleOvMsg(buffer, offset);
        },
        static_cast<int>(MH::kNullPointer));
}

int ELACPProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const int type = event.GetCommandType();
    const EventRow* row = nullptr;
    for (const EventRow& r : kEventRows) {
        if (r.type == type) row = &r;
    }
    if (row == nullptr) return 0;
    const EmProto_EMultiComponentId& objects = event.GetMultiComponentId();
    for (uint32_t id : objects.GetIds()) {
        ConfigLACPServer* server = GetServer();
        LACPOvOSSendRecvThread* adapter = m_codec.Get();
        ConfigLACPLink* link = server != nullptr ? server->FindLink(objects.GetParentId() + id) : nullptr;
        if (server != nullptr && link == nullptr) continue;
        int result = MH::kNullPointer;
        if (server != nullptr && adapter != nullptr) {
            if (row->enabledOnly && !link->IsEnabled()) continue;
            result = adapter->SendLink(row->message, *link);
        }
        if (result != MH::kOk && link != nullptr) ReportLinkResult(row->title, *link, result);
    }
    return 1;
}

bool ELACPProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    Trace(kTraceAnnounce, "ProtocolHandler Received Protocol Msg From Client\n");
    if (message.GetType() != kLearnedRequest || message.GetSubType() != kClientSubType) return false;
    LACPOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr) return true;
    return adapter->SendLearnedInfoMsg(client) != MH::kOk;
}

int ELACPProtocolHandler::SendLearnedToClient(const uint8_t* payload, std::size_t length)
{
    if (EmProto_DaemonKit::RelayLearned(*this, payload, length, kLearnedType, kLearnedSubType)) return MH::kOk;
    ReportResult("SendLearnedToClient", MH::kBadLength, kTraceError);
    return MH::kBadLength;
}

void ELACPProtocolHandler::ReportLinkResult(const std::string& title, const ConfigLACPLink& link, int code)
{
    EmProto_EComponentId path;
    link.GetIDPath(path);
    EmProto_DaemonTrace::ObjectResult(GetTrace(), kResultLevel, title, path, code, MH::ResultTexts());
}

void ELACPProtocolHandler::ReportResult(const std::string& label, int code, int level)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, label, code, MH::ResultTexts());
}

}  // namespace LACP
