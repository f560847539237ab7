// LISPProtocolHandler: LISP on one port. LISP runs in the outside daemon
// locsepd; the handler joins the port to the process-wide link to it
// (127.0.0.1:3622, application 23), pushes the port's whole LISP
// configuration at start, turns every later enable, disable, add and remove
// into daemon messages through its adapter (LISPOvOSSendRecvThread),
// forwards clients' learned-information requests, hands the daemon's
// replies to the client each names, passes trace levels on, and has the
// port's filter pass UDP 4342 (LISP control) while it runs.
//
// The link shared by all ports, start and stop and the restart of
// "locsepd" by the last stop are the daemon kit's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonCodecHandler.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonHandlerKit.h"
#include "eEventDataFamily.h"
#include "eLISPOvOSMessageHandler.h"
#include "eLISPOvOSSendRecvThread.h"

class EmProto_EComponentId;
class EmProto_EStatList;
namespace EmProto_eHal {
class ConfigComponent;
}

namespace LISP {

class ConfigLISPServer;

class LISPProtocolHandler;
using LISPHandlerKit = EmProto_DaemonKit::EDaemonCodecHandler<LISPProtocolHandler, LISPOvOSSendRecvThread>;

class LISPProtocolHandler : public LISPHandlerKit, public ELISPHandlerLink {
public:
    // Off the link before its own members go (see Depart).
    ~LISPProtocolHandler() override { Depart(); }
    static constexpr const char* kProtocolName = "LISP";
    static constexpr uint16_t kUdpPort = 4342;  // LISP control messages, RFC 6830 section 5.1
    // Client requests (sub-type 4).
    static constexpr uint32_t kClientSubType = 4;
    enum ClientCommand : uint32_t { kClientEIDRlocLearned = 95, kClientRemoteEIDLearned = 96, kClientMapServerLearned = 97 };

    // The start's lines; the push's own outcome is SendInitialConfig's.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = kProtocolName,
        .threadName = "LISPMULTINICSendRcvThread",
        .daemonName = "locsepd",
        .daemonPort = 3622,
        .filter = EmProto_DaemonKit::PortFilter::kUdpPort,
        .filterValue = kUdpPort,
        .noCodec = kNullPointer,
        .linkFailure = {{1, "Error Sending Configuration to OvOS LOCSEPD\n"}},
        .pushFailure = {{1, "Error Sending Configuration to OvOS LOCSEPD\n"}},
        .started = {{5, "LISP Protocol Handler Started\n"}},
        .stopped = {5, "LISP Protocol Handler Stopped\n"}};
    // The trace level goes to locsepd through the kit; a refusal is traced.
    using TraceEvent = EEventDataLISP;
    static constexpr EmProto_DaemonKit::TraceLevelRules kTraceRules{
        .ok = kSuccess, .resultLevel = 6, .text = &ResultText, .announceLevel = 0};

    LISPProtocolHandler(EPort* port, EmProto_EStatList* statistics) : LISPHandlerKit(port, statistics) {}
    LISPProtocolHandler(const LISPProtocolHandler& other) : LISPHandlerKit(other), ELISPHandlerLink() {}

    // True when the request failed.
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // Enables, disables, adds and removes go to the daemon through the event
    // walk; replaces and edits reach it with the next enable.
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;

    // ELISPHandlerLink
    ELISPServerAccess* GetLISPServer() override;
    void DeliverLearnedInfo(uint32_t subType, const uint8_t* payload, std::size_t length) override;

    ConfigLISPServer* GetServer() const;

    // The adapter's enable (with its cascade) or disable of the item; 1
    // without the adapter.
    template <class Item>
    int SetEnabled(const Item& item, bool enable)
    {
        LISPOvOSSendRecvThread* adapter = m_codec.Get();
        return adapter != nullptr ? adapter->Set(item, enable) : kNullPointer;
    }
    // 8 under a disabled router; an enable needs the interface's port
    // interface with a description (else 1).
    int SetEnabled(const ConfigLISPInterface& item, bool enable);

    // A router's add: 0, nothing sent, for a disabled router; else its
    // enable, a failure traced under "AddLISPRouter". The other kinds' adds
    // and removes are the event walk's, by the same rule.
    int AddLISPRouter(const ConfigLISPRouter& item);

    // The adapter's SendInitialConfig, its outcome traced; 1
    // without root or adapter.
    int SendInitialConfig();

    // "<label> Returned <code> (<text>)\n"; with the item's dotted id path
    // after the label for TraceItemResult.
    void TraceResult(const std::string& label, int code, int level);
    void TraceItemResult(const EmProto_eHal::ConfigComponent& item, const std::string& label, int code, int level);


protected:
    bool Push() override { return SendInitialConfig() == kSuccess; }
};

}  // namespace LISP
