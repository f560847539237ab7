// What the IS-IS router tests share: archive bytes of values and of maps
// holding one item, routers read from archive text, and the serialise
// errors a read raises.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eISISRouter.h"
#include "isisConfigTestSupport.h"

namespace isisroutertest {

using lstest::Bytes;

template <typename T>
std::string Token(T value)
{
    return Bytes(value);
}

inline std::string BlobBytes(std::vector<unsigned char> bytes)
{
    return Bytes(isisconfigtest::Blob(std::move(bytes)));
}

// The form of a map that holds one default item under ID 1.
template <typename T, typename Parent = const EmProto_eHal::ConfigComponent2*>
std::string OneItemMap()
{
    EmProto_EUniqueIDMap<T, Parent> map(nullptr);
    map.AddCopy(T());
    return Bytes(map);
}

inline std::string PathsBytes(const std::vector<std::vector<uint32_t>>& paths)
{
    std::vector<EmProto_EComponentId> ids;
    for (const auto& p : paths) ids.push_back(isisconfigtest::Path(p));
    return Bytes(ids);
}

// A router read from archive text.
inline EISISRouter ReadRouter(const std::string& bytes)
{
    EISISRouter router;
    lstest::Read(router, bytes);
    return router;
}

// The function and error texts of the serialise error `fn` raised.
template <typename Fn>
std::pair<std::string, std::string> ErrorOf(Fn fn)
{
    testing::internal::CaptureStdout();
    std::pair<std::string, std::string> texts;
    try {
        fn();
    } catch (const EmProto_ESerializeError& e) {
        texts = {e.Function(), e.Error()};
    }
    testing::internal::GetCapturedStdout();
    return texts;
}

}  // namespace isisroutertest
