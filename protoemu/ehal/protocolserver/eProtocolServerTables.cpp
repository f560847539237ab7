// Table (configuration) messages: commands for one protocol root, with an
// optional event-service request of a waiting client.
#include <cstdio>

#include "eArchive.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace {

using EmProto_eHal::EmProto_ETableMessage;

// Protocol type ids under which each root's commands are recorded.
enum ProtocolType : int {
    kTypeISIS = 1,
    kTypeRSVP = 2,
    kTypeOSPF = 3,
    kTypeBGP = 4,
    kTypeRIP = 5,
    kTypeLDP = 8,
    kTypeRIPng = 11,
    kTypeInterfaceTable = 12,
    kTypeIGMP = 14,
    kTypePIMSM = 15,
    kTypeMLD = 16,
    kTypeOSPF3 = 17,
    kTypeSTP = 18,
    kTypeStatic = 19,
    kTypeEIGRP = 20,
    kTypeBFD = 21,
    kTypeCFM = 22,
    kTypeLACP = 23,
    kTypeOAM = 24,
    kTypeMPLSTP = 25,
    kTypeLSPOAM = 26,
    kTypeELMI = 27,
    kTypeLISP = 28,
    kTypeOpenFlow = 29,
};

constexpr int kCommandRemove = 6;
// Bits 2 to 5 of the request flag: the request mode.
constexpr uint32_t RequestMode(uint32_t flag)
{
    return (flag >> 2) & 0xf;
}

EmProto_ECommandLog ReadCommands(int protocolType, const EmProto_ETableMessage& message)
{
    EmProto_ECommandLog log;
    log.AppendFromMessage(protocolType, message);
    return log;
}

}  // namespace

bool EProtocolServer::GetProtocolNameForTable(const std::string& table, std::string& name)
{
    const std::string candidates[] = {
        "BGP",  "OSPF", "RSVP", "RIP",    "RIPNG",   "IGMP", "MLD",  "LDP",
        "PIMSM", "STP", "EIGRP", "BFD",   "LSPOAM",  "CFM",  "LACP", "OSPF3",
        m_isis->GetName(), m_oam->GetTableName(), "MPLS-TP", "ELMI", "LISP",
        m_dotonex.GetTableName(), m_netconf.GetTableName(), m_bondedgre.GetTableName(),
        "OpenFlow", "AVB", m_pcep.GetTableName(),
    };
    for (const std::string& candidate : candidates) {
        if (candidate == table) {
            name = candidate;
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

    using namespace EmProto_eHal;
    if (table == "BGP") {
        ApplyCommon<ConfigEventBGP>(message, kTypeBGP, m_bgp, "BGP", dispatch);
    } else if (table == m_ospf.GetName()) {
        ApplyLinkState(message, kTypeOSPF, &m_ospf, m_ospfLock, "OSPF", dispatch, false, request);
    } else if (table == "RSVP") {
        ApplyRSVPOrRIP(message, false, dispatch);
    } else if (table == "RIP") {
        ApplyRSVPOrRIP(message, true, dispatch);
    } else if (table == "RIPNG") {
        ApplyCommon<ConfigEventRIPng>(message, kTypeRIPng, &m_ripng, "RIPNG", dispatch);
    } else if (table == "IGMP") {
        ApplyCommon<ConfigEventMCGM, EMCGMServer>(message, kTypeIGMP, &m_igmp, "IGMP", dispatch);
    } else if (table == "MLD") {
        ApplyCommon<ConfigEventMCGM, EMCGMServer>(message, kTypeMLD, &m_mld, "MLD", dispatch);
    } else if (table == "LDP") {
        ApplyCommon<ConfigEventLDP>(message, kTypeLDP, &m_ldp, "LDP", dispatch);
    } else if (table == "PIMSM") {
        ApplyCommon<ConfigEventPIMSM>(message, kTypePIMSM, &m_pimsm, "PIMSM", dispatch);
    } else if (table == "STP") {
        ApplyCommon<ConfigEventSTP>(message, kTypeSTP, &m_stp, "STP", dispatch);
    } else if (table == "Static") {
        // Static routes have no handler: events are only filled.
        ApplyCommon<ConfigEventStatic>(message, kTypeStatic, &m_static, "Static", false);
    } else if (table == "EIGRP") {
        ApplyCommon<ConfigEventEigrp>(message, kTypeEIGRP, &m_eigrp, "EIGRP", dispatch);
    }
    if (table == "BFD") {
        ApplyCommon<ConfigEventBFD>(message, kTypeBFD, m_bfd, "BFD", dispatch);
    } else if (table == "LSPOAM") {
        ApplyCommon<ConfigEventLSPOAM>(message, kTypeLSPOAM, m_lspoam, "LSPOAM", dispatch);
    } else if (table == "CFM") {
        ApplyCommon<ConfigEventCFM>(message, kTypeCFM, m_cfm, "CFM", dispatch);
    } else if (table == "LACP") {
        ApplyCommon<ConfigEventLACP>(message, kTypeLACP, m_lacp, "LACP", dispatch);
    } else if (table == "MPLS-TP") {
        ApplyCommon<ConfigEventTPOAM>(message, kTypeMPLSTP, m_tpoam, "MPLS-TP", dispatch);
    } else if (table == "ELMI") {
        ApplyCommon<ConfigEventELMI>(message, kTypeELMI, m_elmi, "ELMI", dispatch);
    } else if (table == "LISP") {
        ApplyCommon<ConfigEventLISP>(message, kTypeLISP, m_lisp, "LISP", dispatch);
    } else if (table == "OpenFlow") {
        ApplyCommon<ConfigEventOpenFlow>(message, kTypeOpenFlow, &m_openflow, "OpenFlow", dispatch);
    }
    if (table == "OSPF3") {
        ApplyCommon<ConfigEventOSPF3>(message, kTypeOSPF3, &m_ospf3, "OSPF3", dispatch);
        return 0;
    }
    if (table == "INTERFACEMANAGER") {
        ApplyInterfaceTable(message);
        return 0;
    }
    return ApplyISISOrOAMCommands(message, dispatch, request);
}

template <class Event, class Root>
void EProtocolServer::ApplyCommon(const EmProto_ETableMessage& message, int protocolType, Root* root,
                                  const std::string& name, bool dispatch)
{
    EmProto_ECommandLog log = ReadCommands(protocolType, message);
    Event event;
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
        const ESingleCommand& command = *it;
        if (command.GetType() == kCommandRemove) {
            // The handler must see the object before the root deletes it.
            event.SetServer(root);
            event.SetCommandType(command.GetType());
            event.SetMultiComponentId(command.GetMultiComponentId());
            if (dispatch) {
                DispatchConfigEvent(name, event);
            }
        }
        event.SetServer(root);
        root->ApplyConfigEvent(command, &event);
        if (command.GetType() != kCommandRemove && dispatch) {
            DispatchConfigEvent(name, event);
        }
    }
}

template <class Root>
void EProtocolServer::ApplyLinkState(const EmProto_ETableMessage& message, int protocolType, Root* root,
                                     EmProto_ELock& lock, const std::string& name, bool dispatch, bool earlyRemove,
                                     const EmProto_EESData& request)
{
    EmProto_ECommandLog log = ReadCommands(protocolType, message);
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
        const ESingleCommand& command = *it;
        EmProto_eHal::ConfigEventLS event;
        event.SetServer(root);
        if (earlyRemove && command.GetType() == kCommandRemove) {
            event.SetCommandType(command.GetType());
            event.SetMultiComponentId(command.GetMultiComponentId());
            if (dispatch) {
                DispatchConfigEvent(name, event);
            }
            EmProto_EAutoLock guard(lock);
            root->ApplyConfigEvent(command, &event, nullptr);
            continue;
        }
        {
            EmProto_EAutoLock guard(lock);
            root->ApplyConfigEvent(command, &event, nullptr);
        }
        if (event.GetCommandType() != 0) {
            if (dispatch) {
                DispatchConfigEvent(name, event);
            }
        } else if ((request.flag & EmProto_EESData::kFlagBlocking) != 0) {
            // Nothing changed: the waiting client need not wait for the engine.
            SendUpdateToHandler(name, request.instance, 0, std::string());
        }
    }
}

void EProtocolServer::ApplyRSVPOrRIP(const EmProto_ETableMessage& message, bool rip, bool dispatch)
{
    if (rip) {
        CreateRIPServer();
    }
    EmProto_ECommandLog log = ReadCommands(rip ? kTypeRIP : kTypeRSVP, message);
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
        const ESingleCommand& command = *it;
        if (rip) {
            EmProto_eHal::ConfigEventRIP event;
            event.SetServer(m_rip);
            event.SetComponentId(EmProto_EComponentId(command.GetPath()));
            if (m_rip->ApplyConfigEvent(command, &event) && dispatch) {
                DispatchConfigEvent("RIP", event);
            }
        } else {
            EmProto_eHal::ConfigEventRSVP event;
            event.SetServer(m_rsvp);
            if (m_rsvp->ApplyConfigEvent(command, &event) && dispatch) {
                DispatchConfigEvent("RSVP", event);
            }
        }
    }
}

void EProtocolServer::ApplyInterfaceTable(const EmProto_ETableMessage& message)
{
    // A line of its own: whatever the process prints next starts on a new
    // line.
    std::printf("Processing  InterfaceTable Msg\n");
    std::fflush(stdout);
    EmProto_ECommandLog log = ReadCommands(kTypeInterfaceTable, message);
    {
        EmProto_EAutoLock guard(m_interfaceTableLock);
        for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
            m_interfaceTable->ApplyCommand(*it);
        }
    }
    NotifyInterfaceTableChanged();
}

int EProtocolServer::ApplyISISOrOAMCommands(const EmProto_ETableMessage& message, bool dispatch,
                                            const EmProto_EESData& request)
{
    const std::string table = message.GetTableName();
    if (table == m_isis->GetName()) {
        ApplyLinkState(message, kTypeISIS, m_isis, m_isisLock, "ISIS", dispatch, true, request);
        return 1;
    }
    if (table == m_oam->GetTableName()) {
        ApplyCommon<EmProto_eHal::ConfigEventOAM>(message, kTypeOAM, m_oam, "OAM", dispatch);
        return 1;
    }
    return 0;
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
