// What the learned-information record tests share: the golden entries the
// scripts of data/ wrote (the struct one's openflow_stat_records.txt, the
// scapy one's openflow_switch_flows.txt), a converted session
// descriptor written by reply offset, a session header and a path.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "testsupport/sourceTree.h"

namespace openflow_learned_test {

using Bytes = std::vector<uint8_t>;

inline Bytes FromHex(const std::string& hex)
{
    Bytes b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}

// The entries of a golden file of tests/data, by name.
inline Bytes Golden(const std::string& name, const std::string& file = "openflow_stat_records.txt")
{
    static std::map<std::string, std::map<std::string, Bytes>> files;
    auto found = files.find(file);
    if (found == files.end()) {
        std::map<std::string, Bytes> g;
        std::ifstream in(testsupport::SourcePath("protoemu/openflow/learned/tests/data/" + file));
        std::string n, hex;
        while (in >> n >> hex) g[n] = FromHex(hex);
        found = files.emplace(file, std::move(g)).first;
    }
    const auto it = found->second.find(name);
    EXPECT_NE(it, found->second.end()) << file << ": " << name;
    return it != found->second.end() ? it->second : Bytes{};
}

// A converted session descriptor: reply offsets 12 to 35, host order.
struct Descriptor {
    uint8_t bytes[24] = {};
    template <class T>
    Descriptor& Set(size_t replyOffset, T value)
    {
        std::memcpy(bytes + replyOffset - 12, &value, sizeof value);
        return *this;
    }
};

inline Bytes SessionHeader()
{
    // Value 1, value 2, error type 3, code 4, reply status 1, big-endian.
    return {0, 0, 0, 1, 0, 0, 0, 2, 3, 4, 1, 0, 0, 0, 0, 0};
}

inline EmProto_EComponentId Path() { return EmProto_EComponentId(std::vector<uint32_t>{101, 2, 102, 5}); }

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A reply of `size` zero bytes with big-endian fields written by offset; a
// field past the end is the test's own mistake and throws.
struct Reply {
    Bytes bytes;
    explicit Reply(size_t size) : bytes(size, 0) {}
    Reply& Put(size_t offset, size_t width, uint64_t value)
    {
        for (size_t i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
        return *this;
    }
    Reply& Append(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

}  // namespace openflow_learned_test
