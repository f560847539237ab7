// The members every configuration component written as a field table has:
// copies and assignment take every row, an edit walks the rows (an empty
// path is refused, an id no row has goes to the component part), and the
// archive is the table's. The class then declares its table,
// `static const EmProto_eHal::ConfigFields<Class>& Fields();`.
#pragma once

#include "eConfigComponent.h"
#include "eConfigFields.h"

#define EMPROTO_CONFIG_FIELD_COMPONENT(Class)                                                         \
    Class(const Class& other) : Class() { Fields().Assign(*this, other); }                             \
    Class& operator=(const Class& other)                                                               \
    {                                                                                                  \
        if (this != &other) Fields().Assign(*this, other);                                             \
        return *this;                                                                                  \
    }                                                                                                  \
    ~Class() override = default;                                                                       \
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,              \
                     EmProto_EArchive& ar) override                                                    \
    {                                                                                                  \
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);             \
    }                                                                                                  \
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }                       \
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
