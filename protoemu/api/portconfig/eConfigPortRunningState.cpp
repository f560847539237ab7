// The port holder's side of the dialogue with a port that runs its protocol
// server on a CPU of its own: the relay of archived envelopes, the
// statistic-name message, what the port's CPU reports (protocol started or
// stopped, running states, statistics, loopback, final status) and what the
// holder asks of it (running states, the configuration, the report period).
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eChassisApi.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eInterfaceTableCommonHandler.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "ePHCommon.h"
#include "ePortConfigArchive.h"
#include "ePortGlobalCodes.h"
#include "ePortOperations.h"
#include "eProtocolName.h"
#include "eStatList.h"

namespace {

using PortConfigArchive::BlobOf;
using PortConfigArchive::BytesOf;
using PortConfigArchive::Loading;
using PortConfigArchive::Storing;
using PortGlobalCodes::HostRunsWithoutPortCpu;
using PortGlobalCodes::kObjectTypeProtocolName;

// Global message codes of the port CPU's reports.
enum PortCpuCode : uint32_t {
    kProtocolStarted = 2,
    kProtocolStopped = 3,
    kRunningStateReport = 5,
    kStatistics = 6,
    kProtocolNameReport = 14,
    kLoopback = 22,
    kFinalStatus = 25,
};
// Global message codes of the holder's requests.
enum PortCpuRequest : uint32_t {
    kReportPeriod = 23,
    kRunningStateRequest = 28,
    kStatisticsDone = 29,
};
constexpr uint32_t kObjectTypeStatistics = 2;
constexpr uint32_t kObjectTypeLoopback = 7;
constexpr int32_t kReportPeriodMs = 500;
// Ids whose values the host changes rather than sets: the IGMP and MLD
// frame counters.
constexpr int32_t kFirstChangedStat = 42;
constexpr int32_t kLastChangedStat = 45;
constexpr char kLibraryClient[] = "ov";
constexpr char kPortServerName[] = "EPORT";
constexpr char kNotCpuPort[] =
    "INFO: SendMsgToSM: - port.IsCPU() returned false. The message could not be forwarded to pcpu";
constexpr char kLocalServerStarting[] = "INFO: Starting the local protocol server of a port without its own CPU";
constexpr char kLocalServerStopping[] = "INFO: Stopping the local protocol server of a port without its own CPU";

struct StatNamesMessage {
    std::mutex lock;  // guards bytes
    std::vector<uint8_t> bytes;
};

StatNamesMessage& StatNames()
{
    static StatNamesMessage message;
    return message;
}

struct ServerStartedFlags {
    std::mutex lock;  // guards flags
    std::map<int32_t, uint8_t> flags;
};

ServerStartedFlags& StartedFlags()
{
    static ServerStartedFlags flags;
    return flags;
}

// Stores the flag and answers the one it replaces, under one hold of the
// lock: of two threads that change it, one sees the change.
uint8_t ExchangeStartedFlag(int32_t hostHandle, uint8_t value)
{
    ServerStartedFlags& started = StartedFlags();
    std::lock_guard<std::mutex> guard(started.lock);
    uint8_t& flag = started.flags[hostHandle];
    const uint8_t before = flag;
    flag = value;
    return before;
}

// Held while a handler's configuration is gathered for the port's CPU:
// the handler reads the ownership copy of the port's common configuration.
std::recursive_mutex& ConfigSendLock()
{
    static std::recursive_mutex lock;
    return lock;
}

const EmProto_eHal::EmProto_EClientID& LibraryClientId()
{
    static const EmProto_eHal::EmProto_EClientID id = [] {
        EmProto_eHal::EmProto_EClientID client;
        client.SetName(kLibraryClient);
        return client;
    }();
    return id;
}

}  // namespace

bool EConfigPort::IsCpuPort() const
{
    return m_common->portLocalCpu;
}

int EConfigPort::SendMsgToSM(const std::vector<uint8_t>& bytes)
{
    if (!IsCpuPort()) {
        // No protocol server runs for the port inside the library either
        // (DeliverToLocalPortServer): the message goes nowhere.
        PortLog(kNotCpuPort);
        return 0;
    }
    DllApi::ChassisApi::Instance().Host()->SendMsgToSM(m_portHandle, m_hostHandle, bytes);
    return 0;
}

int EConfigPort::ForwardToPortCpu(EmProto_eHal::EmProto_EMessage message, const EmProto_eHal::EmProto_EClientID& sender)
{
    message.SetClientId(sender);
    // A multi-port CPU tells its ports apart by card and port.
    if (m_multiNicCapable) {
        message.SetCard(static_cast<uint16_t>(m_cardNumber));
        message.SetPort(static_cast<uint16_t>(m_portNumber));
    }
    EmProto_EArchive ar = Storing();
    message.SerializeOut(ar);
    return SendMsgToSM(BytesOf(ar));
}

void EConfigPort::SetStatNamesMessage(std::vector<uint8_t> archived)
{
    StatNamesMessage& names = StatNames();
    std::lock_guard<std::mutex> guard(names.lock);
    names.bytes = std::move(archived);
}

int EConfigPort::SendStatNamesToPortCpu()
{
    std::vector<uint8_t> bytes;
    {
        StatNamesMessage& names = StatNames();
        std::lock_guard<std::mutex> guard(names.lock);
        bytes = names.bytes;
    }
    // The host has not named its statistics yet: there is nothing to send.
    if (bytes.empty()) return 0;
    EmProto_EArchive in = Loading(static_cast<int32_t>(bytes.size()), bytes.data());
    EmProto_eHal::EmProto_EMessage message;
    message.SerializeIn(in);
    if (m_multiNicCapable) {
        message.SetCard(static_cast<uint16_t>(m_cardNumber));
        message.SetPort(static_cast<uint16_t>(m_portNumber));
    }
    EmProto_EArchive out = Storing();
    message.SerializeOut(out);
    m_statNamesSent = true;
    return SendMsgToSM(BytesOf(out));
}

// --- what the port's CPU reports --------------------------------------------------------

int EConfigPort::HandlePortCpuMessage(const EmProto_eHal::EmProto_EOutgoingMessage& message)
{
    if (message.GetType() != EmProto_eHal::EmProto_EOutgoingMessage::kGlobal) return kForward;
    EmProto_EArchive ar = Loading(message.GetData());
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    global.SerializeIn(ar);
    return HandleGlobalMessage(global);
}

int EConfigPort::HandleGlobalMessage(const EmProto_eHal::EmProto_EOutgoingGlobalMessage& message)
{
    switch (message.GetType()) {
    case kProtocolStarted:
    case kProtocolStopped:
        HandleProtocolStartStop(message);
        return kForward;
    case kRunningStateReport:
        return kForward;
    case kStatistics:
        if (message.GetObjectType() == kObjectTypeStatistics) {
            EmProto_EArchive ar = Loading(message.GetData());
            EmProto_EStatList list(false);
            list.SerializeIn(ar);
            FeedStatistics(list);
            SendStatisticsDone();
        }
        return kHandled;
    case kProtocolNameReport: {
        if (IsOwned()) return kForward;
        EmProto_EArchive ar = Loading(message.GetData());
        std::string name;
        ar >> name;
        if (name == kPortServerName) SendConfigurationDown();
        return kHandled;
    }
    case kLoopback:
        if (message.GetObjectType() == kObjectTypeLoopback) {
            EmProto_EArchive ar = Loading(message.GetData());
            int32_t value = 0;
            ar >> value;
            ForwardLoopbackValue(value);
        }
        return kHandled;
    case kFinalStatus:
        DllApi::ChassisApi::Instance().Host()->HandleFinalStatus(message.GetData());
        return kHandled;
    default:
        return kForward;
    }
}

void EConfigPort::HandleProtocolStartStop(const EmProto_eHal::EmProto_EOutgoingGlobalMessage& message)
{
    EmProto_EArchive ar = Loading(message.GetData());
    std::string name;
    ar >> name;
    if (name != kPortServerName) {
        SendRunningStateRequest(name);
        return;
    }
    if (message.GetType() != kProtocolStarted) return;
    // The port's protocol server has (re)started: it knows nothing yet.
    SendStatNamesToPortCpu();
    RequestAllRunningStates();
    SendConfigurationDown();
    SendGlobalMessage23();
}

// --- requests to the port's CPU -----------------------------------------------------------

namespace {

// A global message in its envelope, card and port written when the port
// knows them.
std::vector<uint8_t> GlobalEnvelope(const EConfigPort& port, uint32_t type, uint32_t objectType,
                                    const EmProto_EBlob& data, const EmProto_eHal::EmProto_EClientID& sender)
{
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.Set(type, data);
    global.SetObjectType(objectType);
    EmProto_EArchive body = Storing();
    global.SerializeOut(body);
    EmProto_eHal::EmProto_EMessage message;
    message.Set(EmProto_eHal::EmProto_EMessage::kGlobal, BlobOf(body));
    message.SetClientId(sender);
    if (port.IsCardAndPortKnown()) {
        message.SetCard(static_cast<uint16_t>(port.GetCardNumber()));
        message.SetPort(static_cast<uint16_t>(port.GetPortNumber()));
    }
    EmProto_EArchive out = Storing();
    message.SerializeOut(out);
    return BytesOf(out);
}

}  // namespace

void EConfigPort::SendRunningStateRequest(const std::string& protocol)
{
    // IGMP of a port without its own CPU runs on the host side, which the
    // holder answers for itself.
    if (!IsCpuPort() && HostRunsWithoutPortCpu(protocol)) return;
    EmProto_EArchive name = Storing();
    EmProto_eHal::EProtocolName(protocol).SerializeOut(name);
    SendMsgToSM(GlobalEnvelope(*this, kRunningStateRequest, kObjectTypeProtocolName, BlobOf(name), LibraryClientId()));
}

void EConfigPort::RequestAllRunningStates()
{
    ProtocolHandler::RequestRunningStateOp op(*this);
    DllApi::ChassisApi::Instance().ForEachHandler(op);
}

void EConfigPort::SendConfigurationDown()
{
    ProtocolHandler::SendDownConfigOp op(*this);
    DllApi::ChassisApi::Instance().ForEachHandler(op);
    SendHandlerConfigurationDown(InterfaceTableCommonHandler::Instance());
}

void EConfigPort::SendHandlerConfigurationDown(ProtocolHandler::PHCommonBase& handler)
{
    {
        std::lock_guard<std::recursive_mutex> guard(ConfigSendLock());
        std::lock_guard<std::recursive_mutex> ownership(OwnershipLock());
        m_common->applicationOwnedCopy = m_applicationOwned;
    }
    std::list<EmProto_eHal::EmProto_EMessage> messages;
    handler.SendDownConfig(*m_common, messages);
    for (EmProto_eHal::EmProto_EMessage& message : messages) {
        if (m_cardPortKnown) {
            message.SetCard(static_cast<uint16_t>(m_cardNumber));
            message.SetPort(static_cast<uint16_t>(m_portNumber));
        }
        EmProto_EArchive out = Storing();
        message.SerializeOut(out);
        SendMsgToSM(BytesOf(out));
    }
}

void EConfigPort::SendStatisticsDone()
{
    SendMsgToSM(GlobalEnvelope(*this, kStatisticsDone, 0, EmProto_EBlob(), EmProto_eHal::EmProto_EClientID()));
}

void EConfigPort::SendGlobalMessage23()
{
    EmProto_EArchive period = Storing();
    period << kReportPeriodMs;
    SendMsgToSM(GlobalEnvelope(*this, kReportPeriod, 0, BlobOf(period), EmProto_eHal::EmProto_EClientID()));
}

void EConfigPort::FeedStatistics(EmProto_EStatList& list)
{
    std::vector<int32_t> ids;
    list.GetStatIds(ids);
    std::vector<int32_t> changeIds;
    std::vector<int32_t> changeValues;
    std::vector<int32_t> setIds;
    std::vector<int32_t> setValues;
    for (int32_t id : ids) {
        bool found = false;
        const int32_t value = list.GetStat(id, found);
        if (!found) continue;
        const bool change = id >= kFirstChangedStat && id <= kLastChangedStat;
        (change ? changeIds : setIds).push_back(id);
        (change ? changeValues : setValues).push_back(value);
    }
    auto host = DllApi::ChassisApi::Instance().Host();
    if (!changeIds.empty()) {
        host->SetIntegerStatValues(m_hostHandle, static_cast<uint32_t>(changeIds.size()), changeIds.data(),
                                   changeValues.data(), true);
    }
    if (!setIds.empty()) {
        host->SetIntegerStatValues(m_hostHandle, static_cast<uint32_t>(setIds.size()), setIds.data(), setValues.data(),
                                   false);
    }
}

void EConfigPort::ForwardLoopbackValue(int32_t value)
{
    DllApi::ChassisApi::Instance().Host()->SetIntegerLoopbackCommandValue(m_hostHandle, value);
}

void EConfigPort::LogToHost(const std::string& text)
{
    PortLog(text);
}

uint8_t EConfigPort::GetProtocolServerStarted(int32_t hostHandle)
{
    ServerStartedFlags& started = StartedFlags();
    std::lock_guard<std::mutex> guard(started.lock);
    return started.flags[hostHandle];
}

void EConfigPort::SetProtocolServerStarted(int32_t hostHandle, uint8_t value)
{
    ExchangeStartedFlag(hostHandle, value);
}

int EConfigPort::DeliverToLocalPortServer(const EmProto_EBlob&)
{
    return 0;
}

// The port's protocol server, for a port without a CPU of its own, is the
// library's to start and stop. None runs inside the library (the local
// deliveries above find nothing), so the flag and the host's log are all
// that change.
void EConfigPort::StartLocalProtocolServer()
{
    if (ExchangeStartedFlag(m_hostHandle, 1) == 0) LogToHost(kLocalServerStarting);
}

void EConfigPort::StopLocalProtocolServer()
{
    if (ExchangeStartedFlag(m_hostHandle, 0) != 0) LogToHost(kLocalServerStopping);
}
