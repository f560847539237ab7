// EmProto_EUniqueIDMap: the typed map of the child objects of one
// configuration node. The map owns its items, gives each a local ID from its
// EmProto_EUniqueIDGenerator, tells each item its ID and its parent, and
// archives the whole set of children. Every configuration tree of every
// protocol is built, changed, archived and walked through these maps.
//
// The untyped half (index, generator, insertion, erasure, copying, archive
// form) is EmProto_EUniqueIDMapImplBase; it reaches the items only through
// the eight per-type operations that EmProto_EUniqueIDMapImpl supplies.
//
// Using a map on an item type T with parent pointer type P (const Owner*):
// - T is made only by the map's factory (EFactory<T>; EDefaultFactory<T>
//   when the constructor is given none), read and written with its
//   SerializeIn/SerializeOut(EmProto_EArchive&), and destroyed through
//   `delete` as a T (virtually when T has a virtual destructor).
// - The map stores an item's local ID and its parent through
//   EmProto_EUniqueIDMapTraits<T, P>: by default the first of
//   SetLocalId/SetLocalID/SetId/SetID that T has, and the member T names
//   as its kListParentSetter (one of several overloads), else
//   SetParent(P). What
//   that member returns (a truth value, the item, the stored value) is
//   ignored: the item is entered under its ID whatever it answers. The ID is
//   read back with the first of GetLocalId/GetLocalID/GetId/GetID. A type
//   whose members differ specialises the traits.
// - Every insertion gives the new item its parent and then its ID before it
//   enters the index; Modify copies another item's contents in with T's
//   operator= and then puts the parent and the ID back (an item given
//   itself as the source is left alone).
// - IDs run from 1 to 0xFFFFFFFF and are handed out next-fit (see
//   EmProto_EUniqueIDGenerator); a chosen ID (AddNewWithID, AddCopyWithID,
//   an archived item) is taken only when free, otherwise the new item is
//   destroyed and End is returned. Lookups that find nothing give End, null,
//   0 or false and change nothing.
// - Copies (Assign, operator=, the copying constructors) are deep and made
//   with the receiving map's own factory; Swap moves items without copying;
//   parent values, factories and the binding stay with their map. A copying
//   constructor takes the other map's generator state too, so its next new
//   ID is the one the other map would give; one given no factory copies with
//   a new EDefaultFactory<T>, whatever factory made the other map's items.
// - Six constructors: () and (parent) with a plain factory, (parent,
//   factory), and the copies (other), (other, parent), (other, parent,
//   factory). The factory holder is taken when the call is made, so the
//   caller's holder is empty whatever happens and the factory is deleted
//   once; a copy that fails part-way deletes the clones it made before the
//   exception leaves the constructor. An empty holder gives a map whose
//   factory makes nothing.
// - An archive form that cannot be read is a serialise error
//   (EmProto_ESerializeError), and so is an archived item that the map's
//   factory cannot make; an item's own exception passes through with the
//   items read before it left in the map, the half-read item destroyed.
// - The map takes no lock: its owner serialises every use of it and of its
//   items.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "eArchive.h"
#include "eUniqueIDGenerator.h"

// Factories: the only way a map creates its items.
template <class T>
class EFactory {
public:
    using Holder = std::unique_ptr<EFactory<T>>;

    EFactory() = default;
    EFactory(const EFactory&) = default;
    EFactory& operator=(const EFactory&) = default;
    virtual ~EFactory() = default;
    virtual T* Create() { return nullptr; }
    virtual T* CreateCopy(const T& /*source*/) { return nullptr; }
    virtual Holder CloneFactory() const { return Holder(); }
};

// Makes plain T objects. It reaches other code only as an EFactory<T>,
// through New or CloneFactory; a caller that wants one on the heap builds it
// as a local and asks it for CloneFactory.
template <class T>
class EDefaultFactory : private EFactory<T> {
public:
    using Holder = typename EFactory<T>::Holder;

    EDefaultFactory() = default;

    T* Create() override { return new T(); }
    T* CreateCopy(const T& source) override { return new T(source); }
    Holder CloneFactory() const override { return New(); }
    static Holder New() { return Holder(new EDefaultFactory<T>()); }
};

// The index of one map: its (ID, item) entries in one array in ascending ID
// order, so that a walk over a list's children reads consecutive memory (a
// large configuration push walks thousands), and a count of the changes made
// to the array's entries (insertions, erasures, clearing, copying, swapping),
// which held positions compare with their own to see that offsets moved.
//
// An erasure does not close the gap at once: shifting the rest of the array
// down made a map emptied from its lowest ID quadratic (a million children
// took minutes). The erased entry stays where it was, keeping its ID so the
// array stays sorted for the binary searches, and its item field holds an
// odd word (items are at least 2-aligned) with two distances: forward to an
// entry at or after the next live one, backward to one at or before the
// previous live one, every entry strictly between being erased too. The
// first and the last entry of a run of erased entries always hold the exact
// distances out of the run, so a step over a run is one jump; an entry
// inside a run may hold a shorter forward distance, which a forward search
// shortens as it passes. The array never ends in an erased entry, and it is
// closed up whenever the erased entries outnumber the live ones or an entry
// has to go in between erased ones, so the room taken stays within twice the
// live entries and each erasure costs amortised constant time beyond its
// lookup.
template <class Entry>
struct EmProto_EUniqueIDIndexEntries : std::vector<Entry> {
    using Base = std::vector<Entry>;

    EmProto_EUniqueIDIndexEntries() = default;
    // A copy has seen no change of its own and holds the live entries only;
    // an assigned index has changed.
    EmProto_EUniqueIDIndexEntries(const EmProto_EUniqueIDIndexEntries& other) : Base() { CopyLive(other); }
    EmProto_EUniqueIDIndexEntries& operator=(const EmProto_EUniqueIDIndexEntries& other)
    {
        if (&other != this) CopyLive(other);
        Changed();
        return *this;
    }
    void Changed() { ++changes; }
    void clear() noexcept
    {
        Base::clear();
        erased = 0;
    }
    void swap(EmProto_EUniqueIDIndexEntries& other) noexcept
    {
        Base::swap(other);
        std::swap(erased, other.erased);
    }
    std::size_t Live() const { return this->size() - erased; }

    static bool IsErased(const Entry& entry) { return (Word(entry) & 1u) != 0; }
    bool IsErasedAt(std::size_t at) const { return IsErased((*this)[at]); }

    // The first live entry at or after `at`; the size when none is. An
    // erased entry passed on the way is pointed straight at the answer (its
    // storage is the array's, not the map's value, so a read-only walk may
    // shorten it too).
    [[gnu::always_inline]] std::size_t LiveFrom(std::size_t at) const
    {
        if (erased == 0 || at >= this->size() || !IsErasedAt(at)) [[likely]] return at;
        return SkipForward(at);
    }
    // The last live entry at or before `at`; kNone when none is.
    [[gnu::always_inline]] std::size_t LiveUpTo(std::size_t at) const
    {
        while (at < this->size() && IsErasedAt(at)) at -= Backward((*this)[at]);
        return at < this->size() ? at : kNone;
    }

    // Marks the live entry at `at` erased; the caller has taken its item
    // and counts the change. The last entry is dropped with the erased run
    // before it, and the array is closed up when the erased entries would
    // outnumber the rest.
    void Erase(std::size_t at)
    {
        const std::size_t size = this->size();
        if (at + 1 == size) {
            // The array never ends in an erased entry: the run before goes too.
            const std::size_t keep = at == 0 ? 0 : LiveUpTo(at - 1) + 1;  // kNone + 1 is 0
            erased -= at - keep;
            Base::resize(keep);
            return;
        }
        ++erased;
        if (erased > Live()) {
            (*this)[at].second = Mark(1, 1);
            Close();
            return;
        }
        const std::size_t first = at == 0 ? 0 : LiveUpTo(at - 1) + 1;
        const std::size_t past = LiveFrom(at + 1);  // a live entry: the array ends in one
        const std::size_t last = past - 1;
        Entry* e = this->data();
        e[first].second = Mark(past - first, first - (first - 1));
        e[last].second = Mark(past - last, last - (first - 1));
        e[at].second = Mark(past - at, at - (first - 1));
    }
    // Closes up the erased entries (offsets move; the caller counts a change).
    void Close()
    {
        if (erased == 0) return;
        Base::erase(std::remove_if(Base::begin(), Base::end(), [](const Entry& e) { return IsErased(e); }),
                    Base::end());
        erased = 0;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    uint64_t changes = 0;
    std::size_t erased = 0;  // erased entries still in the array

private:
    static constexpr unsigned kDistanceBits = (sizeof(std::uintptr_t) * 8 - 2) / 2;
    static constexpr std::uintptr_t kDistanceMask = (std::uintptr_t(1) << kDistanceBits) - 1;

    static std::uintptr_t Word(const Entry& entry) { return reinterpret_cast<std::uintptr_t>(entry.second); }
    static std::size_t Forward(const Entry& entry) { return (Word(entry) >> 1) & kDistanceMask; }
    static std::size_t Backward(const Entry& entry) { return (Word(entry) >> (kDistanceBits + 1)) & kDistanceMask; }
    // A distance too long for its bits is cut short: it then points inside
    // the run, which is still true, and a search takes more than one jump.
    static void* Mark(std::size_t forward, std::size_t backward)
    {
        const std::uintptr_t f = forward < kDistanceMask ? forward : kDistanceMask;
        const std::uintptr_t b = backward < kDistanceMask ? backward : kDistanceMask;
        return reinterpret_cast<void*>(std::uintptr_t(1) | (f << 1) | (b << (kDistanceBits + 1)));
    }
    [[gnu::noinline]] std::size_t SkipForward(std::size_t at) const
    {
        const std::size_t size = this->size();
        std::size_t to = at;
        while (to < size && IsErasedAt(to)) to += Forward((*this)[to]);
        Entry* e = const_cast<Entry*>(this->data());
        for (std::size_t x = at; x < to;) {
            const std::size_t next = x + Forward(e[x]);
            e[x].second = Mark(to - x, Backward(e[x]));
            x = next;
        }
        return to;
    }
    void CopyLive(const EmProto_EUniqueIDIndexEntries& other)
    {
        Base::clear();
        erased = 0;
        if (other.erased == 0) {
            Base::operator=(other);
            return;
        }
        Base::reserve(other.Live());
        for (const Entry& e : other) {
            if (!IsErased(e)) Base::push_back(e);
        }
    }
};

// A position in a map's index. It stays on its item across every change to
// the map, as a position in a tree of nodes would: it holds its entry's
// offset, the entry's ID and the index's change count when the offset was
// last right, and whenever the count has moved since it finds its ID again
// before it steps, reads or compares. An insertion or erasure below a held
// position thus leaves it naming its item, and a walk that adds or erases
// other items visits each of the rest once. A position whose own item was
// erased names the item after it (the next higher ID), or End when there is
// none, so that "erase at a copy, step the original first" walks go on where
// they would. End is no offset but a mark of its own, so that as a map's End
// it stays End whatever is added or erased, and a position taken before a
// change compares with an End taken after it. A settled position is never
// on an erased entry.
template <class Entry, class Entries>
class EmProto_EUniqueIDIndexPosition {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::remove_const_t<Entry>;
    using difference_type = std::ptrdiff_t;
    using pointer = Entry*;
    using reference = Entry&;

    static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

    EmProto_EUniqueIDIndexPosition() = default;
    // An offset past the entries is End; `at` is a live entry's otherwise.
    EmProto_EUniqueIDIndexPosition(Entries* entries, std::size_t at)
        : m_entries(entries), m_at(at < entries->size() ? at : kEnd),
          m_id(m_at != kEnd ? (*entries)[at].first : 0), m_seen(entries->changes)
    {
    }
    // The mutable form converts to the read-only one.
    template <class OtherEntry, class OtherEntries>
        requires(std::is_const_v<Entry> && !std::is_const_v<OtherEntry>)
    EmProto_EUniqueIDIndexPosition(const EmProto_EUniqueIDIndexPosition<OtherEntry, OtherEntries>& other)
        : m_entries(other.m_entries), m_at(other.m_at), m_id(other.m_id), m_seen(other.m_seen)
    {
    }

    reference operator*() const
    {
        Settle();
        return (*m_entries)[m_at];
    }
    pointer operator->() const
    {
        Settle();
        return &(*m_entries)[m_at];
    }
    // Past the last entry is End; End stays End.
    EmProto_EUniqueIDIndexPosition& operator++()
    {
        Settle();
        if (m_at != kEnd) {
            m_at = m_entries->LiveFrom(m_at + 1);
            if (m_at < m_entries->size()) {
                m_id = (*m_entries)[m_at].first;
            } else {
                m_at = kEnd;
            }
        }
        return *this;
    }
    EmProto_EUniqueIDIndexPosition operator++(int)
    {
        Settle();
        EmProto_EUniqueIDIndexPosition before = *this;
        ++*this;
        return before;
    }
    // Before End is the last entry; before the first is End.
    EmProto_EUniqueIDIndexPosition& operator--()
    {
        Settle();
        m_at = m_entries->LiveUpTo((m_at == kEnd ? m_entries->size() : m_at) - 1);
        if (m_at < m_entries->size()) m_id = (*m_entries)[m_at].first;
        return *this;
    }
    EmProto_EUniqueIDIndexPosition operator--(int)
    {
        Settle();
        EmProto_EUniqueIDIndexPosition before = *this;
        --*this;
        return before;
    }
    // Inline wherever a loop compares with End: called out of line, the
    // compare cost a walk more than the step did.
    [[gnu::always_inline]] friend bool operator==(const EmProto_EUniqueIDIndexPosition& a,
                                                  const EmProto_EUniqueIDIndexPosition& b)
    {
        a.Settle();
        b.Settle();
        return a.m_at == b.m_at && a.m_entries == b.m_entries;
    }

    // The entry's offset; kEnd at End.
    std::size_t Offset() const
    {
        Settle();
        return m_entries != nullptr && m_at < m_entries->size() ? m_at : kEnd;
    }

private:
    template <class, class>
    friend class EmProto_EUniqueIDIndexPosition;

    // Finds the position's ID again when the index changed since the offset
    // was last right: at the same offset (an insertion or erasure above it),
    // else the first live entry whose ID is not below it.
    // The check is inline on every step; the search is out of line.
    [[gnu::always_inline]] void Settle() const
    {
        if (m_entries != nullptr && m_seen != m_entries->changes) [[unlikely]] Reseek();
    }
    [[gnu::noinline]] void Reseek() const
    {
        m_seen = m_entries->changes;
        if (m_at == kEnd) return;
        const std::size_t size = m_entries->size();
        std::size_t at = m_at;
        if (at >= size || (*m_entries)[at].first != m_id) {
            const auto found = std::lower_bound(m_entries->begin(), m_entries->end(), m_id,
                                                [](const auto& entry, uint32_t key) { return entry.first < key; });
            at = static_cast<std::size_t>(found - m_entries->begin());
        }
        // On its own erased entry or on the first entry above its ID: the
        // next live one from there.
        at = m_entries->LiveFrom(at);
        m_at = at < size ? at : kEnd;
        if (m_at != kEnd) m_id = (*m_entries)[m_at].first;
    }

    Entries* m_entries = nullptr;
    mutable std::size_t m_at = 0;
    mutable uint32_t m_id = 0;       // the ID at m_at while m_at is not End
    mutable uint64_t m_seen = 0;     // the index's change count m_at was right for
};

class EmProto_EUniqueIDMapImplBase {
public:
    // ID -> item, ascending by ID, no ID twice.
    using Entry = std::pair<uint32_t, void*>;
    using Index = EmProto_EUniqueIDIndexEntries<Entry>;
    using Iterator = EmProto_EUniqueIDIndexPosition<Entry, Index>;
    using ConstIterator = EmProto_EUniqueIDIndexPosition<const Entry, const Index>;

    static constexpr uint32_t kVersion = 0x1101001;

    EmProto_EUniqueIDMapImplBase() = default;
    EmProto_EUniqueIDMapImplBase(const EmProto_EUniqueIDMapImplBase&) = delete;
    EmProto_EUniqueIDMapImplBase& operator=(const EmProto_EUniqueIDMapImplBase&) = delete;
    // Items are not touched here: the typed map deletes them first.
    virtual ~EmProto_EUniqueIDMapImplBase() = default;

    // The per-type operations (null items: ID 0, nothing written or deleted).
    virtual uint32_t GetItemID(const void* item) const = 0;
    virtual void SetItemID(void* item, uint32_t id) const = 0;
    virtual void* CreateItem() const = 0;
    virtual void* CloneItem(const void* item) const = 0;
    virtual void* ReadItem(EmProto_EArchive& ar) const = 0;
    virtual void WriteItem(const void* item, EmProto_EArchive& ar) const = 0;
    virtual void DeleteItem(void* item) const = 0;
    virtual void SetItemParent(void* item) const = 0;

    // Takes the item under the next free ID. When no usable ID is left the
    // item is destroyed and End is returned, so two items never share an ID
    // and no item is lost without the caller seeing it.
    Iterator Insert(void* item);
    // Takes the item under `id` when the generator can reserve it; otherwise
    // the item is destroyed and End is returned.
    Iterator InsertWithID(uint32_t id, void* item);
    bool Erase(Iterator it);

    Iterator Find(uint32_t id) { return Iterator(&m_index, FindOffset(id)); }
    ConstIterator Find(uint32_t id) const { return ConstIterator(&m_index, FindOffset(id)); }
    Iterator Begin() { return Iterator(&m_index, m_index.LiveFrom(0)); }
    Iterator End() { return Iterator(&m_index, Iterator::kEnd); }
    ConstIterator Begin() const { return ConstIterator(&m_index, m_index.LiveFrom(0)); }
    ConstIterator End() const { return ConstIterator(&m_index, ConstIterator::kEnd); }
    // Null at End.
    void* GetItem(Iterator it) { return it.Offset() != Iterator::kEnd ? m_index[it.Offset()].second : nullptr; }
    const void* GetItem(ConstIterator it) const
    {
        return it.Offset() != ConstIterator::kEnd ? m_index[it.Offset()].second : nullptr;
    }
    // The item before a position (a reverse position's item); null at Begin.
    void* GetPrevItem(Iterator it) { return PrevOf(it.Offset()); }
    const void* GetPrevItem(ConstIterator it) const { return PrevOf(it.Offset()); }
    unsigned Size() const { return static_cast<unsigned>(m_index.Live()); }

    // Calls visit(item, following) for each entry in ascending ID order;
    // `following` is the next entry's item when the call is made (null
    // after the last), for a walker that reads ahead. A visit may add or
    // erase items of this map: the walk then goes on at the first ID above
    // the one it visited, so each item there from the start to its turn is
    // visited once, in order, and none twice. It holds no position: while
    // the map is unchanged a step is one compare of the change count, for
    // walks over thousands of children (a configuration push).
    template <class Visit>
    void Walk(Visit&& visit)
    {
        for (std::size_t at = m_index.LiveFrom(0); at < m_index.size();) {
            const uint64_t seen = m_index.changes;
            const uint32_t id = m_index[at].first;
            const std::size_t next = m_index.LiveFrom(at + 1);
            visit(m_index[at].second, next < m_index.size() ? m_index[next].second : nullptr);
            at = m_index.changes == seen ? next : After(id);
        }
    }
    template <class Visit>
    void Walk(Visit&& visit) const
    {
        for (std::size_t at = m_index.LiveFrom(0); at < m_index.size();) {
            const uint64_t seen = m_index.changes;
            const uint32_t id = m_index[at].first;
            const std::size_t next = m_index.LiveFrom(at + 1);
            visit(static_cast<const void*>(m_index[at].second),
                  static_cast<const void*>(next < m_index.size() ? m_index[next].second : nullptr));
            at = m_index.changes == seen ? next : After(id);
        }
    }

    void Clear();
    // Deep copy: the other's generator state and a clone of each of its
    // items under the same ID. A clone that throws ends the copy with the
    // clones made so far; the entries not yet cloned are dropped (their IDs
    // freed), so the map never holds an item of the other map.
    void Assign(const EmProto_EUniqueIDMapImplBase& other);
    void Swap(EmProto_EUniqueIDMapImplBase& other);
    void ReparentAll();
    // Replaces every entry's item by its clone (Assign's copying step).
    void CloneItems();

    EmProto_EUniqueIDGenerator& GetIDGenerator() { return m_generator; }
    const EmProto_EUniqueIDGenerator& GetIDGenerator() const { return m_generator; }
    // Installs a generator state. A state that would hand out an ID held by
    // an item is rebuilt from the items (see ReconcileGenerator).
    void SetIDGenerator(const EmProto_EUniqueIDGenerator& generator);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    // The offset of the entry of `id`; End's mark when none.
    std::size_t FindOffset(uint32_t id) const;
    // Where an entry of `id` goes: the first entry whose ID is not below it.
    std::size_t LowerBound(uint32_t id) const;
    // The first live entry whose ID is above `id` (a walk's next step after
    // a change); the size when none is.
    [[gnu::noinline]] std::size_t After(uint32_t id) const;
    // Enters the item, whose ID the index does not hold yet, in ID order.
    Iterator Enter(uint32_t id, void* item);
    void* PrevOf(std::size_t at) const
    {
        if (at == Iterator::kEnd) at = m_index.size();
        if (at == 0 || at > m_index.size()) return nullptr;
        const std::size_t prev = m_index.LiveUpTo(at - 1);
        return prev < m_index.size() ? m_index[prev].second : nullptr;
    }
    // Keeps the generator's free set clear of every key of the index: when
    // an installed state marks a key as free, the free set is rebuilt as
    // "every ID but the keys", keeping the last ID as the search start.
    void ReconcileGenerator();

    Index m_index;                        // ID -> item, ascending by ID, with erased entries
    EmProto_EUniqueIDGenerator m_generator;
};

// How a map reaches the local ID and the parent of its items. The default
// looks for the usual member names; an item type with other names
// specialises this template.
template <class MapItem, class ParentPType>
struct EmProto_EUniqueIDMapTraits {
    static uint32_t GetID(const MapItem& item)
    {
        if constexpr (requires { item.GetLocalId(); }) {
            return item.GetLocalId();
        } else if constexpr (requires { item.GetLocalID(); }) {
            return item.GetLocalID();
        } else if constexpr (requires { item.GetId(); }) {
            return item.GetId();
        } else {
            return item.GetID();
        }
    }
    static void SetID(MapItem& item, uint32_t id)
    {
        if constexpr (requires { item.SetLocalId(id); }) {
            item.SetLocalId(id);
        } else if constexpr (requires { item.SetLocalID(id); }) {
            item.SetLocalID(id);
        } else if constexpr (requires { item.SetId(id); }) {
            item.SetId(id);
        } else {
            item.SetID(id);
        }
    }
    static void SetParent(MapItem& item, ParentPType parent)
    {
        if constexpr (requires { (item.*MapItem::kListParentSetter)(parent); }) {
            (item.*MapItem::kListParentSetter)(parent);
        } else if constexpr (requires { item.SetParent(parent); }) {
            item.SetParent(parent);
        } else if constexpr (requires { item.SetParentComponent(parent); }) {
            item.SetParentComponent(parent);
        } else {
            item.SetOwner(parent);
        }
    }
};

template <class MapItem, class ParentPType>
class EmProto_EUniqueIDMapImpl : public EmProto_EUniqueIDMapImplBase {
public:
    using Factory = EFactory<MapItem>;
    using FactoryHolder = typename Factory::Holder;
    using Traits = EmProto_EUniqueIDMapTraits<MapItem, ParentPType>;

    EmProto_EUniqueIDMapImpl(ParentPType parent, FactoryHolder factory)
        : m_parent(parent), m_factory(std::move(factory))
    {
        if (!m_factory) {
            m_factory.reset(new Factory());
        }
    }
    // The other's items copied in (Assign); parent value and factory stay.
    EmProto_EUniqueIDMapImpl& operator=(const EmProto_EUniqueIDMapImpl& other)
    {
        Assign(other);
        return *this;
    }

    uint32_t GetItemID(const void* item) const override
    {
        return item ? Traits::GetID(*static_cast<const MapItem*>(item)) : 0;
    }
    void SetItemID(void* item, uint32_t id) const override
    {
        if (item) Traits::SetID(*static_cast<MapItem*>(item), id);
    }
    void* CreateItem() const override { return m_factory->Create(); }
    void* CloneItem(const void* item) const override
    {
        return item ? m_factory->CreateCopy(*static_cast<const MapItem*>(item)) : nullptr;
    }
    // The new item is owned here until its read has ended: a read that
    // throws destroys it as a MapItem (through the class's own destructor
    // when it has no virtual one).
    void* ReadItem(EmProto_EArchive& ar) const override
    {
        std::unique_ptr<MapItem> item(m_factory->Create());
        if (!item) EMPROTO_SERIALIZE_ERROR("EmProto_EUniqueIDMapImpl::ReadItem");
        item->SerializeIn(ar);
        return item.release();
    }
    void WriteItem(const void* item, EmProto_EArchive& ar) const override
    {
        if (item) static_cast<const MapItem*>(item)->SerializeOut(ar);
    }
    void DeleteItem(void* item) const override
    {
        // The index tells an erased entry by the low bit of its item field.
        static_assert(alignof(MapItem) >= 2, "a map's items must be at least 2-aligned");
        delete static_cast<MapItem*>(item);
    }
    void SetItemParent(void* item) const override
    {
        if (item) Traits::SetParent(*static_cast<MapItem*>(item), m_parent);
    }

    ParentPType GetParent() const { return m_parent; }
    void SetParentValue(ParentPType parent) { m_parent = parent; }
    Factory* GetFactory() const { return m_factory.get(); }

private:
    ParentPType m_parent;      // handed to every item; not owned
    FactoryHolder m_factory;   // owned; never null
};

template <class MapItem, class ParentPType>
class EmProto_EUniqueIDMap {
public:
    using Impl = EmProto_EUniqueIDMapImpl<MapItem, ParentPType>;
    using Factory = EFactory<MapItem>;
    using FactoryHolder = typename Factory::Holder;
    using Iterator = EmProto_EUniqueIDMapImplBase::Iterator;
    using ConstIterator = EmProto_EUniqueIDMapImplBase::ConstIterator;
    using ReverseIterator = std::reverse_iterator<Iterator>;
    using ConstReverseIterator = std::reverse_iterator<ConstIterator>;

    EmProto_EUniqueIDMap() : EmProto_EUniqueIDMap(ParentPType()) {}
    explicit EmProto_EUniqueIDMap(ParentPType parent) : m_impl(parent, EDefaultFactory<MapItem>::New()) {}
    EmProto_EUniqueIDMap(ParentPType parent, FactoryHolder factory) : m_impl(parent, std::move(factory)) {}
    // The copy has no parent until its owner gives it one.
    EmProto_EUniqueIDMap(const EmProto_EUniqueIDMap& other) : EmProto_EUniqueIDMap(other, ParentPType()) {}
    EmProto_EUniqueIDMap(const EmProto_EUniqueIDMap& other, ParentPType parent)
        : m_impl(parent, EDefaultFactory<MapItem>::New())
    {
        CopyItemsFrom(other);
    }
    EmProto_EUniqueIDMap(const EmProto_EUniqueIDMap& other, ParentPType parent, FactoryHolder factory)
        : m_impl(parent, std::move(factory))
    {
        CopyItemsFrom(other);
    }

    virtual ~EmProto_EUniqueIDMap() { m_impl.Clear(); }

    virtual void Clear() { m_impl.Clear(); }
    virtual void Assign(const EmProto_EUniqueIDMap& other) { m_impl.Assign(other.m_impl); }
    virtual void Swap(EmProto_EUniqueIDMap& other) { m_impl.Swap(other.m_impl); }
    // Not virtual: the derived maps assign as their own types.
    EmProto_EUniqueIDMap& operator=(const EmProto_EUniqueIDMap& other)
    {
        m_impl.Assign(other.m_impl);
        return *this;
    }
    virtual Iterator Find(uint32_t id) { return m_impl.Find(id); }
    virtual ConstIterator Find(uint32_t id) const { return m_impl.Find(id); }
    virtual Iterator AddNew() { return m_impl.Insert(GetFactory()->Create()); }
    virtual Iterator AddNewWithID(uint32_t id) { return m_impl.InsertWithID(id, GetFactory()->Create()); }
    virtual Iterator AddCopy(const MapItem& source) { return m_impl.Insert(GetFactory()->CreateCopy(source)); }
    virtual Iterator AddCopyWithID(uint32_t id, const MapItem& source)
    {
        return m_impl.InsertWithID(id, GetFactory()->CreateCopy(source));
    }
    virtual Iterator Begin() { return m_impl.Begin(); }
    virtual Iterator End() { return m_impl.End(); }
    virtual ReverseIterator RBegin() { return ReverseIterator(m_impl.End()); }
    virtual ReverseIterator REnd() { return ReverseIterator(m_impl.Begin()); }
    virtual ConstReverseIterator RBegin() const { return ConstReverseIterator(m_impl.End()); }
    virtual ConstReverseIterator REnd() const { return ConstReverseIterator(m_impl.Begin()); }
    virtual ConstIterator Begin() const { return m_impl.Begin(); }
    virtual ConstIterator End() const { return m_impl.End(); }
    virtual unsigned Size() const { return m_impl.Size(); }
    virtual bool EraseByID(uint32_t id) { return m_impl.Erase(m_impl.Find(id)); }
    virtual bool Erase(Iterator it) { return m_impl.Erase(it); }
    virtual bool ModifyByID(uint32_t id, const MapItem& source) { return Modify(m_impl.Find(id), source); }
    // The item takes the source's contents but keeps its own ID and parent.
    virtual bool Modify(Iterator it, const MapItem& source) { return ModifyItem(GetItem(it), source); }
    virtual bool Modify(ReverseIterator it, const MapItem& source) { return ModifyItem(GetPrevItem(it), source); }
    virtual MapItem* GetByID(uint32_t id) { return GetItem(m_impl.Find(id)); }
    virtual const MapItem* GetByID(uint32_t id) const { return GetItem(m_impl.Find(id)); }
    virtual MapItem* GetItem(Iterator it) { return static_cast<MapItem*>(m_impl.GetItem(it)); }
    virtual MapItem* GetPrevItem(ReverseIterator it) { return static_cast<MapItem*>(m_impl.GetPrevItem(it.base())); }
    virtual const MapItem* GetPrevItem(ConstReverseIterator it) const
    {
        return static_cast<const MapItem*>(m_impl.GetPrevItem(it.base()));
    }
    virtual const MapItem* GetItem(ConstIterator it) const { return static_cast<const MapItem*>(m_impl.GetItem(it)); }
    virtual uint32_t GetIDAt(Iterator it) { return m_impl.GetItemID(GetItem(it)); }
    virtual uint32_t GetIDAt(ConstIterator it) const { return m_impl.GetItemID(GetItem(it)); }
    virtual unsigned GetCount() const { return m_impl.Size(); }
    // visit(MapItem* item, MapItem* following) for each entry in ascending
    // ID order, as EmProto_EUniqueIDMapImplBase::Walk says: the entries of
    // this map itself, whatever a derived map's Begin/End/GetItem answer.
    template <class Visit>
    void Walk(Visit&& visit)
    {
        m_impl.Walk([&visit](void* item, void* following) {
            visit(static_cast<MapItem*>(item), static_cast<MapItem*>(following));
        });
    }
    template <class Visit>
    void Walk(Visit&& visit) const
    {
        m_impl.Walk([&visit](const void* item, const void* following) {
            visit(static_cast<const MapItem*>(item), static_cast<const MapItem*>(following));
        });
    }
    virtual void SetParent(ParentPType parent)
    {
        m_impl.SetParentValue(parent);
        m_impl.ReparentAll();
    }
    virtual ParentPType GetParent() const { return m_impl.GetParent(); }
    virtual Factory* GetFactory() const { return m_impl.GetFactory(); }
    virtual EmProto_EUniqueIDGenerator& GetIDGenerator() { return m_impl.GetIDGenerator(); }
    virtual void SetIDGenerator(const EmProto_EUniqueIDGenerator& generator) { m_impl.SetIDGenerator(generator); }
    virtual void SerializeIn(EmProto_EArchive& ar) { m_impl.SerializeIn(ar); }
    virtual void SerializeOut(EmProto_EArchive& ar) const { m_impl.SerializeOut(ar); }

private:
    // The copying constructors' copy step. The map's destructor does not run
    // for a constructor that throws, so the clones made before the failure
    // are deleted here; the other map is never touched.
    void CopyItemsFrom(const EmProto_EUniqueIDMap& other)
    {
        try {
            m_impl.Assign(other.m_impl);
        } catch (...) {
            m_impl.Clear();
            throw;
        }
    }
    bool ModifyItem(MapItem* item, const MapItem& source)
    {
        if (!item) return false;
        // The stored item as its own source: nothing to copy, and its ID
        // setter (which may tell a server's hooks) is not called again.
        if (item == &source) return true;
        const uint32_t id = m_impl.GetItemID(item);
        *item = source;
        m_impl.SetItemParent(item);
        m_impl.SetItemID(item, id);
        return true;
    }

    Impl m_impl;
};
