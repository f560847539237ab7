// A vector in one word: size, capacity and items in one block, none while
// empty. For the lists held by the hundred thousand (the sub-CLVs of every
// reachability entry, the records every own-LSP CLV handle names, the
// entries of the list CLVs), most of them short or empty. The vector
// operations their users need; iterators are pointers, invalidated by any
// change. Items move by copying their bytes: plain values, the one-word
// shared pointers of CLVs, and entries that say so (their members are such
// items). Inside a decode the block comes from the PDU's block
// (eISISPduArena.h), so a received CLV's entries are no allocation of
// their own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "eISISPduArena.h"
#include "eIntrusivePtr.h"

// Whether an item may move by a copy of its bytes: a trivially copyable
// one, or a class that declares `using MovesByBytes = void;` because each
// of its members does (no member points into the object itself).
template <class T>
struct EIsisMovesByBytes : std::bool_constant<std::is_trivially_copyable_v<T> || requires { typename T::MovesByBytes; }> {};
template <class T>
struct EIsisMovesByBytes<EmProto_eHal::EIntrusivePtr<T>> : std::true_type {};

template <class T>
struct EIsisIsSharedPointer : std::false_type {};
template <class T>
struct EIsisIsSharedPointer<EmProto_eHal::EIntrusivePtr<T>> : std::true_type {};

template <class T>
class EIsisWordList {
    static_assert(EIsisMovesByBytes<T>::value);

public:
    using value_type = T;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    using size_type = size_t;

    EIsisWordList() = default;
    EIsisWordList(const EIsisWordList& other) { CopyFrom(other); }
    EIsisWordList(EIsisWordList&& other) noexcept : m_word(std::exchange(other.m_word, 0)) {}
    EIsisWordList& operator=(const EIsisWordList& other)
    {
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }
    EIsisWordList& operator=(EIsisWordList&& other) noexcept
    {
        std::swap(m_word, other.m_word);
        return *this;
    }
    ~EIsisWordList()
    {
        clear();
        FreeBlock();
    }

    size_t size() const
    {
        if (Block* block = BlockOf()) return block->size;
        return m_word != 0 ? 1 : 0;
    }
    bool empty() const { return m_word == 0 || size() == 0; }
    iterator begin() { return Items(); }
    iterator end() { return Items() + size(); }
    const_iterator begin() const { return Items(); }
    const_iterator end() const { return Items() + size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    value_type& operator[](size_t i) { return Items()[i]; }
    const value_type& operator[](size_t i) const { return Items()[i]; }
    value_type& front() { return Items()[0]; }
    const value_type& front() const { return Items()[0]; }
    value_type& back() { return Items()[size() - 1]; }
    const value_type& back() const { return Items()[size() - 1]; }
    size_t capacity() const { return Capacity(); }

    void reserve(size_t n) { Reserve(n, n); }
    template <class... Args>
    value_type& emplace_back(Args&&... args)
    {
        const size_t n = size();
        if (n == Capacity()) {
            // The arguments may name an item of this list: made before the
            // list moves.
            value_type made(std::forward<Args>(args)...);
            Reserve(n + 1, n == 0 ? 1 : n * 2);
            return Place(n, std::move(made));
        }
        return Place(n, std::forward<Args>(args)...);
    }
    void push_back(value_type p) { emplace_back(std::move(p)); }
    void pop_back()
    {
        if (IsOne()) {
            clear();
            return;
        }
        Items()[size() - 1].~value_type();
        --BlockOf()->size;
    }
    // Default-made items added, or the last ones dropped, to `n`.
    void resize(size_t n)
    {
        const size_t had = size();
        if (n < had) {
            erase(begin() + n, end());
            return;
        }
        ReserveBlock(n, n);
        for (size_t j = had; j < n; ++j) ::new (static_cast<void*>(Items() + j)) value_type();
        if (Block* block = BlockOf()) block->size = static_cast<uint32_t>(n);
    }
    // `n` items added at the end and left as they are, for a caller that
    // writes each of them before anything reads it (a decoder filling a
    // list it has just sized, which would otherwise clear every item
    // first); the first of them.
    value_type* AppendForOverwrite(size_t n)
        requires std::is_trivially_copyable_v<value_type>
    {
        const size_t had = size();
        Reserve(had + n, had + n);
        Block* block = BlockOf();
        if (block == nullptr) return nullptr;
        block->size = static_cast<uint32_t>(had + n);
        return Items() + had;
    }
    // Shares `n` objects that nobody shares yet, in order, after the items
    // held (a decoder's sub-CLVs of one entry): into an empty list, a lone
    // one in the word, more in one block sized to them, each made with no
    // further test of the room.
    template <class U>
        requires EIsisIsSharedPointer<value_type>::value
    void AdoptAll(U* const* objects, size_t n)
    {
        if (n == 0) return;
        if (m_word == 0 && n == 1 && objects[0] != nullptr) {
            ::new (static_cast<void*>(&m_word)) value_type(objects[0]);
            return;
        }
        const size_t had = size();
        ReserveBlock(had + n, had + n);
        value_type* items = Items() + had;
        for (size_t j = 0; j < n; ++j) ::new (static_cast<void*>(items + j)) value_type(objects[j]);
        BlockOf()->size = static_cast<uint32_t>(had + n);
    }
    template <class It>
        requires(!std::is_integral_v<It>)
    void assign(It first, It last)
    {
        clear();
        const size_t n = static_cast<size_t>(std::distance(first, last));
        ReserveBlock(n, n);
        value_type* items = Items();
        for (size_t j = 0; j < n; ++j, ++first) ::new (static_cast<void*>(items + j)) value_type(*first);
        if (Block* block = BlockOf()) block->size = static_cast<uint32_t>(n);
    }
    iterator insert(const_iterator at, value_type p)
    {
        const size_t i = static_cast<size_t>(at - begin());
        const size_t n = size();
        ReserveBlock(n + 1, n == 0 ? 1 : n * 2);
        value_type* items = Items();
        if (i != n) {
            std::memmove(static_cast<void*>(items + i + 1), static_cast<const void*>(items + i), (n - i) * sizeof(value_type));
        }
        ::new (static_cast<void*>(items + i)) value_type(std::move(p));
        ++BlockOf()->size;
        return items + i;
    }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t i = static_cast<size_t>(first - begin());
        const size_t k = static_cast<size_t>(last - first);
        if (k != 0 && IsOne()) {
            clear();
        } else if (k != 0) {
            value_type* items = Items();
            for (size_t j = i; j < i + k; ++j) items[j].~value_type();
            Block* block = BlockOf();
            std::memmove(static_cast<void*>(items + i), static_cast<const void*>(items + i + k),
                         (block->size - i - k) * sizeof(value_type));
            block->size -= static_cast<uint32_t>(k);
        }
        return begin() + i;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    void clear()
    {
        if (IsOne()) {
            Items()[0].~value_type();
            m_word = 0;
            return;
        }
        Block* block = BlockOf();
        if (block == nullptr) return;
        value_type* items = Items();
        for (uint32_t j = 0; j < block->size; ++j) items[j].~value_type();
        block->size = 0;
    }
    void assign(size_t n, const value_type& value)
    {
        clear();
        ReserveBlock(n, n);
        for (size_t j = 0; j < n; ++j) ::new (static_cast<void*>(Items() + j)) value_type(value);
        if (Block* block = BlockOf()) block->size = static_cast<uint32_t>(n);
    }

private:
    struct Block {
        uint32_t size;
        uint32_t capacity;  // kInArena set: the block belongs to a PDU's block
    };
    static constexpr uint32_t kInArena = 0x80000000u;
    static constexpr size_t kHead = (sizeof(Block) + alignof(value_type) - 1) / alignof(value_type) * alignof(value_type);
    // A list of shared pointers holds a lone non-null item in its word
    // itself (most reachability entries carry one sub-CLV): no block; the
    // word of a block then has its low bit set, which neither a block's nor
    // an object's address has.
    static constexpr bool kOneInWord = EIsisIsSharedPointer<value_type>::value;
    static constexpr uintptr_t kBlockBit = kOneInWord ? 1 : 0;
    static_assert(!kOneInWord || sizeof(value_type) == sizeof(uintptr_t));

    bool IsOne() const
    {
        if constexpr (kOneInWord) return m_word != 0 && (m_word & kBlockBit) == 0;
        return false;
    }
    Block* BlockOf() const
    {
        if constexpr (kOneInWord) return (m_word & kBlockBit) != 0 ? reinterpret_cast<Block*>(m_word - kBlockBit) : nullptr;
        return reinterpret_cast<Block*>(m_word);
    }
    template <class... Args>
    value_type& Place(size_t n, Args&&... args)
    {
        if constexpr (kOneInWord) {
            if (m_word == 0) {
                // An empty list's word takes the item, unless it is null.
                value_type made(std::forward<Args>(args)...);
                if (made) return *::new (static_cast<void*>(&m_word)) value_type(std::move(made));
                ReserveBlock(1, 1);
                return PlaceInBlock(n, std::move(made));
            }
        }
        return PlaceInBlock(n, std::forward<Args>(args)...);
    }
    template <class... Args>
    value_type& PlaceInBlock(size_t n, Args&&... args)
    {
        value_type* item = ::new (static_cast<void*>(Items() + n)) value_type(std::forward<Args>(args)...);
        ++BlockOf()->size;
        return *item;
    }
    // The items of a block follow its head; a lone item is the word itself.
    value_type* Items()
    {
        if (Block* block = BlockOf()) return reinterpret_cast<value_type*>(reinterpret_cast<unsigned char*>(block) + kHead);
        return m_word != 0 ? reinterpret_cast<value_type*>(&m_word) : nullptr;
    }
    const value_type* Items() const
    {
        if (const Block* block = BlockOf()) {
            return reinterpret_cast<const value_type*>(reinterpret_cast<const unsigned char*>(block) + kHead);
        }
        return m_word != 0 ? reinterpret_cast<const value_type*>(&m_word) : nullptr;
    }
    // Room for `n` items, growing to `grown` when it must grow (an empty
    // list of shared pointers has room for one in its word).
    void Reserve(size_t n, size_t grown)
    {
        if (n <= Capacity()) return;
        Grow(n, grown);
    }
    // The same, the items in a block.
    void ReserveBlock(size_t n, size_t grown)
    {
        if (n <= Capacity() && (BlockOf() != nullptr || n == 0)) return;
        Grow(n, grown);
    }
    void Grow(size_t n, size_t grown)
    {
        grown = std::max(n, grown);
        // Inside a decode the block comes from the PDU's block, which frees
        // it with itself; the flag says so whoever changes the list later.
        EISISPduArena* arena = EISISPduArena::Current();
        const size_t bytes = kHead + grown * sizeof(value_type);
        const size_t align = std::max(alignof(Block), alignof(value_type));
        auto* block = static_cast<Block*>(arena != nullptr ? arena->Allocate(bytes, align) : ::operator new(bytes));
        block->size = static_cast<uint32_t>(size());
        block->capacity = static_cast<uint32_t>(grown) | (arena != nullptr ? kInArena : 0u);
        if (block->size != 0) {
            std::memcpy(static_cast<void*>(reinterpret_cast<unsigned char*>(block) + kHead),
                        static_cast<const void*>(Items()), block->size * sizeof(value_type));
        }
        FreeBlock();
        m_word = reinterpret_cast<uintptr_t>(block) | kBlockBit;
    }
    size_t Capacity() const
    {
        if (Block* block = BlockOf()) return block->capacity & ~kInArena;
        return kOneInWord ? 1 : 0;
    }
    void FreeBlock()
    {
        Block* block = BlockOf();
        if (block != nullptr && (block->capacity & kInArena) == 0) ::operator delete(block);
    }
    void CopyFrom(const EIsisWordList& other)
    {
        // A copy of a lone item shares it in the word too, unless a block
        // is here already.
        if constexpr (kOneInWord) {
            if (other.IsOne() && m_word == 0) {
                ::new (static_cast<void*>(&m_word)) value_type(other.Items()[0]);
                return;
            }
        }
        const size_t n = other.size();
        if (n == 0) return;
        ReserveBlock(n, n);
        Block* block = BlockOf();
        value_type* items = reinterpret_cast<value_type*>(reinterpret_cast<unsigned char*>(block) + kHead);
        const value_type* from = other.Items();
        for (size_t j = 0; j < n; ++j) ::new (static_cast<void*>(items + j)) value_type(from[j]);
        block->size = static_cast<uint32_t>(n);
    }

    // The block (with its low bit set when kOneInWord), a lone item's
    // bits, or 0; read and written as bits and as the item alike.
    using Word = uintptr_t __attribute__((__may_alias__));
    Word m_word = 0;
};

// A list holds what a vector of the same items in the same order holds.
template <class T>
bool operator==(const std::vector<T>& a, const EIsisWordList<T>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The sub-CLVs of one reachability entry; a copy shares them.
template <class SubBase>
using EISISSubClvList = EIsisWordList<EmProto_eHal::EIntrusivePtr<SubBase>>;
