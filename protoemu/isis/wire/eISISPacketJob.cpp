#include "eISISPacketJob.h"

EISISPacketJob::EISISPacketJob(const EISISPacketJob& other) : ECountedPtrBase(), m_block(other.m_block)
{
    if (m_block != nullptr) AddCount(m_block);
}

// The copy takes the job held so far with it.
EISISPacketJob& EISISPacketJob::operator=(const EISISPacketJob& other)
{
    EISISPacketJob copy(other);
    std::swap(m_block, copy.m_block);
    return *this;
}

void EISISPacketJob::Release()
{
    ECountBlock* block = m_block;
    m_block = nullptr;
    if (block != nullptr && DropCount(block)) {
        delete static_cast<EISISPacketRecord*>(block->object.load());
        block->object = nullptr;
        FreeCountBlock(block);
    }
}

std::unique_ptr<EISISPacketRecord> EISISPacketJob::NewRecord(EISISInterface* interface, const std::string& name,
                                                             const EIsisRouterId& mac, EISISStateMachine* stateMachine,
                                                             const EmProto_EVLAN* vlan)
{
    auto record = std::make_unique<EISISPacketRecord>();
    record->stateMachine = stateMachine;
    record->interface = interface;
    record->interfaceName = name;
    if (vlan != nullptr) record->vlan = std::make_unique<EmProto_EVLAN>(*vlan);
    record->macAddress = mac;
    return record;
}

void EISISPacketJob::Adopt(std::unique_ptr<EISISPacketRecord> record)
{
    ECountBlock* block = NewCountBlock();
    if (block == nullptr) return;  // the record goes with the unique pointer
    block->object = record.release();
    Release();
    m_block = block;
}

void EISISPacketJob::CreateSend(EISISInterface* interface, const std::string& name, const EIsisRouterId& mac,
                                EISISStateMachine* stateMachine, const EmProto_EVLAN* vlan, const EISISMessageRef& pdu)
{
    auto record = NewRecord(interface, name, mac, stateMachine, vlan);
    record->pdu = pdu;
    Adopt(std::move(record));
}

void EISISPacketJob::CreateReceive(EISISInterface* interface, const std::string& name, const EIsisRouterId& mac,
                                   EISISStateMachine* stateMachine, const EmProto_EVLAN* vlan,
                                   const EISISReceivedFrameRef& frame)
{
    auto record = NewRecord(interface, name, mac, stateMachine, vlan);
    record->frame = frame;
    Adopt(std::move(record));
}

void EISISPacketJob::CreateReceiveSocket(EISISInterface* interface, const std::string& name, const EIsisRouterId& mac,
                                         EISISStateMachine* stateMachine, const EmProto_EVLAN* vlan,
                                         const EISISReceivedFrameRef& frame)
{
    auto record = NewRecord(interface, name, mac, stateMachine, vlan);
    record->socketFrame = frame;
    Adopt(std::move(record));
}
