// What the OpenFlow configuration classes share around their field rows:
// the class row of a component whose part comes before its version word,
// and the edit that goes to the rows first and to the component's own
// edits (1: the name) for every other id.
#pragma once

#include "eConfigComponent.h"
#include "eConfigFields.h"

namespace OpenFlow {

constexpr EmProto_eHal::ConfigClass ComponentClassRow(const char* readFunction, int version, unsigned oldest,
                                                      bool resetBeforeRead,
                                                      const char* file = __builtin_FILE(),
                                                      unsigned line = __builtin_LINE())
{
    return EmProto_eHal::ConfigClass{
        .readFunction = readFunction,
        .version = version,
        .oldest = oldest,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = resetBeforeRead,
        .file = file,
        .line = line,
    };
}

// An edit-only row of part I of an indexed value (a mask, a bit set, their
// texts), edited under id first + I.
template <class C, auto Get, auto Set, unsigned I>
constexpr EmProto_eHal::ConfigField<C> IndexedEditRow(const char* name, uint32_t first)
{
    return EmProto_eHal::ConfigRows<C>::template View<Get, Set, I>(name).Edit(first + I).Unlisted();
}

// A value of an older archive version read and thrown away.
template <class T>
void DropArchived(EmProto_EArchive& ar)
{
    T value{};
    ar >> value;
}

template <class C>
bool EditRowsOrComponent(C& object, EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                         EmProto_EArchive& ar)
{
    if (first != last && C::Fields().FindEdit(*first) != nullptr) return C::Fields().Edit(object, first, last, ar);
    return object.EmProto_eHal::ConfigComponent::ProcessEdit(first, last, ar);
}

// The archive of a class on rows, its rows' walk: the bodies every such
// OpenFlow value class shares.
template <class C>
struct RowsArchive {
    bool operator==(const RowsArchive&) const = default;
    void SerializeOut(EmProto_EArchive& ar) const { C::Fields().Write(static_cast<const C&>(*this), ar); }
    void SerializeIn(EmProto_EArchive& ar) { C::Fields().Read(static_cast<C&>(*this), ar); }
};

// A value class whose reset is its rows' too: the reset rows take a new
// object's values.
template <class C>
struct RowsValue : RowsArchive<C> {
    void Reset() { C::Fields().Reset(static_cast<C&>(*this)); }
};

// Assign by the rows a copy takes.
template <class C>
struct RowsAssign {
    void Assign(const C& other) { C::Fields().Assign(static_cast<C&>(*this), other); }
};

// A configuration component whose archive is its rows' (the component part
// where its class row puts it): the bodies every such OpenFlow class shares.
template <class C>
class RowsComponent : public EmProto_eHal::ConfigComponent {
public:
    void SerializeOut(EmProto_EArchive& ar) const { C::Fields().Write(static_cast<const C&>(*this), ar); }
    void SerializeIn(EmProto_EArchive& ar) { C::Fields().Read(static_cast<C&>(*this), ar); }
};

}  // namespace OpenFlow

// The ProcessEdit of a class whose copy or read has a quirk of its own (so
// it does not take EMPROTO_CONFIG_FIELD_COMPONENT whole): the rows first,
// every other id to the component part (1: the name).
#define OPENFLOW_CONFIG_ROWS_EDIT                                                                          \
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar) \
        override                                                                                           \
    {                                                                                                      \
        return OpenFlow::EditRowsOrComponent(*this, first, last, ar);                                      \
    }

// The assignment of a class by its rows (nothing on self-assignment).
#define OPENFLOW_CONFIG_ROWS_ASSIGN(Class) \
    Class& operator=(const Class& other) { return EmProto_eHal::AssignRows(*this, other); }

// The copy, assignment and edit of a class on rows whose archive read has
// a quirk of its own: EMPROTO_CONFIG_FIELD_COMPONENT but the archive.
#define OPENFLOW_CONFIG_ROWS_COPY_AND_EDIT(Class)                              \
    Class(const Class& other) : Class() { Fields().Assign(*this, other); }     \
    OPENFLOW_CONFIG_ROWS_ASSIGN(Class)                                         \
    ~Class() override = default;                                               \
    OPENFLOW_CONFIG_ROWS_EDIT
