// The lists of a multicast tree and their factories. Every owner (server,
// host, group range) is given the factory of its list when it is built and
// keeps it; the list makes its items through an item factory, so the
// protocol (IGMPv3 or MLD) decides the class of every item of its tree.
//
// - EDefaultFactory<EUniqueIDMapComponent2<Item>>: lists of the MCGM item
//   class itself, for an owner built without a protocol; they carry no
//   version word of their own, and a copy's items are made by a new default
//   item factory.
// - EMCGMItemFactory<Base, Item>: makes Item objects where a list of Base
//   wants one, a copy from any Base (Item's constructor from a Base).
// - EMCGMList<Base, Item>: a protocol's list of Base made of Item objects;
//   archived as version 1 and the map; Item::kListReadFunction names the
//   error of any other version.
// - EMCGMListFactory<Base, Item>: makes those lists.
#pragma once

#include <memory>

#include "eArchive.h"
#include "eUniqueIDMap.h"
#include "eUniqueIDMapComponent.h"

template <class Base, class Item>
class EMCGMItemFactory : public EFactory<Base> {
public:
    using Holder = typename EFactory<Base>::Holder;

    Base* Create() override { return new Item(); }
    Base* CreateCopy(const Base& source) override { return new Item(source); }
    Holder CloneFactory() const override { return Holder(new EMCGMItemFactory()); }
};

template <class Base, class Item>
class EMCGMList : public EmProto_eHal::EUniqueIDMapComponent2<Base> {
public:
    using List = EmProto_eHal::EUniqueIDMapComponent2<Base>;
    static constexpr int kVersion = 1;

    EMCGMList() : List(nullptr, EMCGMItemFactory<Base, Item>().CloneFactory()) {}
    // The other's items copied by this list's own factory: Item objects,
    // whatever class the other's items have.
    explicit EMCGMList(const List& other) : List(other, nullptr, EMCGMItemFactory<Base, Item>().CloneFactory()) {}
    EMCGMList(const EMCGMList& other) : EMCGMList(static_cast<const List&>(other)) {}
    EMCGMList& operator=(const EMCGMList& other)
    {
        List::operator=(other);
        return *this;
    }
    ~EMCGMList() override = default;

    void SerializeOut(EmProto_EArchive& ar) const override
    {
        ar << kVersion;
        List::SerializeOut(ar);
    }
    void SerializeIn(EmProto_EArchive& ar) override
    {
        if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR(Item::kListReadFunction);
        List::SerializeIn(ar);
    }
};

template <class Base, class Item>
class EMCGMListFactory : public EFactory<EmProto_eHal::EUniqueIDMapComponent2<Base>> {
public:
    using List = EmProto_eHal::EUniqueIDMapComponent2<Base>;
    using Holder = typename EFactory<List>::Holder;

    List* Create() override { return new EMCGMList<Base, Item>(); }
    List* CreateCopy(const List& source) override { return new EMCGMList<Base, Item>(source); }
    Holder CloneFactory() const override { return Holder(new EMCGMListFactory()); }
    static std::unique_ptr<EFactory<List>> New() { return std::make_unique<EMCGMListFactory>(); }
};
