#include "eISISMessage.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <thread>

#include "eFletcher.h"
#include "eISISClvCodePoints.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvSupport.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "eMD5.h"

using namespace EISISCodec;

// What a received LSP keeps of its CLVs until they are made: one copy of
// the CLV octets as they came (in the PDU's block, where the lists of the
// CLVs made from them point too), and a slot for each CLV of the list: its
// code, where its octets start, and whether it is still to be made. Its
// makers take the lock in turn; a reader that finds a slot made reads the
// CLV without it.
struct EISISMessage::DeferredClvs {
    struct Slot {
        uint32_t type;
        uint16_t at;
        std::atomic<uint8_t> deferred;
    };
    std::atomic<uint8_t> making{0};
    uint32_t count = 0;
    // What the decode counts and sizes (no reader sees them).
    uint32_t pending = 0;
    uint32_t room = 0;
    const unsigned char* octets = nullptr;
    Slot* slots = nullptr;

    // Room for `n` slots in all, from `block`, the slots so far moved.
    void Grow(EISISPduArena& block, uint32_t n)
    {
        auto* grown = static_cast<Slot*>(block.Allocate(sizeof(Slot) * n, alignof(Slot)));
        for (uint32_t i = 0; i < count; ++i) {
            ::new (static_cast<void*>(&grown[i]))
                Slot{slots[i].type, slots[i].at, {slots[i].deferred.load(std::memory_order_relaxed)}};
        }
        slots = grown;
        room = n;
    }
    void Add(EISISPduArena& block, uint32_t type, uint32_t at, bool later)
    {
        if (count == room) [[unlikely]] Grow(block, 2 * room);
        ::new (static_cast<void*>(&slots[count++])) Slot{type, static_cast<uint16_t>(at), {later ? uint8_t{1} : uint8_t{0}}};
        pending += later ? 1 : 0;
    }
};

// --- construction and copies ---------------------------------------------------

// The members' initialisers are what Reset sets.
EISISMessage::EISISMessage() = default;

EISISMessage::EISISMessage(const EISISMessage& other) : EISISArenaHold() { *this = other; }

// The header part is this class's own, whatever the PDU class.
EISISMessage& EISISMessage::operator=(const EISISMessage& other)
{
    if (this != &other) {
        EISISMessage::CopyHeader(other);
        ShareClvs(other);
        CloneClvs();
    }
    return *this;
}

EISISMessage::~EISISMessage() = default;

void EISISMessage::CloneClvs()
{
    for (EISISClvPtr& clv : m_clvs) {
        if (clv) clv = EISISClvPtr(clv->Clone().release());
    }
}

void EISISMessage::Reset()
{
    m_pduLength = 0;
    m_checksumError = 0;
    m_clvTotalLength = 0;
    m_clvBytesDecoded = 0;
    m_paddingSeen = 0;
    m_digestPosition = 0;
    m_decodedClvFlags = 0;
    m_discriminator = kDiscriminator;
    m_headerLength = kCommonHeaderLength;
    m_version = 1;
    m_idLength = 0;
    m_pduTypeByte = 0;
    m_reserved = 0;
    m_maxAreaAddresses = 0;
    m_deferred.store(nullptr, std::memory_order_relaxed);
    m_clvs.clear();
}

void EISISMessage::CopyFrom(const EISISMessage& other)
{
    CopyHeader(other);
    ShareClvs(other);
}

void EISISMessage::ShareClvs(const EISISMessage& other)
{
    other.MakeDeferredClvs();
    m_clvTotalLength = other.m_clvTotalLength;
    m_deferred.store(nullptr, std::memory_order_relaxed);
    m_clvs = other.m_clvs;
    m_auth = other.m_auth;
    m_digestPosition = other.m_digestPosition;
    m_decodedClvFlags = other.m_decodedClvFlags;
}

void EISISMessage::CopyHeader(const EISISMessage& other)
{
    m_discriminator = other.m_discriminator;
    m_headerLength = other.m_headerLength;
    m_version = other.m_version;
    m_idLength = other.m_idLength;
    m_pduTypeByte = other.m_pduTypeByte;
    m_reserved = other.m_reserved;
    m_maxAreaAddresses = other.m_maxAreaAddresses;
    m_clvBytesDecoded = other.m_clvBytesDecoded;
    m_paddingSeen = other.m_paddingSeen;
    m_sourceMac = other.m_sourceMac;
    m_pduLength = other.m_pduLength;
    m_checksumError = other.m_checksumError;
    m_decodedClvFlags = other.m_decodedClvFlags;
    m_clvTotalLength = 0;
}

uint32_t EISISMessage::EncodeBody(EmProto_EBlob&, uint32_t) { return 0; }

uint32_t EISISMessage::DecodeBody(const EmProto_EBlob&, uint32_t, EPacketDumpNode*) { return 0; }

// --- the CLV list ----------------------------------------------------------------

void EISISMessage::AddClv(const EISISClvPtr& clv)
{
    if (!clv) return;
    AddClv(clv, clv->GetTotalLength());
}

void EISISMessage::AddClv(const EISISClvPtr& clv, uint32_t totalLength)
{
    if (!clv) return;
    MakeDeferredClvs();
    ReserveOneMore(m_clvs);
    m_clvs.push_back(clv);
    m_clvTotalLength += static_cast<int32_t>(totalLength);
}

EISISMessage::Iterator EISISMessage::InsertClv(Iterator before, const EISISClvPtr& clv)
{
    if (!clv) return before;
    MakeDeferredClvs();
    m_clvTotalLength += static_cast<int32_t>(clv->GetTotalLength());
    const auto at = before - m_clvs.begin();
    ReserveOneMore(m_clvs);
    return m_clvs.insert(m_clvs.begin() + at, clv);
}

void EISISMessage::RemoveClv(Iterator at)
{
    MakeDeferredClvs();
    if (at == m_clvs.end()) return;
    if (*at) m_clvTotalLength -= static_cast<int32_t>((*at)->GetTotalLength());
    m_clvs.erase(at);
}

void EISISMessage::RemoveAllClvs()
{
    MakeDeferredClvs();
    while (!m_clvs.empty()) m_clvs.pop_back();
    m_clvTotalLength = 0;
}

void EISISMessage::ReplaceClv(Iterator at, const EISISClvPtr& clv)
{
    MakeDeferredClvs();
    if (at == m_clvs.end() || !clv) return;
    const int32_t old = *at ? static_cast<int32_t>((*at)->GetTotalLength()) : 0;
    m_clvTotalLength += static_cast<int32_t>(clv->GetTotalLength()) - old;
    *at = clv;
}

bool EISISMessage::HasClv(uint32_t type, Iterator& it)
{
    MakeDeferredClvs();
    it = std::find_if(m_clvs.begin(), m_clvs.end(), [type](const EISISClvPtr& c) { return c->GetType() == type; });
    return it != m_clvs.end();
}

const EISISClvField* EISISMessage::FindNextClv(uint32_t type, Iterator& it)
{
    MakeDeferredClvs();
    while (it != m_clvs.end() && (*it)->GetType() != type) ++it;
    if (it == m_clvs.end()) return nullptr;
    const EISISClvField* found = it->Get();
    ++it;
    while (it != m_clvs.end() && (*it)->GetType() != type) ++it;
    return found;
}

bool EISISMessage::IsClvAllowed(uint32_t type) const
{
    const EISISPduRows::PduRow* pdu = EISISPduRows::Find(GetPduType());
    const EISISClvRows::ClvRow* clv = EISISClvRows::Clvs().Find(type);
    return pdu != nullptr && clv != nullptr && (clv->ops.carriers & pdu->carrier) != 0;
}

const EISISClvField* EISISMessage::FindClv(uint32_t type, Iterator& it)
{
    if (!HasClv(type, it)) return nullptr;
    return FindNextClv(type, it);
}

const EISISClvField* EISISMessage::FindClv(uint32_t type) const
{
    if (DeferredClvs* deferred = m_deferred.load(std::memory_order_acquire)) {
        for (uint32_t i = 0; i < deferred->count; ++i) {
            if (deferred->slots[i].type == type) return MakeClvAt(*deferred, i);
        }
        return nullptr;
    }
    for (const EISISClvPtr& clv : m_clvs) {
        if (clv->GetType() == type) return clv.Get();
    }
    return nullptr;
}

bool EISISMessage::PeekUnmadeClv(uint32_t type, const unsigned char*& value, uint32_t& length) const
{
    DeferredClvs* deferred = m_deferred.load(std::memory_order_acquire);
    if (deferred == nullptr) return false;
    for (uint32_t i = 0; i < deferred->count; ++i) {
        const DeferredClvs::Slot& slot = deferred->slots[i];
        if (slot.type != type) continue;
        if (slot.deferred.load(std::memory_order_acquire) == 0) return false;
        const unsigned char* octets = deferred->octets + slot.at;
        value = octets + 2;
        length = octets[1];
        return true;
    }
    return false;
}

int EISISMessage::PadToLength(int length)
{
    if (length < 1) return 0;
    MakeDeferredClvs();
    for (;;) {
        const int gap = length - static_cast<int>(GetPduLength());
        if (gap <= 0) return static_cast<int>(GetPduLength());
        if (gap == 1) return 1;
        auto pad = std::make_unique<EISISClvPadding>();
        pad->paddingLength = static_cast<uint32_t>(std::min(gap - 2, 255));
        AddClv(ShareClv(std::move(pad)));
    }
}

// --- CLVs made when read ------------------------------------------------------------

namespace {

// The makers of one PDU's CLVs, one at a time: a PDU is read by a few
// threads at most, and its CLVs are made once.
class MakersLock {
public:
    explicit MakersLock(std::atomic<uint8_t>& flag) : m_flag(flag)
    {
        while (m_flag.exchange(1, std::memory_order_acquire) != 0) {
            while (m_flag.load(std::memory_order_relaxed) != 0) std::this_thread::yield();
        }
    }
    ~MakersLock() { m_flag.store(0, std::memory_order_release); }
    MakersLock(const MakersLock&) = delete;
    MakersLock& operator=(const MakersLock&) = delete;

private:
    std::atomic<uint8_t>& m_flag;
};

// How the decode judges a CLV it may leave for later: by the same checks
// its class's decoder makes of the value, without an object. A code not
// judged so is decoded at once.
enum class Deferral : uint8_t {
    kNone,
    kByLength,        // kept or refused by the value's length alone
    kAreas,           // each address of at least one octet, whole
    kWideNeighbours,  // entries read where they lie, else decoded at once
    kWidePrefixes,    // the same
};

enum class Verdict : uint8_t { kMakeNow, kLater, kRefused };

// The lengths of value a by-length code keeps, as its decoder reads them.
enum LengthRule : uint8_t {
    kAnyLength,
    kNarrowNeighbourLengths,  // the virtual flag and whole 11-octet entries
    kNarrowPrefixLengths,     // whole 12-octet entries
    kIpv4AddressLengths,      // whole IPv4 addresses
    kIpv6AddressLengths,      // whole IPv6 addresses
    kLengthRules
};

struct DeferralRows {
    Deferral how[256];
    uint8_t rule[256];
    // 1 where a value of that many octets is kept.
    uint8_t kept[kLengthRules][256];
};

template <class T>
void DeferralOf(DeferralRows& rows, Deferral how, LengthRule rule = kAnyLength)
{
    // Only a code whose row makes exactly T (the decode makes the class
    // of the code's row).
    const uint32_t code = EISISClvRows::CodeOf<T>();
    const EISISClvRows::ClvRow* row = EISISClvRows::Clvs().Find(code);
    if (code >= 256 || row == nullptr || *row->klass != typeid(T)) return;
    rows.how[code] = how;
    rows.rule[code] = rule;
}

const DeferralRows& Deferrals()
{
    static const DeferralRows rows = [] {
        DeferralRows r{};
        for (unsigned n = 0; n < 256; ++n) {
            r.kept[kAnyLength][n] = 1;
            r.kept[kNarrowNeighbourLengths][n] = n != 0 && (n - 1) % 11 == 0;
            r.kept[kNarrowPrefixLengths][n] = n % 12 == 0;
            r.kept[kIpv4AddressLengths][n] = n % 4 == 0;
            r.kept[kIpv6AddressLengths][n] = n % 16 == 0;
        }
        DeferralOf<EISISClvAreaAddresses>(r, Deferral::kAreas);
        DeferralOf<EISISClvISNeighborLSP>(r, Deferral::kByLength, kNarrowNeighbourLengths);
        DeferralOf<EISISClvIpIRI>(r, Deferral::kByLength, kNarrowPrefixLengths);
        DeferralOf<EISISClvIpERI>(r, Deferral::kByLength, kNarrowPrefixLengths);
        DeferralOf<EISISClvProtocolSupported>(r, Deferral::kByLength, kAnyLength);
        DeferralOf<EISISClvDynamicHostName>(r, Deferral::kByLength, kAnyLength);
        DeferralOf<EISISClvIpInterfaceAddress>(r, Deferral::kByLength, kIpv4AddressLengths);
        DeferralOf<EISISClvIpv6InterfaceAddress>(r, Deferral::kByLength, kIpv6AddressLengths);
        DeferralOf<EISISClvExISReachability>(r, Deferral::kWideNeighbours);
        DeferralOf<EISISClvExIPERI>(r, Deferral::kWidePrefixes);
        return r;
    }();
    return rows;
}

// What the class's decoder would answer for the `n` value octets at `v`
// of a CLV of `type`: refused, or kept with a length of exactly those
// octets (then it may be made later); else the CLV is decoded now.
[[gnu::always_inline]] inline Verdict Judge(const DeferralRows& rows, uint32_t type, const unsigned char* v,
                                            uint32_t n, EISISEntryShape (&shapes)[2])
{
    const Deferral how = rows.how[type];
    if (how == Deferral::kByLength) [[likely]] {
        return rows.kept[rows.rule[type]][n] != 0 ? Verdict::kLater : Verdict::kRefused;
    }
    if (how == Deferral::kNone) return Verdict::kMakeNow;
    if (how == Deferral::kAreas) {
        if (n == 0) return Verdict::kMakeNow;
        for (uint32_t q = 0; q < n; q += 1u + v[q]) {
            if (v[q] == 0 || q + 1u + v[q] > n) return Verdict::kRefused;
        }
        return Verdict::kLater;
    }
    // Entries that do not all read where they lie may be cut short by
    // their decoder: such a CLV is decoded now.
    if (n == 0) return Verdict::kMakeNow;
    uint8_t starts[EISISWireEntries::kMostEntries + 1];
    const unsigned entries = how == Deferral::kWideNeighbours ? WalkNeighboursInPlace(v, 0, n, starts, shapes[0])
                                                               : WalkIPv4PrefixesInPlace(v, 0, n, starts, shapes[1]);
    return entries != 0 ? Verdict::kLater : Verdict::kMakeNow;
}


// The PDU's block reading the `length` octets of `bytes`, a copy of its own
// `kept` octets, for one decode of CLVs made after the PDU's decode: what a
// CLV keeps of its octets then points into the block's copy.
class DeferredDecodeScope {
public:
    DeferredDecodeScope(EISISPduArena* block, const EmProto_EBlob& bytes, uint32_t length, const unsigned char* kept)
        : m_block(block), m_scope(block)
    {
        block->SetReceivedCopy(bytes.GetData(), bytes.GetData() + length, kept);
    }
    ~DeferredDecodeScope() { m_block->SetReceived(nullptr, nullptr); }
    DeferredDecodeScope(const DeferredDecodeScope&) = delete;
    DeferredDecodeScope& operator=(const DeferredDecodeScope&) = delete;

private:
    EISISPduArena* m_block;
    EISISPduArena::DecodeScope m_scope;
};

}  // namespace

void EISISMessage::MakeSlot(DeferredClvs& deferred, uint32_t i) const
{
    DeferredClvs::Slot& slot = deferred.slots[i];
    const unsigned char* octets = deferred.octets + slot.at;
    const uint32_t total = 2u + octets[1];
    // The CLV alone in a blob (what its class's decoder reads), read as
    // the decode would have read it, into the PDU's block; what it keeps
    // of its octets points into the block's copy of them.
    thread_local EmProto_EBlob bytes;
    bytes.Assign(octets, total);
    DeferredDecodeScope scope(GetArena(), bytes, total, octets);
    std::unique_ptr<EISISClvField> clv = EISISClvField::Create(slot.type, nullptr);
    clv->Decode(bytes, 0, nullptr);
    m_clvs[i] = ShareClv(std::move(clv));
    slot.deferred.store(0, std::memory_order_release);
}

const EISISClvField* EISISMessage::MakeClvAt(DeferredClvs& deferred, uint32_t i) const
{
    if (deferred.slots[i].deferred.load(std::memory_order_acquire) != 0) {
        MakersLock lock(deferred.making);
        if (deferred.slots[i].deferred.load(std::memory_order_relaxed) != 0) MakeSlot(deferred, i);
    }
    return m_clvs[i].Get();
}

void EISISMessage::MakeAllClvs() const
{
    DeferredClvs* deferred = m_deferred.load(std::memory_order_acquire);
    if (deferred == nullptr) return;
    MakersLock lock(deferred->making);
    if (m_deferred.load(std::memory_order_relaxed) == nullptr) return;
    // The octets of every CLV still to be made in one blob, each CLV read
    // at its place in it (a decoder reads its own octets alone, wherever
    // they lie), in one scope of the block.
    uint32_t from = UINT32_MAX;
    uint32_t to = 0;
    for (uint32_t i = 0; i < deferred->count; ++i) {
        const DeferredClvs::Slot& slot = deferred->slots[i];
        if (slot.deferred.load(std::memory_order_relaxed) == 0) continue;
        from = std::min<uint32_t>(from, slot.at);
        to = std::max<uint32_t>(to, slot.at + 2u + deferred->octets[slot.at + 1]);
    }
    if (from < to) {
        thread_local EmProto_EBlob bytes;
        bytes.Assign(deferred->octets + from, to - from);
        DeferredDecodeScope scope(GetArena(), bytes, to - from, deferred->octets + from);
        for (uint32_t i = 0; i < deferred->count; ++i) {
            DeferredClvs::Slot& slot = deferred->slots[i];
            if (slot.deferred.load(std::memory_order_relaxed) == 0) continue;
            std::unique_ptr<EISISClvField> clv = EISISClvField::Create(slot.type, nullptr);
            clv->Decode(bytes, slot.at - from, nullptr);
            m_clvs[i] = ShareClv(std::move(clv));
            slot.deferred.store(0, std::memory_order_release);
        }
    }
    m_deferred.store(nullptr, std::memory_order_release);
}

std::vector<const EISISClvField*> EISISMessage::ClvsOfCode(uint32_t code) const
{
    std::vector<const EISISClvField*> found;
    DeferredClvs* deferred = m_deferred.load(std::memory_order_acquire);
    if (deferred == nullptr) {
        for (const EISISClvPtr& clv : m_clvs) {
            if (clv->GetType() == code) found.push_back(clv.Get());
        }
        return found;
    }
    for (uint32_t i = 0; i < deferred->count; ++i) {
        if (deferred->slots[i].type == code) found.push_back(MakeClvAt(*deferred, i));
    }
    return found;
}

// --- header and lengths -----------------------------------------------------------

uint32_t EISISMessage::GetPduLength() const
{
    uint32_t auth = 0;
    if (m_auth.type == EISISAuthSettings::kHmacMd5) auth = kHmacClvLength;
    if (m_auth.type == EISISAuthSettings::kClearText) auth = std::min(m_auth.key.GetSize(), 254u) + 3;
    return GetHeaderLength() + static_cast<uint32_t>(m_clvTotalLength) + auth;
}

int EISISMessage::GetLevel() const
{
    const EISISPduRows::PduRow* row = EISISPduRows::Find(GetPduType());
    if (row == nullptr) return 0;
    if (row->level < 0) return static_cast<const EISISBaseHello*>(this)->GetCircuitType();
    return row->level;
}

bool EISISMessage::SetIdLength(unsigned n)
{
    if (n == 0) {
        m_idLength = 255;
        return true;
    }
    if (n > 8) return false;
    m_idLength = n == 6 ? 0 : static_cast<uint8_t>(n);
    return true;
}

bool EISISMessage::IsStandardPduType(uint32_t type)
{
    const EISISPduRows::PduRow* row = EISISPduRows::Find(type);
    return row != nullptr && row->standard;
}

uint32_t EISISMessage::PeekPduType(const EmProto_EBlob& blob, uint32_t position)
{
    if (static_cast<uint64_t>(position) + 4 >= blob.GetSize()) return 0;
    return blob.GetData()[position + 4] & 0x1F;
}

const char* EISISMessage::PduName(uint32_t type)
{
    const EISISPduRows::PduRow* row = EISISPduRows::Find(type);
    return row != nullptr && row->name != nullptr ? row->name : EISISPduRows::UnnamedText();
}

const char* EISISMessage::ClvName(uint32_t type) { return EISISClvRows::Clvs().DumpName(type); }

void EISISMessage::SetAuthKey(const std::string& key)
{
    m_auth.key.SetSize(0);
    if (!key.empty()) m_auth.key.Assign(key.data(), static_cast<unsigned>(key.size()));
}

// ISO 10589 8.4.8 and RFC 1195: the group addresses of IS-IS frames.
const EIsisRouterId& EISISMessage::AllL1IS()
{
    static const EIsisRouterId id(0x0180C200, 0x0014);
    return id;
}
const EIsisRouterId& EISISMessage::AllL2IS()
{
    static const EIsisRouterId id(0x0180C200, 0x0015);
    return id;
}
const EIsisRouterId& EISISMessage::AltL1IS()
{
    static const EIsisRouterId id(0x01005E90, 0x0002);
    return id;
}
const EIsisRouterId& EISISMessage::AltL2IS()
{
    static const EIsisRouterId id(0x01005E90, 0x0003);
    return id;
}
const EIsisRouterId& EISISMessage::AllIS()
{
    static const EIsisRouterId id(0x09002B00, 0x0005);
    return id;
}

// --- encoding --------------------------------------------------------------------------

uint32_t EISISMessage::EncodeHeader(EmProto_EBlob& blob, uint32_t position) const
{
    // Both version octets carry the PDU's version.
    const uint8_t header[kCommonHeaderLength] = {m_discriminator,
                                                 static_cast<uint8_t>(GetHeaderLength()),
                                                 m_version,
                                                 m_idLength,
                                                 static_cast<uint8_t>(GetPduType() & 0x1F),
                                                 m_version,
                                                 m_reserved,
                                                 m_maxAreaAddresses};
    if (unsigned char* d = Span(blob, position, kCommonHeaderLength)) {
        std::memcpy(d, header, kCommonHeaderLength);
        return kCommonHeaderLength;
    }
    for (unsigned i = 0; i < kCommonHeaderLength; ++i) Put8IfFits(blob, static_cast<uint64_t>(position) + i, header[i]);
    return kCommonHeaderLength;
}

uint32_t EISISMessage::EncodeAuthClv(EmProto_EBlob& blob, uint32_t position)
{
    if (m_auth.type != EISISAuthSettings::kClearText && m_auth.type != EISISAuthSettings::kHmacMd5) return 0;
    EISISClvAuInformation auth;
    if (m_auth.type == EISISAuthSettings::kClearText) {
        auth.valueType = EISISClvAuInformation::kClearText;
        auth.value = m_auth.key;
    } else if (m_auth.type == EISISAuthSettings::kHmacMd5) {
        // RFC 5304 2: the digest is computed with its own field zeroed.
        auth.valueType = EISISClvAuInformation::kHmacMd5;
        const unsigned char zeros[16] = {};
        auth.value.Assign(zeros, 16);
        m_digestPosition = static_cast<int32_t>(position + 3);
    } else {
        return 0;
    }
    return auth.Encode(blob, position);
}

uint32_t EISISMessage::EncodeClvs(EmProto_EBlob& blob, uint32_t position) const
{
    MakeDeferredClvs();
    uint32_t n = 0;
    for (const EISISClvPtr& clv : m_clvs) n += clv->Encode(blob, position + n);
    return n;
}

uint32_t EISISMessage::Encode(EmProto_EBlob& blob, uint32_t position)
{
    uint32_t n = EncodeHeader(blob, position);
    n += EncodeBody(blob, position + n);
    n += EncodeAuthClv(blob, position + n);
    n += EncodeClvs(blob, position + n);
    FinalizeAuth(blob, position);
    return n;
}

void EISISMessage::ComputeHmac(EmProto_EBlob& blob) const
{
    if (m_digestPosition <= 0 || static_cast<uint64_t>(m_digestPosition) + 16 > blob.GetCapacity()) return;
    unsigned char digest[16];
    hmac_md5(blob.GetData(), static_cast<int>(blob.GetSize()), m_auth.key.GetData(),
             static_cast<int>(m_auth.key.GetSize()), digest);
    PutIfFits(blob, static_cast<uint64_t>(m_digestPosition), digest, 16);
}

void EISISMessage::FinalizeAuth(EmProto_EBlob& blob, uint32_t)
{
    if (m_auth.type == EISISAuthSettings::kHmacMd5) ComputeHmac(blob);
}

// --- decoding ----------------------------------------------------------------------------

uint32_t EISISMessage::DecodeHeader(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    if (static_cast<uint64_t>(position) + kCommonHeaderLength > blob.GetSize()) return 0;
    using L = EISISLayout::Common;
    const unsigned char* h = blob.GetData() + position;
    m_discriminator = h[L::kDiscriminator];
    m_headerLength = h[L::kHeaderLength];
    m_idLength = h[L::kIdLength];
    m_pduTypeByte = h[L::kPduType];
    // Both version octets are 1; the one kept is the PDU's version.
    m_version = h[L::kVersion];
    m_reserved = h[L::kReserved];
    m_maxAreaAddresses = h[L::kMaxAreaAddresses];
    if (node != nullptr) {
        Dump(node, "Protocol Identifier: " + std::to_string(h[L::kDiscriminator]), position + L::kDiscriminator, 1);
        Dump(node, "Header Length: " + std::to_string(h[L::kHeaderLength]), position + L::kHeaderLength, 1);
        Dump(node, "Version: " + std::to_string(h[L::kVersionExtension]), position + L::kVersionExtension, 1);
        Dump(node, "ID Length: " + std::to_string(h[L::kIdLength]), position + L::kIdLength, 1);
        Dump(node, std::string("PDU Type: ") + PduName(GetPduType()) + " (" + std::to_string(h[L::kPduType]) + ")",
             position + L::kPduType, 1);
        Dump(node, "Reserved: " + std::to_string(h[L::kReserved]), position + L::kReserved, 1);
        Dump(node, "Maximum Areas Supported: " + std::to_string(h[L::kMaxAreaAddresses]),
             position + L::kMaxAreaAddresses, 1);
    }
    return kCommonHeaderLength;
}

uint32_t EISISMessage::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    const uint8_t checksumError = m_checksumError;
    Reset();
    m_checksumError = checksumError;
    // The header's node is made only for a dump.
    std::optional<EPacketDumpNode> header;
    EPacketDumpNode* headerNode = nullptr;
    if (node != nullptr) {
        headerNode = &header.emplace();
        headerNode->SetText(std::string(PduName(GetPduType())) + " header");
        headerNode->SetPosition(position);
    }
    // Without the common header there is nothing of this PDU to read.
    const uint32_t h = DecodeHeader(blob, position, headerNode);
    uint32_t n = h;
    if (h != 0) n += DecodeBody(blob, position + h, headerNode);
    if (headerNode != nullptr) {
        headerNode->SetLength(n);
        node->AddChild(*headerNode);
    }
    if (h != 0) n += DecodeClvs(blob, position + n, node);
    if (node != nullptr) node->SetLength(n);
    return n;
}

uint32_t EISISMessage::DecodeClvs(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    const uint32_t rest = position < blob.GetSize() ? blob.GetSize() - position : 0;
    if (m_pduLength < m_headerLength) {
        if (node != nullptr) {
            node->AddChild("Clvs not decoded because the packet's PDU Length " + std::to_string(m_pduLength) +
                               " is shorter than the HeaderLength of " + std::to_string(m_headerLength) + "bytes",
                           position, rest);
        }
        return 0;
    }
    const uint32_t area = static_cast<uint32_t>(m_pduLength - m_headerLength);
    if (area > rest) {
        if (node != nullptr) {
            node->AddChild("Clvs not decoded because the packet is " + std::to_string(area - rest) +
                               " bytes too short for the encoded length",
                           position, rest);
        }
        return 0;
    }
    if (m_checksumError) {
        if (node != nullptr && area != 0) {
            node->AddChild("Clvs not decoded because the LSP checksum is incorrect.", position, area);
        }
        return 0;
    }
    m_clvBytesDecoded = 0;
    // The walk ends with the PDU's own length: a CLV is decoded only when
    // it lies whole inside it, so no decoder reads past the PDU.
    const EmProto_EBlob& view = blob;
    uint32_t left = area;
    uint32_t p = position;
    // The codes the walk tells apart, asked once.
    static const uint32_t kPadding = EISISClvRows::CodeOf<EISISClvPadding>();
    // The array is sized once, for the CLVs that lie whole in the area and
    // are kept (padding is not): by the creator of a received PDU from its
    // own walk of them, else here.
    if (m_clvs.capacity() == 0) {
        uint32_t count = 0;
        for (uint64_t q = position; q + 2 <= position + static_cast<uint64_t>(area); q += 2 + view.GetData()[q + 1]) {
            count += view.GetData()[q] != kPadding ? 1 : 0;
        }
        m_clvs.reserve(count);
    }
    // A received LSP read into its block without a description keeps its
    // CLV octets there, copied once, and leaves the CLVs that the checks
    // below judge as their decoders would to be made when read.
    EISISPduArena* block = EISISPduArena::Current();
    const bool deferring = node == nullptr && area != 0 && block != nullptr && GetArena() == block && DefersClvs();
    const DeferralRows& deferrals = Deferrals();
    // Made with the first CLV left for later (an LSP of padding alone
    // copies nothing): the copy of the octets, and the slots, those of the
    // CLVs decoded so far among them.
    DeferredClvs* deferred = nullptr;
    const auto startDeferring = [&] {
        // Octets the block borrows where they lie need no copy.
        const unsigned char* copy = view.GetData() + position;
        if (block->GetLender() == nullptr) {
            auto* made = static_cast<unsigned char*>(block->Allocate(area, 1));
            std::memcpy(made, copy, area);
            copy = made;
        }
        // What the CLVs decoded from now on keep of their octets points
        // into it.
        block->SetReceivedCopy(view.GetData() + position, view.GetData() + position + area, copy);
        deferred = ::new (block->Allocate(sizeof(DeferredClvs), alignof(DeferredClvs))) DeferredClvs;
        deferred->octets = copy;
        // A slot for each CLV the array has room for; more when a PDU
        // holds more than its creator counted.
        deferred->Grow(*block, static_cast<uint32_t>(std::max<size_t>(m_clvs.capacity(), 8)));
        for (const EISISClvPtr& made : m_clvs) deferred->Add(*block, made->GetType(), 0, false);
    };
    static const uint32_t kAuthentication = EISISClvRows::CodeOf<EISISClvAuInformation>();
    static const uint32_t kIpv6Prefixes = EISISClvRows::CodeOf<EISISClvIPv6Reachability>();
    static const uint32_t kMtIpv6Prefixes = EISISClvRows::CodeOf<EISISClvMTIPv6Reachability>();
    const unsigned char* data = view.GetData();
    // A CLV its class decodes now (described under `cn` when dumped).
    const auto makeNow = [&](uint32_t type, uint32_t at, EPacketDumpNode* cn) {
        std::unique_ptr<EISISClvField> clv = EISISClvField::Create(type, nullptr);
        if (clv->Decode(view, at, cn) == 0) return;
        if (type == kAuthentication) {
            m_digestPosition = clv->GetAuthType() == EISISClvAuInformation::kHmacMd5 ? static_cast<int32_t>(at + 3) : 0;
        }
        if (type == kIpv6Prefixes) m_decodedClvFlags |= 1;
        if (type == kMtIpv6Prefixes) m_decodedClvFlags |= 2;
        // As AddClv, but the CLV's first share moves into the list (a copy
        // and a release are two atomic steps per CLV), which has room for
        // it already.
        const auto length = static_cast<int32_t>(clv->GetTotalLength());
        if (deferred != nullptr) deferred->Add(*block, clv->GetType(), at - position, false);
        m_clvs.push_back(ShareClv(std::move(clv)));
        m_clvTotalLength += length;
    };
    if (deferring) {
        // The same walk without a description, each CLV judged first; the
        // sums in registers.
        int32_t decoded = 0;
        int32_t kept = 0;
        // The shapes of the type-22 and type-135 entries, kept from CLV to
        // CLV.
        EISISEntryShape shapes[2];
        while (left > 0) {
            const uint32_t type = data[p];
            const uint32_t total = left < 2 ? 2u : 2u + data[p + 1];
            if (total > left) break;
            if (type == kPadding) {
                m_paddingSeen = 1;
            } else {
                switch (Judge(deferrals, type, data + p + 2, total - 2, shapes)) {
                case Verdict::kLater:
                    // Kept, its length its octets', made when read.
                    if (deferred == nullptr) startDeferring();
                    deferred->Add(*block, type, p - position, true);
                    m_clvs.emplace_back();
                    kept += static_cast<int32_t>(total);
                    break;
                case Verdict::kRefused:
                    // Dropped, as its decoder would have it.
                    break;
                case Verdict::kMakeNow:
                    makeNow(type, p, nullptr);
                    break;
                }
            }
            decoded += static_cast<int32_t>(total);
            p += total;
            left -= total;
        }
        m_clvBytesDecoded = decoded;
        m_clvTotalLength += kept;
    }
    while (!deferring && left > 0) {
        // The area lies in the blob, so a CLV's code is there; a lone code
        // octet at the area's end counts 2.
        const uint32_t type = data[p];
        const uint32_t total = left < 2 ? 2u : 2u + data[p + 1];
        std::optional<EPacketDumpNode> clvNode;
        EPacketDumpNode* cn = nullptr;
        if (node != nullptr) {
            cn = &clvNode.emplace();
            cn->SetText(ClvName(type));
            cn->SetPosition(p);
            cn->SetLength(total);
            cn->AddChild(std::string("Code: ") + ClvName(type) + " (" + std::to_string(type) + ")", p, 1);
            cn->AddChild("Length: " + std::to_string(total), p + 1, 1);
        }
        const bool fits = total <= left;
        if (type == kPadding && fits) {
            m_paddingSeen = 1;
        } else if (fits) {
            makeNow(type, p, cn);
        }
        if (cn != nullptr) node->AddChild(*cn);
        if (!fits) break;
        m_clvBytesDecoded += static_cast<int32_t>(total);
        p += total;
        left -= total;
    }
    if (deferred != nullptr && deferred->pending != 0) m_deferred.store(deferred, std::memory_order_release);
    return static_cast<uint32_t>(m_clvBytesDecoded);
}

// --- creation of a received PDU ------------------------------------------------------------

std::unique_ptr<EISISMessage> EISISMessage::CreateFromBlob(const EmProto_EBlob& blob, uint32_t position,
                                                           const EIsisRouterId& sourceMac, EPacketDumpNode* node,
                                                           EISISSharedOctets* lender)
{
    if (static_cast<uint64_t>(position) + 4 >= blob.GetSize()) return nullptr;
    const uint32_t type = blob.GetData()[position + 4] & 0x1F;
    const EISISPduRows::PduRow* row = EISISPduRows::Find(type);
    if (row == nullptr) return nullptr;
    // One block for the PDU object, its CLVs and sub-CLVs, and (for an LSP
    // the database keeps) its octets, sized from a walk of the CLVs.
    const uint32_t present = blob.GetSize() - position;
    uint32_t declared = present >= EISISLayout::Lsp::kPduLength + 2
                            ? EmProto_Wire::Load16(blob.GetData() + position + EISISLayout::Lsp::kPduLength)
                            : 0;
    declared = std::min(declared, present);
    uint32_t clvs = 0;
    const bool deferring = row->checksummed && node == nullptr;
    const bool borrowed = deferring && lender != nullptr;
    const size_t room = BlockRoom(blob.GetData() + position, declared, deferring, !borrowed, clvs);
    // The opener's hold goes when the decode ends, also by an exception:
    // from then on the PDU and its CLVs hold the block.
    struct Opened {
        EISISPduArena* arena;
        bool held = true;
        ~Opened()
        {
            if (held) arena->Drop();
        }
    } opened{EISISPduArena::Open(room)};
    std::unique_ptr<EISISMessage> pdu;
    {
        EISISPduArena::DecodeScope scope(opened.arena);
        // The runs of the list CLVs lie in one copy of the octets; the
        // received bytes are the caller's only until the decode ends.
        struct Received {
            EISISPduArena* arena;
            ~Received() { arena->SetReceived(nullptr, nullptr); }
        } received{opened.arena};
        opened.arena->SetReceived(blob.GetData() + position, blob.GetData() + position + declared);
        if (borrowed) opened.arena->Borrow(*lender);
        pdu = row->make();
        // The CLV array from the same walk (the decode sizes it otherwise).
        // Room for one at least, so that the decode of an LSP of padding
        // alone need not walk the CLVs again to size the array.
        pdu->m_clvs.reserve(std::max<uint32_t>(clvs, 1));
        pdu->FillFromBlob(*row, blob, position, node);
        // The opener's hold goes among the holds the fill counts apart, so
        // that those of the PDU object and the CLVs made now join the
        // block's count in one step when the fill ends (none when they are
        // the PDU's alone, as for an LSP whose CLVs are made when read).
        opened.arena->GiveBack();
        opened.held = false;
    }
    pdu->SetSourceMACAddress(sourceMac);
    return pdu;
}

namespace {

// The block bytes of an entry list's head and of what aligning it may skip
// (its items come on top).
constexpr size_t kListHead = 16;

}  // namespace

size_t EISISMessage::BlockRoom(const unsigned char* pdu, uint32_t length, bool deferring, bool copied,
                               uint32_t& clvs)
{
    // Every CLV is one object; the list CLVs' entries lie in the block too
    // (those of the IS neighbours and IP reachability CLVs as their octets),
    // and the reachability entries carry sub-CLVs, each an object of its
    // own with a slot in its entry's list (a few times their octets). The
    // room of each code in one row, so the walk takes one load a CLV.
    struct Room {
        uint8_t object;     // 1: the CLV makes an object (padding does not)
        uint8_t perOctet;   // block bytes per value octet
        uint8_t head;       // block bytes of its entry list
        uint8_t headIfAny;  // the same, only for a value of some octets
        uint8_t run;        // 1: its value is kept in the copy of the octets
    };
    static const std::array<Room, 256> rooms = [] {
        std::array<Room, 256> r;
        r.fill(Room{1, 0, 0, 0, 0});
        // By their octets, not by a walk of the entries (a chain of
        // dependent reads the decode walks once already).
        for (uint32_t code : {EISISClvRows::CodeOf<EISISClvExISReachability>(),
                              EISISClvRows::CodeOf<EISISClvMTExISReachability>(),
                              EISISClvRows::CodeOf<EISISClvExIPERI>(),
                              EISISClvRows::CodeOf<EISISClvIPv6Reachability>(),
                              EISISClvRows::CodeOf<EISISClvMTIPv6Reachability>()}) {
            r[code & 0xFF] = Room{1, kBlockPerReachOctet, kListHead, 0, 0};
        }
        // Their entries are kept as they came, in the one copy of the
        // octets from the first of them on (counted once below).
        for (uint32_t code : {EISISClvRows::CodeOf<EISISClvISNeighborLSP>(), EISISClvRows::CodeOf<EISISClvIpIRI>(),
                              EISISClvRows::CodeOf<EISISClvIpERI>(), EISISClvRows::CodeOf<EISISClvAreaAddresses>()}) {
            r[code & 0xFF] = Room{1, 0, 0, 0, 1};
        }
        r[EISISClvRows::CodeOf<EISISClvProtocolSupported>() & 0xFF] = Room{1, sizeof(uint8_t), 0, kListHead, 0};
        r[EISISClvRows::CodeOf<EISISClvPadding>() & 0xFF] = Room{0, 0, 0, 0, 0};
        return r;
    }();
    static_assert(kBlockPerReachOctet <= 0xFF && kListHead <= 0xFF);
    size_t room = kBlockBase + length;
    uint32_t objects = 0;
    uint32_t runs = 0;
    const uint32_t start = length > EISISLayout::Common::kHeaderLength ? pdu[EISISLayout::Common::kHeaderLength] : length;
    for (uint64_t q = start; q + 2 <= length; q += 2u + pdu[q + 1]) {
        const Room& r = rooms[pdu[q]];
        const uint32_t n = pdu[q + 1];
        objects += r.object;
        runs |= r.run;
        room += r.object * kBlockPerClv + r.head + (n != 0 ? r.headIfAny : 0) + static_cast<size_t>(r.perOctet) * n;
    }
    if (deferring) {
        // The copy of the CLV octets (the runs lie in it too), and a slot
        // a CLV.
        room += (copied && length > start ? length - start : 0) + sizeof(DeferredClvs) + alignof(DeferredClvs) +
                static_cast<size_t>(objects) * sizeof(DeferredClvs::Slot);
    } else if (runs != 0 && copied) {
        // The copy of the octets the runs lie in, from the first run on.
        room += length - start;
    }
    clvs = objects;
    return room;
}

void EISISMessage::FillFromBlob(const EISISPduRows::PduRow& row, const EmProto_EBlob& blob, uint32_t position,
                                EPacketDumpNode* node)
{
    EISISMessage* pdu = this;
    if (row.checksummed) {
        // ISO 10589 7.3.14.2: a checksum that does not verify marks the LSP
        // corrupt, unless it is a purge (lifetime and checksum both 0).
        using L = EISISLayout::Lsp;
        const unsigned char* d = blob.GetData() + position;
        const uint32_t present = blob.GetSize() - position;
        uint32_t length = present >= L::kPduLength + 2 ? EmProto_Wire::Load16(d + L::kPduLength) : 0;
        length = std::min(length, present);
        const bool good = length > L::kChecksumRangeStart &&
                          LspFletcherSums(d + L::kChecksumRangeStart,
                                          static_cast<int32_t>(length - L::kChecksumRangeStart)) == 0;
        if (!good) {
            const uint16_t lifetime = present >= L::kLifetime + 2 ? EmProto_Wire::Load16(d + L::kLifetime) : 0;
            const uint16_t checksum = present >= L::kChecksum + 2 ? EmProto_Wire::Load16(d + L::kChecksum) : 0;
            if (lifetime != 0 || checksum != 0) pdu->SetChecksumError(true);
        }
    }
    pdu->Decode(blob, position, node);
}
