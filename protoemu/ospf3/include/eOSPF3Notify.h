// The two services the OSPFv3 configuration classes share: the broadcast
// of a change to the server's hooks, and the trace line that names a
// configuration object by its ID path.
#pragma once

#include <string>

#include "eComponentId.h"
#include "eMapHolder.h"
#include "eOSPF3ServerHooks.h"
#include "eTrace.h"

using EOSPF3HookRegistry = EmProto_eHal::MapHolder<EOSPF3ServerHooks>;

// Calls `operation` with (object, value) on every registered hook, in the
// registry's order; nothing without a registry.
template <class Object, class Value, class Arg>
void NotifyServerHooks(const EOSPF3HookRegistry* hooks, void (EOSPF3ServerHooks::*operation)(Object&, Arg),
                       Object& object, Value value)
{
    if (hooks == nullptr) return;
    hooks->Notify([&](EOSPF3ServerHooks& h) { (h.*operation)(object, static_cast<Arg>(value)); });
}

// "TEXT (a.b.c)\n" at `level` when the level is on; the path is empty for a
// null object.
template <class Object>
void TraceConfigObject(EmProto_ETrace* trace, const Object* object, const std::string& text, int level)
{
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return;
    EmProto_EComponentId path;
    if (object != nullptr) object->GetIDPath(path);
    trace->TraceString(level, text + " (" + path.ToString() + ")\n");
}
