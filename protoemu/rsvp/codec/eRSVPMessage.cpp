#include "eRSVPMessage.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "eProtocolName.h"
#include "eRSVPCodecSupport.h"
#include "eRSVPMessageView.h"
#include "eThreadBlockCache.h"
#include "eRSVPObjSession.h"

namespace ERSVP {

namespace {

// Common header fields (RFC 2205, section 3.1.1).
constexpr uint32_t kOffsetVersionFlags = 0;
constexpr uint32_t kOffsetType = 1;
constexpr uint32_t kOffsetChecksum = 2;
constexpr uint32_t kOffsetTTL = 4;
constexpr uint32_t kOffsetLength = 6;

// An object header whose length is below this has no body word: the
// message walkers stop at it.
constexpr uint16_t kMinWalkedObjectLength = 5;

// Calls `visit` (offset, length, class, C-Type) for each object header of
// the message's body while at least `headerRoom` bytes are left at it,
// until `visit` answers true or a header too short to step over is met.
template <class Visit>
void WalkObjectHeaders(const Wire::EWireReader& r, uint32_t headerRoom, Visit visit)
{
    uint64_t at = Message::kHeaderLength;
    while (r.HasAt(at, headerRoom)) {
        uint16_t length = 0;
        uint8_t classNum = 0;
        uint8_t cType = 0;
        r.PeekU16(at, length);
        r.PeekU8(at + 2, classNum);
        r.PeekU8(at + 3, cType);
        if (length < kMinWalkedObjectLength) return;
        if (visit(static_cast<uint32_t>(at), length, classNum, cType)) return;
        at += length;
    }
}

// The sum of the bytes as 16-bit words in the host's order, an odd last
// byte the first half of its word, not yet folded. Words are taken as the
// two halves of 32-bit ones, each added whole into 64-bit lanes: 2^32 is 1
// modulo 0xFFFF, and no lane can overflow below 2^32 additions. The sum is
// 0 only when every byte is.
#if defined(__x86_64__)
// 32 bytes a step on the 256-bit unit, where the processor has one: the
// 64-bit lanes of the sum; the caller takes what is left.
__attribute__((target("avx2"))) std::size_t WideWordSums(const unsigned char* p, std::size_t n, uint64_t& sum)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = zero;
    __m256i b = zero;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
        a = _mm256_add_epi64(a, _mm256_add_epi64(_mm256_unpacklo_epi32(x, zero), _mm256_unpackhi_epi32(x, zero)));
        b = _mm256_add_epi64(b, _mm256_add_epi64(_mm256_unpacklo_epi32(y, zero), _mm256_unpackhi_epi32(y, zero)));
    }
    if (i + 32 <= n) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        a = _mm256_add_epi64(a, _mm256_add_epi64(_mm256_unpacklo_epi32(x, zero), _mm256_unpackhi_epi32(x, zero)));
        i += 32;
    }
    a = _mm256_add_epi64(a, b);
    const __m128i t = _mm_add_epi64(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    sum += static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_add_epi64(t, _mm_unpackhi_epi64(t, t))));
    return i;
}

bool HasWideWordSums()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

uint64_t NativeWordSum(const unsigned char* p, std::size_t n)
{
    uint64_t sum = 0;
    std::size_t i = 0;
#if defined(__x86_64__)
    if (n >= 64 && HasWideWordSums()) i = WideWordSums(p, n, sum);
    // 16 bytes a step on the 128-bit unit every x86-64 has.
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        lanes = _mm_add_epi64(lanes, _mm_add_epi64(_mm_unpacklo_epi32(x, zero), _mm_unpackhi_epi32(x, zero)));
    }
    sum += static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_add_epi64(lanes, _mm_unpackhi_epi64(lanes, lanes))));
    // Fewer than 16 bytes are left: each step below is taken once at most.
    if (i + 8 <= n) {
#else
    for (; i + 8 <= n;) {
#endif
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        sum += (word & 0xFFFFFFFFu) + (word >> 32);
        i += 8;
    }
    if (i + 4 <= n) {
        uint32_t word;
        std::memcpy(&word, p + i, sizeof word);
        sum += (word & 0xFFFFu) + (word >> 16);
        i += 4;
    }
    if (i + 2 <= n) {
        uint16_t word;
        std::memcpy(&word, p + i, sizeof word);
        sum += word;
        i += 2;
    }
    if (i < n) {
        // The last byte is the high half of its big-endian word.
        sum += std::endian::native == std::endian::little ? uint64_t{p[i]} : uint64_t{p[i]} << 8;
    }
    return sum;
}

// The folded sum of the bytes as big-endian 16-bit words, an odd last byte
// the first half of its word: the native-order sum folded, then swapped
// back (RFC 1071, section 2 (B)). Over bytes just written, as the encoders
// sum a body: one pass of whole 32-byte steps, the whole words left in one
// masked load, then at most three bytes.
#if defined(__x86_64__)
__attribute__((target("avx2"))) uint64_t WideBodySum(const unsigned char* p, std::size_t n)
{
    uint64_t sum = 0;
    std::size_t i = WideWordSums(p, n, sum);
    // Fewer than 32 bytes are left: their whole 32-bit words by one load
    // that touches none of the bytes past them (masked lanes read nothing).
    const __m256i zero = _mm256_setzero_si256();
    const std::size_t words = (n - i) / 4;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(words)), lanes);
    const __m256i t = _mm256_maskload_epi32(reinterpret_cast<const int*>(p + i), mask);
    const __m256i a = _mm256_add_epi64(_mm256_unpacklo_epi32(t, zero), _mm256_unpackhi_epi32(t, zero));
    const __m128i h = _mm_add_epi64(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    sum += static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_add_epi64(h, _mm_unpackhi_epi64(h, h))));
    i += words * 4;
    if (i + 2 <= n) {
        uint16_t word;
        std::memcpy(&word, p + i, sizeof word);
        sum += word;
        i += 2;
    }
    if (i < n) sum += p[i];  // the high half of its big-endian word, little-endian here
    return sum;
}
#endif

uint64_t BigEndianBodySum(const unsigned char* p, std::size_t n)
{
    uint64_t folded;
#if defined(__x86_64__)
    folded = HasWideWordSums() ? WideBodySum(p, n) : NativeWordSum(p, n);
#else
    folded = NativeWordSum(p, n);
#endif
    while ((folded >> 16) != 0) folded = (folded & 0xFFFF) + (folded >> 16);
    if constexpr (std::endian::native == std::endian::little) {
        folded = ((folded & 0xFF) << 8) | (folded >> 8);
    }
    return folded;
}

}  // namespace

// --- construction ----------------------------------------------------------------------

namespace {

struct RsvpMessageBlocks;
using DroppedBlocks = EmProto_eHal::ThreadBlockCache<RsvpMessageBlocks, 4>;

}  // namespace

void* Message::operator new(std::size_t size)
{
    std::size_t kept = 0;
    void* block = DroppedBlocks::Take(size, size, kept);
    return block != nullptr ? block : ::operator new(size);
}

void Message::operator delete(void* block, std::size_t size) noexcept
{
    if (!DroppedBlocks::Keep(block, size)) ::operator delete(block);
}

Message::Message(const Message& other)
{
    *this = other;
}

Message& Message::operator=(const Message& other)
{
    if (this == &other) return *this;
    const bool builtLocally = m_builtLocally;
    MessageFields::operator=(other);
    m_builtLocally = builtLocally;
    m_received = nullptr;
    if (const ReceivedBody* received = other.m_received) {
        // The copy outlives the view: it takes the body and the index, their
        // offsets counted from the body.
        m_rawBody.Assign(received->bytes->GetData() + received->base, m_bodyLength);
        m_index = *received->index;
        for (IndexRecord& record : m_index) record.offset -= received->base;
    }
    ObjMessageId::AssignCopy(m_messageId, other.m_messageId.get());
    CopyCustomObjects(other.m_customObjects);
    return *this;
}

void Message::SetUnknownObject(bool unknownClass, bool unknownCType, uint8_t classNum, uint8_t cType)
{
    m_unknownClass = unknownClass;
    m_unknownCType = unknownCType;
    m_unknownClassNum = classNum;
    m_unknownCTypeValue = cType;
}

// --- encoding --------------------------------------------------------------------------

uint32_t Message::Encode(EmProto_EBlob& blob, uint32_t pos)
{
    // The list keeps its room from one encode to the next: a message sent
    // again (refreshes) takes no allocation for it.
    ObjectRefs& objects = m_transmit;
    objects.clear();
    objects.reserve(32);
    if (!GetObjects(objects)) return 0;
    // A blob written again (a refresh into the blob of the last one) mostly
    // has the room already: the objects go straight in, each counting its
    // own length, with no pass over them for the total first. When the room
    // is too small or the message too long, the size goes back and the
    // message is measured first.
    const unsigned before = blob.GetSize();
    if (pos >= before && pos < blob.GetCapacity()) {
        const uint32_t length = EncodeObjects(blob, pos, objects);
        if (length <= blob.GetCapacity() - pos && length <= kMaxLength && pos + length <= blob.GetSize()) {
            return FinishEncodeInRoom(blob, pos, length);
        }
        if (length <= blob.GetCapacity() - pos && length <= kMaxLength) return FinishEncode(blob, pos, length);
        blob.SetUsedSize(before);
    }
    uint64_t total = kHeaderLength;
    for (const Object* object : objects) total += object->GetLength();
    if (total > kMaxLength || uint64_t{pos} + total > UINT32_MAX) return 0;
    const uint64_t end = uint64_t{pos} + total;
    if (end != blob.GetSize()) blob.SetCapacity(static_cast<unsigned>(end), true);
    return FinishEncode(blob, pos, EncodeObjects(blob, pos, objects));
}

namespace {

// The header bytes that fit, one by one (a blob too small for the whole
// header), kept out of the encoders' usual path.
[[gnu::cold]] [[gnu::noinline]] void PutCommonHeaderBytes(EmProto_EBlob& blob, uint32_t pos, unsigned char first,
                                                          uint8_t type, uint8_t ttl)
{
    const unsigned char header[Message::kHeaderLength] = {first, type, 0, 0, ttl, 0, 0, 0};
    for (uint32_t i = 0; i < Message::kHeaderLength; ++i) EmProto_Wire::Put8(blob, int64_t{pos} + i, header[i]);
}

// The common header with its length and checksum zero.
[[gnu::always_inline]] inline void PutCommonHeader(EmProto_EBlob& blob, uint32_t pos, uint8_t flags, uint8_t type,
                                                   uint8_t ttl)
{
    const unsigned char first = static_cast<unsigned char>((Message::kVersion << 4) | (flags & 0x0F));
    if (unsigned char* p = Wire::Room(blob, pos, Message::kHeaderLength)) [[likely]] {
        // Each field stored where it goes: a header built beside them and
        // copied over would be loaded whole right after its narrow stores.
        p[0] = first;
        p[1] = type;
        EmProto_Wire::Store16(p + kOffsetLength, 0);
        p[kOffsetTTL] = ttl;
        p[kOffsetTTL + 1] = 0;
        EmProto_Wire::Store16(p + kOffsetChecksum, 0);
        return;
    }
    PutCommonHeaderBytes(blob, pos, first, type, ttl);
}

}  // namespace

void Message::WriteHeader(EmProto_EBlob& blob, uint32_t pos) const
{
    PutCommonHeader(blob, pos, m_flags, m_type, m_ttl);
}

uint32_t Message::EncodeObjects(EmProto_EBlob& blob, uint32_t pos, const ObjectRefs& objects) const
{
    PutCommonHeader(blob, pos, m_flags, m_type, m_ttl);
    uint64_t at = uint64_t{pos} + kHeaderLength;
    for (const Object* object : objects) at += object->Encode(blob, static_cast<uint32_t>(at));
    const uint64_t length = at - pos;
    return length < UINT32_MAX ? static_cast<uint32_t>(length) : UINT32_MAX;
}

uint32_t Message::FinishEncodeInRoom(EmProto_EBlob& blob, uint32_t pos, uint32_t length)
{
    // The whole message lies within the blob's size: the two header fields
    // go in place, and the sum is taken over the written bytes as they are.
    unsigned char* p = blob.GetData() + pos;
    EmProto_Wire::Store16(p + kOffsetLength, static_cast<uint16_t>(length));
    EmProto_Wire::Store16(p + kOffsetChecksum, SumBytes(p, length));
    return length;
}

uint32_t Message::FinishWalkedInRoom(EmProto_EBlob& blob, uint32_t pos, uint32_t length) const
{
    // The header's words are summed as they are made, the objects' bytes
    // as they lie; the header then goes in as one field, over no byte the
    // sum reads.
    unsigned char header[kHeaderLength];
    header[kOffsetVersionFlags] = static_cast<unsigned char>((kVersion << 4) | (m_flags & 0x0F));
    header[kOffsetType] = m_type;
    header[kOffsetTTL] = m_ttl;
    header[kOffsetTTL + 1] = 0;
    EmProto_Wire::Store16(header + kOffsetLength, static_cast<uint16_t>(length));
    uint64_t sum = uint64_t{EmProto_Wire::Load16(header)} + EmProto_Wire::Load16(header + kOffsetTTL) + length;
    unsigned char* p = blob.GetData() + pos;
    sum += BigEndianBodySum(p + kHeaderLength, length - kHeaderLength);
    while ((sum >> 16) != 0) sum = (sum & 0xFFFF) + (sum >> 16);
    EmProto_Wire::Store16(header + kOffsetChecksum, static_cast<uint16_t>(~sum));
    std::memcpy(p, header, kHeaderLength);
    return length;
}

uint32_t Message::FinishEncode(EmProto_EBlob& blob, uint32_t pos, uint32_t length)
{
    EmProto_Wire::Put16(blob, int64_t{pos} + kOffsetLength, static_cast<uint16_t>(length));
    EmProto_Wire::Put16(blob, int64_t{pos} + kOffsetChecksum, Checksum(blob, pos, length));
    return length;
}

uint16_t Message::Checksum(const EmProto_EBlob& blob, uint32_t pos, uint32_t length)
{
    // Bytes the blob does not hold count as zero, and so does the pad byte
    // of an odd length (RFC 1071, section 4.1).
    const Wire::EWireReader r = Wire::Body(blob, pos, length);
    return SumBytes(r.Data(), r.Size());
}

uint16_t Message::SumBytes(const unsigned char* p, std::size_t n)
{
    // The pad byte of an odd length counts as zero. The sum is folded once
    // at the end, which gives the same one's complement sum as folding
    // every carry on the way.
    // The common header's big-endian 16-bit words.
    uint64_t sum = 0;
    std::size_t i = 0;
    if (n >= kHeaderLength) [[likely]] {
        // The whole header: its words but the checksum field.
        sum = uint64_t{EmProto_Wire::Load16(p)} + EmProto_Wire::Load16(p + kOffsetTTL) +
              EmProto_Wire::Load16(p + kOffsetLength);
        i = kHeaderLength;
    } else {
        for (; i + 1 < n; i += 2) sum += (uint32_t{p[i]} << 8) | p[i + 1];
        if (i < n) sum += uint32_t{p[i++]} << 8;
        // The checksum field counts as zero.
        if (n > kOffsetChecksum) sum -= uint32_t{p[kOffsetChecksum]} << 8;
        if (n > kOffsetChecksum + 1) sum -= p[kOffsetChecksum + 1];
    }
    // The body in the host's own order (RFC 1071, section 2 (B): the sum
    // of byte-swapped words is the byte-swapped sum). Folded, it is 0 only
    // for a body of zeros, so adding it swapped back leaves the folded
    // total as the big-endian sum would.
    uint64_t folded = NativeWordSum(p + i, n - i);
    while ((folded >> 16) != 0) folded = (folded & 0xFFFF) + (folded >> 16);
    if constexpr (std::endian::native == std::endian::little) {
        folded = ((folded & 0xFF) << 8) | (folded >> 8);
    }
    sum += folded;
    while ((sum >> 16) != 0) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// --- decoding --------------------------------------------------------------------------

uint32_t Message::Decode(const EmProto_EBlob& blob, uint32_t pos, EmProto_EStringList* trace)
{
    if (Wire::Body(blob, pos, m_bodyLength).Size() < m_bodyLength) {
        if (trace != nullptr) trace->Add("Invalid data size");
        return 0;
    }
    ObjectList objects;
    uint64_t at = pos;
    const uint64_t end = uint64_t{pos} + m_bodyLength;  // what follows is another message's
    while (at < end) {
        std::unique_ptr<Object> object;
        const uint32_t consumed = Object::DecodeObject(blob, static_cast<uint32_t>(at), object, trace);
        if (!object) break;
        // The next object starts where this one's length says, whatever its
        // reader took: a body refused for its length, or fixed fields with
        // more behind them, must not be read again as objects.
        uint16_t length = 0;
        Wire::Body(blob, static_cast<uint32_t>(at)).PeekU16(0, length);
        at += std::max<uint32_t>(consumed, length);
        if (trace != nullptr) trace->Add(object->ToString());
        objects.push_back(std::move(object));
    }
    if (trace != nullptr) trace->Add(ToString());
    if (!SetObjects(objects) && trace != nullptr) trace->Add("Object missing or object order invalid.");
    return static_cast<uint32_t>(std::min(at, end) - pos);
}

uint32_t Message::WalkBody(const unsigned char* bytes, uint32_t length, uint32_t base, ObjectIndex& index)
{
    return Wire::WalkObjects(bytes, length, base, index, [](uint16_t, std::size_t) {});
}

uint32_t Message::IndexBody(const EmProto_EBlob& blob, uint32_t pos, EmProto_EStringList* trace)
{
    m_index.clear();
    m_received = nullptr;
    m_rawBody.SetCapacity(m_bodyLength, false);
    const Wire::EWireReader body = Wire::Body(blob, pos, m_bodyLength);
    if (body.Size() == m_bodyLength) {
        m_rawBody.Assign(body.Data(), m_bodyLength);
    } else {
        m_rawBody.Assign(nullptr, 0);
    }
    if (m_rawBody.GetSize() < m_bodyLength) {
        if (trace != nullptr) trace->Add("Invalid data size");
        m_valid = Validate();
        return 0;
    }
    // Objects are at least a header each and mostly 8 to 24 bytes long.
    m_index.reserve(m_bodyLength / 12 + 1);
    const uint32_t offset = WalkBody(m_rawBody.GetData(), m_bodyLength, 0, m_index);
    m_valid = Validate();
    return offset;
}

void Message::ReadOver(const MessageView& view)
{
    m_version = kVersion;
    m_builtLocally = false;
    m_flags |= view.GetFlags();
    m_ttl = view.GetTTL();
    m_bodyLength = view.GetBodyLength();
    m_valid = false;
    m_index.clear();
    m_rawBody.Assign(nullptr, 0);
    m_received = nullptr;
    if (GetType() == kTypeBundle) return;
    if (view.ReadsInPlace()) {
        m_received = &view.GetReceivedBody();
    } else {
        // Objects reach past the message into bytes behind it: the decoder
        // reads them from the body alone.
        m_rawBody.Assign(view.GetBytes().GetData() + view.GetBodyOffset(), m_bodyLength);
        WalkBody(m_rawBody.GetData(), m_bodyLength, 0, m_index);
    }
    OnBodyAttached();
    m_valid = Validate();
}

uint32_t Message::DecodeMessage(const EmProto_EBlob& blob, uint32_t pos, std::unique_ptr<Message>& out,
                                EmProto_EStringList* trace)
{
    out.reset();
    std::string text;
    if (trace != nullptr) text = "RSVP Message:";
    const Wire::EWireReader r = Wire::Body(blob, pos);
    if (r.Size() < kHeaderLength) {
        if (trace != nullptr) trace->Add(text + " - not enough data\n");
        return 0;
    }
    uint8_t versionFlags = 0;
    uint8_t type = 0;
    uint16_t checksum = 0;
    uint8_t ttl = 0;
    uint16_t length = 0;
    r.PeekU8(kOffsetVersionFlags, versionFlags);
    r.PeekU8(kOffsetType, type);
    r.PeekU16(kOffsetChecksum, checksum);
    r.PeekU8(kOffsetTTL, ttl);
    r.PeekU16(kOffsetLength, length);
    const uint8_t version = versionFlags >> 4;
    const uint8_t flags = versionFlags & 0x0F;
    if (trace != nullptr) {
        text += "Version: " + Wire::Dec(version) + "Flags: " + Wire::Dec(flags) + "Type: " + Wire::Dec(type) +
                "Checksum: " + Wire::Dec(checksum) + "TTL: " + Wire::Dec(ttl) + "Length: " + Wire::Dec(length);
    }
    auto refuse = [&](const char* why) {
        if (trace != nullptr) trace->Add(text + why);
        return kHeaderLength;
    };
    if (version != kVersion) return refuse(" - unsupported version\n");
    // A length below the header's own would leave a negative body.
    if (length < kHeaderLength || r.Size() < length) return refuse(" - too small\n");
    if (checksum != 0 && checksum != Checksum(blob, pos, length)) return refuse(" - checksum invalid\n");
    std::unique_ptr<Message> message = CreateMessage(type);
    if (!message) return refuse(" - unknown object\n");

    message->m_version = kVersion;
    message->m_builtLocally = false;
    message->m_flags |= flags;
    message->m_ttl = ttl;
    message->m_bodyLength = length - kHeaderLength;
    uint32_t consumed = kHeaderLength;
    // A Bundle's sub-messages are split and decoded by the receive path.
    if (type != kTypeBundle) consumed += message->IndexBody(blob, pos + kHeaderLength, trace);
    out = std::move(message);
    if (trace != nullptr) trace->Add(text);
    return consumed;
}

// --- objects of a received message --------------------------------------------------

std::unique_ptr<Object> Message::FindInIndex(const ObjectIndex& index, const EmProto_EBlob& rawBody,
                                             uint8_t classNum, unsigned n)
{
    for (const IndexRecord& record : index) {
        if (record.classNum != classNum) continue;
        if (n-- == 0) return Object::DecodeIndexed(rawBody, record);
    }
    return nullptr;
}

bool Message::IndexHasClass(uint8_t classNum, const ObjectIndex& index)
{
    if (classNum < 64) return (index.GetClassBits() >> classNum) & 1;
    for (const IndexRecord& record : index) {
        if (record.classNum == classNum) return true;
    }
    return false;
}

bool Message::IndexHasClasses(uint64_t classes, const ObjectIndex& index)
{
    return (index.GetClassBits() & classes) == classes;
}

void Message::DecodeAllObjects(ObjectList& list) const
{
    for (const IndexRecord& record : GetIndex()) {
        std::unique_ptr<Object> object = Object::DecodeIndexed(GetRawBody(), record);
        if (object) list.push_back(std::move(object));
    }
}

ObjMessageId* Message::GetMessageId()
{
    return HoldFromIndex(*this, kClassMessageId, m_messageId);
}

void Message::SetMessageId(const ObjMessageId& id)
{
    if (m_messageId) {
        *m_messageId = id;
    } else {
        m_messageId.emplace(id);
    }
}

ObjMessageIdAck* Message::GetMessageIdAck(unsigned n)
{
    if (m_messageIdAcks.empty()) {
        for (const IndexRecord& record : GetIndex()) {
            if (record.classNum != kClassMessageIdAck) continue;
            // C-Types other than ACK and NACK decode as custom objects.
            std::unique_ptr<Object> object = Object::DecodeIndexed(GetRawBody(), record);
            if (const auto* ack = dynamic_cast<const ObjMessageIdAck*>(object.get())) {
                m_messageIdAcks.push_back(std::make_unique<ObjMessageIdAck>(*ack));
            }
        }
    }
    return n < m_messageIdAcks.size() ? m_messageIdAcks[n].get() : nullptr;
}

uint32_t Message::GetRefreshPeriod() const
{
    for (const IndexRecord& record : GetIndex()) {
        if (record.classNum != kClassTimeValues) continue;
        uint32_t period = 0;
        Wire::Body(GetRawBody(), record.offset, record.length).PeekU32(0, period);
        return period;
    }
    return 0;
}

// --- the base's part of every message ---------------------------------------------------

[[gnu::flatten]] bool Message::GetObjects(ObjectRefs& list)
{
    WalkOwnObjects([&](Object* object) { list.push_back(object); });
    return true;
}

bool Message::SetObjects(ObjectList& list)
{
    ObjMessageId::TakeFirst(m_messageId, list);
    for (auto it = list.begin(); it != list.end();) {
        if (dynamic_cast<ObjCustomTLV*>(it->get()) != nullptr) {
            it = MoveOutAs(m_customObjects.emplace_back(), list, it);
        } else {
            ++it;
        }
    }
    return true;
}

bool Message::Validate()
{
    return true;
}

std::string Message::GetName()
{
    return "Unknown Message, " + ToString();
}

std::string Message::ToString()
{
    ObjectList decoded;
    ObjectRefs objects;
    if (m_builtLocally) {
        GetObjects(objects);
    } else {
        DecodeAllObjects(decoded);
        for (const auto& object : decoded) objects.push_back(object.get());
    }
    std::string out;
    for (const Object* object : objects) out += object->GetName() + ": " + object->ToString() + "\n";
    return out;
}

void Message::SetCustomObjects(const ConfigCustomTLVList& tlvs)
{
    m_customObjects.clear();
    for (const ConfigCustomTLV& tlv : tlvs) {
        auto custom = std::make_unique<ObjCustomTLV>(tlv.GetClassNum(), tlv.GetCType());
        custom->SetData(tlv.GetValue());
        m_customObjects.push_back(std::move(custom));
    }
}

void Message::CopyCustomObjects(const CustomObjectList& objects)
{
    if (&objects == &m_customObjects) return;
    m_customObjects.clear();
    for (const auto& custom : objects) m_customObjects.push_back(std::make_unique<ObjCustomTLV>(*custom));
}

void Message::ReleaseObjects()
{
    m_messageId.reset();
    m_customObjects.clear();
}

// --- raw-packet readers -----------------------------------------------------------------

uint8_t Message::PeekMessageType(const EmProto_EBlob& blob, uint32_t pos)
{
    uint8_t type = 0;
    if (blob.GetSize() > 7) Wire::Body(blob, pos).PeekU8(kOffsetType, type);
    return type;
}

uint32_t Message::PeekRefreshReductionCapable(const EmProto_EBlob& blob, uint32_t pos, uint32_t length,
                                              bool& capable)
{
    capable = false;
    if (length < kHeaderLength) return 0;
    uint8_t first = 0;
    if (Wire::Body(blob, pos).PeekU8(kOffsetVersionFlags, first)) capable = (first & kFlagRefreshReductionCapable) != 0;
    return kHeaderLength;
}

uint32_t Message::GetSubMessageStep(uint32_t offset, const EmProto_EBlob& blob, uint32_t base, uint32_t end)
{
    if (offset > end || end - offset < kHeaderLength) return 0;
    uint16_t length = 0;
    Wire::Body(blob, uint64_t{base} + offset).PeekU16(kOffsetLength, length);
    const uint64_t next = uint64_t{offset} + length;
    if (next < end && uint64_t{base} + next < blob.GetSize()) return length;
    return 0;
}

bool Message::PeekMessageId(const unsigned char* message, uint32_t length, uint32_t& firstWord, uint32_t& messageId)
{
    const Wire::EWireReader r(message, length);
    bool ackDesired = false;
    WalkObjectHeaders(r, Object::kHeaderLength, [&](uint32_t at, uint16_t, uint8_t classNum, uint8_t cType) {
        if (classNum != kClassMessageId || cType != 1) return false;
        uint32_t word = 0;
        uint32_t id = 0;
        if (r.PeekU32(at + 4, word) && r.PeekU32(at + 8, id)) {
            firstWord = word;
            messageId = id;
            uint8_t flags = 0;
            uint32_t epoch = 0;
            ObjMessageId::UnpackFlagsEpoch(word, flags, epoch);
            ackDesired = (flags & ObjMessageId::kFlagAckDesired) != 0;
        }
        return true;
    });
    return ackDesired;
}

uint32_t Message::FindTunnelSession(const EmProto_EBlob& blob, uint32_t pos, uint32_t length, uint8_t& cType)
{
    const Wire::EWireReader r = Wire::Body(blob, pos, length);
    uint32_t found = 0;
    // "More than 4 bytes left" at each header: a SESSION has a body.
    WalkObjectHeaders(r, Object::kHeaderLength + 1, [&](uint32_t at, uint16_t objectLength, uint8_t classNum,
                                                        uint8_t type) {
        if (classNum != kClassSession || !ObjSession::IsTunnelCType(type) || !r.HasAt(at, objectLength)) {
            return false;
        }
        cType = type;
        found = static_cast<uint32_t>(pos + at + Object::kHeaderLength);
        return true;
    });
    return found;
}

}  // namespace ERSVP
