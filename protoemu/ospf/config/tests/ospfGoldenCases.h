// Per OSPF configuration class: the name of its golden files, the object
// with every field off its default, the version words it reads and those
// it refuses with its text, and the field edits whose results are captured
// (each edit ID the class knows, a few it does not, and values on both
// sides of every edit rule).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ospfFieldsObjects.h"
#include "testsupport/sourceTree.h"

namespace ospfgolden {

using namespace ospffields;

inline std::string Num(int64_t value) { return std::to_string(value) + " "; }

template <typename T>
std::string Archived(const T& object)
{
    EmProto_EArchive ar = lstest::Writer();
    object.SerializeOut(ar);
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// The file name part of a version word: decimal below 0x10000, else "w"
// and its hex digits.
inline std::string WordName(uint32_t word)
{
    if (word < 0x10000) return "v" + std::to_string(word);
    char text[16];
    std::snprintf(text, sizeof text, "w%X", word);
    return text;
}

// One edit: the field path and the archive of the value. `list` edits a
// list of the object with every field set, a null entry and a new object;
// `none` edits an empty list.
struct EditCase {
    std::vector<uint32_t> path;
    std::string value;
    enum Objects { kOne, kList, kNone } objects = kOne;
};

// A number edit of each id with the values given.
inline void Numbers(std::vector<EditCase>& out, std::vector<uint32_t> prefix, std::vector<uint32_t> ids,
                    std::vector<int64_t> values)
{
    for (uint32_t id : ids) {
        std::vector<uint32_t> path = prefix;
        path.push_back(id);
        for (int64_t v : values) out.push_back({path, Num(v)});
    }
}

inline std::vector<int64_t> Flags() { return {0, 1, 2}; }
inline std::vector<int64_t> Signed() { return {-1, 0, 1, 100, 0x7FFFFFFF}; }

template <typename T>
struct Case;

template <>
struct Case<EOSPFRouterId> {
    static constexpr const char* kName = "EOSPFRouterId";
    static std::unique_ptr<EOSPFRouterId> Make() { return std::make_unique<EOSPFRouterId>(RouterIdFields()); }
    static std::vector<uint32_t> Accepted() { return {1, 0x1100}; }
    static std::vector<uint32_t> Refused() { return {0, 2, 0x1101}; }
    static constexpr const char* kError = "EOSPFLSAHeader::SerializeIn";
};

template <>
struct Case<EOSPFTrafficEngineering> {
    static constexpr const char* kName = "EOSPFTrafficEngineering";
    static std::unique_ptr<EOSPFTrafficEngineering> Make()
    {
        return std::make_unique<EOSPFTrafficEngineering>(TrafficEngineeringFields());
    }
    static std::vector<uint32_t> Accepted() { return {1, 0x1102001, 0x1102002}; }
    static std::vector<uint32_t> Refused() { return {0, 2, 0x1102000, 0x1102003}; }
    static constexpr const char* kError = "EOSPFTrafficEngineering::SerializeIn";
};

template <>
struct Case<EOSPFLearnedLSAsFilter> {
    static constexpr const char* kName = "EOSPFLearnedLSAsFilter";
    static std::unique_ptr<EOSPFLearnedLSAsFilter> Make() { return std::make_unique<EOSPFLearnedLSAsFilter>(FilterFields()); }
    static std::vector<uint32_t> Accepted() { return {1, 2}; }
    static std::vector<uint32_t> Refused() { return {0, 3}; }
    static constexpr const char* kError = "EOSPFLearnedLSAsFilter::SerializeIn";
};

template <>
struct Case<EOSPFSRMappingServerMapping> {
    static constexpr const char* kName = "EOSPFSRMappingServerMapping";
    static std::unique_ptr<EOSPFSRMappingServerMapping> Make()
    {
        return std::make_unique<EOSPFSRMappingServerMapping>(SRMappingFields());
    }
    static std::vector<uint32_t> Accepted() { return {0x1101001, 0x1101002}; }
    static std::vector<uint32_t> Refused() { return {0, 1, 0x1101000, 0x1101003}; }
    static constexpr const char* kError = "EOSPFSRMappingServerMapping::SerializeIn";
};

template <>
struct Case<EOSPFBierSubDomain> {
    static constexpr const char* kName = "EOSPFBierSubDomain";
    static std::unique_ptr<EOSPFBierSubDomain> Make() { return std::make_unique<EOSPFBierSubDomain>(BierFields()); }
    static std::vector<uint32_t> Accepted() { return {0x1101001, 0x1101002}; }
    static std::vector<uint32_t> Refused() { return {0, 1, 0x1101000, 0x1101003}; }
    static constexpr const char* kError = "EOSPFBierSubDomain::SerializeIn";
};

template <>
struct Case<EOSPFNetworkRange> {
    static constexpr const char* kName = "EOSPFNetworkRange";
    static std::unique_ptr<EOSPFNetworkRange> Make() { return std::make_unique<EOSPFNetworkRange>(NetworkRangeFields()); }
    static std::vector<uint32_t> Accepted() { return {1, 2, 0x1101001, 0x1101002, 0x1101003}; }
    static std::vector<uint32_t> Refused() { return {0, 3, 0x1101000, 0x1101004}; }
    static constexpr const char* kError = "EOSPFNetworkRange::SerializeIn";
};

template <>
struct Case<EOSPFUserLSA> {
    static constexpr const char* kName = "EOSPFUserLSA";
    static std::unique_ptr<EOSPFUserLSA> Make() { return std::make_unique<EOSPFUserLSA>(UserLSAFields()); }
    static std::vector<uint32_t> Accepted() { return {0x1101001, 0x1101002, 0x1101003, 0x1101004}; }
    static std::vector<uint32_t> Refused() { return {0, 1, 0x1101000, 0x1101005}; }
    static constexpr const char* kError = "EOSPFUserLSA::SerializeIn";
};

template <>
struct Case<EOSPFUserLSAGroup> {
    static constexpr const char* kName = "EOSPFUserLSAGroup";
    static std::unique_ptr<EOSPFUserLSAGroup> Make() { return std::make_unique<EOSPFUserLSAGroup>(UserLSAGroupFields()); }
    static std::vector<uint32_t> Accepted() { return {0x1101001, 0x1101002}; }
    static std::vector<uint32_t> Refused() { return {0, 1, 0x1101000, 0x1101003}; }
    static constexpr const char* kError = "EOSPFUserLSAGroup::SerializeIn";
    static std::vector<EditCase> Edits()
    {
        std::vector<EditCase> out;
        Numbers(out, {}, {0, 1, 2, 4}, {0, 9, 0xFFFFFFFF});
        out.push_back({{3}, lstest::Bytes(std::string("renamed group"))});
        out.push_back({{3}, lstest::Bytes(std::string())});
        out.push_back({{}, Num(1)});
        out.push_back({{2}, Num(11), EditCase::kList});
        out.push_back({{2}, Num(12), EditCase::kNone});
        return out;
    }
};

template <>
struct Case<EOSPFLearnedConfig> {
    static constexpr const char* kName = "EOSPFLearnedConfig";
    static std::unique_ptr<EOSPFLearnedConfig> Make()
    {
        auto set = std::make_unique<EOSPFLearnedConfig>();
        FillLearnedConfig(*set);
        return set;
    }
    static std::vector<uint32_t> Accepted() { return {0x12301001, 0x12301002}; }
    static std::vector<uint32_t> Refused() { return {0, 1, 0x12301000, 0x12301003}; }
    static constexpr const char* kError = "EOSPFLearnedConfig::SerializeIn";
};

template <>
struct Case<EOSPFRouteRange> {
    static constexpr const char* kName = "EOSPFRouteRange";
    static std::unique_ptr<EOSPFRouteRange> Make() { return std::make_unique<EOSPFRouteRange>(RouteRangeFields()); }
    static std::vector<uint32_t> Accepted() { return {1, 2, 3, 4, 5, 6, 7, 0x1101001}; }
    static std::vector<uint32_t> Refused() { return {0, 8, 0x1101000, 0x1101002}; }
    static constexpr const char* kError = "EOSPFRouteRange::SerializeIn";
    static std::vector<EditCase> Edits()
    {
        std::vector<EditCase> out;
        // Both sides of the 24-bit metric.
        Numbers(out, {0, 0}, {0, 1, 2, 3, 4}, {0, 1, 0xFFFFFF, 0x1000000, 0xFFFFFFFF});
        Numbers(out, {0, 0}, {3}, Flags());
        // The link-state level and the routes.
        out.push_back({{0, 1}, lstest::Bytes(Flapping(5, 6))});
        out.push_back({{0}, Num(1)});
        out.push_back({{0, 0}, Num(1)});
        out.push_back({{}, Num(1)});
        out.push_back({{0, 0, 2}, Num(0x2000000), EditCase::kList});
        out.push_back({{0, 0, 2}, Num(5), EditCase::kNone});
        return out;
    }
};

template <>
struct Case<EOSPFInterface> {
    static constexpr const char* kName = "EOSPFInterface";
    static std::unique_ptr<EOSPFInterface> Make() { return std::make_unique<EOSPFInterface>(InterfaceFields()); }
    static std::unique_ptr<EOSPFInterface> EditObject()
    {
        auto i = Make();
        i->ClearNetworkRanges();
        i->GetSRMappingServerMappings().Clear();
        return i;
    }
    static std::vector<uint32_t> Accepted()
    {
        return {1,         2,         3,         4,         5,         6,  7,  8,  9,  10, 11,
                12,        13,        14,        15,        16,        0x1101001, 0x1101002, 0x1101003,
                0x1101004, 0x1101005, 0x1101006};
    }
    static std::vector<uint32_t> Refused() { return {0, 17, 0x1101000, 0x1101007}; }
    static constexpr const char* kError = "EOSPFInterface::SerializeIn";
    static std::vector<EditCase> Edits()
    {
        std::vector<EditCase> out;
        // Both sides of the multiplier's 2 to 20, the priority's octet and
        // the 16-bit intervals.
        Numbers(out, {0}, {0, 3, 4, 5, 6, 7, 15, 20, 21}, {0, 1, 2, 20, 21, 255, 256, 65535, 65536, 0xFFFFFFFF});
        Numbers(out, {0}, {9, 10, 18, 19}, Flags());
        Numbers(out, {0}, {8, 13}, Signed());
        out.push_back({{0, 1}, lstest::Bytes(Net("10.1.1.1", 24))});
        out.push_back({{0, 2}, lstest::Bytes(Blob({255, 255, 0, 0}))});
        out.push_back({{0, 11}, lstest::Bytes(Blob({8, 8, 8, 8}))});
        out.push_back({{0, 12}, lstest::Bytes(EOSPFLearnedLSAsFilter())});
        EmProto_EUID password;
        password.Set("another!", 8);
        out.push_back({{0, 14}, lstest::Bytes(password)});
        out.push_back({{0, 16}, lstest::Bytes(std::string("a key longer than sixteen"))});
        out.push_back({{0, 17}, lstest::Bytes(Ip("10.0.0.6"))});
        // The link-state level.
        out.push_back({{2}, Num(30)});
        out.push_back({{7}, Num(1400)});
        out.push_back({{}, Num(1)});
        out.push_back({{0}, Num(1)});
        out.push_back({{0, 5}, Num(300), EditCase::kList});
        out.push_back({{0, 3}, Num(5), EditCase::kNone});
        return out;
    }
};

template <>
struct Case<EOSPFRouter> {
    static constexpr const char* kName = "EOSPFRouter";
    static std::unique_ptr<EOSPFRouter> Make() { return std::make_unique<EOSPFRouter>(RouterFields()); }
    // Edits change the router's own fields: one without children.
    static std::unique_ptr<EOSPFRouter> EditObject()
    {
        auto r = Make();
        r->GetInterfaceList().Clear();
        r->GetRouteRangeList().Clear();
        r->GetUserLSAGroups().Clear();
        r->GetBierSubDomains().Clear();
        return r;
    }
    static std::vector<uint32_t> Accepted()
    {
        std::vector<uint32_t> words;
        for (uint32_t w = 0x1101001; w <= 0x110100F; ++w) words.push_back(w);
        return words;
    }
    static std::vector<uint32_t> Refused() { return {0, 1, 0x1101000, 0x1101010}; }
    static constexpr const char* kError = "EOSPFRouter::SerializeIn";
    static std::vector<EditCase> Edits()
    {
        std::vector<EditCase> out;
        // Both sides of the rules: at least 1, 5 and 60000.
        Numbers(out, {0}, {0, 1, 2, 3, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}, {0, 1, 4, 5, 60000, 60001, 0xFFFFFFFF});
        Numbers(out, {0}, {5, 8, 9, 10, 11, 12, 13, 14, 15, 16}, Flags());
        Numbers(out, {0}, {6, 7}, Signed());
        out.push_back({{0, 4}, lstest::Bytes(Blob({10, 0, 0, 1}))});
        out.push_back({{0, 4}, lstest::Bytes(Blob({1, 2, 3, 4, 5, 6}))});
        out.push_back({{0, 4}, lstest::Bytes(Blob({7}))});
        out.push_back({{1, 4}, Num(1)});
        out.push_back({{0}, Num(1)});
        out.push_back({{0, 20}, Num(0), EditCase::kList});
        out.push_back({{0, 21}, Num(5), EditCase::kNone});
        return out;
    }
};

template <>
struct Case<EOSPFServer> {
    static constexpr const char* kName = "EOSPFServer";
    static std::unique_ptr<EOSPFServer> Make() { return std::make_unique<EOSPFServer>(ServerFields()); }
    static std::unique_ptr<EOSPFServer> EditObject()
    {
        auto s = Make();
        s->GetRouterList().Clear();
        return s;
    }
    static std::vector<uint32_t> Accepted() { return {0x1101001, 0x1101002, 0x1101003, 0x1101004, 0x1101005}; }
    static std::vector<uint32_t> Refused() { return {0, 1, 0x1101000, 0x1101006}; }
    static constexpr const char* kError = "EOSPFServer::SerializeIn";
    static std::vector<EditCase> Edits()
    {
        std::vector<EditCase> out;
        // The flood count is stored as read, above the setter's cap too.
        Numbers(out, {0}, {0, 2, 3, 4, 6}, {0, 1, 100000, 100001, 0xFFFFFFFF});
        Numbers(out, {0}, {1, 5}, Flags());
        out.push_back({{0}, Num(1)});
        out.push_back({{}, Num(1)});
        out.push_back({{1}, Num(1)});
        return out;
    }
};

using EditedClasses = testing::Types<EOSPFUserLSAGroup, EOSPFRouteRange, EOSPFInterface, EOSPFRouter, EOSPFServer>;

inline std::string Golden(const std::string& name)
{
    std::ifstream in(testsupport::SourcePath("protoemu/ospf/config/tests/golden/" + name), std::ios::binary);
    EXPECT_TRUE(in.good()) << "no golden file " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Archive bytes in a line of text: printable characters as they are, the
// others (and the backslash) as \xHH.
inline std::string Escaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

inline bool Apply(const std::vector<EOSPFRouter*>& o, const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    return EOSPFRouter::ApplyEdit(o, path, ar);
}
inline bool Apply(const std::vector<EOSPFInterface*>& o, const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    return EOSPFInterface::ApplyEdit(o, path, ar);
}
inline bool Apply(const std::vector<EOSPFRouteRange*>& o, const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    return EOSPFRouteRange::ApplyEdit(o, path, ar);
}
inline bool Apply(const std::vector<EOSPFUserLSAGroup*>& o, const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    return EOSPFUserLSAGroup::ApplyGroupEdit(o, path, ar);
}
inline bool Apply(const std::vector<EOSPFServer*>& o, const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    return o.front()->ApplyServerEdit(path, ar);
}

// Each edit on new objects: the path and the value, then whether it was
// taken, how much of the value was left and the archive of every object
// of the list afterwards.
template <typename T>
std::string EditResults()
{
    std::string out;
    for (const EditCase& edit : Case<T>::Edits()) {
        std::unique_ptr<T> first;
        if constexpr (requires { Case<T>::EditObject(); }) {
            first = Case<T>::EditObject();
        } else {
            first = Case<T>::Make();
        }
        T fresh;
        std::vector<T*> objects;
        if (edit.objects == EditCase::kOne) objects = {first.get()};
        if (edit.objects == EditCase::kList) objects = {first.get(), nullptr, &fresh};
        out += "edit";
        for (uint32_t id : edit.path) out += " " + std::to_string(id);
        out += " <- " + Escaped(edit.value) + "\n";
        EmProto_EArchive ar = lstest::Reader(edit.value);
        const bool done = Apply(objects, edit.path, ar);
        out += "=> " + std::to_string(done) + " " + std::to_string(ar.Remaining());
        for (T* object : objects) {
            if (object != nullptr) out += " | " + Escaped(Archived(*object));
        }
        out += "\n";
    }
    return out;
}

}  // namespace ospfgolden
