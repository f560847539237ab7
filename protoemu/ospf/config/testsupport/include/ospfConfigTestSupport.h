// Helpers the OSPF configuration tests share.
#pragma once

#include <initializer_list>
#include <iterator>
#include <string>

#include "lsTestSupport.h"
#include "eBlob.h"

namespace ospfconfigtest {

inline EmProto_EBlob Blob(std::initializer_list<unsigned char> bytes)
{
    return EmProto_EBlob(std::data(bytes), static_cast<unsigned>(bytes.size()));
}

// The archive of an object's `Base` part alone, without the fields the
// derived class adds.
template <typename Base, typename T>
std::string BasePart(const T& object)
{
    EmProto_EArchive ar = lstest::Writer();
    object.Base::SerializeOut(ar);
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

}  // namespace ospfconfigtest
