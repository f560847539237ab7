// The "IGMPServer" record: a port's IGMPv3 emulation settings as the host
// asks for them with "GetIGMPServer". The server's scalar settings come
// first, then one "IGMPHost" record per host, each followed by its
// "IGMPGroupRange" records, each of those by its "IGMPSourceRange" records;
// children in ascending local-id order, no list records around them.
//
// The writer reads a plain view of the multicast configuration, which
// IgmpServerView fills from the IGMPv3 root.
#pragma once

#include <cstdint>
#include <map>

#include "eIPAddress.h"
#include "eTlvRecord.h"

class EIGMPv3Server;

struct IgmpSourceRangeSettings {
    EmProto_EIPAddress start;
    int32_t count = 0;
};

struct IgmpGroupRangeSettings {
    bool enabled = false;
    uint8_t packingFlag = 0;
    EmProto_EIPAddress groupFrom;
    int32_t groupCount = 0;
    int32_t incrementStep = 0;
    int32_t recordsPerFrame = 0;
    int32_t sourcesPerRecord = 0;
    int32_t sourceMode = 0;
    uint8_t updateRequired = 0;
    std::map<uint32_t, IgmpSourceRangeSettings> sourceRanges;  // by local id
};

struct IgmpHostSettings {
    uint8_t routerAlert = 0;
    bool enabled = false;
    uint8_t gqResponseMode = 0;
    uint8_t sqResponseMode = 0;
    uint8_t upResponseMode = 0;
    uint8_t suppressReports = 0;
    int32_t reportFreq = 0;
    int32_t version = 0;
    int32_t interfaceId = 0;  // the first id of the host's interface reference, 0 without one
    uint8_t respToQueryImmediately = 0;
    uint8_t respToQueries = 0;
    int32_t maxResponseTime = 0;
    EmProto_EIPAddress hostAddress;
    std::map<uint32_t, IgmpGroupRangeSettings> groupRanges;  // by local id
};

struct IgmpServerSettings {
    int32_t requestGap = 0;
    int32_t requestGapQuantum = 0;
    int32_t requestGapCount = 0;
    int32_t minHardwareGap = 0;
    int32_t numGroups = 0;
    int32_t timePeriod = 0;
    bool isEnabled = false;
    bool leaveOnStop = false;
    std::map<uint32_t, IgmpHostSettings> hosts;  // by local id
};

// The view of an IGMPv3 root: its settings, and its hosts, group ranges and
// source ranges of the IGMPv3 classes (entries of another class are
// skipped), each under its local id.
IgmpServerSettings IgmpServerView(const EIGMPv3Server& server);

// Appends one complete "IGMPServer" record.
void WriteIgmpServerRecord(EmProto_TlvBuffer& buffer, const EIGMPv3Server& server);
void WriteIgmpServerRecord(EmProto_TlvBuffer& buffer, const IgmpServerSettings& server);
void WriteIgmpHostRecords(EmProto_TlvBuffer& buffer, const IgmpServerSettings& server);
void WriteIgmpGroupRangeRecords(EmProto_TlvBuffer& buffer, const IgmpHostSettings& host);
void WriteIgmpSourceRangeRecords(EmProto_TlvBuffer& buffer, const IgmpGroupRangeSettings& range);
