// Named trace channels. Every component that writes diagnostic text (the
// port, the protocol server, each protocol handler, the engines, the daemon
// links) writes it through an EmProto_ETrace found or created by name for a
// tracer; the tracer (normally the port's) carries the line to the host.
//
// Levels: 0 NONE .. 8 LOWDEBUG. A channel lets a message through when its
// level is at least the message's; level 1 always passes and also goes to
// the event log.
#pragma once

#include <atomic>
#include <cstdint>
#include <sstream>
#include <string>

#include "ePortable.h"

enum EmProto_ETraceLevel : int {
    kTraceNone = 0,
    kTraceCritical = 1,
    kTraceError = 2,
    kTraceAlert = 3,
    kTraceWarning = 4,
    kTraceAnnounce = 5,
    kTraceInfo = 6,
    kTraceDebug = 7,
    kTraceLowDebug = 8,
};

// Where the lines of a set of channels leave the library.
class EmProto_ETracer {
public:
    virtual ~EmProto_ETracer();

    virtual void Text(const char* text) = 0;
    virtual void CpfText(const std::string& name, int level, const char* text) = 0;
    virtual void EventLog(uint32_t port, int zero, int a, int b, int c, const char* t1, const char* t2,
                          const char* t3, const char* t4) = 0;
    virtual void CpfEventLog(uint32_t port, int zero, int a, int b, int c, const char* t1, const char* t2,
                             const char* t3, const char* t4, const char* t5) = 0;
    // A channel of this name was just created for this tracer.
    virtual void NamedOutput(const std::string& name) = 0;

    // The origin of the time stamps of this tracer's channels.
    void MarkStartTime();
    uint32_t GetStartTime() const { return m_startTime.load(std::memory_order_relaxed); }

protected:
    // Drops every channel made for this tracer; a tracer that goes away with
    // its port calls it from its destructor.
    void RemoveChannels();

private:
    std::atomic<uint32_t> m_startTime{0};  // EGetTickCount milliseconds
};

// What a channel needs of its owning port: the number the event log reports.
class EmProto_ETraceOwner {
public:
    virtual ~EmProto_ETraceOwner() = default;
    virtual uint32_t GetPortNumber() const = 0;
};

class EmProto_ETrace {
public:
    EmProto_ETrace(const std::string& name, EmProto_ETracer* tracer);
    EmProto_ETrace(const EmProto_ETrace&) = delete;
    EmProto_ETrace& operator=(const EmProto_ETrace&) = delete;

    const std::string& GetName() const { return m_name; }
    EmProto_ETracer* GetTracer() const { return m_tracer; }
    void SetOwningPort(EmProto_ETraceOwner* port) { m_port.store(port, std::memory_order_release); }
    EmProto_ETraceOwner* GetOwningPort() const { return m_port.load(std::memory_order_acquire); }

    bool IsLevelEnabled(int level);
    int GetLevel();
    bool IsCpfMode();
    void SetLevel(int level, bool cpf);

    void Trace(int level, const char* text, const char* e1 = "", const char* e2 = "", const char* e3 = "",
               const char* e4 = "");
    void TraceString(int level, const std::string& text) { Trace(level, text.c_str()); }
    // The prefix, one blank, then the text (the prefix and blank alone for
    // a null text).
    void TraceWithPrefix(int level, const std::string& prefix, const char* text);
    void TraceStream(int level, const std::string& prefix, const std::ostringstream& stream);
    // A level-1 line the host must hear of on every port: as Trace writes it,
    // except that in CPF mode it reaches the CPF event log whatever the
    // channel's name, where Trace lets only the link-state engines' lines.
    void TraceToEventLog(const std::string& text);
    // An event record of a daemon (framework message code 9); `length` is
    // the payload's size, so a short record is dropped, never over-read.
    void LogDaemonEvent(const void* payload, std::size_t length);

    // Under the registry lock: sets level and CPF flag of the channel of
    // this name for this tracer, or, with no tracer, of every channel of
    // this name. An unknown name changes nothing.
    static void SetLevelByName(const std::string& name, int level, bool cpf, EmProto_ETracer* tracer);
    // The channels whose critical messages in CPF mode also go to the CPF
    // event log: those of the in-process link-state engines, as their
    // protocols' descriptors name them.
    static void AddCpfEventLogChannel(const std::string& name);
    static bool IsCpfEventLogChannel(const std::string& name);
    // The level a name stands for (case-insensitive); 0 for no level name.
    static int LevelFromName(const std::string& text);
    // "NONE" .. "LOWDEBUG"; "" outside 0..8.
    static std::string LevelName(int level);
    // "hhh:mm:ss:" for t milliseconds; hours are not wrapped.
    static std::string TimeStamp(uint32_t elapsedMs);

    // Offsets of the daemon event record.
    static constexpr std::size_t kEventText1 = 24;
    static constexpr std::size_t kEventText2 = 174;
    static constexpr std::size_t kEventText3 = 574;
    static constexpr std::size_t kEventText4 = 724;
    static constexpr std::size_t kEventText5 = 874;

private:
    // Which channels' level-1 lines the CPF event log takes in CPF mode.
    enum class CpfEventLogReach { kEventLogChannels, kEveryChannel };

    uint32_t OwningPortNumber() const;
    void Write(int level, CpfEventLogReach reach, const char* text, const char* e1, const char* e2, const char* e3,
               const char* e4);

    EmProto_ETracer* m_tracer;                     // not owned
    // Written under m_lock together with m_cpf; read without it, since
    // every trace line of every handler asks for it first.
    std::atomic<int> m_level{0};
    EmProto_ELock m_lock;
    bool m_cpf = false;                            // guarded by m_lock
    std::string m_name;
    std::atomic<EmProto_ETraceOwner*> m_port{nullptr};  // not owned
};

// Finds or creates the channel of this name for this tracer. The channel
// lives until its tracer goes away; callers keep the plain pointer.
EmProto_ETrace* CreateTrace(const std::string& name, EmProto_ETracer* tracer);
EmProto_ETrace* CreateTrace(const char* name, EmProto_ETracer* tracer);
