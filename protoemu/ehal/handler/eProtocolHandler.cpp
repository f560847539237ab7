#include "eProtocolHandler.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "eArchive.h"
#include "eCPFMessaging.h"
#include "eClientReply.h"
#include "eDaemonFrame.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePortTracer.h"
#include "eSettings.h"
#include "eTrace.h"

std::atomic<bool> loadPackagesOnDemand{false};

EProtocolHandler::EProtocolHandler() = default;

EProtocolHandler::EProtocolHandler(EPortServices* port) : m_port(port) {}

EProtocolHandler::EProtocolHandler(const EProtocolHandler& other)
    : m_trace(other.m_trace), m_port(other.m_port), m_statLists(other.m_statLists)
{
    // The other's channel is already bound to its port: no virtual call
    // (the protocol name) is needed, nor possible while constructing.
}

EProtocolHandler& EProtocolHandler::operator=(const EProtocolHandler& other)
{
    if (this != &other) {
        CopyFrom(other);
    }
    return *this;
}

EProtocolHandler::~EProtocolHandler()
{
    ResetDynamicLabelChange();
    m_requestLock.Lock();
    m_pending.clear();
    m_requestLock.Unlock();
    m_statLists.clear();
    m_stateMachineLock.Lock();
    m_stateMachines.clear();
    m_stateMachineLock.Unlock();
}

void EProtocolHandler::SetPort(EPortServices* port)
{
    m_port = port;
    if (port != nullptr) {
        m_trace = CreateTrace(GetProtocolName(), port->GetTracer());
    }
    if (m_trace != nullptr) {
        m_trace->SetOwningPort(port);
    }
}

void EProtocolHandler::CopyFrom(const EProtocolHandler& other)
{
    SetPort(other.m_port);
    m_statLists = other.m_statLists;
    m_trace = other.m_trace;
}

void EProtocolHandler::ResetDynamicLabelChange()
{
    m_port = nullptr;
    m_trace = nullptr;
    delete m_labelChange;
    m_labelChange = nullptr;
}

PH_DynamicLabelChangeContainer* EProtocolHandler::GetDynamicLabelChangeContainer()
{
    if (m_labelChange == nullptr) {
        m_labelChange = new PH_DynamicLabelChangeContainer(this, m_port ? m_port->GetPortNumber() : 0);
    }
    return m_labelChange;
}

void EProtocolHandler::Trace(int level, const char* text)
{
    if (m_trace != nullptr) {
        m_trace->Trace(level, text);
    }
}

int EProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent&) { return 0; }
int EProtocolHandler::ProcessRequest(uint32_t, uint32_t, uint32_t) { return 0; }
int EProtocolHandler::SetTraceLevel(EEventData&) { return 0; }
int EProtocolHandler::HandleOvMsg(int, const unsigned char*, int) { return 0; }
void EProtocolHandler::SetStatValue(uint32_t, uint32_t, uint32_t) {}

int EProtocolHandler::ProcessESEvent(const EmProto_EESData& data)
{
    EmProto_eHal::OvOSDaemonLink* link = GetSendRecvThread();
    if (link == nullptr) {
        Trace(kTraceWarning, "PH Could not find Backdoor Communication Channel!!\n");
        return 0;
    }
    link->SendESData(data, static_cast<uint8_t>(m_port ? m_port->GetPortNumber() : 0));
    Trace(kTraceDebug, "PH Processing ES Event\n");
    return 1;
}

int EProtocolHandler::AddClientRequest(const EmProto_EESData& data)
{
    EmProto_EAutoLock guard(m_requestLock);
    m_pending.insert(PendingRequest(data));  // a pending request of the same instance stays
    return 1;
}

int EProtocolHandler::RemoveClientRequests(const EmProto_EESData& data)
{
    EmProto_EAutoLock guard(m_requestLock);
    m_pending.erase(PendingRequest(data.instance));
    return 1;
}

std::size_t EProtocolHandler::GetPendingCount()
{
    EmProto_EAutoLock guard(m_requestLock);
    return m_pending.size();
}

bool EProtocolHandler::FindClientByObject(const EmProto_EComponentId& id, uint32_t event, uint32_t& instance,
                                          int relation)
{
    EmProto_EAutoLock guard(m_requestLock);
    for (const PendingRequest& request : m_pending) {
        if (request.event != event) {
            continue;
        }
        for (const EmProto_EMultiComponentId& multi : request.components) {
            for (unsigned i = 0; i < multi.GetCount(); ++i) {
                EmProto_EComponentId object;
                if (multi.GetComponentId(i, object) && object.CompareHierarchy(id) == relation) {
                    instance = request.instance;
                    return true;
                }
            }
        }
    }
    return false;
}

int EProtocolHandler::SendESReply(uint32_t instance, int result, const std::string& message)
{
    EmProto_EAutoLock guard(m_requestLock);
    auto it = m_pending.find(PendingRequest(instance));
    if (it == m_pending.end()) {
        return 1;
    }
    // The set orders by instance alone; the other fields may change in place.
    PendingRequest& request = const_cast<PendingRequest&>(*it);
    --request.outstanding;
    request.result = result;
    if (result == -1) {
        request.text = message;
    }
    if (request.outstanding > 0 && result != -1) {
        return 1;
    }
    int answer = 1;
    if (m_port != nullptr && m_port->IsCPFMode()) {
        EmProto_GetCPFMessaging()->ESReply(request.instance, request.result == -1, request.text);
    } else if (m_port != nullptr) {
        EmProto_EESReply reply(request.result, request.instance, request.text);
        EmProto_EBlob replyBlob;
        reply.ToBlob(replyBlob);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage protocolMessage;
        protocolMessage.Set(EmProto_eHal::EmProto_EOutgoingProtocolMessage::kTypeESReply, replyBlob);
        protocolMessage.SetSubType(EmProto_eHal::EmProto_EOutgoingProtocolMessage::kSubTypeESReply);
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << protocolMessage;
        EmProto_EBlob body;
        ar.GetBlob(body);
        EmProto_eHal::EmProto_EOutgoingMessage outgoing;
        outgoing.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, body);
        outgoing.SetClientId(request.client);
        Trace(kTraceDebug, " PH  Sending ES Reply\n");
        answer = m_port->SendEventToHost(outgoing) ? 1 : 0;
    }
    m_pending.erase(it);
    return answer;
}

int EProtocolHandler::HandleGetSummary(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                       const EmProto_eHal::EmProto_EClientID& client)
{
    const uint32_t subtype = message.GetSubType();
    if (subtype != kSummaryServerStats) {
        std::string text = GetProtocolName();
        text += subtype < kSummaryServerStats
                    ? "ProtocolHandler: Received GetSummary Message with inappropriate  object type ("
                    : "ProtocolHandler: Received GetSummary Message with unknown object type (";
        text += std::to_string(subtype) + ")\n";
        Trace(kTraceWarning, text.c_str());
        return 0;
    }
    std::vector<EmProto_EStatIdCouple> couples;
    try {
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(message.GetData(), false);
        // Read whole: a statistic id the request ends before would be read
        // as 0 and answered.
        couples = EmProto_ReadWhole<std::vector<EmProto_EStatIdCouple>>(in);
    } catch (const std::exception&) {
        Trace(kTraceError, "ProtocolHandler: GetSummary request does not read, not answered\n");
        return 0;
    }
    EmProto_EStatLists answer;
    for (const EmProto_EStatIdCouple& couple : couples) {
        for (const EmProto_EStatList& list : m_statLists) {
            if (list.GetId() == couple.id) {
                answer.emplace_back();
                answer.back().CopySelectedStats(list, couple.statIds);
            }
        }
    }
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out.PutUnsigned(static_cast<unsigned>(answer.size()));
    for (const EmProto_EStatList& list : answer) {
        out << list;
    }
    EmProto_EBlob data;
    out.GetBlob(data);
    SendProtocolMessageToClient(kSummaryReplyType, kSummaryServerStats, GetProtocolName(), data, client);
    return 0;
}

bool EProtocolHandler::SendProtocolMessageToClient(uint32_t type, uint32_t subType, const std::string& protocolName,
                                                   const EmProto_EBlob& data,
                                                   const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_port == nullptr || m_port->IsCPFMode()) {
        return false;
    }
    EmProto_eHal::EmProto_EOutgoingMessage outgoing;
    EmProto_eHal::PackClientReply(outgoing, type, subType, protocolName, client, data);
    return m_port->SendEventToHost(outgoing);
}

void EProtocolHandler::SendObjectNotification(const std::list<EmProto_EComponentId>& ids, uint8_t value,
                                              const std::string& text)
{
    EmProto_eHal::OvOSDaemonLink* link = GetSendRecvThread();
    if (link == nullptr) {
        return;
    }
    for (const EmProto_EComponentId& id : ids) {
        unsigned char frame[OV_OBJECT_NOTIFY_LEN] = {};
        ov_frame_hdr header{};
        EmProto_eHal::SetDaemonHeaderPort(&header, OV_APP_OBJECT_NOTIFY, OV_OBJECT_NOTIFY_LEN - OV_FRAME_HDR_LEN,
                                          static_cast<uint8_t>(m_port ? m_port->GetPortNumber() : 0));
        EmProto_eHal::DaemonHeaderToNet(&header);
        std::memcpy(frame, &header, sizeof header);
        frame[4] = value;
        std::memcpy(frame + 8, text.data(), std::min<std::size_t>(text.size(), kObjectNotifyTextMax));
        std::string dotted = id.ToString();
        if (dotted.size() > kObjectNotifyIdMax) {
            dotted.resize(kObjectNotifyIdMax);
        }
        // Host byte order: the daemons on the same processor read it as it is.
        const uint16_t idLength = static_cast<uint16_t>(dotted.size() + 1);
        std::memcpy(frame + 24, &idLength, sizeof idLength);
        std::memcpy(frame + 28, dotted.c_str(), dotted.size() + 1);
        link->Send(frame, sizeof frame);
    }
}

namespace {

// A daemon name becomes part of a path and a shell command: letters,
// digits, '_', '-' and '.' only, and not a parent reference.
bool IsDaemonName(const char* name)
{
    if (name == nullptr || *name == '\0' || std::strcmp(name, "..") == 0 || std::strcmp(name, ".") == 0) {
        return false;
    }
    for (const char* p = name; *p != '\0'; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.')) {
            return false;
        }
    }
    return true;
}

void RunScript(const std::string& name, const char* script)
{
    const std::string path = EmProto_Path("/opt/" + name + "/" + script);
    // The root may hold any character: quote it for the shell.
    std::string quoted = "'";
    for (char c : path) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += "'";
    ESystem(("sh " + quoted).c_str());
}

}  // namespace

void EProtocolHandler::RestartDaemon(EProtocolHandler*, const char* daemonName)
{
    if (daemonName == nullptr) {
        return;
    }
    if (!IsDaemonName(daemonName)) {
        return;
    }
    RunScript(daemonName, "stop.sh");
    if (!loadPackagesOnDemand.load()) {
        RunScript(daemonName, "start.sh");
    }
}

int EProtocolHandler::SetPortIdInFilter(int descriptor, int portNumber)
{
    if (portNumber < 1) {
        return 0;
    }
    return ::ioctl(descriptor, kFilterSetPortId, &portNumber);
}
