// The library's boundary toward the port's host process: the function
// tables exchanged by InitProtocols, the 21 host callback slots, the
// entry points, and the port and client registries behind them.
//
// Words. The host's processor is 32-bit; there a table word, a record field
// and a function pointer are all 32 bits. A 64-bit build widens every table
// word and every entry-point and callback record field to the width of a
// pointer (HostWord); word and field indexes are the same in both builds.
// The host stand-in uses this same header.
#pragma once

#include <cstddef>
#include <cstdint>

using HostWord = uintptr_t;

namespace HostBoundary {

constexpr HostWord kCallbackMode = 0;
constexpr HostWord kPollMode = 1;
constexpr size_t kCallbackSlotCount = 21;
constexpr size_t kCallbackEntryCount = 20;
constexpr size_t kPollEntryCount = 25;
// Callback mode: slots in words 1..21, entry points from word 22.
constexpr size_t kFirstSlotWord = 1;
constexpr size_t kCallbackEntryWord = 22;
// Poll mode: entry points from word 2.
constexpr size_t kPollEntryWord = 2;
constexpr size_t kHostTableWords = kCallbackEntryWord + kCallbackEntryCount;  // 42

// Callback slots.
enum Slot : size_t {
    kSendMsgToClient = 0,
    kBroadcastMsgToClients = 1,
    kSendMsgToPortCPU_SM = 2,
    kCallHostInterfaceRequirements = 3,
    kCallHostGetConfigChunk = 7,
    kCallHostSendConfigChunk = 8,
    kSetIntegerStatValues = 9,
    kChangeIntegerStatValues = 10,
    kCallHostRegisterNames = 11,
    kRegisterStatGroups = 12,
    kEnableStatGroup = 13,
    kProtocolServerState = 14,
    kLogMsg = 15,
    kTransmitIPFrame = 16,
    kTransmitISOFrame = 17,
    kTransmitRawFrame = 18,
    kCallHostKeyNames = 19,
    kProcessIGMPMessage = 20,
};

// Entry-point indexes of callback mode (word 22 + index).
enum CallbackEntry : size_t {
    kCbShutdown = 0, kCbOpenPort, kCbClosePort, kCbTlvFromOvOS, kCbProcessGlobalTlv, kCbFreeTlvResult,
    kCbFreeGlobalTlvResult, kCbDownloadConfig, kCbSendConfigToPort, kCbSetupStatGroups, kCbRegisterClient,
    kCbUnregisterClient, kCbGlobalMessage, kCbRecvMsgFromMultiPortCPU, kCbSetupStatGroupsEx, kCbSetStatNames,
    kCbGetInterfaceRequirements, kCbGetIgmpInterfaceRequirements, kCbGetVersion, kCbDeliverToPort
};

// Entry-point indexes of poll mode (word 2 + index).
enum PollEntry : size_t {
    kPlShutdown = 0, kPlOpenPort, kPlClosePort, kPlTlvFromOvOS, kPlProcessGlobalTlv, kPlFreeTlvResult,
    kPlFreeGlobalTlvResult, kPlPollDownloadConfig, kPlGetConfigChunks, kPlFreeConfigChunks, kPlSetupStatGroups,
    kPlRegisterClient, kPlUnregisterClient, kPlGlobalMessage, kPlRecvMsgFromMultiPortCPU, kPlSetupStatGroupsEx,
    kPlSetStatNames, kPlGetInterfaceRequirements, kPlGetIgmpInterfaceRequirements, kPlGetVersion,
    kPlDeliverToPort, kPlGetKeyNames, kPlNoOp, kPlPollPort, kPlReleasePortOutput
};

// Signatures of the entry points as the host calls them.
using NoArgEntry = int (*)();
using RecordEntry = int (*)(HostWord* record);
using ClientRecordEntry = int (*)(HostWord clientHandle, HostWord* record);
using VersionEntry = const char* (*)();

// Signatures of the callbacks as the library calls them. Every record is an
// array of HostWord whose word 0 is the version 0.
using RecordCallback = int (*)(HostWord* record);
using FirstArgCallback = int (*)(HostWord first, HostWord* record);  // slots 0, 7, 8

}  // namespace HostBoundary

extern "C" {
// The three exports of libprotoemu.
int InitProtocols(HostWord* table);
int ProtocolCfgAPIVersion(void* record);
int CheckProtocolVersionCompatibility(void* a, void* b);
}
