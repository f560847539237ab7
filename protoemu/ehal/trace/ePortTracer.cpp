/*
 * Carries a port's trace text and event-log records to the host's callbacks, or to the CPF
 * messaging instance for channels in CPF mode. Both event-log paths first pass one limiter shared
 * by the whole process, while plain text is not limited. A second shared table remembers trace
 * levels by channel name, so that a level registered before its channel exists is applied when the
 * channel is created and reports itself through NamedOutput.
 */
#include "ePortTracer.h"

#include <map>
#include <utility>

#include "eCPFMessaging.h"
#include "eClock.h"

namespace {

struct LevelEntry {
    std::string levelText;
    bool cpf = false;
};

struct LevelRegistry {
    EmProto_ELock lock;  // guards levels
    std::map<std::string, LevelEntry> levels;
};

LevelRegistry& Levels()
{
    static LevelRegistry* registry = new LevelRegistry;
    return *registry;
}

// Times of the last admitted events, in seconds; -1 marks a slot not used yet.
struct Limiter {
    EmProto_ELock lock;  // guards stamps: test-and-take is one step for all ports
    int64_t stamps[EmProto_EventLogLimiter::kSlots];
    Limiter() { Clear(); }
    void Clear()
    {
        for (int64_t& s : stamps) s = -1;
    }
};

Limiter& TheLimiter()
{
    static Limiter* limiter = new Limiter;
    return *limiter;
}

int64_t NowSeconds()
{
    return static_cast<int64_t>(EmProto_Clock::NowMs() / 1000);
}

}  // namespace

namespace EmProto_EventLogLimiter {

// Admits at most kSlots events per span. Free slots go first; after that an event needs a stamp
// more than kSpanSeconds old, which it overwrites. With a span of S, a slot stamped 100 is still
// held at 100 + S and can be taken at 101 + S. A refused event changes no stamp.
bool Allow(int64_t now)
{
    Limiter& l = TheLimiter();
    EmProto_EAutoLock guard(l.lock);
    for (int64_t& s : l.stamps) {
        if (s == -1) {
            s = now;
            return true;
        }
    }
    for (int64_t& s : l.stamps) {
        if (now - s > kSpanSeconds) {
            s = now;
            return true;
        }
    }
    return false;
}

void Reset()
{
    Limiter& l = TheLimiter();
    EmProto_EAutoLock guard(l.lock);
    l.Clear();
}

}  // namespace EmProto_EventLogLimiter

EmProto_EPortTracer::~EmProto_EPortTracer()
{
    // Channels hold a plain pointer to this tracer, so they leave the registry before the
    // callbacks are cleared.
    RemoveChannels();
    m_outputLock.Lock();
    m_callbacks.Clear();
    m_outputLock.Unlock();
}

void EmProto_EPortTracer::SetCallbacks(const EPortCallbacks& callbacks)
{
    // Text and EventLog call out with this lock held, so the swap waits for a running callback,
    // and once it returns neither of them uses the old table.
    EmProto_EAutoLock guard(m_outputLock);
    m_callbacks = callbacks;
}

EPortCallbacks EmProto_EPortTracer::GetCallbacks()
{
    EmProto_EAutoLock guard(m_outputLock);
    return m_callbacks;
}

void EmProto_EPortTracer::Text(const char* text)
{
    EmProto_EAutoLock guard(m_outputLock);
    if (m_callbacks.traceText != nullptr) {
        m_callbacks.traceText(text, m_callbacks.userData);
    }
}

void EmProto_EPortTracer::CpfText(const std::string& name, int level, const char* text)
{
    EmProto_GetCPFMessaging()->CpfText(name, level, 0, text);
}

void EmProto_EPortTracer::EventLog(uint32_t, int zero, int a, int b, int c, const char* t1, const char* t2,
                                   const char* t3, const char* t4)
{
    if (!EmProto_EventLogLimiter::Allow(NowSeconds())) {
        return;
    }
    EmProto_EAutoLock guard(m_outputLock);
    if (m_callbacks.eventLog != nullptr) {
        m_callbacks.eventLog(zero, a, b, c, t1, t2, t3, t4, m_callbacks.userData);
    }
}

void EmProto_EPortTracer::CpfEventLog(uint32_t port, int zero, int a, int b, int c, const char* t1,
                                      const char* t2, const char* t3, const char* t4, const char* t5)
{
    if (!EmProto_EventLogLimiter::Allow(NowSeconds())) {
        return;
    }
    EmProto_GetCPFMessaging()->CpfEventLog(port, zero, a, b, c, t1, t2, t3, t4, t5);
}

void EmProto_EPortTracer::NamedOutput(const std::string& name)
{
    LevelRegistry& r = Levels();
    // A name that was not registered keeps this default entry, whose text matches no level name:
    // the channel is set to level 0, outside CPF mode.
    LevelEntry entry;
    r.lock.Lock();
    auto it = r.levels.find(name);
    if (it != r.levels.end()) {
        entry = it->second;
    }
    r.lock.Unlock();
    // Applied after the registry lock is released: setting takes the
    // channel registry's lock.
    EmProto_ETrace::SetLevelByName(name, EmProto_ETrace::LevelFromName(entry.levelText), entry.cpf, this);
}

void RegisterTraceLevel(const std::string& name, const std::string& levelText, bool cpf, EmProto_ETracer* tracer)
{
    LevelRegistry& r = Levels();
    r.lock.Lock();
    // Stored before it is applied: a channel created meanwhile is either found by SetLevelByName
    // below or reads this entry in its own NamedOutput. The entry belongs to the name alone, so
    // channels that other tracers create later under that name get it too, even when tracer is
    // given here.
    r.levels[name] = LevelEntry{levelText, cpf};
    r.lock.Unlock();
    EmProto_ETrace::SetLevelByName(name, EmProto_ETrace::LevelFromName(levelText), cpf, tracer);
}
