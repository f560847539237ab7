// The tables the design gives, against what the registry builds from the
// protocols' descriptors: the port holder's owners with their type ids, the
// chassis-side handler family's members, and every ordered list of the
// port and the host-configuration side.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "eProtocolDescriptor.h"
#include "eStatRegistration.h"
#include "eTrace.h"

namespace {

std::vector<std::string> Names(const std::vector<const EProtocolDescriptor*>& descriptors)
{
    std::vector<std::string> names;
    for (const EProtocolDescriptor* d : descriptors) names.push_back(d->name);
    return names;
}

}  // namespace

// The 23 protocol owners after the interface table's, in the holder's
// order, each with the type id of its root.
TEST(RegistryTables, OwnersInTheHoldersOrderWithTheirTypeIds)
{
    struct Owner {
        const char* table;
        int32_t type;
    };
    const std::vector<Owner> expected = {
        {"BGP", 4},    {"ISIS", 1},    {"RSVP", 2},    {"OSPF", 3},     {"LDP", 8},      {"RIPNG", 11},
        {"RIP", 5},    {"IGMP", 14},   {"MLD", 16},    {"PIMSM", 15},   {"OSPF3", 17},   {"STP", 18},
        {"Static", 19}, {"EIGRP", 20}, {"BFD", 21},    {"CFM", 22},     {"LACP", 23},    {"OAM", 24},
        {"MPLS-TP", 25}, {"LSPOAM", 26}, {"ELMI", 27}, {"LISP", 28},    {"OpenFlow", 29},
    };
    const auto owners = EProtocolRegistry::InOrder(&EHostProtocolFacts::ownerOrder);
    ASSERT_EQ(owners.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const EProtocolDescriptor& d = *owners[i];
        EXPECT_EQ(d.name, expected[i].table) << i;
        EXPECT_EQ(d.protocolType, expected[i].type) << d.name;
        ASSERT_TRUE(d.host.makeOwner) << d.name;
        const auto owner = d.host.makeOwner(d.name, d.protocolType);
        EXPECT_EQ(owner->GetTableName(), expected[i].table);
        EXPECT_EQ(owner->GetProtocolType(), expected[i].type);
        EXPECT_TRUE(owner->IsAtDefaults());
        EXPECT_NE(owner->RootAddress(), nullptr) << d.name;
    }
}

// One row per member of the handler family, in ascending name order as the
// handler registry walks them: statistic ids, packet filters, what it sends
// of its interface requirements and where it departs from the frame.
TEST(RegistryTables, HandlerFamilyMembers)
{
    using F = EHostFilterStep;
    using T = EHostProtocolFacts;
    enum Requirements { kYes, kNo, kNoneSent };
    struct Member {
        const char* name;
        int32_t firstStat;
        int32_t statCount;
        std::vector<EHostFilterStep> filters;
        Requirements requirements;
        unsigned traits;
        const char* sharesFilterWith;
    };
    const std::vector<Member> expected = {
        {"BFD", 53, 7, {{F::kUdp, {3784, 3785, 4784}}}, kNo, 0, ""},
        {"BGP", 18, 3, {{F::kTcp, {179}}}, kYes, 0, ""},
        {"CFM", 60, 10, {}, kNo, 0, ""},
        {"EIGRP", 49, 4, {{F::kIp, {88}}}, kNo, 0, ""},
        {"ELMI", 96, 18, {}, kNo, 0, ""},
        {"IGMP", 42, 2, {{F::kIp, {2}}}, kYes, 0, ""},
        {"ISIS", 0, 18, {{F::kIsisSwitch, {}}, {F::kMac, {0x8870}}}, kYes, 0, ""},
        {"LACP", 70, 8, {}, kNoneSent, T::kNoRequirementRecord | T::kNoTableLink, ""},
        {"LDP", 31, 4, {{F::kUdp, {646}}, {F::kTcp, {646}}}, kYes, 0, ""},
        {"LISP", 0, 0, {{F::kUdp, {4342}}}, kNo, 0, ""},
        {"LSPOAM", 0, 0, {{F::kUdp, {3784, 4784, 3503}}}, kNo, 0, ""},
        {"MLD", 44, 2, {{F::kIp, {58}}}, kNoneSent, T::kNoRequirementRecord, ""},
        {"MPLS-TP", 93, 3, {}, kNo, 0, ""},
        {"OAM", 78, 15, {}, kNo, 0, ""},
        {"OSPF", 21, 3, {{F::kIp, {89}}}, kYes, 0, "OSPF3"},
        {"OSPF3", 39, 3, {{F::kIp, {89}}}, kNoneSent, T::kNoRequirementRecord, "OSPF"},
        {"OpenFlow", 0, 0, {}, kNo, 0, ""},
        {"PIMSM", 35, 4, {}, kNoneSent, T::kNoRequirementRecord | T::kNoPortValue, ""},
        {"RIP", 0, 0, {{F::kUdp, {520}}}, kYes, T::kNoRunningState, ""},
        {"RIPNG", 0, 0, {{F::kUdp, {521}}}, kYes, T::kNoRunningState, ""},
        {"RSVP", 24, 7, {{F::kIp, {46}}}, kYes, 0, ""},
        {"STP", 46, 3, {{F::kStpSwitch, {}}}, kNo, 0, ""},
        {"Static", 0, 0, {}, kNo, T::kNoRunningState | T::kNoPortValue, ""},
    };
    std::vector<const EProtocolDescriptor*> members;
    for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
        if (d.host.family) members.push_back(&d);
    }
    std::sort(members.begin(), members.end(),
              [](const EProtocolDescriptor* a, const EProtocolDescriptor* b) { return a->name < b->name; });
    ASSERT_EQ(members.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Member& m = expected[i];
        const EHostProtocolFacts& f = members[i]->host;
        ASSERT_EQ(members[i]->name, m.name);
        EXPECT_EQ(f.firstStat, m.firstStat) << m.name;
        EXPECT_EQ(f.statCount, m.statCount) << m.name;
        ASSERT_EQ(f.filters.size(), m.filters.size()) << m.name;
        for (size_t s = 0; s < m.filters.size(); ++s) {
            EXPECT_EQ(f.filters[s].kind, m.filters[s].kind) << m.name << " step " << s;
            EXPECT_EQ(f.filters[s].values, m.filters[s].values) << m.name << " step " << s;
        }
        const Requirements requirements = (f.traits & T::kNoRequirementRecord) != 0 ? kNoneSent
                                          : f.collector                            ? kYes
                                                                                   : kNo;
        EXPECT_EQ(requirements, m.requirements) << m.name;
        EXPECT_EQ(f.traits, m.traits) << m.name;
        EXPECT_EQ(f.sharesFilterWith, m.sharesFilterWith) << m.name;
    }
}

// The port's requirement report: BGP, RSVP-TE, IS-IS, OSPF, RIP, LDP and
// RIPng in this order; the multicast report IGMPv3 alone.
TEST(RegistryTables, RequirementReports)
{
    EXPECT_EQ(Names(EProtocolRegistry::InOrder(&EHostProtocolFacts::reportOrder)),
              (std::vector<std::string>{"BGP", "RSVP", "ISIS", "OSPF", "RIP", "LDP", "RIPNG"}));
    std::vector<std::string> multicast;
    for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
        if (d.host.multicastReport) multicast.push_back(d.name);
    }
    EXPECT_EQ(multicast, std::vector<std::string>{"IGMP"});
}

// The server kinds of interface link requests and the table each names.
TEST(RegistryTables, LinkRequestKindsAndTheirTables)
{
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {4, "BGP"},       {8, "OSPF"},      {16, "ISIS"},     {64, "RIP"},      {128, "IGMP"},
        {1024, "LDP"},    {2048, "RIPNG"},  {0x10000, "RSVP"}, {0x20000, "RSVP"}, {0x40000, "RSVP"},
    };
    std::vector<std::pair<int32_t, std::string>> bound;
    for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
        for (const EHostProtocolFacts::Binder& b : d.host.binders) {
            EXPECT_TRUE(b.bind) << d.name;
            bound.emplace_back(b.serverKind, d.name);
        }
    }
    std::sort(bound.begin(), bound.end());
    EXPECT_EQ(bound, expected);
}

// The port records a protocol answers, and the protocol the host runs
// itself on a port without a CPU of its own.
TEST(RegistryTables, PortRecordsAndTheHostsOwnProtocol)
{
    std::set<std::vector<std::string>> records;
    std::vector<std::string> hostRun;
    for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
        for (const EHostProtocolFacts::RecordHandler& r : d.host.records) records.insert({r.request, r.answer, d.name});
        if (d.host.hostRunsWithoutPortCpu) hostRun.push_back(d.name);
    }
    EXPECT_EQ(records, (std::set<std::vector<std::string>>{{"CreateRIPIPv4Filter", "CreateRIPIPv4FilterReturn", "RIP"},
                                                           {"GetIGMPServer", "GetIGMPServerReturn", "IGMP"}}));
    EXPECT_EQ(hostRun, std::vector<std::string>{"IGMP"});
}

// The statistics nodes of the in-process engines: IS-IS, OSPF, RSVP-TE,
// RIP.
TEST(RegistryTables, EngineStatisticsNodes)
{
    EXPECT_EQ(Names(EProtocolRegistry::InOrder(&EProtocolDescriptor::engineStatNode)),
              (std::vector<std::string>{"ISIS", "OSPF", "RSVP", "RIP"}));
}

// The 17 lists the port's global statistics report combines, in order, and
// the counters of events since the last report.
TEST(RegistryTables, GlobalStatisticsGroups)
{
    EXPECT_EQ(Names(EProtocolRegistry::InOrder(&EProtocolDescriptor::globalStatsOrder)),
              (std::vector<std::string>{"ISIS", "BGP", "OSPF", "RSVP", "LDP", "PIMSM", "OSPF3", "IGMP", "MLD", "STP",
                                        "EIGRP", "BFD", "CFM", "LACP", "OAM", "MPLS-TP", "ELMI"}));
    std::vector<std::pair<std::string, std::vector<int32_t>>> events;
    for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
        if (!d.globalEventStats.empty()) events.emplace_back(d.name, d.globalEventStats);
    }
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::vector<int32_t>>>{{"IGMP", {42, 43}},
                                                                                {"MLD", {44, 45}}}));
}

// Critical messages reach the CPF event log from the link-state engines'
// channels only.
TEST(RegistryTables, CpfEventLogChannels)
{
    std::vector<std::string> channels;
    for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
        if (EmProto_ETrace::IsCpfEventLogChannel(d.name)) channels.push_back(d.name);
    }
    EXPECT_EQ(channels, (std::vector<std::string>{"OSPF", "ISIS", "RSVP"}));
    EXPECT_FALSE(EmProto_ETrace::IsCpfEventLogChannel("EHAL"));
}

// The statistics path groups: ids, names and sizes, and the first match of
// a path in the order OSPF, IS-IS, RSVP-TE.
TEST(RegistryTables, StatisticsPathGroups)
{
    EXPECT_EQ(GetStatGroupName(1), "OSPF");
    EXPECT_EQ(GetStatGroupName(2), "ISIS");
    EXPECT_EQ(GetStatGroupName(3), "RSVP");
    EXPECT_EQ(GetStatGroupName(0), "Unknown");
    EXPECT_EQ(GetStatGroupSize(1), 47);
    EXPECT_EQ(GetStatGroupSize(2), 52);
    EXPECT_EQ(GetStatGroupSize(3), 49);
    EXPECT_EQ(GetStatGroupOfPath("Port1/OvRouter/ProtocolServer/ISIS/OSPF"), 1);
    EXPECT_EQ(GetStatGroupOfPath("Port1/OvRouter/ProtocolServer/RSVP/ISIS"), 2);
    EXPECT_EQ(GetStatGroupOfPath("Port1/OvRouter/ProtocolServer/RSVP"), 3);
    EXPECT_EQ(GetStatGroupOfPath("Port1/OvRouter/ProtocolServer/BGP"), 0);
}
