// ELMI::ELMIProtocolHandler: E-LMI on one port. E-LMI runs in the outside
// daemon elmid; the handler registers the port with the process's one
// E-LMI thread (ELMIOvOSSendRecvThread), gives the daemon the port's whole
// enabled configuration at start, turns every enable, disable, add, remove
// and field edit into the daemon's messages through its codec, forwards
// clients' learned-information requests and hands the daemon's answers to
// the client the answer names, sets the daemon's trace level, and keeps
// the daemon's statistics in the port's E-LMI statistics (96 to 113).
//
// The start and stop, the statistics zeroed, the daemon's address and the
// restart by the last stop are the daemon kit's; the link is E-LMI's own
// (ELMIOvOSSendRecvThread keeps its map of ports), joined through the kit's
// own-map link. Start, stop, configuration events and client requests come
// from the port's protocol server; frames, statistics and learned answers
// come on the E-LMI thread, which holds its handler-map lock meanwhile. The
// codec is made before the port is registered and freed after it left, so
// the thread never meets a codec being made or freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "eDaemonHandler.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonObjectSwitch.h"
#include "eDaemonOwnLink.h"
#include "eELMIOvOSMessageHandler.h"
#include "eELMIOvOSSendRecvThread.h"

class EmProto_EComponentId;
class EmProto_EStatList;

namespace EmProto_eHal {
class ConfigComponent;
}

namespace ELMI {

class ELMIProtocolHandler;
using ELMIHandlerKit = EmProto_DaemonKit::EDaemonHandler<ELMIProtocolHandler, ELMIOvOSMessageHandler>;

class ELMIProtocolHandler : public ELMIHandlerKit, public ELMICodecOwner {
public:
    static constexpr const char* kProtocolName = "ELMI";
    static constexpr int32_t kFirstStat = 96;
    static constexpr int32_t kLastStat = 113;
    // Client commands (protocol message types), all with subtype 4.
    enum ClientCommand : uint32_t { kClientLmiLearned = 91, kClientUniLearned = 92, kClientEvcLearned = 93 };

    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = kProtocolName,
        .threadName = ELMIOvOSSendRecvThread::kThreadName,
        .daemonName = "elmid",
        .daemonPort = ELMIOvOSMessageHandler::kDaemonPort,
        .firstStat = kFirstStat,
        .lastStat = kLastStat,
        .noCodec = kELMINullPointer,
        .codecBeforeRegister = true,
        .linkFailure = {{1, "Error Sending Configuration to OvOS ELMID\n"}},
        .pushFailure = {{1, "Error Sending Configuration to OvOS ELMID\n"}},
        .started = {{5, "ELMI Protocol Handler Started\n"}},
        .stopped = {5, "ELMI Protocol Handler Stopped\n"}};

    ELMIProtocolHandler(EPort* port, EmProto_EStatList* statistics) : ELMIHandlerKit(port, statistics) {}
    ELMIProtocolHandler(const ELMIProtocolHandler& other) = default;
    // Off the link before its own members go (see Depart).
    ~ELMIProtocolHandler() override { Depart(); }

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override { return CurrentSendRecvThread(); }

    ELMIOvOSMessageHandler* GetMessageHandler() const { return GetAdapter(); }

    // --- what the codec asks ---
    uint8_t GetPortNumber() const override;
    EmProto_ETrace* GetTrace() const override { return EProtocolHandler::GetTrace(); }
    ConfigELMIServer* GetELMIServer() override;
    const std::string* GetInterfaceDescription(uint32_t uniqueId) override;
    int SendUniState(ConfigELMILmi& lmi, bool enable) override;
    int SendUniStatusState(ConfigELMIUni& uni, bool enable) override;
    int SendEvcState(ConfigELMIEvc& evc, bool enable) override;
    int SendEvcMapEntryState(ConfigELMIEvcMapEntry& entry, bool enable) override;
    int SendBwProfileState(ConfigELMIBwProfile& profile, bool enable) override;
    // To the client the answer's record names, under its kind's sub-type.
    void HandleLearnedInfo(uint8_t subCode, const uint8_t* payload, std::size_t length) override;

    // A statistic the daemon reported for this port.
    void SetDaemonStat(int32_t id, int32_t value)
    {
        EmProto_DaemonKit::ApplyStatValue(GetStatList(), EmProto_DaemonKit::kStatSet, id, static_cast<uint32_t>(value));
    }

    // "<name> Returned <code> (<text>)\n", and with an item's path after
    // the name.
    void TraceResult(const std::string& name, int code, int level);
    void TraceItemResult(const std::string& name, const EmProto_eHal::ConfigComponent& item, int code, int level);

    // The process's E-LMI thread; null while no port runs E-LMI.
    static ELMIOvOSSendRecvThread* CurrentSendRecvThread() { return OwnLink().Current(); }

protected:
    bool Push() override { return FlushInitialConfig() == kELMISuccess; }
    ELMIOvOSSendRecvThread* JoinLink() override;
    void LeaveLink() override { OwnLink().Leave(this); }

private:
    static EmProto_DaemonKit::EDaemonOwnLink<ELMIOvOSSendRecvThread, ELMIProtocolHandler>& OwnLink();
    int FlushInitialConfig();
    // Configuration events as object operations.
    using Switch = EmProto_DaemonKit::ObjectSwitch<ELMIProtocolHandler, ConfigELMIServer>;
    static const Switch& Objects();
    void HandleModifyEvent(const EmProto_eHal::EmProto_ConfigEvent& event);
    int RequestLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                           const EmProto_eHal::EmProto_EClientID& client, uint32_t type);
};

}  // namespace ELMI
