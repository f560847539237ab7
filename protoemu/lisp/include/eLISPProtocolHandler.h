// LISPProtocolHandler: LISP on one port. LISP runs in the outside daemon
// locsepd; the handler joins the port to the process-wide link to it
// (127.0.0.1:3622, application 23), pushes the port's whole LISP
// configuration at start, turns every later enable, disable, add and remove
// into daemon messages through its adapter (LISPOvOSSendRecvThread),
// forwards clients' learned-information requests, hands the daemon's
// replies to the client each names, passes trace levels on, and has the
// port's filter pass UDP 4342 (LISP control) while it runs.
//
// Process-wide: one link for all ports, made by the first start and deleted
// by the last stop, which restarts "locsepd". Per port: start, stop,
// events, client and trace messages come from the protocol server one at a
// time; HandleOvMsg comes on the link's thread. The adapter slot's lock
// guards the adapter against it: made at start, freed at stop, so nothing
// after the last stop reaches a deleted link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonHandlerKit.h"
#include "eLISPOvOSMessageHandler.h"
#include "eLISPOvOSSendRecvThread.h"
#include "eProtocolHandler.h"

class EFilterManagerBase;
class EOvOSMultiNicSendRecvThread;
class EmProto_EComponentId;
class EmProto_EStatList;
namespace EmProto_eHal {
class ConfigComponent;
}

namespace LISP {

class ConfigLISPServer;

class LISPProtocolHandler : public EProtocolHandler, public ELISPHandlerLink {
public:
    static constexpr const char* kProtocolName = "LISP";
    static constexpr const char* kDaemonName = "locsepd";
    static constexpr int kDaemonPort = 3622;
    static constexpr const char* kThreadName = "LISPMULTINICSendRcvThread";
    static constexpr uint16_t kUdpPort = 4342;  // LISP control messages, RFC 6830 section 5.1
    // Client requests (sub-type 4) and the daemon's request code of each.
    static constexpr uint32_t kClientSubType = 4;
    enum ClientCommand : uint32_t { kClientEIDRlocLearned = 95, kClientRemoteEIDLearned = 96, kClientMapServerLearned = 97 };

    LISPProtocolHandler(EPort* port, EmProto_EStatList* statistics);
    ~LISPProtocolHandler() override;
    LISPProtocolHandler& operator=(const LISPProtocolHandler&) = delete;

    // LISP control messages are the daemon's.
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    // The same port, listeners, channel and statistics list; not started.
    EProtocolHandler* Clone() const override;
    // Joins the link and sends the configuration; when either fails the
    // handler is off the link again and stays stopped.
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == kProtocolName; }
    // True when the request failed.
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    std::string GetProtocolName() const override { return kProtocolName; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    // Lets a later Start run again without a Stop.
    void ClearStarted() { m_started = false; }

    // ELISPHandlerLink
    ELISPServerAccess* GetLISPServer() override;
    void DeliverLearnedInfo(uint32_t subType, const uint8_t* payload, std::size_t length) override;

    ConfigLISPServer* GetServer() const;
    EmProto_EStatList* GetStatList() const { return m_statistics; }
    bool IsStarted() const { return m_started; }
    LISPOvOSSendRecvThread* GetAdapter() const { return m_adapter.Get(); }

    // The per-kind dispatchers: the adapter's enable (with its cascade) or
    // disable; 1 without the adapter.
    int SetRouterEnabled(const ConfigLISPRouter& item, bool enable);
    int SetSiteEIDRangeEnabled(const ConfigLISPAddressRange& item, bool enable);
    int SetEIDTableEnabled(const ConfigLISPEIDTable& item, bool enable);
    int SetEIDRangeLocalEnabled(const ConfigLISPEIDRangeLocal& item, bool enable);
    int SetEIDRangeRemoteEnabled(const ConfigLISPEIDRangeRemote& item, bool enable);
    int SetMAPServerResolverAddressEnabled(const ConfigLISPMAPServerResolverAddress& item, bool enable);
    int SetAcceptPrefixEnabled(const ConfigLISPAcceptPrefix& item, bool enable);
    int SetLocatorEnabled(const ConfigLISPLocator& item, bool enable);
    // 8 under a disabled router; an enable needs the interface's port
    // interface with a description (else 1).
    int SetInterfaceEnabled(const ConfigLISPInterface& item, bool enable);

    // Add and remove: 0, nothing sent, for a disabled item; else the
    // dispatcher, a failure traced under the operation's label.
    int AddLISPRouter(const ConfigLISPRouter& item);
    int RemoveLISPRouter(const ConfigLISPRouter& item);
    int AddLISPSiteEIDRange(const ConfigLISPAddressRange& item);
    int RemoveLISPSiteEIDRange(const ConfigLISPAddressRange& item);
    int AddEIDTable(const ConfigLISPEIDTable& item);
    int RemoveEIDTable(const ConfigLISPEIDTable& item);
    int AddEIDRangeLocal(const ConfigLISPEIDRangeLocal& item);
    int RemoveEIDRangeLocal(const ConfigLISPEIDRangeLocal& item);
    int AddEIDRangeRemote(const ConfigLISPEIDRangeRemote& item);
    int RemoveEIDRangeRemote(const ConfigLISPEIDRangeRemote& item);
    int AddMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& item);
    int RemoveMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& item);
    int AddAcceptPrefix(const ConfigLISPAcceptPrefix& item);
    int RemoveAcceptPrefix(const ConfigLISPAcceptPrefix& item);
    int AddLISPLocator(const ConfigLISPLocator& item);
    int RemoveLISPLocator(const ConfigLISPLocator& item);

    // The adapter's SendInitialConfig, its outcome traced; 1 without root
    // or adapter.
    int SendInitialConfig();

    // "<label> Returned <code> (<text>)\n"; with the item's dotted id path
    // after the label for TraceItemResult.
    void TraceResult(const std::string& label, int code, int level);
    void TraceResultText(const std::string& label, int code, const std::string& text, int level);
    void TraceItemResult(const EmProto_eHal::ConfigComponent& item, const std::string& label, int code, int level);

    static void LispFilterStart(EFilterManagerBase* filters);
    static void LispFilterStop(EFilterManagerBase* filters);
    // The process-wide link (null while no port runs LISP).
    static EOvOSMultiNicSendRecvThread* CurrentSendRecvThread();
    // Where the link connects: the daemon's setting (filed as "locsepd"),
    // 127.0.0.1:3622 unless moved.
    static void SetDaemonAddress(const std::string& host, int port);
    static void ResetDaemonAddress();

private:
    LISPProtocolHandler(const LISPProtocolHandler& other);
    EOvOSMultiNicSendRecvThread* GetSendRecvThreadInstance();
    void DestroySendRecvThreadInstance();
    void RunStop();
    // The enable (3), disable (4), add (5) or remove (6) walk of the event's
    // objects.
    void WalkEvent(const EmProto_EMultiComponentId& ids, int type);
    int RequestLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                           const EmProto_eHal::EmProto_EClientID& client, uint8_t requestCode);

    EmProto_DaemonKit::ECodecSlot<LISPOvOSSendRecvThread> m_adapter;  // made at Start, freed at Stop
    bool m_started = false;
    EmProto_EStatList* m_statistics = nullptr;  // the port's LISP list; not owned, may be null
};

}  // namespace LISP
