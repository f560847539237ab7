// The "IGMPServer" record: its bytes from a view and from a port's IGMPv3
// root, and the answer to the host's "GetIGMPServer".
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "eIGMPv3Server.h"
#include "eIgmpServerRecord.h"
#include "eKeyNames.h"
#include "eMCGMProtocol.h"
#include "eProtocolDescriptor.h"
#include "testAddress.h"

namespace igmprecord {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::Ip;

// A record name's key id, as the writer numbers it.
int Key(const char* name)
{
    EmProto_TlvBuffer registered;
    WriteIgmpServerRecord(registered, IgmpServerSettings());
    return FindKeyId(name);
}

void Put32(Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

Bytes Record(const char* name, const Bytes& value)
{
    Bytes b;
    Put32(b, static_cast<uint32_t>(Key(name)));
    Put32(b, static_cast<uint32_t>(value.size()));
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

Bytes U32(const char* name, uint32_t v)
{
    Bytes value;
    Put32(value, v);
    return Record(name, value);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes ServerScalars(uint32_t gap, uint32_t quantum, uint32_t count, uint32_t minGap, uint32_t groups, uint32_t period,
                    bool enabled, bool leave)
{
    return Cat({U32("RequestGap", gap), U32("RequestGapQuantum", quantum), U32("RequestGapCount", count),
                U32("MinHardwareGap", minGap), U32("NumGroups", groups), U32("TimePeriod", period),
                U32("IsEnabled", enabled ? 1 : 0), U32("LeaveOnStop", leave ? 1 : 0)});
}

// An "IGMPHost" record whose bytes and words are all zero but those given.
Bytes HostRecord(bool enabled, uint32_t interfaceId, const Bytes& address, const Bytes& children)
{
    return Record("IGMPHost",
                  Cat({U32("RouterAlert", 0), U32("Enabled", enabled ? 1 : 0), U32("GQResponseMode", 0),
                       U32("SQResponseMode", 0), U32("UPResponseMode", 0), U32("SuppressReports", 0),
                       U32("ReportFreq", 0), U32("Version", 0), U32("InterfaceId", interfaceId),
                       U32("RespToQueryImmediately", 0), U32("RespToQueries", 0), U32("MaxResponseTime", 0),
                       Record("HostAddress", address), children}));
}

const Bytes kV6 = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};

// The settings of a host, set on an IGMPv3 host and expected in its record.
struct HostValues {
    bool routerAlert, enabled, gq, sq, up, suppress;
    uint32_t reportFreq, version, interfaceId;
    bool immediately, respToQueries;
    uint32_t maxResponseTime;
    const char* address;

    EIGMPv3Host Host() const
    {
        EIGMPv3Host h;
        h.SetRouterAlert(routerAlert);
        h.SetEnabled(enabled);
        h.SetGQResponseMode(gq);
        h.SetSQResponseMode(sq);
        h.SetUPResponseMode(up);
        h.SetSuppressReports(suppress);
        h.SetReportFreq(reportFreq);
        h.SetVersion(version);
        if (interfaceId != 0) h.SetInterfaceId(interfaceId);
        h.SetRespToQueryImmediately(immediately);
        h.SetRespToQueries(respToQueries);
        h.SetMaxResponseTime(maxResponseTime);
        h.SetHostAddress(Ip(address));
        return h;
    }
    Bytes Expected(const Bytes& addressBytes, const Bytes& children) const
    {
        return Record("IGMPHost",
                      Cat({U32("RouterAlert", routerAlert), U32("Enabled", enabled), U32("GQResponseMode", gq),
                           U32("SQResponseMode", sq), U32("UPResponseMode", up), U32("SuppressReports", suppress),
                           U32("ReportFreq", reportFreq), U32("Version", version), U32("InterfaceId", interfaceId),
                           U32("RespToQueryImmediately", immediately), U32("RespToQueries", respToQueries),
                           U32("MaxResponseTime", maxResponseTime), Record("HostAddress", addressBytes), children}));
    }
};

const HostValues kV4Host{true, true, true, false, true, true, 60, 3, 44, true, false, 10000, "10.0.0.2"};
const HostValues kV6Host{false, false, false, true, false, false, 125, 2, 0, false, true, 100, "2001:db8::5"};

void SetServer(EIGMPv3Server& root)
{
    root.SetRequestGap(10);
    root.SetRequestGapQuantum(2);
    root.SetRequestGapCount(4);
    root.SetMinHardwareGap(30);
    root.SetNumGroups(11);
    root.SetTimePeriod(12);
    root.SetEnabled(true);
    root.SetLeaveOnStop(true);
}

}  // namespace

TEST(IgmpServerRecord, ServerWithoutHostsIs104Bytes)
{
    IgmpServerSettings server;
    server.requestGap = 10;
    server.isEnabled = true;
    EmProto_TlvBuffer buffer;
    WriteIgmpServerRecord(buffer, server);
    EXPECT_EQ(104u, buffer.size());
    EXPECT_EQ(Record("IGMPServer", ServerScalars(10, 0, 0, 0, 0, 0, true, false)), buffer);
}

TEST(IgmpServerRecord, HostsGroupRangesAndSourcesNestInIdOrder)
{
    IgmpServerSettings server;
    server.requestGap = 10;
    server.isEnabled = true;
    IgmpHostSettings& later = server.hosts[9];
    later.hostAddress = Ip("2001:db8::5");
    IgmpHostSettings& first = server.hosts[2];
    first.enabled = true;
    first.interfaceId = 44;
    first.hostAddress = Ip("10.0.0.2");
    IgmpGroupRangeSettings& range = first.groupRanges[1];
    range.groupFrom = Ip("232.1.1.1");
    range.groupCount = 3;
    range.updateRequired = 1;
    range.sourceRanges[1] = {Ip("10.9.9.9"), 2};

    EmProto_TlvBuffer buffer;
    WriteIgmpServerRecord(buffer, server);

    const Bytes source = Record("IGMPSourceRange", Cat({Record("Start", {10, 9, 9, 9}), U32("Count", 2)}));
    const Bytes group = Record("IGMPGroupRange",
                               Cat({U32("Enabled", 0), U32("PackingFlag", 0), Record("GroupFrom", {232, 1, 1, 1}),
                                    U32("GroupCount", 3), U32("IncrementStep", 0), U32("RecordsPerFrame", 0),
                                    U32("SourcesPerRecord", 0), U32("SourceMode", 0), U32("UpdateRequired", 1),
                                    source}));
    const Bytes expected = Record("IGMPServer", Cat({ServerScalars(10, 0, 0, 0, 0, 0, true, false),
                                                     HostRecord(true, 44, {10, 0, 0, 2}, group),
                                                     HostRecord(false, 0, kV6, {})}));
    EXPECT_EQ(expected, buffer);
}

// A port's root: every setting of the server, its hosts (the later id
// made first), a host's group range and the range's source ranges (the
// later id made first) reach the record, in id order.
TEST(IgmpServerRecord, ThePortsRootIsWrittenWithItsHostsRangesAndSources)
{
    EIGMPv3Server root;
    SetServer(root);
    EIGMPv3Host v4 = kV4Host.Host();
    EIGMPv3GroupRange range;
    range.SetEnabled(true);
    range.SetPackingFlag(true);
    range.SetGroupFrom(Ip("232.1.1.1"));
    range.SetGroupCount(3);
    range.SetIncrementStep(2);
    range.SetRecordsPerFrame(7);
    range.SetSourcesPerRecord(9);
    range.SetSourceMode(1);
    range.SetUpdateRequired(true);
    EIGMPv3SourceRange far;
    far.SetStart(Ip("10.9.9.9"));
    far.SetCount(2);
    EIGMPv3SourceRange near;
    near.SetStart(Ip("10.8.8.8"));
    near.SetCount(5);
    range.GetSourceList().AddCopyWithID(6, far);
    range.GetSourceList().AddCopyWithID(3, near);
    v4.AddGroupRange(range);
    root.GetHostList().AddCopyWithID(9, kV6Host.Host());
    root.GetHostList().AddCopyWithID(2, v4);

    EmProto_TlvBuffer buffer;
    WriteIgmpServerRecord(buffer, root);

    const auto source = [](const Bytes& start, uint32_t count) {
        return Record("IGMPSourceRange", Cat({Record("Start", start), U32("Count", count)}));
    };
    const Bytes group = Record("IGMPGroupRange",
                               Cat({U32("Enabled", 1), U32("PackingFlag", 1), Record("GroupFrom", {232, 1, 1, 1}),
                                    U32("GroupCount", 3), U32("IncrementStep", 2), U32("RecordsPerFrame", 7),
                                    U32("SourcesPerRecord", 9), U32("SourceMode", 1), U32("UpdateRequired", 1),
                                    source({10, 8, 8, 8}, 5), source({10, 9, 9, 9}, 2)}));
    const Bytes expected =
        Record("IGMPServer", Cat({ServerScalars(10, 2, 4, 30, 11, 12, true, true),
                                  kV4Host.Expected({10, 0, 0, 2}, group), kV6Host.Expected(kV6, {})}));
    EXPECT_EQ(expected, buffer);
}

// The host's request: the descriptor's answer carries the record of the
// port's root; a port without the root's owner answers nothing.
TEST(IgmpServerRecord, GetIgmpServerIsAnsweredFromThePortsRoot)
{
    const EProtocolDescriptor* igmp = EProtocolRegistry::Find("IGMP");
    ASSERT_NE(igmp, nullptr);
    ASSERT_EQ(igmp->host.records.size(), 1u);
    const auto& answer = igmp->host.records[0];
    EXPECT_STREQ(answer.request, "GetIGMPServer");
    EXPECT_STREQ(answer.answer, "GetIGMPServerReturn");

    std::unique_ptr<ProtocolConfig::Owner> owner = igmp->host.makeOwner("IGMP", EIGMPv3Server::kProtocolType);
    EIGMPv3Server* root = EmProto_OwnedRoot<EIGMPv3Server>(owner.get());
    ASSERT_NE(root, nullptr);
    SetServer(*root);
    root->GetHostList().AddCopyWithID(1, kV6Host.Host());

    ETlvRecordReader request(0, nullptr);
    std::vector<uint8_t> reply;
    answer.write(request, reply, owner.get());
    EXPECT_EQ(reply, Record("IGMPServer", Cat({ServerScalars(10, 2, 4, 30, 11, 12, true, true),
                                                kV6Host.Expected(kV6, {})})));

    std::vector<uint8_t> none;
    answer.write(request, none, nullptr);
    EXPECT_TRUE(none.empty());
}

}  // namespace igmprecord
