// The forms in which a protocol root takes the commands of a table message,
// for the table appliers of the protocols' descriptors, and the start-up
// event a start delivers. Each form applies the commands in log order and
// delivers configuration events to the protocol's running handler when the
// message asks for it (`dispatch`).
#pragma once

#include <memory>
#include <string>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eConfigEvent.h"
#include "eESData.h"
#include "eProtocolServer.h"
#include "eTableMessage.h"

namespace EmProto_TableApply {

constexpr int kCommandReplace = 2;
constexpr int kCommandRemove = 6;

inline EmProto_ECommandLog ReadCommands(int protocolType, const EmProto_eHal::EmProto_ETableMessage& message)
{
    EmProto_ECommandLog log;
    log.AppendFromMessage(protocolType, message);
    return log;
}

// One event of the protocol's class serves the whole message. A remove
// reaches the handler before the root applies it: the handler must see the
// object before the root deletes it. Every other command reaches it after.
// A message whose commands cannot be read applies nothing, and a command
// whose data cannot be read (its error is printed) is refused: it reaches
// no handler, and the next one applies as if it had not come.
template <class Event, class Root>
void Common(EProtocolServer& server, const EmProto_eHal::EmProto_ETableMessage& message, int protocolType,
            Root* root, const std::string& name, bool dispatch)
{
    EmProto_ECommandLog log;
    try {
        log.AppendFromMessage(protocolType, message);
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    Event event;
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
        const ESingleCommand& command = *it;
        if (command.GetType() == kCommandRemove) {
            event.SetServer(root);
            event.SetCommandType(command.GetType());
            event.SetMultiComponentId(command.GetMultiComponentId());
            if (dispatch) {
                server.DispatchConfigEvent(name, event);
            }
        }
        event.SetServer(root);
        try {
            root->ApplyConfigEvent(command, &event);
        } catch (const EmProto_ESerializeError&) {
            continue;
        }
        if (command.GetType() != kCommandRemove && dispatch) {
            server.DispatchConfigEvent(name, event);
        }
    }
}

// Each command with an event of its own, told to the running handler of
// `name` when `server` is given: a remove before the root applies it (the
// handler must see the objects before they go), any other command once the
// root changed the tree. A command whose data cannot be read (its error is
// printed) is refused, and the next one applies as if it had not come.
template <class Event, class Root>
void EachChange(EProtocolServer* server, const EmProto_ECommandLog& log, Root& root, const std::string& name)
{
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
        const ESingleCommand& command = *it;
        try {
            Event event;
            if (command.GetType() == kCommandRemove) {
                event.SetServer(&root);
                event.SetCommandType(command.GetType());
                event.SetMultiComponentId(command.GetMultiComponentId());
                if (server != nullptr) server->DispatchConfigEvent(name, event);
                root.ApplyConfigEvent(command, &event);
            } else if (root.ApplyConfigEvent(command, &event) && server != nullptr) {
                server->DispatchConfigEvent(name, event);
            }
        } catch (const EmProto_ESerializeError&) {
        }
    }
}

// The link-state roots: each command is applied under the root's lock and
// reported by an event of its own, delivered only when the root changed;
// a command that changed nothing completes a waiting client's request at
// once. With `earlyRemove` a remove is delivered first and then applied.
// As in Common, a message whose commands cannot be read applies nothing and
// a command whose data cannot be read is refused (a waiting client is told
// so at once), and the next one applies as if it had not come.
template <class Event, class Root>
void LinkState(EProtocolServer& server, const EmProto_eHal::EmProto_ETableMessage& message, int protocolType,
               Root* root, EmProto_ELock& lock, const std::string& name, bool dispatch, bool earlyRemove,
               const EmProto_EESData& request)
{
    EmProto_ECommandLog log;
    try {
        log.AppendFromMessage(protocolType, message);
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    const bool waiting = (request.flag & EmProto_EESData::kFlagBlocking) != 0;
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
        const ESingleCommand& command = *it;
        Event event;
        event.SetServer(root);
        try {
            if (earlyRemove && command.GetType() == kCommandRemove) {
                event.SetCommandType(command.GetType());
                event.SetMultiComponentId(command.GetMultiComponentId());
                if (dispatch) {
                    server.DispatchConfigEvent(name, event);
                }
                EmProto_EAutoLock guard(lock);
                root->ApplyConfigEvent(command, &event, nullptr);
                continue;
            }
            EmProto_EAutoLock guard(lock);
            root->ApplyConfigEvent(command, &event, nullptr);
        } catch (const EmProto_ESerializeError& e) {
            if (waiting) server.SendUpdateToHandler(name, request.instance, -1, e.Function() + " - " + e.Error());
            continue;
        }
        if (event.GetCommandType() != 0) {
            if (dispatch) {
                server.DispatchConfigEvent(name, event);
            }
        } else if (waiting) {
            // Nothing changed: the waiting client need not wait for the engine.
            server.SendUpdateToHandler(name, request.instance, 0, std::string());
        }
    }
}

// The start-up event: a replace of the root itself, on the root's own path,
// which makes the handler take the root's whole configuration.
template <class Event, class Root>
std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> StartEvent(Root* root)
{
    auto event = std::make_unique<Event>();
    event->SetServer(root);
    EmProto_EComponentId path;
    root->GetComponentId(path);
    event->SetMultiComponentId(EmProto_EMultiComponentId(path));
    event->SetCommandType(kCommandReplace);
    return event;
}

}  // namespace EmProto_TableApply
