// Counts that older archive forms write as signed tokens.
#pragma once

#include "eArchive.h"

// A zero or negative count means no items. A positive count must fit in
// what is left of the archive (every item takes at least one byte), so a
// damaged or hostile count fails as a serialise error before anything is
// allocated or looped over.
inline unsigned EmProto_GetSignedCount(EmProto_EArchive& ar, const char* function)
{
    const int count = ar.GetSigned();
    if (count <= 0) {
        return 0;
    }
    if (static_cast<unsigned>(count) > ar.Remaining()) {
        EMPROTO_SERIALIZE_ERROR(function);
    }
    return static_cast<unsigned>(count);
}
