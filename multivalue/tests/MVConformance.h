// The conformance suite of the sequence generators: every row of the table
// builds a sequence together with a brute-force model of it (its values and
// ids materialised one by one, computed without the generator's own
// algorithms), and every operation of the sequence is checked against the
// model. A new generator plugs in by adding a model builder here and rows to
// MVConformanceRows.cpp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MVValueSequence.h"

namespace mvconf {

typedef MVValueConstants C;

enum NativeWidth { kW32 = 1, kW64 = 2, kW128 = 4, kAllWidths = 7 };

struct Model {
    C::MultiValueFormat format = C::kDecimal;
    int length = 32;
    std::vector<MVValue> values;
    std::vector<std::string> ids;

    MVINDEX Count() const { return values.size(); }
    Model Slice(MVINDEX first, MVINDEX count) const;
};

// A sequence, its model, and what the generator promises about it.
struct Built {
    MVValueSequence seq;
    Model model;
    // Native widths at which the walk equals GetAsNative of each value.
    unsigned nativeWidths = kAllWidths;
    // Run lengths are maximal (else only sound: never past the run, never 0
    // inside one).
    bool exactRuns = true;
    // GetUniqueIdCount equals the number of id runs (else it may count a run
    // more than once, never less).
    bool exactUniqueIds = true;
    // GetUniqueIdCount counts distinct ids instead of runs.
    bool distinctUniqueIds = false;
    // The value-range runs answer for the model's values (a string format
    // answers for its constant value instead).
    bool valueRanges = true;
    // IsConst as the generator defines it, where that is not the model's.
    std::optional<bool> isConst;
    // The remapping operations are supported (else all four give the bad
    // sequence).
    bool remaps = true;
    // RemapGeneratorSequences with the identity gives the sequence back (a
    // nest with an id source gives the layout of its ids instead).
    bool generatorRemapKeeps = true;
};

struct Row {
    std::string name;
    std::function<Built()> make;
    // Added to every element by the Add check (bad value: no Add check).
    MVValue addend;
    // Lengths text for SplitMultiValue (empty: no split check).
    std::string splitLengths;
};

const std::vector<Row>& ConformanceRows();

// ---- builders of rows: the generator and its model, side by side ---------

Built Counter(C::MultiValueFormat format, int length, const MVValue& start, const MVValue& step, MVINDEX count,
              const std::string& id, bool increment = true, unsigned nativeWidths = kAllWidths);
Built Array(C::MultiValueFormat format, int length, const std::string& id, const std::vector<MVValue>& values);
template <typename T>
Built NativeArray(C::MultiValueFormat format, int length, const std::string& id, const std::vector<T>& elements);
Built Mesh(const Built& inner, MVINDEX countBetweenSteps, MVINDEX totalCount);
Built Repeat(const Built& inner, MVINDEX times);
Built List(const std::vector<Built>& members);
Built IdMap(const Built& values, const Built& ids);
Built Limit(const Built& inner, MVINDEX start, MVINDEX count);
Built Nest(const std::vector<Built>& members, int idsFrom);
Built Subset(const Built& inner, MVINDEX offset, MVINDEX step, MVINDEX countPerStep);
Built StrFormat(const std::string& pattern, const std::vector<int>& leadingZeros, const std::vector<Built>& inner,
                const MVValue& value, int length, C::MultiValueFormat format);
Built Random(const MVValue& fixedBits, const MVValue& mask, unsigned int seed, const std::string& id, MVINDEX count,
             C::MultiValueFormat format, int length);
// Values from the reference permutations of tests/data/random_cases.txt:
// the case of that width and seed, its first `count` values.
Built RandomNoDups(int width, unsigned int seed, MVINDEX count, const std::string& id);
Built MinMax(const Built& inner, unsigned int min, unsigned int max, bool rollover);
// What the sequence builder makes of the model's values and ids.
Built Builder(const Model& model);

// The model as a plain sequence: one general array per id run, in a list
// when there is more than one run.
MVValueSequence Materialize(const Model& model);

}  // namespace mvconf
