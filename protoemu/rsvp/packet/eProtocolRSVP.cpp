#include "eProtocolRSVP.h"

#include <cassert>

#include "eEventDataMessageId.h"
#include "eEventDataRSVP.h"
#include "eEventListener.h"
#include "ePacket.h"
#include "eRSVPMessage.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjSession.h"
#include "eStateMachineEvent.h"
#include "eTrace.h"

namespace EmProto_eHal {
namespace Protocol {

namespace {

namespace Flag = RSVPMessageFlag;

constexpr uint32_t kHeader = ERSVP::Message::kHeaderLength;
constexpr uint8_t kClassSession = 1;
constexpr uint8_t kClassFilterSpec = 10;
constexpr uint8_t kClassSenderTemplate = 11;
constexpr uint8_t kCTypeLspTunnelIPv4 = 7;
constexpr uint8_t kCTypeP2MPFilterIPv4 = 12;
constexpr uint8_t kCTypeP2MPSessionIPv4 = 13;

EmProto_EIPAddress FromHostOrder(uint32_t a)
{
    const unsigned char b[4] = {static_cast<unsigned char>(a >> 24), static_cast<unsigned char>(a >> 16),
                                static_cast<unsigned char>(a >> 8), static_cast<unsigned char>(a)};
    EmProto_EIPAddress out;
    out.Set(b, EmProto_EIPAddress::kFamilyIPv4);
    return out;
}

uint16_t Peek16(const EmProto_EBlob& b, uint64_t at)
{
    if (at + 2 > b.GetSize()) return 0;
    return static_cast<uint16_t>(b[static_cast<unsigned>(at)] << 8 | b[static_cast<unsigned>(at) + 1]);
}

uint8_t Peek8(const EmProto_EBlob& b, uint64_t at)
{
    return at < b.GetSize() ? b[static_cast<unsigned>(at)] : 0;
}

// The bytes of the message at `offset` that its scanners read: its own
// length when that is sound, else all that is left of the payload, so that
// a scan never runs on into the next message of a Bundle.
uint32_t MessageSpan(const EmProto_EBlob& payload, uint32_t offset)
{
    const uint32_t rest = offset < payload.GetSize() ? payload.GetSize() - offset : 0;
    const uint16_t length = Peek16(payload, uint64_t{offset} + 6);
    return length >= kHeader && length <= rest ? length : rest;
}

bool IsUnacknowledged(uint8_t type)
{
    return type == ERSVP::Message::kTypeHello || type == ERSVP::Message::kTypeAck ||
           type == ERSVP::Message::kTypeBundle || type == 25 || type == 26;
}

}  // namespace

RSVP::RSVP() : IPRaw(kProtocolNumber), m_buckets(new Bucket[kBuckets])
{
    SetFirstMatchOnly(true);
    m_transmit.Start();
}

RSVP::~RSVP()
{
    SetProtocol(0);
    {
        EmProto_EAutoLock guard(m_ingressLock);
        m_ingress.clear();
    }
    {
        EmProto_EAutoLock guard(m_egressLock);
        m_egress.clear();
    }
    {
        EmProto_EAutoLock guard(m_neighborLock);
        m_neighbors.clear();
    }
    m_transmit.Stop();
}

// --- lookup tables ---------------------------------------------------------------------

uint32_t RSVP::HashLspKey(const RSVPLspKey& key)
{
    return (uint32_t{key.tunnelId} + key.lspId + key.subGroupId) % kBuckets;
}

uint32_t RSVP::LockBucket(const RSVPLspKey& key)
{
    const uint32_t index = HashLspKey(key);
    m_buckets[index].lock.Lock();
    return index;
}

void RSVP::UnlockBucket(uint32_t index)
{
    m_buckets[index].lock.Unlock();
}

EEventListener* RSVP::FindIngressLsp(uint32_t bucket, const RSVPLspKey& key)
{
    auto& lsps = m_buckets[bucket].lsps;
    auto it = lsps.find(key);
    return it == lsps.end() ? nullptr : it->second;
}

bool RSVP::InsertIngressLsp(const RSVPLspKey& key, EEventListener* listener)
{
    const uint32_t index = LockBucket(key);
    const bool inserted = m_buckets[index].lsps.emplace(key, listener).second;
    UnlockBucket(index);
    return inserted;
}

bool RSVP::EraseIngressLsp(const RSVPLspKey& key)
{
    const uint32_t index = LockBucket(key);
    const bool erased = m_buckets[index].lsps.erase(key) != 0;
    UnlockBucket(index);
    return erased;
}

namespace {

template <class Map, class Key>
bool InsertLocked(EmProto_ELock& lock, Map& map, const Key& key, EEventListener* listener)
{
    EmProto_EAutoLock guard(lock);
    return map.emplace(key, listener).second;
}

template <class Map, class Key>
bool EraseLocked(EmProto_ELock& lock, Map& map, const Key& key)
{
    EmProto_EAutoLock guard(lock);
    return map.erase(key) != 0;
}

}  // namespace

bool RSVP::InsertIngress(const RSVPIngressKey& key, EEventListener* listener)
{
    return InsertLocked(m_ingressLock, m_ingress, key, listener);
}
bool RSVP::EraseIngress(const RSVPIngressKey& key)
{
    return EraseLocked(m_ingressLock, m_ingress, key);
}
bool RSVP::InsertEgress(const RSVPEgressKey& key, EEventListener* listener)
{
    return InsertLocked(m_egressLock, m_egress, key, listener);
}
bool RSVP::EraseEgress(const RSVPEgressKey& key)
{
    return EraseLocked(m_egressLock, m_egress, key);
}
bool RSVP::InsertNeighbor(const RSVPNeighborKey& key, EEventListener* listener)
{
    return InsertLocked(m_neighborLock, m_neighbors, key, listener);
}
bool RSVP::EraseNeighbor(const RSVPNeighborKey& key)
{
    return EraseLocked(m_neighborLock, m_neighbors, key);
}

// --- parsing ---------------------------------------------------------------------------

bool RSVP::ParseMessages(DescriptorList& list, const EmProto_EPacket& packet, bool& bundleFlag)
{
    EmProto_EBlob payload;
    return Parse(list, packet, bundleFlag, payload);
}

bool RSVP::Parse(DescriptorList& list, const EmProto_EPacket& packet, bool& bundleFlag, EmProto_EBlob& payload)
{
    bundleFlag = false;
    const EmProto_EIPv4* ip = packet.GetIPv4Layer();
    if (ip == nullptr) return false;
    uint32_t source = 0, destination = 0;
    ip->GetAddresses(source, destination);
    const EmProto_EIPAddress from = FromHostOrder(source), to = FromHostOrder(destination);
    const unsigned char* data = nullptr;
    int length = 0;
    if (!GetPayload(data, length, packet)) return false;
    // Only the datagram's payload is ever scanned: bytes behind the IPv4
    // total length are not the message's.
    payload.Assign(data, length > 0 ? static_cast<unsigned>(length) : 0);
    const uint32_t size = payload.GetSize();

    if (Peek8(payload, 1) != ERSVP::Message::kTypeBundle) {
        return AddMessageDescriptors(list, payload, 0, from, to);
    }
    // RFC 2961 section 3.3: each sub-message is handled as if received alone.
    std::string text = "Received RSVP Bundle Message with SubMessages: ";
    bool result = AddMessageDescriptors(list, payload, 0, from, to);
    if (size >= kHeader) {
        bundleFlag = (payload[0] & ERSVP::Message::kFlagRefreshReductionCapable) != 0;
        uint32_t sub = kHeader;
        while (sub < size) {
            text += Flag::Name(Peek8(payload, uint64_t{sub} + 1));
            result = AddMessageDescriptors(list, payload, sub, from, to);
            const uint32_t step = ERSVP::Message::GetSubMessageStep(sub, payload, 0, size);
            // A length below the common header is no message: stepping by
            // it would walk the Bundle byte by byte.
            if (step < kHeader) break;
            sub += step;
        }
    }
    text += "\n";
    if (m_trace != nullptr) m_trace->TraceString(kTraceInfo, text);
    return result;
}

bool RSVP::AddMessageDescriptors(DescriptorList& list, const EmProto_EBlob& payload, uint32_t offset,
                                 const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination)
{
    const uint8_t type = Peek8(payload, uint64_t{offset} + 1);
    const uint32_t span = MessageSpan(payload, offset);
    auto descriptor = std::make_unique<RSVPDescriptor>();
    descriptor->SetMessageOffset(offset);
    descriptor->SetSourceAddress(source);
    descriptor->SetDestinationAddress(destination);
    descriptor->SetMessageFlags(Flag::FromType(type));
    bool kept = true;
    if ((descriptor->GetMessageFlags() & (Flag::kHello | Flag::kSrefresh | Flag::kAck | Flag::kBundle)) == 0) {
        if (IsCPFMode() && (type == ERSVP::Message::kTypeResv || type == ERSVP::Message::kTypePathErr ||
                            type == ERSVP::Message::kTypeResvTear)) {
            AddSubLspDescriptors(*descriptor, list, payload, offset);
            kept = false;
        } else {
            uint8_t cType = 0;
            const uint32_t body = ERSVP::Message::FindTunnelSession(payload, offset, span, cType);
            if (body != 0) {
                EmProto_EIPAddress endPoint;
                uint16_t tunnelId = 0;
                ERSVP::ObjLSPTunnelSession::PeekTunnelKey(payload, body, cType, endPoint, tunnelId);
                descriptor->SetTunnelEndPoint(endPoint);
                descriptor->SetTunnelId(tunnelId);
            }
        }
    }
    std::unique_ptr<RSVPDescriptor> ackWanted;
    if (!IsUnacknowledged(type)) {
        uint32_t firstWord = 0, messageId = 0;
        if (ERSVP::Message::PeekMessageId(payload.GetData() + offset, span, firstWord, messageId)) {
            ackWanted = std::make_unique<RSVPDescriptor>(*descriptor);
            ackWanted->SetMessageFlags(Flag::kAckWanted);
        }
    }
    if (kept) list.push_back(std::move(descriptor));
    if (ackWanted) list.push_back(std::move(ackWanted));
    return true;
}

void RSVP::AddSubLspDescriptors(const RSVPDescriptor& message, DescriptorList& list, const EmProto_EBlob& payload,
                                uint32_t offset)
{
    const uint32_t span = MessageSpan(payload, offset);
    const uint64_t base = offset;
    // Object headers lie wholly inside the message: [at, at + 4).
    auto objectLength = [&](uint32_t at) -> uint16_t { return at + 4 <= span ? Peek16(payload, base + at) : 0; };
    if (span <= 12 || objectLength(kHeader) <= 4) return;
    bool sessionSeen = false;
    EmProto_EIPAddress endPoint;
    uint16_t tunnelId = 0;
    uint16_t added = 0;
    uint32_t at = kHeader;
    for (;;) {
        const uint16_t length = objectLength(at);
        const uint8_t classNum = Peek8(payload, base + at + 2);
        const uint8_t cType = Peek8(payload, base + at + 3);
        const uint32_t body = static_cast<uint32_t>(base + at + 4);
        const bool isSender = classNum == kClassFilterSpec || classNum == kClassSenderTemplate;
        if (!sessionSeen) {
            if (classNum == kClassSession && (cType == kCTypeP2MPSessionIPv4 || cType == kCTypeLspTunnelIPv4)) {
                ERSVP::ObjLSPTunnelSession::PeekTunnelKey(payload, body, cType, endPoint, tunnelId);
                sessionSeen = true;
            } else if (classNum == kClassSession || isSender) {
                return;
            }
        } else if (isSender) {
            if (cType != kCTypeP2MPFilterIPv4 && cType != kCTypeLspTunnelIPv4) return;
            auto d = std::make_unique<RSVPDescriptor>(message);
            d->SetTunnelEndPoint(endPoint);
            d->SetTunnelId(tunnelId);
            uint16_t lspId = 0, subGroupId = 0;
            EmProto_EIPAddress sender;
            ERSVP::ObjFilterSpec::PeekSenderKey(payload, body, cType, lspId, subGroupId, sender);
            d->SetLspId(lspId);
            d->SetSubGroupId(subGroupId);
            d->SetTunnelSender(sender);
            d->SetSubLsp(true);
            d->SetSubLspIndex(added++);
            list.push_back(std::move(d));
        }
        const uint32_t next = at + length;
        if (next < at || uint64_t{next} + 4 > span || objectLength(next) <= 4) return;
        at = next;
    }
}

// --- dispatch --------------------------------------------------------------------------

RSVPReceiveTally::Reason RSVP::Check(const EmProto_EBlob& payload, const RSVPDescriptor& descriptor)
{
    const uint32_t offset = descriptor.GetMessageOffset();
    const uint32_t rest = offset < payload.GetSize() ? payload.GetSize() - offset : 0;
    if (rest < kHeader) return RSVPReceiveTally::kCutShort;
    if ((payload[offset] >> 4) != ERSVP::Message::kVersion) return RSVPReceiveTally::kOtherVersion;
    const uint16_t length = Peek16(payload, uint64_t{offset} + 6);
    if (length < kHeader) return RSVPReceiveTally::kCutShort;
    if (length > rest) return RSVPReceiveTally::kLongerThanReceived;
    // RFC 2205 section 3.1.1: a zero checksum means none was sent.
    const uint16_t checksum = Peek16(payload, uint64_t{offset} + 2);
    if (checksum != 0 && ERSVP::Message::Checksum(payload, offset, length) != checksum) {
        return RSVPReceiveTally::kBadChecksum;
    }
    if (Flag::FromType(payload[offset + 1]) == 0) return RSVPReceiveTally::kUnknownType;
    return RSVPReceiveTally::kDelivered;
}

void RSVP::DispatchPacket(const EmProto_EPacket& packet, int interfaceIndex)
{
    DescriptorList list;
    bool bundleFlag = false;
    EmProto_EBlob payload;
    if (!Parse(list, packet, bundleFlag, payload)) return;
    const bool cpf = IsCPFMode();
    for (const auto& d : list) {
        const RSVPReceiveTally::Reason reason = Check(payload, *d);
        if (reason != RSVPReceiveTally::kDelivered) {
            Drop(reason, *d, payload, packet, interfaceIndex);
            continue;
        }
        const uint16_t flags = d->GetMessageFlags();
        // One table's lock is held from the look-up until the event is posted.
        auto deliverFrom = [&](EmProto_ELock& lock, auto& table, const auto& key, bool neighbor) {
            EmProto_EAutoLock guard(lock);
            auto it = table.find(key);
            if (it == table.end() || it->second == nullptr) return false;
            Deliver(flags, payload, it->second, *d, bundleFlag, neighbor);
            return true;
        };
        bool delivered = false;
        if ((flags & Flag::kIngressMask) != 0) {
            if (cpf) {
                RSVPLspKey key;
                key.tunnelId = d->GetTunnelId();
                key.lspId = d->GetLspId();
                key.subGroupId = d->GetSubGroupId();
                key.tunnelSender = d->GetTunnelSender();
                key.source = d->GetSourceAddress();
                key.destination = d->GetDestinationAddress();
                key.tunnelEndPoint = d->GetTunnelEndPoint();
                key.interfaceIndex = interfaceIndex;
                const uint32_t bucket = HashLspKey(key);
                delivered = deliverFrom(m_buckets[bucket].lock, m_buckets[bucket].lsps, key, false);
            } else {
                delivered = deliverFrom(m_ingressLock, m_ingress,
                                        RSVPIngressKey{d->GetTunnelId(), d->GetSourceAddress(),
                                                       d->GetDestinationAddress(), d->GetTunnelEndPoint(),
                                                       interfaceIndex},
                                        false);
            }
        }
        if (!delivered && (flags & Flag::kEgressMask) != 0) {
            delivered = deliverFrom(m_egressLock, m_egress, RSVPEgressKey{d->GetTunnelEndPoint(), interfaceIndex}, false);
        }
        if (!delivered && (flags & Flag::kNeighborMask) != 0) {
            delivered = deliverFrom(m_neighborLock, m_neighbors,
                                    RSVPNeighborKey{d->GetSourceAddress(), d->GetDestinationAddress(), d->GetTTL(),
                                                    interfaceIndex},
                                    true);
        }
        if (delivered) {
            m_tally[RSVPReceiveTally::kDelivered].fetch_add(1, std::memory_order_relaxed);
        } else {
            Drop(RSVPReceiveTally::kUnmatched, *d, payload, packet, interfaceIndex);
        }
    }
}

void RSVP::Drop(RSVPReceiveTally::Reason reason, const RSVPDescriptor& descriptor, const EmProto_EBlob& payload,
                const EmProto_EPacket& packet, int interfaceIndex)
{
    m_tally[reason].fetch_add(1, std::memory_order_relaxed);
    if (m_trace != nullptr && m_trace->IsLevelEnabled(kTraceWarning)) {
        const uint32_t offset = descriptor.GetMessageOffset();
        EmProto_EBlob message;
        if (offset < payload.GetSize()) payload.GetSubBlob(message, offset, payload.GetSize() - offset);
        m_trace->TraceString(kTraceWarning,
                             "Packet dropped as no matching Ingress / Egress / Neighbor configuration was found : \n" +
                                 descriptor.ToString() + "Interface index : " + std::to_string(interfaceIndex) +
                                 "\n" + "=== Packet Hex Dump===\n" + message.ToHexString(true) + "\n");
    }
    OnUnmatched(descriptor, packet);
}

void RSVP::OnUnmatched(const RSVPDescriptor&, const EmProto_EPacket&) {}

EStateMachineEvent* RSVP::MakeEvent(uint16_t type, EEventListener* listener, EEventData* data)
{
    auto* event = new EStateMachineEvent(type, listener->GetEventKey(0), listener, 0, data, kEventPriority);
    event->SetDropPolicy(EStateMachineEvent::kCanBeDropped);
    return event;
}

void RSVP::Deliver(uint16_t flags, const EmProto_EBlob& payload, EEventListener* listener,
                   const RSVPDescriptor& descriptor, bool bundleFlag, bool neighbor)
{
    const uint32_t offset = descriptor.GetMessageOffset();
    const unsigned char* bytes = payload.GetData() + offset;
    const int length = static_cast<int>(payload.GetSize() - offset);
    EStateMachineEvent* event = nullptr;
    if ((flags & Flag::kAckWanted) != 0) {
        uint32_t firstWord = 0, messageId = 0;
        ERSVP::Message::PeekMessageId(bytes, MessageSpan(payload, offset), firstWord, messageId);
        event = MakeEvent(kEventMessageId, listener, new EEventDataMessageId(firstWord, messageId));
    } else if (neighbor && (flags & Flag::kBundle) != 0) {
        event = MakeEvent(kEventBundle, listener, nullptr);
    } else {
        MakeRSVPReceiveEvent(event, listener, descriptor, bytes, length, bundleFlag);
    }
    if (event != nullptr) PostEvent(event);
}

bool RSVP::MakeRSVPReceiveEvent(EStateMachineEvent*& out, EEventListener* listener, const RSVPDescriptor& descriptor,
                                const unsigned char* message, int length, bool bundleFlag)
{
    auto* data = new EEventDataRSVP();
    data->SetDestination(descriptor.GetDestinationAddress());
    data->SetSource(descriptor.GetSourceAddress());
    const uint16_t flags = descriptor.GetMessageFlags();
    if ((flags & Flag::kSessionless) == 0) {
        data->SetTailAddress(descriptor.GetTunnelEndPoint());
        data->SetTunnelId(descriptor.GetTunnelId());
        data->SetFilterIndexFlag(descriptor.GetSubLsp() ? 1 : 0);
        data->SetFilterIndex(descriptor.GetSubLspIndex());
    }
    data->SetMessageType(Flag::ToType(flags));
    data->SetData(message, length > 0 ? static_cast<unsigned>(length) : 0);
    data->SetRefreshReductionFlag(bundleFlag ? 1 : 0);
    out = MakeEvent(kEventReceived, listener, data);
    return true;
}

RSVPReceiveTally RSVP::GetReceiveTally() const
{
    RSVPReceiveTally t;
    for (int i = 0; i < RSVPReceiveTally::kReasons; ++i) t.counts[i] = m_tally[i].load(std::memory_order_relaxed);
    return t;
}

// --- send side -------------------------------------------------------------------------

bool RSVP::QueueMessage(uint32_t key, const EmProto_EBlob& message, ERSVP::NeighborTxContext* queue,
                        const RSVPDescriptor* descriptor, RSVPSendRequest* request)
{
    std::unique_ptr<SocketDescriptor> bound;
    if (descriptor == nullptr) {
        bound.reset(GetDescriptor(key));
        descriptor = dynamic_cast<const RSVPDescriptor*>(bound.get());
    }
    if (descriptor == nullptr || queue == nullptr) {
        delete request;
        if (m_trace != nullptr && m_trace->IsLevelEnabled(kTraceWarning)) {
            m_trace->TraceString(kTraceWarning,
                                 "Packet was not sent since listener is probably not started ( probably due to "
                                 "protocol interface being in disabled or down state).\n");
        }
        return false;
    }
    return m_transmit.Enqueue(descriptor->GetSource(), descriptor->GetDestination(), descriptor->GetTTL(),
                              message.GetData(), message.GetSize(), descriptor->GetTransmitSocket(), queue, request);
}

// --- stack -----------------------------------------------------------------------------

bool RSVP::SetHeaderFields(EmProto_EIPv4& header, const SocketDescriptor* descriptor, int payloadLength)
{
    const auto* d = dynamic_cast<const RSVPDescriptor*>(descriptor);
    if (d == nullptr) return false;
    header.SetTTL(d->GetTTL());
    header.SetRouterAlert(true);
    return IPRaw::SetHeaderFields(header, descriptor, payloadLength);
}

void RSVP::ProcessPacket(const EmProto_EPacket&) const
{
    assert(!"RSVP packets enter through DispatchPacket");
}

}  // namespace Protocol
}  // namespace EmProto_eHal
