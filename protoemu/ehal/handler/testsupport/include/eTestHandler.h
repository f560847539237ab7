// A concrete protocol handler and a recording tracer for the handler and
// daemon-link tests.
#pragma once

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eProtocolHandler.h"
#include "eTrace.h"

class ETestHandler : public EProtocolHandler {
public:
    explicit ETestHandler(std::string name = "TESTPROTO") : m_name(std::move(name)) {}
    ETestHandler(const ETestHandler& other) : EProtocolHandler(other), link(other.link), m_name(other.m_name) {}

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return new ETestHandler(*this); }
    bool MatchesProtocolName(const std::string& name) const override { return name == m_name; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    std::string GetProtocolName() const override { return m_name; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    EmProto_eHal::OvOSSendRecvThread* GetSendRecvThread() override { return link; }

    int HandleOvMsg(int app, const unsigned char* buffer, int offset) override
    {
        std::lock_guard<std::mutex> guard(lock);
        uint16_t hostLength;  // converted to host order by the link
        std::memcpy(&hostLength, buffer + 2, sizeof hostLength);
        frames.emplace_back(std::to_string(app) + ":" +
                            std::string(reinterpret_cast<const char*>(buffer + offset), hostLength));
        return 1;
    }
    void SetStatValue(uint32_t word, uint32_t id, uint32_t value) override
    {
        std::lock_guard<std::mutex> guard(lock);
        stats.push_back(std::to_string(word) + "/" + std::to_string(id) + "/" + std::to_string(value));
    }
    int GetCpfProtocolId() override { return 5; }

    std::vector<std::string> Frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames;
    }
    std::vector<std::string> Stats()
    {
        std::lock_guard<std::mutex> guard(lock);
        return stats;
    }

    EmProto_eHal::OvOSSendRecvThread* link = nullptr;
    std::mutex lock;
    std::vector<std::string> frames;
    std::vector<std::string> stats;

private:
    std::string m_name;
};

// Collects the lines of the channels made for it.
struct ERecordingTracer : EmProto_ETracer {
    std::mutex lock;
    std::vector<std::string> lines;
    void Text(const char* t) override
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.emplace_back(t);
    }
    void CpfText(const std::string&, int, const char* t) override { Text(t); }
    void EventLog(uint32_t, int, int, int, int, const char* t1, const char*, const char*, const char*) override
    {
        Text(t1);
    }
    void CpfEventLog(uint32_t, int, int, int, int, const char* t1, const char*, const char*, const char*,
                     const char*) override
    {
        Text(t1);
    }
    void NamedOutput(const std::string&) override {}
    bool Has(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const std::string& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    int Count(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (const std::string& l : lines) {
            if (l.find(part) != std::string::npos) ++n;
        }
        return n;
    }
};
