// EIsisOwnLspList: the router's own fragments of one kind, in LSP-id order,
// as a gap buffer: one array whose free slots lie together at the place
// of the last insertion or removal. A simulated node taken out and made
// again puts its fragments back where they were, so the removal leaves
// the gap there and the insertion fills it: neither moves the fragments
// after it. A walk, a search or an index sees only the fragments, in
// order, as in a vector.
//
// Threads: as its owner (EIsisOwnFragments); no lock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "eIsisOwnLspFwd.h"

class EIsisOwnLspList {
public:
    using value_type = EIsisOwnLsp*;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = EIsisOwnLsp*&;
    using const_reference = EIsisOwnLsp* const&;

    template <bool kConst>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = EIsisOwnLsp*;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<kConst, EIsisOwnLsp* const&, EIsisOwnLsp*&>;
        using pointer = std::conditional_t<kConst, EIsisOwnLsp* const*, EIsisOwnLsp**>;
        using List = std::conditional_t<kConst, const EIsisOwnLspList, EIsisOwnLspList>;

        Iterator() = default;
        Iterator(List* list, size_t at) : m_list(list), m_at(at) {}
        // A mutable position converts to a read-only one.
        template <bool kOther, class = std::enable_if_t<kConst && !kOther>>
        Iterator(const Iterator<kOther>& other) : m_list(other.m_list), m_at(other.m_at)
        {
        }

        reference operator*() const { return (*m_list)[m_at]; }
        pointer operator->() const { return &(*m_list)[m_at]; }
        reference operator[](difference_type n) const { return (*m_list)[m_at + static_cast<size_t>(n)]; }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_at;
            return before;
        }
        Iterator& operator--()
        {
            --m_at;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator before = *this;
            --m_at;
            return before;
        }
        Iterator& operator+=(difference_type n)
        {
            m_at = static_cast<size_t>(static_cast<difference_type>(m_at) + n);
            return *this;
        }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b)
        {
            return static_cast<difference_type>(a.m_at) - static_cast<difference_type>(b.m_at);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.m_at <=> b.m_at; }

        // The position counted from the first fragment.
        size_t Index() const { return m_at; }

    private:
        template <bool>
        friend class Iterator;
        List* m_list = nullptr;
        size_t m_at = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    size_t size() const { return m_slots.size() - GapSize(); }
    bool empty() const { return size() == 0; }

    EIsisOwnLsp*& operator[](size_t i) { return m_slots[i < m_gapBegin ? i : i + GapSize()]; }
    EIsisOwnLsp* const& operator[](size_t i) const { return m_slots[i < m_gapBegin ? i : i + GapSize()]; }
    EIsisOwnLsp*& front() { return (*this)[0]; }
    EIsisOwnLsp* const& front() const { return (*this)[0]; }
    EIsisOwnLsp*& back() { return (*this)[size() - 1]; }
    EIsisOwnLsp* const& back() const { return (*this)[size() - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void clear()
    {
        m_gapBegin = 0;
        m_gapEnd = m_slots.size();
    }

    iterator insert(const_iterator at, EIsisOwnLsp* fragment)
    {
        const size_t i = at.Index();
        if (GapSize() == 0) Grow();
        MoveGap(i);
        m_slots[m_gapBegin++] = fragment;
        return iterator(this, i);
    }
    void push_back(EIsisOwnLsp* fragment) { insert(end(), fragment); }

    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t from = first.Index();
        const size_t to = last.Index();
        if (from == to) return iterator(this, from);
        MoveGap(to);
        m_gapBegin = from;
        return iterator(this, from);
    }
    iterator erase(const_iterator at) { return erase(at, std::next(at)); }

    // Down to `n` fragments, or up to it with null ones.
    void resize(size_t n)
    {
        if (n < size()) {
            erase(begin() + static_cast<difference_type>(n), end());
            return;
        }
        while (size() < n) push_back(nullptr);
    }

    // The index of the first fragment f for which before(f, key) is false,
    // the list being partitioned by it (as std::lower_bound): each side of
    // the gap is searched as the plain array it is.
    template <class Key, class Before>
    size_t LowerBound(const Key& key, Before before) const
    {
        EIsisOwnLsp* const* slots = m_slots.data();
        if (m_gapBegin > 0 && !before(slots[m_gapBegin - 1], key)) {
            return static_cast<size_t>(std::lower_bound(slots, slots + m_gapBegin, key, before) - slots);
        }
        EIsisOwnLsp* const* after = slots + m_gapEnd;
        return m_gapBegin +
               static_cast<size_t>(std::lower_bound(after, slots + m_slots.size(), key, before) - after);
    }

    friend bool operator==(const EIsisOwnLspList& a, const EIsisOwnLspList& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    size_t GapSize() const { return m_gapEnd - m_gapBegin; }

    // The gap moves to begin at fragment `at`: only the fragments between
    // its old and new places move.
    void MoveGap(size_t at)
    {
        EIsisOwnLsp** slots = m_slots.data();
        if (at < m_gapBegin) {
            const size_t n = m_gapBegin - at;
            std::memmove(slots + m_gapEnd - n, slots + at, n * sizeof *slots);
            m_gapBegin = at;
            m_gapEnd -= n;
        } else if (at > m_gapBegin) {
            const size_t n = at - m_gapBegin;
            std::memmove(slots + m_gapBegin, slots + m_gapEnd, n * sizeof *slots);
            m_gapBegin = at;
            m_gapEnd += n;
        }
    }

    // A full array doubles, as a vector does; the new slots are the gap,
    // after the last fragment.
    void Grow()
    {
        MoveGap(size());
        const size_t n = m_slots.size();
        m_slots.resize(std::max<size_t>(n * 2, 1), nullptr);
        m_gapEnd = m_slots.size();
    }

    std::vector<EIsisOwnLsp*> m_slots;  // the fragments with the gap among them
    size_t m_gapBegin = 0;              // the gap is m_slots[m_gapBegin, m_gapEnd)
    size_t m_gapEnd = 0;
};
