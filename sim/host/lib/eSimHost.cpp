#include "eSimHost.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "eSimPacketLayer.h"

namespace {

std::mutex g_portsLock;               // guards g_ports
std::map<uint32_t, EPort*> g_ports;   // not owned
EmProto_SimHost::StatManager* g_manager = nullptr;  // set by the installed Services

class PortInterface : public OvPort::EPortInterface {
public:
    int GetPortId(const std::string& path) override
    {
        // "Port<n>/..." names port n; a path without the prefix is port 0's.
        if (path.rfind("Port", 0) != 0) {
            return 0;
        }
        char* end = nullptr;
        const long n = std::strtol(path.c_str() + 4, &end, 10);
        return end != path.c_str() + 4 && *end == '/' && n >= 0 ? static_cast<int>(n) : -1;
    }
    EStatPort* GetPort(int portNumber) override
    {
        return portNumber < 0 ? nullptr : GetEPort(static_cast<uint32_t>(portNumber));
    }
};
PortInterface g_portInterface;

EmProto_SimHost::PortRecord* Record(void* user)
{
    return static_cast<EmProto_SimHost::PortRecord*>(user);
}

bool TraceText(const char* text, void* user)
{
    std::lock_guard<std::mutex> guard(Record(user)->lock);
    Record(user)->traces.emplace_back(text != nullptr ? text : "");
    return !Record(user)->refuse;
}

bool EventLog(int, int, int, int, const char*, const char*, const char*, const char*, void* user)
{
    return !Record(user)->refuse;
}

bool HostData(const EmProto_EBlob& data, void* user, uint32_t)
{
    std::lock_guard<std::mutex> guard(Record(user)->lock);
    Record(user)->hostData.push_back(data);
    return !Record(user)->refuse;
}

std::mutex g_layer2Lock;  // guards g_layer2Record
EmProto_SimHost::PortRecord* g_layer2Record = nullptr;

bool SendOnDevice(const std::string& device, const EmProto_EMACAddress& source, const EmProto_EMACAddress& destination,
                  const EmProto_EBlob& frame)
{
    const int s = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    if (s < 0) return false;
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_ifindex = static_cast<int>(if_nametoindex(device.c_str()));
    address.sll_halen = 6;
    std::vector<unsigned char> bytes(14 + frame.GetSize());
    std::memcpy(bytes.data(), destination.GetBlob().GetData(), 6);
    std::memcpy(bytes.data() + 6, source.GetBlob().GetData(), 6);
    bytes[12] = 0x22;  // TRILL (RFC 6325)
    bytes[13] = 0xF3;
    if (frame.GetSize() != 0) std::memcpy(bytes.data() + 14, frame.GetData(), frame.GetSize());
    const bool sent = address.sll_ifindex != 0 &&
                      sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address) ==
                          static_cast<ssize_t>(bytes.size());
    close(s);
    return sent;
}

bool SendLayer2(void* socket, void* hardwareType, void* index, void* mtu, void* frame, void* destination, void*, void*,
                unsigned char flag)
{
    std::lock_guard<std::mutex> layer2(g_layer2Lock);
    EmProto_SimHost::PortRecord* record = g_layer2Record;
    if (record == nullptr || frame == nullptr || destination == nullptr) return false;
    EmProto_SimHost::Layer2Frame f;
    f.socket = *static_cast<int32_t*>(socket);
    f.hardwareType = *static_cast<int32_t*>(hardwareType);
    f.interfaceIndex = *static_cast<int32_t*>(index);
    f.mtu = *static_cast<int32_t*>(mtu);
    f.bytes = *static_cast<EmProto_EBlob*>(frame);
    f.destination = *static_cast<EmProto_EMACAddress*>(destination);
    f.flag = flag;
    std::lock_guard<std::mutex> guard(record->lock);
    record->layer2Frames.push_back(f);
    if (record->refuse) return false;
    if (!record->layer2Device.empty()) {
        return SendOnDevice(record->layer2Device, record->layer2Source, f.destination, f.bytes);
    }
    return true;
}

bool SendPacket(const EmProto_EBlob& packet, void* user, uint32_t)
{
    std::lock_guard<std::mutex> guard(Record(user)->lock);
    Record(user)->packets.push_back(packet);
    return !Record(user)->refuse;
}

bool SendEvent(EmProto_eHal::EmProto_EOutgoingMessage& message, void* user, uint32_t)
{
    std::lock_guard<std::mutex> guard(Record(user)->lock);
    Record(user)->events.push_back(message);
    return !Record(user)->refuse;
}

}  // namespace

EPort* GetEPort(uint32_t port)
{
    std::lock_guard<std::mutex> guard(g_portsLock);
    auto it = g_ports.find(port);
    return it == g_ports.end() ? nullptr : it->second;
}

namespace EmProto_SimHost {

oveStatManager* GetManager()
{
    if (g_manager != nullptr) {
        std::lock_guard<std::mutex> guard(g_manager->m_lock);
        ++g_manager->m_uses;
    }
    return g_manager;
}

void PutManager(oveStatManager* manager)
{
    auto* own = static_cast<StatManager*>(manager);
    if (own != nullptr) {
        std::lock_guard<std::mutex> guard(own->m_lock);
        --own->m_uses;
    }
}

void AddPort(EPort* port)
{
    std::lock_guard<std::mutex> guard(g_portsLock);
    g_ports[port->GetPortNumber()] = port;
}

void RemovePort(EPort* port)
{
    std::lock_guard<std::mutex> guard(g_portsLock);
    for (auto it = g_ports.begin(); it != g_ports.end();) {
        it = it->second == port ? g_ports.erase(it) : std::next(it);
    }
}

std::vector<std::string> PortRecord::Traces()
{
    std::lock_guard<std::mutex> guard(lock);
    return traces;
}

std::vector<EmProto_eHal::EmProto_EOutgoingMessage> PortRecord::Events()
{
    std::lock_guard<std::mutex> guard(lock);
    return events;
}

bool PortRecord::Traced(const std::string& part)
{
    for (const std::string& line : Traces()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

PortRecord::~PortRecord()
{
    std::lock_guard<std::mutex> layer2(g_layer2Lock);
    if (g_layer2Record == this) g_layer2Record = nullptr;
}

std::vector<Layer2Frame> Layer2Frames(PortRecord& record)
{
    std::lock_guard<std::mutex> guard(record.lock);
    return record.layer2Frames;
}

void PortRecord::Clear()
{
    std::lock_guard<std::mutex> guard(lock);
    layer2Frames.clear();
    traces.clear();
    events.clear();
    hostData.clear();
    packets.clear();
}

EPortCallbacks RecordingCallbacks(PortRecord& record, uint32_t portHandle)
{
    EPortCallbacks cb;
    cb.traceText = &TraceText;
    cb.eventLog = &EventLog;
    cb.hostData = &HostData;
    cb.sendPacket = &SendPacket;
    cb.sendPduFlagged = &SendLayer2;
    EmProto_SimHost::PacketLayer::Fill(cb);
    {
        std::lock_guard<std::mutex> layer2(g_layer2Lock);
        g_layer2Record = &record;
    }
    cb.sendEvent = &SendEvent;
    cb.userData = &record;
    cb.portHandle = portHandle;
    return cb;
}

void StatHandle::SetValue(int64_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_value = value;
    m_writes.push_back(value);
}

int64_t StatHandle::GetValue()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_value;
}

std::vector<int64_t> StatHandle::Writes()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_writes;
}

bool StatManager::FindStatByName(const std::string& path, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stats.count({path, name}) != 0;
}

StatHandleWrite* StatManager::AddLocalStat(const std::string& path, const std::string& name, int)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::unique_ptr<StatHandle>& handle = m_stats[{path, name}];
    if (!handle) {
        handle = std::make_unique<StatHandle>();
    }
    return handle.get();
}

bool StatManager::RemoveLocalStat(const std::string& path, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stats.erase({path, name}) != 0;
}

bool StatManager::RegisterStatPath(const std::string& path, Callback callback, void* context)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_paths.emplace(path, std::make_pair(callback, context)).second;
}

void StatManager::UnRegisterStatPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_paths.erase(path);
}

namespace {

class ChangeRequest : public StatRegistrationChangeRequest {
public:
    ChangeRequest(int action, std::string path, std::string name)
        : m_action(action), m_path(std::move(path)), m_name(std::move(name))
    {
    }
    int GetAction() const override { return m_action; }
    std::string GetStatPath() const override { return m_path; }
    std::string GetStatName() const override { return m_name; }
    void SetActState(int state) override { m_state = state; }
    int GetState() const { return m_state; }

private:
    int m_action;
    std::string m_path;
    std::string m_name;
    int m_state = 0;
};

}  // namespace

int StatManager::Request(const std::string& path, const std::string& name, bool add)
{
    Callback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t best = 0;
        for (const auto& [registered, target] : m_paths) {
            if (path.rfind(registered, 0) == 0 && registered.size() >= best) {
                best = registered.size();
                callback = target.first;
                context = target.second;
            }
        }
    }
    if (callback == nullptr) {
        return 0;
    }
    ChangeRequest request(add ? StatRegistrationChangeRequest::kAdd : StatRegistrationChangeRequest::kRemove, path,
                          name);
    callback(request, context);
    return request.GetState();
}

StatHandle* StatManager::Find(const std::string& path, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_stats.find({path, name});
    return it == m_stats.end() ? nullptr : it->second.get();
}

std::vector<std::string> StatManager::RegisteredPaths()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> paths;
    for (const auto& entry : m_paths) {
        paths.push_back(entry.first);
    }
    return paths;
}

int StatManager::Uses()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_uses;
}

Services::Services()
{
    g_manager = &m_stats;
    StatManagerPlugin::Install(&GetManager, &PutManager);
    OvPort::EPortInterface::Install(&g_portInterface);
}

Services::~Services()
{
    StatManagerPlugin::Install(nullptr, nullptr);
    OvPort::EPortInterface::Install(nullptr);
    g_manager = nullptr;
}

}  // namespace EmProto_SimHost
