// Shared fixtures of the link OAM tests: archives, commands and a tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigOAMServer.h"
#include "testArchiveUtil.h"

namespace oamtest {

inline EmProto_EArchive Reader(const EmProto_EBlob& bytes)
{
    EmProto_EArchive ar;
    ar.SetBuffer(bytes, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

inline EmProto_EBlob Written(const EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

// The archive form of an object, as a blob.
template <typename T>
EmProto_EBlob Archived(const T& object)
{
    EmProto_EArchive ar = TestWriter();
    object.SerializeOut(ar);
    return Written(ar);
}

template <typename T>
void ReadBack(T& object, const EmProto_EBlob& bytes)
{
    EmProto_EArchive ar = Reader(bytes);
    object.SerializeIn(ar);
}

// The data of a field edit: one value in its archive form.
template <typename T>
EmProto_EBlob Value(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return Written(ar);
}

inline EmProto_EBlob Bytes(std::vector<uint8_t> bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// A blob in its archive form (the value of a blob field edit).
inline EmProto_EBlob BlobValue(std::vector<uint8_t> bytes)
{
    EmProto_EArchive ar = TestWriter();
    Bytes(std::move(bytes)).SerializeOut(ar);
    return Written(ar);
}

// Applies one field edit to an object.
template <typename T, typename V>
bool Edit(T& object, uint32_t field, const V& value)
{
    EmProto_EArchive ar = Reader(Value(value));
    const EmProto_eHal::FieldPath fields{field};
    return object.ProcessEdit(fields.begin(), fields.end(), ar);
}

template <typename T>
bool EditBlob(T& object, uint32_t field, std::vector<uint8_t> bytes)
{
    EmProto_EArchive ar = Reader(BlobValue(std::move(bytes)));
    const EmProto_eHal::FieldPath fields{field};
    return object.ProcessEdit(fields.begin(), fields.end(), ar);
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

// Link 1 on the server, enabled, with its one interface (id 1) enabled.
inline OAM::ConfigOAMLink& AddEnabledLink(OAM::ConfigOAMServer& server, uint32_t interfaceId = 0)
{
    OAM::ConfigOAMLink prototype;
    prototype.SetEnabled(true);
    const uint32_t id = server.AddLink(prototype);
    OAM::ConfigOAMLink& link = *server.GetLinkList().GetByID(id);
    OAM::ConfigOAMInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(interfaceId);
    link.AddInterface(iface);
    return link;
}

}  // namespace oamtest
