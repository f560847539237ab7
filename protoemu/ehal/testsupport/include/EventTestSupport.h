// Listeners, payloads and a tracer for the event engine tests.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eEventData.h"
#include "eEventListener.h"
#include "eTrace.h"
#include "ePortable.h"

// Counts live instances, so tests see payloads freed.
struct CountedData : EEventData {
    explicit CountedData(std::shared_ptr<std::atomic<int>> counter, int number = 0)
        : live(std::move(counter)), tag(number)
    {
        ++*this->live;
    }
    CountedData(const CountedData& o) : EEventData(o), live(o.live), tag(o.tag) { ++*live; }
    ~CountedData() override { --*live; }
    EEventData* Clone() const override { return new CountedData(*this); }
    std::string ToString() const override { return "tag " + std::to_string(tag); }
    std::shared_ptr<std::atomic<int>> live;
    int tag;
};

// A gate a listener can wait at until the test opens it.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_open = true;
        m_cv.notify_all();
    }
    bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, limit, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_open = false;
};

struct Delivery {
    uint16_t type;
    uint32_t value;
    int32_t tick;
};

// Records every event it gets, notices when two of its events overlap, and
// finishes on Destroy (or on a chosen value).
class RecordingListener : public EEventListener {
public:
    explicit RecordingListener(std::shared_ptr<std::atomic<bool>> deleted = nullptr) : m_deleted(std::move(deleted)) {}
    ~RecordingListener() override
    {
        if (m_deleted) {
            *m_deleted = true;
        }
    }

    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (m_inside.fetch_add(1) != 0) {
            overlapped = true;
        }
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_deliveries.push_back({event.GetType(), event.GetValue(), EGetTickCount()});
        }
        if (onEvent) {
            onEvent(event);
        }
        bool more = event.GetType() != EStateMachineEvent::kDestroy;
        if (neverFinish) {
            more = true;
        }
        if (finishAtValue != 0 && event.GetValue() == finishAtValue) {
            more = false;
        }
        ++m_count;
        m_inside.fetch_sub(1);
        return more;
    }
    void* GetEventKey(uint32_t level) override { return level <= 2 ? this : nullptr; }

    std::vector<Delivery> Deliveries()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_deliveries;
    }
    int Count() const { return m_count.load(); }

    std::function<void(EStateMachineEvent&)> onEvent;
    uint32_t finishAtValue = 0;
    bool neverFinish = false;
    std::atomic<bool> overlapped{false};

private:
    std::shared_ptr<std::atomic<bool>> m_deleted;
    std::atomic<int> m_inside{0};
    std::atomic<int> m_count{0};
    std::mutex m_lock;
    std::vector<Delivery> m_deliveries;
};

// A trace channel whose lines are kept (after the time stamp and name).
class RecordingTracer : public EmProto_ETrace {
public:
    RecordingTracer() : EmProto_ETrace("EventTest", &m_sink) { SetLevel(8, false); }
    int Count(const std::string& needle) { return m_sink.Count(needle); }

private:
    struct Sink : EmProto_ETracer {
        void Text(const char* text) override
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_lines.emplace_back(text);
        }
        void CpfText(const std::string&, int, const char* text) override { Text(text); }
        void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
        void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                         const char*) override
        {
        }
        void NamedOutput(const std::string&) override {}
        int Count(const std::string& needle)
        {
            std::lock_guard<std::mutex> g(m_lock);
            int n = 0;
            for (const std::string& l : m_lines) {
                n += l.find(needle) != std::string::npos ? 1 : 0;
            }
            return n;
        }
        std::mutex m_lock;
        std::vector<std::string> m_lines;
    };
    Sink m_sink;
};

