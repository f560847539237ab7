// Archive helpers shared by the ehal tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "eArchive.h"

inline EmProto_EArchive TestWriter()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

inline EmProto_EArchive TestReader(const std::string& bytes)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    return ar;
}

template <typename T>
std::string ArchiveText(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return ar.ToText();
}

template <typename T>
T FromArchiveText(const std::string& text)
{
    EmProto_EArchive ar = TestReader(text);
    T value{};
    ar >> value;
    return value;
}

// Runs `fn` and returns the function text of the serialise error it raised
// ("" when none was raised). The printed message is swallowed.
template <typename Fn>
std::string SerializeErrorOf(Fn fn)
{
    testing::internal::CaptureStdout();
    std::string function;
    try {
        fn();
    } catch (const EmProto_ESerializeError& e) {
        function = e.Function();
    }
    testing::internal::GetCapturedStdout();
    return function;
}
