// A child list of a configuration object that exists only once it is used.
// Most objects of a large tree leave most of their child lists empty, and
// an empty EUniqueIDMapComponent2 still takes its node and two allocations
// (its item factory, its ID generator's one free interval). Until first
// used, the slot reads as a list as made: empty, the generator fresh; so it
// archives, lists, copies, swaps and resets as that list would, and the
// owner's field rows hold it as they held the list.
#pragma once

#include <memory>

#include "eConfigComponent.h"

class EmProto_EArchive;

namespace EVPN {

template <class List>
class ChildListSlot {
public:
    explicit ChildListSlot(const EmProto_eHal::ConfigComponent2* owner = nullptr) : m_owner(owner) {}
    // A copy has no owner, as a copied list has no parent, until assigned
    // into the slot of one.
    ChildListSlot(const ChildListSlot& other)
        : m_list(other.m_list != nullptr ? std::make_unique<List>(*other.m_list) : nullptr)
    {
    }
    // The other's items cloned under this owner; an unused other leaves
    // this unused too (the state of a list as made).
    ChildListSlot& operator=(const ChildListSlot& other)
    {
        if (this == &other) return *this;
        if (other.m_list == nullptr) {
            m_list.reset();
        } else {
            Get() = *other.m_list;
        }
        return *this;
    }
    // The lists trade owners and their items follow.
    void Swap(ChildListSlot& other)
    {
        m_list.swap(other.m_list);
        if (m_list != nullptr) m_list->SetParent(m_owner);
        if (other.m_list != nullptr) other.m_list->SetParent(other.m_owner);
    }

    bool IsHeld() const { return m_list != nullptr; }
    // The list, made on first use.
    List& Get()
    {
        if (m_list == nullptr) m_list = std::make_unique<List>(m_owner);
        return *m_list;
    }
    // The list, or an empty one as made while it is unused.
    const List& Get() const { return m_list != nullptr ? *m_list : Unused(); }
    List* operator->() { return &Get(); }
    const List* operator->() const { return &Get(); }

    void SerializeOut(EmProto_EArchive& ar) const { Get().SerializeOut(ar); }
    void SerializeIn(EmProto_EArchive& ar) { Get().SerializeIn(ar); }

private:
    static const List& Unused()
    {
        static const List list;
        return list;
    }

    const EmProto_eHal::ConfigComponent2* m_owner = nullptr;  // the object holding the slot; not owned
    std::unique_ptr<List> m_list;
};

}  // namespace EVPN
