// The insertion-ordered list of IS-IS LSP entries with an index by LSP
// identifier, kept per interface for its flagged LSPs (for example those
// whose SSN flag is set). Used by the one engine thread that owns it; it
// takes no lock.
//
// Entry is the LSP entry value (a counted reference to the LSP and two flag
// bytes); copying it takes a new reference. Before(a, b) orders entries by
// LSP identifier; by default Entry::IsBeforeKey(a, b).
#pragma once

#include <cstdint>
#include <iterator>
#include <list>
#include <set>
#include <string>

template <class Entry>
struct EIsisLSPIsBeforeKey {
    bool operator()(const Entry& entry, const Entry& key) const { return Entry::IsBeforeKey(entry, key); }
};

template <class Entry, class Before = EIsisLSPIsBeforeKey<Entry>>
class EIsisLSPFlagListT {
public:
    EIsisLSPFlagListT() = default;
    // Empty, then every entry of the other list pushed in its order.
    EIsisLSPFlagListT(const EIsisLSPFlagListT& other)
    {
        for (const Entry& e : other.m_order) {
            PushBack(e);
        }
    }
    EIsisLSPFlagListT& operator=(const EIsisLSPFlagListT& other)
    {
        if (this != &other) {
            EIsisLSPFlagListT copy(other);
            std::swap(m_order, copy.m_order);
            std::swap(m_index, copy.m_index);
        }
        return *this;
    }
    ~EIsisLSPFlagListT() { Clear(); }

    void Clear()
    {
        m_index.clear();
        m_order.clear();
    }
    bool IsEmpty() const { return m_order.empty(); }
    uint32_t GetSize() const
    {
        uint32_t n = 0;
        for (auto it = m_order.begin(); it != m_order.end(); ++it) {
            ++n;
        }
        return n;
    }

    // Callers push only LSPs that are not listed yet.
    bool PushBack(const Entry& entry)
    {
        m_order.push_back(entry);
        m_index.insert(std::prev(m_order.end()));
        return true;
    }
    // A listed LSP takes the new entry (reference and flag bytes) in its old
    // place of the order.
    bool InsertOrUpdate(const Entry& entry)
    {
        auto found = m_index.find(entry);
        if (found == m_index.end()) {
            return PushBack(entry);
        }
        OrderPos pos = *found;
        m_index.erase(found);
        *pos = entry;
        m_index.insert(m_index.end(), pos);
        return true;
    }
    // True when an entry of the same LSP is listed.
    bool Contains(const Entry& entry) const { return m_index.find(entry) != m_index.end(); }
    bool Erase(const Entry& entry)
    {
        auto found = m_index.find(entry);
        if (found == m_index.end()) {
            return false;
        }
        OrderPos pos = *found;
        m_index.erase(found);
        m_order.erase(pos);
        return true;
    }

    // The first (last) entry in order into `out`, then removed. An empty
    // list leaves `out` as it is.
    void PopFront(Entry& out) { TryPopFront(out); }
    void PopBack(Entry& out) { TryPopBack(out); }
    bool TryPopFront(Entry& out)
    {
        if (m_order.empty()) {
            return false;
        }
        Take(m_order.begin(), out);
        return true;
    }
    bool TryPopBack(Entry& out)
    {
        if (m_order.empty()) {
            return false;
        }
        Take(std::prev(m_order.end()), out);
        return true;
    }

    // The entries themselves print as empty texts: only the shape shows.
    void Dump(std::string& text) const
    {
        text += "\nLIST(Size ";
        text += std::to_string(GetSize());
        text += "): ";
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            text += "\t";
        }
        text += "\n";
        text += "SET(Size ";
        text += std::to_string(m_index.size());
        text += "): ";
        for (std::size_t i = 0; i < m_index.size(); ++i) {
            text += "\t";
        }
        text += "\n";
    }

    template <class Fn>
    void ForEach(Fn fn) const
    {
        for (const Entry& e : m_order) {
            fn(e);
        }
    }

private:
    using OrderPos = typename std::list<Entry>::iterator;
    struct ByLsp {
        using is_transparent = void;
        bool operator()(OrderPos a, OrderPos b) const { return Before()(*a, *b); }
        bool operator()(OrderPos a, const Entry& b) const { return Before()(*a, b); }
        bool operator()(const Entry& a, OrderPos b) const { return Before()(a, *b); }
    };

    void Take(OrderPos pos, Entry& out)
    {
        out = *pos;
        m_index.erase(pos);
        m_order.erase(pos);
    }

    std::list<Entry> m_order;         // insertion order; owns the entries
    std::set<OrderPos, ByLsp> m_index;  // one position per LSP, by identifier
};
