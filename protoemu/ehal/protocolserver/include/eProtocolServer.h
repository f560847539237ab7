// EProtocolServer: the per-port owner of every protocol's configuration
// root and of the list of the port's running protocol handlers. The port
// hands it start and stop requests, table (configuration) messages and the
// port-wide requests; it creates, starts, feeds and stops the handlers.
//
// Handlers come from a process-wide registry of makers keyed by protocol
// name: each protocol library registers the maker of its handler, which the
// server asks for a prototype when the protocol starts.
//
// Locks, in the order they may nest: the server lock (the handler list and
// the default packet handler), then a root's own lock (OSPF, IS-IS, the
// interface table), then the process-wide daemon use-count lock.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "eARPTable.h"
#include "eConfigEvent.h"
#include "eESData.h"
#include "eGlobalMessage.h"
#include "eIPAddressTable.h"
#include "eInterfaceTable.h"
#include "eOSPFServer.h"
#include "ePortable.h"
#include "eProtocolHandler.h"
#include "eProtocolMessage.h"
#include "eProtocolName.h"
#include "eProtocolRoots.h"
#include "eProtocolServerBase.h"
#include "eStatList.h"
#include "eTableMessage.h"

class EPort;
class EmProto_ETrace;
class EmProto_EPacket;
class EEventData;

// Makes a handler prototype bound to the port; `stats` is the protocol's
// global statistics list (none for protocols started without one).
using EProtocolHandlerMaker = std::function<EProtocolHandler*(EPort* port, EmProto_EStatList* stats)>;

// What the server needs of its host beyond the port: the host's protocol
// server for the host-supplied protocols and the message-queue library.
struct EProtocolServerHost {
    std::function<void(long processors, bool start)> startProtocolServer;
    std::function<void()> initMessageQueues;
    std::function<void()> shutdownMessageQueues;
};

namespace EmProto_eHal {
class EmProto_EOutgoingGlobalMessage;
}

// The server's base holds the handler lock, the port, the handler list and
// the default packet handler (the fallback offered what no handler takes).
class EProtocolServer : public EProtocolServerBase<EPort, EProtocolHandler, EProtocolHandler> {
public:
    using Handlers = std::list<EProtocolHandler*>;

    EProtocolServer();
    explicit EProtocolServer(EPort* port);
    ~EProtocolServer();
    // A copy would clone running handlers of another port; nothing needs it.
    EProtocolServer(const EProtocolServer&) = delete;
    EProtocolServer& operator=(const EProtocolServer&) = delete;

    static void RegisterHandler(const std::string& name, EProtocolHandlerMaker maker);
    static void UnregisterHandler(const std::string& name);
    static void SetHost(const EProtocolServerHost& host);

    void SetPort(EPort* port);

    // --- Start and stop ------------------------------------------------------
    bool ProcessStartStopMessage(const EmProto_eHal::EmProto_EGlobalMessage& message,
                                 const EmProto_eHal::EProtocolName& name);
    bool StartProtocol(const EmProto_eHal::EmProto_EGlobalMessage& message, const EmProto_eHal::EProtocolName& name);
    bool StopProtocol(const EmProto_eHal::EProtocolName& name);
    void StopAllProtocols();
    bool Shutdown();
    void Reset();
    bool StartNSMProtocolHandler(const EProtocolHandler* nsmPrototype = nullptr);
    void CreateGlobalStatList(EmProto_EStatLists* lists, int groupType);

    // --- Handler manager -----------------------------------------------------
    void StartHandler(const EProtocolHandler& prototype);
    EProtocolHandler* FindHandler(const std::string& name);
    bool IsProtocolRunning(const std::string& name);
    bool HasRunningProtocols();
    int StopHandler(const std::string& name, EmProto_ETrace* trace);
    void StopAllHandlers();
    void ClearHandlers();
    bool DispatchProtocolMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                 const EmProto_eHal::EmProto_EClientID& client);
    int ProcessESEvent(const std::string& name, const EmProto_EESData& data);
    int SendUpdateToHandler(const std::string& name, uint32_t instance, int result, const std::string& text);
    int DispatchConfigEvent(const std::string& name, EmProto_eHal::EmProto_ConfigEvent& event);
    int DispatchTraceEvent(const std::string& name, EEventData& event);
    int DispatchRequest(const std::string& name, uint32_t a, uint32_t b, uint32_t c);
    void RequestGlobalStatsAll();
    void NotifyInterfaceTableChanged();
    bool DispatchPacket(const EmProto_EPacket& packet);
    void SetDefaultHandler(const EProtocolHandler& prototype);
    void DeleteDefaultHandler();
    // The process-wide daemon use count; answers 0 for the first user when
    // taking and for the last user when releasing. Port 0 is never counted.
    uint32_t CountDaemonUse(const std::string& name, bool increment);

    // --- Network settings, captures and running state -------------------------
    bool HandleIpV6TrafficClassChange(const EmProto_eHal::EmProto_EGlobalMessage& message);
    bool HandleArpRefreshTimerChange(const EmProto_eHal::EmProto_EGlobalMessage& message);
    bool HandleArpRetryTimerChange(const EmProto_eHal::EmProto_EGlobalMessage& message);
    // Starts or ends packet captures; true when the last step succeeded. A
    // file name or tag that is not a plain name is refused (false).
    bool StartPortIMCapture(const EmProto_eHal::EmProto_EGlobalMessage& message);
    bool GetProtocolRunningState(const EmProto_eHal::EmProto_EGlobalMessage& message,
                                 EmProto_eHal::EmProto_EOutgoingGlobalMessage& answer);
    // 1 when a handler runs under the name, 2 when none does.
    uint32_t GetRunningState(const std::string& name);
    // The capture program (tcpdump); the first of the usual places by default.
    static void SetCaptureProgram(const std::string& path);
    static std::string GetCaptureProgram();
    // Letters, digits, '.', '_' and '-' only, not empty and not only dots.
    static bool IsPlainName(const std::string& name);

    // --- Table messages ------------------------------------------------------
    int ProcessTableMessage(const EmProto_eHal::EmProto_ETableMessage& message);
    bool GetProtocolNameForTable(const std::string& table, std::string& name);
    int ApplyISISOrOAMCommands(const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch,
                               const EmProto_EESData& request);
    int ProcessTableCommand(const EmProto_eHal::EmProto_ETableMessage& message, EmProto_ETrace* trace);
    int SetIPAddressTable(const EmProto_eHal::EmProto_ETableMessage& message, EmProto_ETrace* trace);

    // --- Roots ---------------------------------------------------------------
    EBGPServer* GetBGPServer() { return m_bgp; }
    EOSPFServer* GetOSPFServer() { return &m_ospf; }
    EmProto_ELock& GetOSPFLock() { return m_ospfLock; }
    ELDPServer* GetLDPServer() { return &m_ldp; }
    EAVBServer* GetAVBServer() { return &m_avb; }
    EPCEPServer* GetPCEPServer() { return &m_pcep; }
    EDOTONEXServer* GetDOTONEXServer() { return &m_dotonex; }
    ENETCONFServer* GetNETCONFServer() { return &m_netconf; }
    EBONDEDGREServer* GetBONDEDGREServer() { return &m_bondedgre; }
    ePIMSM::EPIMSMServer* GetPIMSMServer() { return &m_pimsm; }
    ERIPngServer* GetRIPngServer() { return &m_ripng; }
    EIGMPv3Server* GetIGMPServer() { return &m_igmp; }
    EMLDServer* GetMLDServer() { return &m_mld; }
    STP::ConfigServer* GetSTPServer() { return &m_stp; }
    Static::ConfigServer* GetStaticServer() { return &m_static; }
    EIGRP::ConfigEigrpServer* GetEIGRPServer() { return &m_eigrp; }
    OpenFlow::ConfigOpenFlowServer* GetOpenFlowServer() { return &m_openflow; }
    BFD::ConfigBFDServer* GetBFDServer() { return m_bfd; }
    LSPOAM::ConfigLSPOAMServer* GetLSPOAMServer() { return m_lspoam; }
    CFM::ConfigCFMServer* GetCFMServer() { return m_cfm; }
    ERSVPServer* GetRSVPServer() { return m_rsvp; }
    LACP::ConfigLACPServer* GetLACPServer() { return m_lacp; }
    TPOAM::ConfigTPOAMServer* GetTPOAMServer() { return m_tpoam; }
    ELMI::ConfigELMIServer* GetELMIServer() { return m_elmi; }
    LISP::ConfigLISPServer* GetLISPServer() { return m_lisp; }
    ERIPServer* GetRIPServer() { return m_rip; }
    EOSPF3Server* GetOSPF3Server() { return &m_ospf3; }
    EmProto_ELock& GetInterfaceTableLock() { return m_interfaceTableLock; }
    EmProto_EInterfaceTable* GetInterfaceTable() { return m_interfaceTable; }
    EISISServer* GetISISServer() { return m_isis; }
    EmProto_ELock& GetISISLock() { return m_isisLock; }
    OAM::ConfigOAMServer* GetOAMServer() { return m_oam; }
    EmProto_EIPAddressTable& GetIPAddressTable() { return m_ipAddressTable; }
    EARPTable& GetARPTable() { return m_arpTable; }
    bool IsRIPCreated() const { return m_ripCreated != 0; }

private:
    EmProto_ETrace* Channel() const;
    void Trace(int level, const std::string& text) const;
    void PropagateInterfaceTable();
    Handlers::iterator FindHandlerPosition(const std::string& name);
    // Takes a use of the name and loads its package when this is the first.
    void TakeDaemonUse(const std::string& name);
    // Releases a use of the name and deletes its package after the last.
    void ReleaseDaemonUse(const std::string& name);
    void CreateRIPServer();
    bool ReadESData(const EmProto_EBlob& blob, EmProto_EESData& out, const char* traceTitle);

    template <class Event, class Root>
    void ApplyCommon(const EmProto_eHal::EmProto_ETableMessage& message, int protocolType, Root* root,
                     const std::string& name, bool dispatch);
    template <class Root>
    void ApplyLinkState(const EmProto_eHal::EmProto_ETableMessage& message, int protocolType, Root* root,
                        EmProto_ELock& lock, const std::string& name, bool dispatch, bool earlyRemove,
                        const EmProto_EESData& request);
    void ApplyRSVPOrRIP(const EmProto_eHal::EmProto_ETableMessage& message, bool rip, bool dispatch);
    void ApplyInterfaceTable(const EmProto_eHal::EmProto_ETableMessage& message);

    // Handler manager: the base's handler lock guards its handler list and
    // its fallback (the default packet handler).
    EPort* m_managerPort = nullptr;        // not owned
    EmProto_EIPAddressTable m_ipAddressTable;
    EARPTable m_arpTable;

    EBGPServer* m_bgp;
    EOSPFServer m_ospf;
    EmProto_ELock m_ospfLock;  // guards m_ospf against the OSPF engine
    ELDPServer m_ldp;
    EAVBServer m_avb;
    EPCEPServer m_pcep;
    EDOTONEXServer m_dotonex;
    ENETCONFServer m_netconf;
    EBONDEDGREServer m_bondedgre;
    ePIMSM::EPIMSMServer m_pimsm;
    ERIPngServer m_ripng;
    EIGMPv3Server m_igmp;
    EMLDServer m_mld;
    STP::ConfigServer m_stp;
    Static::ConfigServer m_static;
    EIGRP::ConfigEigrpServer m_eigrp;
    OpenFlow::ConfigOpenFlowServer m_openflow;
    BFD::ConfigBFDServer* m_bfd;
    LSPOAM::ConfigLSPOAMServer* m_lspoam;
    CFM::ConfigCFMServer* m_cfm;
    ERSVPServer* m_rsvp;
    LACP::ConfigLACPServer* m_lacp;
    TPOAM::ConfigTPOAMServer* m_tpoam;
    ELMI::ConfigELMIServer* m_elmi;
    LISP::ConfigLISPServer* m_lisp;
    ERIPServer* m_rip = nullptr;  // none until the first RIP table message
    EOSPF3Server m_ospf3;
    EmProto_ELock m_interfaceTableLock;  // guards *m_interfaceTable
    EmProto_EInterfaceTable* m_interfaceTable;
    EISISServer* m_isis;
    EmProto_ELock m_isisLock;  // guards *m_isis against the IS-IS engine
    OAM::ConfigOAMServer* m_oam;
    uint32_t m_ripCreated = 0;
};

// The port's package loader: "load" or "delete" and the package name, cut
// to 63 characters, run through the shell; the outcome is not consulted.
int LoadPackage(const char* package);
int DeletePackage(const char* package);
