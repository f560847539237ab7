// The label kinds a daemon-backed handler registers with its port's
// dynamic-label-change container on a CPF port: plain (kind, value)
// pairs, then runs of named providers, provider n of a run (from 1) named
// "<prefix>_<family>_<n>".
#pragma once

#include <span>
#include <string>

#include "eDynamicLabelChangePSWrapper.h"

namespace EmProto_DaemonKit {

struct LabelKind {
    int id;
    int kind;
};

struct LabelProviders {
    int first;  // the first provider's kind
    int count;
    int kind;   // the value each registers with
    const char* family;
};

// In that order; nothing without a container.
inline void RegisterLabelKinds(PH_DynamicLabelChangeContainer* labels, std::span<const LabelKind> kinds,
                               std::span<const LabelProviders> providers = {}, const char* prefix = "")
{
    if (labels == nullptr) return;
    for (const LabelKind& k : kinds) labels->RegisterKind(k.id, k.kind);
    for (const LabelProviders& p : providers) {
        for (int n = 1; n <= p.count; ++n) {
            labels->RegisterNamedKind(p.first + n - 1, p.kind,
                                      std::string(prefix) + "_" + p.family + "_" + std::to_string(n));
        }
    }
}

}  // namespace EmProto_DaemonKit
