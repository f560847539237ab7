// kSetPeerPair: one neighbour range as the daemon's peer pair.
#include <cstring>

#include "eBGPConfigNeighborRange.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSText.h"
#include "eBGPOvOSMessageRecords.h"

namespace EBGP {

using namespace ovos;

namespace {

// The text cut to the field, NUL-terminated.
template <std::size_t N>
void CopyText(std::array<char, N>& field, const std::string& text)
{
    field.fill(0);
    std::memcpy(field.data(), text.data(), text.size() < N - 1 ? text.size() : N - 1);
}


}  // namespace

OvOSBgpPeerPairMessage::OvOSBgpPeerPairMessage(const ConfigNeighborRange& range, uint32_t defaultAs, bool active)
{
    Set(range, defaultAs, active);
}

void OvOSBgpPeerPairMessage::Fill(const ConfigNeighborRange& range, uint32_t defaultAs, bool active)
{
    *this = OvOSBgpPeerPairMessage();
    Set(range, defaultAs, active);
}

void OvOSBgpPeerPairMessage::Set(const ConfigNeighborRange& range, uint32_t defaultAs, bool active)
{
    localAddress = range.GetLocalAddress();
    dutAddress = range.GetDutAddress();
    localId = range.GetLocalId();
    numberOfPeers = static_cast<uint16_t>(range.GetNumberOfPeers());
    if (range.GetFourByteAs()) flags |= OV_BGP_PP_FLAG_FOUR_BYTE_AS;
    const uint32_t mode = range.GetAsNumberMode();
    switch (range.GetPeerType()) {
    case ConfigNeighborRange::kPeerInternal:
        // iBGP peers share one AS (RFC 4271 section 5.1.1).
        localAs = range.GetLocalAs() != 0 ? range.GetLocalAs() : defaultAs;
        remoteAs = localAs;
        flags |= OV_BGP_PP_FLAG_INTERNAL;
        asNumberMode = mode <= 1 ? static_cast<uint16_t>(mode) : 0;
        break;
    case ConfigNeighborRange::kPeerExternal:
        localAs = range.GetLocalAs();
        remoteAs = range.GetRemoteAs();
        flags &= ~static_cast<uint32_t>(OV_BGP_PP_FLAG_INTERNAL);
        asNumberMode = mode <= 1 ? static_cast<uint16_t>(mode) : 0;
        break;
    default: break;
    }
    holdTimer = range.GetHoldTime();
    keepaliveTimer = range.GetKeepaliveTime();
    updateInterval = range.GetUpdateInterval();
    staggeredStartPeriod = range.GetStaggeredStartEnabled() ? range.GetStaggeredStartPeriod() : 0;
    enabled = Bit(range.IsEnabled());
    passive = Bit(!active);
    flapEnabled = Bit(range.GetFlapInfo().IsEnabled());
    flapUpTime = range.GetFlapInfo().GetUpTime();
    flapDownTime = range.GetFlapInfo().GetDownTime();
    nextHopIdEnabled = Bit(range.GetNextHopIdEnabled());
    nextHopId = range.GetNextHopId();
    bgpIdEnabled = Bit(range.GetBgpIdEnabled());
    bgpId = range.GetBgpId();
    updatesPerIteration = range.GetUpdatesPerIteration();
    tcpWindowSize = range.GetTcpWindowSize();
    gracefulRestart = Bit(range.GetGracefulRestart());
    longLivedGracefulRestart = Bit(range.GetLongLivedGracefulRestart());
    actAsRestarted = Bit(range.GetActAsRestarted());
    staleTime = range.GetStaleTime();
    restartTime = range.GetRestartTime();
    prefixFilterEnabled = Bit(range.GetPrefixFilterEnabled());
    if (const std::string* name = range.GetInterfaceDescription()) CopyText(interfaceName, *name);
    authenticationType = static_cast<uint16_t>(range.GetAuthenticationType());
    if (authenticationType == ConfigNeighborRange::kAuthenticationMd5) CopyText(md5Key, range.GetMd5Key());
    bfdRegistration = range.GetBfdRegistration() ? 1 : 0;
    ttl = range.GetTtl();
    if (range.GetBfdMode() == 0) flags |= OV_BGP_PP_FLAG_MULTIHOP_BFD;
    if (range.GetReservedMode() == 1) flags |= OV_BGP_PP_FLAG_SELECTOR_1;
    if (range.GetReservedMode() == 2) flags |= OV_BGP_PP_FLAG_SELECTOR_2;
    if (range.GetDiscardSignedRoutes()) flags |= OV_BGP_PP_FLAG_DISCARD_SIGNED;
    if (range.GetSendSignature()) flags |= OV_BGP_PP_FLAG_SEND_SIGNATURE;
    for (unsigned bit = 1; bit <= 6; ++bit) {
        if (range.GetOptions() & (1u << bit)) flags |= kOptionFlags[bit];
    }
    const BGPLSConfigAttributes& ls = range.GetBgpLsAttributes();
    bgpLsValue1 = ls.GetBgpLsIdentifier();
    bgpLsValue2 = ls.GetBgpLsInstanceId();
    bgpLsValue3 = ls.GetBgpLsAsNumber();
    opaqueBytes = range.GetReservedBlob();
    extensionBytes = range.GetReservedMac();
    extensionByte = range.GetReservedByte(3);
    extensionAddress = range.GetReservedAddress();
    extensionValue = range.GetReservedWord();
    extensionFlag0 = range.GetReservedByte(0);
    extensionFlag1 = range.GetReservedByte(1);
    extensionFlag2 = range.GetReservedByte(2);
}

uint16_t OvOSBgpPeerPairMessage::WireFlags() const
{
    return static_cast<uint16_t>((flags & OV_BGP_PP_FLAGS_SENT) |
                                 (prefixFilterEnabled != 0 ? OV_BGP_PP_FLAG_PREFIX_FILTER : 0));
}

unsigned OvOSBgpPeerPairMessage::GetPayloadLength() const { return OV_BGP_PP_LEN + opaqueBytes.GetSize(); }

unsigned OvOSBgpPeerPairMessage::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    const unsigned p = offset;
    WriteBlock(blob, p, OV_BGP_PP_LEN, [&](auto& f) {
        f.Address(p + OV_BGP_PP_OFF_LOCAL, localAddress);
        f.Address(p + OV_BGP_PP_OFF_DUT, dutAddress);
        f.U32(p + OV_BGP_PP_OFF_LOCAL_AS, localAs);
        f.U32(p + OV_BGP_PP_OFF_REMOTE_AS, remoteAs);
        f.U16(p + OV_BGP_PP_OFF_PEERS, numberOfPeers);
        f.U16(p + OV_BGP_PP_OFF_AS_MODE, asNumberMode);
        f.U32(p + OV_BGP_PP_OFF_HOLD, holdTimer);
        f.U32(p + OV_BGP_PP_OFF_KEEPALIVE, keepaliveTimer);
        f.U32(p + OV_BGP_PP_OFF_UPDATE_INTERVAL, updateInterval);
        f.U32(p + OV_BGP_PP_OFF_STAGGER, staggeredStartPeriod);
        f.U16(p + OV_BGP_PP_OFF_ENABLED, enabled);
        f.U16(p + OV_BGP_PP_OFF_PASSIVE, passive);
        f.U16(p + OV_BGP_PP_OFF_FLAP, flapEnabled);
        f.U16(p + OV_BGP_PP_OFF_FLAP + 2, 0);
        f.U32(p + OV_BGP_PP_OFF_FLAP_UP, flapUpTime);
        f.U32(p + OV_BGP_PP_OFF_FLAP_DOWN, flapDownTime);
        f.U16(p + OV_BGP_PP_OFF_NEXT_HOP_ID_ON, nextHopIdEnabled);
        f.U16(p + OV_BGP_PP_OFF_NEXT_HOP_ID_ON + 2, 0);
        f.U32(p + OV_BGP_PP_OFF_NEXT_HOP_ID, nextHopId);
        f.U16(p + OV_BGP_PP_OFF_BGP_ID_ON, bgpIdEnabled);
        f.U16(p + OV_BGP_PP_OFF_BGP_ID_ON + 2, 0);
        f.U32(p + OV_BGP_PP_OFF_BGP_ID, bgpId);
        f.U32(p + OV_BGP_PP_OFF_UPDATES_PER_ITER, updatesPerIteration);
        f.U32(p + OV_BGP_PP_OFF_TCP_WINDOW, tcpWindowSize);
        f.U16(p + OV_BGP_PP_OFF_GRACEFUL, gracefulRestart);
        f.U16(p + OV_BGP_PP_OFF_LONG_LIVED, longLivedGracefulRestart);
        f.U16(p + OV_BGP_PP_OFF_ACT_RESTARTED, actAsRestarted);
        f.U32(p + OV_BGP_PP_OFF_STALE, staleTime);
        f.U32(p + OV_BGP_PP_OFF_RESTART, restartTime);
        f.U16(p + OV_BGP_PP_OFF_FLAGS, WireFlags());
        f.U16(p + OV_BGP_PP_OFF_FLAGS + 2, 0);
        f.Bytes(p + OV_BGP_PP_OFF_INTERFACE, interfaceName.data(), OV_BGP_PP_INTERFACE_LEN);
        f.U16(p + OV_BGP_PP_OFF_AUTH, authenticationType);
        f.U8(p + OV_BGP_PP_OFF_BFD, bfdRegistration);
        f.U8(p + OV_BGP_PP_OFF_TTL, ttl);
        f.Bytes(p + OV_BGP_PP_OFF_KEY, md5Key.data(), OV_BGP_PP_KEY_LEN);
        f.U8(p + OV_BGP_PP_OFF_KEY + OV_BGP_PP_KEY_LEN, 0);
        f.U32(p + OV_BGP_PP_OFF_LS1, bgpLsValue1);
        f.U64(p + OV_BGP_PP_OFF_LS2, bgpLsValue2);
        f.U32(p + OV_BGP_PP_OFF_LS3, bgpLsValue3);
        f.Bytes(p + OV_BGP_PP_OFF_EXT_BYTES, extensionBytes.data(), OV_BGP_PP_EXT_BYTES_LEN);
        f.U8(p + OV_BGP_PP_OFF_EXT_BYTE, extensionByte);
        f.Address(p + OV_BGP_PP_OFF_EXT_ADDRESS, extensionAddress);
        f.U32(p + OV_BGP_PP_OFF_EXT_VALUE, extensionValue);
        f.U8(p + OV_BGP_PP_OFF_EXT_FLAG0, extensionFlag0);
        f.U8(p + OV_BGP_PP_OFF_EXT_FLAG0 + 1, 0);
        f.U32(p + OV_BGP_PP_OFF_OPAQUE_LEN, opaqueBytes.GetSize());
        const uint8_t reserved[3] = {0, 0, 0};
        f.Bytes(p + OV_BGP_PP_OFF_OPAQUE_LEN + 4, reserved, sizeof reserved);
        f.U8(p + OV_BGP_PP_OFF_EXT_FLAG1, extensionFlag1);
        f.U8(p + OV_BGP_PP_OFF_EXT_FLAG2, extensionFlag2);
    });
    M::EncodeBytes(blob, p + OV_BGP_PP_OFF_OPAQUE, opaqueBytes.GetData(), opaqueBytes.GetSize());
    return GetPayloadLength();
}

std::string OvOSBgpPeerPairMessage::ToString() const
{
    const auto n = [](uint64_t v) { return std::to_string(v); };
    std::string s;
    s += "Local IP: " + localAddress.ToString();
    s += ", DUT IP: " + dutAddress.ToString();
    s += ", number of peers: " + n(numberOfPeers);
    s += ", local AS number: " + n(localAs);
    s += ", remote AS number: " + n(remoteAs);
    s += std::string(", BGP 4 Byte ASPATH: ") + ((flags & OV_BGP_PP_FLAG_FOUR_BYTE_AS) ? "Enabled" : "Disabled");
    s += std::string(", As Number Mode: ") + (asNumberMode == 0 ? "kASFixed" : asNumberMode == 1 ? "kASIncrement" : "");
    s += ", hold timer : " + n(holdTimer);
    s += ", keepalive timer : " + n(keepaliveTimer);
    s += ", update msg interval : " + n(updateInterval);
    s += ", staggered start period : " + n(staggeredStartPeriod);
    s += enabled ? ", Enabled" : ", Disabled";
    s += std::string(", Is Passive: ") + YesNo(passive != 0);
    s += std::string(", flap enabled: ") + YesNo(flapEnabled != 0);
    s += ", flap up time: " + n(flapUpTime);
    s += ", flap down time: " + n(flapDownTime);
    s += std::string(", next_hop_id_enabled: ") + YesNo(nextHopIdEnabled != 0);
    s += ", Next Hop Id: " + n(nextHopId & 0xFF) + "." + n((nextHopId >> 8) & 0xFF) + "." +
         n((nextHopId >> 16) & 0xFF) + "." + n(nextHopId >> 24);
    s += std::string(", BGP_id_enabled: ") + YesNo(bgpIdEnabled != 0);
    s += ", BGP Id: " + n(bgpId);
    s += ", updates per iteration: " + n(updatesPerIteration);
    s += ", tcp window size " + n(tcpWindowSize);
    s += std::string(", graceful restart: ") + EnabledText(gracefulRestart != 0);
    s += std::string(", long live graceful restart: ") + EnabledText(longLivedGracefulRestart != 0);
    s += ", Stale time: " + n(staleTime);
    s += ", Restart time: " + n(restartTime);
    s += std::string(", act as restarted: ") + EnabledText(actAsRestarted != 0);
    s += std::string(", prefix filter enabled: ") + EnabledText(prefixFilterEnabled != 0);
    // The key travels to the daemon in clear over loopback; a trace is read
    // by people and kept in files, so it never shows the key.
    s += authenticationType == ConfigNeighborRange::kAuthenticationMd5 ? ", Authentication-Type: MD5, MD5-Key: ********"
                                                                       : ", No Authentication";
    s += bfdRegistration ? "BFD Registration enabled: " : "BFD Registration disabled: ";
    s += ", TTL:" + n(ttl);
    s += std::string(", BFD Mode of Operation: ") + ((flags & OV_BGP_PP_FLAG_MULTIHOP_BFD) ? "Multihop " : "Singlehop ");
    s += (flags & OV_BGP_PP_FLAG_DISCARD_SIGNED) ? "Discard Orva Routes Enabled" : "Discard Orva Routes Disabled";
    s += (flags & OV_BGP_PP_FLAG_SEND_SIGNATURE) ? "Sending of Orva Signature with Routes enabled"
                                                 : "Sending of Orva Signature with Routes disabled";
    return s;
}

namespace {

EmProto_EComponentId PeerPairIds(const ConfigNeighborRange& range)
{
    return OvOSMessage::MakeDaemonIdList(PathOf(range));
}

}  // namespace

unsigned OvOSMessage::EncodePeerPairMessage(EmProto_EBlob& blob, const ConfigNeighborRange& range, uint32_t defaultAs,
                                            bool active)
{
    const OvOSBgpPeerPairMessage record(range, defaultAs, active);
    return EncodeRange(blob, kSetPeerPair, DaemonIds(ScratchPath(range), false), record, record.GetPayloadLength());
}

std::string OvOSMessage::DumpPeerPairMessage(const ConfigNeighborRange& range, uint32_t defaultAs, bool active)
{
    const OvOSBgpPeerPairMessage record(range, defaultAs, active);
    // The opaque bytes are not counted.
    return DumpRange(kSetPeerPair, PeerPairIds(range), record, OV_BGP_PP_LEN);
}

EmProto_EBlob OvOSMessage::MaskedKey(const EmProto_EBlob& message)
{
    EmProto_EBlob copy(message);
    const std::size_t size = copy.GetSize();
    if (size < OV_BGP_MIN_LEN) return copy;
    unsigned char* m = copy.GetData();
    if ((m[OV_BGP_OFF_TYPE] << 8 | m[OV_BGP_OFF_TYPE + 1]) != OV_BGP_SET_PEER_PAIR) return copy;
    const uint32_t count = static_cast<uint32_t>(m[OV_BGP_OFF_ID_COUNT]) << 24 |
                           static_cast<uint32_t>(m[OV_BGP_OFF_ID_COUNT + 1]) << 16 |
                           static_cast<uint32_t>(m[OV_BGP_OFF_ID_COUNT + 2]) << 8 | m[OV_BGP_OFF_ID_COUNT + 3];
    if (count > (size - OV_BGP_OFF_IDS) / OV_BGP_ID_LEN) return copy;
    const std::size_t key = OV_BGP_OFF_IDS + std::size_t{OV_BGP_ID_LEN} * count + OV_BGP_PP_OFF_KEY;
    for (std::size_t i = key; i < size && i < key + OV_BGP_PP_KEY_LEN; ++i) m[i] = 0;
    return copy;
}

}  // namespace EBGP
