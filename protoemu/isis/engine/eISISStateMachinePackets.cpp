// The engine's packet boundary: frames the port's packet layer delivers
// become events of the database; back on the dispatcher thread each PDU is
// decoded, its HMAC-MD5 checked (RFC 5304), handed to the receiver of its
// kind and counted per neighbour. On the way out a PDU gets its destination
// by type and emulation mode and goes to the port's IS-IS or layer-2 send.
// The MTU probe reply lives here too.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <sstream>
#include <typeinfo>

#include "eCountedPtr.h"
#include "eEventDataISIS.h"
#include "eISISClvCodePoints.h"
#include "eISISEngineShared.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISRouter.h"
#include "eISISSequence.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eISISTRILLOAMChannel.h"
#include "eIsisCircuitDatabase.h"
#include "eIsisLSP.h"
#include "eMD5.h"
#include "ePort.h"
#include "ePortable.h"
#include "eStatList.h"
#include "eThreadSafety.h"
#include "eTrace.h"

namespace EISISReceivePath {

// A received frame's octets, held by its event and by the LSP that keeps
// them (EISISBaseLinkState::ShareReceivedOctets): an LSP taken into the
// database leaves its octets where they arrived instead of copying them a
// second time. The last hold, on whatever thread, gives the buffer back to
// the shelf.
class SharedFrameBuffer final : public EISISSharedOctets {
public:
    void Hold() override { m_holds.fetch_add(1, std::memory_order_relaxed); }
    void Drop() override;
    // The taker's one hold, when the buffer leaves the shelf.
    void Restart() { m_holds.store(1, std::memory_order_relaxed); }

    EmProto_EBlob bytes;

private:
    std::atomic<int32_t> m_holds{1};
};

}  // namespace EISISReceivePath

using EISISReceivePath::SharedFrameBuffer;

namespace {

// The buffers of frames whose records are gone, for the next frames to
// take: a steady stream of PDUs then allocates no frame buffer. A record is
// made on the packet layer's thread and goes on the dispatcher's (or
// wherever its last event goes, or its LSP), so the shelf is shared by
// both. Each slot holds a buffer or nothing and is emptied or filled by one
// atomic step: who takes a buffer out owns it alone, so the shelf needs no
// lock. A few buffers of at most a jumbo frame are kept, never more.
class FrameBufferShelf {
public:
    // A kept buffer, or a new empty one, with the taker's hold.
    SharedFrameBuffer* Take()
    {
        for (std::atomic<SharedFrameBuffer*>& slot : slots) {
            if (slot.load(std::memory_order_relaxed) == nullptr) continue;
            if (SharedFrameBuffer* kept = slot.exchange(nullptr, std::memory_order_acquire)) {
                kept->Restart();
                return kept;
            }
        }
        return new SharedFrameBuffer;
    }
    // Keeps `buffer` when it is small enough and there is room; frees it
    // otherwise.
    void Give(SharedFrameBuffer* buffer)
    {
        const unsigned capacity = buffer->bytes.GetCapacity();
        if (capacity != 0 && capacity <= kLargestKept) {
            for (std::atomic<SharedFrameBuffer*>& slot : slots) {
                SharedFrameBuffer* empty = nullptr;
                if (slot.load(std::memory_order_relaxed) == nullptr &&
                    slot.compare_exchange_strong(empty, buffer, std::memory_order_release, std::memory_order_relaxed)) {
                    return;
                }
            }
        }
        delete buffer;
    }

private:
    static constexpr unsigned kKept = 8;
    static constexpr unsigned kLargestKept = 9216;
    std::atomic<SharedFrameBuffer*> slots[kKept] = {};
};

// Never destroyed: a record may outlive the statics at exit.
FrameBufferShelf& FrameBuffers()
{
    static auto* shelf = new FrameBufferShelf;
    return *shelf;
}

}  // namespace

void EISISReceivePath::SharedFrameBuffer::Drop()
{
    // A holder that finds itself the only one is the last: nobody else can
    // take a hold then, so most frames (those no LSP keeps) go back to the
    // shelf without an atomic step. Otherwise the holders' writes come
    // before the buffer goes to its next taker.
    if (m_holds.load(std::memory_order_acquire) == 1 || m_holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        FrameBuffers().Give(this);
    }
}

// A received IS-IS frame as event 15 carries it: the copy, where its IS-IS
// header starts and who sent it, with the engine's interface as the
// payload's value. It is the event's payload itself (no record behind a
// counted reference); a clone copies the frame. Its buffer goes back to
// the shelf with it.
struct EISISStateMachine::ReceivedFrame final : EEventDataISIS {
    explicit ReceivedFrame(int32_t interface)
        : EEventDataISIS(EISISEventObjectRef(), interface), buffer(FrameBuffers().Take()), bytes(&buffer->bytes)
    {
    }
    ReceivedFrame(const ReceivedFrame& other)
        : EEventDataISIS(other), buffer(FrameBuffers().Take()), bytes(&buffer->bytes), headerOffset(other.headerOffset),
          sourceMac(other.sourceMac)
    {
        bytes->Assign(*other.bytes);
    }
    ReceivedFrame& operator=(const ReceivedFrame&) = delete;
    ~ReceivedFrame() override { buffer->Drop(); }
    EEventData* Clone() const override { return new ReceivedFrame(*this); }

    SharedFrameBuffer* buffer;  // one hold; never null
    EmProto_EBlob* bytes;       // the buffer's octets
    uint32_t headerOffset = 0;
    EIsisRouterId sourceMac;
};

namespace {

// The event of a received frame with its payload inside: one allocation
// per frame. The event does not delete the payload, its member.
class ReceivedFrameEvent final : public EStateMachineEvent {
public:
    ReceivedFrameEvent(uint16_t type, void* key, EEventListener* listener, int32_t priority, int32_t interface)
        : EStateMachineEvent(type, key, listener, 0, nullptr, priority), frame(interface)
    {
        SetData(&frame);
        SetOwnsData(false);
    }

    EISISStateMachine::ReceivedFrame frame;
};

}  // namespace

// A received TRILL data frame, as the data channel reads it.
struct EISISStateMachine::ReceivedTrillFrame final : EISISEventObject {
    EISISTrillOam::TrillDataFrame frame;
};

namespace {

constexpr int32_t kHelloPriority = 0;
constexpr int32_t kPduPriority = 2;
// A PDU shorter than its common header says nothing.
constexpr uint32_t kShortestPdu = 8;
constexpr uint32_t kLspLifetimeOffset = EISISLayout::Lsp::kLifetime;
constexpr uint32_t kLspChecksumOffset = EISISLayout::Lsp::kChecksum;
constexpr unsigned kDigestLength = 16;
// What a received LSP's frame buffer may hold beyond twice its octets for
// the LSP to keep the buffer instead of a copy.
constexpr uint64_t kSharedBufferSlack = 64;

// Whether the PDU at `offset` of a frame's octets is kept where it lies,
// in the frame's buffer, holding the buffer: unless the buffer is much
// larger than the PDU as its length field gives it (one that once took a
// jumbo frame, which a short LSP would pin for as long as it is stored).
bool SharesFrameBuffer(const EmProto_EBlob& bytes, uint32_t offset)
{
    using L = EISISLayout::Lsp;
    const uint32_t present = offset < bytes.GetSize() ? bytes.GetSize() - offset : 0;
    const uint32_t declared =
        present >= L::kPduLength + 2 ? EmProto_Wire::Load16(bytes.GetData() + offset + L::kPduLength) : 0;
    const uint32_t length = std::min(declared, present);
    return bytes.GetCapacity() <= 2 * static_cast<uint64_t>(length) + kSharedBufferSlack;
}
// The destinations of the multi-instance IS-IS of RFC 8202.
const EIsisRouterId kInstanceL1(0x01005E90, 0x0002);
const EIsisRouterId kInstanceL2(0x01005E90, 0x0003);

using EISISPduRows::IsOneOf;

// The PDU types the codec decodes.
bool IsServedPduType(uint32_t type) { return EISISPduRows::Find(type) != nullptr; }

// What the receive path does with a PDU of each type, read from one row
// per type (a type is five bits) instead of a chain of comparisons per
// question: its receiver, its level and whether the codec serves it.
enum class RxKind : uint8_t {
    kUnserved,
    kHelloL1,
    kHelloL2,
    kHelloPP,
    kLspL1,
    kLspL2,
    kMgroupLsp,
    kCsnpL1,
    kCsnpL2,
    kMgroupCsnp,
    kPsnpL1,
    kPsnpL2,
    kMgroupPsnp,
    kMtuProbe,
    kMtuAck,
    kOther,  // served by the codec, handled by no receiver
};
constexpr uint32_t kPduTypeCount = 32;

RxKind KindOf(uint32_t type)
{
    static const std::array<RxKind, kPduTypeCount> kinds = [] {
        std::array<RxKind, kPduTypeCount> k{};
        for (uint32_t t = 0; t < kPduTypeCount; ++t) k[t] = IsServedPduType(t) ? RxKind::kOther : RxKind::kUnserved;
        using EISISPduRows::CodeOf;
        const std::pair<uint32_t, RxKind> rows[] = {
            {CodeOf<EISISHelloL1>(), RxKind::kHelloL1},
            {CodeOf<EISISHelloL2>(), RxKind::kHelloL2},
            {CodeOf<EISISHelloPP>(), RxKind::kHelloPP},
            {CodeOf<EISISLinkStateL1>(), RxKind::kLspL1},
            {CodeOf<EISISLinkStateL2>(), RxKind::kLspL2},
            {CodeOf<EISISMGroupPduL1>(), RxKind::kMgroupLsp},
            {CodeOf<EISISCompleteSequenceL1>(), RxKind::kCsnpL1},
            {CodeOf<EISISCompleteSequenceL2>(), RxKind::kCsnpL2},
            {CodeOf<EL2ISISMGroupCSNPL1>(), RxKind::kMgroupCsnp},
            {CodeOf<EISISPartialSequenceL1>(), RxKind::kPsnpL1},
            {CodeOf<EISISPartialSequenceL2>(), RxKind::kPsnpL2},
            {CodeOf<EISISMGroupPSNPL1>(), RxKind::kMgroupPsnp},
            {CodeOf<EISISMTUProbe>(), RxKind::kMtuProbe},
            {CodeOf<EISISMTUAck>(), RxKind::kMtuAck},
        };
        for (const auto& [code, kind] : rows) {
            if (code < kPduTypeCount) k[code] = kind;
        }
        return k;
    }();
    return type < kPduTypeCount ? kinds[type] : RxKind::kUnserved;
}

bool IsHelloKind(RxKind k) { return k == RxKind::kHelloL1 || k == RxKind::kHelloL2 || k == RxKind::kHelloPP; }
bool IsLspKind(RxKind k) { return k == RxKind::kLspL1 || k == RxKind::kLspL2 || k == RxKind::kMgroupLsp; }

// A run of octets of a PDU that its digest is computed with as zeros.
struct ZeroedSpan {
    uint32_t at;
    uint32_t length;
};

// HMAC-MD5 of `length` octets from `pdu` on, the spans (at most three, by
// offset from `pdu`; they may overlap and reach past the end) read as
// zeros.
void HmacMd5WithZeroedSpans(const unsigned char* pdu, uint32_t length, ZeroedSpan* spans, unsigned count,
                            const std::string& key, unsigned char digest[kDigestLength])
{
    static const unsigned char kZeros[kDigestLength] = {};
    std::sort(spans, spans + count, [](const ZeroedSpan& a, const ZeroedSpan& b) { return a.at < b.at; });
    HmacMd5Context context;
    HmacMd5Begin(context, reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()));
    MD5Context& ctx = context.inner;
    uint32_t at = 0;
    for (unsigned i = 0; i < count && at < length; ++i) {
        const uint32_t from = std::max(spans[i].at, at);
        const auto to =
            static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(spans[i].at) + spans[i].length, length));
        if (from >= to) continue;
        if (from > at) MD5Update(ctx, pdu + at, from - at);
        for (uint32_t z = from; z < to; z += kDigestLength) MD5Update(ctx, kZeros, std::min(kDigestLength, to - z));
        at = to;
    }
    if (at < length) MD5Update(ctx, pdu + at, length - at);
    HmacMd5End(context, digest);
}

EIsisRouterId RouterIdOfMac(const EmProto_EMACAddress& mac)
{
    EIsisRouterId id;
    id.FromBlob(mac.GetBlob());
    return id;
}

}  // namespace

std::string EISISStateMachine::DumpForTrace(const EmProto_EBlob& frame, uint32_t headerOffset)
{
    // Passwords and digests never reach a trace: the value of every
    // authentication CLV (behind its type byte) is shown as zeros.
    EmProto_EBlob shown(frame);
    unsigned char* bytes = shown.GetData();
    const uint64_t size = shown.GetSize();
    if (static_cast<uint64_t>(headerOffset) + 2 > size) return shown.HexDump();
    uint64_t at = static_cast<uint64_t>(headerOffset) + bytes[headerOffset + 1];
    while (at + 2 <= size) {
        const uint32_t type = bytes[at];
        const uint32_t length = bytes[at + 1];
        if (at + 2 + length > size) break;
        if (type == EISISClvRows::CodeOf<EISISClvAuInformation>() && length > 1) std::memset(bytes + at + 3, 0, length - 1);
        at += 2 + length;
    }
    return shown.HexDump();
}

// --- receive entries (the packet layer's thread) --------------------------------------

void EISISStateMachine::OnReceivedFrame(void* engine, const unsigned char* frame, int32_t length,
                                        const unsigned char* sourceMac)
{
    auto* self = static_cast<EISISStateMachine*>(engine);
    if (self == nullptr || frame == nullptr || length < 0 || self->lsdb == nullptr) return;
    const auto size = static_cast<uint32_t>(length);
    // The IS-IS header begins with its intradomain routeing protocol
    // discriminator (ISO 10589 9.1), behind whatever the layer kept.
    const void* at = std::memchr(frame, EISISMessage::kDiscriminator, size);
    auto* event = new ReceivedFrameEvent(kEventReceivedPdu, self->lsdb->GetEventKey(2), self->lsdb->CircuitEventListener(),
                                         kPduPriority, static_cast<int32_t>(self->interfaceLocalId));
    ReceivedFrame& copy = event->frame;
    copy.bytes->Assign(frame, size);
    copy.headerOffset = at != nullptr ? static_cast<uint32_t>(static_cast<const unsigned char*>(at) - frame) : size;
    if (sourceMac != nullptr) copy.sourceMac.FromBytes(sourceMac);
    if (IsHelloKind(KindOf(EISISMessage::PeekPduType(*copy.bytes, copy.headerOffset)))) event->SetQueuePriority(kHelloPriority);
    // Received frames may be dropped when their queue is full.
    event->SetDropPolicy(EStateMachineEvent::kCanBeDropped);
    self->lsdb->PostEngineEvent(event);
}

const EEventDataISIS* EISISStateMachine::AsReceivedFrame(const EEventData& data)
{
    return typeid(data) == typeid(ReceivedFrame) ? static_cast<const ReceivedFrame*>(&data) : nullptr;
}

void EISISStateMachine::OnReceivedTrillData(void* engine, const unsigned char* frame, int32_t length,
                                            const unsigned char* sourceMac)
{
    auto* self = static_cast<EISISStateMachine*>(engine);
    if (self == nullptr || frame == nullptr || length < 0) return;
    auto* record = new ReceivedTrillFrame;
    record->frame.bytes.Assign(frame, static_cast<unsigned>(length));
    record->frame.arrivalMs = EGetTickCount();
    if (sourceMac != nullptr) std::memcpy(record->frame.outerSource, sourceMac, sizeof record->frame.outerSource);
    self->PostPacketEvent(kEventReceivedPdu,
                          new EEventDataISIS(EISISEventObjectRef(record), static_cast<int32_t>(self->interfaceLocalId)),
                          false);
}

void EISISStateMachine::PostPacketEvent(uint16_t type, EEventData* data, bool hello)
{
    if (lsdb == nullptr) {
        delete data;
        return;
    }
    auto* event = new EStateMachineEvent(type, lsdb->GetEventKey(2), lsdb->CircuitEventListener(), 0, data,
                                         hello ? kHelloPriority : kPduPriority);
    // Received frames may be dropped when their queue is full.
    event->SetDropPolicy(EStateMachineEvent::kCanBeDropped);
    lsdb->PostEngineEvent(event);
}

// --- demultiplexing (the dispatcher thread) ---------------------------------------------

void EISISReceivedClvs::Index(const EISISMessage& pdu)
{
    // The codes of the slots, in the order of Slot().
    static const std::array<uint32_t, kSlots> kCodes = {
        EISISClvRows::CodeOf<EISISClvAreaAddresses>(),     EISISClvRows::CodeOf<EISISClvProtocolSupported>(),
        EISISClvRows::CodeOf<EISISClvInstanceIdentifier>(), EISISClvRows::CodeOf<EISISClvAuInformation>(),
        EISISClvRows::CodeOf<EISISClvRestart>(),           EISISClvRows::CodeOf<EISISClvP2PThreeWayAdj>(),
        EISISClvRows::CodeOf<EISISClvIpInterfaceAddress>(), EISISClvRows::CodeOf<EISISClvIpv6InterfaceAddress>(),
    };
    // Each code's slot (kSlots for none), read once per CLV instead of a
    // search through the codes.
    static const std::array<uint8_t, 256> kSlotOfCode = [] {
        std::array<uint8_t, 256> slots{};
        slots.fill(static_cast<uint8_t>(kSlots));
        // The first slot of a code, should two ever share one.
        for (unsigned s = kSlots; s-- > 0;) {
            if (kCodes[s] < slots.size()) slots[kCodes[s]] = static_cast<uint8_t>(s);
        }
        return slots;
    }();
    m_first.fill(nullptr);
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        const uint32_t type = clv->GetType();
        if (type >= kSlotOfCode.size()) {
            // A code beyond the table's is searched for.
            for (unsigned s = 0; s < kSlots; ++s) {
                if (kCodes[s] == type && m_first[s] == nullptr) m_first[s] = clv.Get();
            }
            continue;
        }
        const unsigned s = kSlotOfCode[type];
        // The first of its code, as FindClv answers.
        if (s < kSlots && m_first[s] == nullptr) m_first[s] = clv.Get();
    }
    m_pdu = &pdu;
}

void EISISStateMachine::ReceivePacket(const EEventDataISIS& payload)
{
    // Both kinds of payload are final: their type is read off the object,
    // not searched.
    if (typeid(payload) != typeid(ReceivedFrame)) {
        EISISEventObject* object = payload.GetObjectRef().Get();
        if (object != nullptr && typeid(*object) == typeid(ReceivedTrillFrame) && trillDataChannel != nullptr) {
            trillDataChannel->ReceiveFrame(static_cast<ReceivedTrillFrame*>(object)->frame);
        }
        return;
    }
    // The channel's level is read once for the PDU: its checks and its
    // receiver ask it a dozen times, mostly to learn that nothing is
    // written.
    struct TraceLevelScope {
        int& level;
        int before;
        ~TraceLevelScope() { level = before; }
    } traceLevelScope{pduTraceLevel, pduTraceLevel};
    if (trace != nullptr) pduTraceLevel = trace->GetLevel();
    const auto& received = static_cast<const ReceivedFrame&>(payload);
    const EmProto_EBlob& bytes = *received.bytes;
    const uint32_t offset = received.headerOffset;
    const uint32_t type = EISISMessage::PeekPduType(bytes, offset);
    const RxKind kind = KindOf(type);
    if (offset + 5 <= bytes.GetSize() && kind == RxKind::kUnserved) {
        AddToIsisStatList(linkStats, kLinkUnknownReceived, 1);
        if (IsTraceOn(EISISTraceLevel::kPdu)) TraceText(EISISTraceLevel::kPdu, " Received Unknown PDU Code " + std::to_string(type) + "\n");
        return;
    }
    // Layer-2 emulations read more of their hellos than the PDU holds:
    // only the base protocol's take a repeat's earlier decode.
    const int mode = GetEmulationMode();
    const bool keepsHellos = IsHelloKind(kind) && mode == EISISServer::kModeIsis;
    std::unique_ptr<EISISMessage> pdu;
    const EISISNeighbor* repeatOf = nullptr;
    if (keepsHellos) pdu = TakeRepeatHello(bytes, offset, received.sourceMac, repeatOf);
    if (pdu == nullptr) {
        // An LSP's block may keep its CLV octets where they arrived, in the
        // frame's buffer, on the terms by which the LSP keeps its octets
        // there (below): the block then holds the buffer.
        EISISSharedOctets* lender = nullptr;
        if (IsLspKind(kind) && SharesFrameBuffer(bytes, offset)) lender = received.buffer;
        pdu = EISISMessage::CreateFromBlob(bytes, offset, received.sourceMac, nullptr, lender);
    }
    if (pdu == nullptr) {
        TraceText(EISISTraceLevel::kStartStop, "Received corrupt ISIS Packet\n");
        if (IsTraceOn(EISISTraceLevel::kState)) TraceText(EISISTraceLevel::kState, DumpForTrace(bytes, offset));
        return;
    }
    if (pdu->GetPduLengthField() < kShortestPdu) {
        if (IsTraceOn(EISISTraceLevel::kPdu)) {
            TraceText(EISISTraceLevel::kPdu, "Received ISIS Packet with corrupted PDU Length:\n" +
                                                 DumpForTrace(bytes, offset) + "\n\t--EndPacket\n");
        }
        return;
    }
    if (IsTraceOn(EISISTraceLevel::kDetail)) {
        TraceText(EISISTraceLevel::kDetail,
                  "Received ISIS Packet:\n" + DumpForTrace(bytes, offset) + "\n\t--EndPacket\n");
    }
    if (!CheckAuthentication(*pdu, bytes, offset)) return;

    // An LSP is shared with the database, which may store it; it keeps the
    // octets of the PDU (not the padding of a short frame) for flooding it
    // unchanged. One with a bad checksum is not passed on as it came.
    EmProto_ECountedRef<EISISBaseLinkState> lsp;
    if (IsLspKind(kind)) {
        auto* taken = static_cast<EISISBaseLinkState*>(pdu.release());
        const uint32_t length = std::min<uint32_t>(taken->GetPduLengthField(), bytes.GetSize() - offset);
        if (!taken->HasChecksumError()) {
            // They stay in the frame's buffer, which the LSP then holds,
            // unless that buffer is much larger than they are (one that
            // once took a jumbo frame, which a short LSP would pin for as
            // long as it is stored): then they are copied.
            const unsigned char* octets = bytes.GetData() + offset;
            if (SharesFrameBuffer(bytes, offset)) {
                taken->ShareReceivedOctets(octets, length, *received.buffer);
            } else {
                taken->KeepReceivedOctets(octets, length);
            }
        }
        lsp = EmProto_ECountedRef<EISISBaseLinkState>(taken);
    }
    const EISISMessage& handled = lsp.Get() != nullptr ? static_cast<const EISISMessage&>(*lsp.Get()) : *pdu;
    // A hello's checks and adjacency read most of its few CLVs: from one
    // walk (an LSP's two lookups walk less than its index would). The
    // index goes before the PDU does.
    if (IsHelloKind(kind)) receivedClvs.Index(handled);
    struct IndexScope {
        EISISReceivedClvs& index;
        int& mode;
        int before;
        ~IndexScope()
        {
            index.Clear();
            mode = before;
        }
    } indexScope{receivedClvs, receivingMode, receivingMode};
    receivingMode = mode;
    helloSender = nullptr;
    switch (kind) {
    case RxKind::kHelloL1:
    case RxKind::kHelloL2:
    case RxKind::kHelloPP: ReceiveHello(static_cast<const EISISBaseHello&>(*pdu)); break;
    case RxKind::kLspL1:
    case RxKind::kLspL2:
    case RxKind::kMgroupLsp: ReceiveLsp(lsp, kind == RxKind::kMgroupLsp); break;
    case RxKind::kCsnpL1:
    case RxKind::kCsnpL2:
    case RxKind::kMgroupCsnp:
        ReceiveCsnp(static_cast<EISISBaseCompleteSequence&>(*pdu), kind == RxKind::kMgroupCsnp);
        break;
    case RxKind::kPsnpL1:
    case RxKind::kPsnpL2:
    case RxKind::kMgroupPsnp:
        ReceivePsnp(static_cast<EISISBasePartialSequence&>(*pdu), kind == RxKind::kMgroupPsnp);
        break;
    case RxKind::kMtuProbe: ReplyToMtuProbe(static_cast<EISISMTUProbe&>(*pdu)); break;
    case RxKind::kMtuAck: ProcessMtuAck(static_cast<EISISMTUAck&>(*pdu)); break;
    default: break;
    }
    // Counted after its receiver ran, so that a hello that made the record
    // counts too: an accepted hello names the record it found or made.
    EISISNeighbor* sender = helloSender;
    if (sender == nullptr) {
        NeighbourList::iterator it = FindNeighbour(handled.GetSourceMACAddress());
        if (it != neighbours.end()) sender = it->get();
    }
    if (sender == nullptr) return;
    CountReceived(handled, static_cast<unsigned>(kind), *sender);
    if (keepsHellos) KeepLastHello(*sender, bytes, offset, std::move(pdu), repeatOf);
}

std::unique_ptr<EISISMessage> EISISStateMachine::TakeRepeatHello(const EmProto_EBlob& frame, uint32_t headerOffset,
                                                                 const EIsisRouterId& sourceMac,
                                                                 const EISISNeighbor*& from)
{
    NeighbourList::iterator it = FindNeighbour(sourceMac);
    if (it == neighbours.end()) return nullptr;
    EISISNeighbor::LastHello& last = (*it)->lastHello;
    if (last.pdu == nullptr || last.headerOffset != headerOffset || !(last.pdu->GetSourceMACAddress() == sourceMac) ||
        !(last.frame == frame)) {
        return nullptr;
    }
    from = it->get();
    return std::move(last.pdu);
}

void EISISStateMachine::KeepLastHello(EISISNeighbor& sender, const EmProto_EBlob& frame, uint32_t headerOffset,
                                      std::unique_ptr<EISISMessage> pdu, const EISISNeighbor* from)
{
    EISISNeighbor::LastHello& last = sender.lastHello;
    // A record that gave the PDU holds its octets already. (One made at
    // the same address after that record went holds none, and so matches
    // no frame.)
    if (&sender != from) {
        last.frame.Assign(frame);
        last.headerOffset = headerOffset;
    }
    last.pdu = std::move(pdu);
}

bool EISISStateMachine::CheckAuthentication(const EISISMessage& pdu, const EmProto_EBlob& received,
                                            uint32_t headerOffset)
{
    if (skipAuthentication) return true;
    // Without HMAC-MD5 asked anywhere, only a digest in the PDU is checked.
    constexpr auto kHmacMd5 = static_cast<uint32_t>(EISISAuthSettings::kHmacMd5);
    if (static_cast<uint32_t>(interfaceConfig.GetAuthType()) != kHmacMd5 && areaAuthType != kHmacMd5 &&
        domainAuthType != kHmacMd5 && pdu.GetDigestPosition() <= 0) {
        return true;
    }
    const uint32_t type = pdu.GetPduType();
    uint32_t authType = 0;
    const std::string* key = nullptr;
    // Hellos take the circuit's authentication, the other PDUs of the base
    // protocol their level's: the area's (level 1) or the domain's.
    const RxKind kind = KindOf(type);
    const EISISPduRows::PduRow* row = EISISPduRows::Find(type);
    if (IsHelloKind(kind)) {
        authType = static_cast<uint32_t>(interfaceConfig.GetAuthType());
        key = &interfaceConfig.GetAuthKey();
    } else if (row != nullptr && row->standard && row->level == 1) {
        authType = areaAuthType;
        key = &areaPassword;
    } else if (row != nullptr && row->standard && row->level == 2) {
        authType = domainAuthType;
        key = &domainPassword;
    }
    const int32_t digestAt = pdu.GetDigestPosition();
    if (authType != EISISAuthSettings::kHmacMd5 && digestAt <= 0) return true;
    auto refuse = [&](const char* what) {
        if (IsTraceOn(EISISTraceLevel::kRefused)) {
            TraceText(EISISTraceLevel::kRefused, std::string(what) + ": Packet[Type=" + std::to_string(type) +
                                                     "] Rejected.\n");
        }
        return false;
    };
    if (authType != EISISAuthSettings::kHmacMd5) return refuse("Unwanted MD5 Authentication-TLV Found");
    const uint64_t size = received.GetSize();
    if (digestAt <= 0 || static_cast<uint64_t>(digestAt) + kDigestLength > size) {
        return refuse("MD5 Authentication-TLV Not Found");
    }
    // The digest covers the PDU as its length gives it, not the padding a
    // short frame carries behind it, and is computed with the digest's own
    // octets zero. An LSP's is computed with its remaining lifetime and
    // checksum zero too, so that it survives ageing and re-filling. The
    // frame is read in place: the zeroed fields are skipped, not copied.
    uint32_t length = static_cast<uint32_t>(size) - headerOffset;
    if (pdu.GetPduLengthField() < length) length = pdu.GetPduLengthField();
    ZeroedSpan zeroed[3];
    unsigned spans = 0;
    if ((kind == RxKind::kLspL1 || kind == RxKind::kLspL2) && headerOffset + kLspChecksumOffset + 2 <= size) {
        zeroed[spans++] = {kLspLifetimeOffset, 2};
        zeroed[spans++] = {kLspChecksumOffset, 2};
    }
    if (static_cast<uint32_t>(digestAt) >= headerOffset) {
        zeroed[spans++] = {static_cast<uint32_t>(digestAt) - headerOffset, kDigestLength};
    }
    const unsigned char* bytes = received.GetData();
    unsigned char computed[kDigestLength];
    HmacMd5WithZeroedSpans(bytes + headerOffset, length, zeroed, spans, *key, computed);
    if (IsTraceOn(EISISTraceLevel::kDetail)) {
        TraceText(EISISTraceLevel::kDetail, "ISIS-Start Offset:" + std::to_string(headerOffset) +
                                    " MD5-Digest Offset:" + std::to_string(digestAt) + "\n");
    }
    if (std::memcmp(bytes + digestAt, computed, kDigestLength) == 0) {
        if (IsTraceOn(EISISTraceLevel::kDetail)) {
            TraceText(EISISTraceLevel::kDetail,
                      "MD5-Authentication Passed: Packet[Type=" + std::to_string(type) + "] Accepted.\n");
        }
        return true;
    }
    return refuse("MD5-Authentication Failed");
}

// --- per-neighbour counts ------------------------------------------------------------------

void EISISStateMachine::CountReceived(const EISISMessage& pdu, unsigned rxKind, EISISNeighbor& neighbour)
{
    using Port = IsisPortStatsNode;
    using Nbr = IsisNeighbourStatsNode;
    namespace S = EISISInterfaceStat;
    // The engine gives its neighbours their nodes (AddNeighbour), of this
    // kind only.
    auto* node = static_cast<IsisNeighbourStatsNode*>(neighbour.statsNode.get());
    int portIndex = -1;
    int nbrIndex = -1;
    int ifIndexStat = -1;
    const auto kind = static_cast<RxKind>(rxKind);
    const bool p2p = networkType == kNetworkPointToPoint;
    if (level == 1) {
        switch (kind) {
        case RxKind::kHelloL1:
            if (!p2p) {
                portIndex = Port::kL1HellosRx, nbrIndex = Nbr::kL1HellosRx, ifIndexStat = S::kL1HellosRx;
                break;
            }
            [[fallthrough]];
        case RxKind::kHelloPP:
            portIndex = Port::kL1PointToPointHellosRx, nbrIndex = Nbr::kL1PointToPointHellosRx;
            ifIndexStat = S::kL1PointToPointHellosRx;
            break;
        case RxKind::kLspL1: portIndex = Port::kL1LspRx, nbrIndex = Nbr::kL1LspRx, ifIndexStat = S::kL1LspRx; break;
        case RxKind::kMgroupLsp:
            portIndex = Port::kMgroupLspRx, nbrIndex = Nbr::kMgroupLspRx, ifIndexStat = S::kMgroupPduRx;
            break;
        case RxKind::kMgroupCsnp:
            portIndex = Port::kMgroupCsnpRx, nbrIndex = Nbr::kMgroupCsnpRx, ifIndexStat = S::kMgroupCsnpRx;
            break;
        case RxKind::kCsnpL1: portIndex = Port::kL1CsnpRx, nbrIndex = Nbr::kL1CsnpRx, ifIndexStat = S::kL1CsnpRx; break;
        case RxKind::kPsnpL1: portIndex = Port::kL1PsnpRx, nbrIndex = Nbr::kL1PsnpRx, ifIndexStat = S::kL1PsnpRx; break;
        case RxKind::kMgroupPsnp:
            portIndex = Port::kMgroupPsnpRx, nbrIndex = Nbr::kMgroupPsnpRx, ifIndexStat = S::kMgroupPsnpRx;
            break;
        default: return;
        }
    } else {
        switch (kind) {
        case RxKind::kHelloL2:
            if (!p2p) {
                portIndex = Port::kL2HellosRx, nbrIndex = Nbr::kL2HellosRx, ifIndexStat = S::kL2HellosRx;
                break;
            }
            [[fallthrough]];
        case RxKind::kHelloPP:
            portIndex = Port::kL2PointToPointHellosRx, nbrIndex = Nbr::kL2PointToPointHellosRx;
            ifIndexStat = S::kL2PointToPointHellosRx;
            break;
        case RxKind::kLspL2: portIndex = Port::kL2LspRx, nbrIndex = Nbr::kL2LspRx, ifIndexStat = S::kL2LspRx; break;
        case RxKind::kCsnpL2: portIndex = Port::kL2CsnpRx, nbrIndex = Nbr::kL2CsnpRx, ifIndexStat = S::kL2CsnpRx; break;
        case RxKind::kPsnpL2: portIndex = Port::kL2PsnpRx, nbrIndex = Nbr::kL2PsnpRx, ifIndexStat = S::kL2PsnpRx; break;
        default: return;
        }
    }
    AddPortNodeCount(portIndex, 1);
    if (node != nullptr) node->AddToCounter(nbrIndex, 1);
    AddToStatistic(ifIndexStat, 1);
    const bool mgroup = kind == RxKind::kMgroupLsp;
    if (mgroup || (kind == RxKind::kLspL1 && GetEmulationMode() == EISISServer::kModeTrill)) {
        CountGroupRecordsReceived(static_cast<const EISISBaseLinkState&>(pdu), mgroup, node);
    }
}

void EISISStateMachine::CountGroupRecordsReceived(const EISISBaseLinkState& pdu, bool mgroup,
                                                  IsisNeighbourStatsNode* node)
{
    const EISISGroupRecordCounts counts = CountGroupRecords(pdu, !mgroup);
    AddPortNodeCount(IsisPortStatsNode::kUnicastMacRecordsRx, counts.unicastMacs);
    AddPortNodeCount(IsisPortStatsNode::kMacGroupRecordsRx, counts.macGroups);
    AddPortNodeCount(IsisPortStatsNode::kIpv4GroupRecordsRx, counts.ipv4Groups);
    AddPortNodeCount(IsisPortStatsNode::kIpv6GroupRecordsRx, counts.ipv6Groups);
    if (node != nullptr && node->GetLevel() == 1) {
        node->AddToCounter(IsisNeighbourStatsNode::kUnicastMacRecordsRx, counts.unicastMacs);
        node->AddToCounter(IsisNeighbourStatsNode::kMacGroupRecordsRx, counts.macGroups);
        node->AddToCounter(IsisNeighbourStatsNode::kIpv4GroupRecordsRx, counts.ipv4Groups);
        node->AddToCounter(IsisNeighbourStatsNode::kIpv6GroupRecordsRx, counts.ipv6Groups);
    }
    AddToStatistic(EISISInterfaceStat::kUnicastMacRecordsRx, counts.unicastMacs);
    AddToStatistic(EISISInterfaceStat::kMacGroupRecordsRx, counts.macGroups);
    AddToStatistic(EISISInterfaceStat::kIpv4GroupRecordsRx, counts.ipv4Groups);
    AddToStatistic(EISISInterfaceStat::kIpv6GroupRecordsRx, counts.ipv6Groups);
}

// --- sending ----------------------------------------------------------------------------------

EIsisRouterId EISISStateMachine::GetDestination(const EISISMessage& pdu) const
{
    const int mode = GetEmulationMode();
    const EISISGlobalSettings settings = services != nullptr ? services->GetGlobalSettings() : EISISGlobalSettings();
    const bool instances = mode == EISISServer::kModeIsis && UsesInstanceIdentifiers();
    const uint32_t type = pdu.GetPduType();
    if (IsOneOf<EISISHelloL2, EISISLinkStateL2, EISISCompleteSequenceL2, EISISPartialSequenceL2>(type)) {
        return instances ? kInstanceL2 : EISISMessage::AllL2IS();
    }
    if (IsOneOf<EISISHelloPP>(type)) {
        EIsisRouterId to;
        if (mode == EISISServer::kModeDce || mode == EISISServer::kModeTrill) {
            to = RouterIdOfMac(settings.trillMac);
        } else if (mode == EISISServer::kModeSpb) {
            to = RouterIdOfMac(settings.spbPointToPointMac);
        } else if (instances) {
            to = static_cast<const EISISBaseHello&>(pdu).GetCircuitType() == 1 ? kInstanceL1 : kInstanceL2;
        } else {
            to = EISISMessage::AllIS();
        }
        if (settings.unicastPointToPointHellos && !neighbours.empty()) to = neighbours.front()->GetSnpa();
        return to;
    }
    if (IsOneOf<EISISMGroupPduL1, EL2ISISMGroupCSNPL1, EISISMGroupPSNPL1>(type)) return RouterIdOfMac(settings.dceMac);
    if (IsOneOf<EISISHelloL1, EISISLinkStateL1, EISISMTUProbe, EISISCompleteSequenceL1, EISISPartialSequenceL1,
                EISISMTUAck>(type)) {
        switch (mode) {
        case EISISServer::kModeDce: return RouterIdOfMac(settings.dceMac);
        case EISISServer::kModeSpb: return RouterIdOfMac(settings.spbMac);
        case EISISServer::kModeTrill: return RouterIdOfMac(settings.trillMac);
        default: return instances ? kInstanceL1 : EISISMessage::AllL1IS();
        }
    }
    return EIsisRouterId();
}

bool EISISStateMachine::Send(EIsisLSP& lsp)
{
    EISISBaseLinkState* pdu = lsp.GetPdu();
    return pdu != nullptr && Send(*pdu);
}

bool EISISStateMachine::Send(EISISMessage& pdu)
{
    if (interfaceName.empty()) {
        TraceText(EISISTraceLevel::kState, "Interface Down. Packet is not sent\n");
        return false;
    }
    return SendFrame(pdu, GetDestination(pdu));
}

bool EISISStateMachine::SendFrame(EISISMessage& pdu, const EIsisRouterId& destination)
{
    EmProto_EBlob frame;
    frame.SetCapacity(pdu.GetPduLength(), false);
    // An LSP's send settles what its report list waits for and counts the
    // routes of tracked ranges it carries.
    auto* lsp = lsdb != nullptr ? dynamic_cast<EISISBaseLinkState*>(&pdu) : nullptr;
    EISISTrackingReport report;
    if (lsp != nullptr && lsp->WriteReceivedOctets(frame)) {
        // Another system's LSP leaves as it arrived.
    } else if (lsp != nullptr) {
        lsp->ReportTracking(lsdb->PendingTrackingRanges(), report);
        lsp->EncodeWithTracking(frame, 0, &report);
    } else {
        pdu.Encode(frame, 0);
    }
    const EmProto_EMACAddress to = destination.ToMACAddress();
    bool status = false;
    if (port != nullptr) {
        const int mode = GetEmulationMode();
        if (mode == EISISServer::kModeDce || mode == EISISServer::kModeTrill) {
            status = port->SendLayer2Frame(socket, hardwareType, ifIndex, static_cast<int32_t>(mtu), frame, to, nullptr,
                                           GetProtocolHandler());
        } else {
            status = port->SendIsisFrame(socket, hardwareType, ifIndex, static_cast<int32_t>(mtu), frame, to, nullptr,
                                         GetProtocolHandler());
        }
    }
    if (trace != nullptr && trace->IsLevelEnabled(EISISTraceLevel::kDetail)) {
        std::ostringstream text;
        text << "Send Info: Socket = " << socket << " HWType= " << hardwareType << " Index = " << ifIndex
             << " MTU = " << mtu << " DestMac = " << to.ToString() << " Length = " << frame.GetSize()
             << " Send Status = " << status << " Packet Hex Dump:\n"
             << DumpForTrace(frame, 0) << "\n\t----EndPacket\n";
        trace->TraceString(EISISTraceLevel::kDetail, text.str());
    }
    if (report.changed) lsdb->ProcessTrackingReport(*this, report);
    return status;
}

// --- MTU probes (TRILL, RFC 7177 4) ------------------------------------------------------------

bool EISISStateMachine::ReplyToMtuProbe(EISISMTUProbe& probe)
{
    EISISMTUAck ack;
    ack.probeId = probe.probeId;
    ack.probeSourceId = probe.probeSourceId;
    if (lsdb != nullptr) ack.ackSourceId = lsdb->OwnSystemId();
    // The same length as the probe, so the prober learns that frames of
    // its size pass; a last octet no CLV can fill stays missing.
    ack.PadToLength(static_cast<int>(probe.GetDecodedLength()));
    return Send(ack);
}
