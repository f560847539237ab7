// Model builders of the conformance suite. The models repeat no generator
// algorithm: a counter's values come from adding the step again and again, a
// mesh's from indexing its inner model, a list's from concatenation.
#include "MVArray.h"
#include "MVConformance.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"

namespace mvconf {

Model Model::Slice(MVINDEX first, MVINDEX count) const
{
    Model m;
    m.format = format;
    m.length = length;
    m.values.assign(values.begin() + std::ptrdiff_t(first), values.begin() + std::ptrdiff_t(first + count));
    m.ids.assign(ids.begin() + std::ptrdiff_t(first), ids.begin() + std::ptrdiff_t(first + count));
    return m;
}

Built Counter(C::MultiValueFormat format, int length, const MVValue& start, const MVValue& step, MVINDEX count,
              const std::string& id, bool increment, unsigned nativeWidths)
{
    Built b;
    b.seq = MVCounter(format, start, step, count, id, increment, length);
    b.model.format = format;
    b.model.length = length;
    MVValue v = start;
    for (MVINDEX i = 0; i < count; ++i) {
        b.model.values.push_back(v);
        b.model.ids.push_back(id);
        v = increment ? v.Add(step) : v.Subtract(step);
    }
    b.nativeWidths = nativeWidths;
    return b;
}

Built Array(C::MultiValueFormat format, int length, const std::string& id, const std::vector<MVValue>& values)
{
    Built b;
    b.seq = MVArray(format, id, values, length);
    b.model.format = format;
    b.model.length = length;
    b.model.values = values;
    b.model.ids.assign(values.size(), id);
    return b;
}

namespace {
MVValue AsValue(bool v, int)
{
    return MVValue(v ? 1u : 0u);
}
MVValue AsValue(unsigned int v, int)
{
    return MVValue(v);
}
MVValue AsValue(unsigned long long v, int length)
{
    return length > 48 ? MVValue::CreateInt64Value(v) : MVValue::CreateInt48Value(v);
}
MVValue AsValue(const MVUtils::CompositeUInt<unsigned long long>& v, int)
{
    return MVValue(v);
}
}  // namespace

template <typename T>
Built NativeArray(C::MultiValueFormat format, int length, const std::string& id, const std::vector<T>& elements)
{
    Built b;
    b.seq = MVArray(format, id, elements, length);
    b.model.format = format;
    b.model.length = length;
    for (const T& e : elements) {
        b.model.values.push_back(AsValue(e, length));
        b.model.ids.push_back(id);
    }
    return b;
}

template Built NativeArray<bool>(C::MultiValueFormat, int, const std::string&, const std::vector<bool>&);
template Built NativeArray<unsigned int>(C::MultiValueFormat, int, const std::string&,
                                         const std::vector<unsigned int>&);
template Built NativeArray<unsigned long long>(C::MultiValueFormat, int, const std::string&,
                                               const std::vector<unsigned long long>&);
template Built NativeArray<MVUtils::CompositeUInt<unsigned long long>>(
    C::MultiValueFormat, int, const std::string&, const std::vector<MVUtils::CompositeUInt<unsigned long long>>&);

Built Mesh(const Built& inner, MVINDEX c, MVINDEX total)
{
    Built b;
    b.seq = MVMesh(inner.seq, c, total);
    b.model.format = inner.model.format;
    b.model.length = inner.model.length;
    const MVINDEX n = inner.model.Count();
    for (MVINDEX p = 0; p < total; ++p) {
        b.model.values.push_back(inner.model.values[(p / c) % n]);
        b.model.ids.push_back(inner.model.ids[(p / c) % n]);
    }
    b.nativeWidths = inner.nativeWidths;
    // Runs stop at the end of a pass even where the next pass goes on.
    b.exactRuns = false;
    b.exactUniqueIds = inner.exactRuns;
    return b;
}

Built Repeat(const Built& inner, MVINDEX times)
{
    Built b = Mesh(inner, 1, inner.model.Count() * times);
    b.seq = MVMesh::AddRepeat(inner.seq, times);
    return b;
}

Built List(const std::vector<Built>& members)
{
    Built b;
    MVListBuilder builder;
    b.model.format = C::kUnknown;
    b.model.length = -1;
    bool formatSet = false;
    for (const Built& m : members) {
        builder.Add(m.seq);
        if (!formatSet && m.model.Count() != 0) {
            b.model.format = m.model.format;
            b.model.length = m.model.length;
            formatSet = true;
        }
        b.model.values.insert(b.model.values.end(), m.model.values.begin(), m.model.values.end());
        b.model.ids.insert(b.model.ids.end(), m.model.ids.begin(), m.model.ids.end());
        b.nativeWidths &= m.nativeWidths;
        b.exactRuns = b.exactRuns && m.exactRuns;
        b.exactUniqueIds = b.exactUniqueIds && m.exactUniqueIds;
    }
    b.seq = builder.GetAsList();
    return b;
}

Built IdMap(const Built& values, const Built& ids)
{
    Built b;
    b.seq = MVIdMap(values.seq, ids.seq);
    b.model = values.model;
    for (MVINDEX p = 0; p < b.model.Count(); ++p) b.model.ids[p] = ids.model.ids[p];
    b.nativeWidths = values.nativeWidths;
    b.exactRuns = values.exactRuns && ids.exactRuns;
    b.exactUniqueIds = ids.exactUniqueIds && ids.model.Count() == values.model.Count();
    return b;
}

Built Limit(const Built& inner, MVINDEX start, MVINDEX count)
{
    Built b;
    b.seq = MVLimit(inner.seq, start, count);
    b.model = inner.model.Slice(start, count);
    b.nativeWidths = inner.nativeWidths;
    b.exactRuns = inner.exactRuns;
    b.exactUniqueIds = inner.exactRuns;
    return b;
}

MVValueSequence Materialize(const Model& model)
{
    if (model.Count() == 0) return MVArray(model.format, "", model.length);
    MVListBuilder builder;
    for (MVINDEX p = 0; p < model.Count();) {
        MVINDEX q = p;
        std::vector<MVValue> run;
        while (q < model.Count() && model.ids[q] == model.ids[p]) run.push_back(model.values[q++]);
        builder.Add(MVArray(model.format, model.ids[p], run, model.length));
        p = q;
    }
    return builder.Get();
}

}  // namespace mvconf
