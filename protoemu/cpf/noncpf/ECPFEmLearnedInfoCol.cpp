/*
 * Stores a column's values as counted runs and turns them into a multivalue sequence only on
 * request. Appends that neither lengthen the last run nor fit the current chunk come here to get
 * chunk memory, which is taken from a per-thread store and returned when the column is released.
 * Runs refer to distinct values and 128-bit numbers by index, so both must outlive the runs that
 * name them. GetBuilder replays only runs the builder has not had yet, then closes the last run
 * against further growth.
 */
#include "ECPFEmLearnedInfoCol.h"

#include <algorithm>
#include <bit>

#include "MVCompositeUInt.h"

namespace EmProto_eHal {

namespace {

// The chunk memory of the columns a thread dropped, by size (a power of two
// from 512 bytes to 64 KiB), up to a bound; none once the thread's keeping
// is destroyed (a column dropped later, in the thread's exit, frees its own).
thread_local bool t_keptChunksGone = false;
// Free lists indexed by chunk size, with one byte total across all of them. Being thread-local, it
// needs no lock.
class KeptChunks {
public:
    static constexpr std::size_t kSmallest = 512;
    // 512 << 7 is 65536, so eight sizes reach the largest chunk the columns ask for.
    static constexpr std::size_t kSizes = 8;
    static constexpr std::size_t kMostBytes = std::size_t{8} << 20;

    KeptChunks() = default;
    KeptChunks(const KeptChunks&) = delete;
    KeptChunks& operator=(const KeptChunks&) = delete;
    // The flag is a plain bool with no destructor of its own, so it can still be read after this
    // object is gone.
    ~KeptChunks() { t_keptChunksGone = true; }

    // `bytes` of chunk memory, kept or new. Its objects (runs or numbers,
    // of implicit lifetime) begin with the byte array; each is written
    // before it is read.
    std::unique_ptr<std::byte[]> Take(std::size_t bytes)
    {
        std::vector<std::unique_ptr<std::byte[]>>& kept = m_kept[SizeOf(bytes)];
        // Plain new leaves the bytes uninitialized, where make_unique would zero up to 64 KiB for
        // nothing.
        if (kept.empty()) return std::unique_ptr<std::byte[]>(new std::byte[bytes]);
        std::unique_ptr<std::byte[]> chunk = std::move(kept.back());
        kept.pop_back();
        m_bytes -= bytes;
        return chunk;
    }
    void Give(std::unique_ptr<std::byte[]> chunk, std::size_t bytes)
    {
        // Returning here frees the chunk, since the parameter owns it.
        if (m_bytes + bytes > kMostBytes) return;
        m_kept[SizeOf(bytes)].push_back(std::move(chunk));
        m_bytes += bytes;
    }

private:
    static std::size_t SizeOf(std::size_t bytes)
    {
        // Holds only for 512 times a power of two below 2^8: 4096 / 512 = 8 has three trailing
        // zero bits, so it goes to list 3.
        return static_cast<std::size_t>(std::countr_zero(bytes / kSmallest));
    }
    std::vector<std::unique_ptr<std::byte[]>> m_kept[kSizes];
    std::size_t m_bytes = 0;
};
thread_local KeptChunks t_keptChunks;

std::unique_ptr<std::byte[]> TakeChunk(std::size_t bytes)
{
    if (t_keptChunksGone) return std::unique_ptr<std::byte[]>(new std::byte[bytes]);
    return t_keptChunks.Take(bytes);
}

void GiveChunk(std::unique_ptr<std::byte[]> chunk, std::size_t bytes)
{
    if (!t_keptChunksGone && chunk) t_keptChunks.Give(std::move(chunk), bytes);
}

}  // namespace

// Leaves the builder, format and length alone. Null m_next and m_end compare equal, which sends
// the next append to NewRuns for a first chunk. Clearing m_recentCount matters because the
// remembered storage addresses may be reused once m_values lets go of them.
void ECPFEmLearnedInfoCol::Release()
{
    for (Chunk& chunk : m_chunks) GiveChunk(std::move(chunk.bytes), chunk.capacity * sizeof(Run));
    for (WideChunk& chunk : m_wideChunks) GiveChunk(std::move(chunk.bytes), chunk.capacity * sizeof(Wide));
    m_chunks.clear();
    m_next = m_end = nullptr;
    m_runCount = 0;
    m_last = nullptr;
    m_wideChunks.clear();
    m_wideCount = m_wideRoom = 0;
    m_lastWide = nullptr;
    m_values.clear();
    m_recentCount = m_recentNext = 0;
    m_count = 0;
    m_replayed = 0;
}

void ECPFEmLearnedInfoCol::CreateBuilder(MVValueConstants::MultiValueFormat format, int length)
{
    m_builder = std::make_unique<MVSequenceBuilder>(format, length, MVSequenceBuilderConsts::kIdModeKeep);
    m_format = format;
    m_length = length;
    // Resets m_replayed too, so the new builder starts level with an empty run list.
    Release();
}

uint32_t ECPFEmLearnedInfoCol::KeepNew(const MVValue& value)
{
    m_values.push_back(value);
    const auto index = static_cast<uint32_t>(m_values.size() - 1);
    // A ring of four: the fifth value kept overwrites the oldest entry, while its copy in m_values
    // stays for the runs that use it.
    m_recent[m_recentNext] = index;
    m_recentStorage[m_recentNext] = value.GetStorage();
    m_recentNext = (m_recentNext + 1) % kRecent;
    if (m_recentCount < kRecent) ++m_recentCount;
    return index;
}

// Append has already added the count to m_count, so only runs are made here. A count of 2^30
// becomes a run of 2^30 - 1 and a run of 1.
void ECPFEmLearnedInfoCol::NewRuns(Kind kind, uint32_t first, MVINDEX count)
{
    while (count != 0) {
        const uint32_t part = count > kMostInRun ? kMostInRun : static_cast<uint32_t>(count);
        if (m_next == m_end) {
            const std::size_t capacity =
                m_chunks.empty() ? kFirstChunk : std::min(2 * m_chunks.back().capacity, kLastChunk);
            // ChunkSize works out the last chunk's size from m_next, so a chunk needs its size
            // stored before another follows it.
            if (!m_chunks.empty()) m_chunks.back().size = m_chunks.back().capacity;
            Chunk& chunk = m_chunks.emplace_back();
            chunk.bytes = TakeChunk(capacity * sizeof(Run));
            chunk.runs = reinterpret_cast<Run*>(chunk.bytes.get());
            chunk.capacity = capacity;
            m_next = chunk.runs;
            m_end = m_next + capacity;
        }
        *m_next = Run{first, static_cast<uint32_t>(kind) << 30 | part};
        m_last = m_next++;
        ++m_runCount;
        count -= part;
    }
}

// Serves both 128-bit numbers and plain numbers above 32 bits. The kind is compared as well
// because ValueOf converts the two differently.
void ECPFEmLearnedInfoCol::AddWideNumber(unsigned long long high, unsigned long long low, MVINDEX count, Kind kind)
{
    // The same number as the last run's lengthens that run.
    if (m_last != nullptr && m_last->GetKind() == kind && m_lastWide->high == high && m_lastWide->low == low) {
        Append(kind, m_last->first, count);
        return;
    }
    if (m_wideCount == m_wideRoom) {
        // The chunks so far are full.
        const std::size_t chunks = m_wideChunks.size();
        // Chunks 0 to 7 hold 32 to 4096 numbers, later ones 4096 each. WideAt computes positions
        // from this same progression, so the two must change together.
        const std::size_t capacity = chunks < kGrowingWideChunks ? kFirstWides << chunks : kLastWides;
        WideChunk& chunk = m_wideChunks.emplace_back();
        chunk.bytes = TakeChunk(capacity * sizeof(Wide));
        chunk.wides = reinterpret_cast<Wide*>(chunk.bytes.get());
        chunk.capacity = capacity;
        m_wideRoom += capacity;
    }
    const std::size_t index = m_wideCount++;
    WideChunk& last = m_wideChunks.back();
    // m_wideRoom less the last capacity is where the last chunk begins: index 32 with room 96 and
    // capacity 64 lands at slot 0.
    Wide& wide = last.wides[index - (m_wideRoom - last.capacity)];
    wide = {high, low};
    // The address stays valid as more chunks come, because the vector moves only their owners.
    m_lastWide = &wide;
    Append(kind, static_cast<uint32_t>(index), count);
}

MVValue ECPFEmLearnedInfoCol::ValueOf(const Run& run) const
{
    switch (run.GetKind()) {
    case Kind::kValue: return m_values[run.first];
    case Kind::kWide:
        return MVValue(MVUtils::CompositeUInt<unsigned long long>(WideAt(run.first).high, WideAt(run.first).low));
    case Kind::kNumber:
    case Kind::kLong: break;
    }
    // What the builder keeps of a plain number (MVSequenceBuilderStorage::
    // AddNativeMultiple and Make).
    unsigned long long x = Number(run);
    // Plain numbers too big for these two lengths are cut: 0x100000005 in a 32-bit column reads as
    // 5.
    if (m_length == 32) x &= 0xFFFFFFFFull;
    if (m_length == 48) x &= 0xFFFFFFFFFFFFull;
    if (m_length <= 32) return MVValue::CreateInt32Value(static_cast<unsigned int>(x));
    if (m_length <= 48) return MVValue::CreateInt48Value(x);
    if (m_length <= 64) return MVValue::CreateInt64Value(x);
    return MVValue::CreateInt128Value(MVUtils::CompositeUInt<unsigned long long>(x));
}

// Must give the builder the same value ValueOf gives the column's own readers, or the sequence and
// the cells would differ.
void ECPFEmLearnedInfoCol::Replay(MVSequenceBuilder& builder, const Run& run) const
{
    switch (run.GetKind()) {
    case Kind::kValue: builder->AddMultiple(m_values[run.first], std::string(), run.Count()); return;
    case Kind::kNumber:
    case Kind::kLong: builder->AddNativeMultiple(Number(run), std::string(), run.Count()); return;
    case Kind::kWide: builder->AddMultiple(ValueOf(run), std::string(), run.Count()); return;
    }
}

MVSequenceBuilder* ECPFEmLearnedInfoCol::GetBuilder() const
{
    if (!m_builder) return nullptr;
    std::size_t at = 0;
    for (std::size_t c = 0; c < m_chunks.size(); ++c) {
        const std::size_t size = ChunkSize(c);
        for (std::size_t i = 0; i < size; ++i) {
            // Counts runs across all chunks: with three of five replayed, only those at 3 and 4
            // are added.
            if (at++ >= m_replayed) Replay(*m_builder, m_chunks[c].runs[i]);
        }
    }
    // Runs below this mark are skipped next time, so a count added to one of them would never
    // reach the builder.
    m_replayed = m_runCount;
    // What is in the builder stays as it is: a later value starts a run.
    m_last = nullptr;
    return m_builder.get();
}

}  // namespace EmProto_eHal
