#include "eInterfaceLinkCommands.h"

#include "eArchive.h"

namespace {

EmProto_EMultiComponentId ObjectIds(const EmProto_EComponentId& path)
{
    EmProto_EMultiComponentId ids;
    ids.AddComponentId(path);
    return ids;
}

template <typename Value>
ESingleCommand FieldCommand(const EmProto_EComponentId& path, const std::vector<uint32_t>& fields, const Value& value)
{
    ESingleCommand command;
    command.SetType(kEmProto_CommandEdit);
    command.SetMultiComponentId(ObjectIds(path));
    command.SetPath(fields);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << value;
    ar.GetBlob(command.GetDataRef());
    return command;
}

}  // namespace

ESingleCommand MakeFieldCommand(const EmProto_EComponentId& path, const std::vector<uint32_t>& fields, uint32_t value)
{
    return FieldCommand(path, fields, value);
}

ESingleCommand MakeFieldListCommand(const EmProto_EComponentId& path, const std::vector<uint32_t>& fields,
                                    const std::vector<uint32_t>& values)
{
    return FieldCommand(path, fields, values);
}

ESingleCommand MakeStateCommand(const EmProto_EComponentId& path, int type)
{
    ESingleCommand command;
    command.SetType(type);
    command.SetMultiComponentId(ObjectIds(path));
    return command;
}
