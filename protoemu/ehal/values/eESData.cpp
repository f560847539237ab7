#include "eESData.h"

#include <cstdio>

#include "eArchive.h"
#include "eValuePair.h"

void EmProto_EESData::SerializeOut(EmProto_EArchive& ar) const
{
    ar << client;
    ::SerializeOut(ar, components);
    ar << event << instance << flag << timeout << type << data;
}

void EmProto_EESData::SerializeIn(EmProto_EArchive& ar)
{
    ar >> client;
    ::SerializeIn(ar, components);
    ar >> event >> instance >> flag >> timeout >> type >> data;
}

void EmProto_EESData::ToBlob(EmProto_EBlob& out) const
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    SerializeOut(ar);
    ar.GetBlob(out);
}

void EmProto_EESData::OpenDataArchive(EmProto_EArchive& ar) const
{
    ar.SetBuffer(data, true);
    ar.SetMode(EmProto_EArchive::kModeLoading);
}

void EmProto_EESData::ToString(std::string& out) const
{
    char line[160];
    out += "\n------------------------------------------------------------------------------\n";
    out += "Client ID - Major ID: \"";
    out += client.GetName();
    std::snprintf(line, sizeof line, "\" Minor ID: %u\n", static_cast<unsigned>(client.GetId()));
    out += line;
    out += "Component IDs:\n";
    for (const EmProto_EMultiComponentId& multi : components) {
        for (unsigned i = 0; i < multi.GetCount(); ++i) {
            EmProto_EComponentId full;
            multi.GetComponentId(i, full);
            out += "\t";
            out += full.ToString();
        }
    }
    std::snprintf(line, sizeof line, "\nEvent %u, Instance %u, Flag %u, Timeout %u, Type %u\n", event, instance, flag,
                  timeout, type);
    out += line;
    out += "Data: ";
    if (type == kDataNone) {
        out += "NULL\n";
    } else if (type == kDataValuePair) {
        EmProto_EArchive ar;
        OpenDataArchive(ar);
        EValuePair pair;
        ar >> pair;
        pair.Dump(out);
    } else {
        out += "Unknown\n";
    }
}

void EmProto_EESReply::SerializeOut(EmProto_EArchive& ar) const
{
    ar << result << sequence << text;
}

void EmProto_EESReply::SerializeIn(EmProto_EArchive& ar)
{
    ar >> result >> sequence >> text;
}

void EmProto_EESReply::ToBlob(EmProto_EBlob& out) const
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    SerializeOut(ar);
    ar.GetBlob(out);
}

EmProto_EESPendingRequest::EmProto_EESPendingRequest(const EmProto_EESData& request)
    : client(request.client),
      components(request.components),
      event(request.event),
      mode((request.flag >> 2) & 15u),
      instance(request.instance)
{
    unsigned total = 0;
    for (const EmProto_EMultiComponentId& multi : components) {
        total += multi.GetCount();
    }
    outstanding = total == 0 ? 1 : static_cast<int>(total);
}
