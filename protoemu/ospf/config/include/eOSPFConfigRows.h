// What the OSPF configuration classes share around their field tables: the
// server's field edits of a list of objects, and the parts of a class that
// adds its rows to a link-state base class.
#pragma once

#include <vector>

#include "eArchive.h"
#include "eConfigFields.h"

namespace EOSPFConfig {

// The value is read once and given to every object of the list through its
// row, so the setters' rules apply to each; null entries are skipped, and
// the result tells whether any object took it. A list with none still
// reads the value, as the server's archive expects.
template <class C>
bool EditEach(const std::vector<C*>& objects, EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
              EmProto_EArchive& ar)
{
    std::vector<C*> present;
    present.reserve(objects.size());
    for (C* object : objects) {
        if (object != nullptr) present.push_back(object);
    }
    if (present.empty()) {
        C scratch;
        C::Fields().Edit(scratch, first, last, ar);
        return false;
    }
    return C::Fields().Edit(EmProto_eHal::EditSelection<C>(present), first, last, ar);
}

// A field an archive carries twice: read and written again at this place;
// copies, swaps and resets take it with its own row.
template <class C, auto M>
constexpr EmProto_eHal::ConfigField<C> Again(const char* name)
{
    return EmProto_eHal::ConfigRows<C>::Hook(
        name, [](C& c, EmProto_EArchive& ar) { ar >> c.*M; }, [](const C& c, EmProto_EArchive& ar) { ar << c.*M; });
}

// A class C on the link-state level Base (a router, an interface, a route
// range, the server): the level's part and then C's rows. An object of
// another class on the same level takes or gives the level's part alone.
template <class C, class Base>
struct LevelRows {
    static void Reset(C& c)
    {
        c.Base::Reset();
        C::Fields().Reset(c);
    }
    template <class Other>
    static void Swap(C& c, Other& other)
    {
        c.Base::Swap(other);
        if (auto* same = dynamic_cast<C*>(&other)) C::Fields().Swap(c, *same);
    }
    // By copy and swap from an object of C.
    template <class From>
    static C& Assign(C& c, const From& other)
    {
        if (dynamic_cast<const void*>(&other) == static_cast<const void*>(&c)) return c;
        if (const auto* same = dynamic_cast<const C*>(&other)) {
            C copy(*same);
            Swap(c, copy);
        } else {
            c.Base::Assign(other);
        }
        return c;
    }
    // A new object of C copied from any object of the level: from one of C
    // by its copy constructor, without the default object a copy and swap
    // would make first.
    static C* New(const Base& source)
    {
        if (const auto* same = dynamic_cast<const C*>(&source)) return new C(*same);
        return new C(source);
    }
    // Every field is reset, then read as the archive's version has it.
    static void Read(C& c, EmProto_EArchive& ar)
    {
        Reset(c);
        C::Fields().Read(c, ar);
    }
};

}  // namespace EOSPFConfig

// The members a class on a link-state level takes from Level and its table:
// assignment by copy and swap, reset, exchange and the written archive.
// `Other` is the class the level's virtual members take.
#define EOSPF_CONFIG_LEVEL_MEMBERS(Class, Base, Other)                                           \
    using Level = EOSPFConfig::LevelRows<Class, Base>;                                           \
    Class& operator=(const Class& other) { return Level::Assign(*this, other); }                 \
    void Reset() override { Level::Reset(*this); }                                                \
    void Swap(Other& other) override { Level::Swap(*this, other); }                               \
    void Assign(const Other& other) override { Level::Assign(*this, other); }                     \
    void SerializeOut(EmProto_EArchive& ar) const override { Fields().Write(*this, ar); }        \
    static const EmProto_eHal::ConfigFields<Class>& Fields()
