// LACP::ELACPProtocolHandler: LACP (IEEE 802.1AX) on one port. The protocol
// runs in the outside daemon lacpd ("c_lacpd" in CPF mode); the handler
// binds the port to the process-wide link to it (127.0.0.1:3617,
// application 18), pushes the port's links when it starts, turns
// configuration events and link triggers into link messages, forwards
// learned-information requests and their answers, sets the daemon's trace
// level and keeps the port's LACP statistics (70 to 77).
//
// Process-wide: one link for all ports, made by the first start and
// deleted by the last stop, which restarts the package that was loaded.
// The adapter slot's lock guards the adapter against the link's thread; it
// is made at start and freed at stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eDaemonHandlerKit.h"
#include "eLACPOvOSSendRecvThread.h"
#include "eProtocolHandler.h"

class EOvOSMultiNicSendRecvThread;
class EmProto_EStatList;

namespace LACP {

class ConfigLACPServer;

class ELACPProtocolHandler : public EProtocolHandler {
public:
    static constexpr const char* kDaemonName = "lacpd";
    static constexpr const char* kCpfDaemonName = "c_lacpd";
    static constexpr int kDaemonPort = 3617;
    static constexpr const char* kThreadName = "LACPMultiNicSendRcvThread";
    static constexpr int32_t kFirstStat = 70;
    static constexpr int32_t kLastStat = 77;
    static constexpr int kCpfProtocolId = 10;
    static constexpr uint32_t kLearnedRequest = 45;
    static constexpr uint32_t kClientSubType = 4;
    static constexpr uint32_t kLearnedType = 5;
    static constexpr uint32_t kLearnedSubType = 23;
    // The kinds of SetStatValue.
    enum StatKind : uint32_t { kStatSet = 0, kStatDecrement = 1, kStatIncrement = 2 };

    ELACPProtocolHandler(EPort* port, EmProto_EStatList* stats);
    ~ELACPProtocolHandler() override;
    ELACPProtocolHandler& operator=(const ELACPProtocolHandler&) = delete;

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override;
    // Joins the link and flushes the links; when either fails the handler
    // leaves the link again and stays stopped.
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == "LACP"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    std::string GetProtocolName() const override { return "LACP"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override;
    int GetCpfProtocolId() override { return kCpfProtocolId; }
    virtual void ClearStarted() { m_started = false; }

    ConfigLACPServer* GetServer() const;
    bool IsStarted() const { return m_started; }
    LACPOvOSSendRecvThread* GetAdapter() const { return m_adapter.Get(); }
    EmProto_EStatList* GetStatList() const { return m_stats; }
    uint32_t GetLastEnabledLink() const { return m_lastEnabledLink; }
    void SetLastEnabledLink(uint32_t id) { m_lastEnabledLink = id; }

    // The learned information of a reply: the client record, then what goes
    // to that client as it is. Shorter than the record: dropped (2).
    int SendLearnedToClient(const uint8_t* payload, std::size_t length);
    // "<title> (<path>) Returned <code> (<text>)\n" at level 6 for a code
    // that is not 0.
    void ReportLinkResult(const std::string& title, const ConfigLACPLink& link, int code);
    // "<label> Returned <code> (<text>)\n".
    void ReportResult(const std::string& label, int code, int level);

    static EOvOSMultiNicSendRecvThread* CurrentSendRecvThread();
    // Where the link connects: the daemon's setting (EDaemonAddress, filed
    // as "lacpd"), 127.0.0.1:3617 unless moved.
    static void SetDaemonAddress(const std::string& host, int port);
    // The package a port's last stop restarts: the one its mode loaded.
    std::string DaemonPackage() const;

private:
    ELACPProtocolHandler(const ELACPProtocolHandler& other);
    void ResetStatistics();

    EmProto_DaemonKit::ECodecSlot<LACPOvOSSendRecvThread> m_adapter;  // made at Start, freed at Stop
    bool m_started = false;
    EmProto_EStatList* m_stats;       // not owned; may be null
    uint32_t m_lastEnabledLink = 0;  // 0 after a stop
};

}  // namespace LACP
