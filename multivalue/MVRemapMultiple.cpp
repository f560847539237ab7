// Multiple-generator remapping.
#include "MVRemapMultiple.h"

#include <vector>

#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVNest.h"

namespace MVUtils {

// Peels the wrappers off a sequence by calling itself until it reaches one that none of its cases
// unwraps, and hands that to the callback, which fills n output sequences. On the way back each
// wrapper that shapes the values is put around every output again, so the outputs line up with the
// input by position without being expanded. Ids attached by an id map are dropped. A false from
// the callback is passed up at once, and the outputs may then hold partial results.
bool RemapMultipleGeneratorSequences(const MVValueSequence& sequence, bool expandNests, int n,
                                     MVValueSequence* outputs, void* context,
                                     bool (*callback)(void*, const MVValueSequence&, int, MVValueSequence*))
{
    const size_t count = n > 0 ? size_t(n) : 0;
    const MVIdMap map(sequence);
    if (const MVInternals::MVIdMapStorage* m = map.GetIdMap())
        return RemapMultipleGeneratorSequences(m->GetValues(), expandNests, n, outputs, context, callback);

    const MVMesh mesh(sequence);
    if (const MVInternals::MVMeshStorage* m = mesh.GetMesh()) {
        const MVINDEX r = m->GetCountBetweenSteps();
        // For a total of 10 and 4 copies per element, 10 / 4 + 1 = 3 inner elements are reached.
        const MVINDEX t = m->GetTotalCount();
        // Only the inner elements the mesh reaches are remapped.
        const MVINDEX used = t / r + (t % r != 0 ? 1 : 0);
        MVValueSequence inner = m->GetInner();
        if (inner.GetCount() > used) inner = inner.LimitToTop(used);
        const bool ok = RemapMultipleGeneratorSequences(inner, expandNests, n, outputs, context, callback);
        if (ok)
            for (size_t k = 0; k < count; ++k) outputs[k] = MVMesh(outputs[k], r, t);
        return ok;
    }

    const MVList list(sequence);
    if (const MVInternals::MVListStorage* l = list.GetList()) {
        for (size_t k = 0; k < count; ++k) outputs[k] = MVList();
        for (const MVValueSequence& member : l->Members()) {
            // Each member gets its own results, because outputs already holds what the earlier
            // members produced.
            std::vector<MVValueSequence> results(count);
            if (!RemapMultipleGeneratorSequences(member, expandNests, n, results.data(), context, callback))
                return false;
            for (size_t k = 0; k < count; ++k) {
                MVListBuilder b;
                b.AddListContents(MVList(outputs[k]));
                b.Add(results[k]);
                outputs[k] = b.GetAsList();
            }
        }
        return true;
    }

    const MVLimit limit(sequence);
    if (const MVInternals::MVLimitStorage* l = limit.GetLimit()) {
        const bool ok = RemapMultipleGeneratorSequences(l->GetInner(), expandNests, n, outputs, context, callback);
        // The inner sequence is remapped whole and the window is cut from the outputs afterwards.
        if (ok)
            for (size_t k = 0; k < count; ++k) outputs[k] = MVLimit(outputs[k], l->GetStart(), l->GetCount());
        return ok;
    }

    if (expandNests) {
        const MVNest nest(sequence);
        // Only the nested sequence that supplies the ids is remapped; the others matter just
        // through their counts.
        if (const MVInternals::MVNestStorage* s = nest.GetNest(); s && s->GetIdsFrom() >= 0) {
            const std::vector<MVValueSequence>& inner = s->GetSequences();
            const size_t m = size_t(s->GetIdsFrom());
            if (!RemapMultipleGeneratorSequences(inner[m], true, n, outputs, context, callback)) return false;
            MVINDEX p = 1;
            // The product of the deeper counts tells how long one element of that sequence lasts:
            // counts 2, 3, 4 with ids from 1 give p = 4 over 24 positions.
            for (size_t j = m + 1; j < inner.size(); ++j) p *= inner[j].GetCount();
            for (size_t k = 0; k < count; ++k) outputs[k] = MVMesh(outputs[k], p, s->GetCount());
            return true;
        }
    }

    return callback(context, sequence, n, outputs);
}

}  // namespace MVUtils
