// Shared fixtures of the RIP configuration tests: archives, addresses, a
// small interface table, commands, and a server with routers and ranges.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eIPMaskedAddress.h"
#include "eInterfaceTable.h"
#include "eRIPServer.h"
#include "configCommandTestSupport.h"
#include "testAddress.h"
#include "testArchiveUtil.h"

namespace riptest {

// The command types of the host's configuration commands.
constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kDelete = 6, kEdit = 7;

inline EmProto_EArchive Writer() { return TestWriter(); }
inline EmProto_EArchive Reader(const std::string& bytes) { return TestReader(bytes); }

// The archive bytes of a value.
template <typename T>
std::string Bytes(const T& value)
{
    return ArchiveText(value);
}

template <typename T>
void Read(T& value, const std::string& bytes)
{
    EmProto_EArchive ar = TestReader(bytes);
    ar >> value;
}

using testsupport::Ip;

inline EmProto_EIPMaskedAddress Net(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress m(Ip(text));
    m.SetPrefixLength(length);
    return m;
}

inline uint32_t Word(const char* dotted)
{
    const EmProto_EIPAddress address = Ip(dotted);
    const unsigned char* b = address.GetAddressBytes();
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// Item 1: 10.1.1.2/16; item 2: 192.0.2.7/24.
inline EmProto_EInterfaceTable MakeTable()
{
    EmProto_EInterfaceTable table;
    for (auto [address, length] : {std::pair{"10.1.1.2", 16u}, std::pair{"192.0.2.7", 24u}}) {
        EmProto_EInterfaceItem item;
        item.GetIPv4Item().SetEnabled(true);
        item.GetIPv4Item().SetAddress(Ip(address));
        item.GetIPv4Item().SetPrefixLength(length);
        table.AddInterface(item);
    }
    return table;
}

// A command of `type` on `ids` under `parent`, with `data` as its archive
// and `path` as its field path.
inline ESingleCommand Command(int type, const std::vector<uint32_t>& parent, const std::vector<uint32_t>& ids,
                              const std::string& data = "", const std::vector<uint32_t>& path = {})
{
    return configtest::Command(type, parent, ids, EmProto_EBlob(data.data(), static_cast<unsigned>(data.size())),
                               path);
}

// A router of the given address and receive type.
inline ERIPRouter Router(const char* address, unsigned length, bool enabled = true,
                         int receiveType = ERIPRouter::kReceiveV2)
{
    ERIPRouter router;
    router.SetAddress(Net(address, length));
    router.SetEnabled(enabled);
    router.SetReceiveType(receiveType);
    return router;
}

inline ERIPRouteRange Range(const char* first, unsigned length, unsigned count, uint32_t metric = 1)
{
    ERIPRouteRange range;
    range.SetAddress(Ip(first));
    range.SetMaskStart(length);
    range.SetMaskEnd(length);
    range.SetCount(count);
    range.SetMetric(metric);
    range.SetEnabled(true);
    return range;
}

}  // namespace riptest
