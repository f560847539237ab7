// TRILL OAM ping settings: archive tokens and versions, clamped edits, the
// channel's edits ahead of the component's, copies and paths.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISRouter.h"
#include "eISISTRILLOAMPing.h"

using namespace lstest;

namespace {

using isisconfigtest::Edit;

const EmProto_eHal::ConfigComponent kPart;


}  // namespace

TEST(ISISTRILLOAMPing, ArchiveTokensAndVersions)
{
    EISISTRILLOAMPing ping;
    EXPECT_EQ("2 63 " + Bytes(kPart) + "1 0 0 5000 1 1 1 0 0 8949 ", Bytes(ping));

    EISISTRILLOAMPing read;
    read.hopCount = 10;
    Read(read, "2 7 " + Bytes(kPart) + "4 5 6 -3 9 1 0 1 1 35061 ");
    EXPECT_EQ(7, read.hopCount);
    EXPECT_EQ(4u, read.pingId);
    EXPECT_EQ(5, read.sourceNickname);
    EXPECT_EQ(6, read.destinationNickname);
    EXPECT_EQ(-3, read.timeoutMs);  // archives are read as written, unclamped
    EXPECT_EQ(9, read.requestCount);
    EXPECT_FALSE(read.rbChannel.GetUseTrillOptions());
    EXPECT_TRUE(read.rbChannel.GetChannelFlag15());
    EXPECT_TRUE(read.rbChannel.GetChannelFlag13());
    EXPECT_EQ(0x88F5, read.rbChannel.GetChannelEthertype());

    EISISTRILLOAMPing old;
    Read(old, "1 " + Bytes(kPart) + "1 0 0 5000 1 1 1 0 0 8949 ");
    EXPECT_EQ(63, old.hopCount);

    EXPECT_EQ("EISISTRILLOAMPing::SerializeIn", SerializeErrorOf([] {
                  EISISTRILLOAMPing p;
                  Read(p, "3 63 ");
              }));
    EXPECT_EQ("EISISTRILLRBChConfig::SerializeIn", SerializeErrorOf([] {
                  EISISTRILLOAMPing p;
                  Read(p, "2 63 " + Bytes(kPart) + "1 0 0 5000 1 2 1 0 0 8949 ");
              }));
}

TEST(ISISTRILLOAMPing, EditsClampAndChannelIdsComeFirst)
{
    const struct {
        uint32_t id;
        const char* value;
        int32_t timeout, count;
        unsigned hops;
    } cases[] = {
        {6, "-5 ", 0, 1, 63},   {6, "40000 ", 29000, 1, 63}, {7, "0 ", 5000, 1, 63},
        {7, "5000 ", 5000, 1000, 63}, {8, "200 ", 5000, 1, 63}, {8, "300 ", 5000, 1, 44},
        {8, "12 ", 5000, 1, 12},
    };
    for (const auto& c : cases) {
        EISISTRILLOAMPing ping;
        SCOPED_TRACE(std::to_string(c.id) + " " + c.value);
        EXPECT_TRUE(Edit(ping, c.id, c.value));
        EXPECT_EQ(c.timeout, ping.timeoutMs);
        EXPECT_EQ(c.count, ping.requestCount);
        EXPECT_EQ(c.hops, ping.hopCount);
    }

    EISISTRILLOAMPing ping;
    ping.SetName("ping");
    EXPECT_TRUE(Edit(ping, 1, "1 "));
    EXPECT_TRUE(ping.rbChannel.GetChannelFlag15());
    EXPECT_EQ("ping", ping.GetName());
    EXPECT_TRUE(Edit(ping, 3, "35061 "));
    EXPECT_EQ(0x88F5, ping.rbChannel.GetChannelEthertype());
    EXPECT_TRUE(Edit(ping, 4, "513 "));
    EXPECT_EQ(513, ping.sourceNickname);
    EXPECT_TRUE(Edit(ping, 5, "514 "));
    EXPECT_EQ(514, ping.destinationNickname);
    EXPECT_FALSE(Edit(ping, 9, "1 "));
    EmProto_eHal::FieldPath none;
    EmProto_EArchive ar = Reader("1 ");
    EXPECT_FALSE(ping.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(ISISTRILLOAMPing, CopiesAndPaths)
{
    EISISRouter router;
    EISISTRILLOAMPing ping;
    ping.SetRouter(&router);
    ping.hopCount = 9;
    ping.rbChannel.SetChannelFlag13(true);
    ping.SetLocalId(3);
    EISISTRILLOAMPing copy(ping);
    EXPECT_EQ(nullptr, copy.GetRouter());
    EXPECT_EQ(9, copy.hopCount);
    EXPECT_TRUE(copy.rbChannel.GetChannelFlag13());
    EXPECT_EQ(3u, copy.GetLocalId());
    EISISTRILLOAMPing assigned;
    assigned = ping;
    EXPECT_EQ(nullptr, assigned.GetRouter());
    EXPECT_EQ(Bytes(ping), Bytes(assigned));

    EmProto_EComponentId path;
    copy.GetIDPath(path);
    EXPECT_EQ((std::vector<uint32_t>{72, 1}), path.GetIds());
    EmProto_EComponentId routerPath;
    router.GetComponentId(routerPath);
    ping.GetIDPath(path);
    EXPECT_EQ((routerPath + 72 + 1), path);

    EXPECT_TRUE(EISISTRILLOAMPing::IsTRILLOAMPingPath(EmProto_EComponentId("1.1.3.72.1")));
    EXPECT_FALSE(EISISTRILLOAMPing::IsTRILLOAMPingPath(EmProto_EComponentId("1.3.72.1")));
    EXPECT_FALSE(EISISTRILLOAMPing::IsTRILLOAMPingPath(EmProto_EComponentId("1.1.3.71.1")));
    EXPECT_EQ(4u, EISISTRILLOAMPing::GetTRILLOAMPingId(EmProto_EComponentId("1.1.3.72.4")));
    EXPECT_EQ(0u, EISISTRILLOAMPing::GetTRILLOAMPingId(EmProto_EComponentId("1.1.3.71.4")));
}

TEST(ISISTRILLOAMPing, AssignmentsKeepEachSideItsRouter)
{
    EISISRouter first;
    EISISRouter second;
    EISISTRILLOAMPing ping;
    ping.SetRouter(&first);
    ping.hopCount = 9;
    ping.SetLocalId(3);
    ping.SetEnabled(true);
    EISISTRILLOAMPing other;
    other.SetRouter(&second);
    other = ping;
    EXPECT_EQ(&second, other.GetRouter());
    EXPECT_EQ(Bytes(ping), Bytes(other));
    EXPECT_EQ(3u, other.GetLocalId());
    EXPECT_TRUE(other.IsEnabled());
    other = EISISTRILLOAMPing();
    EXPECT_EQ(&second, other.GetRouter());
    EXPECT_EQ(Bytes(EISISTRILLOAMPing()), Bytes(other));
    EISISTRILLOAMPing& alias = ping;
    ping = alias;
    EXPECT_EQ(&first, ping.GetRouter());
    EXPECT_EQ(9, ping.hopCount);
    EXPECT_EQ(3u, ping.GetLocalId());
    EISISTRILLOAMPing source(ping);
    source.SetRouter(&first);
    const EISISTRILLOAMPing moved(std::move(source));
    EXPECT_EQ(nullptr, moved.GetRouter());
    EXPECT_EQ(Bytes(ping), Bytes(moved));
}
