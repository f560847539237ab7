// Turning one sequence into several of the same shape: a callback replaces
// every generator at the leaves by n generators, and the structure around
// the leaves (id map, mesh, list, limit and, on request, nest) is rebuilt
// around the replacements.
#pragma once

#include "MVValueSequence.h"

namespace MVUtils {

// outputs points to n handles owned by the caller. The callback fills its
// output array of n handles and returns true, or returns false to fail the
// whole call; outputs then hold what was built up to the failure.
bool RemapMultipleGeneratorSequences(const MVValueSequence& sequence, bool expandNests, int n,
                                     MVValueSequence* outputs, void* context,
                                     bool (*callback)(void*, const MVValueSequence&, int, MVValueSequence*));

}  // namespace MVUtils
