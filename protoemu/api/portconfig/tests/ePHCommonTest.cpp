#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "eArchive.h"
#include "eBGPProtocol.h"
#include "eConfigPort.h"
#include "ePHCommon.h"
#include "eRIPProtocol.h"
#include "eTPOAMProtocol.h"

using ProtocolHandler::ApplyChunkResult;

// The common-handler lab; a named namespace, as gtest derives each test from it.
namespace common_handlers {

std::vector<uint8_t> Chunk(const char* name, const std::vector<uint8_t>& body, uint8_t firstByte = 0)
{
    std::vector<uint8_t> bytes{firstByte, 0, 0, 0};
    for (const char* c = name; *c != 0; ++c) bytes.push_back(static_cast<uint8_t>(*c));
    bytes.push_back(0);
    for (uint8_t byte : body) bytes.push_back(byte);
    return bytes;
}

std::vector<uint8_t> EnabledBody(bool enabled)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << enabled;
    const EmProto_EBlob& blob = ar.GetBuffer();
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + ar.GetWritePosition());
}

// The archive of a BGP root at its defaults but for its switch.
std::vector<uint8_t> BgpBody(bool enabled)
{
    EBGPServer root;
    root.SetEnabled(enabled);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    root.SerializeOut(ar);
    const EmProto_EBlob& blob = ar.GetBuffer();
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + ar.GetWritePosition());
}

// Handlers registered for the test's life under protocol names; "RIP"
// reports no active switch, "LDP" has no statistics unless the port has a
// CPU of its own.
class CommonHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& api = DllApi::ChassisApi::Instance();
        for (auto* h : {&bgp, &rip, &ldp, &igmp}) api.SetHandlerContext(h->GetName(), h);
    }
    void TearDown() override
    {
        auto& api = DllApi::ChassisApi::Instance();
        for (const char* name : {"BGP", "RIP", "LDP", "IGMP"}) api.Unregister(name);
        api.SetHostStatIds({});
    }

    ProtocolHandler::PHOwnerCommonHandler bgp{"BGP", true, {2, 3}};
    ProtocolHandler::PHOwnerCommonHandler rip{"RIP", true, {}, false};
    ProtocolHandler::PHOwnerCommonHandler ldp{"LDP", false, {7}};
    ProtocolHandler::PHOwnerCommonHandler igmp{"IGMP", true, {0}};
    ScopedRecordingHost host;
    EConfigPort port;
};

TEST(ConfigChunkHeader, ParsesWithinTheChunk)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* name;  // null: refused
        int32_t rest;
    };
    const Case cases[] = {
        {"name and body", Chunk("OSPF", {1, 2, 3}), "OSPF", 3},
        {"empty body", Chunk("BGP", {}), "BGP", 0},
        {"first word not zero", Chunk("BGP", {}, 1), nullptr, 0},
        {"no terminating zero", {0, 0, 0, 0, 'B', 'G', 'P'}, nullptr, 0},
        {"shorter than the word", {0, 0, 0}, nullptr, 0},
        {"word only", {0, 0, 0, 0}, nullptr, 0},
    };
    for (const Case& c : cases) {
        int32_t length = static_cast<int32_t>(c.bytes.size());
        const uint8_t* data = c.bytes.data();
        const char* name = ProtocolHandler::ParseConfigChunkHeader(length, data);
        if (c.name == nullptr) {
            EXPECT_EQ(nullptr, name) << c.what;
            EXPECT_EQ(static_cast<int32_t>(c.bytes.size()), length) << c.what;
            EXPECT_EQ(c.bytes.data(), data) << c.what;
        } else {
            ASSERT_NE(nullptr, name) << c.what;
            EXPECT_STREQ(c.name, name) << c.what;
            EXPECT_EQ(c.rest, length) << c.what;
            EXPECT_EQ(c.bytes.data() + c.bytes.size() - c.rest, data) << c.what;
        }
    }
}

TEST_F(CommonHandlers, ApplyConfigChunkReportsTheChangedRunningState)
{
    // The running state is the root's statistics-enable flag, which the
    // MPLS-TP root carries in its archive.
    ProtocolHandler::PHOwnerCommonHandler tpoam{"MPLS-TP", true, {93, 94, 95}};
    DllApi::ChassisApi::Instance().SetHandlerContext("MPLS-TP", &tpoam);
    TPOAM::ConfigTPOAMServer source;
    source.SetPortValue(1);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    source.SerializeOut(ar);
    const EmProto_EBlob& body = ar.GetBuffer();
    const auto on = Chunk("MPLS-TP", std::vector<uint8_t>(body.GetData(), body.GetData() + ar.GetWritePosition()));
    ApplyChunkResult result;
    ASSERT_EQ(0, ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(on.size()), on.data(), result));
    EXPECT_STREQ("MPLS-TP", result.name);
    EXPECT_EQ(1, result.changed);
    EXPECT_EQ(1, result.newActive);
    EXPECT_TRUE(port.FindOwner("MPLS-TP")->GetStatsEnabled());

    ApplyChunkResult same;
    ASSERT_EQ(0, ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(on.size()), on.data(), same));
    EXPECT_STREQ("MPLS-TP", same.name);
    EXPECT_EQ(0, same.changed);
    DllApi::ChassisApi::Instance().Unregister("MPLS-TP");

    // A root whose archive holds no such flag: loaded, state unchanged.
    const auto bgpOn = Chunk("BGP", BgpBody(true));
    ApplyChunkResult loaded;
    ASSERT_EQ(0, ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(bgpOn.size()), bgpOn.data(), loaded));
    EXPECT_STREQ("BGP", loaded.name);
    EXPECT_EQ(0, loaded.changed);
    EXPECT_TRUE(port.GetOwner<EBGPServer>().GetRoot()->IsEnabled());

    const auto unknown = Chunk("NOBODY", EnabledBody(true));
    ApplyChunkResult untouched;
    EXPECT_EQ(0, ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(unknown.size()),
                                                   unknown.data(), untouched));
    EXPECT_EQ(nullptr, untouched.name);

    const auto bad = Chunk("BGP", BgpBody(false), 9);
    EXPECT_EQ(-1, ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(bad.size()), bad.data(),
                                                    untouched));
    EXPECT_TRUE(port.GetOwner<EBGPServer>().GetRoot()->IsEnabled());
}

// A protocol's chunk scope holds both transfers of its root, the chunk the
// host gets and the chunk it sets: a scope that runs nothing leaves both
// undone.
TEST_F(CommonHandlers, ChunkTransfersRunInsideTheProtocolsScope)
{
    EBGPServer& root = *port.GetOwner<EBGPServer>().GetRoot();
    const std::vector<uint8_t> on = BgpBody(true);
    const auto apply = [&] { bgp.ApplyConfigChunk(port.Common(), static_cast<int32_t>(on.size()), on.data()); };
    int scopes = 0;
    bool runs = false;
    bgp.SetChunkScope([&](const std::function<void()>& transfer) {
        ++scopes;
        if (runs) transfer();
    });
    apply();
    EXPECT_FALSE(root.IsEnabled());
    EmProto_EBlob empty;
    bgp.GetConfigChunk(port.Common(), empty);
    EXPECT_EQ(2, scopes);

    runs = true;
    apply();
    EXPECT_TRUE(root.IsEnabled());
    EmProto_EBlob chunk;
    bgp.GetConfigChunk(port.Common(), chunk);
    EXPECT_EQ(4, scopes);
    EXPECT_GT(chunk.GetSize(), empty.GetSize());
    bgp.SetChunkScope(nullptr);
}

TEST_F(CommonHandlers, SendConfigToHostEndsWithOneEmptyChunk)
{
    int context = 0;
    port.GetOwner<ERIPServer>().ClearPending();
    port.GetOwner<ERIPServer>().GetRoot()->SetEnabled(true);
    ProtocolHandler::SendConfigToHost(port.Common(), &context, 42);
    ASSERT_EQ(5u, host->chunks.size());
    // Name order: BGP, IGMP, LDP, RIP, then the end of the series.
    const char* names[] = {"BGP", "IGMP", "LDP", "RIP"};
    for (size_t i = 0; i < 4; ++i) {
        const auto& chunk = host->chunks[i];
        EXPECT_EQ(&context, chunk.context);
        EXPECT_EQ(42, chunk.hostHandle);
        int32_t length = static_cast<int32_t>(chunk.bytes.size());
        const uint8_t* data = chunk.bytes.data();
        EXPECT_STREQ(names[i], ProtocolHandler::ParseConfigChunkHeader(length, data));
    }
    ERIPServer ripOn;
    ripOn.SetEnabled(true);
    EmProto_EArchive ripArchive;
    ripArchive.SetMode(EmProto_EArchive::kModeStoring);
    ripOn.SerializeOut(ripArchive);
    const EmProto_EBlob& ripBody = ripArchive.GetBuffer();
    EXPECT_EQ(Chunk("RIP", std::vector<uint8_t>(ripBody.GetData(), ripBody.GetData() + ripBody.GetSize())),
              host->chunks[3].bytes);
    EXPECT_TRUE(host->chunks[4].end);
}

TEST_F(CommonHandlers, ClearAllConfigResetsEveryPart)
{
    for (auto* owner : {static_cast<ProtocolConfig::Owner*>(&port.GetOwner<EBGPServer>()),
                        static_cast<ProtocolConfig::Owner*>(&port.GetOwner<ERIPServer>())}) {
        owner->ClearPending();
    }
    port.GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    port.GetOwner<ERIPServer>().GetRoot()->SetEnabled(true);
    ProtocolHandler::ClearAllConfig(port.Common());
    EXPECT_FALSE(port.GetOwner<EBGPServer>().GetRoot()->IsEnabled());
    EXPECT_FALSE(port.GetOwner<ERIPServer>().GetRoot()->IsEnabled());
    EXPECT_TRUE(port.GetOwner<ERIPServer>().IsAtDefaults());
}

TEST_F(CommonHandlers, StatGroupsInNameOrderSkippingHandlersWithoutIndices)
{
    DllApi::ChassisApi::Instance().SetHostStatIds({100, 101, 102, 103, 104, 105, 106, 107});
    port.GetOwner<EBGPServer>().SetStatsEnabled(true);
    ProtocolHandler::SetupStatGroups(port.Common(), 5);
    ASSERT_EQ(1u, host->groups.size());
    const auto& g = host->groups[0];
    EXPECT_EQ(5, g.hostHandle);
    // RIP adds no index and LDP publishes nothing on a port without a CPU.
    EXPECT_EQ((std::vector<std::string>{"BGP", "IGMP"}), g.names);
    EXPECT_EQ((std::vector<int32_t>{1, 0}), g.active);
    EXPECT_EQ((std::vector<int32_t>{2, 1}), g.counts);
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{102, 103}, {100}}), g.ids);
    ASSERT_EQ(2u, port.Common().statGroupIds.size());
    EXPECT_EQ("IGMP", port.Common().statGroupIds[1].name);

    port.Common().portLocalCpu = true;
    ProtocolHandler::SetupStatGroups(port.Common(), 5);
    ASSERT_EQ(2u, host->groups.size());
    EXPECT_EQ((std::vector<std::string>{"BGP", "IGMP", "LDP"}), host->groups[1].names);
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{102, 103}, {100}, {107}}), host->groups[1].ids);
}

TEST(StatGroups, NothingRegisteredWithoutStatistics)
{
    ScopedRecordingHost host;
    EConfigPort port;
    ProtocolHandler::PHOwnerCommonHandler none{"RIPNG", false, {1}};
    DllApi::ChassisApi::Instance().SetHandlerContext("RIPNG", &none);
    ProtocolHandler::SetupStatGroups(port.Common(), 1);
    DllApi::ChassisApi::Instance().Unregister("RIPNG");
    EXPECT_TRUE(host->groups.empty());
}

TEST(ChassisApi, EveryObjectWorksOnTheOneRegistry)
{
    ProtocolHandler::PHOwnerCommonHandler common{"ZETA", false};
    ProtocolHandler::PHChassisBase chassis{"ZETA"};
    DllApi::ChassisApi& process = DllApi::ChassisApi::Instance();
    const int before = process.GetHandlerCount();
    {
        // An object made for one call: the common handler goes in before
        // the chassis handler, the other way round from the usual order.
        DllApi::ChassisApi once;
        DllApi::CommonApiBase& api = once;
        api.SetHandlerContext("ZETA", &common);
        api.Reserved();
        EXPECT_EQ(api.GetHandlerCount(), before + 1);
    }
    process.RegisterChassisHandler("ZETA", &chassis);
    EXPECT_EQ(process.GetHandlerCount(), before + 1);
    EXPECT_EQ(process.FindCommonHandler("ZETA"), &common);
    EXPECT_EQ(process.FindChassisHandler("ZETA"), &chassis);
    EXPECT_EQ(chassis.GetCommonHandler(), &common);
    // Looking up an unknown name creates no entry.
    EXPECT_EQ(process.FindCommonHandler("ZETA2"), nullptr);
    EXPECT_EQ(process.FindChassisHandler("ZETA2"), nullptr);
    EXPECT_EQ(process.GetHandlerCount(), before + 1);
    process.Unregister("ZETA");
}

}  // namespace common_handlers
