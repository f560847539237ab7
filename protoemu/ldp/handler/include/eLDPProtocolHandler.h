// ELDPProtocolHandler: LDP (RFC 5036) on one port. LDP runs in the outside
// daemon ldpd (c_ldpd on a CPF port); the handler keeps the daemon in step
// with the port's LDP tree: at Start the port settings and every enabled
// router with its enabled children, afterwards one message per object a
// configuration event enables, disables, adds or removes. Its codec
// (ELDPDaemonCodec, on the link as ELDPOvOSSendRecvThread) builds every
// message and reads every answer.
// UDP and TCP port 646 are in the port's packet filter while it runs (the
// kit's filter row).
//
// The link shared by all ports (ELDPMultiNicSendRcvThread), start and
// stop, the daemon's restart by the last stop and the codec slot are the
// daemon kit's. A lost connection restarts nothing: the link fails and
// waits for the ports' Stop and Start. The request books' locks, and the
// install-labels lock, are never held while a message is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eClientID.h"
#include "eComponentId.h"
#include "eDaemonHandler.h"
#include "eDaemonRequestBook.h"
#include "eDaemonSendRecv.h"
#include "eLDPOvOSSendRecvThread.h"
#include "ePortable.h"
#include "eStatList.h"

class EFilterManagerBase;
class ELDPServer;
namespace EmProto_eHal {
class BasicIPRouteRange;
}

class ELDPProtocolHandler;
using ELDPHandlerKit = EmProto_DaemonKit::EDaemonHandler<ELDPProtocolHandler, ELDPOvOSSendRecvThread>;

class ELDPProtocolHandler : public ELDPHandlerKit, public ELDPCodecOwner {
public:
    static constexpr uint16_t kLdpPort = 646;  // discovery over UDP, sessions over TCP (RFC 5036 section 3.10)
    static constexpr uint32_t kAtmPortType = 4;

    // The daemon's statistics of a port.
    enum Stat : uint32_t {
        kStatTargetedConfigured = 31,
        kStatTargetedUp = 32,
        kStatBasicUp = 33,
        kStatSessionFlaps = 34,
    };

    // Results of the configuration operations as the result trace reads
    // them; the operations' own refusals are -1.
    enum Result : int {
        kOkay = 0,
        kNullObject = 2,
        kParentNotConfigured = 3,
        kObjectNotConfigured = 4,
        kInvalidValues = 5,
        kSocketError = 6,
        kRefused = -1,
    };

    // What SendRunningConfigs returns when the daemon did not take the
    // trace level and nothing after it was sent.
    static constexpr int kPushCut = -2;

    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "LDP",
        .threadName = "ELDPMultiNicSendRcvThread",
        .daemonName = "ldpd",
        .daemonPort = 3607,
        .cpfDaemonName = "c_ldpd",
        .filter = EmProto_DaemonKit::PortFilter::kUdpAndTcpPort,
        .filterValue = kLdpPort,
        .firstStat = kStatTargetedConfigured,
        .lastStat = kStatSessionFlaps,
        .noCodec = 0,
        .linkFailure = {{1, "Error Sending Running Configs to LDP Daemon\n"}},
        .started = {{5, "LDP Protocol Handler Started\n"}},
        .stopped = {5, "LDP Protocol Handler Stopped\n"}};

    ELDPProtocolHandler(EPort* port, EmProto_EStatList* stats) : ELDPHandlerKit(port, stats) {}
    ELDPProtocolHandler(const ELDPProtocolHandler& other) : ELDPHandlerKit(other), ELDPCodecOwner() {}
    ELDPProtocolHandler& operator=(const ELDPProtocolHandler& other)
    {
        if (this != &other) AssignFrom(other);
        return *this;
    }
    // Off the link before its own members go (see Depart).
    ~ELDPProtocolHandler() override { Depart(); }

    // The enable states go back first, whether it ran or not.
    void Stop() override;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // Types 2 to 7 (true); any other type is not handled (false).
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;

    // ---- what the codec asks of its owner.
    uint8_t GetPortNumber() const override { return EmProto_DaemonKit::PortNumberOf(this); }
    EmProto_ETrace* GetTrace() const override { return EProtocolHandler::GetTrace(); }
    const ELDPServer* GetServer() const override { return GetLDPServer(); }
    bool IsAtmPort() const override;
    void SetStat(uint32_t statId, uint32_t value) override;

    // The port's LDP configuration; null without a port or root.
    ELDPServer* GetLDPServer() const;
    ELDPOvOSSendRecvThread* GetCodec() const { return m_codec.Get(); }
    // A codec on a link of the caller's, outside Start (measurements of the
    // push); null drops it.
    void UseLink(EmProto_eHal::OvOSSendRecvThread* link)
    {
        m_codec.Replace(link != nullptr ? std::make_unique<ELDPOvOSSendRecvThread>(this, link) : nullptr);
    }

    // ---- the start-up push.
    // Port settings 0, the daemon's trace level, the settings the root asks
    // for, the mLDP settings, then AddRouters; 0, kPushCut, or the first
    // failure's result.
    int SendRunningConfigs(ELDPServer* root);
    // Every enabled router in ascending local id; stops at the first that
    // fails (its result).
    int AddRouters(ELDPServer* root);
    bool SetDaemonTraceLevel();

    // ---- per-object operations: 0 when the message went, else the
    // refusal or the codec's result.
    int EnableRouter(ELDPRouter* router, bool enable);
    int EnableInterface(ELDPInterface* iface, bool enable);
    int EnableAdvertisingFecRange(ELDPAdvertisingFecRange* range, bool enable);
    int EnableRequestingFecRange(ELDPRequestingFecRange* range, bool enable);
    int EnableIncludeIpFecRange(ELDPIncludeIpFecRange* range, bool enable);
    int EnableTargetedPeer(ELDPTargetedPeer* peer, bool enable);
    int EnableMulticastLeafRange(ELDPMulticastLeafRange* range, bool enable);
    int EnableL2InterfaceRange(EVPN::ConfigL2InterfaceRange* range, bool enable);
    int EnableL2VCRange(EVPN::ConfigL2VCRange* range, bool enable);
    int SetRouterL2Parameters(ELDPRouter* router, bool flag);

    // Objects just added: 2 without a root or object, 0 when disabled,
    // else the enable's result.
    int AddRouter(ELDPRouter* router);
    int AddInterface(ELDPInterface* iface);
    int AddAdvertisingFecRange(ELDPAdvertisingFecRange* range);
    int AddRequestingFecRange(ELDPRequestingFecRange* range);
    int AddIncludeIpFecRange(ELDPIncludeIpFecRange* range);
    int AddTargetedPeer(ELDPTargetedPeer* peer);
    int AddL2InterfaceRange(EVPN::ConfigL2InterfaceRange* range);
    int AddL2VCRange(EVPN::ConfigL2VCRange* range);
    int AddMulticastLeafRange(ELDPMulticastLeafRange* range);

    // ---- child pushes: the parent's enabled children; always 0.
    int OvOSSetRouterIncludeIpFecRanges(ELDPRouter* router);
    int OvOSSetRouterAdvFecRanges(ELDPRouter* router);
    int OvOSSetRouterReqFecRanges(ELDPRouter* router);
    int OvOSSetRouterL2InterfaceRanges(ELDPRouter* router);
    int OvOSSetRouterMulticastLeafRanges(ELDPRouter* router);
    int OvOSSetRouterInterfaces(ELDPRouter* router);
    int OvOSSetInterfaceTargetedPeers(ELDPInterface* iface);
    int OvOSSetL2InterfaceVCRanges(EVPN::ConfigL2InterfaceRange* range);

    // ---- configuration events.
    void EnableComponents(const EmProto_EMultiComponentId& ids, bool enable);
    void AddComponents(const EmProto_EMultiComponentId& ids);
    void RemoveComponents(const EmProto_EMultiComponentId& ids);
    void ModifyComponents(const EmProto_EMultiComponentId& ids, const EmProto_eHal::EmProto_ConfigEvent& event);

    // "In <caller>, called <callee> (ComponentId is <path>) return value is
    // <n> <meaning>" at level 6.
    void TraceResult(const char* caller, const char* callee, const EmProto_EComponentId& path, int result);
    static const char* ResultMeaning(int result);
    bool IsTracing(int level) const;
    // The outcome of a per-object operation at level 6: "Unable " when a
    // reason is given, "Enabling " or "Disabling ", the word and the path,
    // then " because " and the reason.
    void Outcome(bool enable, const char* word, const EmProto_EComponentId& path, const char* reason);

    // ---- client requests (commands 13, 14, 21, 24, 26, 38, 39, 57).
    static constexpr uint32_t kLearnedLabelsReply = 5;
    static constexpr uint32_t kAtmLabelsReply = 6;
    static constexpr uint32_t kInstalledLabelsReply = 7;
    // The empty answers: a learned-labels response record of zeros, and an
    // ATM answer that is its own last part.
    static constexpr std::size_t kLearnedNullReplyLength = 52;
    static constexpr uint8_t kAtmNullReply[4] = {2, 0, 0, 0};

    // A learned-labels (interface or router) or ATM-labels request: 1 when
    // forwarded or a duplicate of a pending one, 0 after the empty answer.
    int RequestLabels(bool byInterface, bool atm, const char* text, const EmProto_EComponentId& path,
                      const EmProto_eHal::EmProto_EClientID& client);
    // 1 when forwarded, 0 when a component is not enabled (no answer).
    int ProcessInstallLabels(const EmProto_EComponentId& path, uint32_t handle,
                             const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges,
                             const EmProto_eHal::EmProto_EClientID& client, bool install);
    bool ProcessFlushEmptyMacTlvs(const std::vector<EmProto_EComponentId>& paths);
    bool ProcessFlushVplsMacs(const std::vector<EmProto_EComponentId>& paths);
    // A VC range's MACs flushed: all of them (the empty MAC TLV), or each of
    // its VPLS MAC ranges (all of them when it has none); an L2 interface
    // range's VC ranges, each so.
    bool FlushVcRange(EVPN::ConfigL2VCRange* range, bool vpls);
    bool FlushL2InterfaceRange(EVPN::ConfigL2InterfaceRange* range, bool vpls);
    bool FlushVplsMacRange(EVPN::ConfigL2VplsMacRange* macs);

    // A reply of `subType` (kLearnedLabelsReply, kAtmLabelsReply): the
    // object's archived path, then the payload's bytes.
    void SendLabelReply(uint32_t subType, const EmProto_eHal::EmProto_EClientID& client,
                        const EmProto_EComponentId& path, const uint8_t* payload, std::size_t length);
    // The daemon's answers, by the request id it echoes.
    void ServeLearnedLabelReply(const uint8_t* payload, std::size_t length, int32_t requestId, bool last) override;
    void SendNullLearnedLabelReply(int32_t requestId) override;
    void ServeAtmLabelReply(const uint8_t* payload, std::size_t length, int32_t requestId) override;
    void CompleteAtmLabelRequest(int32_t requestId) override;
    // The port's: the process-wide one.
    CPFMessaging* GetCPFMessaging() const override;
    // An install-labels answer: the installed-labels record to every client
    // that asked with its handle; the last part forgets them.
    void ServeInstalledLabels(const InstallLabelsReply& head, const uint8_t* body, std::size_t length) override;
    bool FindInterfacePath(uint32_t routerId, uint32_t interfaceId, EmProto_EComponentId& path);

    // Test views of the request books.
    std::size_t PendingLearnedLabelRequests() { return m_learnedLabels.Size(); }
    std::size_t PendingAtmLabelRequests() { return m_atmLabels.Size(); }

protected:
    bool ReadyToStart() override { return GetLDPServer() != nullptr; }
    bool Push() override;
    // No answer will come for what the daemon was asked.
    void Stopped() override { AnswerPendingRequests(); }

private:
    // EnableInterface with the interface's name resolved (null for none).
    int EnableInterface(ELDPInterface* iface, bool enable, const std::string* name);
    // Closes the learned-labels requests of the interface, adding them to
    // `dropped`.
    void DropLearnedLabelRequests(const EmProto_EComponentId& path, std::vector<EmProto_DaemonKit::PendingRequest>& dropped);
    // The empty learned-labels answer to each request.
    void SendNullReplies(const std::vector<EmProto_DaemonKit::PendingRequest>& dropped);
    // Every pending request gets its empty answer and is forgotten.
    void AnswerPendingRequests();
    void TraceAt(int level, const std::string& text);
    // Finds the path's object among the kinds a flush takes, runs its flush
    // into `done`; false when the path names none of them.
    using FlushKinds = std::function<bool(ELDPServer& root, const EmProto_EComponentId& path, bool& done)>;
    bool FlushWalk(const char* received, const char* invalid, const std::vector<EmProto_EComponentId>& paths,
                   const FlushKinds& kinds);

    EmProto_DaemonKit::RequestBook m_learnedLabels;
    EmProto_DaemonKit::RequestBook m_atmLabels;
    // The clients of install-labels requests by handle, each client's own.
    std::set<std::pair<uint32_t, EmProto_eHal::EmProto_EClientID>> m_installLabelClients;  // guarded by m_installLabelLock
    EmProto_ELock m_installLabelLock;
};
