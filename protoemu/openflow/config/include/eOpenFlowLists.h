// What the OpenFlow configuration classes do with their child lists: a list
// node answers to its owner under its own name and local ID whatever a copy,
// a read, an edit or a swap brought (BoundList), and an addition is a copy
// under the next free ID, refused once the list holds its cap.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>

#include "eUniqueIDMapComponent.h"

namespace OpenFlow {

// A child list declared with its owner, name and local ID, which it keeps
// through whatever an assignment, a read, an edit or a swap brings: the
// owner's copy, reset, read and edit take the list through its rows and
// never bind it again. A copy of a list alone keeps the other's name and
// ID and answers to no owner.
template <class Item>
class BoundList : public EmProto_eHal::EUniqueIDMapComponent<Item> {
    using Base = EmProto_eHal::EUniqueIDMapComponent<Item>;
    using It = EmProto_eHal::FieldIterator;

public:
    BoundList(const EmProto_eHal::ConfigComponent* owner, const char* name, uint32_t localId)
        : m_owner(owner), m_name(name), m_localId(localId)
    {
        Bind();
    }
    // Items made by the owner's own factory.
    BoundList(const EmProto_eHal::ConfigComponent* owner, const char* name, uint32_t localId,
              typename Base::Map::FactoryHolder factory)
        : Base(owner, std::move(factory)), m_owner(owner), m_name(name), m_localId(localId)
    {
        Bind();
    }
    BoundList(const BoundList& other) : Base(other), m_name(other.m_name), m_localId(other.m_localId) {}
    BoundList& operator=(const BoundList& other)
    {
        Base::operator=(other);
        Bind();
        return *this;
    }
    ~BoundList() override = default;

    // The items change lists; each list keeps its owner and its items
    // point at it.
    void Swap(EmProto_EUniqueIDMap<Item, const EmProto_eHal::ConfigComponent*>& other) override
    {
        Base::Swap(other);
        Bind();
        if (auto* bound = dynamic_cast<BoundList*>(&other)) bound->Bind();
    }
    void SerializeIn(EmProto_EArchive& ar) override
    {
        Base::SerializeIn(ar);
        Bind();
    }
    bool ProcessEdit(It first, It last, EmProto_EArchive& ar) override
    {
        const bool done = Base::ProcessEdit(first, last, ar);
        Bind();
        return done;
    }

private:
    void Bind()
    {
        this->SetName(m_name);
        this->SetLocalId(m_localId);
        this->SetParent(m_owner != nullptr ? m_owner : this->GetParentComponent());
    }

    const EmProto_eHal::ConfigComponent* m_owner = nullptr;
    const char* m_name;
    uint32_t m_localId;
};

// The new item's ID; 0 when the list is full or the map refused it.
template <class Item>
uint32_t AddCopyTo(EmProto_eHal::EUniqueIDMapComponent<Item>& list, const Item& item,
                   unsigned cap = std::numeric_limits<unsigned>::max())
{
    if (list.GetCount() >= cap) return 0;
    const auto it = list.AddCopy(item);
    return it == list.End() ? 0 : list.GetIDAt(it);
}

}  // namespace OpenFlow

// The templates a child list of `Item` is made of. An owner's header
// declares them extern for its lists' items
// (OPENFLOW_LIST_TEMPLATES(extern, Item)), so that their code is compiled
// once, in eOpenFlowListInstances.cpp (OPENFLOW_LIST_TEMPLATES(, Item)),
// not in every unit that holds such a list.
#define OPENFLOW_LIST_TEMPLATES(Extern, Item)                                                          \
    Extern template class EFactory<Item>;                                                             \
    Extern template class EDefaultFactory<Item>;                                                      \
    Extern template class EmProto_EUniqueIDMapImpl<Item, const EmProto_eHal::ConfigComponent*>;      \
    Extern template class EmProto_EUniqueIDMap<Item, const EmProto_eHal::ConfigComponent*>;          \
    Extern template class EmProto_eHal::EUniqueIDMapComponent<Item>;                                  \
    Extern template class OpenFlow::BoundList<Item>
