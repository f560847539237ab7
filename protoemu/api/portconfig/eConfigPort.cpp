#include "eConfigPort.h"

#include <cstdlib>

#include "eConfigKeyNames.h"
#include "ePHCommon.h"
#include "ePortGlobalCodes.h"
#include "ePortOperations.h"
#include "ePortable.h"
#include "eProtocolDescriptor.h"
#include "eProtocolTypes.h"
#include "eProtocols.h"
#include "eTlvFilterManager.h"
#include "eTlvRecord.h"

namespace ProtocolConfig {

void* PortCommon::FindRoot(const void* rootKey) const
{
    for (const Owner* owner : m_owners) {
        if (owner->RootKey() == rootKey) return owner->RootAddress();
    }
    return nullptr;
}

}  // namespace ProtocolConfig

bool PortGlobalCodes::HostRunsWithoutPortCpu(const std::string& protocol)
{
    const EProtocolDescriptor* d = EProtocolRegistry::Find(protocol);
    return d != nullptr && d->host.hostRunsWithoutPortCpu;
}

namespace {

EConfigPort::GlobalMessageEntry& GlobalMessageEntryRef()
{
    static EConfigPort::GlobalMessageEntry entry;
    return entry;
}

// (card, port) -> open port; pairs ordered by card, then port, as signed
// values.
struct CardPortMap {
    std::mutex lock;  // guards ports
    std::map<std::pair<int16_t, int16_t>, std::weak_ptr<EConfigPort>> ports;
};

CardPortMap& CardPorts()
{
    static CardPortMap map;
    return map;
}

}  // namespace

EConfigPort::EConfigPort() : m_tlvQueue(std::make_shared<PortTlvQueue>())
{
    // The interface table first, always enabled; then one owner per
    // registered protocol that keeps one, in the descriptors' owner order.
    m_ownerStore.push_back(std::make_unique<ProtocolConfig::ProtocolOwner<EmProto_EInterfaceTable>>(
        true, "INTERFACEMANAGER", ProtocolConfig::GetProtocolType<EmProto_EInterfaceTable>(), true));
    EmProto_RegisterProtocols();
    for (const EProtocolDescriptor* d : EProtocolRegistry::InOrder(&EHostProtocolFacts::ownerOrder)) {
        if (d->host.makeOwner) m_ownerStore.push_back(d->host.makeOwner(d->name, d->protocolType));
    }
    for (const auto& owner : m_ownerStore) m_owners.push_back(owner.get());
    m_common = std::make_unique<ProtocolConfig::PortCommon>(m_owners, &m_filterFlags);
    m_common->SetPort(this);
    for (ProtocolConfig::Owner* owner : m_owners) owner->SetPort(this, &m_applicationOwned);
}

EConfigPort::~EConfigPort()
{
    m_configStore.Close();
    m_common.reset();
    // The owners go in reverse order, each putting its root back first.
    m_owners.clear();
    while (!m_ownerStore.empty()) m_ownerStore.pop_back();
}

ProtocolConfig::Owner* EConfigPort::FindOwner(const std::string& name) const
{
    for (ProtocolConfig::Owner* owner : m_owners) {
        if (owner->GetTableName() == name) return owner;
    }
    return nullptr;
}

void EConfigPort::AddConfigRequestSocket(int32_t socket)
{
    std::lock_guard<std::recursive_mutex> guard(m_portMutex);
    m_configRequestSockets.push_back(socket);
}

void EConfigPort::ClearConfigRequestSockets()
{
    std::lock_guard<std::recursive_mutex> guard(m_portMutex);
    m_configRequestSockets.clear();
}

void EConfigPort::TakeConfigRequestSockets(std::list<int32_t>& sockets)
{
    sockets.clear();
    std::lock_guard<std::recursive_mutex> guard(m_portMutex);
    sockets.swap(m_configRequestSockets);
}

void EConfigPort::QueueIncomingMessage(int32_t clientHandle, std::shared_ptr<EmProto_EBlob> blob)
{
    std::lock_guard<std::recursive_mutex> guard(m_portMutex);
    if (m_tlvQueue) m_tlvQueue->incoming.emplace_back(clientHandle, std::move(blob));
}

void EConfigPort::QueueOutgoingRecord(std::shared_ptr<TlvQueueEntry> entry)
{
    std::lock_guard<std::recursive_mutex> guard(m_portMutex);
    if (m_tlvQueue) m_tlvQueue->outgoing.push_back(std::move(entry));
}

uint32_t EConfigPort::GetIncomingQueueSize() const
{
    std::lock_guard<std::recursive_mutex> guard(m_portMutex);
    return m_tlvQueue ? static_cast<uint32_t>(m_tlvQueue->incoming.size()) : 0;
}

void EConfigPort::SetGlobalMessageEntry(GlobalMessageEntry entry)
{
    GlobalMessageEntryRef() = std::move(entry);
}

int32_t EConfigPort::PollPort(PortPollRecord& record)
{
    if (!m_tlvQueue) return -1;
    const uint32_t start = static_cast<uint32_t>(EGetTickCount());
    for (;;) {
        std::pair<int32_t, std::shared_ptr<EmProto_EBlob>> element;
        {
            std::lock_guard<std::recursive_mutex> guard(m_portMutex);
            if (m_tlvQueue->incoming.empty()) break;
            element = m_tlvQueue->incoming.front();
            m_tlvQueue->incoming.pop_front();
        }
        // Processed without the lock: a handler may queue records for this
        // same port. A message shorter than its transport header carries
        // nothing to serve and is dropped.
        const std::shared_ptr<EmProto_EBlob>& blob = element.second;
        if (blob && blob->GetSize() >= kIncomingHeaderBytes && GlobalMessageEntryRef()) {
            GlobalMessageEntryRef()(element.first, record.portHandle, blob->GetSize() - kIncomingHeaderBytes,
                                    static_cast<const uint8_t*>(blob->GetData()) + kIncomingHeaderBytes);
        }
        const uint32_t elapsed = static_cast<uint32_t>(EGetTickCount()) - start;
        if (elapsed > kPollBudgetMs) break;
    }

    std::lock_guard<std::recursive_mutex> guard(m_portMutex);
    PortTlvQueue& queue = *m_tlvQueue;
    queue.delivered.splice(queue.delivered.end(), queue.outgoing);
    record.count = static_cast<uint32_t>(queue.delivered.size());
    record.releaseCount = record.count;
    if (record.count == 0) return 0;
    auto* sizes = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * record.count));
    auto* data = static_cast<const uint8_t**>(std::malloc(sizeof(const uint8_t*) * record.count));
    if (sizes == nullptr || data == nullptr) {
        // Nothing reported: the records stay delivered for the next poll.
        std::free(sizes);
        std::free(data);
        record.count = 0;
        record.releaseCount = 0;
        return -1;
    }
    size_t i = 0;
    for (const auto& entry : queue.delivered) {
        sizes[i] = static_cast<uint32_t>(entry->bytes.size());
        data[i] = entry->bytes.data();
        ++i;
    }
    record.sizes = sizes;
    record.data = data;
    return 0;
}

void EConfigPort::ReleasePolledOutput(const PortPollRecord& record)
{
    std::list<std::shared_ptr<TlvQueueEntry>> released;
    {
        std::lock_guard<std::recursive_mutex> guard(m_portMutex);
        if (!m_tlvQueue) return;
        auto& delivered = m_tlvQueue->delivered;
        // A count beyond what was delivered releases what there is.
        const size_t n = std::min<size_t>(record.releaseCount, delivered.size());
        auto end = delivered.begin();
        std::advance(end, static_cast<long>(n));
        released.splice(released.end(), delivered, delivered.begin(), end);
    }
    // The entries go here, outside the lock.
}

void EConfigPort::RecordCardAndPort(const std::shared_ptr<EConfigPort>& port, int16_t card, int16_t portNumber)
{
    if (!port) return;
    port->SetCardNumber(card);
    port->SetPortNumber(portNumber);
    port->m_cardPortKnown = true;
    CardPortMap& map = CardPorts();
    std::lock_guard<std::mutex> guard(map.lock);
    map.ports[{card, portNumber}] = port;
}

std::shared_ptr<EConfigPort> EConfigPort::FindByCardAndPort(int16_t card, int16_t portNumber)
{
    CardPortMap& map = CardPorts();
    std::lock_guard<std::mutex> guard(map.lock);
    const auto found = map.ports.find({card, portNumber});
    return found != map.ports.end() ? found->second.lock() : nullptr;
}

void EConfigPort::ForgetCardAndPort(int16_t card, int16_t portNumber)
{
    CardPortMap& map = CardPorts();
    std::lock_guard<std::mutex> guard(map.lock);
    map.ports.erase({card, portNumber});
}

void EConfigPort::PortLog(const std::string& text) const
{
    DllApi::ChassisApi::Instance().Host()->LogMsg(m_hostHandle, text);
}

// Taking and releasing ownership, and the owning client's disconnect, are
// serialised process-wide.
std::recursive_mutex& EConfigPort::OwnershipLock()
{
    static std::recursive_mutex lock;
    return lock;
}

bool EConfigPort::IsOwned() const
{
    std::lock_guard<std::recursive_mutex> guard(OwnershipLock());
    return m_applicationOwned == 1;
}

void EConfigPort::StopAllProtocols()
{
    ProtocolHandler::StopProtocolOp op(*this);
    DllApi::ChassisApi::Instance().ForEachChassisHandler(op);
}

void EConfigPort::TouchUpConfiguration()
{
    ProtocolHandler::SetConfigTouchupOp op(*this);
    DllApi::ChassisApi::Instance().ForEachChassisHandler(op);
}

bool EConfigPort::TakeOwnership(const DllApi::Client& client)
{
    std::lock_guard<std::recursive_mutex> guard(OwnershipLock());
    // Only the owning client takes an owned port again.
    if (m_applicationOwned == 1 && m_owningClientId != client.id) {
        PortLog("Port ownership request from client " + std::to_string(client.id) +
                " refused: the port is owned by client " + std::to_string(m_owningClientId));
        return false;
    }
    std::string text = "Stopping all protocols on OvNetwork take port ownership";
    if (m_applicationOwned == 1) text += "   ***[Port is already owned by OvNetwork]***";
    PortLog(text);
    StopAllProtocols();
    ProtocolHandler::ClearAllConfig(*m_common);
    m_sendConfigAllowed = false;
    SetOwnership(1, client.id);
    return true;
}

bool EConfigPort::ReleaseOwnership(const DllApi::Client& client)
{
    std::lock_guard<std::recursive_mutex> guard(OwnershipLock());
    // Only the owning client releases an owned port.
    if (m_applicationOwned == 1 && m_owningClientId != client.id) {
        PortLog("Port release request from client " + std::to_string(client.id) +
                " refused: the port is owned by client " + std::to_string(m_owningClientId));
        return false;
    }
    PortLog("Stopping all protocols on OvNetwork release port ownership");
    StopAllProtocols();
    SetOwnership(0, 0);
    return true;
}

bool EConfigPort::StopIfOwnedBy(int32_t clientHandle)
{
    std::lock_guard<std::recursive_mutex> guard(OwnershipLock());
    // Client handles start above 0: an unowned port's owning client 0 is
    // nobody's.
    if (clientHandle == 0 || m_owningClientId != clientHandle) return false;
    std::string text = "Stopping all protocols on OvNetwork client disconnect";
    if (m_applicationOwned != 1) text += "   ***[Port is NOT owned by OvNetwork]***";
    PortLog(text);
    StopAllProtocols();
    SetOwnership(0, 0);
    return true;
}
