// EAVBProtocolHandler: AVB (MSRP and MVRP) on one port of a CPF host. AVB
// runs in the outside daemon c_avbd; the handler joins the port to the
// process's one AVB link ("EAVBMultiNicSendRcvThread", 127.0.0.1:3624),
// keeps the daemon's trace level equal to its channel's, switches the
// port's AVB frame filter (MSRP and MVRP EtherTypes) and hands the daemon's
// frames to its adapter (EAVBOvOSSendRecvThread). The host's event-service
// requests go to the daemon unchanged through the base.
//
// Threads: start, stop and trace-level events come from the port's
// protocol server; HandleOvMsg comes on the link's thread under its
// handler-map lock. The adapter is made before the port registers and freed
// after it left, under a lock the link's frames take too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eDaemonHandlerKit.h"
#include "eProtocolHandler.h"
#include "ov_wire_avb.h"

class EAVBOvOSSendRecvThread;
class EAVBServer;
class EOvOSMultiNicSendRecvThread;
class EmProto_EStatList;

class EAVBProtocolHandler : public EProtocolHandler {
public:
    static constexpr const char* kProtocolName = "AVB";
    static constexpr const char* kDaemonName = "c_avbd";
    static constexpr const char* kDaemonHost = "127.0.0.1";
    static constexpr int kDaemonPort = OV_AVB_DAEMON_PORT;
    static constexpr const char* kThreadName = "EAVBMultiNicSendRcvThread";
    static constexpr int kCpfProtocolId = 12;

    explicit EAVBProtocolHandler(EPort* port);
    EAVBProtocolHandler(const EAVBProtocolHandler& other);
    EAVBProtocolHandler& operator=(const EAVBProtocolHandler&) = delete;
    ~EAVBProtocolHandler() override;

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return new EAVBProtocolHandler(*this); }
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == kProtocolName; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return true;
    }
    int SetTraceLevel(EEventData& event) override;
    std::string GetProtocolName() const override { return kProtocolName; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    int GetCpfProtocolId() override { return kCpfProtocolId; }

    bool IsStarted() const { return m_started; }
    // The flag alone, no stop sequence.
    void ClearStarted() { m_started = false; }
    EAVBServer* GetServer() const;
    EAVBOvOSSendRecvThread* GetAdapter() const { return m_adapter.Get(); }
    uint8_t PortIndex() const;
    // True when there was nothing to send or the frame went out.
    bool SendCurrentTraceLevel();

    static EOvOSMultiNicSendRecvThread* CurrentSendRecvThread();
    // Where the link connects: the daemon's setting (filed as "c_avbd"),
    // 127.0.0.1:3624 unless moved.
    static void SetDaemonAddress(const std::string& host, int port);
    static void ResetDaemonAddress();

private:
    void RunStop();

    EmProto_DaemonKit::ECodecSlot<EAVBOvOSSendRecvThread> m_adapter;  // made at Start, freed at Stop
    bool m_started = false;
};
