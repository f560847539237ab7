// A host side that records every call the configuration side makes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eChassisApi.h"
#include "eOutgoingMessage.h"

// Stands in for the host in tests by copying the arguments of each call into vectors that a test
// reads back in call order. Calls that return a status answer 0, so the code under test sees the
// host accept everything. Buffers arrive as pointer and length and are copied at once, so a record
// stays readable after the caller's buffer is gone. Some overrides leave handle or client
// arguments unnamed and drop them, so a test cannot check those here.
struct RecordingHost : DllApi::HostSide {
    struct Tlv {
        int32_t hostHandle;
        std::vector<uint8_t> bytes;
    };
    struct Chunk {
        void* context;
        int32_t hostHandle;
        std::vector<uint8_t> bytes;
        // Set only for a chunk with no bytes and a null pointer; an empty chunk with a non-null
        // pointer is recorded with this false.
        bool end;
    };
    // One registration call; names, active, counts and ids run in parallel, so index i describes
    // the same group in all four.
    struct Groups {
        int32_t hostHandle;
        std::vector<std::string> names;
        std::vector<int32_t> active;
        std::vector<int32_t> counts;
        std::vector<std::vector<int32_t>> ids;
    };
    std::vector<Tlv> tlvs;
    std::vector<Chunk> chunks;
    std::vector<Groups> groups;
    std::vector<std::string> portLog;
    std::vector<std::string> libraryLog;
    std::vector<std::pair<int32_t, int32_t>> igmp;
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> delivered;
    std::vector<std::vector<uint8_t>> toClient;
    std::vector<std::vector<uint8_t>> queuedForClient;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> toPortProcessor;
    struct Enable {
        int32_t hostHandle;
        std::string protocol;
        bool enabled;
    };
    std::vector<Enable> enables;
    struct Values {
        bool change;
        std::vector<int32_t> ids;
        std::vector<int32_t> values;
    };
    std::vector<Values> statValues;
    std::vector<int32_t> loopback;
    int finalStatus = 0;

    int SendTlvToHost(int32_t hostHandle, uint32_t length, const uint8_t* data) override
    {
        tlvs.push_back({hostHandle, std::vector<uint8_t>(data, data + length)});
        return 0;
    }
    int SendConfigChunk(void* context, const DllApi::ConfigChunkRecord& chunk) override
    {
        // The data pointer may be null, and then an empty vector is stored without doing
        // arithmetic on the pointer.
        const auto* bytes = static_cast<const uint8_t*>(chunk.data);
        chunks.push_back({context, chunk.hostHandle,
                          bytes ? std::vector<uint8_t>(bytes, bytes + chunk.byteCount) : std::vector<uint8_t>(),
                          chunk.byteCount == 0 && chunk.data == nullptr});
        return 0;
    }
    int RegisterStatGroups(const DllApi::StatGroupsRecord& record) override
    {
        Groups g{record.hostHandle, {}, {}, {}, {}};
        for (int32_t i = 0; i < record.groupCount; ++i) {
            g.names.emplace_back(record.names[i]);
            g.active.push_back(record.activeFlags[i]);
            g.counts.push_back(record.counts[i]);
            // Each group has its own id array of counts[i] entries; copying the range keeps the
            // ids after the record is gone.
            g.ids.emplace_back(record.ids[i], record.ids[i] + record.counts[i]);
        }
        groups.push_back(g);
        return 0;
    }
    void LogMsg(int32_t, const std::string& text) override { portLog.push_back(text); }
    void LibraryLog(const std::string& text) override { libraryLog.push_back(text); }
    void ProcessIGMPMessage(int32_t hostHandle, int32_t state) override { igmp.emplace_back(hostHandle, state); }
    void DeliverToClients(int32_t, int32_t, const EmProto_eHal::EmProto_EOutgoingMessage& message) override
    {
        delivered.push_back(message);
    }
    void SendMsgToClient(const DllApi::Client&, int32_t, const std::vector<uint8_t>& data) override
    {
        toClient.push_back(data);
    }
    void QueueForClient(const DllApi::Client&, const std::vector<uint8_t>& data) override
    {
        queuedForClient.push_back(data);
    }
    void SendMsgToSM(int32_t portHandle, int32_t, const std::vector<uint8_t>& data) override
    {
        toPortProcessor.emplace_back(portHandle, data);
    }
    void EnableStatGroup(int32_t hostHandle, const char* protocol, bool enabled) override
    {
        enables.push_back({hostHandle, protocol, enabled});
    }
    void SetIntegerStatValues(int32_t, uint32_t count, const int32_t* ids, const int32_t* values, bool change) override
    {
        // One count covers both arrays, so ids and values have equal length and pair up by index.
        // The change flag tells the two kinds of update apart.
        statValues.push_back({change, std::vector<int32_t>(ids, ids + count), std::vector<int32_t>(values, values + count)});
    }
    void SetIntegerLoopbackCommandValue(int32_t, int32_t value) override { loopback.push_back(value); }
    // Only the number of calls is kept; the blob is ignored.
    void HandleFinalStatus(const EmProto_EBlob&) override { ++finalStatus; }
};

// Installs a recording host for the life of the object.
class ScopedRecordingHost {
public:
    // The API object is process-wide, so only one recording host can be installed at a time.
    ScopedRecordingHost() : m_host(std::make_shared<RecordingHost>())
    {
        DllApi::ChassisApi::Instance().SetHost(m_host);
    }
    // Leaves no host installed; one that was set before this object is not put back.
    ~ScopedRecordingHost() { DllApi::ChassisApi::Instance().SetHost(nullptr); }
    RecordingHost* operator->() { return m_host.get(); }
    RecordingHost& operator*() { return *m_host; }

private:
    std::shared_ptr<RecordingHost> m_host;
};
