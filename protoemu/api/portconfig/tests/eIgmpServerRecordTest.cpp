#include <gtest/gtest.h>

#include "TlvBytes.h"
#include "eConfigKeyNames.h"
#include "eIgmpServerRecord.h"

namespace G = EmProto_ConfigKeys::Igmp;

namespace {

Bytes Int(int key, uint32_t v)
{
    Bytes b;
    Put32(b, v);
    return Record(key, b);
}

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress address;
    EXPECT_TRUE(address.FromString(text));
    return address;
}

Bytes ServerScalars()
{
    return Cat({Int(G::RequestGap, 10), Int(G::RequestGapQuantum, 0), Int(G::RequestGapCount, 0),
                Int(G::MinHardwareGap, 0), Int(G::NumGroups, 0), Int(G::TimePeriod, 0), Int(G::IsEnabled, 1),
                Int(G::LeaveOnStop, 0)});
}

}  // namespace

TEST(IgmpServerRecord, ServerWithoutHostsIs104Bytes)
{
    RegisterConfigurationKeyNames();
    IgmpServerSettings server;
    server.requestGap = 10;
    server.isEnabled = true;
    EmProto_TlvBuffer buffer;
    WriteIgmpServerRecord(buffer, server);
    EXPECT_EQ(104u, buffer.size());
    EXPECT_EQ(Record(G::IGMPServer, ServerScalars()), buffer);
}

TEST(IgmpServerRecord, HostsGroupRangesAndSourcesNestInIdOrder)
{
    RegisterConfigurationKeyNames();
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

    const auto host = [](bool enabled, uint32_t interfaceId, const Bytes& address, int addressKey, Bytes children) {
        return Record(G::IGMPHost,
                      Cat({Int(G::RouterAlert, 0), Int(G::HostEnabled, enabled ? 1 : 0), Int(G::GQResponseMode, 0),
                           Int(G::SQResponseMode, 0), Int(G::UPResponseMode, 0), Int(G::SuppressReports, 0),
                           Int(G::ReportFreq, 0), Int(G::Version, 0), Int(G::InterfaceId, interfaceId),
                           Int(G::RespToQueryImmediately, 0), Int(G::RespToQueries, 0), Int(G::MaxResponseTime, 0),
                           Record(addressKey, address), children}));
    };
    const Bytes source = Record(G::IGMPSourceRange, Cat({Record(G::Start, {10, 9, 9, 9}), Int(G::Count, 2)}));
    const Bytes group = Record(G::IGMPGroupRange,
                               Cat({Int(G::RangeEnabled, 0), Int(G::PackingFlag, 0), Record(G::GroupFrom, {232, 1, 1, 1}),
                                    Int(G::GroupCount, 3), Int(G::IncrementStep, 0), Int(G::RecordsPerFrame, 0),
                                    Int(G::SourcesPerRecord, 0), Int(G::SourceMode, 0), Int(G::UpdateRequired, 1),
                                    source}));
    const Bytes v6 = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    const Bytes expected = Record(G::IGMPServer, Cat({ServerScalars(), host(true, 44, {10, 0, 0, 2}, G::HostAddress, group),
                                                      host(false, 0, v6, G::HostAddress, {})}));
    EXPECT_EQ(expected, buffer);
    EXPECT_EQ(G::HostEnabled, G::RangeEnabled);
}
