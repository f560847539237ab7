#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eISISServer.h"
#include "isisConfigTestSupport.h"

namespace {

using isisconfigtest::Mac;
using isisconfigtest::Num;
using isisconfigtest::Archived;
using isisconfigtest::Path;
using Ids = std::vector<uint32_t>;



// The link-state part of an empty server, as every version ends.
std::string ServerBasePart()
{
    EISISServer empty;
    return isisconfigtest::ArchivedAs<ELSServer>(empty);
}

std::string MacPart(const char* text) { return Archived(Mac(text)); }

// Flag, the two layer-2 MACs, NLPID, mode, legacy flag and the base: what
// every version from 0x1101003 on ends with.
std::string Layer2Tail(unsigned mode = 0)
{
    return Num(1) + MacPart("01:80:C2:00:00:41") + MacPart("01:80:C2:00:00:40") + Num(192) + Num(mode) + Num(0) +
           ServerBasePart();
}

EISISServer Read(const std::string& bytes)
{
    EISISServer server;
    EmProto_EArchive ar = lstest::Reader(bytes);
    server.SerializeIn(ar);
    return server;
}

TEST(EISISServerArchive, ShortArchiveKeepsDefaults)
{
    for (const std::string& bytes : {std::string(), std::string("1")}) {
        EISISServer server = Read(bytes);
        EXPECT_EQ(server.GetLayer2Nlpid(), 192);
        EXPECT_TRUE(server.TestServerFlag(0));
        EXPECT_EQ(server.GetTrillIsisMac(), Mac("01:80:C2:00:00:41"));
        EXPECT_EQ(server.GetDceIsisMac(), Mac("01:80:C2:00:00:40"));
        EXPECT_EQ(server.GetSpbHelloMac(), Mac("09:00:2B:00:00:05"));
        EXPECT_EQ(server.GetRouterList().GetCount(), 0u);
    }
}

TEST(EISISServerArchive, Version3LacksRateLimitSpbMacsAndTypeCodes)
{
    const std::string bytes = Num(0x1101003) + Num(0) + MacPart("01:80:C2:00:00:42") + MacPart("03:00:00:00:00:01") +
                              Num(7) + Num(3) + Num(1) + ServerBasePart();
    EISISServer server = Read(bytes);
    EXPECT_EQ(server.GetRateControlInterval(), 0u);
    EXPECT_EQ(server.GetRateControlCount(), 0u);
    EXPECT_EQ(server.GetSpbHelloMac(), Mac("09:00:2B:00:00:05"));
    EXPECT_EQ(server.GetSpbIsisMac(), Mac("09:00:2B:00:00:05"));
    EXPECT_EQ(server.GetTypeCodes(), EISISServer::TypeCodes());
    EXPECT_FALSE(server.TestServerFlag(0));
    EXPECT_EQ(server.GetTrillIsisMac(), Mac("01:80:C2:00:00:42"));
    EXPECT_EQ(server.GetDceIsisMac(), Mac("03:00:00:00:00:01"));
    EXPECT_EQ(server.GetLayer2Nlpid(), 7);
    EXPECT_EQ(server.GetEmulationMode(), 3);
    EXPECT_TRUE(server.GetLegacyFlag());
}

TEST(EISISServerArchive, Version8SkipsItsThreeReservedWords)
{
    const std::string bytes = Num(0x1101008) + Num(9) + Num(77) + Num(88) + Num(99) + Num(5) + Num(6) + Num(1) +
                              MacPart("09:00:2B:00:00:05") + MacPart("09:00:2B:00:00:05") + Num(10) + Num(200000) +
                              Layer2Tail();
    EISISServer server = Read(bytes);
    EXPECT_EQ(server.GetTypeCodes().srv6CapabilityType, 9);
    EXPECT_EQ(server.GetTypeCodes().srmsPreferenceType, 5u);
    EXPECT_EQ(server.GetTypeCodes().srlbType, 6u);
    EXPECT_EQ(server.GetTypeCodes().srCapabilityFormat, 1u);
    EXPECT_EQ(server.GetRateControlInterval(), 10u);
    EXPECT_EQ(server.GetRateControlCount(), 100000u);
    // A written archive always holds ones there.
    EXPECT_NE(Archived(server).find(" 9 1 1 1 5 6 1 "), std::string::npos);
}

TEST(EISISServerArchive, Version2TakesTheModeWithoutPreparingAnything)
{
    EISISServer server = Read(Num(0x1101002) + Num(2) + Num(1) + ServerBasePart());
    EXPECT_EQ(server.GetEmulationMode(), 2);
    EXPECT_EQ(server.GetLayer2Nlpid(), 192);
    EXPECT_TRUE(server.TestServerFlag(0));
    EXPECT_TRUE(server.GetLegacyFlag());
}

TEST(EISISServerArchive, NewestVersionRoundTripsEveryMember)
{
    EISISServer server;
    server.SetRateControlInterval(250);
    server.SetRateControlCount(40);
    server.SetSpbHelloMac(Mac("01:00:00:00:00:09"));
    server.SetTrillIsisMac(Mac("01:80:C2:00:00:44"));
    server.SetLegacyFlag(true);
    server.StoreEmulationMode(3);
    server.SetLayer2Nlpid(200);
    EISISServer::TypeCodes& t = server.GetTypeCodes();
    t.srCapabilityFormat = 1;
    t.srmsPreferenceType = 19;
    t.srlbType = 22;
    t.srv6CapabilityType = 25;
    t.nodeMsdType = 23;
    t.linkMsdType = 15;
    t.msdTypes = {1, 2, 3, 4, 5};
    t.srv6LocatorType = 27;
    t.srv6EndSidType = 5;
    t.srv6EndXSidType = 43;
    t.srv6LanEndXSidType = 44;
    t.bierInfoType = 32;
    t.flexAlgoDefinitionType = 26;
    t.extraTypes = {11, 12, 13, 14, 15};
    const std::string bytes = Archived(server);
    EXPECT_EQ(bytes.substr(0, 9), "17829900 ");
    EISISServer copy = Read(bytes);
    EXPECT_EQ(Archived(copy), bytes);
    EXPECT_EQ(copy.GetTypeCodes(), t);
    EXPECT_EQ(copy.GetSpbHelloMac(), Mac("01:00:00:00:00:09"));
    server.AddRouter(EISISRouter());
    EXPECT_EQ(Read(Archived(server)).GetRouterList().GetCount(), 1u);
    // Copies of every kind keep every member.
    EISISServer constructed(server);
    EISISServer assigned;
    assigned = server;
    EXPECT_EQ(Archived(constructed), Archived(server));
    EXPECT_EQ(Archived(assigned), Archived(server));
}

TEST(EISISServerArchive, UnknownVersionIsTheServersSerializeError)
{
    testing::internal::CaptureStdout();
    std::string function;
    std::string error;
    try {
        Read(Num(0x110100D) + Layer2Tail());
    } catch (const EmProto_ESerializeError& e) {
        function = e.Function();
        error = e.Error();
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(function, "EISISServer::SerializeIn");
    EXPECT_EQ(error, "EmProto_EArchive:: Server SerializeError()");
    EXPECT_NE(printed.find("isis/eISISServer, LINE 324"), std::string::npos);
}

TEST(EISISServerMacs, SettersKeepGroupAddressesInTheirRange)
{
    struct Case {
        void (EISISServer::*set)(const EmProto_EMACAddress&);
        const EmProto_EMACAddress& (EISISServer::*get)() const;
        const char* given;
        const char* kept;
    };
    const Case cases[] = {
        {&EISISServer::SetSpbHelloMac, &EISISServer::GetSpbHelloMac, "11:00:00:00:00:00", "0F:FF:FF:FF:FF:FF"},
        {&EISISServer::SetSpbHelloMac, &EISISServer::GetSpbHelloMac, "00:11:22:33:44:55", "09:00:2B:00:00:05"},
        {&EISISServer::SetSpbIsisMac, &EISISServer::GetSpbIsisMac, "0B:00:00:00:00:01", "0B:00:00:00:00:01"},
        {&EISISServer::SetTrillIsisMac, &EISISServer::GetTrillIsisMac, "FF:00:00:00:00:00", "FF:00:00:00:00:00"},
        {&EISISServer::SetDceIsisMac, &EISISServer::GetDceIsisMac, "02:00:00:00:00:00", "01:80:C2:00:00:40"},
    };
    for (const Case& c : cases) {
        EISISServer server;
        (server.*c.set)(Mac(c.given));
        EXPECT_EQ((server.*c.get)(), Mac(c.kept)) << c.given;
    }
    // Archives go through the same setters.
    const std::string bytes = Num(0x1101005) + MacPart("11:00:00:00:00:00") + MacPart("00:11:22:33:44:55") + Num(0) +
                              Num(0) + Layer2Tail();
    EISISServer read = Read(bytes);
    EXPECT_EQ(read.GetSpbHelloMac(), Mac("0F:FF:FF:FF:FF:FF"));
    EXPECT_EQ(read.GetSpbIsisMac(), Mac("09:00:2B:00:00:05"));
}

TEST(EISISServerModes, ModeSetsNlpidAndFlagWithAndWithoutRouters)
{
    for (unsigned routers : {0u, 2u}) {
        EISISServer server;
        for (unsigned i = 0; i < routers; ++i) server.AddRouter(EISISRouter());
        server.SetEmulationMode(EISISServer::kModeSpb);
        EXPECT_EQ(server.GetEmulationMode(), 2);
        EXPECT_EQ(server.GetLayer2Nlpid(), 193);
        EXPECT_FALSE(server.TestServerFlag(0));
        const ELSRouterList& list = server.GetRouterList();
        for (auto it = list.Begin(); it != list.End(); ++it) {
            EXPECT_EQ(dynamic_cast<const EISISRouter*>(list.GetItem(it))->GetModeFlags(), 0x40);
        }
        // The same mode again changes nothing.
        server.SetLayer2Nlpid(5);
        server.SetEmulationMode(EISISServer::kModeSpb);
        EXPECT_EQ(server.GetLayer2Nlpid(), 5);
        server.SetEmulationMode(EISISServer::kModeIsis);
        EXPECT_TRUE(server.TestServerFlag(0));
    }
}

TEST(EISISServerModes, SwapWithAPlainLinkStateServerLeavesTheIsisMembers)
{
    EISISServer server;
    server.SetRateControlInterval(9);
    ELSServer plain;
    server.Swap(plain);
    EXPECT_EQ(server.GetRateControlInterval(), 9u);
    std::vector<uint32_t> path{4, 5};
    server.GetServerPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{0}));
}

}  // namespace
