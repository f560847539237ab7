#include "eISISTRILLOAMChannel.h"

#include <algorithm>

#include "eClock.h"
#include "eISISTRILLOAMPing.h"
#include "eWireBytes.h"

using namespace EISISTrillOam;

namespace {

// Each field is written only when it fits whole below the capacity; the
// position always advances by the field's size.
void Put(EmProto_EBlob& blob, uint32_t& p, const unsigned char* bytes, unsigned n)
{
    if (static_cast<uint64_t>(p) + n <= blob.GetCapacity()) {
        EmProto_Wire::PutBytes(blob, static_cast<int64_t>(p), bytes, n);
    }
    p += n;
}
void Put16(EmProto_EBlob& blob, uint32_t& p, uint32_t v)
{
    unsigned char b[2];
    EmProto_Wire::Store16(b, static_cast<uint16_t>(v));
    Put(blob, p, b, 2);
}
void Put32(EmProto_EBlob& blob, uint32_t& p, uint32_t v)
{
    unsigned char b[4];
    EmProto_Wire::Store32(b, v);
    Put(blob, p, b, 4);
}
void PutMac(EmProto_EBlob& blob, uint32_t& p, const EmProto_EMACAddress& mac)
{
    unsigned char b[6] = {0, 0, 0, 0, 0, 0};
    const EmProto_EBlob& bytes = mac.GetBlob();
    std::copy_n(bytes.GetData(), std::min(6u, bytes.GetSize()), b);
    Put(blob, p, b, 6);
}
void PutId(EmProto_EBlob& blob, uint32_t& p, const EIsisRouterId& id)
{
    unsigned char b[6];
    id.ToBytes(b);
    Put(blob, p, b, 6);
}

// Fields past the received bytes read as zero.
uint32_t Get8(const EmProto_EBlob& blob, uint32_t p) { return p < blob.GetSize() ? blob.GetData()[p] : 0; }
uint32_t Get16(const EmProto_EBlob& blob, uint32_t p) { return Get8(blob, p) << 8 | Get8(blob, p + 1); }
uint32_t Get32(const EmProto_EBlob& blob, uint32_t p) { return Get16(blob, p) << 16 | Get16(blob, p + 2); }
bool Fits(const EmProto_EBlob& blob, uint32_t p, unsigned n) { return static_cast<uint64_t>(p) + n <= blob.GetSize(); }
EmProto_EMACAddress GetMac(const EmProto_EBlob& blob, uint32_t p)
{
    EmProto_EMACAddress mac;
    if (Fits(blob, p, 6)) mac = EmProto_EBlob(blob.GetData() + p, 6);
    return mac;
}
EIsisRouterId GetId(const EmProto_EBlob& blob, uint32_t p)
{
    EIsisRouterId id;
    if (Fits(blob, p, 6)) id.FromBytes(blob.GetData() + p);
    return id;
}

EmProto_EMACAddress MacOf(const EIsisRouterId& id)
{
    unsigned char b[6];
    id.ToBytes(b);
    EmProto_EMACAddress mac;
    mac = EmProto_EBlob(b, 6);
    return mac;
}

}  // namespace

namespace EISISTrillOam {

const EmProto_EMACAddress& AllRBridgesChannelMac()
{
    static const EmProto_EMACAddress mac("01:80:c2:00:00:42");
    return mac;
}

uint32_t TrillHeader::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    uint32_t p = position;
    Put16(blob, p,
          static_cast<uint32_t>(version & 3) << 14 | (multiDestination ? 0x800u : 0u) |
              static_cast<uint32_t>(optionsLength & 0x1F) << 6 | (hopCount & 0x3F));
    Put16(blob, p, egressNickname);
    Put16(blob, p, ingressNickname);
    for (unsigned i = 0; i < optionsLength; ++i) {
        const uint32_t w = i == 0 ? firstOptionWord : 0;
        const unsigned char b[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                                    static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 24)};
        Put(blob, p, b, 4);
    }
    return p - position;
}

uint32_t TrillHeader::Decode(const EmProto_EBlob& blob, uint32_t position)
{
    const uint32_t word = Get16(blob, position);
    version = static_cast<uint8_t>(word >> 14);
    multiDestination = (word & 0x800) != 0;
    optionsLength = static_cast<uint8_t>((word >> 6) & 0x1F);
    hopCount = static_cast<uint8_t>(word & 0x3F);
    egressNickname = static_cast<uint16_t>(Get16(blob, position + 2));
    ingressNickname = static_cast<uint16_t>(Get16(blob, position + 4));
    firstOptionWord = 0;
    for (unsigned i = 0; i < optionsLength; ++i) {
        const uint32_t at = position + 6 + 4 * i;
        const uint32_t w = Get8(blob, at) | Get8(blob, at + 1) << 8 | Get8(blob, at + 2) << 16 | Get8(blob, at + 3) << 24;
        if (i == 0) firstOptionWord = w;
    }
    return 6 + 4u * optionsLength;
}

uint32_t TrillInnerHeader::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    uint32_t p = position;
    PutMac(blob, p, destinationMac);
    PutMac(blob, p, sourceMac);
    if (vlanTpid == 0x8100) {
        Put16(blob, p, vlanTpid);
        Put16(blob, p, static_cast<uint32_t>(vlanPriority & 7) << 13 | (vlanId & 0xFFF));
    }
    return p - position;
}

uint32_t TrillInnerHeader::Decode(const EmProto_EBlob& blob, uint32_t position)
{
    destinationMac = GetMac(blob, position);
    sourceMac = GetMac(blob, position + 6);
    vlanTpid = 0;
    vlanPriority = 0;
    vlanId = 0;
    tagLength = 0;
    if (Get16(blob, position + 12) != 0x8100) return 12;
    vlanTpid = 0x8100;
    const uint32_t tag = Get16(blob, position + 14);
    vlanPriority = static_cast<uint8_t>(tag >> 13);
    vlanId = static_cast<uint16_t>(tag & 0xFFF);
    tagLength = static_cast<uint16_t>(tagLength + 4);
    return 16;
}

uint32_t RBridgeChannelHeader::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    uint32_t p = position;
    Put16(blob, p, ethertype);
    Put16(blob, p, static_cast<uint32_t>(version & 0xF) << 12 | (protocol & 0xFFF));
    Put16(blob, p, (flag15 ? 0x8000u : 0u) | (flag14 ? 0x4000u : 0u) | (flag13 ? 0x2000u : 0u) | (errorCode & 0xF));
    return 6;
}

uint32_t RBridgeChannelHeader::Decode(const EmProto_EBlob& blob, uint32_t position)
{
    ethertype = static_cast<uint16_t>(Get16(blob, position));
    const uint32_t second = Get16(blob, position + 2);
    version = static_cast<uint8_t>(second >> 12);
    protocol = static_cast<uint16_t>(second & 0xFFF);
    const uint32_t third = Get16(blob, position + 4);
    flag15 = (third & 0x8000) != 0;
    flag14 = (third & 0x4000) != 0;
    flag13 = (third & 0x2000) != 0;
    errorCode = static_cast<uint8_t>(third & 0xF);
    return 6;
}

EchoTlv EchoTlv::Responder(const EIsisRouterId& id)
{
    EchoTlv tlv;
    tlv.type = 5;
    tlv.length = 6;
    tlv.responderId = id;
    return tlv;
}

uint32_t EchoTlv::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    uint32_t p = position;
    Put16(blob, p, type);
    if (type > 5) return p - position;
    Put16(blob, p, length);
    switch (type) {
    case 0:
    case 1:
        Put16(blob, p, value16);
        PutId(blob, p, systemId);
        break;
    case 2:
    case 3: Put16(blob, p, value2or3); break;
    case 4: Put16(blob, p, value4); break;
    default: PutId(blob, p, responderId); break;
    }
    return p - position;
}

uint32_t EchoTlv::Decode(const EmProto_EBlob& blob, uint32_t position)
{
    type = static_cast<uint16_t>(Get16(blob, position));
    if (type > 5) return 2;
    length = static_cast<uint16_t>(Get16(blob, position + 2));
    const uint32_t v = position + 4;
    static const uint16_t kLengths[6] = {8, 8, 2, 2, 2, 6};
    // A length other than the type's own: the header alone is consumed.
    if (length != kLengths[type]) return 4;
    switch (type) {
    case 0:
    case 1:
        value16 = static_cast<uint16_t>(Get16(blob, v));
        systemId = GetId(blob, v + 2);
        break;
    case 2:
    case 3: value2or3 = static_cast<uint16_t>(Get16(blob, v)); break;
    case 4: value4 = static_cast<uint16_t>(Get16(blob, v)); break;
    default: responderId = GetId(blob, v); break;
    }
    return 4u + length;
}

namespace {

uint32_t EncodeTlvs(const std::vector<EchoTlv>& tlvs, EmProto_EBlob& blob, uint32_t& p)
{
    const uint32_t start = p;
    for (const EchoTlv& t : tlvs) p += t.Encode(blob, p);
    return p - start;
}

// TLVs while the running total of their declared lengths + 4 stays below
// `length`; they replace the list.
uint32_t DecodeTlvs(std::vector<EchoTlv>& tlvs, uint16_t length, const EmProto_EBlob& blob, uint32_t p)
{
    tlvs.clear();
    const uint32_t start = p;
    uint16_t total = 0;
    while (total < length && p < blob.GetSize()) {
        EchoTlv t;
        p += t.Decode(blob, p);
        total = static_cast<uint16_t>(total + t.length + 4);
        tlvs.push_back(t);
    }
    return p - start;
}

}  // namespace

uint32_t EchoBody::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    uint32_t p = position;
    Put32(blob, p, static_cast<uint32_t>(messageType & 0xF) << 28 | (sequence & 0x0FFFFFFF));
    if (messageType == kReply) {
        Put16(blob, p, tlvLength);
        EncodeTlvs(tlvs, blob, p);
    }
    return p - position;
}

uint32_t EchoBody::Decode(const EmProto_EBlob& blob, uint32_t position)
{
    const uint32_t first = Get32(blob, position);
    messageType = static_cast<uint8_t>(first >> 28);
    sequence = first & 0x0FFFFFFF;
    tlvs.clear();
    if (messageType != kReply) return 4;
    tlvLength = static_cast<uint16_t>(Get16(blob, position + 4));
    return 6 + DecodeTlvs(tlvs, tlvLength, blob, position + 6);
}

uint32_t EchoErrorBody::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    uint32_t p = position;
    Put32(blob, p, static_cast<uint32_t>(messageType & 0xF) << 28 | (sequence & 0x0FFFFFFF));
    Put16(blob, p, static_cast<uint32_t>(reserved4 & 0xF) << 12 | (errorCode & 0xFFF));
    Put16(blob, p, tlvLength);
    EncodeTlvs(tlvs, blob, p);
    return p - position;
}

uint32_t EchoErrorBody::Decode(const EmProto_EBlob& blob, uint32_t position)
{
    const uint32_t first = Get32(blob, position);
    messageType = static_cast<uint8_t>(first >> 28);
    sequence = first & 0x0FFFFFFF;
    const uint32_t second = Get16(blob, position + 4);
    reserved4 = static_cast<uint8_t>(second >> 12);
    errorCode = static_cast<uint16_t>(second & 0xFFF);
    tlvLength = static_cast<uint16_t>(Get16(blob, position + 6));
    return 8 + DecodeTlvs(tlvs, tlvLength, blob, position + 8);
}

std::vector<EISISLearnedTRILLPingInfo> ToLearnedPings(const std::map<uint32_t, TrillPingRecord>& table)
{
    std::vector<EISISLearnedTRILLPingInfo> pings;
    for (const auto& [sequence, entry] : table) {
        EISISLearnedTRILLPingInfo p;
        p.sourceNickname = entry.sourceNickname;
        p.destinationNickname = entry.destinationNickname;
        p.sequence = static_cast<int32_t>(sequence);
        p.reply = entry.answerIsReply;
        p.type0Value = entry.type0Value;
        p.type1Value = entry.type1Value;
        p.type3Value = entry.type3Value;
        p.type2Value = entry.type2Value;
        p.type4Value = entry.type4Value;
        p.hopCount = entry.answerHopCount;
        p.roundTripMs = entry.answeredMs != 0 ? static_cast<uint32_t>(entry.answeredMs - entry.sentMs) : 0;
        pings.push_back(p);
    }
    return pings;
}

}  // namespace EISISTrillOam

// --- the channel ------------------------------------------------------------------

EISISTRILLOAMChannel::EISISTRILLOAMChannel(Engine& engine) : m_engine(engine) {}

EmProto_EComponentId EISISTRILLOAMChannel::GetRequestPath() const
{
    std::lock_guard<std::mutex> guard(pingLock);
    return requestPath;
}

EmProto_eHal::EmProto_EClientID EISISTRILLOAMChannel::GetRequester() const
{
    std::lock_guard<std::mutex> guard(pingLock);
    return requester;
}

std::map<uint32_t, TrillPingRecord> EISISTRILLOAMChannel::GetPingTable() const
{
    std::lock_guard<std::mutex> guard(pingLock);
    return pingTable;
}

bool EISISTRILLOAMChannel::IsLocalNickname(uint16_t nickname) const
{
    for (const NicknameEntry& e : m_engine.GetNicknames()) {
        if (e.nickname == nickname && !e.remote) return true;
    }
    return false;
}

bool EISISTRILLOAMChannel::IsKnownNickname(uint16_t nickname) const
{
    for (const NicknameEntry& e : m_engine.GetNicknames()) {
        if (e.nickname == nickname) return true;
    }
    return false;
}

uint16_t EISISTRILLOAMChannel::GetOwnNickname(const TrillDataFrame& frame) const
{
    const EIsisRouterId own = m_engine.GetOwnSystemId();
    for (const NicknameEntry& e : m_engine.GetNicknames()) {
        if (!e.remote && e.systemId == own) return e.nickname;
    }
    return frame.trill.egressNickname;
}

EmProto_EMACAddress EISISTRILLOAMChannel::GetSourceMac(uint16_t nickname) const
{
    for (const NicknameEntry& e : m_engine.GetNicknames()) {
        if (e.remote || e.nickname != nickname) continue;
        return e.systemId == m_engine.GetOwnSystemId() ? m_engine.GetInterfaceMac() : MacOf(e.systemId);
    }
    return m_engine.GetInterfaceMac();
}

bool EISISTRILLOAMChannel::FindNextHopMac(uint16_t nickname, EmProto_EMACAddress& mac) const
{
    for (const NicknameEntry& e : m_engine.GetNicknames()) {
        if (!e.remote || e.nickname != nickname) continue;
        EIsisRouterId hop;
        if (!m_engine.GetNextHop(e.systemId, hop)) return true;
        mac = MacOf(hop);
        return false;
    }
    return true;
}

EmProto_EBlob EISISTRILLOAMChannel::NewFrame() const
{
    EmProto_EBlob frame;
    frame.SetCapacity(m_engine.GetFrameSize(), false);
    frame.SetSize(0);
    return frame;
}

void EISISTRILLOAMChannel::EncodeInner(EmProto_EBlob& frame, uint32_t& p, const EmProto_EMACAddress& source) const
{
    TrillInnerHeader inner;
    inner.destinationMac = AllRBridgesChannelMac();
    inner.sourceMac = source;
    if (m_engine.GetVlan(inner.vlanId, inner.vlanPriority)) inner.vlanTpid = 0x8100;
    p += inner.Encode(frame, p);
}

bool EISISTRILLOAMChannel::Send(const EmProto_EBlob& frame, const EmProto_EMACAddress& destination)
{
    // A socket number kept past the stop may already be another listener's.
    if (!IsOpen()) return false;
    const bool sent = m_engine.SendLayer2Frame(socket, m_engine.GetHardwareType(), m_engine.GetInterfaceIndex(),
                                               m_engine.GetMtu(), frame, destination);
    if (m_engine.IsTraceEnabled(kTraceLevel)) {
        m_engine.Trace(kTraceLevel, "Send Info: Socket = " + std::to_string(socket) +
                                        " HWType= " + std::to_string(m_engine.GetHardwareType()) +
                                        " Index = " + std::to_string(m_engine.GetInterfaceIndex()) +
                                        " MTU = " + std::to_string(m_engine.GetMtu()) +
                                        " DestMac = " + destination.ToString() +
                                        " Length = " + std::to_string(frame.GetSize()) +
                                        " Send Status = " + (sent ? "1" : "0") + " Packet Hex Dump:\n" +
                                        frame.HexDump() + "\n\t----EndPacket\n");
    }
    if (sent) Count(Counter::kFrameSent);
    return sent;
}

int EISISTRILLOAMChannel::StartPing(const EISISTRILLOAMPing& ping, const EmProto_EComponentId& path,
                                    const EmProto_eHal::EmProto_EClientID& client)
{
    channelEthertype = ping.rbChannel.GetChannelEthertype();
    {
        std::lock_guard<std::mutex> guard(pingLock);
        pingTable.clear();
        requestPath = path;
        requester = client;
    }
    m_sequence = 0;

    const std::vector<NicknameEntry> table = m_engine.GetNicknames();
    for (const NicknameEntry& source : table) {
        if (source.remote) continue;
        if (ping.sourceNickname != 0 && source.nickname != ping.sourceNickname) continue;
        bool sent = false;
        for (const NicknameEntry& destination : table) {
            if (!destination.remote) continue;
            if (ping.destinationNickname != 0 && destination.nickname != ping.destinationNickname) continue;
            SendRequests(ping, source, destination);
            sent = true;
            if (ping.destinationNickname != 0) break;
        }
        if (!sent) {
            NicknameEntry alone;
            alone.nickname = ping.destinationNickname != 0 ? ping.destinationNickname : 1;
            alone.remote = true;
            SendRequests(ping, source, alone);
        }
        if (ping.sourceNickname != 0) break;
    }
    m_engine.ArmTrillDataTimer(ping.timeoutMs);
    return 0;
}

void EISISTRILLOAMChannel::SendRequests(const EISISTRILLOAMPing& ping, const NicknameEntry& source,
                                        const NicknameEntry& destination)
{
    EmProto_EBlob frame = NewFrame();
    EmProto_EMACAddress outer = m_engine.GetLayer2MulticastMac();
    bool multi = true;
    EIsisRouterId hop;
    if (m_engine.GetNextHop(destination.systemId, hop)) {
        multi = false;
        outer = MacOf(hop);
    }
    TrillHeader trill;
    trill.multiDestination = multi;
    if (ping.rbChannel.GetUseTrillOptions()) {
        trill.optionsLength = 1;
        trill.firstOptionWord = 0x81000000;
    }
    trill.hopCount = ping.hopCount;
    trill.ingressNickname = source.nickname;
    trill.egressNickname = destination.nickname;
    uint32_t p = trill.Encode(frame, 0);
    EncodeInner(frame, p,
                source.systemId == m_engine.GetOwnSystemId() ? m_engine.GetInterfaceMac() : MacOf(source.systemId));
    RBridgeChannelHeader channel;
    channel.ethertype = channelEthertype;
    channel.protocol = RBridgeChannelHeader::kEcho;
    channel.flag15 = ping.rbChannel.GetChannelFlag15();
    channel.flag14 = true;
    channel.flag13 = ping.rbChannel.GetChannelFlag13();
    p += channel.Encode(frame, p);

    uint32_t sent = 0;
    for (int32_t i = 0; i < ping.requestCount; ++i) {
        EchoBody request;
        request.sequence = m_sequence;
        request.Encode(frame, p);
        frame.SetSize(std::min<uint32_t>(p + 4, frame.GetCapacity()));
        {
            std::lock_guard<std::mutex> guard(pingLock);
            TrillPingRecord& record = pingTable[m_sequence & 0x0FFFFFFF];
            record = TrillPingRecord();
            record.destinationNickname = destination.nickname;
            record.sourceNickname = source.nickname;
            record.sentMs = static_cast<int32_t>(EmProto_Clock::NowMs());
        }
        ++m_sequence;
        if (Send(frame, outer)) ++sent;
    }
    if (sent == 0) return;
    Count(Counter::kEchoRequestSent, sent);
    m_engine.IncrementStat(kStatEchoTx, sent);
}

void EISISTRILLOAMChannel::ReceiveFrame(TrillDataFrame& frame)
{
    Count(Counter::kFrameReceived);
    if (m_engine.IsTraceEnabled(kTraceLevel)) {
        m_engine.Trace(kTraceLevel,
                       "Received Trill Data Frame Hex Dump:\n" + frame.bytes.HexDump() + "\n\t----EndPacket\n");
    }
    uint32_t p = frame.trill.Decode(frame.bytes, 0);
    p += frame.inner.Decode(frame.bytes, p);
    p += frame.channel.Decode(frame.bytes, p);
    const RBridgeChannelHeader& channel = frame.channel;
    if (channel.ethertype != channelEthertype) return;
    if (channel.version != 0) return SendChannelError(frame, 3);
    if (channel.flag13) return SendChannelError(frame, 4);
    if (channel.errorCode != 0 || channel.protocol == RBridgeChannelHeader::kChannelError) {
        if (channel.protocol == RBridgeChannelHeader::kChannelError) return Count(Counter::kChannelErrorReceived);
        return SendChannelError(frame, 5);
    }
    switch (channel.protocol) {
    case RBridgeChannelHeader::kEcho: return ReceiveEcho(frame, p);
    case RBridgeChannelHeader::kEchoError:
        frame.echoError.Decode(frame.bytes, p);
        Count(Counter::kEchoErrorReceived);
        return Record(frame, false);
    default: return SendChannelError(frame, 5);
    }
}

void EISISTRILLOAMChannel::ReceiveEcho(TrillDataFrame& frame, uint32_t at)
{
    frame.echo.Decode(frame.bytes, at);
    const TrillHeader& trill = frame.trill;
    if (!IsLocalNickname(trill.egressNickname)) return SendEchoError(frame, 2);
    if (!IsKnownNickname(trill.ingressNickname)) return SendEchoError(frame, 3);
    // RFC 7780 section 8: a critical hop-by-hop option we do not support
    // (bit 31 without the alert bit 24), or a critical ingress-to-egress one.
    const uint32_t w = trill.optionsLength != 0 ? trill.firstOptionWord : 0;
    if ((w & 0x80000000u) != 0 && (w & 0x01000000u) == 0) return SendEchoError(frame, 4);
    if ((w & 0x40000000u) != 0) return SendEchoError(frame, 5);
    if (trill.hopCount == 0) return SendEchoError(frame, 6);
    switch (frame.echo.messageType) {
    case EchoBody::kRequest:
        Count(Counter::kEchoRequestReceived);
        m_engine.IncrementStat(kStatEchoRx, 1);
        return SendReply(frame);
    case EchoBody::kReply:
        Count(Counter::kEchoReplyReceived);
        m_engine.IncrementStat(kStatEchoReplyRx, 1);
        return Record(frame, true);
    default: return SendEchoError(frame, 0);
    }
}

uint32_t EISISTRILLOAMChannel::EncodeAnswerHeaders(EmProto_EBlob& frame, uint16_t ingress, uint16_t egress,
                                                   EmProto_EMACAddress& destination, bool& multi) const
{
    destination = m_engine.GetLayer2MulticastMac();
    multi = FindNextHopMac(egress, destination);
    TrillHeader trill;
    trill.multiDestination = multi;
    trill.hopCount = 63;
    trill.ingressNickname = ingress;
    trill.egressNickname = egress;
    uint32_t p = trill.Encode(frame, 0);
    EncodeInner(frame, p, GetSourceMac(ingress));
    return p;
}

void EISISTRILLOAMChannel::SendReply(const TrillDataFrame& request)
{
    EmProto_EBlob frame = NewFrame();
    EmProto_EMACAddress destination;
    bool multi = true;
    uint32_t p = EncodeAnswerHeaders(frame, request.trill.egressNickname, request.trill.ingressNickname, destination,
                                     multi);
    RBridgeChannelHeader channel;
    channel.ethertype = channelEthertype;
    channel.protocol = RBridgeChannelHeader::kEcho;
    channel.flag14 = true;
    p += channel.Encode(frame, p);
    EchoBody reply;
    reply.messageType = EchoBody::kReply;
    reply.sequence = request.echo.sequence;
    reply.tlvLength = 10;
    reply.tlvs.push_back(EchoTlv::Responder(m_engine.GetOwnSystemId()));
    reply.Encode(frame, p);
    if (!Send(frame, destination)) return;
    Count(Counter::kEchoReplySent);
    m_engine.IncrementStat(kStatEchoReplyTx, 1);
}

void EISISTRILLOAMChannel::SendEchoError(const TrillDataFrame& received, uint16_t code)
{
    EmProto_EBlob frame = NewFrame();
    EmProto_EMACAddress destination;
    bool multi = true;
    uint32_t p = EncodeAnswerHeaders(frame, GetOwnNickname(received), received.trill.ingressNickname, destination,
                                     multi);
    RBridgeChannelHeader channel;
    channel.ethertype = received.channel.ethertype;
    channel.protocol = RBridgeChannelHeader::kEchoError;
    channel.flag14 = true;
    p += channel.Encode(frame, p);
    EchoErrorBody error;
    error.sequence = received.echo.sequence;
    error.errorCode = code;
    error.tlvLength = 10;
    error.tlvs.push_back(EchoTlv::Responder(m_engine.GetOwnSystemId()));
    p += error.Encode(frame, p);
    Put(frame, p, received.bytes.GetData(), received.bytes.GetSize());
    if (Send(frame, destination)) Count(Counter::kEchoErrorSent);
}

void EISISTRILLOAMChannel::SendChannelError(const TrillDataFrame& received, uint8_t code)
{
    EmProto_EBlob frame = NewFrame();
    EmProto_EMACAddress destination;
    bool multi = true;
    uint32_t p = EncodeAnswerHeaders(frame, GetOwnNickname(received), received.trill.ingressNickname, destination,
                                     multi);
    RBridgeChannelHeader channel;
    channel.ethertype = received.channel.ethertype;
    channel.protocol = RBridgeChannelHeader::kChannelError;
    channel.flag15 = true;
    channel.flag14 = true;
    channel.errorCode = code;
    p += channel.Encode(frame, p);
    Put(frame, p, received.bytes.GetData(), received.bytes.GetSize());
    if (Send(frame, destination)) Count(Counter::kChannelErrorSent);
}

void EISISTRILLOAMChannel::Record(const TrillDataFrame& frame, bool reply)
{
    const uint32_t sequence = reply ? frame.echo.sequence : frame.echoError.sequence;
    const std::vector<EchoTlv>& tlvs = reply ? frame.echo.tlvs : frame.echoError.tlvs;
    std::lock_guard<std::mutex> guard(pingLock);
    auto it = pingTable.find(sequence);
    if (it == pingTable.end()) return;
    TrillPingRecord& record = it->second;
    // An answer counts only from the pair its request went between: an
    // error from another RBridge must not overwrite the result.
    if (record.sourceNickname != frame.trill.egressNickname ||
        record.destinationNickname != frame.trill.ingressNickname) {
        return;
    }
    record.answeredMs = frame.arrivalMs;
    record.answerHopCount = frame.trill.hopCount;
    record.answerIsReply = reply;
    for (const EchoTlv& t : tlvs) {
        switch (t.type) {
        case 0:
            record.type0Value = t.value16;
            record.type0SystemId = t.systemId;
            break;
        case 1:
            record.type1Value = t.value16;
            record.type1SystemId = t.systemId;
            break;
        case 2: record.type2Value = t.value2or3; break;
        case 3: record.type3Value = t.value2or3; break;
        case 4: record.type4Value = t.value4; break;
        case 5: record.responderId = t.responderId; break;
        default: break;
        }
    }
}
