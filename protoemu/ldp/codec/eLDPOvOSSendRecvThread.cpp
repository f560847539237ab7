#include "eLDPOvOSSendRecvThread.h"

#include <string>

#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace {

using Bytes = ELDPOvOSSendRecvThread::Bytes;

// The buffer a sender builds its frame into and the link copies from: one
// per thread, so that a push of thousands of messages allocates only when a
// message outgrows every one before it, and two threads never share one.
Bytes& Scratch()
{
    thread_local Bytes frame;
    return frame;
}

}  // namespace

ELDPOvOSSendRecvThread::ELDPOvOSSendRecvThread(ELDPCodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread)
    : ELDPDaemonCodec(handler), m_thread(thread)
{
}

ELDPOvOSSendRecvThread::~ELDPOvOSSendRecvThread() = default;

bool ELDPOvOSSendRecvThread::SendFrame(const Bytes& frame)
{
    return m_thread != nullptr && m_thread->Send(frame.data(), static_cast<int>(frame.size()));
}

[[gnu::always_inline]] inline int ELDPOvOSSendRecvThread::Deliver(int built, const Bytes& frame, Hidden hidden)
{
    if (built < 0 || frame.empty()) return -1;
    // SendFrame's test, written here: thousands of frames a push.
    if (m_thread == nullptr || !m_thread->Send(frame.data(), static_cast<int>(frame.size()))) return -1;
    if (DumpsSent()) Dump(frame.data(), frame.size(), kSentTraceLevel, hidden);
    return built;
}

// ---- configuration messages ------------------------------------------------

int ELDPOvOSSendRecvThread::OvOSSendRouter(const ELDPRouter& router, bool enable)
{
    Bytes& frame = Scratch();
    return Deliver(enable ? OvOSBuildRouterMsgEnable(&router, frame) : OvOSBuildRouterMsgDisable(&router, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendRouterL2Params(const ELDPRouter& router)
{
    Bytes& frame = Scratch();
    return Deliver(OvOSBuildRouterL2ParamsMsg(&router, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendInterface(const ELDPInterface& iface, bool enable)
{
    return OvOSSendInterface(iface, enable, enable ? iface.GetInterfaceName() : nullptr);
}

int ELDPOvOSSendRecvThread::OvOSSendInterface(const ELDPInterface& iface, bool enable, const std::string* name)
{
    Bytes& frame = Scratch();
    if (!enable) return Deliver(OvOSBuildInterfaceMsgDisable(&iface, frame), frame);
    const int size = BuildInterfaceMsgEnable(iface, name, frame);
    return Deliver(size < 0 ? -1 : 0, frame, {OV_LDP_IF_AUTH_KEY, OV_LDP_AUTH_KEY_LEN});
}

int ELDPOvOSSendRecvThread::OvOSSendTargetedPeer(const ELDPTargetedPeer& peer, bool enable)
{
    Bytes& frame = Scratch();
    if (!enable) return Deliver(OvOSBuildTargetedPeerMsgDisable(&peer, frame), frame);
    return Deliver(OvOSBuildTargetedPeerMsgEnable(&peer, frame), frame, {OV_LDP_TP_AUTH_KEY, OV_LDP_AUTH_KEY_LEN});
}

int ELDPOvOSSendRecvThread::OvOSSendAdvFecRange(const ELDPAdvertisingFecRange& range, bool enable)
{
    Bytes& frame = Scratch();
    return Deliver(enable ? OvOSBuildAdvFecRangeMsgEnable(&range, frame) : OvOSBuildAdvFecRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendReqFecRange(const ELDPRequestingFecRange& range, bool enable)
{
    Bytes& frame = Scratch();
    return Deliver(enable ? OvOSBuildReqFecRangeMsgEnable(&range, frame) : OvOSBuildReqFecRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendIncludeIpFecRange(const ELDPIncludeIpFecRange& range, bool enable)
{
    Bytes& frame = Scratch();
    return Deliver(enable ? OvOSBuildIncludeIpFecRangeMsgEnable(&range, frame)
                          : OvOSBuildIncludeIpFecRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendL2InterfaceRange(const EVPN::ConfigL2InterfaceRange& range, bool enable)
{
    Bytes& frame = Scratch();
    return Deliver(enable ? OvOSBuildL2InterfaceRangeMsgEnable(&range, frame)
                          : OvOSBuildL2InterfaceRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendMulticastLeafRange(const ELDPMulticastLeafRange& range, bool enable)
{
    Bytes& frame = Scratch();
    return Deliver(enable ? OvOSBuildMulticastLeafRangeMsgEnable(&range, frame)
                          : OvOSBuildMulticastLeafRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendL2VCRange(const EVPN::ConfigL2VCRange& range, bool enable,
                                              const VeskVpnIntfInfo_t* info)
{
    Bytes& frame = Scratch();
    if (!enable) return Deliver(OvOSBuildL2VCRangeMsgDisable(&range, frame), frame);
    if (Deliver(OvOSBuildL2VCRangeMsgEnable(&range, info, frame) < 0 ? -1 : 0, frame) != 0) return -1;
    // Most VC ranges have none.
    if (range.GetMultiSegmentCount() == 0 || OvOSSendL2VCMultiSegments(range) == 0) return 0;
    Say(kConfigTraceLevel, "Unable to send L2VCMultiSegment Message. \n");
    return -1;
}

int ELDPOvOSSendRecvThread::OvOSSendL2VCMultiSegments(const EVPN::ConfigL2VCRange& range)
{
    const unsigned n = range.GetMultiSegmentCount();
    if (n == 0) return 0;
    unsigned sent = 0;
    for (unsigned i = 0; i < n; ++i) {
        Bytes& frame = Scratch();
        if (Deliver(OvOSBuildL2VCMultiSegmentMsg(range.GetMultiSegmentAt(i), frame), frame) >= 0) ++sent;
    }
    return sent != 0 ? 0 : -1;
}

int ELDPOvOSSendRecvThread::OvOSSendFlushMacs(const EVPN::ConfigL2VCRange& range,
                                              const EVPN::ConfigL2VplsMacRange* macs)
{
    Bytes& frame = Scratch();
    if (OvOSBuildFlushMacMsg(&range, macs, frame) != 0) return -1;
    return SendFrame(frame) ? 0 : -1;
}

// ---- port settings, trace level, requests ------------------------------------

int ELDPOvOSSendRecvThread::OvOSSendPortParams(uint8_t subType)
{
    Bytes& frame = Scratch();
    return Deliver(BuildPortParams(subType, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendTraceLevel(uint8_t level)
{
    return m_thread != nullptr && m_thread->SendControl(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, level, Port()) ? 0 : -1;
}

int ELDPOvOSSendRecvThread::OvOSSendGetLearnedLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId)
{
    Bytes& frame = Scratch();
    return Deliver(BuildLabelRequest(kLdpMsgLearnedLabels, routerId, interfaceId, requestId, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendGetRouterLearnedLabels(uint32_t routerId, uint8_t fecType, uint8_t flags,
                                                           uint32_t requestId)
{
    Bytes& frame = Scratch();
    return Deliver(BuildRouterLabelRequest(routerId, fecType, flags, requestId, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendGetAtmLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId)
{
    Bytes& frame = Scratch();
    return Deliver(BuildLabelRequest(kLdpMsgAtmLabels, routerId, interfaceId, requestId, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendInstallLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestA,
                                                  uint32_t requestB,
                                                  const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges,
                                                  bool install)
{
    std::vector<Bytes> messages;
    if (BuildInstallLabels(routerId, interfaceId, requestA, requestB, ranges, install, messages) != 0) return -1;
    for (const Bytes& frame : messages) {
        if (!SendFrame(frame)) return -1;
    }
    return 0;
}

// ---- receiving -----------------------------------------------------------------

void ELDPOvOSSendRecvThread::DaemonText(const std::string& text, uint8_t level)
{
    if (m_thread != nullptr) m_thread->Log(text.c_str(), level);
}

int ELDPOvOSSendRecvThread::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    if (m_handler != nullptr) m_handler->SetStat(statId, value);
    return 0;
}

