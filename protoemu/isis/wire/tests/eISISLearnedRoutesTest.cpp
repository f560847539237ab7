// Learned-information records: archive tokens of the container and of every
// record kind, round trips, versions, role texts and counts.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eISISLearnedRoutes.h"
#include "isisTestSupport.h"

namespace {

template <typename T>
std::string Tokens(const T& value)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << value;
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

template <typename T>
T FromTokens(const std::string& bytes)
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    T value;
    ar >> value;
    EXPECT_TRUE(ar.AtEnd());
    return value;
}

// The function text of the serialise error that reading `bytes` raises.
template <typename T>
std::string ErrorOf(const std::string& bytes)
{
    testing::internal::CaptureStdout();
    std::string function;
    try {
        FromTokens<T>(bytes);
    } catch (const EmProto_ESerializeError& e) {
        function = e.Function();
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, printed.find("*** Exception in FILE")) << printed;
    return function;
}


EmProto_EIPMaskedAddress Prefix(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress m;
    m.Set(IsisTest::Ip(text).GetAddressBytes(), IsisTest::Ip(text).GetFamily());
    m.SetPrefixLength(length);
    return m;
}

const EIsisLspId kLsp(EIsisRouterId(0x19216800, 0x1001), 0, 2);

}  // namespace

TEST(ISISLearnedInfo, EmptyContainerAndCounts)
{
    EISISLearnedInfo info;
    // The path (version 1, no ID), the two bytes, ten empty lists.
    const std::string empty = "1 0 0 0 0 0 0 0 0 0 0 0 0 0 ";
    EXPECT_EQ(empty, Tokens(info));

    info.SetPath(EmProto_EComponentId("1.1.3"));
    info.SetSPBNodes({EISISLearnedSPBNode(), EISISLearnedSPBNode()});
    info.SetMACAddresses({EmProto_EMACAddress("00:00:5e:00:53:01")});
    info.SetPings({EISISLearnedTRILLPingInfo()});
    EXPECT_EQ(3u, info.Count());
    EXPECT_EQ(2u, info.CountOfKind(EISISLearnedInfo::kSPBNodes));
    EXPECT_EQ(0u, info.CountOfKind(0x03));
    EXPECT_TRUE(info.MatchesPath(EmProto_EComponentId("1.1.3.72.1")));
    EXPECT_FALSE(info.MatchesPath(EmProto_EComponentId("1.1.4")));

    const EISISLearnedInfo back = FromTokens<EISISLearnedInfo>(Tokens(info));
    EXPECT_EQ(Tokens(info), Tokens(back));
    EXPECT_EQ(EmProto_EComponentId("1.1.3"), back.GetPath());

    EISISLearnedInfo copy(info);
    copy.Clear();
    EXPECT_EQ(1u, copy.Count());  // the pings stay
    copy.ClearPings();
    EXPECT_EQ(Tokens(EmProto_EComponentId("1.1.3")) + "0 0 0 0 0 0 0 0 0 0 0 0 ", Tokens(copy));
}

TEST(ISISLearnedInfo, RecordTokensAndRoundTrips)
{
    EISISLearnedRouteLsp routes;
    routes.lspId = kLsp;
    routes.ageSeconds = 30;
    routes.lspValue = 7;
    routes.level = 2;
    routes.hostName = "r1";
    routes.routes = {{Prefix("10.1.0.0", 16), 10}, {Prefix("10.2.0.0", 24), 20}};
    const std::string tokens = Tokens(routes);
    EXPECT_EQ(Tokens(kLsp) + "30 7 2 2 r1" + "2 " + Tokens(routes.routes[0].prefix) + "10 " +
                  Tokens(routes.routes[1].prefix) + "20 ",
              tokens);
    EXPECT_EQ(tokens, Tokens(FromTokens<EISISLearnedRouteLsp>(tokens)));

    EISISLearnedIPGroupLsp groups;
    groups.lspId = kLsp;
    groups.hostName = "r2";
    groups.groups.push_back({10, IsisTest::Ip("239.1.1.1"), {IsisTest::Ip("10.0.0.1"), IsisTest::Ip("10.0.0.2")}});
    EISISLearnedMACGroupLsp macGroups;
    macGroups.groups.push_back({20, EmProto_EMACAddress("01:00:5e:00:00:01"), {EmProto_EMACAddress("00:00:5e:00:53:01")}});
    EISISLearnedMACReachability reach;
    reach.lspId = kLsp;
    reach.topology = 3;
    reach.mac = EmProto_EMACAddress("00:00:5e:00:53:09");
    EISISLearnedRBridge rbridge;
    rbridge.values[0] = 0x0102;
    rbridge.role = 3;
    rbridge.hostName = "rb";
    rbridge.tableFlag = true;
    EISISLearnedSPBNode node;
    node.firstHex = "0A0B";
    node.flags[4] = true;
    node.values[2] = 99;

    EXPECT_EQ(Tokens(groups), Tokens(FromTokens<EISISLearnedIPGroupLsp>(Tokens(groups))));
    EXPECT_EQ(Tokens(macGroups), Tokens(FromTokens<EISISLearnedMACGroupLsp>(Tokens(macGroups))));
    EXPECT_EQ(Tokens(reach), Tokens(FromTokens<EISISLearnedMACReachability>(Tokens(reach))));
    EXPECT_EQ(Tokens(rbridge), Tokens(FromTokens<EISISLearnedRBridge>(Tokens(rbridge))));
    EXPECT_EQ(Tokens(node), Tokens(FromTokens<EISISLearnedSPBNode>(Tokens(node))));
    EXPECT_EQ("17829889 " + Tokens(kLsp) + "0 0 3 " + Tokens(reach.mac) + "0 ", Tokens(reach));
    EXPECT_EQ("0 1 0 " + Tokens(EmProto_EMACAddress()) + "0 258 0 0 0 0 3 0 " + Tokens(std::string("rb")) + "0 0 0 ",
              Tokens(rbridge));

    EISISLearnedInfo info;
    info.SetIPv4Groups({groups});
    info.SetMACGroups({macGroups});
    info.SetMACReachability({reach});
    info.SetRBridges({rbridge});
    info.SetIPv4Routes({routes});
    info.SetIPv6Routes({routes});
    const std::string all = Tokens(info);
    EXPECT_EQ(all, Tokens(FromTokens<EISISLearnedInfo>(all)));
    EXPECT_EQ(1u, FromTokens<EISISLearnedInfo>(all).CountOfKind(EISISLearnedInfo::kIPv6Routes));
}

TEST(ISISLearnedInfo, PingRecordsRolesAndVersions)
{
    EISISLearnedTRILLPingInfo unanswered;
    EXPECT_EQ("1 0 0 0 0 0 0 1 1 1500 0 0 ", Tokens(unanswered));
    EISISLearnedTRILLPingInfo ping;
    ping.sourceNickname = 1;
    ping.destinationNickname = 2;
    ping.reply = true;
    ping.sequence = 5;
    ping.hopCount = 63;
    ping.roundTripMs = 25;
    EXPECT_EQ("1 1 2 1 5 0 0 1 1 1500 63 25 ", Tokens(ping));
    EXPECT_EQ(Tokens(ping), Tokens(FromTokens<EISISLearnedTRILLPingInfo>(Tokens(ping))));

    const struct {
        uint8_t role;
        const char* text;
    } roles[] = {{0, ""}, {1, "Broadcast Root"}, {2, "Multicast Root"}, {3, "Broadcast and Multicast Root"},
                 {4, "RBridge"}, {7, "Broadcast and Multicast Root"}, {8, ""}};
    for (const auto& r : roles) {
        EISISLearnedRBridge b;
        b.role = r.role;
        EXPECT_EQ(r.text, b.GetRoleText()) << int(r.role);
    }

    EXPECT_EQ("EISISLearnedTRILLPingInfo::SerializeIn", ErrorOf<EISISLearnedTRILLPingInfo>("2 0 0 0 0 0 0 1 1 1500 0 0 "));
    EXPECT_EQ("EISISLearnedMACReachability::SerializeIn", ErrorOf<EISISLearnedMACReachability>("17829890 "));
}
