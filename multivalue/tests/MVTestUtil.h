// Helpers shared by the multivalue tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MVCounter.h"
#include "MVValue.h"
#include "MVValueSequence.h"
#include "testsupport/sourceTree.h"

namespace mvtest {

typedef MVUtils::CompositeUInt<unsigned long long> U128;

inline U128 Hex128(const std::string& hex32)
{
    return U128(std::stoull(hex32.substr(0, 16), nullptr, 16), std::stoull(hex32.substr(16, 16), nullptr, 16));
}

inline std::string ToHex32(const U128& v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%016llx%016llx", v.high, v.low);
    return b;
}

// Lines of a data file, each split at blanks.
inline std::vector<std::vector<std::string>> ReadCases(const std::string& file)
{
    std::ifstream in(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/" + file));
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string s;
        while (words >> s) w.push_back(s);
        if (!w.empty()) out.push_back(w);
    }
    return out;
}

// The values of a sequence as 32-bit numbers, read position by position.
inline std::vector<unsigned int> Values(const MVValueSequence& s)
{
    std::vector<unsigned int> out;
    for (MVINDEX p = 0; p < s.GetCount(); ++p) out.push_back(s.GetValue(p).GetAsUint32());
    return out;
}

// The same values as the sequence's enumerator gives them.
inline std::vector<unsigned int> EnumeratedValues(const MVValueSequence& s)
{
    std::vector<unsigned int> out;
    MVValueSequenceEnumerator e = s.GetEnumerator();
    while (e.MoveNext()) out.push_back(e.Current().GetAsUint32());
    return out;
}

// A 32-bit decimal counter counting up.
inline MVCounter Up(unsigned int start, unsigned int step, MVINDEX n, const std::string& id = "c")
{
    return MVCounter(MVValueConstants::kDecimal, MVValue(start), MVValue(step), n, id, true, 32);
}

// Whether the value is stored as kind K.
template <typename K>
bool IsKind(const MVValue& v)
{
    return dynamic_cast<const K*>(v.GetStorage()) != nullptr;
}

inline std::vector<unsigned char> Bytes(std::initializer_list<int> b)
{
    std::vector<unsigned char> out;
    for (int x : b) out.push_back(static_cast<unsigned char>(x));
    return out;
}

inline MVValue Arb(std::vector<unsigned char> b)
{
    return MVValue::CreateIntArbFromBytesValue(b.data(), static_cast<int>(b.size()));
}

inline MVValue Str(std::vector<unsigned char> b, bool negative = false)
{
    return MVValue::CreateStringValue(b.data(), static_cast<int>(b.size()), negative);
}

}  // namespace mvtest
