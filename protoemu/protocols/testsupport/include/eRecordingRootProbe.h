// What the tests read of a recording root: the command types it was asked
// to apply.
#pragma once

#include <vector>

#include "eStandInRoots.h"

struct EmProto_RecordingRootProbe {
    static std::vector<int>& Applied(EmProto_ERecordingRoot* root) { return root->m_applied; }
};
