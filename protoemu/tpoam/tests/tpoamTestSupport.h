// Shared fixtures of the MPLS-TP tests: archives and commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"

namespace tpoamtest {

inline EmProto_EArchive Writer()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

inline EmProto_EArchive Reader(const EmProto_EBlob& bytes)
{
    EmProto_EArchive ar;
    ar.SetBuffer(bytes, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

inline std::string Text(const EmProto_EArchive& ar)
{
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// The archive form of an object, as a blob.
template <typename T>
EmProto_EBlob Archived(const T& object)
{
    EmProto_EArchive ar = Writer();
    object.SerializeOut(ar);
    return ar.GetBuffer();
}

template <typename T>
void ReadBack(T& object, const EmProto_EBlob& bytes)
{
    EmProto_EArchive ar = Reader(bytes);
    object.SerializeIn(ar);
}

inline EmProto_EComponentId Path(std::vector<uint32_t> ids) { return EmProto_EComponentId(ids); }

inline ESingleCommand Command(int type, std::vector<uint32_t> parent, std::vector<uint32_t> ids,
                              const EmProto_EBlob& data = EmProto_EBlob(), std::vector<uint32_t> fields = {})
{
    ESingleCommand command;
    command.SetType(type);
    EmProto_EMultiComponentId objects(parent);
    objects.SetIds(ids);
    command.SetMultiComponentId(objects);
    command.GetDataRef() = data;
    command.SetPath(fields);
    return command;
}

// The data of a field edit: one value in its archive form.
template <typename T>
EmProto_EBlob Value(const T& value)
{
    EmProto_EArchive ar = Writer();
    ar << value;
    return ar.GetBuffer();
}

}  // namespace tpoamtest
