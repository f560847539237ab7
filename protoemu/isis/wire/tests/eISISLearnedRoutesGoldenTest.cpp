// The archives of the learned-information records as captured under
// golden/: per record kind a new record (.defaults) and one with every value
// off its default (.fields), read and written back; the container with
// every list filled; and the container's odd inputs (counts below zero,
// counts past what is left, a record's unknown version word) with what they
// read as or the error they raise. Byte for byte, so a change in how the
// records are written or read cannot change what the client receives.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "eArchive.h"
#include "eISISLearnedRoutes.h"
#include "isisTestSupport.h"
#include "testsupport/sourceTree.h"

namespace isislearnedgolden {

using IsisTest::Golden;

template <typename T>
std::string Tokens(const T& value)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << value;
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// Reads `bytes` into `value` (a record that had values before: the read
// starts it afresh) and says what was left.
template <typename T>
unsigned ReadInto(T& value, const std::string& bytes)
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar >> value;
    return ar.Remaining();
}

EmProto_EIPMaskedAddress Prefix(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress m;
    m.Set(IsisTest::Ip(text).GetAddressBytes(), IsisTest::Ip(text).GetFamily());
    m.SetPrefixLength(length);
    return m;
}

// The function the serialise error names; the error is printed first.
template <typename F>
std::string ErrorFunction(F read)
{
    testing::internal::CaptureStdout();
    std::string function = "no error";
    try {
        read();
    } catch (const EmProto_ESerializeError& e) {
        function = e.Function();
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, printed.find("*** Exception in FILE")) << printed;
    return function;
}

const EIsisLspId kLsp(EIsisRouterId(0x19216800, 0x1001), 3, 2);

EISISLearnedIPGroup IPGroup()
{
    return {7, IsisTest::Ip("239.1.1.1"), {IsisTest::Ip("10.0.0.1"), IsisTest::Ip("10.0.0.2")}};
}

EISISLearnedIPGroupLsp IPGroupLsp(bool ipv6)
{
    EISISLearnedIPGroupLsp lsp;
    lsp.lspId = kLsp;
    lsp.ageSeconds = 1200;
    lsp.lspValue = 0x80000001;
    lsp.hostName = "group-host";
    lsp.groups = {IPGroup(), {9, IsisTest::Ip(ipv6 ? "ff05::1" : "239.2.2.2"), {}}};
    return lsp;
}

EISISLearnedMACGroup MACGroup()
{
    return {20,
            EmProto_EMACAddress("01:00:5e:00:00:01"),
            {EmProto_EMACAddress("00:00:5e:00:53:01"), EmProto_EMACAddress("00:00:5e:00:53:02")}};
}

EISISLearnedMACGroupLsp MACGroupLsp()
{
    EISISLearnedMACGroupLsp lsp;
    lsp.lspId = kLsp;
    lsp.ageSeconds = 600;
    lsp.lspValue = 42;
    lsp.hostName = "mac-host";
    lsp.groups = {MACGroup(), {21, EmProto_EMACAddress("01:80:c2:00:00:14"), {}}};
    return lsp;
}

EISISLearnedMACReachability MACReachability()
{
    EISISLearnedMACReachability r;
    r.lspId = kLsp;
    r.ageSeconds = 77;
    r.hostName = "reach";
    r.topology = 4000;
    r.mac = EmProto_EMACAddress("00:00:5e:00:53:09");
    r.lspValue = 0xFFFFFFFF;
    return r;
}

EISISLearnedRBridge RBridge()
{
    EISISLearnedRBridge b;
    b.ageSeconds = 1199;
    b.systemId = EmProto_EMACAddress("00:00:5e:00:53:0a");
    b.lspValue = 5;
    b.hostName = "rbridge";
    b.hostNameValue = 6;
    b.hostNameValuePresent = true;
    b.furtherValue = 0x12345678;
    b.values[0] = 0x0102;
    b.values[1] = 0xFFFF;
    b.values[2] = 3;
    b.values[3] = 4;
    b.values[4] = 5;
    b.vlan = 4094;
    b.role = 3;
    b.tableFlag = true;
    b.valuesPresent = true;
    return b;
}

EISISLearnedSPBNode SPBNode()
{
    EISISLearnedSPBNode n;
    n.ageSeconds = 1;
    n.systemId = EmProto_EMACAddress("00:00:5e:00:53:0b");
    n.typeValue = 2;
    n.hostName = "spb node";
    n.hostNameValue = 3;
    n.secondMac = EmProto_EMACAddress("00:00:5e:00:53:0c");
    n.firstHex = "0A0B";
    n.secondHex = "FFEE01";
    for (unsigned i = 0; i < 5; ++i) n.values[i] = 100 + i;
    n.flags[0] = n.flags[2] = n.flags[4] = true;
    return n;
}

EISISLearnedRoute Route()
{
    return {Prefix("10.1.0.0", 16), 0xFE000000};
}

EISISLearnedRouteLsp RouteLsp(bool ipv6)
{
    EISISLearnedRouteLsp lsp;
    lsp.lspId = kLsp;
    lsp.ageSeconds = 30;
    lsp.lspValue = 8;
    lsp.level = 2;
    lsp.hostName = "route-host";
    lsp.routes = {ipv6 ? EISISLearnedRoute{Prefix("2001:db8::", 32), 10} : Route(), {Prefix("10.2.0.0", 24), 20}};
    return lsp;
}

EISISLearnedTRILLPingInfo Ping()
{
    EISISLearnedTRILLPingInfo p;
    p.sourceNickname = -2;
    p.destinationNickname = 0xFFFE;
    p.reply = true;
    p.sequence = -7;
    p.type0Value = 10;
    p.type1Value = 11;
    p.type3Value = 13;
    p.type2Value = 12;
    p.type4Value = 9000;
    p.hopCount = 63;
    p.roundTripMs = 25;
    return p;
}

EISISLearnedInfo Info()
{
    EISISLearnedInfo info;
    info.SetPath(EmProto_EComponentId("1.1.3.72.1"));
    info.SetIPv4Groups({IPGroupLsp(false), IPGroupLsp(false)});
    info.SetIPv6Groups({IPGroupLsp(true)});
    info.SetMACGroups({MACGroupLsp()});
    info.SetMACReachability({MACReachability(), MACReachability()});
    info.SetRBridges({RBridge()});
    info.SetSPBNodes({SPBNode(), SPBNode()});
    info.SetIPv4Routes({RouteLsp(false)});
    info.SetIPv6Routes({RouteLsp(true), RouteLsp(true)});
    info.SetMACAddresses({EmProto_EMACAddress("00:00:5e:00:53:0d"), EmProto_EMACAddress("00:00:5e:00:53:0e")});
    info.SetPings({Ping(), EISISLearnedTRILLPingInfo()});
    return info;
}

// Every record kind: a new one, and one with every value set, as captured.
template <typename T>
void ExpectCaptured(const char* name, const T& fields)
{
    SCOPED_TRACE(name);
    const std::string defaults = Golden(std::string(name) + ".defaults");
    const std::string captured = Golden(std::string(name) + ".fields");
    EXPECT_EQ(Tokens(T()), defaults);
    EXPECT_EQ(Tokens(fields), captured);
    // Read over a record that held other values: nothing of them stays.
    T back = fields;
    EXPECT_EQ(ReadInto(back, defaults), 0u);
    EXPECT_EQ(Tokens(back), defaults);
    EXPECT_EQ(ReadInto(back, captured), 0u);
    EXPECT_EQ(Tokens(back), captured);
}

TEST(ISISLearnedGolden, EveryRecordKindIsWrittenAndReadBackAsCaptured)
{
    ExpectCaptured("EISISLearnedIPGroup", IPGroup());
    ExpectCaptured("EISISLearnedIPGroupLsp", IPGroupLsp(false));
    ExpectCaptured("EISISLearnedMACGroup", MACGroup());
    ExpectCaptured("EISISLearnedMACGroupLsp", MACGroupLsp());
    ExpectCaptured("EISISLearnedMACReachability", MACReachability());
    ExpectCaptured("EISISLearnedRBridge", RBridge());
    ExpectCaptured("EISISLearnedSPBNode", SPBNode());
    ExpectCaptured("EISISLearnedRoute", Route());
    ExpectCaptured("EISISLearnedRouteLsp", RouteLsp(true));
    ExpectCaptured("EISISLearnedTRILLPingInfo", Ping());
    ExpectCaptured("EISISLearnedInfo", Info());
}

TEST(ISISLearnedGolden, ACopyOfTheContainerIsWrittenAsTheOriginal)
{
    const EISISLearnedInfo info = Info();
    const EISISLearnedInfo copy(info);
    EXPECT_EQ(Tokens(copy), Golden("EISISLearnedInfo.fields"));
    EISISLearnedInfo assigned;
    assigned.SetPings({Ping()});
    assigned = info;
    EXPECT_EQ(Tokens(assigned), Golden("EISISLearnedInfo.fields"));
}

// Odd archives a client or an older peer may send: each .in read into a
// container that held every list, and what it writes back (.out) or the
// error it raises.
TEST(ISISLearnedGolden, OddContainerArchivesReadAsCaptured)
{
    for (const char* name : {"counts-below-zero", "empty-lists"}) {
        SCOPED_TRACE(name);
        EISISLearnedInfo info = Info();
        EXPECT_EQ(ReadInto(info, Golden(std::string("EISISLearnedInfo.") + name + ".in")), 0u);
        EXPECT_EQ(Tokens(info), Golden(std::string("EISISLearnedInfo.") + name + ".out"));
    }
    const struct {
        const char* name;
        const char* function;
    } refused[] = {
        {"count-past-end", "EISISLearnedInfo::SerializeIn"},
        {"route-count-past-end", "EISISLearnedRouteLsp::SerializeIn"},
        {"reachability-version", "EISISLearnedMACReachability::SerializeIn"},
        {"ping-version", "EISISLearnedTRILLPingInfo::SerializeIn"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EISISLearnedInfo info;
        const std::string in = Golden(std::string("EISISLearnedInfo.") + r.name + ".in");
        EXPECT_EQ(ErrorFunction([&] { ReadInto(info, in); }), r.function);
    }
}

}  // namespace isislearnedgolden

