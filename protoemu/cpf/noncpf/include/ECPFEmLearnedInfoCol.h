// One column of a learned-information table. Its values are not kept as a
// list: they stream into a multivalue sequence builder, which folds regular
// runs (counters, repeated values) into compact sequences.
#pragma once

#include <memory>
#include <string>

#include "MVSequenceBuilder.h"
#include "MVValue.h"

namespace EmProto_eHal {

class ECPFEmLearnedInfoCol {
public:
    explicit ECPFEmLearnedInfoCol(const std::string& name) : m_name(name) {}
    ECPFEmLearnedInfoCol(const ECPFEmLearnedInfoCol&) = delete;
    ECPFEmLearnedInfoCol& operator=(const ECPFEmLearnedInfoCol&) = delete;
    ~ECPFEmLearnedInfoCol() = default;

    const std::string& GetName() const { return m_name; }
    // A builder of the format and value length, ids kept (mode 0); replaces
    // any earlier one.
    void CreateBuilder(MVValueConstants::MultiValueFormat format, int length);
    // Appends the value (with an empty id); a column without a builder has
    // nowhere to keep it and drops it.
    void AddValue(const MVValue& value);
    // The value `count` times in a row (the same as as many AddValue).
    void AddValue(const MVValue& value, MVINDEX count);
    // Appends a number `count` times the way the builder keeps plain
    // numbers: for a column of 32 bits the same as AddValue(MVValue(unsigned
    // int)), without a value made for it.
    void AddNumber(unsigned long long number, MVINDEX count = 1);
    // Null until CreateBuilder.
    MVSequenceBuilder* GetBuilder() const { return m_builder.get(); }

private:
    std::string m_name;
    std::unique_ptr<MVSequenceBuilder> m_builder;
};

}  // namespace EmProto_eHal
