// The port holder's part of the host's messages: protocol start and stop
// bookkeeping with the out-of-sync rule, ownership, the ARP and PING
// filters, and diagnostics. Answers 0 (handled here), 1 (forward to the
// port's protocol server) or 2 (no handler for the protocol or table).
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "eArchive.h"
#include "ePortConfigArchive.h"
#include "ePortGlobalCodes.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eInterfaceTableTLV.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "ePHCommon.h"
#include "ePortRecords.h"
#include "eProtocolName.h"
#include "eTableMessage.h"
#include "eTlvFilterManager.h"
#include "eTlvRecord.h"
#include "eWireBytes.h"

namespace {

// Global message types served here.
enum GlobalType : uint32_t {
    kProtocolStart = 2,
    kProtocolStartAll = 3,
    kProtocolStop = 4,
    kRunningState = 28,
    kPortFileRequest = 35,
    kARPFilterChange = 36,
    kPingFilterChange = 37,
    kInterfaceRecords = 38,
    kTakeOwnership = 39,
    kClientRelay = 42,
    kTraceLevel = 43,
    kMultiPortStart = 44,
    kMultiPortStop = 45,
    kDebugMemory = 46,
    kForceSyncDone = 49,
    kSendConfigAllowed = 54,
    kLastDispatched = 54,
};

constexpr uint32_t kOutgoingForceSync = 24;
constexpr uint32_t kOutgoingRunningState = 5;
constexpr uint32_t kObjectTypeForceSync = 1;
constexpr uint32_t kObjectTypeRunningState = 6;
constexpr uint32_t kRunningStateStarted = 1;
constexpr uint32_t kRunningStateStopped = 2;
constexpr int32_t kIgmpHostStarted = 0;
constexpr int32_t kIgmpHostStopped = 1;
// The level that gates the debug lines of this unit; a trace-level message
// is only logged.
constexpr int kDebugLineLevel = 1;
constexpr uint16_t kEtherTypeArp = 0x0806;
constexpr uint8_t kIpProtocolIcmp = 1;
constexpr uint8_t kIpProtocolIcmpv6 = 58;
constexpr uint8_t kIcmpEchoReply = 0;
constexpr uint8_t kIcmpEcho = 8;
constexpr uint8_t kIcmpv6EchoRequest = 128;
constexpr uint8_t kIcmpv6EchoReply = 129;
constexpr char kBroadcastClient[] = "ov";
constexpr char kPortOwnershipName[] = "EPORT";

// Debug memory: blocks of 0x104000 bytes, reported as MB; at most 1000
// blocks, and never more than the cap held in all (a client message must
// not be able to exhaust the port's memory).
constexpr size_t kDebugBlockUnit = 0x104000;
constexpr size_t kDebugBlockSlots = 1000;
constexpr uint64_t kDebugMemoryMaxUnits = 256;

struct DebugBlocks {
    std::mutex lock;  // guards every field below
    std::vector<std::unique_ptr<char[]>> blocks;
    uint64_t unitsHeld = 0;
    bool tableExists = false;
};

DebugBlocks& DebugMemory()
{
    static DebugBlocks table;
    return table;
}

struct IgmpStates {
    std::mutex lock;  // guards states
    std::map<int32_t, uint8_t> states;
};

IgmpStates& IgmpStateMap()
{
    static IgmpStates map;
    return map;
}

void SetIgmpState(int32_t hostHandle, uint8_t running)
{
    IgmpStates& map = IgmpStateMap();
    std::lock_guard<std::mutex> guard(map.lock);
    map.states[hostHandle] = running;
}

const EmProto_eHal::EmProto_EClientID& DefaultClientId()
{
    static const EmProto_eHal::EmProto_EClientID id;
    return id;
}

using PortConfigArchive::BlobOf;
using PortConfigArchive::BytesOf;
using PortConfigArchive::Loading;
using PortConfigArchive::Storing;
using PortGlobalCodes::HostRunsWithoutPortCpu;
using PortGlobalCodes::kObjectTypeProtocolName;

std::string ProtocolNameOf(const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    EmProto_EArchive ar = Loading(message.GetData());
    std::string name;
    ar >> name;
    return name;
}

EmProto_eHal::EmProto_EOutgoingMessage OutgoingGlobal(uint32_t type, uint32_t objectType, const EmProto_EArchive& body,
                                                      const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    global.Set(type, BlobOf(body));
    global.SetObjectType(objectType);
    EmProto_EArchive ar = Storing();
    global.SerializeOut(ar);
    EmProto_eHal::EmProto_EOutgoingMessage message;
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal, BlobOf(ar));
    message.SetClientId(client);
    return message;
}

EmProto_eHal::EmProto_EOutgoingMessage RunningStateMessage(const std::string& name, uint32_t state,
                                                           const EmProto_eHal::EmProto_EClientID& client)
{
    EProtocolRunningState running;
    running.SetName(name);
    running.SetState(state);
    EmProto_EArchive body = Storing();
    running.SerializeOut(body);
    return OutgoingGlobal(kOutgoingRunningState, kObjectTypeRunningState, body, client);
}

void LibraryLog(const std::string& text)
{
    DllApi::ChassisApi::Instance().Host()->LibraryLog(text);
}

// Global message 38: "InterfaceTable" records whose nested "InterfaceList"
// records go to the port's interface table.
ETlvHandlerMap<EmProto_EInterfaceTable>& InterfaceTableMap()
{
    static ETlvHandlerMap<EmProto_EInterfaceTable> map;
    return map;
}

ETlvHandlerMap<EmProto_EInterfaceTable>& InterfaceListMap()
{
    static ETlvHandlerMap<EmProto_EInterfaceTable> map;
    return map;
}

void InterfaceTableRecordHandler(ETlvRecordReader& reader, EmProto_EInterfaceTable* table)
{
    DispatchTlvRecords(reader, table, InterfaceListMap());
}

void BuildInterfaceRecordMaps()
{
    AddTlvHandler<EmProto_EInterfaceTable>(InterfaceTableMap(), EmProto_InterfaceKeys::InterfaceTable,
                                           &InterfaceTableRecordHandler);
    AddTlvHandler<EmProto_EInterfaceTable>(InterfaceListMap(), EmProto_InterfaceKeys::InterfaceList,
                                           &InterfaceListRecordHandler);
}

struct InterfaceRecordMapsRegistration {
    InterfaceRecordMapsRegistration() { RegisterInitCallback(&BuildInterfaceRecordMaps); }
} g_interfaceRecordMapsRegistration;

void DebugMemoryMessage(const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    EmProto_EArchive ar = Loading(message.GetData());
    bool allocate = false;
    uint32_t size = 0;
    ar >> allocate >> size;
    DebugBlocks& table = DebugMemory();
    std::lock_guard<std::mutex> guard(table.lock);
    const std::string mb = std::to_string(size);
    if (allocate) {
        if (size == 0 || table.blocks.size() >= kDebugBlockSlots) return;
        if (table.unitsHeld + size > kDebugMemoryMaxUnits) {
            LibraryLog("##### AllocOvServerMemory_ForDebug  --  " + mb + " MB refused, more than " +
                       std::to_string(kDebugMemoryMaxUnits) + " MB would be held #####");
            return;
        }
        try {
            if (!table.tableExists) {
                table.blocks.reserve(kDebugBlockSlots);
                table.tableExists = true;
            }
            table.blocks.emplace_back(new char[size * kDebugBlockUnit]);
            table.unitsHeld += size;
            LibraryLog("##### AllocOvServerMemory_ForDebug  --  " + mb + " MB allocated #####");
        } catch (const std::exception& e) {
            LibraryLog("##### AllocOvServerMemory_ForDebug, Exception while trying to allocate  --  " + mb +
                       " MB, exception desc: " + e.what() + " #####");
        } catch (...) {
            LibraryLog("##### AllocOvServerMemory_ForDebug, Unknown exception while trying to allocate  --  " + mb +
                       " MB #####");
        }
        return;
    }
    if (!table.tableExists) return;
    table.blocks.clear();
    table.blocks.shrink_to_fit();
    table.unitsHeld = 0;
    table.tableExists = false;
    LibraryLog("##### AllocOvServerMemory_ForDebug  --  deleted all allocated memory #####");
}

const char* TraceLevelName(uint32_t level)
{
    switch (level) {
    case 0: return "kNoTrace";
    case 1: return "kDefault";
    case 2: return "kDebug";
    case 3: return "kLowDebug";
    default: return "Undefined State";
    }
}

}  // namespace

int EConfigPort::ProcessMessage(const DllApi::Client& client, const EmProto_eHal::EmProto_EMessage& message)
{
    try {
        switch (message.GetType()) {
        case EmProto_eHal::EmProto_EMessage::kGlobal: {
            EmProto_EArchive ar = Loading(message.GetData());
            EmProto_eHal::EmProto_EGlobalMessage global;
            global.SerializeIn(ar);
            return ProcessGlobalMessage(client, global);
        }
        case EmProto_eHal::EmProto_EMessage::kProtocol:
            return kForward;
        case EmProto_eHal::EmProto_EMessage::kTable: {
            if (m_applicationOwned == 1) return kForward;
            EmProto_EArchive ar = Loading(message.GetData());
            EmProto_eHal::EmProto_ETableMessage table;
            table.SerializeIn(ar);
            const std::string name = table.GetTableName();
            DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
            ProtocolHandler::PHChassisBase* handler = api.FindChassisHandler(name.c_str());
            if (handler == nullptr && name == EmProto_EInterfaceTable::GetProtocolName().GetName()) {
                handler = api.GetInterfaceTableChassisHandler();
            }
            if (handler == nullptr) return kNoHandler;
            int result = kForward;
            handler->ApplyEdits(*this, table, result);
            return result;
        }
        default:
            return kForward;
        }
    } catch (const std::exception& e) {
        // A message that cannot be read is reported and goes no further.
        PortLog(std::string("ERROR: unreadable message: ") + e.what());
        return kHandled;
    }
}

int EConfigPort::ProcessGlobalMessage(const DllApi::Client& client, const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    const uint32_t type = message.GetType();
    if constexpr (kDebugLineLevel > 1) PortLog("*** Incoming global message type: " + std::to_string(type));
    if (type > kLastDispatched) return kForward;
    switch (type) {
    case kProtocolStart:
    case kProtocolStartAll:
        return HandleProtocolStart(client, message);
    case kProtocolStop:
        return HandleProtocolStop(client, message);
    case kRunningState: {
        if (message.GetObjectType() != kObjectTypeProtocolName) return kForward;
        EmProto_EArchive ar = Loading(message.GetData());
        EmProto_eHal::EProtocolName name;
        name.SerializeIn(ar);
        if (m_common->portLocalCpu || !HostRunsWithoutPortCpu(name.GetName())) return kForward;
        const EmProto_eHal::EmProto_EOutgoingMessage reply = RunningStateMessage(
            name.GetName(), IsIgmpRunning() ? kRunningStateStarted : kRunningStateStopped, DefaultClientId());
        EmProto_EArchive out = Storing();
        reply.SerializeOut(out);
        DllApi::ChassisApi::Instance().Host()->SendMsgToClient(client, m_hostHandle, BytesOf(out));
        return kHandled;
    }
    case kPortFileRequest:
        RequestPortFileFromHost();
        return kForward;
    case kARPFilterChange:
    case kPingFilterChange: {
        EmProto_EArchive ar = Loading(message.GetData());
        int32_t flag = 0;
        ar >> flag;
        const bool enable = flag != 0;
        const bool arp = type == kARPFilterChange;
        ETlvFilterManager filters;
        {
            ETlvRecordWriter record(filters.GetRecords(), EmProto_ConfigKeys::Message::ProtocolFilter);
            if (arp) {
                PortLog(enable ? "INFO: ARP filter enable request received from client."
                               : "INFO: ARP filter clear request received from client.");
                const uint16_t macTypes[] = {kEtherTypeArp};
                const uint8_t protocols[] = {kIpProtocolIcmpv6};
                if (enable) {
                    filters.AddMACTypes(1, macTypes);
                    filters.AddIPProtocols(1, protocols);
                    m_filterFlags.arpFilterSet = 1;
                    PortLog("INFO: MAC and IP Protocol Filters are set.");
                } else {
                    filters.RemoveMACTypes(1, macTypes);
                    filters.RemoveIPProtocols(1, protocols);
                    m_filterFlags.arpFilterSet = 0;
                    PortLog("INFO: MAC and IP Protocol Filters are reset.");
                }
            } else {
                const uint8_t protocols[] = {kIpProtocolIcmp};
                const uint8_t icmp[] = {kIcmpEchoReply, kIcmpEcho};
                const uint8_t icmpv6[] = {kIcmpv6EchoRequest, kIcmpv6EchoReply};
                if (enable) {
                    filters.AddIPProtocols(1, protocols);
                    filters.AddICMPTypes(2, icmp);
                    filters.AddICMPv6Types(2, icmpv6);
                    m_filterFlags.pingFilterSet = 1;
                    PortLog("INFO: PING filter enable request received from client and filters are set");
                } else {
                    filters.RemoveIPProtocols(1, protocols);
                    filters.RemoveICMPTypes(2, icmp);
                    filters.RemoveICMPv6Types(2, icmpv6);
                    m_filterFlags.pingFilterSet = 0;
                    PortLog("INFO: PING filter disable request received from client and filters are reset");
                }
            }
            filters.Write();
        }
        if (!m_common->portLocalCpu) {
            if constexpr (kDebugLineLevel > 1) {
                PortLog(arp ? "INFO: While processing kARPFilterChange -- port.IsCPU() is false"
                            : "INFO: While processing kPingFilterChange -- port.IsCPU() is false");
            }
            const EmProto_TlvBuffer& bytes = filters.GetRecords();
            DllApi::ChassisApi::Instance().SendInterfaceRequirements(m_hostHandle, static_cast<uint32_t>(bytes.size()),
                                                         bytes.data());
        }
        return kForward;
    }
    case kInterfaceRecords: {
        const EmProto_EBlob& data = message.GetData();
        ETlvRecordReader reader(data.GetSize(), data.GetData(), &GlobalMessageKeyNames());
        try {
            DispatchTlvRecords(reader, m_common->GetInterfaceTableRoot(), InterfaceTableMap());
        } catch (const EmProto_EConfigError&) {
            PortLog("ERROR: interface records of global message 38 run past their data");
        }
        return kForward;
    }
    case kTakeOwnership:
        return TakeOwnership(client) ? kForward : kHandled;
    case kClientRelay: {
        const EmProto_EBlob& data = message.GetData();
        // The relay header: host handle, card and port, in network order.
        constexpr size_t kRelayHeader = 8;
        std::vector<uint8_t> bytes(kRelayHeader + data.GetSize());
        EmProto_Wire::Store32(bytes.data(), static_cast<uint32_t>(m_hostHandle));
        EmProto_Wire::Store16(bytes.data() + 4, static_cast<uint16_t>(m_cardNumber));
        EmProto_Wire::Store16(bytes.data() + 6, static_cast<uint16_t>(m_portNumber));
        if (data.GetSize() != 0) std::memcpy(bytes.data() + kRelayHeader, data.GetData(), data.GetSize());
        DllApi::ChassisApi::Instance().Host()->QueueForClient(client, bytes);
        return kHandled;
    }
    case kTraceLevel: {
        EmProto_EArchive ar = Loading(message.GetData());
        uint32_t level = 0;
        ar >> level;
        LibraryLog(std::string("OvServer protocol log level changed to ") + TraceLevelName(level));
        return kHandled;
    }
    case kMultiPortStart:
    case kMultiPortStop:
        ProcessMultiPortStartStop(client, message, type == kMultiPortStart);
        return kHandled;
    case kDebugMemory:
        DebugMemoryMessage(message);
        return kHandled;
    case kForceSyncDone:
        PortLog("****" + ProtocolNameOf(message) + " Protocol Config Force Sync: Done ****");
        return kForward;
    case kSendConfigAllowed:
        m_sendConfigAllowed = true;
        return kForward;
    default:
        return kForward;
    }
}

int EConfigPort::HandleProtocolStart(const DllApi::Client& client, const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    const std::string name = ProtocolNameOf(message);
    ProtocolHandler::PHChassisBase* handler = DllApi::ChassisApi::Instance().FindChassisHandler(name.c_str());
    if (handler == nullptr || handler->GetCommonHandler() == nullptr) return kNoHandler;
    ProtocolConfig::Owner* owner = handler->GetOwner(*this);
    std::string text = name + " Start Received";
    if (m_applicationOwned != 1 && (owner == nullptr || !owner->IsEnabled())) {
        // The host starts a protocol whose root here is disabled: this side
        // is out of step. Ask every client for a force sync instead.
        text += "\t****Out of Sync Config Detected [Protocol Config Server is Disabled] **** , Attempting Protocol "
                "Config Force Sync";
        LogToHost(text);
        EmProto_EArchive body = Storing();
        body << name;
        message.SerializeOut(body);
        EmProto_eHal::EmProto_EClientID everyone;
        everyone.SetName(kBroadcastClient);
        everyone.SetId(client.id);
        DllApi::ChassisApi::Instance().Host()->DeliverToClients(
            m_portHandle, m_hostHandle, OutgoingGlobal(kOutgoingForceSync, kObjectTypeForceSync, body, everyone));
        return kHandled;
    }
    LogToHost(text);
    if (owner != nullptr) owner->started = 1;
    if (!m_common->portLocalCpu) StartLocalProtocolServer();
    if (HostRunsWithoutPortCpu(name) && !m_common->portLocalCpu) {
        DllApi::ChassisApi::Instance().Host()->ProcessIGMPMessage(m_hostHandle, kIgmpHostStarted);
        SetIgmpState(m_hostHandle, 1);
        DllApi::ChassisApi::Instance().Host()->DeliverToClients(
            m_portHandle, m_hostHandle, RunningStateMessage(name, kRunningStateStarted, DefaultClientId()));
    }
    return kForward;
}

int EConfigPort::HandleProtocolStop(const DllApi::Client& client, const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    const std::string name = ProtocolNameOf(message);
    if (name == kPortOwnershipName) {
        ReleaseOwnership(client);
        return kHandled;
    }
    ProtocolHandler::PHChassisBase* handler = DllApi::ChassisApi::Instance().FindChassisHandler(name.c_str());
    if (handler == nullptr) return kNoHandler;
    if (ProtocolConfig::Owner* owner = handler->GetOwner(*this)) owner->started = 0;
    LogToHost(name + " Stop Received");
    if (HostRunsWithoutPortCpu(name) && !m_common->portLocalCpu) {
        DllApi::ChassisApi::Instance().Host()->ProcessIGMPMessage(m_hostHandle, kIgmpHostStopped);
        SetIgmpState(m_hostHandle, 0);
        DllApi::ChassisApi::Instance().Host()->DeliverToClients(
            m_portHandle, m_hostHandle, RunningStateMessage(name, kRunningStateStopped, DefaultClientId()));
    }
    return kForward;
}

int EConfigPort::ProcessMultiPortStartStop(const DllApi::Client& client,
                                           const EmProto_eHal::EmProto_EGlobalMessage& message, bool start)
{
    EmProto_EArchive ar = Loading(message.GetData());
    std::string name;
    uint32_t count = 0;
    int32_t flag = 0;
    uint32_t value = 0;
    ar >> name >> count >> flag >> value;
    for (uint32_t i = 0; i < count && !ar.AtEnd(); ++i) {
        unsigned short card = 0;
        unsigned short portNumber = 0;
        ar >> card >> portNumber;
        const std::shared_ptr<EConfigPort> port =
            FindByCardAndPort(static_cast<int16_t>(card), static_cast<int16_t>(portNumber));
        if (!port) continue;
        EmProto_EArchive data = Storing();
        data << name;
        if (flag != 0) data << value;
        EmProto_eHal::EmProto_EGlobalMessage perPort;
        perPort.Set(start ? kProtocolStart : kProtocolStop, BlobOf(data));
        const int result = start ? port->HandleProtocolStart(client, perPort) : port->HandleProtocolStop(client, perPort);
        if (start && result == kHandled) continue;
        EmProto_EArchive inner = Storing();
        perPort.SerializeOut(inner);
        EmProto_eHal::EmProto_EMessage envelope;
        envelope.Set(EmProto_eHal::EmProto_EMessage::kGlobal, BlobOf(inner));
        port->ForwardToPortCpu(envelope, DefaultClientId());
    }
    return kHandled;
}

bool EConfigPort::IsIgmpRunning() const
{
    IgmpStates& map = IgmpStateMap();
    std::lock_guard<std::mutex> guard(map.lock);
    return map.states[m_hostHandle] != 0;
}

void EConfigPort::RequestPortFileFromHost()
{
    EmProto_TlvBuffer bytes;
    AppendTlvEmpty(bytes, EmProto_ConfigKeys::Message::GetPrtFileNoProtocolServer);
    if (bytes.empty()) return;
    DllApi::ChassisApi::Instance().SendInterfaceRequirements(m_hostHandle, static_cast<uint32_t>(bytes.size()), bytes.data());
}
