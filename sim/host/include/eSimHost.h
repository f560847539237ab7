// The host services a port needs from its host process, as the stand-in
// host supplies them: the port callback table (recording what the port
// sends), the statistics engine with its statistics manager, the port
// interface, and the lookup of a port's object by number.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eStatRegistration.h"

// The port object of a port number (null when the host has none).
EPort* GetEPort(uint32_t port);

namespace EmProto_SimHost {

// Ports the host hands out through GetEPort and the port interface.
void AddPort(EPort* port);
void RemovePort(EPort* port);

// A frame the port sent through the layer-2 slot (5), with its arguments.
struct Layer2Frame {
    int32_t socket = 0;
    int32_t hardwareType = 0;
    int32_t interfaceIndex = 0;
    int32_t mtu = 0;
    EmProto_EBlob bytes;
    EmProto_EMACAddress destination;
    unsigned char flag = 0;
};

// What a port sent to the host through its callback table.
struct PortRecord {
    PortRecord() = default;
    PortRecord(const PortRecord&) = delete;
    PortRecord& operator=(const PortRecord&) = delete;
    ~PortRecord();

    std::mutex lock;  // guards every field below
    std::vector<std::string> traces;
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events;
    std::vector<EmProto_EBlob> hostData;
    std::vector<EmProto_EBlob> packets;
    std::vector<Layer2Frame> layer2Frames;
    // When set, layer-2 frames also go out on this device (an AF_PACKET
    // socket; root only) behind an Ethernet header from `layer2Source` to
    // their destination with the TRILL ethertype.
    std::string layer2Device;
    EmProto_EMACAddress layer2Source;
    bool refuse = false;  // the host answers false to every call

    std::vector<std::string> Traces();
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> Events();
    bool Traced(const std::string& part);
    void Clear();
};

// A callback table whose functions record into `record`. The layer-2 slot
// carries no user data: its frames go to the record of the table made last
// (while that record lives). The IS-IS slots (4, 6, 7) are the packet
// layer's (eSimPacketLayer.h).
EPortCallbacks RecordingCallbacks(PortRecord& record, uint32_t portHandle = 0);
std::vector<Layer2Frame> Layer2Frames(PortRecord& record);

// One statistic the port published: its latest value and every write.
class StatHandle : public StatHandleWrite {
public:
    void SetValue(int64_t value) override;
    int64_t GetValue();
    std::vector<int64_t> Writes();

private:
    std::mutex m_lock;  // guards both fields
    int64_t m_value = 0;
    std::vector<int64_t> m_writes;
};

// The host's statistics manager: local statistics by (path, name), and the
// paths whose registration changes are announced to a callback.
class StatManager : public oveStatManager {
public:
    bool FindStatByName(const std::string& path, const std::string& name) override;
    StatHandleWrite* AddLocalStat(const std::string& path, const std::string& name, int kind) override;
    bool RemoveLocalStat(const std::string& path, const std::string& name) override;
    bool RegisterStatPath(const std::string& path, Callback callback, void* context) override;
    void UnRegisterStatPath(const std::string& path) override;

    // The host asks for (add) or drops a statistic: announced to the
    // registration of the longest registered path the statistic lies
    // under. Answers the request's final state (0 when nobody was told).
    int Request(const std::string& path, const std::string& name, bool add);
    StatHandle* Find(const std::string& path, const std::string& name);
    std::vector<std::string> RegisteredPaths();
    int Uses();

private:
    friend oveStatManager* GetManager();
    friend void PutManager(oveStatManager*);
    std::mutex m_lock;  // guards every field below
    std::map<std::pair<std::string, std::string>, std::unique_ptr<StatHandle>> m_stats;
    std::map<std::string, std::pair<Callback, void*>> m_paths;
    int m_uses = 0;
};

// Installs the manager and the port interface for the process (the
// destructor takes them away again).
class Services {
public:
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    StatManager& Stats() { return m_stats; }

private:
    StatManager m_stats;
};

}  // namespace EmProto_SimHost
