#include "eIgmpServerRecord.h"

#include "eIGMPv3Server.h"
#include "eKeyNames.h"

namespace {

// The key id of a record name: its place in the configuration key registry,
// which registers every name of this record at load. A unit's own tests run
// without the registry: the name is registered then, and the registry, when
// it runs later, finds the same id (ids never change once given).
int KeyId(const char* name)
{
    int id = FindKeyId(name);
    if (id < 0) RegisterKeyName(id, name);
    return id;
}

struct Keys {
    int server = KeyId("IGMPServer"), requestGap = KeyId("RequestGap"), requestGapQuantum = KeyId("RequestGapQuantum"),
        requestGapCount = KeyId("RequestGapCount"), minHardwareGap = KeyId("MinHardwareGap"),
        numGroups = KeyId("NumGroups"), timePeriod = KeyId("TimePeriod"), isEnabled = KeyId("IsEnabled"),
        leaveOnStop = KeyId("LeaveOnStop");
    int host = KeyId("IGMPHost"), routerAlert = KeyId("RouterAlert"), gqResponseMode = KeyId("GQResponseMode"),
        sqResponseMode = KeyId("SQResponseMode"), upResponseMode = KeyId("UPResponseMode"),
        suppressReports = KeyId("SuppressReports"), reportFreq = KeyId("ReportFreq"), version = KeyId("Version"),
        interfaceId = KeyId("InterfaceId"), respToQueryImmediately = KeyId("RespToQueryImmediately"),
        respToQueries = KeyId("RespToQueries"), maxResponseTime = KeyId("MaxResponseTime"),
        hostAddress = KeyId("HostAddress");
    // Hosts and group ranges share the one name.
    int enabled = KeyId("Enabled");
    int groupRange = KeyId("IGMPGroupRange"), packingFlag = KeyId("PackingFlag"), groupFrom = KeyId("GroupFrom"),
        groupCount = KeyId("GroupCount"), incrementStep = KeyId("IncrementStep"),
        recordsPerFrame = KeyId("RecordsPerFrame"), sourcesPerRecord = KeyId("SourcesPerRecord"),
        sourceMode = KeyId("SourceMode"), updateRequired = KeyId("UpdateRequired");
    int sourceRange = KeyId("IGMPSourceRange"), start = KeyId("Start"), count = KeyId("Count");
};

const Keys& K()
{
    static const Keys keys;
    return keys;
}

void Flag(EmProto_TlvBuffer& buffer, const int& keyId, bool value) { AppendTlvUInt32(buffer, keyId, value ? 1u : 0u); }
void Byte(EmProto_TlvBuffer& buffer, const int& keyId, uint8_t value) { AppendTlvUInt32(buffer, keyId, value); }
int32_t Signed(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

IgmpServerSettings IgmpServerView(const EIGMPv3Server& server)
{
    IgmpServerSettings view;
    view.requestGap = Signed(server.GetRequestGap());
    view.requestGapQuantum = Signed(server.GetRequestGapQuantum());
    view.requestGapCount = Signed(server.GetRequestGapCount());
    view.minHardwareGap = Signed(server.GetMinHardwareGap());
    view.numGroups = Signed(server.GetNumGroups());
    view.timePeriod = Signed(server.GetTimePeriod());
    view.isEnabled = server.IsEnabled();
    view.leaveOnStop = server.GetLeaveOnStop();
    const EMCGMHostList& hosts = server.GetHostList();
    for (auto h = hosts.Begin(); h != hosts.End(); ++h) {
        const auto* host = dynamic_cast<const EIGMPv3Host*>(hosts.GetItem(h));
        if (host == nullptr) continue;
        IgmpHostSettings& v = view.hosts[host->GetLocalId()];
        v.routerAlert = host->GetRouterAlert();
        v.enabled = host->IsEnabled();
        v.gqResponseMode = host->GetGQResponseMode();
        v.sqResponseMode = host->GetSQResponseMode();
        v.upResponseMode = host->GetUPResponseMode();
        v.suppressReports = host->GetSuppressReports();
        v.reportFreq = Signed(host->GetReportFreq());
        v.version = Signed(host->GetVersion());
        v.interfaceId = Signed(host->GetInterfaceId());
        v.respToQueryImmediately = host->GetRespToQueryImmediately();
        v.respToQueries = host->GetRespToQueries();
        v.maxResponseTime = Signed(host->GetMaxResponseTime());
        v.hostAddress = host->GetHostAddress();
        const EMCGMGroupRangeList& ranges = host->GetGroupRangeList();
        for (auto g = ranges.Begin(); g != ranges.End(); ++g) {
            const auto* range = dynamic_cast<const EIGMPv3GroupRange*>(ranges.GetItem(g));
            if (range == nullptr) continue;
            IgmpGroupRangeSettings& r = v.groupRanges[range->GetLocalId()];
            r.enabled = range->IsEnabled();
            r.packingFlag = range->GetPackingFlag();
            r.groupFrom = range->GetGroupFrom();
            r.groupCount = Signed(range->GetGroupCount());
            r.incrementStep = Signed(range->GetIncrementStep());
            r.recordsPerFrame = Signed(range->GetRecordsPerFrame());
            r.sourcesPerRecord = Signed(range->GetSourcesPerRecord());
            r.sourceMode = Signed(range->GetSourceMode());
            r.updateRequired = range->GetUpdateRequired();
            const EMCGMSourceRangeList& sources = range->GetSourceList();
            for (auto s = sources.Begin(); s != sources.End(); ++s) {
                const auto* source = dynamic_cast<const EIGMPv3SourceRange*>(sources.GetItem(s));
                if (source == nullptr) continue;
                r.sourceRanges[source->GetLocalId()] = {source->GetStart(), Signed(source->GetCount())};
            }
        }
    }
    return view;
}

void WriteIgmpServerRecord(EmProto_TlvBuffer& buffer, const EIGMPv3Server& server)
{
    WriteIgmpServerRecord(buffer, IgmpServerView(server));
}

void WriteIgmpServerRecord(EmProto_TlvBuffer& buffer, const IgmpServerSettings& server)
{
    const Keys& k = K();
    ETlvRecordWriter record(buffer, k.server);
    AppendTlvInt32(buffer, k.requestGap, server.requestGap);
    AppendTlvInt32(buffer, k.requestGapQuantum, server.requestGapQuantum);
    AppendTlvInt32(buffer, k.requestGapCount, server.requestGapCount);
    AppendTlvInt32(buffer, k.minHardwareGap, server.minHardwareGap);
    AppendTlvInt32(buffer, k.numGroups, server.numGroups);
    AppendTlvInt32(buffer, k.timePeriod, server.timePeriod);
    Flag(buffer, k.isEnabled, server.isEnabled);
    Flag(buffer, k.leaveOnStop, server.leaveOnStop);
    WriteIgmpHostRecords(buffer, server);
}

void WriteIgmpHostRecords(EmProto_TlvBuffer& buffer, const IgmpServerSettings& server)
{
    const Keys& k = K();
    for (const auto& [id, host] : server.hosts) {
        ETlvRecordWriter record(buffer, k.host);
        Byte(buffer, k.routerAlert, host.routerAlert);
        Flag(buffer, k.enabled, host.enabled);
        Byte(buffer, k.gqResponseMode, host.gqResponseMode);
        Byte(buffer, k.sqResponseMode, host.sqResponseMode);
        Byte(buffer, k.upResponseMode, host.upResponseMode);
        Byte(buffer, k.suppressReports, host.suppressReports);
        AppendTlvInt32(buffer, k.reportFreq, host.reportFreq);
        AppendTlvInt32(buffer, k.version, host.version);
        AppendTlvInt32(buffer, k.interfaceId, host.interfaceId);
        Byte(buffer, k.respToQueryImmediately, host.respToQueryImmediately);
        Byte(buffer, k.respToQueries, host.respToQueries);
        AppendTlvInt32(buffer, k.maxResponseTime, host.maxResponseTime);
        AppendTlvIPAddress(buffer, k.hostAddress, host.hostAddress);
        WriteIgmpGroupRangeRecords(buffer, host);
    }
}

void WriteIgmpGroupRangeRecords(EmProto_TlvBuffer& buffer, const IgmpHostSettings& host)
{
    const Keys& k = K();
    for (const auto& [id, range] : host.groupRanges) {
        ETlvRecordWriter record(buffer, k.groupRange);
        Flag(buffer, k.enabled, range.enabled);
        Byte(buffer, k.packingFlag, range.packingFlag);
        AppendTlvIPAddress(buffer, k.groupFrom, range.groupFrom);
        AppendTlvInt32(buffer, k.groupCount, range.groupCount);
        AppendTlvInt32(buffer, k.incrementStep, range.incrementStep);
        AppendTlvInt32(buffer, k.recordsPerFrame, range.recordsPerFrame);
        AppendTlvInt32(buffer, k.sourcesPerRecord, range.sourcesPerRecord);
        AppendTlvInt32(buffer, k.sourceMode, range.sourceMode);
        Byte(buffer, k.updateRequired, range.updateRequired);
        WriteIgmpSourceRangeRecords(buffer, range);
    }
}

void WriteIgmpSourceRangeRecords(EmProto_TlvBuffer& buffer, const IgmpGroupRangeSettings& range)
{
    const Keys& k = K();
    for (const auto& [id, source] : range.sourceRanges) {
        ETlvRecordWriter record(buffer, k.sourceRange);
        AppendTlvIPAddress(buffer, k.start, source.start);
        AppendTlvInt32(buffer, k.count, source.count);
    }
}
