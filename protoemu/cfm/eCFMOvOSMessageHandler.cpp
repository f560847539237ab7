#include "eCFMOvOSMessageHandler.h"

#include <algorithm>
#include <iterator>

#include "eCFMServer.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eDaemonResultTexts.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace CFM {

namespace {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;

// A frame offset as the writer's payload offset.
constexpr std::size_t P(std::size_t frameOffset) { return frameOffset - OV_MSG_OFF_PAYLOAD; }

// The optional-TLV bits that put the TLVs' lengths on the wire.
constexpr uint16_t kTlvAddresses = 0x01;  // chassis ID, management domain and address
constexpr uint16_t kTlvData = 0x08;
constexpr uint16_t kTlvOrgSpecific = 0x10;

bool ValidKind(int kind) { return kind == OV_CFM_SUB_ENABLE || kind == OV_CFM_SUB_DISABLE; }

EmProto_EComponentId PathOf(const EmProto_eHal::ConfigComponent& object)
{
    EmProto_EComponentId path;
    object.GetIDPath(path);
    return path;
}

// A text of a fixed field: at most `field` bytes of it, its length first.
void Name(EFieldWriter& w, std::size_t lengthAt, std::size_t at, const std::string& text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), OV_CFM_NAME_LEN);
    w.Byte(lengthAt, static_cast<uint8_t>(n));
    w.Text(at, text.substr(0, n), OV_CFM_NAME_LEN);
}

// A value of a configured length: its first bytes, zeros after a shorter
// value.
void Fitted(EFieldWriter& w, std::size_t at, const EmProto_EBlob& value, std::size_t length)
{
    w.Put(at, value.GetData(), std::min<std::size_t>(length, value.GetSize()));
}

void Mac(EFieldWriter& w, std::size_t at, const EmProto_EMACAddress& mac)
{
    const EmProto_EBlob& bytes = mac.GetBlob();
    w.Put(at, bytes.GetData(), std::min<std::size_t>(bytes.GetSize(), 6));
}

// The lengths the TLV header states: those of the TLVs the flags switch on.
struct TlvLengths {
    uint8_t chassisId = 0, mgmtAddrDomain = 0, mgmtAddr = 0;
    uint16_t data = 0, orgSpecific = 0;
    std::size_t Total() const { return std::size_t{chassisId} + mgmtAddrDomain + mgmtAddr + data + orgSpecific; }
};

TlvLengths LengthsOf(const ConfigOptionalTLV* tlv)
{
    TlvLengths n;
    if (tlv == nullptr) return n;
    const uint16_t flags = tlv->GetTlvFlags();
    if ((flags & kTlvAddresses) != 0) {
        n.chassisId = tlv->GetChassisIdLength();
        n.mgmtAddrDomain = tlv->GetMgmtAddrDomainLength();
        n.mgmtAddr = tlv->GetMgmtAddrLength();
    }
    if ((flags & kTlvData) != 0) n.data = tlv->GetDataTlvLength();
    if ((flags & kTlvOrgSpecific) != 0) n.orgSpecific = tlv->GetOrgSpecificTlvLength();
    return n;
}

// The flags, the header and the TLV bytes from `flagsAt` on.
void Tlvs(EFieldWriter& w, std::size_t flagsAt, const ConfigOptionalTLV& tlv)
{
    const TlvLengths n = LengthsOf(&tlv);
    const std::size_t header = flagsAt + (OV_CFM_MP_OFF_TLV_HEADER - OV_CFM_MP_OFF_TLV_FLAGS);
    w.BE16(flagsAt, tlv.GetTlvFlags());
    w.Byte(header, tlv.GetChassisIdSubtype());
    w.Byte(header + 1, n.chassisId);
    w.Byte(header + 2, n.mgmtAddrDomain);
    w.Byte(header + 3, n.mgmtAddr);
    w.BE16(header + 4, n.data);
    w.BE16(header + 6, n.orgSpecific);
    std::size_t at = header + OV_CFM_TLV_HEADER_LEN;
    const struct {
        const EmProto_EBlob& value;
        std::size_t length;
    } values[] = {{tlv.GetChassisId(), n.chassisId},
                  {tlv.GetMgmtAddrDomain(), n.mgmtAddrDomain},
                  {tlv.GetMgmtAddr(), n.mgmtAddr},
                  {tlv.GetDataTlvValue(), n.data},
                  {tlv.GetOrgSpecificTlvValue(), n.orgSpecific}};
    for (const auto& v : values) {
        Fitted(w, at, v.value, v.length);
        at += v.length;
    }
}

void Periodic(EFieldWriter& w, std::size_t at, const ConfigPeriodicOAMParams& p, const ConfigCFMLM& lm)
{
    w.BE16(at, p.GetLtInterval());
    w.BE16(at + 2, p.GetLtTimeout());
    w.BE32(at + 4, p.GetLtCount());
    w.BE16(at + 8, p.GetLbInterval());
    w.BE16(at + 10, p.GetLbTimeout());
    w.BE32(at + 12, p.GetLbCount());
    w.BE16(at + 16, p.GetDmInterval());
    w.BE16(at + 18, p.GetDmTimeout());
    w.BE32(at + 20, p.GetDmCount());
    w.BE16(at + 24, static_cast<uint16_t>(lm.GetLmInterval()));
    w.BE16(at + 26, static_cast<uint16_t>(lm.GetLmTimeout()));
    w.BE32(at + 28, lm.GetLmCount());
    w.BE16(at + 32, p.GetLtmTtl());
}

// A trunk sends the first two bytes without its last option.
void Ais(EFieldWriter& w, std::size_t at, const ConfigCFMAIS& ais, bool trunk)
{
    w.Byte(at, ais.GetAisEnabled() ? 1 : 0);
    uint8_t bits = ais.GetAisMode() | (ais.GetAisOptionA() ? 0x04 : 0);
    if (!trunk && ais.GetAisOptionB()) bits |= 0x08;
    w.Byte(at + 1, bits);
    if (!trunk) Mac(w, at + 2, ais.GetAisMacAddress());
}

void Lck(EFieldWriter& w, std::size_t at, const ConfigCFMLCK& lck, bool trunk)
{
    w.Byte(at, lck.GetLckEnabled() ? 1 : 0);
    uint8_t bits = lck.GetLckMode() | (lck.GetLckOptionA() ? 0x04 : 0) | (lck.GetLckOptionB() ? 0x08 : 0);
    if (!trunk && lck.GetLckOptionC()) bits |= 0x10;
    w.Byte(at + 1, bits);
    if (!trunk) Mac(w, at + 2, lck.GetLckMacAddress());
}

void Tst(EFieldWriter& w, std::size_t at, const ConfigCFMTST& tst)
{
    w.BE16(at, static_cast<uint16_t>(tst.GetTstFrameSize()));
    w.BE16(at + 2, static_cast<uint16_t>(tst.GetTstFrameSizeStep()));
    w.BE16(at + 4, static_cast<uint16_t>(tst.GetTstIntervalStep()));
    const uint16_t flags = (tst.GetTstFlag0() ? 0x001 : 0) | (tst.GetTstFlag1() ? 0x004 : 0) |
                           (tst.GetTstFlag2() ? 0x008 : 0) | (tst.GetTstFlag3() ? 0x010 : 0) |
                           static_cast<uint16_t>((tst.GetTstPattern() & 3u) << 5) | (tst.GetTstFlag6() ? 0x080 : 0) |
                           (tst.GetTstFlag7() ? 0x100 : 0) | (tst.GetTstFlag8() ? 0x200 : 0);
    w.BE16(at + 6, flags);
    Mac(w, at + 8, tst.GetTstMacAddress());
    w.BE16(at + 14, tst.GetTstInterval());
    w.BE32(at + 16, tst.GetTstCount());
    w.BE32(at + 20, tst.GetTstLimit());
}

// A point sends the flags and the address only.
void Lm(EFieldWriter& w, std::size_t at, const ConfigCFMLM& lm, bool trunk)
{
    w.Byte(at, static_cast<uint8_t>((lm.GetLmFlag0() ? 1 : 0) | (lm.GetLmFlag3() ? 2 : 0)));
    Mac(w, at + 1, lm.GetLmMacAddress());
    if (!trunk) return;
    for (unsigned i = 0; i < 5; ++i) {
        w.BE32(at + 8 + 4 * i, lm.GetLmPairValue(i));
        w.BE16(at + 28 + 2 * i, lm.GetLmPairShort(i));
    }
    w.BE16(at + 38, lm.GetLmAux1());
    w.BE16(at + 40, lm.GetLmAux2());
}

void Priorities(EFieldWriter& w, std::size_t at, const ConfigPriorityParams& p)
{
    for (unsigned i = 0; i < ConfigPriorityParams::kCount; ++i) w.Byte(at + i, p.GetPriority(i));
}

}  // namespace

const EmProto_DaemonTrace::CodeTexts& CFMResultTexts()
{
    static const EmProto_DaemonKit::DaemonResultTexts kTexts("CFM", {"Unknown PH<->Daemon ITU Type"});
    return kTexts.Codes();
}

CFMOvOSMessageHandler::CFMOvOSMessageHandler(CFMCodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_handler(handler), m_thread(thread), m_learnedInfo(handler)
{
}

EmProto_ETrace* CFMOvOSMessageHandler::Trace() const { return m_handler != nullptr ? m_handler->GetTrace() : nullptr; }

void CFMOvOSMessageHandler::TraceHexDump(const std::string& label, const uint8_t* data, std::size_t length,
                                         int level) const
{
    EmProto_DaemonTrace::Dump(Trace(), level, label, data, length);
}

int CFMOvOSMessageHandler::Locate(const EmProto_eHal::ConfigComponent& object, bool enabled,
                                  const ConfigCFMBridge*& bridge)
{
    ConfigCFMServer* root = m_handler->GetCFMServer();
    bridge = root != nullptr ? root->FindBridge(PathOf(object), ConfigCFMServer::kMatchPrefix) : nullptr;
    if (bridge == nullptr || (enabled && !bridge->IsEnabled())) return kCFMAncestorNotEnabled;
    return kCFMSuccess;
}

EFrameWriter CFMOvOSMessageHandler::Begin(uint8_t code, uint8_t subCode, std::size_t total, uint16_t payload)
{
    // The sequence wraps from 65535 to 0.
    return EFrameWriter::Message(kApplicationId, m_handler->GetPortNumber(), m_sequence++, code, subCode, 0, total,
                                 payload);
}

int CFMOvOSMessageHandler::Send(const EFrameWriter& frame, const char* label)
{
    const auto& bytes = frame.Contents();
    const bool sent = m_thread->Send(bytes.data(), static_cast<int>(bytes.size()));
    if (label != nullptr) TraceHexDump(label, bytes.data(), bytes.size(), kDumpLevel);
    return sent ? kCFMSuccess : kCFMCommunicationFailed;
}

// --- the objects ---

int CFMOvOSMessageHandler::SendBridgeMsg(const ConfigCFMBridge& bridge, int kind)
{
    if (m_thread == nullptr || m_handler == nullptr) return kCFMNullPointer;
    if (!ValidKind(kind)) return kCFMUnknownMsgSubCode;
    const bool enable = kind == OV_CFM_SUB_ENABLE;
    EFrameWriter w = Begin(OV_CFM_CODE_BRIDGE, static_cast<uint8_t>(kind),
                           enable ? OV_CFM_BRIDGE_ENABLE_LEN : OV_CFM_BRIDGE_DISABLE_LEN,
                           enable ? OV_CFM_BRIDGE_ENABLE_PAYLOAD : OV_CFM_BRIDGE_DISABLE_PAYLOAD);
    w.BE32(P(OV_CFM_OFF_BRIDGE_ID), bridge.GetLocalId());
    if (enable) {
        Mac(w, P(OV_CFM_BRIDGE_OFF_MAC), bridge.GetBridgeMacAddress());
        w.Byte(P(OV_CFM_BRIDGE_OFF_MODE), static_cast<uint8_t>(bridge.GetOperationMode()));
        w.Byte(P(OV_CFM_BRIDGE_OFF_ONE), 1);
        w.Byte(P(OV_CFM_BRIDGE_OFF_AIS_FLAG), bridge.GetAisFlag() ? 1 : 0);
        w.Byte(P(OV_CFM_BRIDGE_OFF_OPTION), static_cast<uint8_t>(bridge.GetBridgeOption()));
        w.BE16(P(OV_CFM_BRIDGE_OFF_VALUE), bridge.GetBridgeValue());
        w.BE16(P(OV_CFM_BRIDGE_OFF_AIS_ENABLE), static_cast<uint16_t>(bridge.GetAisEnable()));
        w.BE16(P(OV_CFM_BRIDGE_OFF_ETHER_TYPE), bridge.GetEtherType());
        w.Byte(P(OV_CFM_BRIDGE_OFF_OPTION_FLAG), bridge.GetOptionFlag() ? 1 : 0);
        w.Byte(P(OV_CFM_BRIDGE_OFF_MEG_ID_FORMAT), bridge.GetMegIdFormatFlag() ? 1 : 0);
    }
    return Send(w, enable ? "SendBridgeEnable" : "SendBridgeDisable");
}

// The object messages below a bridge: the bridge found on the object's
// path, the sub-code checked, then the message; `enable` writes its body.
#define CFM_OBJECT_MESSAGE(object, code, enableLen, enablePayload, enableLabel, disableLabel, enableBody) \
    if (m_thread == nullptr || m_handler == nullptr) return kCFMNullPointer;                           \
    const ConfigCFMBridge* bridge = nullptr;                                                             \
    if (const int located = Locate(object, false, bridge); located != kCFMSuccess) return located;       \
    if (!ValidKind(kind)) return kCFMUnknownMsgSubCode;                                                  \
    const bool enable = kind == OV_CFM_SUB_ENABLE;                                                       \
    EFrameWriter w = Begin(code, static_cast<uint8_t>(kind), enable ? (enableLen) : OV_CFM_OBJECT_DISABLE_LEN, \
                           enable ? (enablePayload) : OV_CFM_OBJECT_DISABLE_PAYLOAD);                    \
    w.BE32(P(OV_CFM_OFF_BRIDGE_ID), bridge->GetLocalId());                                               \
    w.BE32(P(OV_CFM_OFF_OBJECT_ID), (object).GetLocalId());                                              \
    if (enable) {                                                                                        \
        enableBody                                                                                       \
    }                                                                                                    \
    return Send(w, enable ? (enableLabel) : (disableLabel))

int CFMOvOSMessageHandler::SendInterfaceMsg(const ConfigCFMInterface& interface, int kind)
{
    CFM_OBJECT_MESSAGE(interface, OV_CFM_CODE_INTERFACE, OV_CFM_INTERFACE_ENABLE_LEN, OV_CFM_INTERFACE_ENABLE_PAYLOAD,
                       "SendInterfaceEnable", "SendInterfaceDisable", {
                           w.BE32(P(OV_CFM_INTERFACE_OFF_ID), interface.GetInterfaceId());
                           w.Text(P(OV_CFM_INTERFACE_OFF_DESCRIPTION),
                                  m_handler->GetInterfaceDescription(interface.GetInterfaceId()),
                                  OV_CFM_DESCRIPTION_LEN);
                       });
}

int CFMOvOSMessageHandler::SendMPMsg(const ConfigCFMMP& mp, int kind)
{
    const CFMMepBlocks* blocks = mp.IsMep() ? mp.GetBlocks() : nullptr;
    const std::size_t tlvBytes = LengthsOf(blocks != nullptr ? &blocks->optionalTlv : nullptr).Total();
    CFM_OBJECT_MESSAGE(mp, OV_CFM_CODE_MP, OV_CFM_MP_ENABLE_LEN + tlvBytes, OV_CFM_MP_ENABLE_PAYLOAD, "SendMPEnable",
                       "SendMPDisable", {
                           w.BE32(P(OV_CFM_MP_OFF_VALUE1), mp.GetMpValue1());
                           w.BE32(P(OV_CFM_MP_OFF_VALUE2), mp.GetMpValue2());
                           w.BE16(P(OV_CFM_MP_OFF_MEP_ID), mp.GetMepId());
                           w.BE16(P(OV_CFM_MP_OFF_CCI_INTERVAL), static_cast<uint16_t>(mp.GetCciInterval()));
                           w.Byte(P(OV_CFM_MP_OFF_IS_MEP), mp.IsMep() ? 1 : 0);
                           w.Byte(P(OV_CFM_MP_OFF_MEG_ID_FORMAT), static_cast<uint8_t>(mp.GetMegIdFormat()));
                           // IEEE 802.1ag names a point by its short MA name,
                           // Y.1731 and PBB-TE by its MEG ID.
                           const bool ieee = bridge->GetOperationMode() == ConfigCFMBridge::kModeIeee;
                           w.Byte(P(OV_CFM_MP_OFF_NAME_FORMAT),
                                  static_cast<uint8_t>(ieee ? mp.GetShortMaNameFormat() : mp.GetMegIdFormat()));
                           Name(w, P(OV_CFM_MP_OFF_NAME_LENGTH), P(OV_CFM_MP_OFF_NAME),
                                ieee ? mp.GetShortMaName() : mp.GetMegId());
                           Mac(w, P(OV_CFM_MP_OFF_MAC), mp.GetMpMacAddress());
                           if (blocks != nullptr) {
                               const uint16_t flags = static_cast<uint16_t>(
                                   (mp.GetMepOptions() & 0x7Fu) | (blocks->lmParams.GetLmFlag1() ? 0x080 : 0) |
                                   (blocks->lmParams.GetLmFlag2() ? 0x100 : 0));
                               w.BE16(P(OV_CFM_MP_OFF_FLAGS), flags);
                               w.Byte(P(OV_CFM_MP_OFF_RDI),
                                      static_cast<uint8_t>(mp.GetRdiMode() | (mp.GetOptionBit12() << 2)));
                               Priorities(w, P(OV_CFM_MP_OFF_PRIORITIES), blocks->priorityParams);
                               Periodic(w, P(OV_CFM_MP_OFF_PERIODIC), blocks->periodicOamParams, blocks->lmParams);
                               Ais(w, P(OV_CFM_MP_OFF_AIS), blocks->aisParams, false);
                               Lck(w, P(OV_CFM_MP_OFF_LCK), blocks->lckParams, false);
                               Tst(w, P(OV_CFM_MP_OFF_TST), blocks->tstParams);
                               Lm(w, P(OV_CFM_MP_OFF_LM), blocks->lmParams, false);
                               for (std::size_t i = 0; i < blocks->extraMacAddress.size(); ++i) {
                                   Mac(w, P(OV_CFM_MP_OFF_EXTRA_MAC) + 6 * i, blocks->extraMacAddress[i]);
                               }
                               w.BE16(P(OV_CFM_MP_OFF_OPTIONS2), mp.GetMepOptions2());
                               Tlvs(w, P(OV_CFM_MP_OFF_TLV_FLAGS), blocks->optionalTlv);
                           }
                       });
}

int CFMOvOSMessageHandler::SendTrunkMsg(const ConfigCFMTrunk& trunk, int kind)
{
    const std::size_t tlvBytes = LengthsOf(&trunk.GetOptionalTlv()).Total();
    CFM_OBJECT_MESSAGE(
        trunk, OV_CFM_CODE_TRUNK, OV_CFM_TRUNK_ENABLE_LEN + tlvBytes, OV_CFM_TRUNK_ENABLE_PAYLOAD, "SendTrunkEnable",
        "SendTrunkDisable", {
            w.BE32(P(OV_CFM_TRUNK_OFF_VLAN_TAG), trunk.GetVlanTag());
            w.BE16(P(OV_CFM_TRUNK_OFF_MEP_ID), trunk.GetMepId());
            w.Byte(P(OV_CFM_TRUNK_OFF_MD_LEVEL), static_cast<uint8_t>(trunk.GetMdLevel()));
            w.Byte(P(OV_CFM_TRUNK_OFF_MD_NAME_FORMAT), static_cast<uint8_t>(trunk.GetMdNameFormat()));
            Mac(w, P(OV_CFM_TRUNK_OFF_FIRST_MAC), trunk.GetFirstMacAddress());
            Mac(w, P(OV_CFM_TRUNK_OFF_SECOND_MAC), trunk.GetSecondMacAddress());
            w.Byte(P(OV_CFM_TRUNK_OFF_CCI_INTERVAL), static_cast<uint8_t>(trunk.GetCciInterval()));
            Name(w, P(OV_CFM_TRUNK_OFF_MD_NAME_LENGTH), P(OV_CFM_TRUNK_OFF_MD_NAME), trunk.GetMdName());
            w.Byte(P(OV_CFM_TRUNK_OFF_MA_NAME_FORMAT), static_cast<uint8_t>(trunk.GetShortMaNameFormat()));
            Name(w, P(OV_CFM_TRUNK_OFF_MA_NAME_LENGTH), P(OV_CFM_TRUNK_OFF_MA_NAME), trunk.GetShortMaName());
            w.BE16(P(OV_CFM_TRUNK_OFF_FLAGS),
                   static_cast<uint16_t>(trunk.GetMepOptions() | (trunk.GetLmParams().GetLmFlag1() ? 0x100 : 0)));
            w.Byte(P(OV_CFM_TRUNK_OFF_RDI), static_cast<uint8_t>(trunk.GetRdiMode() | (trunk.GetOptionBit14() << 2)));
            Priorities(w, P(OV_CFM_TRUNK_OFF_PRIORITIES), trunk.GetPriorityParams());
            Periodic(w, P(OV_CFM_TRUNK_OFF_PERIODIC), trunk.GetPeriodicOamParams(), trunk.GetLmParams());
            Ais(w, P(OV_CFM_TRUNK_OFF_AIS), trunk.GetAisParams(), true);
            Lck(w, P(OV_CFM_TRUNK_OFF_LCK), trunk.GetLckParams(), true);
            Tst(w, P(OV_CFM_TRUNK_OFF_TST), trunk.GetTstParams());
            Lm(w, P(OV_CFM_TRUNK_OFF_LM), trunk.GetLmParams(), true);
            w.BE16(P(OV_CFM_TRUNK_OFF_OPTIONS2), trunk.GetMepOptions2());
            w.BE16(P(OV_CFM_TRUNK_OFF_VLAN_ID2), trunk.GetTrunkVlanId2());
            Tlvs(w, P(OV_CFM_TRUNK_OFF_TLV_FLAGS), trunk.GetOptionalTlv());
        });
}

int CFMOvOSMessageHandler::SendLinkMsg(const ConfigCFMLink& link, int kind)
{
    const std::size_t extra = link.GetExtraInterfaceIds().size();
    CFM_OBJECT_MESSAGE(link, OV_CFM_CODE_LINK, OV_CFM_LINK_ENABLE_LEN + 4 * extra, OV_CFM_LINK_ENABLE_PAYLOAD,
                       "SendLinkEnable", "SendLinkDisable", {
                           w.BE16(P(OV_CFM_LINK_OFF_VALUE), link.GetLinkValue());
                           w.BE16(P(OV_CFM_LINK_OFF_TYPE), link.GetLinkType());
                           // The extra ids go whatever the link's type.
                           w.BE16(P(OV_CFM_LINK_OFF_COUNT), static_cast<uint16_t>(extra + 1));
                           w.BE32(P(OV_CFM_LINK_OFF_FIRST), link.GetFirstInterfaceId());
                           w.BE32(P(OV_CFM_LINK_OFF_SECOND), link.GetSecondInterfaceId());
                           std::size_t at = P(OV_CFM_LINK_OFF_EXTRA);
                           for (uint32_t id : link.GetExtraInterfaceIds()) {
                               w.BE32(at, id);
                               at += 4;
                           }
                       });
}

int CFMOvOSMessageHandler::SendMDLevelMsg(const ConfigCFMMultiMDLevel& level, int kind)
{
    CFM_OBJECT_MESSAGE(level, OV_CFM_CODE_MD_LEVEL, OV_CFM_MD_LEVEL_ENABLE_LEN, OV_CFM_MD_LEVEL_ENABLE_PAYLOAD,
                       "SendMDlevelEnable", "SendMDLevelDisable", {
                           w.Byte(P(OV_CFM_MD_OFF_LEVEL), level.GetMdLevel());
                           w.Byte(P(OV_CFM_MD_OFF_NAME_FORMAT), level.GetMdNameFormat());
                           Name(w, P(OV_CFM_MD_OFF_NAME_LENGTH), P(OV_CFM_MD_OFF_NAME), level.GetMdName());
                       });
}

int CFMOvOSMessageHandler::SendVlanMsg(const ConfigCFMVlan& vlan, int kind)
{
    CFM_OBJECT_MESSAGE(vlan, OV_CFM_CODE_VLAN, OV_CFM_VLAN_ENABLE_LEN, OV_CFM_VLAN_ENABLE_PAYLOAD, "SendVlanEnable",
                       "SendVlanDisable", {
                           w.BE32(P(OV_CFM_VLAN_OFF_OUTER), vlan.GetVlan().GetFirstTag());
                           w.BE32(P(OV_CFM_VLAN_OFF_INNER), vlan.GetVlan().GetSecondTag());
                           w.BE32(P(OV_CFM_VLAN_OFF_STACKED), vlan.GetVlan().GetFlags() & 1u);
                       });
}

int CFMOvOSMessageHandler::SendCustomTLVMsg(const ConfigCustomTLV& tlv, int kind)
{
    const std::size_t length = tlv.GetCustomTlvLength();
    CFM_OBJECT_MESSAGE(tlv, OV_CFM_CODE_CUSTOM_TLV, OV_CFM_CUSTOM_TLV_ENABLE_LEN + length,
                       OV_CFM_CUSTOM_TLV_ENABLE_PAYLOAD, "SendCustomTLVEnable", "SendCustomTLVDisable", {
                           w.BE16(P(OV_CFM_CTLV_OFF_TYPE), tlv.GetCustomTlvType());
                           w.BE16(P(OV_CFM_CTLV_OFF_LENGTH), tlv.GetCustomTlvLength());
                           w.Byte(P(OV_CFM_CTLV_OFF_FLAGS), tlv.GetCustomTlvFlags());
                           Fitted(w, P(OV_CFM_CTLV_OFF_VALUE), tlv.GetCustomTlvValue(), length);
                       });
}

#undef CFM_OBJECT_MESSAGE

// --- the settings of points and trunks ---

// Only to a point or trunk of an enabled bridge; `body` writes from offset
// 20 on.
#define CFM_SETTING_MESSAGE(object, code, subCode, total, payload, label, body)                        \
    if (m_thread == nullptr || m_handler == nullptr) return kCFMNullPointer;                           \
    const ConfigCFMBridge* bridge = nullptr;                                                             \
    if (const int located = Locate(object, true, bridge); located != kCFMSuccess) return located;        \
    EFrameWriter w = Begin(code, subCode, total, payload);                                               \
    w.BE32(P(OV_CFM_OFF_BRIDGE_ID), bridge->GetLocalId());                                               \
    w.BE32(P(OV_CFM_OFF_OBJECT_ID), (object).GetLocalId());                                              \
    body;                                                                                                \
    return Send(w, label)

int CFMOvOSMessageHandler::SendMPRDIMsg(const ConfigCFMMP& mp)
{
    CFM_SETTING_MESSAGE(mp, OV_CFM_CODE_MP, OV_CFM_SUB_MP_RDI, OV_CFM_RDI_LEN, OV_CFM_RDI_PAYLOAD, "SendMPRDIMsg",
                        w.Byte(P(OV_CFM_OFF_SETTING), mp.GetRdiMode()));
}

int CFMOvOSMessageHandler::SendTrunkRDIMsg(const ConfigCFMTrunk& trunk)
{
    CFM_SETTING_MESSAGE(trunk, OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_RDI, OV_CFM_RDI_LEN, OV_CFM_RDI_PAYLOAD,
                        "SendTrunkRDIMsg", w.Byte(P(OV_CFM_OFF_SETTING), trunk.GetRdiMode()));
}

// A point without blocks (a MIP) sends its settings as zeros.
int CFMOvOSMessageHandler::SendMPAISMsg(const ConfigCFMMP& mp)
{
    CFM_SETTING_MESSAGE(mp, OV_CFM_CODE_MP, OV_CFM_SUB_MP_AIS, OV_CFM_MP_AIS_LEN, OV_CFM_ALARM_PAYLOAD, "SendMPAISMsg",
                        if (mp.GetBlocks() != nullptr) Ais(w, P(OV_CFM_OFF_SETTING), mp.GetBlocks()->aisParams, false));
}

int CFMOvOSMessageHandler::SendTrunkAISMsg(const ConfigCFMTrunk& trunk)
{
    CFM_SETTING_MESSAGE(trunk, OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_AIS, OV_CFM_TRUNK_AIS_LEN, OV_CFM_ALARM_PAYLOAD,
                        "SendTrunkAISMsg", Ais(w, P(OV_CFM_OFF_SETTING), trunk.GetAisParams(), true));
}

int CFMOvOSMessageHandler::SendMPLCKMsg(const ConfigCFMMP& mp)
{
    CFM_SETTING_MESSAGE(mp, OV_CFM_CODE_MP, OV_CFM_SUB_MP_LCK, OV_CFM_MP_LCK_LEN, OV_CFM_ALARM_PAYLOAD, "SendMPLCKMsg",
                        if (mp.GetBlocks() != nullptr) Lck(w, P(OV_CFM_OFF_SETTING), mp.GetBlocks()->lckParams, false));
}

int CFMOvOSMessageHandler::SendTrunkLCKMsg(const ConfigCFMTrunk& trunk)
{
    CFM_SETTING_MESSAGE(trunk, OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_LCK, OV_CFM_TRUNK_LCK_LEN, OV_CFM_ALARM_PAYLOAD,
                        "SendTrunkLCKMsg", Lck(w, P(OV_CFM_OFF_SETTING), trunk.GetLckParams(), true));
}

int CFMOvOSMessageHandler::SendMPTSTMsg(const ConfigCFMMP& mp)
{
    CFM_SETTING_MESSAGE(mp, OV_CFM_CODE_MP, OV_CFM_SUB_MP_TST, OV_CFM_TST_LEN, OV_CFM_TST_PAYLOAD, "SendMPTSTMsg",
                        if (mp.GetBlocks() != nullptr) Tst(w, P(OV_CFM_OFF_SETTING), mp.GetBlocks()->tstParams));
}

int CFMOvOSMessageHandler::SendTrunkTSTMsg(const ConfigCFMTrunk& trunk)
{
    CFM_SETTING_MESSAGE(trunk, OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_TST, OV_CFM_TST_LEN, OV_CFM_TST_PAYLOAD,
                        "SendTrunkTSTMsg", Tst(w, P(OV_CFM_OFF_SETTING), trunk.GetTstParams()));
}

int CFMOvOSMessageHandler::SendMPLMMsg(const ConfigCFMMP& mp)
{
    CFM_SETTING_MESSAGE(mp, OV_CFM_CODE_MP, OV_CFM_SUB_MP_LM, OV_CFM_LM_LEN, OV_CFM_LM_PAYLOAD, "SendMPLMMsg",
                        if (mp.GetBlocks() != nullptr) Lm(w, P(OV_CFM_OFF_SETTING), mp.GetBlocks()->lmParams, false));
}

int CFMOvOSMessageHandler::SendTrunkLMMsg(const ConfigCFMTrunk& trunk)
{
    CFM_SETTING_MESSAGE(trunk, OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_LM, OV_CFM_LM_LEN, OV_CFM_LM_PAYLOAD,
                        "SendTrunkLMMsg", Lm(w, P(OV_CFM_OFF_SETTING), trunk.GetLmParams(), true));
}

#undef CFM_SETTING_MESSAGE

int CFMOvOSMessageHandler::SendPortParameters(int subCode, bool option0, bool option1, bool option2, bool option3,
                                              bool option4)
{
    if (m_thread == nullptr || m_handler == nullptr) return kCFMNullPointer;
    if (subCode != OV_CFM_SUB_PORT_PARAMETERS) return kCFMUnknownMsgSubCode;
    EFrameWriter w = Begin(OV_CFM_CODE_PORT, OV_CFM_SUB_PORT_PARAMETERS, OV_CFM_PORT_PARAMETERS_LEN,
                           OV_CFM_PORT_PARAMETERS_PAYLOAD);
    const bool options[] = {option0, option1, option2, option3, option4};
    uint8_t bits = 0;
    for (unsigned i = 0; i < std::size(options); ++i) bits |= options[i] ? static_cast<uint8_t>(1u << i) : 0;
    w.Byte(P(OV_CFM_PORT_OFF_FLAGS), bits);
    return Send(w, "SendPortParametersMsg");
}

// --- learned-information requests ---

template <class Fill>
int CFMOvOSMessageHandler::SendLearned(const EmProto_eHal::ConfigComponent& target,
                                       const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                       std::size_t total, uint16_t payload, Fill fill)
{
    if (m_thread == nullptr || m_handler == nullptr) return kCFMNullPointer;
    if (m_handler->GetCFMServer() == nullptr) return kCFMAncestorNotEnabled;
    EFrameWriter w = Begin(OV_CFM_CODE_BRIDGE, subCode, total, payload);
    if (uint8_t* at = w.At(P(OV_CFM_REQUEST_OFF_CLIENT), OV_CFM_CLIENT_LEN)) client.Encode(at);
    w.BE32(P(OV_CFM_REQUEST_OFF_TARGET), target.GetLocalId());
    fill(w);
    // Requests are not dumped.
    return Send(w, nullptr);
}

int CFMOvOSMessageHandler::SendCCMLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                             const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                             const CFMLearnedInfoRequestParams& r)
{
    return SendLearned(target, client, subCode, OV_CFM_CCM_REQUEST_LEN, OV_CFM_CCM_REQUEST_PAYLOAD,
                       [&](EFieldWriter& w) {
                           w.BE32(P(OV_CFM_CCM_OFF_FILTER1), r.reqFilter1);
                           w.BE32(P(OV_CFM_CCM_OFF_FILTER2), r.reqFilter2);
                           // The length stated is the request's, at most the
                           // field; no byte past the name is read.
                           const std::size_t n = std::min<std::size_t>(r.reqNameLength, OV_CFM_NAME_LEN);
                           w.Text(P(OV_CFM_CCM_OFF_NAME), r.reqName.substr(0, n), OV_CFM_NAME_LEN);
                           w.Byte(P(OV_CFM_CCM_OFF_NAME_FORMAT), r.reqNameFormat);
                           w.Byte(P(OV_CFM_CCM_OFF_NAME_LENGTH), static_cast<uint8_t>(n));
                           w.Byte(P(OV_CFM_CCM_OFF_SELECTION), static_cast<uint8_t>(r.reqSelection));
                           w.Byte(P(OV_CFM_CCM_OFF_FLAGS), r.reqFlags);
                       });
}

namespace {

// What the link trace, loopback, delay and loss requests start with.
void PeerFields(EFieldWriter& w, const CFMLearnedInfoRequestParams& r)
{
    Mac(w, P(OV_CFM_PEER_OFF_MAC1), r.reqMacAddress1);
    Mac(w, P(OV_CFM_PEER_OFF_MAC2), r.reqMacAddress2);
    w.BE32(P(OV_CFM_PEER_OFF_TIMEOUT), r.reqTimeout);
    w.BE32(P(OV_CFM_PEER_OFF_FILTER1), r.reqFilter1);
    w.BE32(P(OV_CFM_PEER_OFF_FILTER2), r.reqFilter2);
}

void MeasurementFields(EFieldWriter& w, const CFMLearnedInfoRequestParams& r, uint32_t value)
{
    PeerFields(w, r);
    w.Byte(P(OV_CFM_DM_OFF_SELECTION), static_cast<uint8_t>(r.reqSelection));
    w.Byte(P(OV_CFM_DM_OFF_FLAGS), r.reqFlags);
    w.BE16(P(OV_CFM_DM_OFF_MEP_ID2), r.reqMepId2);
    w.BE16(P(OV_CFM_DM_OFF_MEP_ID1), r.reqMepId1);
    w.Byte(P(OV_CFM_DM_OFF_VALUE), static_cast<uint8_t>(value));
}

}  // namespace

int CFMOvOSMessageHandler::SendLTLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                            const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                            const CFMLearnedInfoRequestParams& r)
{
    return SendLearned(target, client, subCode, OV_CFM_LT_REQUEST_LEN, OV_CFM_LT_REQUEST_PAYLOAD,
                       [&](EFieldWriter& w) {
                           PeerFields(w, r);
                           w.Byte(P(OV_CFM_LT_OFF_TTL), r.reqTtl);
                           w.Byte(P(OV_CFM_LT_OFF_SELECTION), static_cast<uint8_t>(r.reqSelection));
                           w.Byte(P(OV_CFM_LT_OFF_FLAGS), r.reqFlags);
                           w.BE32(P(OV_CFM_LT_OFF_COUNT), r.reqCount);
                           w.BE16(P(OV_CFM_LT_OFF_MEP_ID2), r.reqMepId2);
                           w.BE16(P(OV_CFM_LT_OFF_MEP_ID1), r.reqMepId1);
                       });
}

int CFMOvOSMessageHandler::SendPingLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                              const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                              const CFMLearnedInfoRequestParams& r)
{
    return SendLearned(target, client, subCode, OV_CFM_LB_REQUEST_LEN, OV_CFM_LB_REQUEST_PAYLOAD,
                       [&](EFieldWriter& w) {
                           PeerFields(w, r);
                           w.Byte(P(OV_CFM_LB_OFF_SELECTION), static_cast<uint8_t>(r.reqSelection));
                           w.Byte(P(OV_CFM_LB_OFF_FLAGS), r.reqFlags);
                           w.Byte(P(OV_CFM_LB_OFF_VALUE), static_cast<uint8_t>(r.reqLbValue));
                           w.BE32(P(OV_CFM_LB_OFF_COUNT), r.reqCount);
                           w.BE16(P(OV_CFM_LB_OFF_MEP_ID2), r.reqMepId2);
                           w.BE16(P(OV_CFM_LB_OFF_MEP_ID1), r.reqMepId1);
                       });
}

int CFMOvOSMessageHandler::SendITUDMLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                               const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                               const CFMLearnedInfoRequestParams& r)
{
    return SendLearned(target, client, subCode, OV_CFM_DM_REQUEST_LEN, OV_CFM_DM_REQUEST_PAYLOAD,
                       [&](EFieldWriter& w) { MeasurementFields(w, r, r.reqDmValue); });
}

int CFMOvOSMessageHandler::SendLMLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                            const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                            const CFMLearnedInfoRequestParams& r)
{
    return SendLearned(target, client, subCode, OV_CFM_LM_REQUEST_LEN, OV_CFM_LM_REQUEST_PAYLOAD,
                       [&](EFieldWriter& w) { MeasurementFields(w, r, r.reqLmValue); });
}

int CFMOvOSMessageHandler::SendPeriodicOAMLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                                     const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                                     uint8_t kind)
{
    return SendLearned(target, client, subCode, OV_CFM_PERIODIC_REQUEST_LEN, OV_CFM_PERIODIC_REQUEST_PAYLOAD,
                       [&](EFieldWriter& w) { w.Byte(P(OV_CFM_PERIODIC_OFF_KIND), kind); });
}

int CFMOvOSMessageHandler::SendAISLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                             const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    return SendLearned(target, client, subCode, OV_CFM_ALARM_REQUEST_LEN, OV_CFM_ALARM_REQUEST_PAYLOAD,
                       [](EFieldWriter&) {});
}

int CFMOvOSMessageHandler::SendLCKLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                             const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    return SendLearned(target, client, subCode, OV_CFM_ALARM_REQUEST_LEN, OV_CFM_ALARM_REQUEST_PAYLOAD,
                       [](EFieldWriter&) {});
}

int CFMOvOSMessageHandler::SendTSTLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                             const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    return SendLearned(target, client, subCode, OV_CFM_ALARM_REQUEST_LEN, OV_CFM_ALARM_REQUEST_PAYLOAD,
                       [](EFieldWriter&) {});
}

}  // namespace CFM
