// ELDPOvOSSendRecvThread: the LDP daemon codec (ELDPDaemonCodec) of one
// port's LDP handler on the process-wide link to the LDP daemon. It keeps
// its historic name but is no thread: the link is the shared send/receive
// thread, which this object only borrows. It hands every message the codec
// builds to the link and dumps it on the handler's trace; the frames the
// link reads for the port go to the codec's HandleOvMsg.
//
// Results of the sending operations: 0 means the message was built and the
// link took it (queued for the daemon, not yet written); -1 means a needed
// object or parent was missing, the input was refused or the link refused
// the frame, and then nothing went out (a series stops at the refused
// frame).
//
// Threads: the senders run on the thread of the port's protocol server,
// HandleOvMsg on the link's receive thread. The senders of a thread build
// into one buffer of that thread, each message after the last has gone;
// nothing is shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eLDPDaemonCodec.h"

namespace EmProto_eHal {
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

class ELDPOvOSSendRecvThread : public ELDPDaemonCodec {
public:
    // Neither is owned; either may be null (nothing then is sent, or
    // traced).
    ELDPOvOSSendRecvThread(ELDPCodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread);
    ~ELDPOvOSSendRecvThread() override;

    virtual ELDPCodecOwner* GetProtocolHandler() const { return m_handler; }

    // ---- configuration messages: enable with the settings, disable with the
    // ids alone.
    int OvOSSendRouter(const ELDPRouter& router, bool enable);
    int OvOSSendRouterL2Params(const ELDPRouter& router);
    int OvOSSendInterface(const ELDPInterface& iface, bool enable);
    // The same with the interface's name already resolved
    // (ELDPInterface::GetInterfaceName, null for none): the handler's
    // enable resolves it for its own check, and a push sends thousands.
    int OvOSSendInterface(const ELDPInterface& iface, bool enable, const std::string* name);
    int OvOSSendTargetedPeer(const ELDPTargetedPeer& peer, bool enable);
    int OvOSSendAdvFecRange(const ELDPAdvertisingFecRange& range, bool enable);
    int OvOSSendReqFecRange(const ELDPRequestingFecRange& range, bool enable);
    int OvOSSendIncludeIpFecRange(const ELDPIncludeIpFecRange& range, bool enable);
    int OvOSSendL2InterfaceRange(const EVPN::ConfigL2InterfaceRange& range, bool enable);
    int OvOSSendMulticastLeafRange(const ELDPMulticastLeafRange& range, bool enable);

    // The enable, then one message per multi-segment entry; -1 when the
    // enable could not be built (nothing sent) or when entries exist and
    // none could be sent (the enable went all the same).
    int OvOSSendL2VCRange(const EVPN::ConfigL2VCRange& range, bool enable, const VeskVpnIntfInfo_t* info = nullptr);
    // 0 when at least one went, or the range has none.
    int OvOSSendL2VCMultiSegments(const EVPN::ConfigL2VCRange& range);
    // Without a MAC range every MAC of the VC range is flushed. Not dumped.
    int OvOSSendFlushMacs(const EVPN::ConfigL2VCRange& range, const EVPN::ConfigL2VplsMacRange* macs);

    // ---- port settings, daemon trace level and requests.
    // Sub-types 0-6 (kLdpPort*); 7 and above send nothing (-1), nor does
    // the mLDP setting without a root.
    int OvOSSendPortParams(uint8_t subType);
    // The framework's control frame (code 4) with the level, for the port.
    int OvOSSendTraceLevel(uint8_t level);
    int OvOSSendGetLearnedLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId);
    int OvOSSendGetRouterLearnedLabels(uint32_t routerId, uint8_t fecType, uint8_t flags, uint32_t requestId);
    int OvOSSendGetAtmLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId);
    // All messages built before the first goes. Not dumped.
    int OvOSSendInstallLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestA, uint32_t requestB,
                              const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges, bool install);

    // ---- receiving (HandleOvMsg is the codec's).
    // A statistic of the daemon, handed to the owner; the first word is not
    // looked at.
    int SetStatValue(uint32_t word, uint32_t statId, uint32_t value);

private:
    // Hands a built frame to the link and dumps it; the build's result, or
    // -1 when it failed or the link refused it.
    int Deliver(int built, const Bytes& frame, Hidden hidden = Hidden{0, 0});
    bool SendFrame(const Bytes& frame);
    // The daemon's texts go to the link's trace.
    void DaemonText(const std::string& text, uint8_t level) override;

    EmProto_eHal::OvOSSendRecvThread* m_thread;  // the shared link; not owned
};
