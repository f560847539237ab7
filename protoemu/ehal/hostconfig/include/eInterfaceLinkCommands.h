// The commands of an interface link request: the host names a protocol
// object and the interface it is to use, and the object's protocol turns
// that into configuration commands on the object. Each command is logged
// before the root applies it (a command the root refuses stays in the log),
// and the caller forwards the log to the port processor.
#pragma once

#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eComponentId.h"

// The command type that sets fields of an object.
inline constexpr int kEmProto_CommandEdit = 7;

// A field command (type 7) on the object at `path`: field list `fields`,
// data the archived value.
ESingleCommand MakeFieldCommand(const EmProto_EComponentId& path, const std::vector<uint32_t>& fields, uint32_t value);
// The same with a list of values (element count, then the elements).
ESingleCommand MakeFieldListCommand(const EmProto_EComponentId& path, const std::vector<uint32_t>& fields,
                                    const std::vector<uint32_t>& values);
// An enable (3) or disable (4) command on the object at `path`.
ESingleCommand MakeStateCommand(const EmProto_EComponentId& path, int type);

// Logs the command under the protocol's type id, then applies the logged
// copy to the root; answers 1 when the root took it.
template <typename Root>
int EmProto_LogAndApply(Root* root, int protocolType, const ESingleCommand& command, EmProto_ECommandLog& log)
{
    auto logged = log.AddCommand(protocolType, command);
    log.SetModified();
    bool applied = false;
    if constexpr (requires(Root& r) { r.ApplyCommand(*logged); }) {
        applied = root->ApplyCommand(*logged);
    } else if constexpr (requires(Root& r) {
                             r.ApplyConfigEvent(*logged, static_cast<EmProto_EMultiComponentId*>(nullptr));
                         }) {
        applied = root->ApplyConfigEvent(*logged, static_cast<EmProto_EMultiComponentId*>(nullptr));
    } else {
        applied = root->ApplyConfigEvent(*logged, nullptr);
    }
    return applied ? 1 : 0;
}
