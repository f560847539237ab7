// Bodies of clients' requests cut short, for the tests of every row that
// reads one: each body whole, then ending before its last field or inside
// it (a token without the blank behind it), which the archive alone would
// read as 0 or as whole. Only the whole body is carried out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eComponentId.h"

namespace EmProto_DaemonKitTest {

struct RequestBody {
    const char* what;
    EmProto_EBlob body;
    bool whole;
};

inline std::string PathText(const std::vector<uint32_t>& path)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(path).SerializeOut(ar);
    return ar.ToText();
}

inline EmProto_EBlob Body(const std::string& text)
{
    return EmProto_EBlob(text.data(), static_cast<unsigned>(text.size()));
}

// A request that switches the object of `path` off: the path, then the
// flag 0, which a cut body read as whole would take for its flag.
inline std::vector<RequestBody> SwitchOffBodies(const std::vector<uint32_t>& path)
{
    const std::string whole = PathText(path) + "0 ";
    return {{"whole", Body(whole), true},
            {"ends after the path", Body(PathText(path)), false},
            {"ends inside the flag", Body(whole.substr(0, whole.size() - 1)), false}};
}

// A request that is an object's path alone (at least one id): whole, then
// without its last id (the count names one more), then ending inside it.
inline std::vector<RequestBody> PathBodies(const std::vector<uint32_t>& path)
{
    const std::string whole = PathText(path);
    const std::string last = std::to_string(path.back()) + " ";
    return {{"whole", Body(whole), true},
            {"ends before its last id", Body(whole.substr(0, whole.size() - last.size())), false},
            {"ends inside its last id", Body(whole.substr(0, whole.size() - 1)), false}};
}

}  // namespace EmProto_DaemonKitTest
