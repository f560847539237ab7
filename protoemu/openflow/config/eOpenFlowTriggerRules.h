// What the trigger attributes of the OpenFlow client commands share: the
// reserved numbers a kind stands for (rows per field) and the class row of
// values archived without a version word.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "eConfigFields.h"

namespace OpenFlow {

// A kind the client picks and the number it puts on the wire.
struct ReservedNumber {
    uint32_t kind;
    uint32_t value;
};

// One field's kinds: the reserved numbers, the kind that takes the given
// number (held within `clamp`), and every other kind leaving the number.
struct KindRule {
    std::span<const ReservedNumber> reserved;
    uint32_t particular;
    EmProto_eHal::FieldClamp clamp{};

    // The number for `kind`, with `given` as the particular number and
    // `current` what stays for a kind the rule does not know.
    constexpr uint32_t Apply(uint32_t kind, uint32_t given, uint32_t current) const
    {
        for (const ReservedNumber& r : reserved) {
            if (r.kind == kind) return r.value;
        }
        return kind == particular ? clamp(given) : current;
    }
    // The kind setter: the current number stands for the given one.
    template <class T>
    constexpr T OnKind(uint32_t kind, T current) const
    {
        return static_cast<T>(Apply(kind, current, current));
    }
    template <class T>
    constexpr T OnNumber(uint32_t kind, uint32_t given, T current) const
    {
        return static_cast<T>(Apply(kind, given, current));
    }
};

// Trigger parameters carry no version word.
inline constexpr EmProto_eHal::ConfigClass kTriggerClass{.versioned = false};

// A kind setter: the kind stored, the number it stands for.
template <class K, class N>
constexpr void ApplyKind(const KindRule& rule, K& kindField, N& number, uint32_t kind)
{
    kindField = static_cast<K>(kind);
    number = rule.OnKind(kind, number);
}

// The reserved OpenFlow ports by kind: OFPP_MAX, IN_PORT, TABLE, NORMAL,
// FLOOD, ALL, CONTROLLER, LOCAL, NONE, then (flow requests only) ANY,
// which 1.0 and 1.3 number as NONE.
inline constexpr ReservedNumber kReservedPorts10[] = {
    {0, 0xFF00}, {1, 0xFFF8}, {2, 0xFFF9}, {3, 0xFFFA}, {4, 0xFFFB},
    {5, 0xFFFC}, {6, 0xFFFD}, {7, 0xFFFE}, {8, 0xFFFF}, {9, 0xFFFF},
};
inline constexpr ReservedNumber kReservedPorts13[] = {
    {0, 0xFFFFFF00}, {1, 0xFFFFFFF8}, {2, 0xFFFFFFF9}, {3, 0xFFFFFFFA}, {4, 0xFFFFFFFB},
    {5, 0xFFFFFFFC}, {6, 0xFFFFFFFD}, {7, 0xFFFFFFFE}, {8, 0xFFFFFFFF}, {9, 0xFFFFFFFF},
};
inline constexpr size_t kPortKindsWithoutAny = 9;

// OFPG_ALL, OFPG_ANY.
inline constexpr ReservedNumber kReservedGroups[] = {{0, 0xFFFFFFFC}, {1, 0xFFFFFFFF}};

template <class C, auto M>
constexpr auto TriggerRow(const char* name)
{
    return EmProto_eHal::ConfigRows<C>::template Member<M>(name).Archived(1);
}

// The Fields() of a trigger class from its rows.
#define OPENFLOW_TRIGGER_FIELDS(Class, ...)                                                       \
    const EmProto_eHal::ConfigFields<Class>& Class::Fields()                                      \
    {                                                                                             \
        static constexpr EmProto_eHal::ConfigField<Class> kRows[] = {__VA_ARGS__};                \
        static constexpr EmProto_eHal::ConfigFields<Class> kFields(OpenFlow::kTriggerClass, kRows); \
        return kFields;                                                                           \
    }

}  // namespace OpenFlow
