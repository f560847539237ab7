// A pair of 32-bit values as the OSPFv3 classes keep them: an SR label
// range {first label, range size} (RFC 8665 3.2) or a pair passed through
// to the daemon. Archived as the two values, with no version word.
#pragma once

#include <cstdint>
#include <string>

#include "eArchive.h"

struct EOSPF3LabelRange {
    uint32_t first = 0;
    uint32_t second = 0;

    void SerializeOut(EmProto_EArchive& ar) const { ar << first << second; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> first >> second; }
    std::string ToString() const { return "(" + std::to_string(first) + ", " + std::to_string(second) + ")"; }
    bool operator==(const EOSPF3LabelRange&) const = default;
};
