#include "eRIPRecordingHandler.h"

#include "eConfigEvent.h"
#include "eProtocolName.h"
#include "eRIPServer.h"

namespace EmProto_eHal::RIP {

RecordingHandler::RecordingHandler(EPortServices* port)
    : EProtocolHandler(port), m_journal(std::make_shared<Journal>())
{
}

RecordingHandler::~RecordingHandler() = default;

std::string RecordingHandler::GetProtocolName() const
{
    return EProtocolName::RIP().GetName();
}

void RecordingHandler::Start()
{
    std::lock_guard<std::mutex> guard(m_journal->lock);
    ++m_journal->starts;
}

void RecordingHandler::Stop()
{
    std::lock_guard<std::mutex> guard(m_journal->lock);
    ++m_journal->stops;
}

int RecordingHandler::HandleConfigEvent(EmProto_ConfigEvent& event)
{
    Event seen;
    seen.commandType = event.GetCommandType();
    seen.objects = event.GetMultiComponentId();
    seen.fields = event.GetComponentId();
    auto* rip = dynamic_cast<ConfigEventRIP*>(&event);
    ERIPServer* server = rip != nullptr ? rip->GetServer() : nullptr;
    for (unsigned i = 0; i < seen.objects.GetCount(); ++i) {
        EmProto_EComponentId path;
        seen.objects.GetComponentId(i, path);
        const bool found = server != nullptr && (server->FindRouter(path, ERIPServer::kMatchExact) != nullptr ||
                                                 server->FindRouteRange(path, ERIPServer::kMatchExact) != nullptr);
        seen.present.push_back(found);
    }
    std::lock_guard<std::mutex> guard(m_journal->lock);
    m_journal->events.push_back(std::move(seen));
    return 1;
}

}  // namespace EmProto_eHal::RIP
