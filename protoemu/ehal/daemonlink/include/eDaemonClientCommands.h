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
#include <vector>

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

// What `read(fields)` takes from the request's unread bytes, the request
// moved past it; a request that ends before the fields do is unreadable.
// The archive reads past its end as 0 and a token cut at its very end (no
// blank behind it) as whole, so the fields are read from the bytes with
// one blank put behind them: a read that reaches that blank ran past the
// request, whether a field is missing or cut inside, and the reader's
// position stays past it whatever is read after, so one look at the end
// tells.
template <class Read>
auto ReadWhole(EmProto_EArchive& request, Read read)
{
    const unsigned length = request.Remaining();
    const unsigned char* unread = request.GetBuffer().GetData() + request.GetReadPosition();
    EmProto_EArchive fields;
    fields.SetMode(EmProto_EArchive::kModeLoading);
    fields.SetBuffer(EmProto_EBlob(length != 0 ? unread : nullptr, length, " ", 1), false);
    auto value = read(fields);
    const unsigned taken = fields.GetReadPosition();
    if (taken > length) EMPROTO_SERIALIZE_ERROR("EmProto_DaemonKit::ReadWhole");
    std::vector<unsigned char> skipped(taken);
    request.GetRaw(skipped.data(), taken);
    return value;
}

// The object path a client's request starts with, whole.
inline EmProto_EComponentId ReadPath(EmProto_EArchive& request)
{
    return ReadWhole(request, [](EmProto_EArchive& fields) {
        EmProto_EComponentId path;
        path.SerializeIn(fields);
        return path;
    });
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
    const bool enable = ReadWhole(request, [](EmProto_EArchive& fields) {
        bool flag = false;
        fields >> flag;
        return flag;
    });
    Switched(handler, path, enable);
    return Answer;
}

}  // namespace EmProto_DaemonKit
