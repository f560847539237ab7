#include "eLISPLearnedParams.h"

#include "eArchive.h"

namespace LISP {

ELISPGeneralLearnedParam::~ELISPGeneralLearnedParam() = default;

void ELISPGeneralLearnedParam::SerializeOut(EmProto_EArchive& ar) const { ar << ids; }

void ELISPGeneralLearnedParam::SerializeIn(EmProto_EArchive& ar) { ar >> ids; }

void ELISPGeneralLearnedParam::ReadRequest(EmProto_EArchive& ar)
{
    ids.clear();
    bool all = false;
    ar >> all;
    if (!all) ar >> ids;
}

ELISPRemoteEIDRlocLearnedParam::~ELISPRemoteEIDRlocLearnedParam() = default;

void ELISPRemoteEIDRlocLearnedParam::Reset() { *this = ELISPRemoteEIDRlocLearnedParam(); }

void ELISPRemoteEIDRlocLearnedParam::SerializeOut(EmProto_EArchive& ar) const
{
    ar << word0 << word2 << word3 << data0 << data1 << word1;
}

void ELISPRemoteEIDRlocLearnedParam::SerializeIn(EmProto_EArchive& ar)
{
    ar >> word0 >> word2 >> word3 >> data0 >> data1 >> word1;
}

}  // namespace LISP
