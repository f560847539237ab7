// EAVBProtocolHandler: AVB (MSRP and MVRP) on one port of a CPF host. AVB
// runs in the outside daemon c_avbd; the handler joins the port to the
// process's one AVB link ("EAVBMultiNicSendRcvThread", 127.0.0.1:3624),
// keeps the daemon's trace level equal to its channel's (a control frame
// for the port), switches the port's AVB frame filter (MSRP and MVRP
// EtherTypes) and has the codec (eAVBDaemonCodec.h) read the daemon's
// frames with its channel and port. The host's event-service requests go to
// the daemon unchanged through the base.
//
// The link, start and stop, the restart and the slot of the joined link are
// the daemon kit's.
//
// Threads: start, stop and trace-level events come from the port's
// protocol server; HandleOvMsg comes on the link's thread under its
// handler-map lock. The joined link is held before the port registers and
// let go after it left, under a lock the link's frames take too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eAVBDaemonCodec.h"
#include "eDaemonHandler.h"
#include "eFilterManager.h"
#include "eTrace.h"
#include "ov_wire_avb.h"

class EAVBServer;

class EAVBProtocolHandler;
using EAVBHandlerKit = EmProto_DaemonKit::EDaemonHandler<EAVBProtocolHandler, EmProto_DaemonKit::JoinedLink>;

class EAVBProtocolHandler : public EAVBHandlerKit {
public:
    static constexpr const char* kProtocolName = "AVB";
    static constexpr int kCpfProtocolId = 12;

    // A refused registration leaves the handler without a link, and the
    // first trace-level send fails; the port runs all the same.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = kProtocolName,
        .threadName = "EAVBMultiNicSendRcvThread",
        .daemonName = "c_avbd",
        .daemonPort = OV_AVB_DAEMON_PORT,
        .cpfProtocolId = kCpfProtocolId,
        .filterSwitch = &EFilterManagerBase::EnableAVB,
        .noCodec = 0,
        .codecBeforeRegister = true,
        .startsWithoutLink = true,
        .started = {{kTraceAnnounce, "AVB Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "AVB Protocol Handler Stopped\n"}};

    explicit EAVBProtocolHandler(EPort* port) : EAVBHandlerKit(port, nullptr) {}
    EAVBProtocolHandler(const EAVBProtocolHandler& other) = default;
    EAVBProtocolHandler& operator=(const EAVBProtocolHandler&) = delete;
    // Off the link before its own members go (see Depart).
    ~EAVBProtocolHandler() override { Depart(); }

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return true;
    }
    int SetTraceLevel(EEventData& event) override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;

    EAVBServer* GetServer() const;
    uint8_t PortIndex() const;
    // True when there was nothing to send or the frame went out.
    bool SendCurrentTraceLevel();
    // The set-trace-level control frame (code 4) for the port; false
    // without a link or when it was not sent.
    bool SendTraceLevel(uint8_t level);

protected:
    bool ReadyToStart() override { return GetServer() != nullptr; }
    // The daemon's trace level equal to the channel's; a level that did
    // not go out is traced and fails nothing.
    bool Push() override;
};
