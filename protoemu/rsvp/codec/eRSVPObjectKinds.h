// The code points of RSVP-TE objects: one row per class number and set of
// C-Types, with the reader that makes and decodes the object, the row's
// name and a sample object. The object factories, the round-trip test and
// the fuzz target read the rows.
#pragma once

#include <cstdint>
#include <memory>

#include "eCodePointTable.h"
#include "eRSVPCodecSupport.h"
#include "eRSVPObject.h"

namespace ERSVP {

// Reads one body: makes the object, decodes the `bodyLength` bytes at
// `pos` and returns the body bytes consumed; `out` stays null when the
// kind finds nothing it can build.
using ObjectReader = uint32_t (*)(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength,
                                  std::unique_ptr<Object>& out, EmProto_EStringList* trace);

// What the row makes of one body when that is fixed before reading it (the
// in-place decode of a message's object slots).
using ObjectPlacer = ObjectPlacement (*)(const EmProto_EBlob& blob, uint32_t pos, uint8_t cType, uint32_t bodyLength);

struct ObjectKind {
    uint8_t classNum;
    Wire::CTypeSet cTypes;
    ObjectReader read;
    const char* name;
    ECodePoint::Sample sample;
    ObjectPlacer place;
};

// The rows, in order; a class number and C-Type no row takes is kept by an
// ObjCustomTLV.
struct ObjectKinds {
    static const ObjectKind* begin();
    static const ObjectKind* end();
    // The row of a class number and C-Type, found through a table by class
    // number; null when no row takes them.
    static const ObjectKind* Find(uint8_t classNum, uint8_t cType);
};

}  // namespace ERSVP
