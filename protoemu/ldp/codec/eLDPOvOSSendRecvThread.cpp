#include "eLDPOvOSSendRecvThread.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "eConfigIPRouteRange.h"
#include "eFrameWriter.h"
#include "eLDPAdvertisingFecRange.h"
#include "eLDPIncludeIpFecRange.h"
#include "eLDPInterface.h"
#include "eLDPMulticastLeafRange.h"
#include "eLDPRequestingFecRange.h"
#include "eLDPRouter.h"
#include "eLDPServer.h"
#include "eLDPTargetedPeer.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eWireBytes.h"

namespace {

using Bytes = ELDPOvOSSendRecvThread::Bytes;
using EmProto_eHal::EFrameWriter;

// A message of `total` bytes, cleared, with its frame header and common
// header written.
EFrameWriter Message(uint8_t port, uint16_t type, std::size_t total, uint8_t subType = 0)
{
    EFrameWriter w(total);
    w.Byte(OV_FRAME_OFF_KIND, OV_APP_LDP);
    w.Byte(OV_FRAME_OFF_PORT, port);
    w.BE16(OV_FRAME_OFF_LENGTH, static_cast<uint16_t>(total - OV_FRAME_HDR_LEN));
    w.Byte(OV_LDP_OFF_VERSION, OV_LDP_VERSION);
    w.Byte(OV_LDP_OFF_SUBTYPE, subType);
    w.BE16(OV_LDP_OFF_MSG_TYPE, type);
    w.BE16(OV_LDP_OFF_LENGTH, static_cast<uint16_t>(total - OV_LDP_HEAD_LEN));
    return w;
}

// The object header after the common header: the router header for one
// id, the object header for two, the sub-object header for three; its
// data length counts the rest of the message.
void ObjectHeader(EFrameWriter& w, uint8_t op, uint8_t qualifier, std::initializer_list<uint32_t> ids)
{
    const std::size_t header = 4 + 4 * ids.size();
    w.Byte(OV_LDP_OBJ_OFF_OP, op);
    w.Byte(OV_LDP_OBJ_OFF_QUALIFIER, qualifier);
    w.BE16(OV_LDP_OBJ_OFF_DATA_LENGTH, static_cast<uint16_t>(w.Size() - OV_LDP_HEAD_LEN - header));
    std::size_t at = OV_LDP_OBJ_OFF_ROUTER;
    for (uint32_t id : ids) {
        w.BE32(at, id);
        at += 4;
    }
}

// The frame, or -1 and nothing when a field did not fit or the frame
// passes the longest one the link carries.
int Finish(EFrameWriter& w, Bytes& out)
{
    if (!w.Ok() || w.Size() > OV_FRAME_MAX) {
        out.clear();
        return -1;
    }
    out = w.Take();
    return 0;
}

int Missing(Bytes& out)
{
    out.clear();
    return -1;
}

// A disable form: the object header alone.
int Disable(uint8_t port, uint16_t type, uint8_t qualifier, std::initializer_list<uint32_t> ids, Bytes& out)
{
    EFrameWriter w = Message(port, type, OV_LDP_HEAD_LEN + 4 + 4 * ids.size());
    ObjectHeader(w, kLdpOpDisable, qualifier, ids);
    return Finish(w, out);
}

// The bits of a flag byte, lowest first.
uint8_t Bits(std::initializer_list<bool> bits)
{
    uint8_t out = 0;
    uint8_t bit = 1;
    for (bool on : bits) {
        if (on) out |= bit;
        bit = static_cast<uint8_t>(bit << 1);
    }
    return out;
}

// The daemon reads these in the port processor's order, which is
// little-endian.
void LE16(EFrameWriter& w, std::size_t at, uint16_t value)
{
    w.Byte(at, static_cast<uint8_t>(value));
    w.Byte(at + 1, static_cast<uint8_t>(value >> 8));
}

void Address16(EFrameWriter& w, std::size_t at, const EmProto_EIPAddress& address)
{
    w.Put(at, address.GetAddressBytes(), 16);
}

// The mLDP leaf range's addresses go last octet first.
void ReversedIPv4(EFrameWriter& w, std::size_t at, const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    const uint8_t reversed[4] = {b[3], b[2], b[1], b[0]};
    w.Put(at, reversed, 4);
}

uint8_t FamilyByte(const EmProto_EIPAddress& address) { return address.IsIPv4() ? 0 : 1; }

const ELDPRouter* RouterOf(const EVPN::ConfigL2InterfaceRange& range)
{
    return dynamic_cast<const ELDPRouter*>(range.GetParent());
}

// Hello values are the object's own only when both were set.
constexpr uint8_t kBothHellosSet = 0x3;

// Interface flag bit of each discovery mode.
constexpr uint16_t kDiscoveryBits[] = {kLdpIfBasicDiscovery, kLdpIfDiscoveryMode1, kLdpIfDiscoveryMode2};
// ATM byte bits of each merge capability.
constexpr uint8_t kMergeBits[] = {0x00, 0x40, 0x80, 0xC0};

constexpr uint16_t kDefaultHelloInterval = 5;
constexpr uint16_t kDefaultHelloHoldTime = 15;
constexpr uint16_t kDefaultTargetedHelloInterval = 15;
constexpr uint16_t kDefaultTargetedHelloHoldTime = 45;
constexpr uint8_t kNoMessageBytes[4] = {1, 1, 1, 1};

}  // namespace

ELDPOvOSSendRecvThread::ELDPOvOSSendRecvThread(ELDPCodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_handler(handler), m_thread(thread)
{
}

ELDPOvOSSendRecvThread::~ELDPOvOSSendRecvThread() = default;

uint8_t ELDPOvOSSendRecvThread::Port() const { return m_handler != nullptr ? m_handler->GetPortNumber() : 0; }

bool ELDPOvOSSendRecvThread::Tracing(int level) const
{
    EmProto_ETrace* trace = m_handler != nullptr ? m_handler->GetTrace() : nullptr;
    return trace != nullptr && trace->IsLevelEnabled(level);
}

void ELDPOvOSSendRecvThread::Say(int level, const std::string& text) const
{
    if (Tracing(level)) m_handler->GetTrace()->TraceString(level, text);
}

bool ELDPOvOSSendRecvThread::SendFrame(const Bytes& frame)
{
    return m_thread != nullptr && m_thread->Send(frame.data(), static_cast<int>(frame.size()));
}

int ELDPOvOSSendRecvThread::Deliver(int built, const Bytes& frame, Hidden hidden)
{
    if (built < 0 || frame.empty()) return -1;
    if (!SendFrame(frame)) return -1;
    Dump(frame.data(), frame.size(), kSentTraceLevel, hidden);
    return built;
}

void ELDPOvOSSendRecvThread::HexDump(const uint8_t* bytes, std::size_t size, int level) const
{
    Dump(bytes, size, level, Hidden{0, 0});
}

void ELDPOvOSSendRecvThread::Dump(const uint8_t* bytes, std::size_t size, int level, Hidden hidden) const
{
    if (bytes == nullptr || size == 0 || !Tracing(level)) return;
    static const char kDigits[] = "0123456789abcdef";
    std::string text = "PDU HexDump:\n";
    text.reserve(text.size() + size * 3 + size / kDumpLineBytes + 2);
    for (std::size_t i = 0; i < size; ++i) {
        const bool hide = i >= hidden.at && i - hidden.at < hidden.length;
        const uint8_t b = hide ? 0 : bytes[i];
        text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
        if ((i + 1) % kDumpLineBytes == 0) text += '\n';
    }
    text += '\n';
    m_handler->GetTrace()->TraceString(level, text);
}

// ---- configuration messages ------------------------------------------------

int ELDPOvOSSendRecvThread::OvOSBuildRouterMsgEnable(const ELDPRouter* router, Bytes& out) const
{
    if (router == nullptr || router->GetParent() == nullptr) return Missing(out);
    const ELDPServer& root = *router->GetParent();
    const ELDPRouter& r = *router;
    EFrameWriter w = Message(Port(), kLdpMsgRouter, OV_LDP_RTR_ENABLE_LEN);
    const uint8_t qualifier = Bits({r.GetFlag5(), r.GetL2ParamFlag()});
    ObjectHeader(w, kLdpOpEnable, qualifier, {r.GetId()});
    w.Byte(OV_LDP_RTR_FLAGS_A, Bits({r.GetFlag5(), r.GetL2ParamFlag(), r.GetFlag8(), r.GetExplicitIncludeFlag(),
                                     r.GetFlag11(), r.GetFlag13(), r.GetInterfaceFlag(), r.GetFlag21()}));
    w.Byte(OV_LDP_RTR_FLAGS_B, Bits({r.GetFlag22(), r.GetFlag24(), r.GetFlag25(), r.GetFlag23(),
                                     r.GetSecondInterfaceFlag(), r.GetMessageFlag(), r.GetMessageMode() == 1,
                                     r.GetMessageMode() == 2}));
    const bool byteMode = r.GetMessageByteMode() == 1;
    w.Byte(OV_LDP_RTR_FLAGS_C, Bits({byteMode && r.GetSecondInterfaceFlag(), byteMode && !r.GetSecondInterfaceFlag(),
                                     r.GetMessageBytesFlag()}));
    w.BE16(OV_LDP_RTR_VALUE12, static_cast<uint16_t>(r.GetValue12()));
    w.BE32(OV_LDP_RTR_ROUTER_ID, r.GetRouterId());
    w.BE16(OV_LDP_RTR_HELLO_INTERVAL, static_cast<uint16_t>(root.GetHelloInterval()));
    w.BE16(OV_LDP_RTR_HELLO_HOLD, static_cast<uint16_t>(root.GetHelloHoldTime()));
    w.BE16(OV_LDP_RTR_TARGETED_INTERVAL, static_cast<uint16_t>(root.GetTargetedHelloInterval()));
    w.BE16(OV_LDP_RTR_TARGETED_HOLD, static_cast<uint16_t>(root.GetTargetedHelloHoldTime()));
    const uint8_t mask = r.GetKeepAliveSetMask();
    w.BE16(OV_LDP_RTR_KEEPALIVE_INTERVAL,
           static_cast<uint16_t>((mask & 1) != 0 ? r.GetKeepAliveInterval() : root.GetKeepAliveInterval()));
    w.BE16(OV_LDP_RTR_KEEPALIVE_HOLD,
           static_cast<uint16_t>((mask & 2) != 0 ? r.GetKeepAliveHoldTime() : root.GetKeepAliveHoldTime()));
    w.BE32(OV_LDP_RTR_VALUE14, r.GetValue14());
    w.BE32(OV_LDP_RTR_VALUE15, r.GetValue15());
    // Names of at most 131 characters: the field's last byte stays zero.
    constexpr std::size_t kName = OV_LDP_RTR_NAME_LEN - 1;
    if (r.GetInterfaceFlag()) {
        w.BE32(OV_LDP_RTR_IF_ID, r.GetInterfaceId());
        if (const char* name = r.GetInterfaceName()) w.Text(OV_LDP_RTR_IF_NAME, std::string(name), kName);
    }
    if (r.GetSecondInterfaceFlag()) {
        w.BE32(OV_LDP_RTR_SECOND_IF_ID, r.GetSecondInterfaceId());
        if (const char* name = r.GetSecondInterfaceName()) w.Text(OV_LDP_RTR_SECOND_IF_NAME, std::string(name), kName);
    }
    Address16(w, OV_LDP_RTR_ADDRESS_A, r.GetAddressA());
    w.Put(OV_LDP_RTR_ADDRESS_B, r.GetAddressB().GetAddressBytes(), 4);
    w.Put(OV_LDP_RTR_MESSAGE_BYTES, r.GetMessageBytesFlag() ? r.GetMessageBytes().data() : kNoMessageBytes, 4);
    return Finish(w, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildRouterMsgDisable(const ELDPRouter* router, Bytes& out) const
{
    if (router == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgRouter, 0, {router->GetId()}, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildRouterL2ParamsMsg(const ELDPRouter* router, Bytes& out) const
{
    if (router == nullptr) return Missing(out);
    EFrameWriter w = Message(Port(), kLdpMsgRouter, OV_LDP_RTR_L2_PARAMS_LEN);
    ObjectHeader(w, kLdpOpConfig, Bits({router->GetFlag5(), router->GetL2ParamFlag()}), {router->GetId()});
    return Finish(w, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildInterfaceMsgEnable(const ELDPInterface* iface, Bytes& out) const
{
    if (iface == nullptr || iface->GetParent() == nullptr) return Missing(out);
    const ELDPInterface& i = *iface;
    const bool atm = m_handler != nullptr && m_handler->IsAtmPort() && i.IsAtmRoutedInterface() &&
                     i.GetAtmSessionEnabled() && i.GetDiscoveryMode() == 0 && i.GetAdvertiseMode() == 2;
    std::vector<const ELDPAtmLabelRangeComponent*> ranges;
    if (atm) {
        for (uint32_t n = 0; n < OV_LDP_IF_MAX_ATM_RANGES; ++n) {
            const ELDPAtmLabelRangeComponent* range = i.GetAtmLabelRangeAt(n);
            if (range == nullptr) break;
            ranges.push_back(range);
        }
    } else {
        Say(kConfigTraceLevel, "ATM session params for interface " + std::to_string(i.GetInterfaceId()) +
                                   " not sent to daemon.  ATM session params are only sent when interface has ATM "
                                   "routed mode, basic discovery, DoD distribution, and ATM session tlv enabled\n");
    }
    EFrameWriter w =
        Message(Port(), kLdpMsgInterface, OV_LDP_IF_ENABLE_LEN + OV_LDP_IF_ATM_RANGE_LEN * ranges.size());
    ObjectHeader(w, kLdpOpEnable, 0, {i.GetParent()->GetId(), i.GetId()});
    const uint8_t family = i.GetLowerLayerAddress().IsIPv6() ? 1 : 0;
    w.Byte(OV_LDP_IF_FAMILY, family);
    uint8_t atmByte = static_cast<uint8_t>(ranges.size());
    const int32_t merge = i.GetAtmMergeCapability();
    if (atm && merge >= 0 && merge < 4) atmByte |= kMergeBits[merge];
    w.Byte(OV_LDP_IF_ATM, atmByte);
    w.BE32(OV_LDP_IF_ID, i.GetInterfaceId());
    w.BE16(OV_LDP_IF_LABEL_SPACE, static_cast<uint16_t>(i.GetLabelSpaceId().Get()));
    const bool ownHellos = (i.GetHelloSetMask() & kBothHellosSet) == kBothHellosSet;
    w.BE16(OV_LDP_IF_HELLO_INTERVAL, ownHellos ? static_cast<uint16_t>(i.GetHelloInterval()) : kDefaultHelloInterval);
    w.BE16(OV_LDP_IF_HELLO_HOLD, ownHellos ? static_cast<uint16_t>(i.GetHelloHoldTime()) : kDefaultHelloHoldTime);
    uint16_t flags = 0;
    if (i.GetAdvertiseMode() == 2) flags |= kLdpIfDownstreamOnDemand;
    const int32_t discovery = i.GetDiscoveryMode();
    if (discovery >= 0 && discovery < 3) flags |= kDiscoveryBits[discovery];
    if (i.GetOptionFlag()) flags |= kLdpIfOptionFlag;
    if (i.GetOptionMode() == 1) flags |= kLdpIfOptionMode;
    if (atm) flags |= kLdpIfAtmSession;
    if (atm && i.GetAtmVcDirection() == 1) flags |= kLdpIfAtmVcDirection;
    if (ownHellos) flags |= kLdpIfOwnHellos;
    w.BE16(OV_LDP_IF_FLAGS, flags);
    if (const std::string* name = i.GetInterfaceName()) w.Text(OV_LDP_IF_NAME, *name, OV_LDP_IF_NAME_LEN - 1);
    w.BE16(OV_LDP_IF_AUTH_TYPE, static_cast<uint16_t>(i.GetAuthenticationType()));
    w.Text(OV_LDP_IF_AUTH_KEY, i.GetAuthenticationKey(), OV_LDP_AUTH_KEY_LEN - 1);
    Address16(w, OV_LDP_IF_LOWER_ADDRESS, i.GetLowerLayerAddress());
    std::size_t at = OV_LDP_IF_ENABLE_LEN;
    for (const ELDPAtmLabelRangeComponent* range : ranges) {
        w.BE16(at, static_cast<uint16_t>(range->GetMinVpi()));
        w.BE16(at + 2, static_cast<uint16_t>(range->GetMinVci()));
        w.BE16(at + 4, static_cast<uint16_t>(range->GetMaxVpi()));
        w.BE16(at + 6, static_cast<uint16_t>(range->GetMaxVci()));
        at += OV_LDP_IF_ATM_RANGE_LEN;
    }
    Say(kConfigTraceLevel, "Address Family for LowerLayer Ip Address = " + std::to_string(family) + "\n");
    const std::size_t size = w.Size();
    return Finish(w, out) == 0 ? static_cast<int>(size) : -1;
}

int ELDPOvOSSendRecvThread::OvOSBuildInterfaceMsgDisable(const ELDPInterface* iface, Bytes& out) const
{
    if (iface == nullptr || iface->GetParent() == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgInterface, 0, {iface->GetParent()->GetId(), iface->GetId()}, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildTargetedPeerMsgEnable(const ELDPTargetedPeer* peer, Bytes& out) const
{
    if (peer == nullptr || peer->GetParent() == nullptr || peer->GetParent()->GetParent() == nullptr) {
        return Missing(out);
    }
    const ELDPTargetedPeer& p = *peer;
    const bool v4 = p.GetAddress().IsIPv4();
    EFrameWriter w = Message(Port(), v4 ? kLdpMsgTargetedPeer : kLdpMsgTargetedPeerV6, OV_LDP_TP_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, FamilyByte(p.GetAddress()),
                 {p.GetParent()->GetParent()->GetId(), p.GetParent()->GetId(), p.GetId()});
    Address16(w, OV_LDP_TP_ADDRESS, p.GetAddress());
    w.BE16(OV_LDP_TP_AUTH_TYPE, static_cast<uint16_t>(p.GetAuthenticationType()));
    const bool ownHellos = (p.GetHelloSetMask() & kBothHellosSet) == kBothHellosSet;
    LE16(w, OV_LDP_TP_HELLO_INTERVAL,
         ownHellos ? static_cast<uint16_t>(p.GetHelloInterval()) : kDefaultTargetedHelloInterval);
    LE16(w, OV_LDP_TP_HELLO_HOLD,
         ownHellos ? static_cast<uint16_t>(p.GetHelloHoldTime()) : kDefaultTargetedHelloHoldTime);
    w.Byte(OV_LDP_TP_PEER_FLAG, p.GetPeerFlag() ? 1 : 0);
    w.Byte(OV_LDP_TP_OWN_HELLOS, ownHellos ? 1 : 0);
    w.Text(OV_LDP_TP_AUTH_KEY, p.GetAuthenticationKey(), OV_LDP_AUTH_KEY_LEN - 1);
    return Finish(w, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildTargetedPeerMsgDisable(const ELDPTargetedPeer* peer, Bytes& out) const
{
    if (peer == nullptr || peer->GetParent() == nullptr || peer->GetParent()->GetParent() == nullptr) {
        return Missing(out);
    }
    const bool v4 = peer->GetAddress().IsIPv4();
    return Disable(Port(), v4 ? kLdpMsgTargetedPeer : kLdpMsgTargetedPeerV6, FamilyByte(peer->GetAddress()),
                   {peer->GetParent()->GetParent()->GetId(), peer->GetParent()->GetId(), peer->GetId()}, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildAdvFecRangeMsgEnable(const ELDPAdvertisingFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const EmProto_EAnyIpRouteRange& fec = range->GetFecRange();
    const uint8_t family = FamilyByte(fec.GetAddress());
    EFrameWriter w = Message(Port(), family == 0 ? kLdpMsgAdvFecRange : kLdpMsgAdvFecRangeV6, OV_LDP_AFR_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, family, {range->GetParent()->GetId(), range->GetId()});
    w.Byte(OV_LDP_AFR_FAMILY, family);
    w.Byte(OV_LDP_AFR_PREFIX, static_cast<uint8_t>(fec.GetMaskStart()));
    w.Byte(OV_LDP_AFR_FLAGS, Bits({range->GetLabelIncrement() == 1, range->GetFlag6(), range->GetFlag7()}));
    Address16(w, OV_LDP_AFR_ADDRESS, fec.GetAddress());
    w.BE32(OV_LDP_AFR_LABEL, range->GetLabel());
    w.BE32(OV_LDP_AFR_STEP, fec.GetStep());
    w.BE32(OV_LDP_AFR_COUNT, fec.GetCount());
    return Finish(w, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildAdvFecRangeMsgDisable(const ELDPAdvertisingFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const uint8_t family = FamilyByte(range->GetFecRange().GetAddress());
    return Disable(Port(), family == 0 ? kLdpMsgAdvFecRange : kLdpMsgAdvFecRangeV6, family,
                   {range->GetParent()->GetId(), range->GetId()}, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildReqFecRangeMsgEnable(const ELDPRequestingFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const EmProto_EAnyIpRouteRange& fec = range->GetFecRange();
    EFrameWriter w = Message(Port(), kLdpMsgReqFecRange, OV_LDP_RFR_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, 0, {range->GetParent()->GetId(), range->GetId()});
    w.Byte(OV_LDP_RFR_PREFIX, static_cast<uint8_t>(fec.GetMaskStart()));
    w.Byte(OV_LDP_RFR_FLAGS, Bits({range->GetFlag3(), range->GetHopCountFlag()}));
    w.Byte(OV_LDP_RFR_HOP_COUNT, static_cast<uint8_t>(range->GetHopCount()));
    Address16(w, OV_LDP_RFR_ADDRESS, fec.GetAddress());
    Address16(w, OV_LDP_RFR_PEER, range->GetPeerAddress());
    w.BE32(OV_LDP_RFR_VALUE4, range->GetValue4());
    w.BE32(OV_LDP_RFR_STEP, fec.GetStep());
    return Finish(w, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildReqFecRangeMsgDisable(const ELDPRequestingFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgReqFecRange, 0, {range->GetParent()->GetId(), range->GetId()}, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildIncludeIpFecRangeMsgEnable(const ELDPIncludeIpFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const EmProto_EAnyIpRouteRange& fec = range->GetFecRange();
    EFrameWriter w = Message(Port(), kLdpMsgIncludeIpFecRange, OV_LDP_IFR_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, 0, {range->GetParent()->GetId(), range->GetId()});
    w.Byte(OV_LDP_IFR_PREFIX, static_cast<uint8_t>(fec.GetMaskStart()));
    w.Byte(OV_LDP_IFR_FLAGS, Bits({range->GetFlag2()}));
    Address16(w, OV_LDP_IFR_ADDRESS, fec.GetAddress());
    w.BE32(OV_LDP_IFR_STEP, fec.GetStep());
    return Finish(w, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildIncludeIpFecRangeMsgDisable(const ELDPIncludeIpFecRange* range, Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgIncludeIpFecRange, 0, {range->GetParent()->GetId(), range->GetId()}, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildL2InterfaceRangeMsgEnable(const EVPN::ConfigL2InterfaceRange* range,
                                                               Bytes& out) const
{
    const ELDPRouter* router = range != nullptr ? RouterOf(*range) : nullptr;
    if (router == nullptr) return Missing(out);
    EFrameWriter w = Message(Port(), kLdpMsgL2InterfaceRange, OV_LDP_L2IF_ENABLE_LEN);
    ObjectHeader(w, kLdpOpEnable, 0, {router->GetId(), range->GetId()});
    w.BE32(OV_LDP_L2IF_GROUP, range->GetGroupId());
    w.BE32(OV_LDP_L2IF_VC_TYPE, range->GetVcType());
    w.BE32(OV_LDP_L2IF_COUNT, range->GetCount());
    return Finish(w, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildL2InterfaceRangeMsgDisable(const EVPN::ConfigL2InterfaceRange* range,
                                                                Bytes& out) const
{
    const ELDPRouter* router = range != nullptr ? RouterOf(*range) : nullptr;
    if (router == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgL2InterfaceRange, 0, {router->GetId(), range->GetId()}, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildMulticastLeafRangeMsgEnable(const ELDPMulticastLeafRange* range,
                                                                 Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    const auto elements = range->GetOpaqueValueList();
    std::size_t total = OV_LDP_LEAF_ENABLE_LEN;
    std::size_t count = 0;
    for (const EMulticastLDPConfigOpaqueValueElement& e : elements) {
        total += OV_LDP_OPAQUE_HEAD_LEN + 2u * e.GetLength();
        ++count;
    }
    if (total > OV_FRAME_MAX) return Missing(out);
    EFrameWriter w = Message(Port(), kLdpMsgMulticastLeafRange, total);
    ObjectHeader(w, kLdpOpEnable, 0, {range->GetParent()->GetId(), range->GetId()});
    w.Byte(OV_LDP_LEAF_RANGE_FLAG, range->GetRangeFlag() != 0 ? 1 : 0);
    w.Byte(OV_LDP_LEAF_RANGE_OPTION, range->GetRangeOption() ? 1 : 0);
    w.BE16(OV_LDP_LEAF_ROOT_COUNT, range->GetRootAddressCount());
    w.BE16(OV_LDP_LEAF_LSP_COUNT, range->GetLspCount());
    ReversedIPv4(w, OV_LDP_LEAF_ROOT_ADDRESS, range->GetRootAddress());
    ReversedIPv4(w, OV_LDP_LEAF_ROOT_STEP, range->GetRootAddressStep());
    w.BE32(OV_LDP_LEAF_LABEL_START, range->GetLabelValueStart());
    w.BE32(OV_LDP_LEAF_LABEL_STEP, range->GetLabelValueStep());
    w.BE16(OV_LDP_LEAF_ELEMENT_COUNT, static_cast<uint16_t>(count));
    std::size_t at = OV_LDP_LEAF_ELEMENTS;
    for (const EMulticastLDPConfigOpaqueValueElement& e : elements) {
        const std::size_t length = e.GetLength();
        w.Byte(at + OV_LDP_OPAQUE_TYPE, e.GetType());
        w.BE16(at + OV_LDP_OPAQUE_LENGTH, e.GetLength());
        w.BE16(at + OV_LDP_OPAQUE_DECLARED, e.GetDeclaredLength());
        at += OV_LDP_OPAQUE_HEAD_LEN;
        // A value or increment shorter than the length leaves zeros.
        w.Put(at, e.GetValue().GetData(), std::min<std::size_t>(e.GetValue().GetSize(), length));
        at += length;
        w.Put(at, e.GetIncrement().GetData(), std::min<std::size_t>(e.GetIncrement().GetSize(), length));
        at += length;
    }
    return Finish(w, out);
}

int ELDPOvOSSendRecvThread::OvOSBuildMulticastLeafRangeMsgDisable(const ELDPMulticastLeafRange* range,
                                                                  Bytes& out) const
{
    if (range == nullptr || range->GetParent() == nullptr) return Missing(out);
    return Disable(Port(), kLdpMsgMulticastLeafRange, 0, {range->GetParent()->GetId(), range->GetId()}, out);
}

int ELDPOvOSSendRecvThread::OvOSSendRouter(const ELDPRouter& router, bool enable)
{
    Bytes frame;
    return Deliver(enable ? OvOSBuildRouterMsgEnable(&router, frame) : OvOSBuildRouterMsgDisable(&router, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendRouterL2Params(const ELDPRouter& router)
{
    Bytes frame;
    return Deliver(OvOSBuildRouterL2ParamsMsg(&router, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendInterface(const ELDPInterface& iface, bool enable)
{
    Bytes frame;
    if (!enable) return Deliver(OvOSBuildInterfaceMsgDisable(&iface, frame), frame);
    const int size = OvOSBuildInterfaceMsgEnable(&iface, frame);
    return Deliver(size < 0 ? -1 : 0, frame, {OV_LDP_IF_AUTH_KEY, OV_LDP_AUTH_KEY_LEN});
}

int ELDPOvOSSendRecvThread::OvOSSendTargetedPeer(const ELDPTargetedPeer& peer, bool enable)
{
    Bytes frame;
    if (!enable) return Deliver(OvOSBuildTargetedPeerMsgDisable(&peer, frame), frame);
    return Deliver(OvOSBuildTargetedPeerMsgEnable(&peer, frame), frame, {OV_LDP_TP_AUTH_KEY, OV_LDP_AUTH_KEY_LEN});
}

int ELDPOvOSSendRecvThread::OvOSSendAdvFecRange(const ELDPAdvertisingFecRange& range, bool enable)
{
    Bytes frame;
    return Deliver(enable ? OvOSBuildAdvFecRangeMsgEnable(&range, frame) : OvOSBuildAdvFecRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendReqFecRange(const ELDPRequestingFecRange& range, bool enable)
{
    Bytes frame;
    return Deliver(enable ? OvOSBuildReqFecRangeMsgEnable(&range, frame) : OvOSBuildReqFecRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendIncludeIpFecRange(const ELDPIncludeIpFecRange& range, bool enable)
{
    Bytes frame;
    return Deliver(enable ? OvOSBuildIncludeIpFecRangeMsgEnable(&range, frame)
                          : OvOSBuildIncludeIpFecRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendL2InterfaceRange(const EVPN::ConfigL2InterfaceRange& range, bool enable)
{
    Bytes frame;
    return Deliver(enable ? OvOSBuildL2InterfaceRangeMsgEnable(&range, frame)
                          : OvOSBuildL2InterfaceRangeMsgDisable(&range, frame),
                   frame);
}

int ELDPOvOSSendRecvThread::OvOSSendMulticastLeafRange(const ELDPMulticastLeafRange& range, bool enable)
{
    Bytes frame;
    return Deliver(enable ? OvOSBuildMulticastLeafRangeMsgEnable(&range, frame)
                          : OvOSBuildMulticastLeafRangeMsgDisable(&range, frame),
                   frame);
}

// ---- port settings, trace level, requests ------------------------------------

int ELDPOvOSSendRecvThread::OvOSSendPortParams(uint8_t subType)
{
    if (subType >= kLdpPortSettingCount) return -1;
    const bool multicast = subType == kLdpPortMulticast;
    const ELDPServer* root = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    // The mLDP setting carries the root's values.
    if (multicast && root == nullptr) return -1;
    EFrameWriter w = Message(Port(), kLdpMsgPortParams, multicast ? OV_LDP_PORT_MLDP_LEN : OV_LDP_PORT_LEN, subType);
    if (multicast) {
        w.BE16(OV_LDP_PORT_MLDP_TLV_TYPE, root->GetP2mpCapabilityTlvType());
        w.Byte(OV_LDP_PORT_MLDP_FEC_TYPE, root->GetP2mpFecType());
    }
    Bytes frame;
    return Deliver(Finish(w, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendTraceLevel(uint8_t level)
{
    return m_thread != nullptr && m_thread->SendControl(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, level, Port()) ? 0 : -1;
}

namespace {

// The 16-byte body of a learned-labels or ATM-labels request.
EFrameWriter LabelRequest(uint8_t port, uint16_t type, uint32_t request, uint32_t router, uint32_t iface)
{
    EFrameWriter w = Message(port, type, OV_LDP_LL_LEN);
    w.BE32(OV_LDP_LL_REQUEST, request);
    w.BE32(OV_LDP_LL_ROUTER, router);
    w.BE32(OV_LDP_LL_INTERFACE, iface);
    return w;
}

}  // namespace

int ELDPOvOSSendRecvThread::OvOSSendGetLearnedLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId)
{
    EFrameWriter w = LabelRequest(Port(), kLdpMsgLearnedLabels, requestId, routerId, interfaceId);
    Bytes frame;
    return Deliver(Finish(w, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendGetRouterLearnedLabels(uint32_t routerId, uint8_t fecType, uint8_t flags,
                                                           uint32_t requestId)
{
    EFrameWriter w = LabelRequest(Port(), kLdpMsgLearnedLabels, requestId, routerId, 0);
    w.Byte(OV_LDP_LL_FEC_TYPE, fecType);
    w.Byte(OV_LDP_LL_DB_CODE, OV_LDP_LL_DB_ROUTER);
    w.Byte(OV_LDP_LL_FLAGS, flags);
    Bytes frame;
    return Deliver(Finish(w, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendGetAtmLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId)
{
    EFrameWriter w = LabelRequest(Port(), kLdpMsgAtmLabels, requestId, routerId, interfaceId);
    Bytes frame;
    return Deliver(Finish(w, frame), frame);
}

int ELDPOvOSSendRecvThread::OvOSSendInstallLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestA,
                                                  uint32_t requestB,
                                                  const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges,
                                                  bool install)
{
    std::vector<Bytes> messages;
    for (std::size_t first = 0; first < ranges.size(); first += OV_LDP_IL_MAX_ENTRIES) {
        const std::size_t k = std::min<std::size_t>(OV_LDP_IL_MAX_ENTRIES, ranges.size() - first);
        EFrameWriter w = Message(Port(), kLdpMsgInstallLabels, OV_LDP_IL_ENTRIES + OV_LDP_IL_ENTRY_LEN * k);
        w.BE32(OV_LDP_IL_REQUEST_A, requestA);
        w.BE32(OV_LDP_IL_REQUEST_B, requestB);
        w.BE32(OV_LDP_IL_ROUTER, routerId);
        w.BE32(OV_LDP_IL_INTERFACE, interfaceId);
        LE16(w, OV_LDP_IL_MODE, install ? 1 : 2);
        w.BE32(OV_LDP_IL_TOTAL, static_cast<uint32_t>(ranges.size()));
        LE16(w, OV_LDP_IL_FIRST, static_cast<uint16_t>(first));
        LE16(w, OV_LDP_IL_LAST, static_cast<uint16_t>(first + k - 1));
        for (std::size_t n = 0; n < k; ++n) {
            const EmProto_eHal::BasicIPRouteRange& range = ranges[first + n];
            EmProto_eHal::EFieldWriter entry = w.Sub(OV_LDP_IL_ENTRIES + OV_LDP_IL_ENTRY_LEN * n, OV_LDP_IL_ENTRY_LEN);
            entry.Put(0, range.GetFirstAddress().GetAddressBytes(), 4);
            entry.BE16(OV_LDP_IL_ENTRY_PREFIX, static_cast<uint16_t>(range.GetPrefixLength()));
            entry.BE16(OV_LDP_IL_ENTRY_COUNT, static_cast<uint16_t>(range.GetCount()));
        }
        Bytes frame;
        if (Finish(w, frame) != 0) return -1;
        messages.push_back(std::move(frame));
    }
    for (const Bytes& frame : messages) {
        if (!SendFrame(frame)) return -1;
    }
    return 0;
}

// ---- receiving -----------------------------------------------------------------

namespace {

using Handler = int (ELDPOvOSSendRecvThread::*)(const uint8_t*, std::size_t);

}  // namespace

int ELDPOvOSSendRecvThread::HandleOvMsg(uint8_t applicationId, const uint8_t* buffer, std::size_t size,
                                        std::size_t offset)
{
    if (applicationId != OV_APP_LDP || buffer == nullptr || offset > size || size - offset < OV_LDP_HDR_LEN) {
        return 0;
    }
    const uint8_t* header = buffer + offset;
    const uint16_t type = EmProto_Wire::Load16(header + (OV_LDP_OFF_MSG_TYPE - OV_FRAME_HDR_LEN));
    const uint16_t length = EmProto_Wire::Load16(header + (OV_LDP_OFF_LENGTH - OV_FRAME_HDR_LEN));
    if (length > size - offset - OV_LDP_HDR_LEN) return 0;
    struct Row {
        uint16_t type;
        Handler handle;
    };
    static constexpr Row kRows[] = {
        {kLdpMsgTrace, &ELDPOvOSSendRecvThread::HandleOvLdpTraceMsg},
        {kLdpMsgInstallLabelsReply, &ELDPOvOSSendRecvThread::HandleOvLdpInstallLabelsMsg},
    };
    for (const Row& row : kRows) {
        if (row.type == type) {
            (this->*row.handle)(header + OV_LDP_HDR_LEN, length);
            break;
        }
    }
    return 0;
}

int ELDPOvOSSendRecvThread::HandleOvLdpTraceMsg(const uint8_t* body, std::size_t length)
{
    EmProto_Wire::EWireReader in(body, length);
    uint8_t kind = 0;
    uint8_t level = 0;
    uint16_t dataLength = 0;
    if (!in.U8(kind) || !in.U8(level) || !in.U16(dataLength)) return -1;
    if (length != static_cast<std::size_t>(dataLength) + OV_LDP_TRACE_DATA) return -1;
    if (dataLength == 0) return 0;
    const uint8_t* data = body + OV_LDP_TRACE_DATA;
    if (kind == kLdpTraceText) {
        // Taken by its length: the daemon's text need not end in a zero.
        if (m_thread != nullptr) {
            const std::string text(reinterpret_cast<const char*>(data), dataLength);
            m_thread->Log(text.c_str(), level);
        }
    } else if (kind == kLdpTraceHex) {
        HexDump(data, dataLength, kDaemonDumpLevel);
    }
    return 0;
}

int ELDPOvOSSendRecvThread::HandleOvLdpInstallLabelsMsg(const uint8_t* body, std::size_t length)
{
    EmProto_Wire::EWireReader in(body, length);
    ELDPCodecOwner::InstallLabelsReply head;
    if (!in.U32(head.handle) || !in.U16(head.wordA) || !in.U16(head.wordB) || !in.U32(head.wordC)) return -1;
    if (m_handler != nullptr) m_handler->ServeInstalledLabels(head, body, length);
    return 0;
}

int ELDPOvOSSendRecvThread::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    if (m_handler != nullptr) m_handler->SetStat(statId, value);
    return 0;
}
