// ERSVP::InlineList: the list of an object's parts (a route's sub-objects,
// an IntServ object's blocks, a block's parameters) with room for the usual
// count inside its owner, so that reading a received object makes no heap
// allocation for its list. More elements move the list to the heap once
// (doubling after that), as a std::vector grows; the interface is the part
// of std::vector the codec and its tests use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace ERSVP {

template <class T, std::size_t N>
class InlineList {
    static_assert(N > 0, "a list with no room of its own is a std::vector");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    InlineList() noexcept = default;
    InlineList(std::initializer_list<T> items) : InlineList()
    {
        reserve(items.size());
        for (const T& item : items) emplace_back(item);
    }
    InlineList(const InlineList& other) : InlineList()
    {
        reserve(other.m_size);
        for (const T& item : other) emplace_back(item);
    }
    InlineList(InlineList&& other) noexcept(std::is_nothrow_move_constructible_v<T>) : InlineList()
    {
        TakeFrom(other);
    }
    InlineList& operator=(const InlineList& other)
    {
        if (this != &other) {
            InlineList copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineList& operator=(InlineList&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
    {
        if (this != &other) {
            clear();
            Release();
            TakeFrom(other);
        }
        return *this;
    }
    ~InlineList()
    {
        clear();
        Release();
    }

    size_type size() const noexcept { return m_size; }
    size_type capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_size == 0; }
    T* data() noexcept { return m_data; }
    const T* data() const noexcept { return m_data; }
    iterator begin() noexcept { return m_data; }
    iterator end() noexcept { return m_data + m_size; }
    const_iterator begin() const noexcept { return m_data; }
    const_iterator end() const noexcept { return m_data + m_size; }
    T& operator[](size_type i) noexcept { return m_data[i]; }
    const T& operator[](size_type i) const noexcept { return m_data[i]; }
    T& front() noexcept { return m_data[0]; }
    const T& front() const noexcept { return m_data[0]; }
    T& back() noexcept { return m_data[m_size - 1]; }
    const T& back() const noexcept { return m_data[m_size - 1]; }

    void reserve(size_type n)
    {
        if (n <= m_capacity) return;
        T* grown = static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
        std::uninitialized_move(begin(), end(), grown);
        std::destroy(begin(), end());
        Release();
        m_data = grown;
        m_capacity = n;
    }
    template <class... Args>
    [[gnu::always_inline]] T& emplace_back(Args&&... args)
    {
        if (m_size == m_capacity) [[unlikely]] return GrowAndAppend(std::forward<Args>(args)...);
        return *::new (static_cast<void*>(m_data + m_size++)) T(std::forward<Args>(args)...);
    }
    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    void pop_back() noexcept { std::destroy_at(m_data + --m_size); }
    void clear() noexcept
    {
        std::destroy(begin(), end());
        m_size = 0;
    }
    // Drops [first, last), the elements behind moving up; the position of
    // the first element kept behind them.
    iterator erase(const_iterator first, const_iterator last)
    {
        T* at = m_data + (first - m_data);
        T* tail = m_data + (last - m_data);
        if (at == tail) return at;
        T* kept = std::move(tail, end(), at);
        std::destroy(kept, end());
        m_size = static_cast<size_type>(kept - m_data);
        return at;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }

private:
    template <class... Args>
    [[gnu::noinline]] T& GrowAndAppend(Args&&... args)
    {
        // Built aside first: `args` may refer to an element of the list.
        T item(std::forward<Args>(args)...);
        reserve(m_capacity * 2);
        return *::new (static_cast<void*>(m_data + m_size++)) T(std::move(item));
    }
    T* Room() noexcept { return std::launder(reinterpret_cast<T*>(m_room)); }
    bool IsInline() const noexcept { return m_data == reinterpret_cast<const T*>(m_room); }
    // Gives back heap room; the elements are already gone.
    void Release() noexcept
    {
        if (!IsInline()) ::operator delete(m_data, std::align_val_t{alignof(T)});
        m_data = Room();
        m_capacity = N;
    }
    // Takes the elements of `other` (this list empty, in its own room): heap
    // room is taken over whole, elements in room of the other's own move.
    void TakeFrom(InlineList& other)
    {
        if (!other.IsInline()) {
            m_data = other.m_data;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            other.m_data = other.Room();
            other.m_size = 0;
            other.m_capacity = N;
            return;
        }
        std::uninitialized_move(other.begin(), other.end(), m_data);
        m_size = other.m_size;
        other.clear();
    }

    T* m_data = Room();
    size_type m_size = 0;
    size_type m_capacity = N;
    alignas(T) unsigned char m_room[N * sizeof(T)];
};

}  // namespace ERSVP
