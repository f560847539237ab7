// OpenFlow::OpenFlowMessageHandler: one port's messages to and from the
// OpenFlow daemon (application 24 on the process-wide link to
// 127.0.0.1:3623, layouts in ov_wire_openflow.h). It numbers and frames
// every message a builder makes, dumps what it sent, and dispatches a
// received message to the handler of its code from a table of twenty.
//
// It reaches its port, its trace channel and the daemon link only through
// its owner (the port's OpenFlow send/receive thread), which may be absent:
// every builder then answers 1 and sends nothing.
//
// Threads: the builders run on the host threads that reach the protocol
// handler (configuration events, client commands, the start-time flush);
// received messages are dispatched on the link's thread. The sequence
// counter is atomic; nothing else is shared between messages.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "eFrameWriter.h"
#include "ov_wire_openflow.h"

class EmProto_ETrace;
class EmProto_EArchive;
class EmProto_EBlob;
class EmProto_EComponentId;
class MVConfigRange;
namespace EmProto_eHal {
class EmProto_EClientID;
}

namespace OpenFlow {

class ConfigOpenFlowDevice;
class ConfigOpenFlowInterface;
class ConfigOpenFlowSession;
class ConfigOpenFlowSwitch;
class ConfigOpenFlowSwitchOFChannel;
class ConfigOpenFlowSwitchAuxiliaryConnection;
class ConfigOpenFlowSwitchPort;
class ConfigOpenFlowSwitchTable;
class ConfigOpenFlowSwitchPacketIn;
class ConfigOpenFlowSwitchGroupFeature;
class ConfigOpenFlowSwitchHostRange;
class ESwitchHostSimulationLearnedInfoParam;
class ConfigOpenFlowFlowgridMatch;
class ConfigOpenFlowControllerTableFlowRange;
class ConfigOpenFlowGroup;
class ConfigOpenFlowMeter;
class ConfigOpenFlowControllerTable;
class SessionTriggerItem;
class EFlowStatTriggerAttribute;
class EFlowAggrStatTriggerAttribute;
class EPortStatTriggerAttribute;
class EVendorStatTriggerAttribute;
class EDescriptionStatTriggerAttribute;
class ETableStatTriggerAttribute;
class EQueueStatTriggerAttribute;
class EVendorMsgTriggerAttribute;
class EOpenFlowTopologyLearnedParam;
class EQueueConfigTriggerAttribute;
class ESwitchFlowLearnedInfoAttribute;
class EPortFeaturesTriggerAttribute;
class ERoleRequestTriggerAttribute;
class EAsyncConfStatsTriggerAttribute;
class ETableFeatureStatsTriggerAttribute;
class EGroupStatsTriggerAttribute;
class EGroupDescTriggerAttribute;
class EGroupFeatureStatTriggerAttribute;
class EMeterStatsTriggerAttribute;
class EMeterConfigStatsTriggerAttribute;
class EMeterFeatureStatsTriggerAttribute;
class ESwitchConfigTriggerAttribute;
class EPortFeatureModificationTriggerAttribute;
class EOpenFlowTableModMessageTriggerParam;
class EPacketOutTriggerAttribute;
struct LearnedRequestRow;

// The kinds of learned information the daemon returns, in the order of
// the subtypes they reach the client under (48 on).
enum class LearnedKind : uint8_t {
    kSession,
    kFlowStats,
    kAggregateStats,
    kPortStats,
    kVendorStats,
    kTopology,
    kDescriptionStats,
    kTableStats,
    kQueueStats,
    kQueueConfig,
    kSwitch,
    kSwitchFlow,
    kPortDescription,
    kMeterStats,
    kMeterConfig,
    kMeterFeatures,
    kTableFeatures,
    kAsyncConfig,
    kGroupStats,
    kGroupDescription,
    kGroupFeatures,
    kSwitchGroup,
    kSwitchTableFeatures,
    kHost,
    kSwitchMeter,
    kSwitchConfig,
};
inline constexpr int kLearnedKindCount = 26;

// What the message handler needs of the thread that owns it.
class OpenFlowMessageOwner {
public:
    virtual ~OpenFlowMessageOwner() = default;
    // The port number every frame carries in byte 1.
    virtual uint8_t GetPortNumber() const = 0;
    // The port's OpenFlow trace channel; null when there is none.
    virtual EmProto_ETrace* GetTrace() const = 0;
    // Hands a whole frame to the daemon link: true when the link took it
    // (written, or queued while it connects).
    virtual bool SendFrame(const uint8_t* frame, std::size_t length) = 0;
    // A learned-information reply's payload, from the client record on.
    virtual int ForwardLearned(LearnedKind, const uint8_t*, std::size_t) { return 0; }
};

class OpenFlowMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_OPENFLOW;
    // Control codes of the framework's control frame.
    static constexpr uint8_t kControlTraceLevel = 4;
    static constexpr uint8_t kControlClearStatistics = 7;
    // The level every sent message is dumped at, and received ones.
    static constexpr int kSentDumpLevel = 8;
    static constexpr int kReceivedDumpLevel = 7;
    // The level of the traces of received messages.
    static constexpr int kReceiveTraceLevel = 7;
    static constexpr std::size_t kDumpBytesPerLine = 100;

    // A handler of one daemon code: the frame and the offset of its
    // payload, whose length the header states and HandleDaemonMsg has
    // checked against the frame.
    using CodeHandler = int (OpenFlowMessageHandler::*)(const uint8_t* frame, std::size_t payloadOffset);

    // The message being dispatched: its header in host order and the
    // pointers the code handlers set for their reports; empty between
    // messages.
    struct CurrentMessage {
        const uint8_t* header = nullptr;
        ov_msg_hdr fields{};
        const uint8_t* payload[4] = {nullptr, nullptr, nullptr, nullptr};
    };

    explicit OpenFlowMessageHandler(OpenFlowMessageOwner* owner);
    virtual ~OpenFlowMessageHandler() = default;
    OpenFlowMessageHandler(const OpenFlowMessageHandler&) = delete;
    OpenFlowMessageHandler& operator=(const OpenFlowMessageHandler&) = delete;

    OpenFlowMessageOwner* GetOwner() const { return m_owner; }
    EmProto_ETrace* GetTrace() const;
    // The number the next message takes.
    uint16_t GetSequence() const { return m_sequence.load(std::memory_order_relaxed); }

    // A zero-filled message of the code and sub-code with `payloadLength`
    // payload bytes, for the port, numbered with the next sequence (used
    // up whether or not the message goes). A payload that cannot fit a
    // frame gives a failed writer.
    EmProto_eHal::EFrameWriter NewMessage(uint8_t code, uint8_t subCode, std::size_t payloadLength);
    // Hands the message to the link and dumps it under `name`: 0 when the
    // link took it, 11 when it did not or the message was built wrong, 1
    // without an owner.
    int Transmit(const char* name, EmProto_eHal::EFrameWriter& message);

    // The device, its interfaces and their sessions (codes 2, 3 and 4):
    // enable (1) and disable (2), and a session's configuration complete
    // (19). 0 sent, 11 refused by the link, 1 without an owner; a sub-code
    // without a message: 1 for a device, 4 for the others. Enabling a
    // device first writes its three files where the daemon reads them,
    // disabling it removes them.
    int SendDeviceMsg(const ConfigOpenFlowDevice& device, uint8_t subCode);
    int SendInterfaceMsg(const ConfigOpenFlowInterface& interface, uint8_t subCode);
    int SendSessionMsg(const ConfigOpenFlowSession& session, uint8_t subCode);

    // The port-card folder the device files go to, and the path of one of
    // them: "/var/of/<port>_<device>_<base name>" (the base name as EFile
    // makes it safe, 19 characters at most).
    static constexpr const char* kDeviceFileFolder = "/var/of";
    static constexpr unsigned kDeviceFileBaseName = 19;
    std::string DeviceFilePath(uint32_t deviceId, const std::string& fileName) const;
    // Every device file of the port ("<port>_" names), others' kept.
    static void RemovePortFiles(unsigned port);

    // The switch side (codes 7, 8, 11 to 14, 17 and 18): enable (1) and
    // disable (2), a switch's configuration complete (19), a port's set
    // link (16), a packet-in's start, stop and pause (24 to 26). 0 sent,
    // 11 refused, 1 without an owner (and for a host range outside a
    // switch port), 4 for a sub-code without a message, 10 for an archive
    // or a host list the message's lengths cannot carry (nothing sent).
    int SendSwitchMsg(const ConfigOpenFlowSwitch& sw, uint8_t subCode);
    int SendSwitchOFChannelMsg(const ConfigOpenFlowSwitchOFChannel& channel, uint8_t subCode);
    int SendSwitchAuxConnectionMsg(const ConfigOpenFlowSwitchAuxiliaryConnection& connection, uint8_t subCode);
    // Enable sends the archive of a copy without host ranges in chunks.
    int SendSwitchPortMsg(const ConfigOpenFlowSwitchPort& port, uint8_t subCode);
    int SendSwitchTableMsg(const ConfigOpenFlowSwitchTable& table, uint8_t subCode);
    int SendSwitchPacketInMsg(const ConfigOpenFlowSwitchPacketIn& packetIn, uint8_t subCode);
    int SendSwitchPacketInTriggerMsg(const ConfigOpenFlowSwitchPacketIn& packetIn, uint8_t subCode)
    {
        return SendSwitchPacketInMsg(packetIn, subCode);
    }
    int SendSwitchGroupFeatureMsg(const ConfigOpenFlowSwitchGroupFeature& feature, uint8_t subCode);
    int SendSwitchHostRangeMsg(const ConfigOpenFlowSwitchHostRange& hostRange, uint8_t subCode);
    // The clear (55): the switch that `path` (the trigger's) names.
    int SendSwitchHostPacketTrigger(const EmProto_EComponentId& path, uint8_t subCode);
    // The packet trigger (54) of the switch `path` names, for at most 255
    // host ranges.
    using HostRangeList = std::vector<const ConfigOpenFlowSwitchHostRange*>;
    int SendSwitchHostPacketTrigger(const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client,
                                    const HostRangeList& hostRanges, const MVConfigRange& ipv4Range,
                                    const MVConfigRange& macRange, uint32_t value,
                                    const ESwitchHostSimulationLearnedInfoParam& parameters, uint8_t subCode);

    // The controller side (codes 5, 10, 15 and 16): enable (1), disable
    // (2) and the add, delete and modify triggers (21 to 23 of a flow
    // range, 28 to 30 of a table flow range, 42 to 44 of a group, 46 to
    // 48 of a meter). A flow range or table flow range takes its triggers
    // only through its trigger builder; a group or meter takes every
    // sub-code of its code through either name. Results as above.
    int SendFlowRangeMsg(const ConfigOpenFlowFlowgridMatch& range, uint8_t subCode);
    int SendFlowRangeTriggerMsg(const ConfigOpenFlowFlowgridMatch& range, uint8_t kind);
    int SendTableFlowRangeMsg(const ConfigOpenFlowControllerTableFlowRange& range, uint8_t subCode);
    int SendTableFlowRangeTriggerMsg(const ConfigOpenFlowControllerTableFlowRange& range, uint8_t kind);
    int SendControllerGroupMsg(const ConfigOpenFlowGroup& group, uint8_t subCode);
    int SendControllerGroupTriggerMsg(const ConfigOpenFlowGroup& group, uint8_t subCode)
    {
        return SendControllerGroupMsg(group, subCode);
    }
    int SendControllerMeterMsg(const ConfigOpenFlowMeter& meter, uint8_t subCode);
    int SendControllerMeterTriggerMsg(const ConfigOpenFlowMeter& meter, uint8_t subCode)
    {
        return SendControllerMeterMsg(meter, subCode);
    }

    // The learned-information requests and triggers (code 3) about one
    // interface: its device and interface indexes, the client's record
    // where the request has one, the trigger's fields and the session
    // items, each request under its own sub-code. 0 sent, 11 refused, 1
    // without an owner or when a request that needs sessions has none
    // (its sequence number is used up all the same), 10 when the request
    // would pass 65535 bytes or a 16-bit length (nothing sent).
    using ClientID = EmProto_eHal::EmProto_EClientID;
    using SessionList = std::list<SessionTriggerItem>;
    int SendSessionLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client);
    int SendFlowStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                const SessionList& sessions, const EFlowStatTriggerAttribute& trigger);
    int SendAggregateStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                     const SessionList& sessions, const EFlowAggrStatTriggerAttribute& trigger);
    int SendPortStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                const SessionList& sessions, const EPortStatTriggerAttribute& trigger);
    int SendVendorStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                  const SessionList& sessions, const EVendorStatTriggerAttribute& trigger);
    int SendDescStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                const SessionList& sessions, const EDescriptionStatTriggerAttribute& trigger);
    int SendTableStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                 const SessionList& sessions, const ETableStatTriggerAttribute& trigger);
    int SendQueueStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                 const SessionList& sessions, const EQueueStatTriggerAttribute& trigger);
    int SendVendorMsgLearnedMsg(const ConfigOpenFlowInterface& interface, const SessionList& sessions,
                                const EVendorMsgTriggerAttribute& trigger);
    int SendTopologyLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                               const EOpenFlowTopologyLearnedParam& trigger);
    int SendQueueConfigLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                  const SessionList& sessions, const EQueueConfigTriggerAttribute& trigger);
    int SendSwitchLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client);
    int SendSwitchFlowLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                 const SessionList& sessions, const ESwitchFlowLearnedInfoAttribute& trigger);
    int SendPortDescriptionLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                      const SessionList& sessions, const EPortFeaturesTriggerAttribute& trigger);
    int SendBarrierRequestLearnedMsg(const ConfigOpenFlowInterface& interface, const SessionList& sessions);
    int SendRoleRequestTriggerMsg(const ConfigOpenFlowInterface& interface, const SessionList& sessions,
                                  const ERoleRequestTriggerAttribute& trigger);
    // 32 reads the configuration, 33 (the set flag on) sets it.
    int SendAsyncConfigTriggerLearnedInfoMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                             const SessionList& sessions,
                                             const EAsyncConfStatsTriggerAttribute& trigger);
    int SendTableFeaturesLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                    const SessionList& sessions, const ETableFeatureStatsTriggerAttribute& trigger);
    int SendGroupStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                 const SessionList& sessions, const EGroupStatsTriggerAttribute& trigger);
    int SendGroupDescLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                const SessionList& sessions, const EGroupDescTriggerAttribute& trigger);
    int SendGroupFeaturesLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                    const SessionList& sessions, const EGroupFeatureStatTriggerAttribute& trigger);
    int SendMeterStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                 const SessionList& sessions, const EMeterStatsTriggerAttribute& trigger);
    int SendMeterConfigLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                  const SessionList& sessions, const EMeterConfigStatsTriggerAttribute& trigger);
    int SendMeterFeaturesLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                    const SessionList& sessions, const EMeterFeatureStatsTriggerAttribute& trigger);
    int SendSwitchTableFeaturesLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                          const SessionList& sessions);
    int SendSwitchGroupLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                  const SessionList& sessions);
    int SendSwitchMeterLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                  const SessionList& sessions);
    int SendSwitchConfigLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                   const SessionList& sessions, const ESwitchConfigTriggerAttribute& trigger);
    // At most 2728 items a message; a refused batch does not stop the
    // next. The client is not sent.
    int SendPortModLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                              const SessionList& sessions, const EPortFeatureModificationTriggerAttribute& trigger);
    int SendTableModTrigger(const ConfigOpenFlowControllerTable& table,
                            const EOpenFlowTableModMessageTriggerParam& trigger);
    // The items and the trigger's archive as one text in pieces of at
    // most 65000 bytes; the first refused piece ends it. The client is not
    // sent.
    int SendPacketOutTriggerMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                const SessionList& sessions, const EPacketOutTriggerAttribute& trigger);
    // The controller table (code 9): 1 enable (a copy without its table
    // flow ranges, in pieces), 2 disable; any other type 4.
    int SendTableMsg(const ConfigOpenFlowControllerTable& table, int type);

    // An object's archive after its ID words in one message: the length
    // word at `lengthAt`, then the archive and 2 zero bytes; `fill` writes
    // what lies between the words and the length. 10, nothing sent, when
    // the archive and the message do not fit their 16-bit lengths.
    using IdWords = std::vector<uint32_t>;
    using Fill = void (*)(EmProto_eHal::EFieldWriter& payload, const void* object);
    int SendArchive(uint8_t code, uint8_t subCode, const char* name, const IdWords& words,
                    std::size_t lengthAt, const EmProto_EBlob& archive, Fill fill = nullptr,
                    const void* object = nullptr);
    // The archive in chunks of at most 65000 bytes after the ID words,
    // each with the total length at `totalAt` and its own length after
    // that. The first chunk the link refuses ends the run (the daemon
    // cannot rebuild an archive with a hole): 11; else 0; 1 for an empty
    // archive.
    int SendChunkedArchive(uint8_t code, uint8_t subCode, const char* name, const IdWords& words,
                           std::size_t totalAt, const EmProto_EBlob& archive);

    // The port message (code 1, no payload); 0 also when the link refuses
    // it, 1 without an owner.
    int SendPortMsg(uint8_t subCode);
    // The framework's control frame for the port, {1, port, 0x0008, 0, 0,
    // code, 0, 0, value, 0, 0}: sequence 0, not counted (OpenFlow sends the
    // trace level under code 4 and the clearing of the port's statistics
    // under code 7). 0, or 1 without an owner.
    int SendGlobalControlMsg(uint8_t code, uint8_t value);

    // One frame from the daemon: the link has converted the frame length
    // (bytes 2-3) to host order and read that many bytes after the first
    // 4; the message header is at `headerOffset`. A frame too short for
    // its header or for the payload length it states is dropped with the
    // result 14; otherwise the code's handler runs (codes of 20 or more:
    // code 0's) and the result is 0. 1 for a null frame.
    int HandleDaemonMsg(const uint8_t* frame, int headerOffset);
    const CurrentMessage& GetCurrentMessage() const { return m_current; }

    // Code 0 and the unknown codes: the level-7 trace of result 3.
    int HandleOpenFlowMsg(const uint8_t* frame, std::size_t payloadOffset);
    // Code 1: the level-7 trace of result 0.
    int HandlePortParametersMsg(const uint8_t* frame, std::size_t payloadOffset);
    // A code whose replies need nothing: 0, nothing traced.
    int HandleIgnoredMsg(const uint8_t* frame, std::size_t payloadOffset);
    // The replies of the object classes (codes 2 to 4 and 7 to 18): each
    // acknowledgement's payload length checked against the request it
    // echoes (2 when it differs) and the daemon's return code traced at
    // level 6; learned information dumped and forwarded to the owner
    // whatever its return code; 4 for a sub-code the class does not have.
    int HandleReplyMsg(const uint8_t* frame, std::size_t payloadOffset);
    // Code 6: the daemon's trace text (14) or bytes (15) at the level of
    // its option byte, 8 at most: 1 when the level is held back, 2 for an
    // empty one, 4 for another sub-code.
    int HandleTraceMsg(const uint8_t* frame, std::size_t payloadOffset);
    // The daemon's return code of a reply of `code`: the shared texts of 1
    // to 5, the class's own from 16.
    static const char* ReturnCodeText(uint8_t code, uint8_t returnCode);

    // "<name>:\n", then " %.2x" per byte, 100 to a line, each line ended
    // by "\n" (a length that fills its last line ends with one empty
    // line), traced once at the level; nothing for a length of 0 or a
    // level the channel holds back.
    void DumpMsg(const char* name, const uint8_t* bytes, std::size_t length, int level) const;
    static std::string DumpText(const char* name, const uint8_t* bytes, std::size_t length);

private:
    // One learned-information request of `row`: `extra` bytes of the
    // trigger's variable part lie before the items, `fill` writes the
    // trigger's fields.
    int SendRequest(const LearnedRequestRow& row, const ConfigOpenFlowInterface& interface, const ClientID* client,
                    const SessionList* sessions, std::size_t extra,
                    const std::function<void(EmProto_eHal::EFieldWriter&)>& fill);

    static const CodeHandler kCodeHandlers[OV_OPENFLOW_CODE_COUNT];

    OpenFlowMessageOwner* m_owner;      // not owned; may be null
    std::atomic<uint16_t> m_sequence{1};
    CurrentMessage m_current;           // touched by the link's thread only
};

}  // namespace OpenFlow
