// ERSVP::ProtocolHandler: the per-port RSVP-TE handler. It owns what
// RSVP-TE runs on a port: the event generator of the neighbour and LSP
// state machines, the RSVP packet object with its receive thread and
// transmit sockets, the NSM message handler and the link to the process's
// RSVP-TE NSM client, the emulated interfaces registered with NSM, the
// statistics list and the option flags copied from the configuration root.
//
// This unit holds the handler's NSM side: the client registration made at
// start and released at stop, the interface records NSM reports on, the
// forwarding of the state machines' NSM messages and the handling of what
// NSM sends for the port. The listener registry, the configuration events,
// the per-pair objects and the label tracker join it on the same members.
//
// Locks: the interface lock before the process-wide NSM client lock, which
// guards the client pointer and every send through it; the OAM table lock
// of the message handler is taken alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "eComponentId.h"
#include "eEventGenerator.h"
#include "eIPAddress.h"
#include "eLayer2Provider.h"
#include "eNSMInterface.h"
#include "ePortable.h"
#include "eProtocolHandler.h"
#include "eRSVPNSMMessageHandler.h"
#include "eRSVPNSMSendRecvThread.h"

class EEventData;
class ERSVPServer;
class EmProto_EStatList;
class ENativeSocket;
namespace EmProto_eHal {
namespace Protocol {
class RSVP;
class RSVPRecvThread;
}  // namespace Protocol
}  // namespace EmProto_eHal

namespace ERSVP {

class ProtocolHandler : public EProtocolHandler {
public:
    // Flag bit 0 of an interface record: NSM reported the interface.
    static constexpr unsigned char kInterfaceKnown = 1;
    // State-machine events of the NSM side.
    enum NSMEvent : uint16_t {
        kEventStop = 4,
        kEventBfdLinkDown = 22,
        kEventInterfaceKnown = 37,
        kEventPcepTailRange = 43,
        kEventPcepLsp = 45,
    };

    // The layer-2 provider handed to the RSVP packet object.
    class Layer2Link : public ELayer2Provider {
    public:
        bool SendFrame(const EmProto_EBlob& frame) override;
        EPort* port = nullptr;  // not owned
    };

    ProtocolHandler(EPort* port, EmProto_EStatList* statistics);
    ~ProtocolHandler() override;
    ProtocolHandler(const ProtocolHandler&) = delete;
    ProtocolHandler& operator=(const ProtocolHandler&) = delete;

    // --- EProtocolHandler ------------------------------------------------------
    bool AcceptsPacket(const EmProto_EPacket& packet) override;
    void Dispatch(const EmProto_EPacket& packet) override;
    EProtocolHandler* Clone() const override;
    bool MatchesProtocolName(const std::string& name) const override { return name == "RSVP"; }
    std::string GetProtocolName() const override { return "RSVP"; }
    // Client messages are answered with the configuration events.
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}

    // The port's RSVP-TE configuration root; null without port or root.
    ERSVPServer* GetRSVPServer() const;
    int GetNsmPortNumber() const;
    void TraceText(int level, const std::string& text);

    // --- the process's RSVP-TE NSM client ----------------------------------------
    // The client lock and the thread it guards (null while no handler is
    // registered).
    static EmProto_ELock& NSMClientLock();
    static ERSVPNSMSendRecvThread* GetNSMClient();
    // Registers with the client (creating it for the first handler of the
    // process) with the configuration root's service option; the start
    // sequence's NSM step.
    void StartNSMClient();
    // Deregisters every interface record and then the handler from the
    // client; the stop sequence's NSM steps.
    void StopNSMClient();
    ERSVPNSMMessageHandler& GetNSMMessageHandler() { return m_nsmHandler; }

    // --- interface records -----------------------------------------------------------
    // The record of the interface with `user` among its users, registered
    // with NSM (type 8) when new; true when NSM has reported it, with the
    // record in `out`.
    bool RegisterNSMInterface(int32_t ifIndex, const std::string& name, const EmProto_EComponentId& user,
                              ENSMInterface& out);
    std::set<ENSMInterface> GetNSMInterfaces();
    // NSM's link add (2) and delete (5) and a BFD link down (22).
    void NSMInterfaceUp(int32_t ifIndex, const std::string& name, int32_t systemIndex, const std::string& systemName,
                        int32_t linkValue);
    void NSMInterfaceDown(int32_t ifIndex, const std::string& name);
    void NSMBfdLinkDown(int32_t ifIndex, const EmProto_EIPAddress& peer);
    // Above 30 the RSVP sockets may send to broadcast addresses (each
    // switched once).
    void EnableBroadcast(int value);
    bool IsBroadcastEnabled() const { return m_broadcast.load(); }

    // --- NSM messages for the port --------------------------------------------------
    int HandleNSMMessage(unsigned type, const uint8_t* buffer, int offset, int length);
    // 63: to the tail range when the root, the pair and the tail range
    // exist and are enabled; 73: to the tail range when the pair and the
    // tail range exist. The body's first two words (little-endian) name them.
    void HandlePcepTailRangeMessage(const uint8_t* body, int length);
    void HandlePcepLspMessage(const uint8_t* body, int length);

    // Label tracking and dynamic label change (NSM 12, 13, 35; after a link
    // add the pending label mappings of the interface): filled by the label
    // tracker.
    virtual void TrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender);
    virtual void UntrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender);
    virtual void DynamicLabelChange(const uint8_t* body, int length);
    virtual void SendPendingLabelMappings(int32_t ifIndex, const std::string& name);

    // Posting: the event (which takes `data`) to one user of an interface
    // record, and to every LSP of a tail range. Filled by the listener
    // registry; until it routes them the data is dropped.
    virtual void PostToInterfaceUser(const EmProto_EComponentId& user, uint16_t type, EEventData* data, int priority);
    virtual void PostToTailRange(uint32_t pairId, uint32_t tailRangeId, uint16_t type, EEventData* data,
                                 int priority);

    // --- NSM forwarding for the state machines: 1 without the client --------------
    int SendEgressLabel39(const EmProto_EIPAddress& endPoint, uint32_t label, const EmProto_EIPAddress& local);
    int SendEgressLabel40(const EmProto_EIPAddress& endPoint, uint32_t label, const EmProto_EIPAddress& local);
    int LSPOAMAddLSP(bool ingress, const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                     uint16_t tunnelId, uint16_t lspId, int lspNumber, uint32_t lspValue, uint8_t oamMask,
                     const std::string& ifName, int ifIndex);
    int LSPOAMDeleteLSP(bool ingress, const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                        unsigned short tunnelId, unsigned short lspId, int lspNumber, const std::string& ifName,
                        const int& ifIndex);
    // -1 without the client; under the client lock.
    int SendNSMRaw(const uint8_t* buffer, int length);
    // 17 with `start`, else 18; 1 without the client.
    int RequestBfdSession(int32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer, bool start);

    bool GetOptionFlagA() const { return m_optionA; }

private:
    // With the interface lock held.
    std::set<ENSMInterface>::iterator FindRecordLocked(int32_t ifIndex, const std::string& name);

    ERSVPNSMMessageHandler m_nsmHandler;
    EmProto_ELock m_interfaceLock;          // guards m_nsmInterfaces
    std::set<ENSMInterface> m_nsmInterfaces;  // records are replaced, never changed in place
    EmProto_ELock m_labelTrackerLock;
    bool m_reEvaluationPending = false;
    uint32_t m_clientInstalledCount = 0;
    bool m_optionA = false;
    bool m_optionB = false;
    bool m_optionC = false;
    bool m_optionD = false;
    EmProto_EStatList* m_statList = nullptr;  // not owned
    EmProto_ELock m_registryLock;
    EEventGenerator m_eventGenerator;
    EmProto_eHal::Protocol::RSVP* m_rsvp = nullptr;  // made with the packet I/O
    bool m_started = false;
    EmProto_ELock m_ingressStateLock;
    EmProto_ELock m_egressStateLock;
    Layer2Link m_layer2;
    EmProto_eHal::Protocol::RSVPRecvThread* m_recvThread = nullptr;  // made with the packet I/O
    ENativeSocket* m_alertSocket = nullptr;                          // made with the packet I/O
    ENativeSocket* m_plainSocket = nullptr;                          // made with the packet I/O
    void* m_worker = nullptr;
    EmProto_ELock m_workerLock;
    bool m_rateControl = false;
    std::atomic<bool> m_broadcast{false};
    bool m_nsmRegistered = false;  // between StartNSMClient and StopNSMClient
};

}  // namespace ERSVP
