// The client commands of a daemon-backed handler as a table: each row
// names a command (its type and subtype) and what the handler does with
// the request's archive, answering the host. A message no row takes is
// answered `otherAnswer`; a request whose archive cannot be read is
// answered `unreadableAnswer` after its line (an archive cut short, or a
// count the reader cannot hold).
#pragma once

#include <cstdint>
#include <exception>
#include <span>

#include "eArchive.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eProtocolMessage.h"
#include "eTrace.h"

namespace EmProto_DaemonKit {

template <class Handler>
struct ClientCommand {
    uint32_t type;
    uint32_t subType;
    // The request read from `request`; true: the host is answered that it
    // did not go out.
    bool (*run)(Handler& handler, EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID& client);
};

struct ClientCommandRules {
    int receivedLevel = 0;             // every message is told so first; no text: not told
    const char* received = nullptr;
    int unreadableLevel = kTraceInfo;  // a request that cannot be read; no text: not told
    const char* unreadable = nullptr;
    bool unreadableAnswer = false;
    bool otherAnswer = false;
};

// The row of the message's type and subtype run on its data.
template <class Handler>
bool RunClientCommand(Handler& handler, std::span<const ClientCommand<Handler>> rows, const ClientCommandRules& rules,
                      const EmProto_eHal::EmProto_EProtocolMessage& message,
                      const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_ETrace* trace = handler.GetTrace();
    if (rules.received != nullptr && trace != nullptr) trace->Trace(rules.receivedLevel, rules.received);
    for (const ClientCommand<Handler>& row : rows) {
        if (row.type != message.GetType() || row.subType != message.GetSubType()) continue;
        try {
            EmProto_EArchive request;
            request.SetMode(EmProto_EArchive::kModeLoading);
            request.SetBuffer(message.GetData(), false);
            return row.run(handler, request, client);
        } catch (const std::exception&) {
            if (rules.unreadable != nullptr && trace != nullptr) trace->Trace(rules.unreadableLevel, rules.unreadable);
            return rules.unreadableAnswer;
        }
    }
    return rules.otherAnswer;
}

// The object path a client's request starts with, whole.
inline EmProto_EComponentId ReadPath(EmProto_EArchive& request)
{
    return EmProto_ReadWhole<EmProto_EComponentId>(request);
}

// The switch of a handler's objects in its daemon alone: the object of
// `path` switched by the handler's object switch, on its root, whatever its
// own flag.
template <class Handler>
void SwitchInDaemon(Handler& handler, const EmProto_EComponentId& path, bool enable)
{
    Handler::Objects().Switch(handler, handler.GetServer(), path, enable);
}

// A row's run for a client's request that switches one object in the
// daemon alone: the object's path, then its flag, read whole from the
// request and given to `Switched(handler, path, enable)`; the host is
// answered `Answer`. A request that ends before its flag does switches
// nothing: it is unreadable.
template <class Handler, bool Answer, auto Switched = &SwitchInDaemon<Handler>>
bool SwitchedByClient(Handler& handler, EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID&)
{
    const EmProto_EComponentId path = ReadPath(request);
    const bool enable = EmProto_ReadWhole<bool>(request);
    Switched(handler, path, enable);
    return Answer;
}

}  // namespace EmProto_DaemonKit
