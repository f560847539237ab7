// EProtocolServer: the per-port owner of every protocol's configuration
// root and of the list of the port's running protocol handlers. The port
// hands it start and stop requests, table (configuration) messages and the
// port-wide requests; it creates, starts, feeds and stops the handlers.
//
// The server knows no protocol: it holds one root for each protocol of the
// registry (EProtocolRegistry) and walks the descriptors wherever it acts
// per protocol. Handlers come from a process-wide registry of makers keyed
// by protocol name, filled from the descriptors (and replaceable, for
// stand-ins and tests): the server asks it for a prototype when the
// protocol starts.
//
// Locks, in the order they may nest: the server lock (the handler list and
// the default packet handler), then a root's own lock (EProtocolRoot) or the
// interface-table lock, then the process-wide daemon use-count lock.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eARPTable.h"
#include "eConfigEvent.h"
#include "eESData.h"
#include "eGlobalMessage.h"
#include "eIPAddressTable.h"
#include "ePortServices.h"
#include "ePortable.h"
#include "eProtocolDescriptor.h"
#include "eProtocolHandler.h"
#include "eProtocolMessage.h"
#include "eProtocolName.h"
#include "eProtocolRoot.h"
#include "eProtocolServerBase.h"
#include "eStatList.h"
#include "eTableMessage.h"

class EPort;
class EmProto_ETrace;
class EmProto_EPacket;
class EmProto_EInterfaceTable;
class EEventData;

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
class EProtocolServer : public EProtocolServerBase<EPortServices, EProtocolHandler, EProtocolHandler> {
public:
    using Handlers = std::list<EProtocolHandler*>;

    EProtocolServer();
    explicit EProtocolServer(EPortServices* port);
    ~EProtocolServer();
    // A copy would clone running handlers of another port; nothing needs it.
    EProtocolServer(const EProtocolServer&) = delete;
    EProtocolServer& operator=(const EProtocolServer&) = delete;

    // The handler maker of a protocol: filed from its descriptor when the
    // protocol registers, and replaceable (the host stand-in's placeholder
    // handlers, tests).
    static void RegisterHandler(const std::string& name, EProtocolHandlerMaker maker);
    static void UnregisterHandler(const std::string& name);
    static void SetHost(const EProtocolServerHost& host);

    void SetPort(EPortServices* port);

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
    // What the protocol's table applier answers (0 for most), or the answer
    // of the IP address table; 0 for a table no root takes.
    int ProcessTableMessage(const EmProto_eHal::EmProto_ETableMessage& message);
    bool GetProtocolNameForTable(const std::string& table, std::string& name);
    int ProcessTableCommand(const EmProto_eHal::EmProto_ETableMessage& message, EmProto_ETrace* trace);
    int SetIPAddressTable(const EmProto_eHal::EmProto_ETableMessage& message, EmProto_ETrace* trace);

    // --- Roots ---------------------------------------------------------------
    // The root of the protocol; null when the protocol has none, or none yet.
    // Each protocol's typed look-ups of its root stand on this.
    EProtocolRoot* FindRoot(const std::string& name);
    // The root, made now when it is one made by the first table message and
    // none is held since the server was made or reset.
    EProtocolRoot* EnsureRoot(const std::string& name);
    // Whether the root of a protocol whose root the first table message
    // makes has been made since the server was made or reset.
    bool IsRootCreated(const std::string& name);
    EmProto_ELock& GetInterfaceTableLock() { return m_interfaceTableLock; }
    EmProto_EInterfaceTable* GetInterfaceTable() { return m_interfaceTable; }
    EmProto_EIPAddressTable& GetIPAddressTable() { return m_ipAddressTable; }
    EARPTable& GetARPTable() { return m_arpTable; }

private:
    // One protocol's root as the server holds it.
    struct RootSlot {
        const EProtocolDescriptor* descriptor;  // registry entries never move
        std::unique_ptr<EProtocolRoot> root;
        bool created = false;  // for a root made by the first table message
    };

    EmProto_ETrace* Channel() const;
    void Trace(int level, const std::string& text) const;
    void PropagateInterfaceTable();
    RootSlot* FindSlot(const std::string& name);
    void ResetRoots();
    Handlers::iterator FindHandlerPosition(const std::string& name);
    // Takes a use of the name and loads its package when this is the first.
    void TakeDaemonUse(const std::string& name);
    // Releases a use of the name and deletes its package after the last.
    void ReleaseDaemonUse(const std::string& name);
    bool ReadESData(const EmProto_EBlob& blob, EmProto_EESData& out, const char* traceTitle);
    void ApplyInterfaceTable(const EmProto_eHal::EmProto_ETableMessage& message);

    // Handler manager: the base's handler lock guards its handler list and
    // its fallback (the default packet handler).
    EPortServices* m_managerPort = nullptr;  // not owned
    EmProto_EIPAddressTable m_ipAddressTable;
    EARPTable m_arpTable;
    std::vector<RootSlot> m_roots;  // in registration order
    EmProto_ELock m_interfaceTableLock;  // guards *m_interfaceTable
    EmProto_EInterfaceTable* m_interfaceTable;
};

// The port's package loader: "load" or "delete" and the package name, cut
// to 63 characters, run through the shell; the outcome is not consulted.
int LoadPackage(const char* package);
int DeletePackage(const char* package);
