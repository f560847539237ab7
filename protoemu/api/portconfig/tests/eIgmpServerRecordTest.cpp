#include <gtest/gtest.h>

#include "PortConfigTestSupport.h"
#include "TlvBytes.h"
#include "eConfigKeyNames.h"
#include "eIgmpServerRecord.h"

namespace G = EmProto_ConfigKeys::Igmp;

namespace {

Bytes ServerScalars()
{
    return Cat({U32(G::RequestGap, 10), U32(G::RequestGapQuantum, 0), U32(G::RequestGapCount, 0),
                U32(G::MinHardwareGap, 0), U32(G::NumGroups, 0), U32(G::TimePeriod, 0), U32(G::IsEnabled, 1),
                U32(G::LeaveOnStop, 0)});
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
                      Cat({U32(G::RouterAlert, 0), U32(G::HostEnabled, enabled ? 1 : 0), U32(G::GQResponseMode, 0),
                           U32(G::SQResponseMode, 0), U32(G::UPResponseMode, 0), U32(G::SuppressReports, 0),
                           U32(G::ReportFreq, 0), U32(G::Version, 0), U32(G::InterfaceId, interfaceId),
                           U32(G::RespToQueryImmediately, 0), U32(G::RespToQueries, 0), U32(G::MaxResponseTime, 0),
                           Record(addressKey, address), children}));
    };
    const Bytes source = Record(G::IGMPSourceRange, Cat({Record(G::Start, {10, 9, 9, 9}), U32(G::Count, 2)}));
    const Bytes group = Record(G::IGMPGroupRange,
                               Cat({U32(G::RangeEnabled, 0), U32(G::PackingFlag, 0),
                                    Record(G::GroupFrom, {232, 1, 1, 1}), U32(G::GroupCount, 3),
                                    U32(G::IncrementStep, 0), U32(G::RecordsPerFrame, 0), U32(G::SourcesPerRecord, 0),
                                    U32(G::SourceMode, 0), U32(G::UpdateRequired, 1), source}));
    const Bytes v6 = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    const Bytes expected = Record(G::IGMPServer, Cat({ServerScalars(), host(true, 44, {10, 0, 0, 2}, G::HostAddress, group),
                                                      host(false, 0, v6, G::HostAddress, {})}));
    EXPECT_EQ(expected, buffer);
    EXPECT_EQ(G::HostEnabled, G::RangeEnabled);
}
