// Building host messages for a port and reading back what it answered.
#pragma once

#include <string>

#include "eArchive.h"
#include "eGlobalMessage.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"

namespace porttest {

template <class... T>
EmProto_EBlob Archived(const T&... values)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    (ar << ... << values);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

inline EmProto_eHal::EmProto_EMessage Global(uint32_t type, const EmProto_EBlob& data, uint32_t objectType = 0)
{
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.Set(type, data);
    global.SetObjectType(objectType);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    global.SerializeOut(ar);
    EmProto_EBlob body;
    ar.GetBlob(body);
    EmProto_eHal::EmProto_EMessage message;
    message.Set(EmProto_eHal::EmProto_EMessage::kGlobal, body);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("client");
    client.SetId(9);
    message.SetClientId(client);
    return message;
}

inline EmProto_eHal::EmProto_EOutgoingGlobalMessage AnswerOf(const EmProto_eHal::EmProto_EOutgoingMessage& out)
{
    EmProto_eHal::EmProto_EOutgoingGlobalMessage answer;
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(out.GetData(), false);
    answer.SerializeIn(ar);
    return answer;
}

inline std::string StringOf(const EmProto_EBlob& blob)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(blob, false);
    std::string text;
    ar >> text;
    return text;
}

}  // namespace porttest
