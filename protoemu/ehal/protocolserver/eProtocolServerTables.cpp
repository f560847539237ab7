// Table (configuration) messages: commands for one protocol root, with an
// optional event-service request of a waiting client.
#include <cstdio>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eInterfaceTable.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace {

using EmProto_eHal::EmProto_ETableMessage;

// The interface table's commands are logged under this type id.
constexpr int kTypeInterfaceTable = 12;
constexpr const char* kInterfaceTableName = "INTERFACEMANAGER";

// Bits 2 to 5 of the request flag: the request mode.
constexpr uint32_t RequestMode(uint32_t flag)
{
    return (flag >> 2) & 0xf;
}

}  // namespace

bool EProtocolServer::GetProtocolNameForTable(const std::string& table, std::string& name)
{
    // A protocol serves event-service requests when it can run: a root and
    // a start rule.
    for (RootSlot& slot : m_roots) {
        if (slot.root && slot.descriptor->startable && slot.root->GetTableName() == table) {
            name = slot.descriptor->name;
            return true;
        }
    }
    Trace(kTraceError, "Protocol not Found!!!\n");
    return false;
}

int EProtocolServer::ProcessTableMessage(const EmProto_ETableMessage& message)
{
    Trace(kTraceLowDebug, "EProtocolServer::ProcessTableMessage begin\n");
    bool dispatch = true;
    EmProto_EESData request;
    const std::string table = message.GetTableName();
    if (message.GetESFlag() == 1 && ReadESData(message.GetESData(), request, "Table Message has ES Data:\n")) {
        EmProto_ETrace* trace = Channel();
        if (trace != nullptr && trace->IsLevelEnabled(kTraceDebug)) {
            trace->TraceString(kTraceDebug, "PH Processing ES Event\n");
        }
        const bool answer = (request.flag & EmProto_EESData::kFlagBlocking) != 0;
        const bool handOver = RequestMode(request.flag) != 2 || answer;
        if (RequestMode(request.flag) != 2) {
            dispatch = false;
        }
        if (handOver) {
            std::string protocol;
            if (GetProtocolNameForTable(table, protocol)) {
                if (IsProtocolRunning(protocol)) {
                    ProcessESEvent(protocol, request);
                } else {
                    if (answer && m_port != nullptr) {
                        m_port->SendESReply(request.client, request.instance, -1,
                                            "Protocol is not running. Start Protocol before starting Protocol "
                                            "Events.");
                    }
                    Trace(kTraceError, "Protocol Not Found!!\n");
                }
            } else {
                if (answer && m_port != nullptr) {
                    m_port->SendESReply(request.client, request.instance, -1, "Protocol Not Found");
                }
                Trace(kTraceError, "Protocol Name not Found for " + table + "!!\n");
            }
        }
    }

    if (table == EmProto_eHal::EmProto_ETableName::IPAddressTable().GetName()) {
        return ProcessTableCommand(message, Channel());
    }
    if (table == kInterfaceTableName) {
        ApplyInterfaceTable(message);
        return 0;
    }
    for (RootSlot& slot : m_roots) {
        const EProtocolDescriptor& descriptor = *slot.descriptor;
        if (!descriptor.applyTable || !descriptor.makeRoot) {
            continue;
        }
        // A root that the first table message makes is looked for by name.
        const bool named = slot.root ? slot.root->GetTableName() == table : descriptor.name == table;
        if (!named) {
            continue;
        }
        EProtocolRoot* root = EnsureRoot(descriptor.name);
        return root != nullptr ? descriptor.applyTable(*this, *root, message, dispatch, request) : 0;
    }
    return 0;
}

void EProtocolServer::ApplyInterfaceTable(const EmProto_ETableMessage& message)
{
    // A line of its own: whatever the process prints next starts on a new
    // line.
    std::printf("Processing  InterfaceTable Msg\n");
    std::fflush(stdout);
    EmProto_ECommandLog log;
    log.AppendFromMessage(kTypeInterfaceTable, message);
    {
        EmProto_EAutoLock guard(m_interfaceTableLock);
        for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
            m_interfaceTable->ApplyCommand(*it);
        }
    }
    NotifyInterfaceTableChanged();
}

int EProtocolServer::ProcessTableCommand(const EmProto_ETableMessage& message, EmProto_ETrace* trace)
{
    const uint32_t operation = message.GetOperation();
    if (operation == 0) {
        return 0;
    }
    if (operation == 1) {
        return SetIPAddressTable(message, trace);
    }
    if (trace != nullptr) {
        trace->TraceString(kTraceError, operation <= 4 ? "Unimplemented Table Set requested\n"
                                                       : "Unrecognized Table command received\n");
    }
    return 0;
}

int EProtocolServer::SetIPAddressTable(const EmProto_ETableMessage& message, EmProto_ETrace* trace)
{
    if (trace != nullptr) {
        trace->TraceString(kTraceInfo, "Received New IPAddress Table\n");
    }
    EmProto_EIPAddressTable table;
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(message.GetData(), false);
        table.SerializeIn(ar);
    } catch (const std::exception&) {
        // The port keeps its previous table rather than a half-read one.
        if (trace != nullptr) {
            trace->TraceString(kTraceError, "Unreadable IPAddress Table ignored\n");
        }
        return 0;
    }
    m_ipAddressTable = table;
    m_ipAddressTable.Dump(trace);
    return 1;
}
