// EISISPacketJob: the counted handle of the record that carries one IS-IS
// frame through the engine, to be sent (the PDU and its destination) or
// received (the frame and its source). The thread that makes a job and the
// event that carries it share the record; its count changes only under the
// process-wide reference lock, and the last release destroys it.
#pragma once

#include <memory>
#include <string>

#include "eCountedPtr.h"
#include "eISISMessage.h"
#include "eIsisLspId.h"
#include "eProtocolLayers.h"

class EISISStateMachine;
class EISISInterface;

// A received frame as the port's receive path hands it on. The raw-socket
// path and the packet path each fill their own kind of record.
struct EISISReceivedFrame {
    virtual ~EISISReceivedFrame() = default;
    EmProto_EBlob bytes;
};

using EISISMessageRef = ECountedPtr<EISISMessage>;
using EISISReceivedFrameRef = ECountedPtr<EISISReceivedFrame>;

struct EISISPacketRecord {
    EISISStateMachine* stateMachine = nullptr;
    EISISInterface* interface = nullptr;
    std::string interfaceName;
    std::unique_ptr<EmProto_EVLAN> vlan;  // the interface's tag, when it has one
    EIsisRouterId macAddress;             // send: destination; receive: source
    EISISMessageRef pdu;                  // send jobs
    EISISReceivedFrameRef frame;          // receive jobs of the packet path
    EISISReceivedFrameRef socketFrame;    // receive jobs of the raw-socket path
};

class EISISPacketJob : public ECountedPtrBase {
public:
    EISISPacketJob() = default;
    EISISPacketJob(const EISISPacketJob& other);
    EISISPacketJob& operator=(const EISISPacketJob& other);
    ~EISISPacketJob() { Release(); }

    // Each replaces the handle's contents with a new job (count 1) holding
    // a reference to the payload; the other payloads stay empty.
    void CreateSend(EISISInterface* interface, const std::string& name, const EIsisRouterId& mac,
                    EISISStateMachine* stateMachine, const EmProto_EVLAN* vlan, const EISISMessageRef& pdu);
    void CreateReceive(EISISInterface* interface, const std::string& name, const EIsisRouterId& mac,
                       EISISStateMachine* stateMachine, const EmProto_EVLAN* vlan, const EISISReceivedFrameRef& frame);
    void CreateReceiveSocket(EISISInterface* interface, const std::string& name, const EIsisRouterId& mac,
                             EISISStateMachine* stateMachine, const EmProto_EVLAN* vlan,
                             const EISISReceivedFrameRef& frame);

    bool IsEmpty() const { return Record() == nullptr; }
    EISISStateMachine* GetStateMachine() const { return Record()->stateMachine; }
    EISISInterface* GetInterface() const { return Record()->interface; }
    const EIsisRouterId& GetMACAddress() const { return Record()->macAddress; }
    const EISISPacketRecord* Get() const { return Record(); }
    int32_t GetCount() const { return m_block != nullptr ? ReadCount(m_block) : 0; }

    // Forgets the job without counting down: its reference was handed over.
    void Clear() { m_block = nullptr; }
    // Counts down; the last holder destroys the job.
    void Release();

private:
    EISISPacketRecord* Record() const
    {
        return m_block != nullptr ? static_cast<EISISPacketRecord*>(m_block->object.load(std::memory_order_relaxed)) : nullptr;
    }
    void Adopt(std::unique_ptr<EISISPacketRecord> record);
    static std::unique_ptr<EISISPacketRecord> NewRecord(EISISInterface* interface, const std::string& name,
                                                         const EIsisRouterId& mac, EISISStateMachine* stateMachine,
                                                         const EmProto_EVLAN* vlan);

    ECountBlock* m_block = nullptr;
};
