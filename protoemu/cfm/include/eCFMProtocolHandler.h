// CFM::CFMProtocolHandler: CFM and Y.1731 on one port. The protocol runs in
// the outside daemon cfmd ("c_cfmd" in CPF mode); the handler binds the
// port to the process-wide link to it (127.0.0.1:3616, application 17),
// makes the port's adapter, pushes the port's whole configuration when it
// starts, turns each configuration event into the daemon's per-object
// enable, disable and action messages, sets the daemon's trace level and
// zeroes the port's CFM statistics (60 to 69) at start and stop. A client's
// learned-information request about a bridge goes to cfmd with the client's
// record, and cfmd's answer back to the client that record names (in CPF
// mode the codec makes tables of it instead).
//
// The link, start and stop, the restart of the package the port's mode
// loaded and the statistics zeroed are the daemon kit's; the codec exists
// before the link may hand the port a frame, and every operation without
// it is 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "eCFMOvOSSendRecvThread.h"
#include "eDaemonHandler.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonObjectSwitch.h"
#include "eDaemonStartLines.h"

class EmProto_EBlob;
class EmProto_EComponentId;
class EmProto_EMultiComponentId;
class EmProto_EStatList;

namespace CFM {

class CFMProtocolHandler;
using CFMHandlerKit = EmProto_DaemonKit::EDaemonHandler<CFMProtocolHandler, CFMOvOSSendRecvThread>;

class CFMProtocolHandler : public CFMHandlerKit, public CFMAdapterOwner {
public:
    // Off the link before its own members go (see Depart).
    ~CFMProtocolHandler() override { Depart(); }
    static constexpr const char* kProtocolName = "CFM";
    static constexpr int kCpfProtocolId = 24;
    // Zeroed in this order at start and stop.
    static constexpr int32_t kStats[] = {60, 61, 63, 64, 65, 66, 67, 62, 68, 69};

    static constexpr EmProto_DaemonKit::HandlerFacts kFacts = EmProto_DaemonKit::WholePushLines<"CFM", "CFMD">({
        .protocolName = kProtocolName,
        .threadName = "CFMMultiNicSendRcvThread",
        .daemonName = "cfmd",
        .daemonPort = CFMOvOSMessageHandler::kDaemonPort,
        .cpfDaemonName = "c_cfmd",
        .cpfProtocolId = kCpfProtocolId,
        .statIds = kStats,
        .statIdCount = static_cast<int>(std::size(kStats)),
        .noCodec = kCFMNullPointer,
        .codecBeforeRegister = true});

    CFMProtocolHandler(EPort* port, EmProto_EStatList* stats) : CFMHandlerKit(port, stats) {}
    CFMProtocolHandler(const CFMProtocolHandler& other) = default;

    // A client's learned-information request (types 40-44, 58-60, 62 with
    // sub-type 4): true when it failed (the bridge or root is missing, the
    // command unreadable, the request not sent), false when it was sent or
    // is not one of them.
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;

    ConfigCFMServer* GetServer() const;
    // Enables, disables, adds and removes as object operations.
    using Switch = EmProto_DaemonKit::ObjectSwitch<CFMProtocolHandler, ConfigCFMServer>;
    static const Switch& Objects();
    // The whole configuration (the kit traces its result).
    int FlushInitialConfig();

    // --- what the events send (result codes) ---
    // An object enabled or disabled: 8 below a disabled bridge.
    template <class Item>
    int SendState(const Item& item, bool enable);
    // A setting of a point or trunk: an RDI 8 below a disabled bridge, the
    // others unless their bridge is enabled.
    using Setting = CFMOvOSSendRecvThread::Setting;
    template <class Item>
    int SendSetting(Setting setting, const Item& item);

    // "<text> Returned <code> (<code's text>)\n", and with the object's
    // dotted path after the text.
    void LogResult(const std::string& text, int code, int level) const;
    void LogObjectResult(const std::string& text, const EmProto_eHal::ConfigComponent& object, int code,
                         int level) const;

    // --- what the adapter asks ---
    uint8_t GetPortNumber() const override;
    EmProto_ETrace* GetTrace() const override { return EProtocolHandler::GetTrace(); }
    ConfigCFMServer* GetCFMServer() override { return GetServer(); }
    const std::string* GetInterfaceDescription(uint32_t uniqueId) override;
    bool IsCPFMode() const override;
#define CFM_ENABLE_ITEM(Type, Name) \
    int EnableItem(const Type& item) override { return SendState(item, true); }
    CFM_CONFIG_KINDS(CFM_ENABLE_ITEM)
#undef CFM_ENABLE_ITEM
    // Set, raise or lower a statistic of the port's list; nothing without
    // one.
    void SetStat(uint32_t statId, uint32_t value) override { Stat(EmProto_DaemonKit::kStatSet, statId, value); }
    void IncrementStat(uint32_t statId, uint32_t n = 1) { Stat(EmProto_DaemonKit::kStatAdd, statId, n); }
    void DecrementStat(uint32_t statId, uint32_t n = 1) { Stat(EmProto_DaemonKit::kStatSubtract, statId, n); }
    // A learned answer of cfmd's sub-code to the client its record names.
    void ForwardLearnedReply(uint8_t subCode, const uint8_t* payload, std::size_t length) override;

    // --- learned information of a client's request ---
    // The command's values in the request record (the bridge's path first):
    // false when the archive does not hold them all.
    static bool ReadLearnedRequest(uint32_t type, const EmProto_EBlob& data, EmProto_EComponentId& bridge,
                                   CFMLearnedInfoRequestParams& request, uint8_t& periodicKind);

protected:
    bool Push() override { return FlushInitialConfig() == kCFMSuccess; }

private:
    void Stat(uint32_t kind, uint32_t id, uint32_t n) { EmProto_DaemonKit::ApplyStatValue(GetStatList(), kind, id, n); }
    // The bridge above the object, or null.
    const ConfigCFMBridge* BridgeOf(const EmProto_eHal::ConfigComponent& object) const;
    // 8 when the port's root exists and the object's bridge is disabled.
    bool BridgeDisabled(const EmProto_eHal::ConfigComponent& object) const;
    bool BridgeEnabled(const EmProto_eHal::ConfigComponent& object) const;
    int RequestLearnedInfo(uint32_t type, const EmProto_eHal::EmProto_EProtocolMessage& message,
                           const EmProto_eHal::EmProto_EClientID& client);
    void EditObjects(const EmProto_EMultiComponentId& objects, const std::vector<uint32_t>& editIds);
    template <class Item>
    void RDICommand(const EmProto_EMultiComponentId& objects);
};

}  // namespace CFM
