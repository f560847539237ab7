// CFM::CFMOvOSSendRecvThread: one port's adapter to cfmd, on the kit's
// send/receive base, which owns the port's codec (made with this adapter
// as its owner) and traces every refused request under its label. It calls
// one codec operation per request of the port's CFM handler, walks a
// bridge's children when the bridge is enabled, sets the port's trace level
// and parameters and sends its initial configuration, and hands what cfmd
// sends back to the codec, whose learned information it passes on to the
// handler. Every operation answers a result (CFMResultCode; 1 without a
// handler).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eCFMOvOSMessageHandler.h"
#include "eDaemonSendRecv.h"

namespace CFM {

class ConfigCFMServer;
struct CFMLearnedInfoRequestParams;

// The kinds of configuration object cfmd is told of one by one, in the
// order a configuration event looks a path up among them: each with the
// name its message (Send<Name>Msg), its look-up (Find<Name>) and the labels
// of its refusals go by.
#define CFM_CONFIG_KINDS(X)                                                                                       \
    X(ConfigCFMBridge, Bridge) X(ConfigCFMInterface, Interface) X(ConfigCFMMP, MP) X(ConfigCFMTrunk, Trunk)         \
        X(ConfigCFMLink, Link) X(ConfigCFMVlan, Vlan) X(ConfigCFMMultiMDLevel, MDLevel) X(ConfigCustomTLV, CustomTLV)

// What the adapter asks of the port's CFM handler: the codec's needs, the
// handler's enable operation of each kind (which checks the object's
// bridge and then calls the adapter), statistics, and the learned answers
// for the client that asked (the payload, its record first).
class CFMAdapterOwner : public CFMCodecOwner, private CFMLearnedInfoReceiver {
public:
#define CFM_ENABLE_ITEM(Type, Name) virtual int EnableItem(const Type& item) = 0;
    CFM_CONFIG_KINDS(CFM_ENABLE_ITEM)
#undef CFM_ENABLE_ITEM
    virtual void SetStat(uint32_t statId, uint32_t value) = 0;
    virtual void ForwardLearnedReply(uint8_t subCode, const uint8_t* payload, std::size_t length) = 0;

private:
    // The codec's learned answers go to the handler under their sub-code.
    CFMLearnedInfoReceiver* GetLearnedInfoReceiver() override { return this; }
    void DeliverLearnedInfo(uint8_t subCode, const uint8_t* payload, std::size_t length) override
    {
        ForwardLearnedReply(subCode, payload, length);
    }
};

// The codec is the handler's: its owner is the handler.
class CFMOvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<CFMOvOSSendRecvThread, CFMAdapterOwner, CFMOvOSMessageHandler> {
public:
    static constexpr int kNoHandler = kCFMNullPointer;

    CFMOvOSSendRecvThread(CFMAdapterOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread);

    CFMAdapterOwner* GetProtocolHandler() { return m_handler; }

    // --- configuration ---
    // An object enabled or disabled by its kind's message, refused under
    // "<Enable|Disable><Kind> (Send<Kind>Msg)"; an enabled bridge's enabled
    // children follow it through the handler.
    template <class Item>
    int SetState(const Item& item, bool enable);
    // One setting of a point or trunk, refused under "Send<MP|Trunk><setting>".
    enum class Setting { kRDI, kAIS, kLCK, kTST, kLM };
    int SendSetting(Setting setting, const ConfigCFMMP& mp);
    int SendSetting(Setting setting, const ConfigCFMTrunk& trunk);

    // --- the port ---
    int ConfigTrace(int level);
    // The highest of 8 down to 2 that the handler's channel has on, else 1.
    int ConfigTraceFromChannel();
    int ConfigPortParameters();
    int SendInitialConfig();

    // A client's learned-information request of command `type` (40-44,
    // 58-62) about `target`, each refused under its own label; a delay
    // request of kind 0 asks with sub-code 7, kind 1 with 8, another kind
    // is 17. Another type: 1.
    int RequestLearnedInfo(uint32_t type, const EmProto_eHal::ConfigComponent& target,
                           const EmProto_eHal::EmProto_EClientID& client, const CFMLearnedInfoRequestParams& request,
                           uint8_t periodicKind = 0);

    // --- what comes back ---
    // A frame of the link for this port, its message header at `offset`:
    // application 17 goes to the codec, another is 13.
    int HandleOvMsg(int applicationId, const uint8_t* buffer, std::size_t length, std::size_t offset);
    int SetStatValue(uint32_t statId, uint32_t value);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
    int EnableChildren(const ConfigCFMBridge& bridge);

    EmProto_ETrace* GetTrace() const { return m_handler != nullptr ? m_handler->GetTrace() : nullptr; }

    EmProto_eHal::OvOSSendRecvThread* m_thread;
};

}  // namespace CFM
