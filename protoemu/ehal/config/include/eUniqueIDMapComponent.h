// List nodes of the configuration trees: a node that is itself the typed
// unique-ID map of its children. The owning configuration class gives the
// node its name and local ID (the owner's field ID of the list), then calls
// SetParent with itself, so an item's ID path is the owner's path, the
// list's field ID and the item's ID.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "eConfigComponent.h"
#include "eUniqueIDMap.h"

namespace EmProto_eHal {

template <class Item>
class EUniqueIDMapComponent : public ConfigComponent, public EmProto_EUniqueIDMap<Item, const ConfigComponent*> {
public:
    using Map = EmProto_EUniqueIDMap<Item, const ConfigComponent*>;

    // The map points at the node from the start, so an item added before
    // the owner wires the node never has a null parent.
    EUniqueIDMapComponent() : Map(static_cast<const ConfigComponent*>(this)) {}
    EUniqueIDMapComponent(uint32_t localId, const std::string& name) : EUniqueIDMapComponent()
    {
        SetLocalId(localId);
        SetName(name);
    }
    explicit EUniqueIDMapComponent(typename Map::FactoryHolder factory)
        : Map(static_cast<const ConfigComponent*>(this), std::move(factory))
    {
    }
    // Items parented to `parent` and made by `factory` until the owner's
    // SetParent points them at the node.
    EUniqueIDMapComponent(const ConfigComponent* parent, typename Map::FactoryHolder factory)
        : Map(parent, std::move(factory))
    {
    }
    // Copies of the other node's items, made by `factory` and parented to
    // `parent`; the other node's name, local ID and enabled flag stay there.
    EUniqueIDMapComponent(const EUniqueIDMapComponent& other, const ConfigComponent* parent,
                          typename Map::FactoryHolder factory)
        : Map(other, parent, std::move(factory))
    {
    }
    // The copy's items belong to the copy; the parent is left for the new
    // owner to set.
    EUniqueIDMapComponent(const EUniqueIDMapComponent& other)
        : ConfigComponent(other), Map(other, static_cast<const ConfigComponent*>(this))
    {
    }
    EUniqueIDMapComponent& operator=(const EUniqueIDMapComponent& other)
    {
        if (this != &other) {
            AssignComponentPart(other);
            Map::Assign(other);
        }
        return *this;
    }
    ~EUniqueIDMapComponent() override = default;

    // Every item, in ascending ID order.
    void CollectChildren(std::list<ConfigComponent*>& children) const override
    {
        for (auto it = Map::Begin(); it != Map::End(); ++it) {
            if (const Item* item = Map::GetItem(it)) {
                children.push_back(const_cast<Item*>(item));
            }
        }
    }
    bool IsList() const override { return true; }

    // Stores the node's own parent, then makes this node the parent of
    // every item.
    void SetParent(const ConfigComponent* parent) override
    {
        SetParentComponent(parent);
        Map::SetParent(static_cast<const ConfigComponent*>(this));
    }
    // The node's own parent (the owner), whichever base is asked; the map's
    // parent value is the node itself once the owner has wired it.
    const ConfigComponent* GetParent() const override { return ConfigComponent::GetParent(); }
    const ConfigComponent* GetParentComponent() const { return ConfigComponent::GetParent(); }

    // The map's own: the ID of the item at a position, 0 at End.
    uint32_t GetIDAt(typename Map::Iterator it) override { return Map::GetIDAt(it); }
    uint32_t GetIDAt(typename Map::ConstIterator it) const override { return Map::GetIDAt(it); }

    void Clear() override { Map::Clear(); }
    void Assign(const Map& other) override { Map::Assign(other); }
    // Only the map's archive form: the node's own name and ID come from its
    // owner.
    void SerializeIn(EmProto_EArchive& ar) override { Map::SerializeIn(ar); }
    void SerializeOut(EmProto_EArchive& ar) const override { Map::SerializeOut(ar); }
};

// The owner of an item of a list node: the item's parent must be the list
// node of its class and the node's parent an Owner (run-time type checks);
// null when a link is missing or of another class. The tree hands out its
// nodes for changes; the parent links are const only because a child must
// not change its parent through them.
template <class Owner, class Item>
Owner* ListOwner(const Item& item)
{
    const auto* list = dynamic_cast<const EUniqueIDMapComponent<Item>*>(item.GetParent());
    const auto* owner = list != nullptr ? dynamic_cast<const Owner*>(list->GetParent()) : nullptr;
    return const_cast<Owner*>(owner);
}

// The list node of the older configuration classes: the items' parent is
// the owning object itself.
template <class Item>
class EUniqueIDMapComponent2 : public ConfigComponent2,
                               public EmProto_EUniqueIDMap<Item, const ConfigComponent2*> {
public:
    using Map = EmProto_EUniqueIDMap<Item, const ConfigComponent2*>;

    explicit EUniqueIDMapComponent2(const ConfigComponent2* owner = nullptr) : Map(owner) {}
    // Items made by `factory`, which the list takes over.
    EUniqueIDMapComponent2(const ConfigComponent2* owner, typename Map::FactoryHolder factory)
        : Map(owner, std::move(factory))
    {
    }
    EUniqueIDMapComponent2(const EUniqueIDMapComponent2& other) : ConfigComponent2(other), Map(other, nullptr) {}
    // A copy whose items belong to `owner`.
    EUniqueIDMapComponent2(const EUniqueIDMapComponent2& other, const ConfigComponent2* owner)
        : ConfigComponent2(other), Map(other, owner)
    {
    }
    // A copy whose clones `factory` makes; `other` may be any list of T,
    // one of a class derived from this included.
    EUniqueIDMapComponent2(const EUniqueIDMapComponent2& other, const ConfigComponent2* owner,
                           typename Map::FactoryHolder factory)
        : ConfigComponent2(other), Map(other, owner, std::move(factory))
    {
    }
    EUniqueIDMapComponent2& operator=(const EUniqueIDMapComponent2& other)
    {
        if (this != &other) {
            Map::Assign(other);
        }
        return *this;
    }
    ~EUniqueIDMapComponent2() override = default;

    void SetParent(const ConfigComponent2* parent) override { Map::SetParent(parent); }
    void Assign(const Map& other) override { Map::Assign(other); }
    void SerializeIn(EmProto_EArchive& ar) override { Map::SerializeIn(ar); }
    void SerializeOut(EmProto_EArchive& ar) const override { Map::SerializeOut(ar); }
};

// An EUniqueIDMapComponent2 of its own type for each holder class: Parent
// names the holder and changes nothing else. Its parent value is the plain
// component, so classes of several trees (an element list under an LDP
// range and under a BGP site) hold lists of one item type, and any of them
// is an EUniqueIDMapComponent2<Item> too.
template <class Item, class Parent>
class EUniqueIDMapComponentWithParent : public EUniqueIDMapComponent2<Item> {
public:
    using Base = EUniqueIDMapComponent2<Item>;
    using Holder = Parent;

    explicit EUniqueIDMapComponentWithParent(const ConfigComponent2* owner = nullptr) : Base(owner) {}
    EUniqueIDMapComponentWithParent(const EUniqueIDMapComponentWithParent& other) : Base(other) {}
    EUniqueIDMapComponentWithParent(const EUniqueIDMapComponentWithParent& other, const ConfigComponent2* owner)
        : Base(other, owner)
    {
    }
    EUniqueIDMapComponentWithParent& operator=(const EUniqueIDMapComponentWithParent& other)
    {
        Base::operator=(other);
        return *this;
    }
    ~EUniqueIDMapComponentWithParent() override = default;
};

}  // namespace EmProto_eHal
