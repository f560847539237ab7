// The built plug-in, loaded with dlopen as the host loads it: only the three
// exports are visible and the tables come back filled in both modes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "eHostBoundary.h"
#include "testsupport/sourceTree.h"

using namespace HostBoundary;

namespace {

void* Plugin()
{
    static void* lib = dlopen(testsupport::BuildPath(PROTOEMU_PLUGIN_PATH).c_str(), RTLD_NOW | RTLD_LOCAL);
    return lib;
}

template <typename F>
F Export(const char* name)
{
    return reinterpret_cast<F>(dlsym(Plugin(), name));
}

}  // namespace

TEST(PluginLoad, ExportsOnlyTheThreeEntryFunctions)
{
    ASSERT_NE(Plugin(), nullptr) << dlerror();
    auto version = Export<int (*)(void*)>("ProtocolCfgAPIVersion");
    auto compatible = Export<int (*)(void*, void*)>("CheckProtocolVersionCompatibility");
    ASSERT_NE(version, nullptr);
    ASSERT_NE(compatible, nullptr);
    ASSERT_NE(Export<void*>("InitProtocols"), nullptr);
    int any = 0;
    EXPECT_EQ(version(&any), 1);
    EXPECT_EQ(version(nullptr), 0);
    EXPECT_EQ(compatible(nullptr, &any), 0);
    EXPECT_EQ(Export<void*>("ProtocolsOpenPort"), nullptr);
    EXPECT_EQ(Export<void*>("RegisteredKeyNames"), nullptr);
}

TEST(PluginLoad, BothModesHandOutWorkingEntryPoints)
{
    ASSERT_NE(Plugin(), nullptr) << dlerror();
    auto init = Export<int (*)(HostWord*)>("InitProtocols");
    ASSERT_NE(init, nullptr);

    HostWord callback[kHostTableWords + 1] = {};
    callback[kHostTableWords] = 0xC0FFEE;
    ASSERT_EQ(init(callback), 0);
    EXPECT_EQ(callback[kHostTableWords], 0xC0FFEEu);
    for (size_t i = 0; i < kCallbackEntryCount; ++i) EXPECT_NE(callback[kCallbackEntryWord + i], 0u) << i;
    auto version = reinterpret_cast<VersionEntry>(callback[kCallbackEntryWord + kCbGetVersion]);
    EXPECT_STREQ(version(), "9.10.2500.1");
    EXPECT_EQ(reinterpret_cast<NoArgEntry>(callback[kCallbackEntryWord + kCbShutdown])(), 0);

    HostWord poll[kHostTableWords] = {};
    poll[0] = kPollMode;
    poll[1] = 0xBEEF;
    ASSERT_EQ(init(poll), 0);
    EXPECT_EQ(poll[1], 0xBEEFu);
    for (size_t i = 0; i < kPollEntryCount; ++i) EXPECT_NE(poll[kPollEntryWord + i], 0u) << i;
    EXPECT_EQ(poll[kPollEntryWord + kPollEntryCount], 0u);
    auto entry = [&](size_t i) { return reinterpret_cast<RecordEntry>(poll[kPollEntryWord + i]); };

    HostWord open[3] = {0, 31, 0};
    ASSERT_EQ(entry(kPlOpenPort)(open), 0);
    // A damaged archive through an entry point: -1, and the library serves on.
    const uint8_t bad[] = {0, 0, 0, 0, 'O', 'S', 'P', 'F', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    const int32_t length = sizeof bad;
    const uint8_t* data[] = {bad};
    HostWord download[5] = {0, open[2], 1, reinterpret_cast<HostWord>(&length), reinterpret_cast<HostWord>(data)};
    EXPECT_EQ(entry(kPlPollDownloadConfig)(download), -1);
    HostWord pollRecord[6] = {0, open[2], 0, 0, 0, 0};
    ASSERT_EQ(entry(kPlPollPort)(pollRecord), 0);
    // The statistic groups of the download and the log of the failure.
    EXPECT_GE(pollRecord[2], 1u);
    EXPECT_EQ(entry(kPlReleasePortOutput)(pollRecord), 0);
    EXPECT_EQ(pollRecord[4], 0u);

    // The version rule: a record whose first word is not 0 is refused,
    // except by the entries that leave the word alone.
    HostWord versioned[6] = {1, open[2], 0, 0, 0, 0};
    EXPECT_EQ(entry(kPlPollPort)(versioned), -1);
    HostWord secondOpen[3] = {1, 32, 0};
    ASSERT_EQ(entry(kPlOpenPort)(secondOpen), 0);
    HostWord secondClose[3] = {1, 0, secondOpen[2]};
    EXPECT_EQ(entry(kPlClosePort)(secondClose), 0);

    // TLV bytes: the host's "GetIGMPServer" is answered with a
    // "GetIGMPServerReturn" record typed by the library's key id, holding
    // the "IGMPServer" record of the port's root: at its defaults, without
    // hosts, its eight settings of 12 bytes each.
    HostWord keys[3] = {0, 0, 0};
    ASSERT_EQ(entry(kPlGetKeyNames)(keys), 0);
    const auto* names = reinterpret_cast<const char* const*>(keys[2]);
    uint32_t answerKey = 0;
    while (answerKey < keys[1] && std::strcmp(names[answerKey], "GetIGMPServerReturn") != 0) ++answerKey;
    ASSERT_LT(answerKey, keys[1]);
    uint32_t serverKey = 0;
    while (serverKey < keys[1] && std::strcmp(names[serverKey], "IGMPServer") != 0) ++serverKey;
    ASSERT_LT(serverKey, keys[1]);
    const char* hostNames[] = {"GetIGMPServer"};
    HostWord statNames[3] = {0, 1, reinterpret_cast<HostWord>(hostNames)};
    ASSERT_EQ(entry(kPlSetStatNames)(statNames), 0);
    const uint8_t block[] = {0, 0, 0, 0, 0, 0, 0, 0};  // record type 0, no value
    HostWord tlv[6] = {0, open[2], reinterpret_cast<HostWord>(block), sizeof block, 0, 0};
    ASSERT_EQ(entry(kPlTlvFromOvOS)(tlv), 0);
    ASSERT_EQ(tlv[4], 8u + 104u);
    const auto* answer = reinterpret_cast<const uint8_t*>(tlv[5]);
    const uint8_t expected[] = {uint8_t(answerKey >> 24), uint8_t(answerKey >> 16), uint8_t(answerKey >> 8),
                                uint8_t(answerKey),       0,
                                0,                        0,
                                104,                      uint8_t(serverKey >> 24),
                                uint8_t(serverKey >> 16), uint8_t(serverKey >> 8),
                                uint8_t(serverKey),       0,
                                0,                        0,
                                96};
    EXPECT_EQ(std::memcmp(answer, expected, sizeof expected), 0);
    EXPECT_EQ(entry(kPlFreeTlvResult)(tlv), 0);
    EXPECT_EQ(tlv[5], 0u);
    HostWord noNames[3] = {0, 0, 0};
    entry(kPlSetStatNames)(noNames);

    HostWord close[3] = {0, 0, open[2]};
    EXPECT_EQ(entry(kPlClosePort)(close), 0);
    EXPECT_EQ(reinterpret_cast<NoArgEntry>(poll[kPollEntryWord + kPlShutdown])(), 0);
}
