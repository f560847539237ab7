// Shared fixtures of the link OAM tests: archives, commands and a tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "configCommandTestSupport.h"
#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigOAMServer.h"
#include "testArchiveUtil.h"

namespace oamtest {

using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::ReadBack;
using configtest::Reader;
using configtest::Value;

inline EmProto_EBlob Written(const EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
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
