/*
 * Writes and reads a list id together with chosen statistic ids, version first; the reader also
 * takes the legacy version.
 */
#include "eArchive.h"
#include "eStatId.h"

void EmProto_EStatIdCouple::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << id << statIds;
}

void EmProto_EStatIdCouple::SerializeIn(EmProto_EArchive& ar)
{
    const int version = ar.GetSigned();
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EStatIdCouple::SerializeIn");
    }
    ar >> id >> statIds;
}
