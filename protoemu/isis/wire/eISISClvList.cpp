#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "eISISClv.h"
#include "eISISClvSupport.h"

#include <bit>
#include <cstddef>
#include <limits>

using namespace EISISCodec;

namespace {

// The fixed-size rule of Split: the largest k entries of `size` bytes each
// within `at`; false when no cut is needed or possible.
bool FixedCut(std::size_t count, uint32_t size, uint32_t at, std::size_t& k)
{
    if (count == 0 || size == 0 || at < size) return false;
    k = at / size;
    return k < count;
}

template <class T, class List>
void CutList(const T& whole, List T::*list, std::size_t k, std::unique_ptr<EISISClvField>& first,
             std::unique_ptr<EISISClvField>& rest)
{
    auto a = std::make_unique<T>(whole);
    auto b = std::make_unique<T>(whole);
    (a.get()->*list).erase((a.get()->*list).begin() + static_cast<std::ptrdiff_t>(k), (a.get()->*list).end());
    (b.get()->*list).erase((b.get()->*list).begin(), (b.get()->*list).begin() + static_cast<std::ptrdiff_t>(k));
    a->trackingEntry = nullptr;
    b->trackingEntry = nullptr;
    first = std::move(a);
    rest = std::move(b);
}

std::string Dotted(const unsigned char* b)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::string Ipv6Groups(const unsigned char* b)
{
    std::string s;
    char group[8];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(group, sizeof group, i == 0 ? "%X" : ":%X", EmProto_Wire::Load16(b + 2 * i));
        s += group;
    }
    return s;
}

// The IPv4 mask of each prefix length as its four octets on the wire;
// lengths above 32 take the mask of 32.
struct WireMaskTable {
    unsigned char masks[256][4];
};
constexpr WireMaskTable kWireMasks = [] {
    WireMaskTable t{};
    for (unsigned length = 0; length < 256; ++length) {
        const unsigned bits = length > 32 ? 32 : length;
        const uint32_t mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
        for (unsigned i = 0; i < 4; ++i) t.masks[length][i] = static_cast<unsigned char>(mask >> (24 - 8 * i));
    }
    return t;
}();

#if defined(__x86_64__)
// The IS neighbour entries but the last, one 16-octet step each: the
// entry as held (the metric, then the system id's two words in host order
// and the circuit) is shuffled into its 11 wire octets, the metric capped
// at 63 and the unsupported metrics' octets set. Each step writes 5 octets
// past its entry, which the next entry's step covers; the last entry is
// left to the caller, so nothing past the CLV is touched.
using NeighborEntry = EISISClvISNeighborLSP::Entry;
static_assert(sizeof(NeighborEntry) == 16 && offsetof(NeighborEntry, neighbor) == 4);

__attribute__((target("ssse3"))) unsigned char* NeighborsButLast(const NeighborEntry* e, std::size_t n,
                                                                  unsigned char* p)
{
    const __m128i order = _mm_setr_epi8(0, -1, -1, -1, 7, 6, 5, 4, 9, 8, 12, -1, -1, -1, -1, -1);
    const __m128i cap = _mm_setr_epi8(63, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i unsupported = _mm_setr_epi8(0, -128, -128, -128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
#pragma GCC unroll 2
    for (std::size_t k = 0; k + 1 < n; ++k, p += 11) {
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e + k));
        const __m128i out = _mm_or_si128(_mm_min_epu8(_mm_shuffle_epi8(q, order), cap), unsupported);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
    return p;
}

// The narrow IP reachability entries but the last, one 16-octet step
// each: the entry as held (address, kind, prefix length, metric, up/down,
// external) gives its 12 wire octets. The metric is capped at 63, the
// address masked and the mask set from the row of its prefix length, and
// the up/down and external octets that are not 0 add their bits. Each step
// writes 4 octets past its entry, which the next step covers; the last
// entry is left to the caller.
using IpEntry = EISISClvIpReachability::IpAddress;
static_assert(sizeof(IpEntry) == 10 && offsetof(IpEntry, kind) == 4 && offsetof(IpEntry, prefixLength) == 6 &&
              offsetof(IpEntry, metric) == 7 && offsetof(IpEntry, upDown) == 8 && offsetof(IpEntry, external) == 9);

// The row of a prefix length: kept are the metric, the unsupported
// metrics' octets, the address under its mask, and the mask itself, which
// the step first sets to all ones.
struct IpMaskRows {
    alignas(16) unsigned char rows[256][16];
};
constexpr IpMaskRows kIpMaskRows = [] {
    IpMaskRows t{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        unsigned char* r = t.rows[bits];
        for (unsigned i = 0; i < 4; ++i) {
            r[i] = 0xFF;
            r[4 + i] = kWireMasks.masks[bits][i];
            r[8 + i] = kWireMasks.masks[bits][i];
        }
    }
    return t;
}();

__attribute__((target("ssse3"))) unsigned char* IpEntriesButLast(const IpEntry* e, std::size_t n, unsigned char* p)
{
    const __m128i order = _mm_setr_epi8(7, 8, 9, -1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i cap = _mm_setr_epi8(63, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i ones = _mm_setr_epi8(0, -128, -128, -128, 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0);
    const __m128i flags = _mm_setr_epi8(0, -128, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i zero = _mm_setzero_si128();
    const auto* bytes = reinterpret_cast<const unsigned char*>(e);
#pragma GCC unroll 2
    for (std::size_t k = 0; k + 1 < n; ++k, bytes += sizeof(IpEntry), p += 12) {
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i row = _mm_load_si128(reinterpret_cast<const __m128i*>(kIpMaskRows.rows[bytes[6]]));
        // The up/down and external octets land in the second and third
        // octets: the bits of those that are not 0 are summed into the
        // first octet, and the octets themselves capped to 0 before the
        // unsupported metrics' bits are set.
        const __m128i wire = _mm_shuffle_epi8(q, order);
        const __m128i set = _mm_sad_epu8(_mm_andnot_si128(_mm_cmpeq_epi8(wire, zero), flags), zero);
        __m128i out = _mm_or_si128(_mm_min_epu8(wire, cap), ones);
        out = _mm_or_si128(_mm_and_si128(out, row), set);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
    return p;
}

// The same two entries a step on the 256-bit unit: each 128-bit lane
// makes one entry as above, and the lanes' 12 octets are stored one after
// the other. Each step writes 4 octets past its two entries, which the
// next step (or the caller's last entry) covers; an odd entry before the
// last takes the 16-octet step. kFlags: the up/down and external bits are
// summed in; otherwise they are left out and `seen` gathers the octets
// that hold them, so that the caller can tell whether any was set.
template <bool kFlags>
__attribute__((target("avx2"))) unsigned char* IpEntryPairs(const IpEntry* e, std::size_t n, unsigned char* p,
                                                            __m256i& seen)
{
    const __m256i order = _mm256_setr_epi8(7, 8, 9, -1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1,
                                           7, 8, 9, -1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i cap = _mm256_setr_epi8(63, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                         63, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i ones = _mm256_setr_epi8(0, -128, -128, -128, 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0,
                                          0, -128, -128, -128, 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0);
    const __m256i flags = _mm256_setr_epi8(0, -128, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, -128, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i zero = _mm256_setzero_si256();
    const auto* bytes = reinterpret_cast<const unsigned char*>(e);
    std::size_t k = 0;
    for (; k + 2 < n; k += 2, bytes += 2 * sizeof(IpEntry), p += 24) {
        const __m256i q = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(bytes + sizeof(IpEntry)),
                                              reinterpret_cast<const __m128i*>(bytes));
        const __m256i row = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(kIpMaskRows.rows[bytes[sizeof(IpEntry) + 6]]),
                                                reinterpret_cast<const __m128i*>(kIpMaskRows.rows[bytes[6]]));
        const __m256i wire = _mm256_shuffle_epi8(q, order);
        __m256i out = _mm256_and_si256(_mm256_or_si256(_mm256_min_epu8(wire, cap), ones), row);
        if constexpr (kFlags) {
            out = _mm256_or_si256(out, _mm256_sad_epu8(_mm256_andnot_si256(_mm256_cmpeq_epi8(wire, zero), flags), zero));
        } else {
            seen = _mm256_or_si256(seen, wire);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 12), _mm256_extracti128_si256(out, 1));
    }
    if (k + 1 < n) p = IpEntriesButLast(reinterpret_cast<const IpEntry*>(bytes), 2, p);
    return p;
}

// Most entries carry neither the up/down nor the external bit: the steps
// first leave both out, and are taken again with them only when an entry
// had one set (the odd entry's step always sums them).
__attribute__((target("avx2"))) unsigned char* IpEntryPairsButLast(const IpEntry* e, std::size_t n, unsigned char* p)
{
    const __m256i flagOctets = _mm256_setr_epi8(0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    __m256i seen = _mm256_setzero_si256();
    unsigned char* const end = IpEntryPairs<false>(e, n, p, seen);
    if (_mm256_testz_si256(seen, flagOctets)) return end;
    return IpEntryPairs<true>(e, n, p, seen);
}

bool HasEntrySteps()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

bool HasEntryPairs()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

unsigned LeadingOnes(uint32_t mask)
{
    // By the exponent of the zeros' value as a double, which holds every
    // 32-bit value exactly: a bit scan is an op of several cycles on common
    // cores without lzcnt, and the walk of a full LSP's masks waits on it.
    static_assert(std::numeric_limits<double>::is_iec559);
    const uint32_t zeros = ~mask;
    const auto exponent = static_cast<unsigned>(std::bit_cast<uint64_t>(static_cast<double>(zeros)) >> 52);
    return zeros == 0 ? 32u : 31u - (exponent - 1023u);
}

}  // namespace

// --- area addresses (type 1) ---------------------------------------------------

uint32_t EISISClvAreaAddresses::GetLength() const
{
    if (m_wire.Active()) return m_wire.Count();
    uint32_t n = 0;
    for (const auto& a : m_addresses) n += 1 + a.GetSize();
    return n;
}

unsigned EISISClvAreaAddresses::GetCount() const
{
    if (!m_wire.Active()) return static_cast<unsigned>(m_addresses.size());
    // The decode found every address whole in the value.
    unsigned count = 0;
    for (uint32_t q = 0; q < m_wire.Count(); q += 1u + m_wire.Bytes()[q]) ++count;
    return count;
}

void EISISClvAreaAddresses::Own()
{
    if (!m_wire.Active()) return;
    std::vector<EmProto_EBlob> addresses;
    const unsigned char* d = m_wire.Bytes();
    for (uint32_t q = 0; q < m_wire.Count(); q += 1u + d[q]) addresses.emplace_back(d + q + 1, d[q]);
    m_wire.Reset();
    m_addresses = std::move(addresses);
}

bool EISISClvAreaAddresses::AddAreaAddress(const EmProto_EBlob& address)
{
    Own();
    if (address.IsEmpty() || address.GetSize() > 255) return false;
    if (GetLength() + 1 + address.GetSize() > GetMaxLength()) return false;
    m_addresses.push_back(address);
    return true;
}

bool EISISClvAreaAddresses::GetAreaAddress(unsigned index, EmProto_EBlob& out) const
{
    if (m_wire.Active()) {
        const unsigned char* d = m_wire.Bytes();
        for (uint32_t q = 0; q < m_wire.Count(); q += 1u + d[q], --index) {
            if (index == 0) {
                out.Assign(d + q + 1, d[q]);
                return true;
            }
        }
        return false;
    }
    if (index >= m_addresses.size()) return false;
    out = m_addresses[index];
    return true;
}

uint32_t EISISClvAreaAddresses::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    // The class's own length and code, asked without a virtual call.
    const uint32_t total = EISISClvAreaAddresses::GetLength() + 2;
    if (unsigned char* p = Span(blob, position, total)) {
        p[0] = static_cast<unsigned char>(EISISClvAreaAddresses::GetType());
        p[1] = static_cast<unsigned char>(total - 2);
        p += 2;
        // Read in place, the value goes as it came: each address its
        // length octet and its octets, as written below.
        if (m_wire.Active()) {
            std::memcpy(p, m_wire.Bytes(), m_wire.Count());
            return total;
        }
        for (const auto& a : m_addresses) {
            p[0] = static_cast<unsigned char>(a.GetSize());
            if (a.GetSize() != 0) std::memcpy(p + 1, a.GetData(), a.GetSize());
            p += 1 + a.GetSize();
        }
        return total;
    }
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    if (m_wire.Active()) {
        // Each address's length octet and octets, each when it fits.
        const unsigned char* d = m_wire.Bytes();
        for (uint32_t q = 0; q < m_wire.Count(); q += 1u + d[q]) {
            Put8IfFits(blob, p + q, d[q]);
            PutIfFits(blob, p + q + 1, d + q + 1, d[q]);
        }
        return total;
    }
    for (const auto& a : m_addresses) {
        Put8IfFits(blob, p, static_cast<uint8_t>(a.GetSize()));
        PutIfFits(blob, p + 1, a.GetData(), a.GetSize());
        p += 1 + a.GetSize();
    }
    return static_cast<uint32_t>(p - position);
}

uint32_t EISISClvAreaAddresses::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_addresses.clear();
    m_wire.Reset();
    // Inside the decode of a received PDU, into its block, a value of
    // whole addresses is kept as it lies; a dump reads them one by one.
    EISISPduArena* block = EISISPduArena::Current();
    if (node == nullptr && v.Size() != 0 && block != nullptr && GetArena() == block) {
        const unsigned char* d = v.Data();
        const auto size = static_cast<uint32_t>(v.Size());
        uint32_t q = 0;
        while (q < size) {
            const uint32_t n = d[q];
            // Each length octet is read before it is used: an address of
            // no octets, or one past the value's end, refuses the CLV.
            if (n == 0 || q + 1 + n > size) return 0;
            q += 1 + n;
        }
        m_wire.Place(*block, d, 1, size);
        return 2 + size;
    }
    while (v.Left() > 0) {
        const uint32_t e = position + 2 + static_cast<uint32_t>(v.Position());
        uint8_t n = 0;
        v.U8(n);
        const unsigned char* bytes = v.Here();
        if (n == 0 || !v.Skip(n)) return 0;
        m_addresses.emplace_back(bytes, n);
        if (node != nullptr) {
            EPacketDumpNode entry;
            entry.SetText(Hex(bytes, n));
            entry.SetPosition(e);
            entry.SetLength(1u + n);
            entry.AddChild("Length: " + std::to_string(n), e, 1);
            entry.AddChild("Area Address: " + Hex(bytes, n), e + 1, n);
            node->AddChild(entry);
        }
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

void EISISClvAreaAddresses::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                  std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    std::size_t k = 0;
    uint32_t used = 0;
    if (m_wire.Active()) {
        // The parts name the same received octets.
        const unsigned char* d = m_wire.Bytes();
        const uint32_t size = m_wire.Count();
        while (used < size && used + 1 + d[used] <= at) {
            used += 1u + d[used];
            ++k;
        }
        if (k == 0 || used == size) return;
        EISISPduArena::DecodeScope heap(nullptr);
        auto a = std::make_unique<EISISClvAreaAddresses>(*this);
        auto b = std::make_unique<EISISClvAreaAddresses>(*this);
        a->m_wire.Narrow(0, used, 1);
        b->m_wire.Narrow(used, size, 1);
        a->trackingEntry = nullptr;
        b->trackingEntry = nullptr;
        first = std::move(a);
        rest = std::move(b);
        return;
    }
    while (k < m_addresses.size() && used + 1 + m_addresses[k].GetSize() <= at) used += 1 + m_addresses[k++].GetSize();
    if (k == 0 || k == m_addresses.size()) return;
    CutList(*this, &EISISClvAreaAddresses::m_addresses, k, first, rest);
}

// --- IS neighbours (type 2) ------------------------------------------------------

EISISClvISNeighborLSP::Entry EISISClvISNeighborLSP::ReadEntry(const unsigned char* d)
{
    Entry e;
    e.metric = d[0];
    const unsigned char* id = d + 4;
    e.neighbor = EIsisPseudonodeId(EIsisRouterId(EmProto_Wire::Load32(id), EmProto_Wire::Load16(id + 4)), id[6]);
    return e;
}

void EISISClvISNeighborLSP::Own()
{
    if (!m_wire.Active()) return;
    EIsisWordList<Entry> entries;
    {
        EISISPduArena::DecodeScope heap(nullptr);
        Entry* e = entries.AppendForOverwrite(m_wire.Count());
        for (unsigned i = 0; i < m_wire.Count(); ++i) e[i] = ReadEntry(m_wire.Entry(i, kEntryBytes));
    }
    m_wire.Reset();
    m_entries = std::move(entries);
}

bool EISISClvISNeighborLSP::AddNeighbor(const EIsisPseudonodeId& neighbor, uint8_t metric)
{
    Own();
    if (m_idLength != 7 || GetLength() + 11 > GetMaxLength()) return false;
    m_entries.push_back({metric, neighbor});
    return true;
}

bool EISISClvISNeighborLSP::GetEntry(unsigned index, Entry& out) const
{
    if (m_wire.Active()) {
        if (index >= m_wire.Count()) return false;
        out = ReadEntry(m_wire.Entry(index, kEntryBytes));
        return true;
    }
    if (index >= m_entries.size()) return false;
    out = m_entries[index];
    return true;
}

bool EISISClvISNeighborLSP::RemoveNeighbor(const EIsisPseudonodeId& neighbor)
{
    Own();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->neighbor == neighbor) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

uint32_t EISISClvISNeighborLSP::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    // The class's own length and code, asked without a virtual call.
    const uint32_t total = EISISClvISNeighborLSP::GetLength() + 2;
    if (unsigned char* p = Span(blob, position, total)) {
        p[0] = static_cast<unsigned char>(EISISClvISNeighborLSP::GetType());
        p[1] = static_cast<unsigned char>(total - 2);
        p[2] = virtualFlag != 0 ? 1 : 0;
        p += 3;
        if (m_wire.Active()) {
            // Each entry as its decoder and encoder give it: the metric
            // capped, the unsupported metrics set, the id as it came.
            const unsigned char* d = m_wire.Bytes();
            for (unsigned i = 0; i < m_wire.Count(); ++i, d += kEntryBytes, p += kEntryBytes) {
                std::memcpy(p, d, kEntryBytes);
                p[0] = d[0] > 63 ? 63 : d[0];
                p[1] = p[2] = p[3] = 0x80;
            }
            return total;
        }
        const Entry* from = m_entries.begin();
#if defined(__x86_64__)
        if (m_entries.size() > 1 && HasEntrySteps()) {
            p = NeighborsButLast(from, m_entries.size(), p);
            from += m_entries.size() - 1;
        }
#endif
        for (const Entry& e : std::span(from, m_entries.end())) {
            p[0] = e.metric > 63 ? 63 : e.metric;
            p[1] = p[2] = p[3] = 0x80;
            e.neighbor.GetSystemId().ToBytes(p + 4);
            p[10] = e.neighbor.GetCircuit();
            p += 11;
        }
        return total;
    }
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    Put8IfFits(blob, p++, virtualFlag != 0 ? 1 : 0);
    uint32_t n = 3;
    const unsigned count = GetCount();
    for (unsigned i = 0; i < count; ++i) {
        const Entry e = m_wire.Active() ? ReadEntry(m_wire.Entry(i, kEntryBytes)) : m_entries[i];
        // ISO 10589 9.8: the delay, expense and error metrics unsupported.
        Put8IfFits(blob, p, e.metric > 63 ? 63 : e.metric);
        Put8IfFits(blob, p + 1, 0x80);
        Put8IfFits(blob, p + 2, 0x80);
        Put8IfFits(blob, p + 3, 0x80);
        // The id counts its seven bytes whether they fit or not, so the
        // entries behind it keep their places.
        e.neighbor.Encode(blob, static_cast<unsigned>(p + 4));
        p += 11;
        n += 11;
    }
    return n;
}

uint32_t EISISClvISNeighborLSP::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_entries.clear();
    m_wire.Reset();
    if (!v.U8(virtualFlag) || (v.Left() % 11) != 0) return 0;
    // After the virtual flag, a whole number of 11-byte entries: each is
    // read in place.
    const std::size_t count = v.Left() / 11;
    // Inside the decode of a received PDU, into its block, the entries are
    // kept as they lie; a dump reads them one by one.
    EISISPduArena* block = EISISPduArena::Current();
    if (node == nullptr && count != 0 && block != nullptr && GetArena() == block) {
        m_wire.Place(*block, v.Here(), kEntryBytes, static_cast<unsigned>(count));
        return 2 + static_cast<uint32_t>(v.Size());
    }
    Entry* entries = m_entries.AppendForOverwrite(count);
    if (node != nullptr) Dump(node,
         std::string(virtualFlag != 0 ? "Virtual Neighbor" : "Nonvirtual Neighbor") + " (" +
             std::to_string(virtualFlag) + ")",
         position + 2, 1);
    const unsigned char* d = v.Here();
    // The items by one pointer: a store of a byte may alias the list's own
    // word, which the compiler would read again for each index. Each field
    // is stored in its place (an item made on the side and copied whole
    // would be read back wide from narrow stores, which stalls). Without a
    // dump the walk needs no position and no test of the node per item.
    if (node == nullptr) {
        for (Entry* end = entries + count; entries != end; ++entries, d += 11) {
            entries->metric = d[0];
            const unsigned char* id = d + 4;
            entries->neighbor = EIsisPseudonodeId(EIsisRouterId(EmProto_Wire::Load32(id), EmProto_Wire::Load16(id + 4)), id[6]);
        }
        return 2 + static_cast<uint32_t>(v.Size());
    }
    for (std::size_t k = 0; k < count; ++k, d += 11) {
        const uint32_t e = position + 3 + static_cast<uint32_t>(11 * k);
        Entry& entry = entries[k];
        entry.metric = d[0];
        const unsigned char* id = d + 4;
        entry.neighbor = EIsisPseudonodeId(EIsisRouterId(EmProto_Wire::Load32(id), EmProto_Wire::Load16(id + 4)), id[6]);
        if (node != nullptr) {
            EPacketDumpNode n;
            n.SetText(entry.neighbor.ToHexString());
            n.SetPosition(e);
            n.SetLength(11);
            n.AddChild("Default Metric: " + std::to_string(entry.metric), e, 1);
            n.AddChild("Unsupported Metrics", e + 1, 3);
            n.AddChild("Neighbor Id: " + entry.neighbor.ToHexString(), e + 4, 7);
            node->AddChild(n);
        }
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

void EISISClvISNeighborLSP::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                  std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    std::size_t k = 0;
    const unsigned count = GetCount();
    if (count == 0 || !FixedCut(count, (GetLength() - 1) / count, at, k)) return;
    if (m_wire.Active()) {
        // The parts name the same received bytes.
        EISISPduArena::DecodeScope heap(nullptr);
        auto a = std::make_unique<EISISClvISNeighborLSP>(*this);
        auto b = std::make_unique<EISISClvISNeighborLSP>(*this);
        a->m_wire.Narrow(0, static_cast<unsigned>(k), kEntryBytes);
        b->m_wire.Narrow(static_cast<unsigned>(k), count, kEntryBytes);
        a->trackingEntry = nullptr;
        b->trackingEntry = nullptr;
        first = std::move(a);
        rest = std::move(b);
        return;
    }
    CutList(*this, &EISISClvISNeighborLSP::m_entries, k, first, rest);
}

// --- IS neighbours by MAC address (type 6) ------------------------------------------

bool EISISClvISVisibleInterfaces::AddMacAddress(const EIsisRouterId& mac)
{
    if (GetLength() + 6 > GetMaxLength()) return false;
    m_macs.push_back(mac);
    return true;
}

bool EISISClvISVisibleInterfaces::GetMacAddress(unsigned index, EIsisRouterId& out) const
{
    if (index >= m_macs.size()) return false;
    out = m_macs[index];
    return true;
}

uint32_t EISISClvISVisibleInterfaces::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    uint32_t n = 2;
    for (const auto& mac : m_macs) n += mac.Encode(blob, position + n);
    return n;
}

uint32_t EISISClvISVisibleInterfaces::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_macs.clear();
    if (v.Size() % 6 != 0) return 0;
    while (v.Left() > 0) {
        const uint32_t e = position + 2 + static_cast<uint32_t>(v.Position());
        unsigned char b[6] = {};
        v.Bytes(b, 6);
        EIsisRouterId mac;
        mac.FromBytes(b);
        m_macs.push_back(mac);
        if (node != nullptr) Dump(node, "Mac Address: " + Hex(b, 6), e, 6);
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

void EISISClvISVisibleInterfaces::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                        std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    std::size_t k = 0;
    if (FixedCut(m_macs.size(), 6, at, k)) CutList(*this, &EISISClvISVisibleInterfaces::m_macs, k, first, rest);
}

// --- LSP entries (type 9) -----------------------------------------------------------

bool EISISClvLSPEntry::AddLSPEntry(const EIsisLspId& id, uint16_t lifetime, uint32_t sequence, uint16_t checksum)
{
    if (m_idLength != 6 || GetLength() + 16 > GetMaxLength()) return false;
    m_entries.push_back({id, lifetime, sequence, checksum});
    return true;
}

bool EISISClvLSPEntry::GetLSPEntry(unsigned index, EIsisLspId& id, uint16_t& lifetime, uint32_t& sequence,
                                   uint16_t& checksum) const
{
    if (index >= m_entries.size()) return false;
    const LSPEntry& e = m_entries[index];
    id = e.lspId;
    lifetime = e.remainingLifetime;
    sequence = e.sequenceNumber;
    checksum = e.checksum;
    return true;
}

uint32_t EISISClvLSPEntry::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    if (unsigned char* p = Span(blob, position, GetTotalLength())) {
        p[0] = static_cast<unsigned char>(GetType());
        p[1] = static_cast<unsigned char>(GetLength());
        p += 2;
        for (const LSPEntry& e : m_entries) {
            EmProto_Wire::Store16(p, e.remainingLifetime);
            e.lspId.GetSystemId().ToBytes(p + 2);
            p[8] = e.lspId.GetCircuit();
            p[9] = e.lspId.GetFragment();
            EmProto_Wire::Store32(p + 10, e.sequenceNumber);
            EmProto_Wire::Store16(p + 14, e.checksum);
            p += 16;
        }
        return GetTotalLength();
    }
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    for (const LSPEntry& e : m_entries) {
        Put16IfFits(blob, p, e.remainingLifetime);
        const unsigned id = e.lspId.Encode(blob, static_cast<unsigned>(p + 2));
        Put32IfFits(blob, p + 2 + id, e.sequenceNumber);
        Put16IfFits(blob, p + 6 + id, e.checksum);
        p += 8 + id;
    }
    return static_cast<uint32_t>(p - position);
}

uint32_t EISISClvLSPEntry::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_entries.clear();
    if (v.Size() % 16 != 0) return 0;
    m_entries.reserve(v.Size() / 16);
    while (v.Left() > 0) {
        const uint32_t e = position + 2 + static_cast<uint32_t>(v.Position());
        LSPEntry entry;
        v.U16(entry.remainingLifetime);
        entry.lspId.Decode(blob, e + 2);
        v.Skip(8);
        v.U32(entry.sequenceNumber);
        v.U16(entry.checksum);
        m_entries.push_back(entry);
        if (node != nullptr) {
            EPacketDumpNode n;
            n.SetText(entry.lspId.ToHexString() + "#" + std::to_string(entry.sequenceNumber));
            n.SetPosition(e);
            n.SetLength(16);
            n.AddChild("Remaining Lifetime: " + std::to_string(entry.remainingLifetime), e, 2);
            n.AddChild("Lsp Id: " + entry.lspId.ToHexString(), e + 2, 8);
            n.AddChild("Sequence Number: " + std::to_string(entry.sequenceNumber), e + 10, 4);
            n.AddChild("Checksum: " + std::to_string(entry.checksum), e + 14, 2);
            node->AddChild(n);
        }
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

void EISISClvLSPEntry::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                             std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    std::size_t k = 0;
    if (FixedCut(m_entries.size(), 16, at, k)) CutList(*this, &EISISClvLSPEntry::m_entries, k, first, rest);
}

// --- IP internal and external reachability (types 128, 130; RFC 1195 5.3) -----------

EISISClvIpReachability::IpAddress EISISClvIpReachability::ReadEntry(const unsigned char* d)
{
    IpAddress e;
    const uint8_t first = d[0];
    e.upDown = (first & 0x80) ? 1 : 0;
    e.external = (first & 0x40) ? 1 : 0;
    e.metric = first & 0x3F;
    std::memcpy(e.address, d + 4, 4);
    e.kind = 0;
    e.prefixLength = static_cast<uint8_t>(LeadingOnes(EmProto_Wire::Load32(d + 8)));
    return e;
}

void EISISClvIpReachability::Own()
{
    if (!m_wire.Active()) return;
    EIsisWordList<IpAddress> entries;
    {
        EISISPduArena::DecodeScope heap(nullptr);
        IpAddress* e = entries.AppendForOverwrite(m_wire.Count());
        for (unsigned i = 0; i < m_wire.Count(); ++i) e[i] = ReadEntry(m_wire.Entry(i, kEntryBytes));
    }
    m_wire.Reset();
    m_entries = std::move(entries);
}

bool EISISClvIpReachability::AddAddress(const EmProto_EIPAddress& address, uint8_t prefixLength, uint8_t metric,
                                        uint8_t upDown, uint8_t external)
{
    Own();
    if (!address.IsIPv4() || GetLength() + 12 > GetMaxLength()) return false;
    IpAddress e;
    std::memcpy(e.address, address.GetAddressBytes(), 4);
    e.kind = address.GetKind();
    e.prefixLength = prefixLength;
    e.metric = metric;
    e.upDown = upDown;
    e.external = external;
    m_entries.push_back(e);
    return true;
}

bool EISISClvIpReachability::GetAddress(unsigned index, EmProto_EIPAddress& address, uint8_t& prefixLength,
                                        uint8_t& metric, uint8_t& upDown, uint8_t& external) const
{
    if (index >= GetCount()) return false;
    const IpAddress e = m_wire.Active() ? ReadEntry(m_wire.Entry(index, kEntryBytes)) : m_entries[index];
    address.SetIPv4Bytes(e.address);
    address.SetKind(e.kind);
    prefixLength = e.prefixLength;
    metric = e.metric;
    upDown = e.upDown;
    external = e.external;
    return true;
}

uint32_t EISISClvIpReachability::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    // Neither class of this layout counts its length otherwise: asked
    // without a virtual call.
    const uint32_t total = EISISClvIpReachability::GetLength() + 2;
    if (unsigned char* p = Span(blob, position, total)) {
        p[0] = static_cast<unsigned char>(GetType());
        p[1] = static_cast<unsigned char>(total - 2);
        p += 2;
        if (m_wire.Active()) {
            // Each entry as its decoder and encoder give it: the metric
            // octet as it came (its metric is 63 at most), the unsupported
            // metrics set, the mask made contiguous over the mask's leading
            // ones and the address under it.
            const unsigned char* d = m_wire.Bytes();
            for (unsigned i = 0; i < m_wire.Count(); ++i, d += kEntryBytes, p += kEntryBytes) {
                const unsigned char* mask = kWireMasks.masks[LeadingOnes(EmProto_Wire::Load32(d + 8))];
                uint32_t address;
                uint32_t bits;
                std::memcpy(&address, d + 4, 4);
                std::memcpy(&bits, mask, 4);
                address &= bits;
                const uint32_t unsupported = 0x80808080u;
                std::memcpy(p, &unsupported, 4);
                p[0] = d[0];
                std::memcpy(p + 4, &address, 4);
                std::memcpy(p + 8, &bits, 4);
            }
            return total;
        }
        // The mask's four octets come from a table in wire order, so the
        // masked address is the address's octets and the mask's as they
        // lie, with no byte swap; the metric octets go as one word and the
        // default metric over its first octet.
        const IpAddress* from = m_entries.begin();
#if defined(__x86_64__)
        if (m_entries.size() > 2 && HasEntryPairs()) {
            p = IpEntryPairsButLast(from, m_entries.size(), p);
            from += m_entries.size() - 1;
        } else if (m_entries.size() > 1 && HasEntrySteps()) {
            p = IpEntriesButLast(from, m_entries.size(), p);
            from += m_entries.size() - 1;
        }
#endif
        for (const IpAddress& e : std::span(from, m_entries.end())) {
            const unsigned char* mask = kWireMasks.masks[e.prefixLength];
            uint32_t address;
            uint32_t bits;
            std::memcpy(&address, e.address, 4);
            std::memcpy(&bits, mask, 4);
            address &= bits;
            const auto metric = static_cast<unsigned char>((e.metric > 63 ? 63 : e.metric) | (e.upDown ? 0x80 : 0) |
                                                           (e.external ? 0x40 : 0));
            const uint32_t unsupported = 0x80808080u;
            std::memcpy(p, &unsupported, 4);
            p[0] = metric;
            std::memcpy(p + 4, &address, 4);
            std::memcpy(p + 8, &bits, 4);
            p += 12;
        }
        return total;
    }
    EncodeHeader(blob, position);
    uint64_t s = static_cast<uint64_t>(position) + 2;
    const unsigned count = GetCount();
    for (unsigned i = 0; i < count; ++i) {
        const IpAddress e = m_wire.Active() ? ReadEntry(m_wire.Entry(i, kEntryBytes)) : m_entries[i];
        uint8_t first = e.metric > 63 ? 63 : e.metric;
        if (e.upDown) first |= 0x80;
        if (e.external) first |= 0x40;
        Put8IfFits(blob, s, first);
        Put8IfFits(blob, s + 1, 0x80);
        Put8IfFits(blob, s + 2, 0x80);
        Put8IfFits(blob, s + 3, 0x80);
        const unsigned bits = e.prefixLength > 32 ? 32 : e.prefixLength;
        const uint32_t mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
        Put32IfFits(blob, s + 4, EmProto_Wire::Load32(e.address) & mask);
        Put32IfFits(blob, s + 8, mask);
        s += 12;
    }
    return 2 + 12 * count;
}

uint32_t EISISClvIpReachability::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_entries.clear();
    m_wire.Reset();
    if (v.Size() % 12 != 0) return 0;
    // The value is a whole number of 12-byte entries: each is read in place.
    const std::size_t count = v.Size() / 12;
    // Inside the decode of a received PDU, into its block, the entries are
    // kept as they lie; a dump reads them one by one.
    EISISPduArena* block = EISISPduArena::Current();
    if (node == nullptr && count != 0 && block != nullptr && GetArena() == block) {
        m_wire.Place(*block, v.Data(), kEntryBytes, static_cast<unsigned>(count));
        return 2 + static_cast<uint32_t>(v.Size());
    }
    IpAddress* entries = m_entries.AppendForOverwrite(count);
    const unsigned char* d = v.Data();
    // Without a dump the walk needs no position, and an entry's ten bytes
    // are made in registers and stored in two (its eight narrow stores
    // cost more than its reads); the fields as the walk below stores them.
    if (node == nullptr) {
        static_assert(offsetof(IpAddress, address) == 0 && offsetof(IpAddress, kind) == 4 &&
                      offsetof(IpAddress, prefixLength) == 6 && offsetof(IpAddress, metric) == 7 &&
                      offsetof(IpAddress, upDown) == 8 && offsetof(IpAddress, external) == 9);
        constexpr bool little = std::endian::native == std::endian::little;
        for (IpAddress* end = entries + count; entries != end; ++entries, d += 12) {
            const uint64_t first = d[0];
            const uint64_t length = LeadingOnes(EmProto_Wire::Load32(d + 8));
            uint32_t address;
            std::memcpy(&address, d + 4, 4);
            const uint64_t head = little ? address | length << 48 | (first & 0x3F) << 56
                                         : uint64_t{address} << 32 | length << 8 | (first & 0x3F);
            const auto flags = static_cast<uint16_t>(little ? (first >> 7) | (first & 0x40) << 2
                                                            : (first >> 7) << 8 | (first & 0x40) >> 6);
            auto* bytes = reinterpret_cast<unsigned char*>(entries);
            std::memcpy(bytes, &head, 8);
            std::memcpy(bytes + 8, &flags, 2);
        }
        return 2 + static_cast<uint32_t>(v.Size());
    }
    for (std::size_t k = 0; k < count; ++k, d += 12) {
        const uint32_t s = position + 2 + static_cast<uint32_t>(12 * k);
        const uint8_t first = d[0];
        const unsigned char* address = d + 4;
        const unsigned char* mask = d + 8;
        // Each field stored in its place, as for the IS neighbours.
        IpAddress& e = entries[k];
        e.upDown = (first & 0x80) ? 1 : 0;
        e.external = (first & 0x40) ? 1 : 0;
        e.metric = first & 0x3F;
        std::memcpy(e.address, address, 4);
        e.kind = 0;
        e.prefixLength = static_cast<uint8_t>(LeadingOnes(EmProto_Wire::Load32(mask)));
        if (node != nullptr) {
            const std::string route = Dotted(address);
            EPacketDumpNode n;
            n.SetText(route + "/" + std::to_string(e.prefixLength));
            n.SetPosition(s);
            n.SetLength(12);
            n.AddChild(std::string(e.upDown ? "1" : "0") + "... .... = Up/Down: " + (e.upDown ? "Down" : "Up"), s, 1);
            n.AddChild(std::string(".") + (e.external ? "1" : "0") + ".. .... = " + (e.external ? "External" : "Internal"),
                       s, 1);
            n.AddChild("Default Metric: " + std::to_string(e.metric), s, 1);
            n.AddChild("Unsupported Metrics", s + 1, 3);
            n.AddChild("IP Route: " + route, s + 4, 4);
            n.AddChild("IP Mask: " + Dotted(mask) + " (" + std::to_string(e.prefixLength) + ")", s + 8, 4);
            node->AddChild(n);
        }
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

template <class T>
void EISISClvIpReachability::SplitAs(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                     std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    std::size_t k = 0;
    if (!FixedCut(GetCount(), 12, at, k)) return;
    if (m_wire.Active()) {
        // The parts name the same received bytes.
        EISISPduArena::DecodeScope heap(nullptr);
        auto a = std::make_unique<T>(static_cast<const T&>(*this));
        auto b = std::make_unique<T>(static_cast<const T&>(*this));
        a->m_wire.Narrow(0, static_cast<unsigned>(k), kEntryBytes);
        b->m_wire.Narrow(static_cast<unsigned>(k), GetCount(), kEntryBytes);
        a->trackingEntry = nullptr;
        b->trackingEntry = nullptr;
        first = std::move(a);
        rest = std::move(b);
        return;
    }
    auto a = std::make_unique<T>(static_cast<const T&>(*this));
    auto b = std::make_unique<T>(static_cast<const T&>(*this));
    a->m_entries.erase(a->m_entries.begin() + static_cast<std::ptrdiff_t>(k), a->m_entries.end());
    b->m_entries.erase(b->m_entries.begin(), b->m_entries.begin() + static_cast<std::ptrdiff_t>(k));
    a->trackingEntry = nullptr;
    b->trackingEntry = nullptr;
    first = std::move(a);
    rest = std::move(b);
}

void EISISClvIpIRI::Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const
{
    SplitAs<EISISClvIpIRI>(at, first, rest);
}

void EISISClvIpERI::Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const
{
    SplitAs<EISISClvIpERI>(at, first, rest);
}

// --- protocols supported (type 129) ----------------------------------------------------

bool EISISClvProtocolSupported::AddProtocol(uint8_t nlpid)
{
    if (GetLength() + 1 > GetMaxLength()) return false;
    m_nlpids.push_back(nlpid);
    return true;
}

bool EISISClvProtocolSupported::GetProtocol(unsigned index, uint8_t& nlpid) const
{
    if (index >= m_nlpids.size()) return false;
    nlpid = m_nlpids[index];
    return true;
}

uint32_t EISISClvProtocolSupported::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    const auto n = static_cast<uint32_t>(m_nlpids.size());
    if (unsigned char* p = Span(blob, position, 2 + n)) {
        p[0] = static_cast<unsigned char>(EISISClvProtocolSupported::GetType());
        p[1] = static_cast<unsigned char>(n);
        if (n != 0) std::memcpy(p + 2, m_nlpids.begin(), n);
        return 2 + n;
    }
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    for (uint8_t nlpid : m_nlpids) Put8IfFits(blob, p++, nlpid);
    return 2 + static_cast<uint32_t>(m_nlpids.size());
}

uint32_t EISISClvProtocolSupported::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_nlpids.clear();
    if (node == nullptr) {
        // Without a dump the octets are the list's items as they lie.
        if (v.Size() != 0) std::memcpy(m_nlpids.AppendForOverwrite(v.Size()), v.Data(), v.Size());
        return 2 + static_cast<uint32_t>(v.Size());
    }
    uint8_t nlpid = 0;
    while (v.U8(nlpid)) {
        m_nlpids.push_back(nlpid);
        const char* name = nlpid == 204 ? "Ip" : nlpid == 142 ? "IpV6" : nlpid == 129 ? "Osi" : "Unknown Protocol Type";
        if (node != nullptr) Dump(node, std::string("Protocol Supported: ") + name + " (" + std::to_string(nlpid) + ")",
             position + 1 + static_cast<uint32_t>(v.Position()), 1);
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

void EISISClvProtocolSupported::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                      std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    std::size_t k = 0;
    if (FixedCut(m_nlpids.size(), 1, at, k)) CutList(*this, &EISISClvProtocolSupported::m_nlpids, k, first, rest);
}

// --- IP and IPv6 interface addresses (types 132, 232) -------------------------------------

bool EISISClvIpInterfaceAddress::AddAddress(const EmProto_EIPAddress& address)
{
    if (!address.IsIPv4() || GetLength() + 4 > GetMaxLength()) return false;
    m_addresses.push_back(address);
    return true;
}

bool EISISClvIpInterfaceAddress::GetAddress(unsigned index, EmProto_EIPAddress& out) const
{
    if (index >= m_addresses.size()) return false;
    out = m_addresses[index];
    return true;
}

uint32_t EISISClvIpInterfaceAddress::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    for (const auto& a : m_addresses) {
        PutIfFits(blob, p, a.GetAddressBytes(), 4);
        p += 4;
    }
    return GetTotalLength();
}

uint32_t EISISClvIpInterfaceAddress::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_addresses.clear();
    if (v.Size() % 4 != 0) return 0;
    while (v.Left() > 0) {
        const uint32_t e = position + 2 + static_cast<uint32_t>(v.Position());
        unsigned char b[4] = {};
        v.Bytes(b, 4);
        m_addresses.emplace_back(b, EmProto_EIPAddress::kFamilyIPv4);
        if (node != nullptr) Dump(node, "Interface IP: " + Dotted(b), e, 4);
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

void EISISClvIpInterfaceAddress::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                       std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    std::size_t k = 0;
    if (FixedCut(m_addresses.size(), 4, at, k)) CutList(*this, &EISISClvIpInterfaceAddress::m_addresses, k, first, rest);
}

bool EISISClvIpv6InterfaceAddress::AddAddress(const EmProto_EIPAddress& address)
{
    if (!address.IsIPv6() || GetLength() + 16 > GetMaxLength()) return false;
    m_addresses.push_back(address);
    return true;
}

bool EISISClvIpv6InterfaceAddress::GetAddress(unsigned index, EmProto_EIPAddress& out) const
{
    if (index >= m_addresses.size()) return false;
    out.SetFamily(m_addresses[index].GetFamily());
    out.Set(m_addresses[index].GetAddressBytes(), 16u, m_addresses[index].GetFamily());
    return true;
}

uint32_t EISISClvIpv6InterfaceAddress::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    for (const auto& a : m_addresses) {
        PutIfFits(blob, p, a.GetAddressBytes(), 16);
        p += 16;
    }
    return GetTotalLength();
}

uint32_t EISISClvIpv6InterfaceAddress::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_addresses.clear();
    if (v.Size() % 16 != 0) return 0;
    while (v.Left() > 0) {
        const uint32_t e = position + 2 + static_cast<uint32_t>(v.Position());
        unsigned char b[16] = {};
        v.Bytes(b, 16);
        m_addresses.emplace_back(b, EmProto_EIPAddress::kFamilyIPv6);
        if (node != nullptr) Dump(node, Ipv6Groups(b), e, 16);
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

void EISISClvIpv6InterfaceAddress::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                         std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    std::size_t k = 0;
    if (FixedCut(m_addresses.size(), 16, at, k)) CutList(*this, &EISISClvIpv6InterfaceAddress::m_addresses, k, first, rest);
}
