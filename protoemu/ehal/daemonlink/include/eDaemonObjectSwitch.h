// The configuration events a daemon-backed handler passes to its daemon, in
// the one form they take in every such protocol: an enable or disable
// switches the named object in the daemon whatever its own flag; an add or
// remove sends an enabled object only. Each failure is traced with the
// object's path under "Enable<Kind>" or "Disable<Kind>"; an add or remove
// that still fails is traced again under "Add<Kind>" or "Remove<Kind>".
// Replacements and edits are taken and not sent to a running daemon.
//
// A protocol gives one row per kind of object (how its root finds one, how
// the daemon is told of it) and its rules (its codes, its texts); whatever
// else an object needs before it is sent (an enabled ancestor, a name)
// stays in the row's `state`. What each step sends and which lines it
// writes is decided by the configuration walk (WalkObjectStep); the switch
// gives it the row's functions and traces the lines it writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "eComponentId.h"
#include "eConfigEvent.h"
#include "eDaemonConfigWalk.h"
#include "eDaemonTrace.h"

namespace EmProto_DaemonKit {

// The command types of a configuration event that the switch takes.
enum ObjectCommand : int {
    kObjectReplace = 2,
    kObjectEnable = 3,
    kObjectDisable = 4,
    kObjectAdd = 5,
    kObjectRemove = 6,
    kObjectEdit = 7,
};

// A row's object is its kind's class, which the row's functions know.
using AnyObject = void;

template <class Handler, class Root>
struct ObjectKind {
    const char* name;  // "Router": the labels EnableRouter, DisableRouter, AddRouter, RemoveRouter
    const AnyObject* (*find)(Root& root, const EmProto_EComponentId& path);
    int (*state)(Handler& handler, const AnyObject* object, bool enable);
    bool (*enabled)(const AnyObject* object);
    void (*path)(const AnyObject* object, EmProto_EComponentId& out);
    // An add or remove under a disabled ancestor counts as done once traced.
    bool child = false;
    // An add's failure is traced under "Add<Kind>" too.
    bool tracesAdd = true;
    // What an add or remove of the kind does before the object's own flag
    // is looked at (a count of objects configured, say); null: nothing.
    void (*counted)(Handler& handler, bool add) = nullptr;
    // A remove's failure is traced under "Remove<Kind>" too.
    bool tracesRemove = true;
    // An enable or disable of an object of the kind ends the event: the
    // paths after it are not looked at (its children go with it).
    bool endsEvent = false;
    // An add under a disabled ancestor writes no line (its remove does).
    bool addWaitsQuietly = false;
};

// The row with a remove traced under its state's label alone.
template <class Handler, class Root>
constexpr ObjectKind<Handler, Root> RemoveUntraced(ObjectKind<Handler, Root> row)
{
    row.tracesRemove = false;
    return row;
}
// The row with neither an add nor a remove traced under its own label: a
// failure is traced under its state's label alone.
template <class Handler, class Root>
constexpr ObjectKind<Handler, Root> StepsUntraced(ObjectKind<Handler, Root> row)
{
    row.tracesAdd = false;
    row.tracesRemove = false;
    return row;
}
// The row whose enable or disable ends the event.
template <class Handler, class Root>
constexpr ObjectKind<Handler, Root> EndsEvent(ObjectKind<Handler, Root> row)
{
    row.endsEvent = true;
    return row;
}

// The row whose add under a disabled ancestor is quiet.
template <class Handler, class Root>
constexpr ObjectKind<Handler, Root> AddWaitsQuietly(ObjectKind<Handler, Root> row)
{
    row.addWaitsQuietly = true;
    return row;
}

// The row of a kind whose root finds it by `Find` and whose handler tells
// the daemon by `State`; `Class` has IsEnabled and GetIDPath. `Changeable`:
// `State` takes the object to change (`Class&`), and the object the root
// found in its tree (a root the switch holds as changeable) is handed on as
// such.
template <class Handler, class Root, class Class, auto Find, auto State, bool Changeable = false>
constexpr ObjectKind<Handler, Root> Kind(const char* name, bool child = false, bool tracesAdd = true,
                                         void (*counted)(Handler&, bool) = nullptr)
{
    return {name,
            [](Root& root, const EmProto_EComponentId& path) -> const AnyObject* {
                const Class* found = Find(root, path);
                return found;
            },
            [](Handler& handler, const AnyObject* object, bool enable) {
                const Class& found = *static_cast<const Class*>(object);
                if constexpr (Changeable) {
                    return (handler.*State)(const_cast<Class&>(found), enable);
                } else {
                    return (handler.*State)(found, enable);
                }
            },
            [](const AnyObject* object) { return static_cast<const Class*>(object)->IsEnabled(); },
            [](const AnyObject* object, EmProto_EComponentId& out) {
                static_cast<const Class*>(object)->GetIDPath(out);
            },
            child, tracesAdd, counted};
}

// The same for a handler whose `State` takes the object to change.
template <class Handler, class Root, class Class, auto Find, auto State>
constexpr ObjectKind<Handler, Root> MutableKind(const char* name, bool child = false, bool tracesAdd = true,
                                                void (*counted)(Handler&, bool) = nullptr)
{
    return Kind<Handler, Root, Class, Find, State, true>(name, child, tracesAdd, counted);
}

// The rows of one handler's switch with its handler and its root named
// once, for a root whose look-ups take the path and a match mode:
//   using Rows = SwitchRows<Handler, Root>;
//   static constexpr Rows::Row kRows[] = {Rows::Of<&Root::FindRouter, &Handler::RouterState>("Router"), ...};
// A row's kind is what its look-up finds, looked up exactly
// (Root::kMatchExact); the forms above apply to its rows alike.
template <class Handler, class Root>
struct SwitchRows {
    using Row = ObjectKind<Handler, Root>;
    template <auto Find>
    using Found = std::remove_pointer_t<decltype((std::declval<Root&>().*Find)(EmProto_EComponentId(), 0))>;
    template <auto Find>
    static Found<Find>* Exact(Root& root, const EmProto_EComponentId& path)
    {
        return (root.*Find)(path, Root::kMatchExact);
    }

    template <auto Find, auto State>
    static constexpr Row Of(const char* name, bool child = false, bool tracesAdd = true,
                            void (*counted)(Handler&, bool) = nullptr)
    {
        return Kind<Handler, Root, Found<Find>, &Exact<Find>, State>(name, child, tracesAdd, counted);
    }
    // The same for a `State` that takes the object to change.
    template <auto Find, auto State>
    static constexpr Row MutableOf(const char* name, bool child = false, bool tracesAdd = true,
                                   void (*counted)(Handler&, bool) = nullptr)
    {
        return MutableKind<Handler, Root, Found<Find>, &Exact<Find>, State>(name, child, tracesAdd, counted);
    }

    // The same for a root with a look-up of each constness: the kind named,
    // its changeable look-up taken.
    template <class Class, Class* (Root::*Find)(const EmProto_EComponentId&, int), auto State>
    static constexpr Row Of(const char* name, bool child = false, bool tracesAdd = true,
                            void (*counted)(Handler&, bool) = nullptr)
    {
        return Kind<Handler, Root, Class, &Exact<Find>, State>(name, child, tracesAdd, counted);
    }

    static constexpr Row RemoveUntraced(Row row) { return EmProto_DaemonKit::RemoveUntraced(row); }
    static constexpr Row StepsUntraced(Row row) { return EmProto_DaemonKit::StepsUntraced(row); }
    static constexpr Row EndsEvent(Row row) { return EmProto_DaemonKit::EndsEvent(row); }
    static constexpr Row AddWaitsQuietly(Row row) { return EmProto_DaemonKit::AddWaitsQuietly(row); }
};

template <class Handler>
struct ObjectRules {
    int ok = 0;
    int ancestorDisabled = 8;  // a row's state under a disabled ancestor
    int notFound = 0;          // a path that names no object
    int noRoot = 0;            // a handler without its root
    int level = 6;             // of the result lines
    const char* (*text)(int code) = nullptr;  // a result code's text
    // Whether the handler can send at all; an add or remove that cannot
    // answers `notReady`, before the object's own flag is looked at.
    bool (*ready)(Handler& handler) = nullptr;
    int notReady = 0;
    // Results of 0 are traced too.
    bool tracesSuccess = false;
    // The twin of an add or remove names the object's path in its line.
    bool twinPath = true;
};

template <class Handler, class Root>
class ObjectSwitch {
public:
    using Row = ObjectKind<Handler, Root>;

    ObjectSwitch(std::span<const Row> rows, const ObjectRules<Handler>& rules) : m_rows(rows), m_rules(rules) {}

    // The object of `path` switched in the daemon, whatever its own flag.
    int Switch(Handler& handler, Root* root, const EmProto_EComponentId& path, bool enable) const
    {
        return Stepped(handler, root, path, enable ? WalkStep::kEnable : WalkStep::kDisable);
    }
    // An added or removed object sent as its twin: enabled only, its
    // failure traced under the enable label and again under the add's.
    int AddOrRemove(Handler& handler, Root* root, const EmProto_EComponentId& path, bool add) const
    {
        return Stepped(handler, root, path, add ? WalkStep::kAdd : WalkStep::kRemove);
    }
    // An enabled object sent (enable: its add, else its remove); a failure
    // traced under the enable label.
    int Sent(Handler& handler, const Row& row, const AnyObject* object, bool enable) const
    {
        return Walked(handler, row, object, enable ? WalkStep::kAdd : WalkStep::kRemove, false);
    }
    // The event's command for each path it names: 1 when the switch takes
    // the command, 0 when it is not one of its own.
    int Handle(Handler& handler, Root* root, const EmProto_eHal::EmProto_ConfigEvent& event) const
    {
        const int command = event.GetCommandType();
        switch (command) {
        case kObjectEnable:
        case kObjectDisable: {
            bool ended = false;
            EmProto_DaemonKit::ForEachPath(
                event.GetMultiComponentId(), [&] { return !ended; },
                [&](const EmProto_EComponentId& path) {
                    const Row* row = nullptr;
                    Stepped(handler, root, path, command == kObjectEnable ? WalkStep::kEnable : WalkStep::kDisable,
                            &row);
                    ended = row != nullptr && row->endsEvent;
                });
            return 1;
        }
        case kObjectAdd:
        case kObjectRemove:
            ForEachPath(event, [&](const EmProto_EComponentId& path) {
                AddOrRemove(handler, root, path, command == kObjectAdd);
            });
            return 1;
        case kObjectReplace:
        case kObjectEdit: return 1;
        default: return 0;
        }
    }
    // The row of `name`'s kind (null: none).
    const Row* RowOf(const char* name) const
    {
        for (const Row& row : m_rows) {
            if (std::string(row.name) == name) return &row;
        }
        return nullptr;
    }

    template <class Visit>
    static void ForEachPath(const EmProto_eHal::EmProto_ConfigEvent& event, Visit visit)
    {
        EmProto_DaemonKit::ForEachPath(event.GetMultiComponentId(), [] { return true; }, visit);
    }

private:
    const Row* Find(Root& root, const EmProto_EComponentId& path, const AnyObject*& object) const
    {
        for (const Row& row : m_rows) {
            object = row.find(root, path);
            if (object != nullptr) return &row;
        }
        return nullptr;
    }
    // The step on the object of `path`, with all its lines; `found`, when
    // given, is set to the object's row.
    int Stepped(Handler& handler, Root* root, const EmProto_EComponentId& path, WalkStep step,
                const Row** found = nullptr) const
    {
        if (root == nullptr) return m_rules.noRoot;
        const AnyObject* object = nullptr;
        const Row* row = Find(*root, path, object);
        if (found != nullptr) *found = row;
        if (row == nullptr) return m_rules.notFound;
        return Walked(handler, *row, object, step, true);
    }
    // The walk's step on the row's object, its lines traced with the
    // labels of the row's kind; `stepLine`: the add or remove is traced
    // under its own label too.
    int Walked(Handler& handler, const Row& row, const AnyObject* object, WalkStep step, bool stepLine) const
    {
        const WalkLabels labels{"Enable", "Disable", "Add", "Remove", row.child};
        const WalkCodes codes{m_rules.ok, m_rules.notReady, m_rules.ancestorDisabled};
        const bool twin = step == WalkStep::kAdd || step == WalkStep::kRemove;
        const bool ready = !twin || m_rules.ready == nullptr || m_rules.ready(handler);
        const bool enabled = twin && ready && row.enabled(object);
        return WalkObjectStep(
            step, ready, enabled, labels, codes,
            {.writesSuccess = m_rules.tracesSuccess,
             .writesAdd = row.tracesAdd,
             .writesRemove = row.tracesRemove,
             .addWaitsQuietly = row.addWaitsQuietly},
            [&](bool on) { return row.state(handler, object, on); },
            [&](const char* verb, int result) {
                const bool stateLine = verb == labels.enable || verb == labels.disable;
                if (!stateLine && !stepLine) return;
                Traced(handler, object, verb, row, result, !twin || !stateLine || m_rules.twinPath);
            },
            [&](bool add) {
                if (row.counted != nullptr) row.counted(handler, add);
            });
    }
    void Traced(Handler& handler, const AnyObject* object, const char* verb, const Row& row, int result,
                bool withPath = true) const
    {
        if (result == m_rules.ok && !m_rules.tracesSuccess) return;
        std::string label = std::string(verb) + row.name;
        if (withPath) {
            EmProto_EComponentId path;
            row.path(object, path);
            label += " (" + path.ToString() + ")";
        }
        const char* text = m_rules.text != nullptr ? m_rules.text(result) : "Unclassified Error";
        EmProto_DaemonTrace::ResultText(handler.GetTrace(), m_rules.level, label, result, text);
    }

    std::span<const Row> m_rows;
    ObjectRules<Handler> m_rules;
};

}  // namespace EmProto_DaemonKit
