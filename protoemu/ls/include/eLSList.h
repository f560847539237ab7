// The child lists of the link-state configuration tree: a configuration
// component that is itself the unique-ID map of its children, created with
// the item factory of the protocol so that an OSPF list makes and reads
// OSPF objects. Lists are made and copied by list factories, so a router or
// server never needs to know the protocol of its children.
#pragma once

#include <cstdint>
#include <memory>

#include "eArchive.h"
#include "eConfigComponent.h"
#include "eUniqueIDMap.h"

template <class Item>
class ELSList : public EmProto_eHal::ConfigComponent2,
                public EmProto_EUniqueIDMap<Item, const EmProto_eHal::ConfigComponent2*> {
public:
    using Map = EmProto_EUniqueIDMap<Item, const EmProto_eHal::ConfigComponent2*>;
    using ItemFactoryHolder = typename Map::FactoryHolder;

    explicit ELSList(ItemFactoryHolder factory = EDefaultFactory<Item>::New())
        : Map(nullptr, std::move(factory))
    {
    }
    ELSList(const ELSList&) = delete;
    ELSList& operator=(const ELSList&) = delete;
    ~ELSList() override = default;

    // Lists of one protocol copy through a temporary and an exchange; the
    // protocol lists override this with their own type check.
    virtual void AssignList(const ELSList& other) { Map::Assign(other); }

    // Only the map's form; the protocol lists put their own version in front.
    void SerializeOut(EmProto_EArchive& ar) const override { Map::SerializeOut(ar); }
    void SerializeIn(EmProto_EArchive& ar) override { Map::SerializeIn(ar); }
};

// The list of one protocol's items (Derived names itself, as in
// `class EOSPFRouterList : public ELSProtocolList<ELSRouter, EOSPFRouterFactory,
// EOSPFRouterList>`): items made by ItemFactory, the protocol's version word
// (Derived::kVersion) in front of the map's form, and the read refused with
// Derived::kReadFunction for a version Derived::IsKnownVersion rejects.
template <class Item, class ItemFactory, class Derived>
class ELSProtocolList : public ELSList<Item> {
public:
    using Map = typename ELSList<Item>::Map;
    using ItemFactoryHolder = typename ELSList<Item>::ItemFactoryHolder;

    explicit ELSProtocolList(ItemFactoryHolder factory = ItemFactoryHolder(new ItemFactory()))
        : ELSList<Item>(std::move(factory))
    {
    }
    ~ELSProtocolList() override { Map::Clear(); }

    static bool IsKnownVersion(uint32_t version) { return version == static_cast<uint32_t>(Derived::kVersion); }

    // A list of the same protocol is copied through a temporary and an
    // exchange, so a failed copy leaves this list as it was.
    void AssignList(const ELSList<Item>& other) override
    {
        if (dynamic_cast<const Derived*>(&other) != nullptr) {
            Derived copy;
            copy.Map::Assign(other);
            Map::Swap(copy);
        } else {
            Map::Assign(other);
        }
    }
    void SerializeOut(EmProto_EArchive& ar) const override
    {
        ar << Derived::kVersion;
        Map::SerializeOut(ar);
    }
    void SerializeIn(EmProto_EArchive& ar) override
    {
        Map::Clear();
        if (!Derived::IsKnownVersion(ar.GetUnsigned())) EMPROTO_SERIALIZE_ERROR(Derived::kReadFunction);
        Map::SerializeIn(ar);
    }
};

// Makes empty lists whose items come from ItemFactory, and copies of lists.
template <class Item, class ItemFactory, class List = ELSList<Item>>
class ELSListFactory : public EFactory<ELSList<Item>> {
public:
    using Holder = typename EFactory<ELSList<Item>>::Holder;

    ELSList<Item>* Create() override { return new List(ItemFactory().CloneFactory()); }
    // A copy that fails part-way takes its new list with it.
    ELSList<Item>* CreateCopy(const ELSList<Item>& source) override
    {
        std::unique_ptr<ELSList<Item>> list(Create());
        list->AssignList(source);
        return list.release();
    }
    Holder CloneFactory() const override { return Holder(new ELSListFactory()); }
};
