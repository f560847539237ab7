// What a daemon-backed handler does with each object a configuration event
// names, for the protocols whose event walks go alike. The first kind whose
// exact look-up finds the path decides. An enable or disable sends the
// object's state as the event says (the object's own flag holds whatever
// the event set). An add or remove sends it only for an enabled object (a
// disabled one is not active in the daemon): a failure of the state is
// written under the kind's enable or disable label, and the step's own
// failure under its add or remove label; below a disabled ancestor an add
// or remove of a kind that waits for the ancestor's enable is no failure.
#pragma once

#include "eComponentId.h"

namespace EmProto_DaemonKit {

enum class WalkStep { kEnable, kDisable, kAdd, kRemove };

struct WalkLabels {
    const char* enable;
    const char* disable;
    const char* add;
    const char* remove;
    // The object waits for its disabled ancestor's enable: the state's
    // "ancestor not enabled" is no failure of an add or remove.
    bool waitsForAncestor;
};

// The protocol's result codes the walk knows.
struct WalkCodes {
    int success;
    int noCodec;  // an add or remove without the root or the codec
    int ancestorNotEnabled;
};

// Where the walks of two protocols differ in the lines they write.
struct WalkOptions {
    // Every result is written, a success too.
    bool writesSuccess = false;
    // An add's failure is written under the add label too.
    bool writesAdd = true;
    // A remove's failure is written under the remove label too.
    bool writesRemove = true;
    // An add below a disabled ancestor waits for the ancestor's enable
    // without a line: the state's "ancestor not enabled" is no failure.
    bool addWaitsQuietly = false;
};

// The one decision of a step on an object, answering the step's result:
// `state(on)` sends the object's state and answers the result,
// `failed(label, code)` writes a result line, `counted(add)` hears of each
// add or remove made while `ready` holds, whatever the object's own flag.
template <class State, class Failed, class Counted>
int WalkObjectStep(WalkStep step, bool ready, bool enabled, const WalkLabels& labels, const WalkCodes& codes,
                   const WalkOptions& options, State state, Failed failed, Counted counted)
{
    const auto written = [&](const char* label, int result) {
        if (result != codes.success || options.writesSuccess) failed(label, result);
    };
    if (step == WalkStep::kEnable || step == WalkStep::kDisable) {
        const bool on = step == WalkStep::kEnable;
        const int result = state(on);
        written(on ? labels.enable : labels.disable, result);
        return result;
    }
    const bool add = step == WalkStep::kAdd;
    int result = codes.success;
    if (!ready) {
        result = codes.noCodec;
    } else {
        counted(add);
        if (enabled) {
            result = state(add);
            if (add && options.addWaitsQuietly && result == codes.ancestorNotEnabled) return codes.success;
            written(add ? labels.enable : labels.disable, result);
            if (labels.waitsForAncestor && result == codes.ancestorNotEnabled) result = codes.success;
        }
    }
    if (add ? options.writesAdd : options.writesRemove) written(add ? labels.add : labels.remove, result);
    return result;
}

// One object of the walk: `state(on)` sends its state and answers the
// result, `failed(label, code)` writes a result line; `ready` says whether
// the root and the codec are there, `enabled` is the object's own flag.
template <class State, class Failed>
void WalkObject(WalkStep step, bool ready, bool enabled, const WalkLabels& labels, const WalkCodes& codes, State state,
                Failed failed)
{
    WalkObjectStep(step, ready, enabled, labels, codes, WalkOptions{}, state, failed, [](bool) {});
}

// Each path of `ids` to `visit(path)`, while `present()` holds (the root
// may go with any step; then the walk ends).
template <class Ids, class Present, class Visit>
void ForEachPath(const Ids& ids, Present present, Visit visit)
{
    EmProto_EComponentId path;
    for (unsigned i = 0; ids.GetComponentId(i, path); ++i) {
        if (!present()) return;
        visit(path);
    }
}

}  // namespace EmProto_DaemonKit
