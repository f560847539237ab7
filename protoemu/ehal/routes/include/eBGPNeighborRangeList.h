// EBGPNeighborRangeList<Range, Config>: the neighbour ranges of one
// internal- or external-peer configuration of the older BGP model, each
// with its route ranges. The list owns its ranges through a unique-ID map
// (local IDs from 1, walked in ascending ID) whose parent is the owning
// configuration, and adds two kinds of operation on top of it:
// - by neighbour address range: a range is found by its first address and
//   its address count (EmProto_EIPAddressRange equality; nothing else of a
//   range takes part in a lookup), the first in ID order winning;
// - by (neighbour range, route range) pair: the whole list read as one
//   sequence of pairs, ranges in ID order and within each its route ranges
//   in ID order, addressed by index from 0 or by the two values (a route is
//   matched by its first address alone).
// Out-parameters receive copies; a caller never holds a stored range
// through them. Several ranges may share an address range (AddNeighborRange
// does not look); a range without route ranges contributes no pair.
// The list takes no lock: its owner serialises every use.
#pragma once

#include <concepts>
#include <cstdint>
#include <list>

#include "eArchive.h"
#include "eIPAddress.h"
#include "eRouteRange.h"
#include "eUniqueIDGenerator.h"
#include "eUniqueIDMap.h"

// What the list needs of a neighbour range held under a `Config` owner:
// - its address range (read, and set, which also refreshes its route
//   ranges from the new addresses) and the address count;
// - its local ID (the list's map reads and stores it) and its parent;
// - its route ranges: add one (refused when one with the same first address
//   is held), remove the first with a first address, clear, count, walk
//   (positions of a unique-ID map, items readable as EmProto_ERouteRange);
// - CopyFrom(source, keepRouteRanges): every property of the source, local
//   ID included, and its route ranges unless told to keep its own; never
//   the parent. Copy construction and assignment take everything;
// - its archive form, through its members and the archive's reader.
template <class Range, class Config>
concept EBGPNeighborRangeLike =
    std::default_initializable<Range> && std::copy_constructible<Range> && std::assignable_from<Range&, const Range&> &&
    requires(Range& r, const Range& cr, const EmProto_EIPAddressRange& addresses, const EmProto_ERouteRange& route,
             const EmProto_EIPAddress& first, uint32_t id, const Config* parent, EmProto_EArchive& ar,
             EmProto_EUniqueIDMapImplBase::Iterator at) {
        { cr.GetAddressRange() } -> std::convertible_to<EmProto_EIPAddressRange>;
        { cr.GetAddressCount() } -> std::convertible_to<uint32_t>;
        r.SetAddressRange(addresses);
        { cr.GetLocalId() } -> std::convertible_to<uint32_t>;
        r.SetLocalId(id);
        r.SetParent(parent);
        { r.AddRouteRange(route) } -> std::convertible_to<bool>;
        r.RemoveRouteRange(first);
        r.ClearRouteRanges();
        { cr.GetRouteRangeCount() } -> std::convertible_to<uint32_t>;
        { r.RouteRangesBegin() } -> std::same_as<EmProto_EUniqueIDMapImplBase::Iterator>;
        { r.RouteRangesEnd() } -> std::same_as<EmProto_EUniqueIDMapImplBase::Iterator>;
        { r.GetRouteRanges().GetItem(at) } -> std::convertible_to<EmProto_ERouteRange*>;
        r.CopyFrom(cr, true);
        cr.SerializeOut(ar);
        r.SerializeIn(ar);
        { ar >> r } -> std::same_as<EmProto_EArchive&>;
    };

template <class Range, class Config>
    requires EBGPNeighborRangeLike<Range, Config>
class EBGPNeighborRangeList {
public:
    using Map = EmProto_EUniqueIDMap<Range, const Config*>;
    using Position = typename Map::Iterator;
    using ConstPosition = typename Map::ConstIterator;

    // The list's own version words in front of its ranges: the map form
    // with local IDs and generator; an older map form whose ranges are
    // appended under new IDs; a counted sequence of ranges, appended too.
    static constexpr uint32_t kVersion = 0x11291113;
    static constexpr uint32_t kVersionAppendedMap = 0x11291112;
    static constexpr uint32_t kVersionSequence = 0x11291111;

    // A position in the pair sequence: a neighbour range, one of its route
    // ranges, and whether the walk has ended. A fresh one is at its end.
    // Resting on a range without route ranges, it stands for the next pair.
    struct PairIterator {
        Position neighbor{};
        Position route{};
        uint8_t atEnd = 1;

        bool AtEnd() const { return atEnd != 0; }
    };

    EBGPNeighborRangeList() { Clear(); }
    EBGPNeighborRangeList(const EBGPNeighborRangeList& other) { Assign(other); }
    EBGPNeighborRangeList& operator=(const EBGPNeighborRangeList& other)
    {
        if (this != &other) Assign(other);
        return *this;
    }
    virtual ~EBGPNeighborRangeList() { Clear(); }

    // The ranges in ID order, read only (GetRangeAt).
    virtual ConstPosition Begin() const { return m_map.Begin(); }
    virtual ConstPosition End() const { return m_map.End(); }
    // A copy of `range`, its route ranges included, under the next free ID,
    // its route ranges refreshed from its addresses; the ID, 0 when the map
    // took nothing.
    virtual uint32_t AddNeighborRange(const Range& range)
    {
        const EmProto_EIPAddressRange addresses = range.GetAddressRange();
        Position at = m_map.AddCopy(range);
        if (at == m_map.End()) return 0;
        m_map.GetItem(at)->SetAddressRange(addresses);
        return m_map.GetIDAt(at);
    }
    virtual bool HasNeighborAddress(const EmProto_EIPAddressRange& addresses) const
    {
        for (ConstPosition at = m_map.Begin(); at != m_map.End(); ++at) {
            if (m_map.GetItem(at)->GetAddressRange() == addresses) return true;
        }
        return false;
    }
    virtual void RemoveNeighborRange(const EmProto_EIPAddressRange& addresses)
    {
        Position at{};
        if (FindByAddress(addresses, at)) m_map.Erase(at);
    }
    // The number of neighbour addresses; a sum past 32 bits stays at the
    // largest count.
    virtual uint32_t GetTotalCount() const
    {
        uint64_t total = 0;
        for (ConstPosition at = m_map.Begin(); at != m_map.End(); ++at) total += m_map.GetItem(at)->GetAddressCount();
        return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
    }
    virtual uint32_t GetCount() const { return m_map.GetCount(); }
    // `route` into the first range with the addresses of `range`, which then
    // takes the other properties of `range` (its own ID, parent and route
    // ranges stay); without one, a new range holding `route` alone. True
    // also when the range refused `route` as a second one with its first
    // address; false only when the map took no new range.
    virtual bool AddRouteRange(const Range& range, const EmProto_ERouteRange& route)
    {
        Position at{};
        if (FindByAddress(range.GetAddressRange(), at)) {
            Range& stored = *m_map.GetItem(at);
            stored.AddRouteRange(route);
            TakeProperties(stored, range);
            stored.SetAddressRange(range.GetAddressRange());
            return true;
        }
        Range single;
        single = range;
        single.ClearRouteRanges();
        single.AddRouteRange(route);
        at = m_map.AddCopy(single);
        if (at == m_map.End()) return false;
        m_map.GetItem(at)->SetAddressRange(single.GetAddressRange());
        return true;
    }
    virtual bool InsertNeighborRange(const Range& range)
    {
        AddNeighborRange(range);
        return true;
    }
    // The pair (oldRange, oldRoute) takes the values of (newRange, newRoute).
    // With equal addresses in the two arguments the stored route range and
    // range change in place, keeping their IDs; otherwise the pair moves:
    // its route range goes (its range too when it held no other) and the new
    // pair is added as AddRouteRange does. A move whose add fails puts the
    // old range back as it was, under its ID, with the list's ID state.
    virtual bool ModifyPair(const Range& oldRange, const EmProto_ERouteRange& oldRoute, const Range& newRange,
                            const EmProto_ERouteRange& newRoute)
    {
        PairIterator it;
        if (!FindPair(oldRange, oldRoute, it)) return false;
        Range& stored = *m_map.GetItem(it.neighbor);
        if (oldRange.GetAddressRange() == newRange.GetAddressRange()) {
            // The route-range values only: the stored route keeps its ID
            // and its parent.
            *RouteAt(it) = newRoute;
            TakeProperties(stored, newRange);
            return true;
        }
        const uint32_t id = it.neighbor->first;
        const Range saved(stored);
        const EmProto_EUniqueIDGenerator generator = m_map.GetIDGenerator();
        RemovePair(it);
        bool added = false;
        try {
            added = AddRouteRange(newRange, newRoute);
        } catch (...) {
            Restore(id, saved, generator);
            throw;
        }
        if (!added) Restore(id, saved, generator);
        return added;
    }
    virtual bool GetPairAt(uint32_t index, Range& range, EmProto_ERouteRange& route)
    {
        PairIterator it;
        return GetPairAt(index, range, route, it);
    }
    // The pair of that index copied out, `it` left on it; false, the
    // out-parameters untouched, when there are fewer pairs.
    virtual bool GetPairAt(uint32_t index, Range& range, EmProto_ERouteRange& route, PairIterator& it)
    {
        if (!PairAt(index, it)) return false;
        range = *m_map.GetItem(it.neighbor);
        route = *RouteAt(it);
        return true;
    }
    // `it` on the first pair whose range has the addresses of `range` and
    // whose route has the first address of `route`; untouched when none.
    virtual bool FindPair(const Range& range, const EmProto_ERouteRange& route, PairIterator& it)
    {
        const EmProto_EIPAddressRange addresses = range.GetAddressRange();
        const EmProto_EIPAddress first = route.GetAddress();
        PairIterator walk = PairBegin();
        for (Settle(walk); !walk.AtEnd(); PairAdvance(walk)) {
            if (m_map.GetItem(walk.neighbor)->GetAddressRange() == addresses && RouteAt(walk)->GetAddress() == first) {
                it = walk;
                return true;
            }
        }
        return false;
    }
    virtual Range* GetByID(uint32_t id) { return m_map.GetByID(id); }
    virtual const Range* GetByID(uint32_t id) const { return const_cast<EBGPNeighborRangeList*>(this)->GetByID(id); }
    // The first range with the addresses of `range` erased.
    virtual bool EraseNeighborRange(const Range& range)
    {
        Position at{};
        return FindByAddress(range.GetAddressRange(), at) && m_map.Erase(at);
    }
    // The pairs after the removed one move down by one index.
    virtual bool RemovePairAt(uint32_t index)
    {
        PairIterator it;
        return PairAt(index, it) && RemovePair(it);
    }
    virtual bool IsReadOnly(uint32_t /*unused*/, uint32_t /*unused*/) const { return false; }
    virtual bool EraseByID(uint32_t id) { return m_map.EraseByID(id); }
    // Every range, those added later too, has `parent` as its parent.
    virtual void SetParent(const Config* parent) { m_map.SetParent(parent); }

    // Every range and its route ranges deleted; IDs start again from 1.
    void Clear() { m_map.Clear(); }
    // Clones of the other's ranges under the same IDs, with its ID state.
    void Assign(const EBGPNeighborRangeList& other) { m_map.Assign(other.m_map); }
    const Range* GetRangeAt(ConstPosition at) const { return m_map.GetItem(at); }

    // On the first range (and its first route range); at its end when the
    // list is empty.
    PairIterator PairBegin()
    {
        PairIterator it;
        it.neighbor = m_map.Begin();
        it.atEnd = it.neighbor == m_map.End();
        if (!it.AtEnd()) it.route = m_map.GetItem(it.neighbor)->RouteRangesBegin();
        return it;
    }
    void PairAdvance(PairIterator& it)
    {
        if (it.AtEnd() || it.neighbor == m_map.End()) return;
        if (it.route != m_map.GetItem(it.neighbor)->RouteRangesEnd()) ++it.route;
        Settle(it);
    }
    // The pair at `it` copied out and `it` advanced; false at the end.
    bool GetNextPair(PairIterator& it, Range& range, EmProto_ERouteRange& route)
    {
        Settle(it);
        if (it.AtEnd()) return false;
        range = *m_map.GetItem(it.neighbor);
        route = *RouteAt(it);
        PairAdvance(it);
        return true;
    }
    // A walk over the ranges alone, from PairBegin; an iterator moved by it
    // is not for the pair operations.
    bool GetNextNeighborRange(PairIterator& it, Range& range)
    {
        if (it.AtEnd() || it.neighbor == m_map.End()) return false;
        range = *m_map.GetItem(it.neighbor);
        ++it.neighbor;
        if (it.neighbor == m_map.End()) it.atEnd = 1;
        return true;
    }
    // The route range of the pair at `it` goes (the first of its range with
    // that first address), and the range with it when it held no other.
    bool RemovePair(PairIterator& it)
    {
        Settle(it);
        if (it.AtEnd()) return false;
        Range& range = *m_map.GetItem(it.neighbor);
        range.RemoveRouteRange(RouteAt(it)->GetAddress());
        if (range.GetRouteRangeCount() == 0) m_map.Erase(it.neighbor);
        it.atEnd = 1;
        return true;
    }
    // The first range, in ID order, with those addresses.
    bool FindByAddress(const EmProto_EIPAddressRange& addresses, Position& at)
    {
        for (Position p = m_map.Begin(); p != m_map.End(); ++p) {
            if (m_map.GetItem(p)->GetAddressRange() == addresses) {
                at = p;
                return true;
            }
        }
        return false;
    }

    void SerializeOut(EmProto_EArchive& ar) const
    {
        ar << static_cast<int>(kVersion);
        m_map.SerializeOut(ar);
    }
    // The current form replaces the list; the two older ones append to it
    // and, when they cannot be read, leave it as it was.
    void SerializeIn(EmProto_EArchive& ar)
    {
        switch (ar.GetUnsigned()) {
        case kVersion: m_map.SerializeIn(ar); break;
        case kVersionAppendedMap: {
            Map archived;
            archived.SerializeIn(ar);
            for (Position at = archived.Begin(); at != archived.End(); ++at) AddNeighborRange(*archived.GetItem(at));
            break;
        }
        case kVersionSequence: {
            std::list<Range> ranges;
            ::SerializeIn(ar, ranges);
            for (const Range& range : ranges) AddNeighborRange(range);
            break;
        }
        default:
            EmProto_SerializeError("eBGPNeighborRangeList", 614,
                                   "template<ItemType> EBGPNeighborRangeList::SerializeIn");
        }
    }

private:
    EmProto_ERouteRange* RouteAt(const PairIterator& it)
    {
        return m_map.GetItem(it.neighbor)->GetRouteRanges().GetItem(it.route);
    }
    // Moves `it` off ranges without route ranges (and off a route position
    // past its range's last) to the next pair, or to the end.
    void Settle(PairIterator& it)
    {
        while (!it.AtEnd()) {
            if (it.neighbor == m_map.End()) {
                it.atEnd = 1;
            } else if (it.route != m_map.GetItem(it.neighbor)->RouteRangesEnd()) {
                return;
            } else if (++it.neighbor != m_map.End()) {
                it.route = m_map.GetItem(it.neighbor)->RouteRangesBegin();
            }
        }
    }
    bool PairAt(uint32_t index, PairIterator& out)
    {
        PairIterator it = PairBegin();
        Settle(it);
        for (uint32_t n = 0; !it.AtEnd(); ++n, PairAdvance(it)) {
            if (n == index) {
                out = it;
                return true;
            }
        }
        return false;
    }
    // Every property of `from` but the stored range's ID, parent and route
    // ranges.
    static void TakeProperties(Range& stored, const Range& from)
    {
        const uint32_t id = stored.GetLocalId();
        stored.CopyFrom(from, true);
        stored.SetLocalId(id);
    }
    void Restore(uint32_t id, const Range& saved, const EmProto_EUniqueIDGenerator& generator)
    {
        if (m_map.GetByID(id) != nullptr) {
            m_map.ModifyByID(id, saved);
        } else {
            m_map.AddCopyWithID(id, saved);
        }
        m_map.SetIDGenerator(generator);
    }

    Map m_map;  // the ranges by local ID; parent: the owning configuration
};
