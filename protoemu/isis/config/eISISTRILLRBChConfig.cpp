#include "eISISTRILLRBChConfig.h"

#include "eArchive.h"

bool EISISTRILLRBChConfig::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case 0: ar >> useTrillOptions; return true;
    case 1: ar >> channelFlag15; return true;
    case 2: ar >> channelFlag13; return true;
    case 3: ar >> channelEthertype; return true;
    default: return false;
    }
}

void EISISTRILLRBChConfig::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << useTrillOptions << channelFlag15 << channelFlag13 << channelEthertype;
}

void EISISTRILLRBChConfig::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EISISTRILLRBChConfig::SerializeIn");
    }
    ar >> useTrillOptions >> channelFlag15 >> channelFlag13 >> channelEthertype;
}
