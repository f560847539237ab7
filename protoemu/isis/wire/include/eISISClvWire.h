// The entries of a received reachability CLV read where they lie: the value
// bytes the entries take, kept in the received PDU's block, and where each
// entry starts in them. A decode that finds every entry and sub-CLV whole
// and written as our encoder writes them keeps only these; a getter reads
// the entry it is asked for when it is asked, and the CLV encodes again by
// copying its bytes. Nothing per entry or per sub-CLV is made.
//
// The CLV made in the block holds the block already (its own mark); a copy
// of it, and each part of its Split, hold the block once, whatever the
// number of entries or sub-CLVs they name.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "eBlob.h"
#include "eISISPduArena.h"

class EISISWireEntries {
public:
    // An entry takes 5 bytes at least: a value of 255 bytes holds 51.
    static constexpr unsigned kMostEntries = 51;

    EISISWireEntries() = default;
    EISISWireEntries(const EISISWireEntries& other) { CopyFrom(other); }
    EISISWireEntries& operator=(const EISISWireEntries& other)
    {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    ~EISISWireEntries() { Reset(); }

    bool Active() const { return m_starts != nullptr; }
    unsigned Count() const { return m_count; }
    // Where entry `i` starts, counted from the first value byte of the CLV
    // as it was received (a part of a Split keeps its whole's counts);
    // Start(Count()) is where the last entry ends.
    uint32_t Start(unsigned i) const { return m_starts[i]; }
    const unsigned char* EntryBytes(unsigned i) const { return m_origin + m_starts[i]; }
    uint32_t EntryLength(unsigned i) const { return static_cast<uint32_t>(m_starts[i + 1] - m_starts[i]); }
    // The bytes of all the entries held, in order.
    const unsigned char* Bytes() const { return m_origin + m_starts[0]; }
    uint32_t Length() const { return static_cast<uint32_t>(m_starts[m_count] - m_starts[0]); }

    // Keeps the `length` value bytes at `bytes` and the `count` + 1 starts
    // in `block`, the block being filled, which holds the CLV that keeps
    // them (0 < count <= kMostEntries, starts[0] == 0).
    void Place(EISISPduArena& block, const unsigned char* bytes, uint32_t length, const uint8_t* starts, unsigned count)
    {
        Reset();
        auto* kept = static_cast<unsigned char*>(block.Allocate(length + count + 1, 1));
        std::memcpy(kept, bytes, length);
        std::memcpy(kept + length, starts, count + 1);
        m_origin = kept;
        m_starts = kept + length;
        m_count = static_cast<uint8_t>(count);
        m_block = &block;
        m_held = false;
    }
    // Keeps only entries `from` to `to` (excluded) of those held.
    void Narrow(unsigned from, unsigned to)
    {
        m_starts += from;
        m_count = static_cast<uint8_t>(to - from);
    }
    void Reset()
    {
        if (m_held) m_block->Drop();
        m_origin = nullptr;
        m_starts = nullptr;
        m_block = nullptr;
        m_count = 0;
        m_held = false;
    }

private:
    void CopyFrom(const EISISWireEntries& other)
    {
        m_origin = other.m_origin;
        m_starts = other.m_starts;
        m_count = other.m_count;
        m_block = other.m_block;
        m_held = m_block != nullptr;
        if (m_held) m_block->Hold();
    }

    const unsigned char* m_origin = nullptr;
    const uint8_t* m_starts = nullptr;  // m_count + 1 of them
    EISISPduArena* m_block = nullptr;   // where the bytes lie
    uint8_t m_count = 0;
    bool m_held = false;  // this object holds m_block
};

// The entries of a received list CLV whose entries are all of one size (the
// IS neighbours of type 2, the IP reachability entries of types 128 and
// 130), read where they lie: the entries' bytes kept in the received PDU's
// block and their count. Any run of whole entries reads, so a decode keeps
// them all; a getter reads the entry it is asked for, and an encode writes
// each entry from its bytes as the entry's decoder and encoder would.
//
// A copy of it, and each part of a Split, hold the block once.
class EISISWireRun {
public:
    EISISWireRun() = default;
    EISISWireRun(const EISISWireRun& other) { CopyFrom(other); }
    EISISWireRun& operator=(const EISISWireRun& other)
    {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    ~EISISWireRun() { Reset(); }

    bool Active() const { return m_bytes != nullptr; }
    unsigned Count() const { return m_count; }
    // Entry `i` of `size` bytes each.
    const unsigned char* Entry(unsigned i, uint32_t size) const { return m_bytes + static_cast<size_t>(i) * size; }
    const unsigned char* Bytes() const { return m_bytes; }

    // Keeps the `count` entries of `size` bytes at `bytes` in `block`, the
    // block being filled, which holds the CLV that keeps them (count > 0).
    void Place(EISISPduArena& block, const unsigned char* bytes, uint32_t size, unsigned count)
    {
        Reset();
        m_bytes = block.KeepOctets(bytes, static_cast<size_t>(size) * count);
        m_count = static_cast<uint16_t>(count);
        m_block = &block;
        m_held = false;
    }
    // Keeps only entries `from` to `to` (excluded) of those held.
    void Narrow(unsigned from, unsigned to, uint32_t size)
    {
        m_bytes += static_cast<size_t>(from) * size;
        m_count = static_cast<uint16_t>(to - from);
    }
    void Reset()
    {
        if (m_held) m_block->Drop();
        m_bytes = nullptr;
        m_block = nullptr;
        m_count = 0;
        m_held = false;
    }

private:
    void CopyFrom(const EISISWireRun& other)
    {
        m_bytes = other.m_bytes;
        m_count = other.m_count;
        m_block = other.m_block;
        m_held = m_block != nullptr;
        if (m_held) m_block->Hold();
    }

    const unsigned char* m_bytes = nullptr;
    EISISPduArena* m_block = nullptr;  // where the bytes lie
    uint16_t m_count = 0;
    bool m_held = false;  // this object holds m_block
};

// The encoding of a reachability CLV that we built and shared, kept from
// its first encode that fitted whole: an own LSP goes out again on every
// circuit, on each refresh and retransmission, and a shared CLV is a value
// nobody changes any more (its entries' sub-CLVs included), so its bytes
// are the same each time. Each change the CLV's own members make lets them
// go; a copy of the CLV is a new value and keeps none. Two threads that
// encode the same shared CLV at once both may make the bytes; the first to
// keep them wins, and the other's are freed.
class EISISKeptEncoding {
public:
    EISISKeptEncoding() = default;
    EISISKeptEncoding(const EISISKeptEncoding&) noexcept {}
    EISISKeptEncoding& operator=(const EISISKeptEncoding&) noexcept
    {
        Clear();
        return *this;
    }
    ~EISISKeptEncoding() { Clear(); }

    // The kept bytes written at `position` when they fit whole below the
    // blob's capacity (the size raised past them, as an encoder does): the
    // octets written; 0 when none are kept or they do not fit.
    uint32_t Write(EmProto_EBlob& blob, uint32_t position) const
    {
        const unsigned char* kept = m_bytes.load(std::memory_order_acquire);
        if (kept == nullptr) return 0;
        uint32_t n;
        std::memcpy(&n, kept, sizeof n);
        const uint64_t end = static_cast<uint64_t>(position) + n;
        if (end > blob.GetCapacity()) return 0;
        std::memcpy(blob.GetData() + position, kept + sizeof n, n);
        if (end > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(end));
        return n;
    }
    // Keeps the `n` octets at `bytes`, an encoding of the whole CLV, unless
    // some are kept already.
    void Keep(const unsigned char* bytes, uint32_t n) const
    {
        auto* made = new unsigned char[sizeof n + n];
        std::memcpy(made, &n, sizeof n);
        std::memcpy(made + sizeof n, bytes, n);
        unsigned char* none = nullptr;
        if (!m_bytes.compare_exchange_strong(none, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
            delete[] made;
        }
    }
    // For the CLV's own changes and its end, which no other holder sees:
    // a plain load and store, no read-modify-write (most CLVs keep none).
    void Clear()
    {
        unsigned char* kept = m_bytes.load(std::memory_order_relaxed);
        if (kept == nullptr) return;
        m_bytes.store(nullptr, std::memory_order_relaxed);
        delete[] kept;
    }
    bool IsKept() const { return m_bytes.load(std::memory_order_acquire) != nullptr; }

private:
    mutable std::atomic<unsigned char*> m_bytes{nullptr};
};
