// EPIMSMProtocolHandler: PIM-SM on one port. PIM-SM runs in the outside
// daemon pimd ("c_pimd" on a CPF port); the handler gives the daemon the
// port's enabled configuration when it starts (port parameters, the source
// filter list, then every enabled router depth first), one enable or
// disable per object of each applied configuration event, the client
// requests for learned interface MDT and C-RP information, and the port's
// trace level. It keeps the learned join and register states of the ranges
// that track them, which the daemon's reports update and clients read in
// pages of at most 300 words.
//
// All ports share one link to the daemon (EPIMSMOvOSSendRecvThread,
// "PIMSMMULTINICSendRcvThread"), made by the first start and deleted by the
// last stop, which restarts the daemon through its scripts: the link, start
// and stop, the restart and the statistics zeroed are the daemon kit's.
//
// Threads and locks: start, stop, configuration events, client commands and
// trace levels come from the port's protocol server one at a time; daemon
// frames, statistics and learned answers come on the link's thread, which
// holds its handler-map lock while it decodes a frame. The learned-state
// lock guards the learned records on both sides and is taken after the
// link's map lock, never before it. The codec slot's lock guards the
// codec's replacement against the link thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eDaemonClientCommands.h"
#include "eDaemonCodecHandler.h"
#include "eDaemonFactsRow.h"
#include "eDaemonObjectSwitch.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "ePIMSMBitMatrix.h"
#include "ePIMSMOvOSMessageHandler.h"
#include "ePIMSMOvOSSendRecvThread.h"
#include "ePIMSMRange.h"
#include "ePortable.h"

class EmProto_EStatList;

namespace EmProto_eHal {
class OvOSSendRecvThread;
}

namespace ePIMSM {

class EPIMSMServer;
class EPIMSMRouter;
class EPIMSMInterface;
class EPIMSMMulticastGroupRange;
class EPIMSMRegisterRange;
class EPIMSMAssertRange;
class EPIMSMDataMDTRange;
class EPIMSMCRPRange;

// What the handler learned of one tracking range: its source and group
// block, and one bit per (source, group) pair.
struct EPIMSMLearnedRecord {
    EPIMSMRange range{EPIMSMRange::kTypeRegister};
    EPIMSMBitMatrix states;
};

class EPIMSMProtocolHandler;
using EPIMSMHandlerKit = EmProto_DaemonKit::EDaemonCodecHandler<EPIMSMProtocolHandler, EPIMSMOvOSMessageHandler>;

class EPIMSMProtocolHandler : public EPIMSMHandlerKit {
public:
    static constexpr const char* kProtocolName = "PIMSM";
    static constexpr int kCpfProtocolId = 9;
    static constexpr int32_t kStatRoutersConfigured = 35;
    static constexpr int32_t kStatRoutersRunning = 36;
    static constexpr int32_t kStatNeighborsLearned = 37;
    static constexpr int32_t kStatSessionFlaps = 38;

    // Client commands (protocol message types), all with subtype 4.
    enum ClientCommand : uint32_t {
        kClientJoinStates = 18,
        kClientRegisterStates = 25,
        kClientInterfaceMdt = 32,
        kClientInterfaceCrp = 50,
        kClientEnable = 57,
    };
    // The answers: type 5 with these subtypes.
    static constexpr uint32_t kReplyType = 5;
    static constexpr uint32_t kReplyStatePage = 5;
    static constexpr uint32_t kReplyInterfaceMdt = 11;
    static constexpr uint32_t kReplyInterfaceCrp = 22;
    static constexpr uint32_t kPageWords = 300;

    // The codec exists before the link may hand the port a frame; the
    // "Failed to Flush" line is the push's own, for a port without its
    // root fails the push without it.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts = EmProto_DaemonKit::RowFacts(
        {kProtocolName, "PIMSMMULTINICSendRcvThread", "pimd", 3610, "c_pimd", kCpfProtocolId, kStatRoutersConfigured,
         kStatSessionFlaps, kRcNullPtr},
        {{{2, EPIMSMOvOSSendRecvThread::kStartFailed}, {1, "Error Sending Configuration to OvOS PIMD\n"}},
         {{1, "Error Sending Configuration to OvOS PIMD\n"}},
         {{5, "PIMSM Protocol Handler Started\n"}},
         {5, "PIMSM Protocol Handler Stopped\n"}},
        true);
    // The trace level goes to pimd through the kit, while the link runs.
    using TraceEvent = EEventDataPIMSM;
    static constexpr EmProto_DaemonKit::TraceLevelRules kTraceRules{
        .resultLevel = kTraceInfo, .text = [](int code) { return ReturnCodeTexts().Text(code); }};
    static constexpr bool kTraceNeedsLink = true;
    // The link of PIM-SM's own class.
    static EOvOSMultiNicSendRecvThread* MakeLink();

    EPIMSMProtocolHandler(EPort* port, EmProto_EStatList* statistics) : EPIMSMHandlerKit(port, statistics) {}
    // The same port, listeners, channel and statistics list; nothing learned.
    EPIMSMProtocolHandler(const EPIMSMProtocolHandler& other) : EPIMSMHandlerKit(other) {}
    EPIMSMProtocolHandler& operator=(const EPIMSMProtocolHandler&) = delete;
    // Off the link before its own members go (see Depart).
    ~EPIMSMProtocolHandler() override { Depart(); }

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    // A daemon frame as the link hands it over (its frame length in host
    // order); the result of HandleDaemonFrame.
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    void SetStatValue(uint32_t, uint32_t statId, uint32_t value) override
    {
        EmProto_DaemonKit::ApplyStatValue(GetStatList(), EmProto_DaemonKit::kStatSet, statId, value);
    }

    // The `size` bytes of one frame, its frame length in host order: 14 for
    // another application, 15 when the length is not what arrived, else
    // the codec's result (1 before the codec exists); non-zero results are
    // traced as "HandleOvMsg".
    int HandleDaemonFrame(const uint8_t* frame, std::size_t size);

    EPIMSMServer* GetServer() const;
    EPIMSMOvOSMessageHandler* GetMessageHandler() const { return m_codec.Get(); }
    // A codec over another link in place of the thread's (tests and fuzz
    // targets that record or drop what is sent).
    void InstallMessageHandler(std::unique_ptr<EPIMSMOvOSMessageHandler> messages);
    uint8_t GetPortNumber() const;

    // "<label> Returned <code> (<text>)\n" and the form with a given text.
    void TraceReturnCode(const std::string& label, int code, int level);
    void TraceReturnText(const std::string& label, int code, const std::string& text, int level);
    // Configuration events and a client's enable as object operations.
    using Switch = EmProto_DaemonKit::ObjectSwitch<EPIMSMProtocolHandler, EPIMSMServer>;
    static const Switch& Objects();

    int SendInitialConfig();
    int EnableDisableRouter(const EPIMSMRouter& router, bool enable);
    int EnableDisableInterface(const EPIMSMInterface& iface, bool enable);
    int EnableDisableMGR(const EPIMSMMulticastGroupRange& range, bool enable);
    int EnableDisableRR(const EPIMSMRegisterRange& range, bool enable);
    int EnableDisableAR(const EPIMSMAssertRange& range, bool enable);
    int EnableDisableMDT(const EPIMSMDataMDTRange& range, bool enable);
    int EnableDisableCGR(const EPIMSMCRPRange& range, bool enable);

    // The port's statistics, as the daemon's records change them.
    void IncrementStat(int32_t id, int32_t amount = 1) { Apply(EmProto_DaemonKit::kStatAdd, id, amount); }
    void DecrementStat(int32_t id, int32_t amount = 1) { Apply(EmProto_DaemonKit::kStatSubtract, id, amount); }

    // Learned records, by the range's ID path. The first three with the
    // learned-state lock held.
    void LockLearned() { m_learnedLock.Lock(); }
    void UnlockLearned() { m_learnedLock.Unlock(); }
    EPIMSMLearnedRecord* FindLearnedRecord(const EmProto_EComponentId& path);
    void UpdateLearnedRecord(const EmProto_EComponentId& path, const EPIMSMRange& range);
    void RemoveLearnedRecord(const EmProto_EComponentId& path);
    void ClearLearnedRecords();
    std::size_t GetLearnedRecordCount();
    // Client messages 18 and 25: the range's states in pages; a request
    // without a readable path is traced and answered false.
    bool SendLearnedStatePages(EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID& client);
    // The daemon's learned MDT and C-RP answers: the client's record, then
    // the answer. Both 0.
    int SendLearnedReplyToClient(const uint8_t* buffer, std::size_t length);
    int HandleLearnedBsrRpMsg(const uint8_t* buffer, std::size_t length);
    // The process-wide link (null while no port runs PIM-SM); where it
    // connects is 127.0.0.1:3610 unless the host (--daemon pimd=PORT) or a
    // test moves it (SetDaemonAddress).
    static EPIMSMOvOSSendRecvThread* CurrentSendRecvThread();

protected:
    // The port parameters, the source filter list, then every enabled
    // router depth first.
    bool Push() override { return SendInitialConfig() == kRcSuccess; }
    void Stopped() override { ClearLearnedRecords(); }
    void Abandoned() override { ClearLearnedRecords(); }

private:
    void Apply(uint32_t kind, int32_t id, int32_t amount)
    {
        EmProto_DaemonKit::ApplyStatValue(GetStatList(), kind, static_cast<uint32_t>(id), static_cast<uint32_t>(amount));
    }
    void ForgetInterfaceRecords(const EPIMSMInterface& iface);
    void SendLearnedStatePage(const EPIMSMLearnedRecord* record, const EmProto_eHal::EmProto_EClientID& client,
                              const EmProto_EComponentId& path, const EPIMSMLearnedSGJoinState& page);
    void SendToClient(uint32_t subType, const EmProto_EBlob& data, const EmProto_eHal::EmProto_EClientID& client);
    static const EmProto_DaemonKit::ClientCommand<EPIMSMProtocolHandler> kClientCommands[];

    EmProto_ELock m_learnedLock;                // guards m_learned
    std::map<EmProto_EComponentId, std::unique_ptr<EPIMSMLearnedRecord>> m_learned;
};

}  // namespace ePIMSM
