// Bodies of clients' requests cut short, for the tests of every row that
// reads one: each body whole, then ending before its last field or inside
// it (a token without the blank behind it), which the archive alone would
// read as 0 or as whole. Only the whole body is carried out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eComponentId.h"

namespace EmProto_DaemonKitTest {

struct RequestBody {
    std::string what;
    EmProto_EBlob body;
    bool whole;
};

// The archive text of the values, one behind the other.
template <class... Values>
std::string Text(const Values&... values)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    (ar << ... << values);
    return ar.ToText();
}

inline std::string PathText(const std::vector<uint32_t>& path)
{
    return Text(EmProto_EComponentId(path));
}

inline EmProto_EBlob Body(const std::string& text)
{
    return EmProto_EBlob(text.data(), static_cast<unsigned>(text.size()));
}

// `whole`, then each of its cuts (what it is, how many bytes it keeps) but
// one that keeps as many bytes as a body before it.
inline std::vector<RequestBody> Cuts(const std::string& whole,
                                     const std::vector<std::pair<std::string, std::size_t>>& cuts)
{
    std::vector<RequestBody> bodies = {{"whole", Body(whole), true}};
    std::vector<std::size_t> kept = {whole.size()};
    for (const auto& [what, length] : cuts) {
        bool again = false;
        for (std::size_t k : kept) again = again || k == length;
        if (again) continue;
        kept.push_back(length);
        bodies.push_back({what, Body(whole.substr(0, length)), false});
    }
    return bodies;
}

// A request that switches the object of `path` off: the path, then the
// flag 0, which a cut body read as whole would take for its flag.
inline std::vector<RequestBody> SwitchOffBodies(const std::vector<uint32_t>& path)
{
    const std::string head = PathText(path);
    const std::string whole = head + "0 ";
    return Cuts(whole, {{"ends after the path", head.size()}, {"ends inside the flag", whole.size() - 1}});
}

// A request that is an object's path alone (at least one id): whole, then
// without its last id (the count names one more), then ending inside it.
inline std::vector<RequestBody> PathBodies(const std::vector<uint32_t>& path)
{
    const std::string whole = PathText(path);
    const std::string last = std::to_string(path.back()) + " ";
    return Cuts(whole, {{"ends before its last id", whole.size() - last.size()},
                        {"ends inside its last id", whole.size() - 1}});
}

// A request of fields behind one another, each its archive text, the
// object's path (or list) first: whole, then ending after that first
// field, before the last field and inside it.
inline std::vector<RequestBody> FieldBodies(const std::vector<std::string>& fields)
{
    std::string whole;
    for (const std::string& field : fields) whole += field;
    return Cuts(whole, {{"ends after its first field", fields.front().size()},
                        {"ends before its last field", whole.size() - fields.back().size()},
                        {"ends inside its last field", whole.size() - 1}});
}

// `whole` and every shorter start of it, each of which a reader of the
// whole request refuses, wherever the cut falls.
inline std::vector<RequestBody> EveryCut(const std::string& whole)
{
    std::vector<std::pair<std::string, std::size_t>> cuts;
    for (std::size_t kept = 0; kept < whole.size(); ++kept) cuts.emplace_back("ends after " + std::to_string(kept), kept);
    return Cuts(whole, cuts);
}

}  // namespace EmProto_DaemonKitTest
