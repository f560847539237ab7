// What the field edits of the RSVP-TE configuration classes share: an edit
// reads its value once and applies it to every selected object; null
// entries of a selection are skipped.
#pragma once

#include <vector>

namespace ERSVPConfigEdits {

// Applies `apply` to every non-null object; true when there was one.
template <class T, class Apply>
bool ForEach(const std::vector<T*>& objects, Apply apply)
{
    bool applied = false;
    for (T* object : objects) {
        if (object == nullptr) continue;
        apply(*object);
        applied = true;
    }
    return applied;
}

}  // namespace ERSVPConfigEdits
