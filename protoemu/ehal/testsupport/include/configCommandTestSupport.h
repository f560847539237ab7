// Archives and commands for the tests of a configuration root: an object's
// archive form and back, ID paths, and the host's single commands.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eMessage.h"
#include "eTableMessage.h"
#include "testArchiveUtil.h"

namespace configtest {

inline EmProto_EArchive Writer() { return TestWriter(); }

inline EmProto_EArchive Reader(const EmProto_EBlob& bytes)
{
    EmProto_EArchive ar;
    ar.SetBuffer(bytes, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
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

// The data of a field edit: one value in its archive form.
template <typename T>
EmProto_EBlob Value(const T& value)
{
    EmProto_EArchive ar = Writer();
    ar << value;
    return ar.GetBuffer();
}

inline EmProto_EComponentId Path(std::vector<uint32_t> ids) { return EmProto_EComponentId(ids); }

// A command of `type` on the objects `ids` below `parent`, with its data and
// the field path an edit carries.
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

// The table message the host sends for the commands of the log (the first
// chunk), under the table name.
inline EmProto_eHal::EmProto_ETableMessage TableMessage(const std::string& table, const EmProto_ECommandLog& log)
{
    std::list<EmProto_eHal::EmProto_EMessage> chunks;
    log.SendInChunks(table, chunks, ECustomDataInserter::GetDefault());
    EmProto_eHal::EmProto_ETableMessage message;
    if (chunks.empty()) {
        message.SetTableName(table);
        return message;
    }
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(chunks.front().GetData(), false);
    message.SerializeIn(ar);
    return message;
}

}  // namespace configtest
