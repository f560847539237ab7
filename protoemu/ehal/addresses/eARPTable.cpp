#include "eARPTable.h"

#include "eArchive.h"

void EARPTable::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion);
    Base::SerializeOut(ar);
}

void EARPTable::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EmProto_SerializeError("ehal/eARPTable", 93, "EARPTable::SerializeIn");
    }
    Base::SerializeIn(ar);
}
