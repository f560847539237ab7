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

}  // namespace OpenFlow
