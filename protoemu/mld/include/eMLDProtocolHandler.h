// EMLDProtocolHandler: MLD (RFC 3810) on one port. MLD runs in the outside
// daemon mldd ("c_mldd" on a CPF port); the handler gives the daemon the
// port's MLD configuration when it starts, one message per added, removed,
// enabled or disabled host, group range or querier afterwards, the client
// commands that ask for a source-list update or a querier's learned
// information, and the port's trace level. The daemon's frames for the port
// go to the codec; its learned information to the client or, on a CPF
// port, into the table "learntInfo". On a CPF port ICMPv6 (IP protocol 58)
// is in the port's packet filter while it runs.
//
// All ports share one link to the daemon ("MLDMultiNicSendRcvThread"), made
// by the first start and deleted by the last stop; the last port to leave
// restarts the daemon through its scripts, under the link's lock.
//
// Threads: start, stop, configuration events, client commands and trace
// levels come from the port's protocol server one at a time; HandleOvMsg
// comes on the link's thread. The codec pointer is the only field both
// reach: its lock guards its replacement against the link thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eDaemonHandlerKit.h"
#include "eMLDMessageHandler.h"
#include "eProtocolHandler.h"

class EFilterManagerBase;
class EOvOSMultiNicSendRecvThread;
class EMLDServer;
class EmProto_EStatList;

class EMLDProtocolHandler : public EProtocolHandler {
public:
    static constexpr const char* kProtocolName = "MLD";
    static constexpr const char* kDaemonName = "mldd";
    static constexpr const char* kCpfDaemonName = "c_mldd";
    static constexpr const char* kDaemonHost = "127.0.0.1";
    static constexpr int kDaemonPort = 3612;
    static constexpr const char* kThreadName = "MLDMultiNicSendRcvThread";
    static constexpr int kCpfProtocolId = 7;
    // MLD messages are ICMPv6 (RFC 3810 section 5).
    static constexpr uint8_t kIpProtocolIcmpv6 = 58;
    static constexpr int32_t kStatFramesSent = 44;
    static constexpr int32_t kStatFramesReceived = 45;

    // The client commands (type, subtype).
    enum ClientCommand : uint32_t {
        kClientSourceList = 17,
        kClientLearnedInfo = 37,
        kClientEnable = 57,
        kClientLearnedInfoBlob = 101,
    };
    static constexpr uint32_t kClientSubType = 4;
    static constexpr uint32_t kClientBlobSubType = 1;
    // A learned answer forwarded to the client.
    static constexpr uint32_t kLearnedReplyType = 5;
    static constexpr uint32_t kLearnedReplySubType = 16;

    EMLDProtocolHandler(EPort* port, EmProto_EStatList* statistics);
    EMLDProtocolHandler(const EMLDProtocolHandler&) = delete;
    EMLDProtocolHandler& operator=(const EMLDProtocolHandler&) = delete;
    ~EMLDProtocolHandler() override;

    // MLD receives no packets in the library.
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override;
    // Joins the link and sends the whole configuration; when either fails
    // the handler leaves the link again and stays stopped.
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == kProtocolName; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // Enable, disable, add and remove (true); any other command sends
    // nothing (false).
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    std::string GetProtocolName() const override { return kProtocolName; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override;
    int GetCpfProtocolId() override { return kCpfProtocolId; }

    // The port's MLD configuration; null without a port or root.
    EMLDServer* GetServer() const;
    bool IsStarted() const { return m_started; }
    EMLDMessageHandler* GetMessageHandler() const { return m_messages.Get(); }

    // Establish, flush, the configuration, start; true when all went out.
    bool SendConfiguration(const EMLDServer& server);
    // Action kActionAdd or kActionDelete for each path.
    void AddOrDeleteComponents(const EmProto_EMultiComponentId& ids, int action);
    void EnableDisableComponents(const EmProto_EMultiComponentId& ids, bool enable);
    bool HandleSourceRangeUpdate(const EmProto_EComponentId& path);
    // -1 without a server or querier at the path, 0 when refused.
    int RequestLearnedInfo(const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client);
    // mldd's answer to a learned-information request: the client's record,
    // then the answer. Always 1.
    int HandleLearnedInfo(const uint8_t* buffer, int length);

    static void SetMldPortFilters(EFilterManagerBase* filters);
    static void ClearMldPortFilters(EFilterManagerBase* filters);

    // The process-wide link (null when no port runs MLD).
    static EOvOSMultiNicSendRecvThread* CurrentSendRecvThread();
    // Where the link connects: 127.0.0.1:3612 unless the host (--daemon
    // mldd=PORT) or a test moves it.
    static void SetDaemonAddress(const std::string& host, int port);

private:
    EOvOSMultiNicSendRecvThread* GetSendRecvThreadInstance();
    void DestroySendRecvThreadInstance();
    void ResetStatistics();
    bool IsCpfPort() const;

    EmProto_DaemonKit::ECodecSlot<EMLDMessageHandler> m_messages;  // made at Start, freed at Stop
    EmProto_EStatList* m_statistics = nullptr;       // the port's global MLD list; not owned
    bool m_started = false;
};
