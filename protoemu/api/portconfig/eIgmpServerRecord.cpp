#include "eIgmpServerRecord.h"

#include "eConfigKeyNames.h"

namespace G = EmProto_ConfigKeys::Igmp;

namespace {

void Flag(EmProto_TlvBuffer& buffer, const int& keyId, bool value) { AppendTlvUInt32(buffer, keyId, value ? 1u : 0u); }
void Byte(EmProto_TlvBuffer& buffer, const int& keyId, uint8_t value) { AppendTlvUInt32(buffer, keyId, value); }

}  // namespace

void WriteIgmpServerRecord(EmProto_TlvBuffer& buffer, const IgmpServerSettings& server)
{
    ETlvRecordWriter record(buffer, G::IGMPServer);
    AppendTlvInt32(buffer, G::RequestGap, server.requestGap);
    AppendTlvInt32(buffer, G::RequestGapQuantum, server.requestGapQuantum);
    AppendTlvInt32(buffer, G::RequestGapCount, server.requestGapCount);
    AppendTlvInt32(buffer, G::MinHardwareGap, server.minHardwareGap);
    AppendTlvInt32(buffer, G::NumGroups, server.numGroups);
    AppendTlvInt32(buffer, G::TimePeriod, server.timePeriod);
    Flag(buffer, G::IsEnabled, server.isEnabled);
    Flag(buffer, G::LeaveOnStop, server.leaveOnStop);
    WriteIgmpHostRecords(buffer, server);
}

void WriteIgmpHostRecords(EmProto_TlvBuffer& buffer, const IgmpServerSettings& server)
{
    for (const auto& [id, host] : server.hosts) {
        ETlvRecordWriter record(buffer, G::IGMPHost);
        Byte(buffer, G::RouterAlert, host.routerAlert);
        Flag(buffer, G::HostEnabled, host.enabled);
        Byte(buffer, G::GQResponseMode, host.gqResponseMode);
        Byte(buffer, G::SQResponseMode, host.sqResponseMode);
        Byte(buffer, G::UPResponseMode, host.upResponseMode);
        Byte(buffer, G::SuppressReports, host.suppressReports);
        AppendTlvInt32(buffer, G::ReportFreq, host.reportFreq);
        AppendTlvInt32(buffer, G::Version, host.version);
        AppendTlvInt32(buffer, G::InterfaceId, host.interfaceId);
        Byte(buffer, G::RespToQueryImmediately, host.respToQueryImmediately);
        Byte(buffer, G::RespToQueries, host.respToQueries);
        AppendTlvInt32(buffer, G::MaxResponseTime, host.maxResponseTime);
        AppendTlvIPAddress(buffer, G::HostAddress, host.hostAddress);
        WriteIgmpGroupRangeRecords(buffer, host);
    }
}

void WriteIgmpGroupRangeRecords(EmProto_TlvBuffer& buffer, const IgmpHostSettings& host)
{
    for (const auto& [id, range] : host.groupRanges) {
        ETlvRecordWriter record(buffer, G::IGMPGroupRange);
        Flag(buffer, G::RangeEnabled, range.enabled);
        Byte(buffer, G::PackingFlag, range.packingFlag);
        AppendTlvIPAddress(buffer, G::GroupFrom, range.groupFrom);
        AppendTlvInt32(buffer, G::GroupCount, range.groupCount);
        AppendTlvInt32(buffer, G::IncrementStep, range.incrementStep);
        AppendTlvInt32(buffer, G::RecordsPerFrame, range.recordsPerFrame);
        AppendTlvInt32(buffer, G::SourcesPerRecord, range.sourcesPerRecord);
        AppendTlvInt32(buffer, G::SourceMode, range.sourceMode);
        Byte(buffer, G::UpdateRequired, range.updateRequired);
        WriteIgmpSourceRangeRecords(buffer, range);
    }
}

void WriteIgmpSourceRangeRecords(EmProto_TlvBuffer& buffer, const IgmpGroupRangeSettings& range)
{
    for (const auto& [id, source] : range.sourceRanges) {
        ETlvRecordWriter record(buffer, G::IGMPSourceRange);
        AppendTlvIPAddress(buffer, G::Start, source.start);
        AppendTlvInt32(buffer, G::Count, source.count);
    }
}
