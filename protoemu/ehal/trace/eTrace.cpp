/*
 * Keeps the trace channels, one for each pair of name and tracer, and decides which messages reach
 * the tracer and by which route. CreateTrace registers a channel and lets the tracer set its
 * remembered level; the trace methods then end in Write, which checks the level and picks the host
 * or the CPF side. LogDaemonEvent goes straight to the event logs without a level check. The
 * registry lock may be held while a channel's lock is taken, as SetLevelByName does, so code
 * holding a channel lock must not enter the registry.
 */
#include "eTrace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// The index is the level number, so the order has to follow the kTrace constants, with an entry
// for each value up to kTraceLowDebug.
const char* const kLevelNames[] = {"NONE",     "CRITICAL", "ERROR", "ALERT",   "WARNING",
                                   "ANNOUNCE", "INFO",     "DEBUG", "LOWDEBUG"};

// name -> tracer -> channel. Channels stay until their tracer goes away.
struct Registry {
    EmProto_ELock lock;  // guards channels
    std::map<std::string, std::map<EmProto_ETracer*, std::shared_ptr<EmProto_ETrace>>> channels;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;  // never freed: channels outlive static teardown order
    return *registry;
}

// Names of the channels whose ordinary critical lines also go to the CPF event log.
struct CpfEventLogChannels {
    EmProto_ELock lock;  // guards names
    std::vector<std::string> names;
};

CpfEventLogChannels& TheCpfEventLogChannels()
{
    static CpfEventLogChannels* channels = new CpfEventLogChannels;  // never freed, as the registry
    return *channels;
}

// A fixed-size text field of a daemon record: up to its first zero, never
// past the field.
std::string Field(const unsigned char* p, std::size_t size)
{
    // An 8-byte field holding "AB", a zero and five more bytes gives "AB"; one without a zero
    // gives all 8 bytes.
    const void* end = std::memchr(p, 0, size);
    return std::string(reinterpret_cast<const char*>(p),
                       end ? static_cast<const unsigned char*>(end) - p : size);
}

}  // namespace

EmProto_ETracer::~EmProto_ETracer() = default;

void EmProto_ETracer::MarkStartTime()
{
    m_startTime.store(static_cast<uint32_t>(EGetTickCount()), std::memory_order_relaxed);
}

void EmProto_ETracer::RemoveChannels()
{
    // Holds the removed channels until the function returns, so they are destroyed after the
    // registry lock is released. CreateTrace hands out plain pointers that keep nothing alive, so
    // those obtained for this tracer must not be used afterwards.
    std::vector<std::shared_ptr<EmProto_ETrace>> gone;
    Registry& r = TheRegistry();
    r.lock.Lock();
    for (auto it = r.channels.begin(); it != r.channels.end();) {
        auto found = it->second.find(this);
        if (found != it->second.end()) {
            gone.push_back(found->second);
            it->second.erase(found);
        }
        it = it->second.empty() ? r.channels.erase(it) : std::next(it);
    }
    r.lock.Unlock();
}

EmProto_ETrace::EmProto_ETrace(const std::string& name, EmProto_ETracer* tracer) : m_tracer(tracer), m_name(name)
{
}

// Critical messages pass whatever the channel's level, even on a silent one. Otherwise a channel
// at level 4 lets 2 through and stops 6.
bool EmProto_ETrace::IsLevelEnabled(int level)
{
    if (level == kTraceCritical) {
        return true;
    }
    // Level 0 names the silent channel, never a message.
    return level > kTraceNone && GetLevel() >= level;
}

int EmProto_ETrace::GetLevel() { return m_level.load(std::memory_order_relaxed); }

bool EmProto_ETrace::IsCpfMode()
{
    EmProto_EAutoLock guard(m_lock);
    return m_cpf;
}

void EmProto_ETrace::SetLevel(int level, bool cpf)
{
    // Level and mode change together under the lock, so Write, which reads both under it, gets a
    // matching pair. The level is atomic as well because GetLevel reads it without the lock.
    EmProto_EAutoLock guard(m_lock);
    m_level.store(level, std::memory_order_relaxed);
    m_cpf = cpf;
}

uint32_t EmProto_ETrace::OwningPortNumber() const
{
    // A channel not yet bound to a port reports port 0.
    EmProto_ETraceOwner* port = GetOwningPort();
    return port ? port->GetPortNumber() : 0;
}

// Takes milliseconds: 3723004 gives 1 hour, 2 minutes and 3 seconds, written "  1:02:03:". Hours
// are not wrapped into days.
std::string EmProto_ETrace::TimeStamp(uint32_t t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%3u:%02u:%02u:", t / 3600000u, (t / 60000u) % 60u, (t / 1000u) % 60u);
    return text;
}

void EmProto_ETrace::Trace(int level, const char* text, const char* e1, const char* e2, const char* e3,
                           const char* e4)
{
    Write(level, CpfEventLogReach::kEventLogChannels, text, e1, e2, e3, e4);
}

// Being critical, the message passes the level check on any channel, and in CPF mode it needs no
// entry in the list of event-log channels.
void EmProto_ETrace::TraceToEventLog(const std::string& text)
{
    Write(kTraceCritical, CpfEventLogReach::kEveryChannel, text.c_str(), "", "", "", "");
}

void EmProto_ETrace::Write(int level, CpfEventLogReach reach, const char* text, const char* e1, const char* e2,
                           const char* e3, const char* e4)
{
    if (!IsLevelEnabled(level) || m_tracer == nullptr) {
        return;
    }
    if (text == nullptr) text = "";
    if (e1 == nullptr) e1 = "";
    if (e2 == nullptr) e2 = "";
    if (e3 == nullptr) e3 = "";
    if (e4 == nullptr) e4 = "";
    // Takes one snapshot of mode and level and releases the lock before calling the tracer, so no
    // callback runs with the channel locked.
    m_lock.Lock();
    const bool cpf = m_cpf;
    const int current = m_level.load(std::memory_order_relaxed);
    m_lock.Unlock();
    if (cpf) {
        // Checked again because a critical message gets past the first test on a silent channel:
        // its text is withheld here, while the event-log step below still runs.
        if (current >= level) {
            m_tracer->CpfText(m_name, level, text);
        }
        // Of the critical lines a channel traces, only the link-state
        // engines' go to the CPF event log; one written for the event log
        // goes from any channel.
        if (level == kTraceCritical &&
            (reach == CpfEventLogReach::kEveryChannel || IsCpfEventLogChannel(m_name))) {
            m_tracer->CpfEventLog(OwningPortNumber(), 0, 1, 0, 2, text, e1, e2, e3, e4);
        }
        return;
    }
    if (current >= level) {
        // Unsigned subtraction stays right when the tick count wraps: a start of 4294967000 and a
        // tick of 704 give 1000 ms.
        const uint32_t elapsed = static_cast<uint32_t>(EGetTickCount()) - m_tracer->GetStartTime();
        std::string line = TimeStamp(elapsed);
        line += m_name;
        line += ' ';
        line += text;
        m_tracer->Text(line.c_str());
    }
    if (level == kTraceCritical) {
        // This route has four text places, so e4 is passed on in CPF mode only.
        m_tracer->EventLog(OwningPortNumber(), 0, 1, 0, 2, text, e1, e2, e3);
    }
}

void EmProto_ETrace::TraceWithPrefix(int level, const std::string& prefix, const char* text)
{
    std::string line = prefix;
    line += ' ';
    // A null text still writes the prefix and its space.
    if (text != nullptr) {
        line += text;
    }
    Trace(level, line.c_str());
}

void EmProto_ETrace::TraceStream(int level, const std::string& prefix, const std::ostringstream& stream)
{
    TraceWithPrefix(level, prefix, stream.str().c_str());
}

void EmProto_ETrace::LogDaemonEvent(const void* payload, std::size_t length)
{
    // The first four text fields must be present in full; the fifth takes whatever is left and is
    // empty when length equals kEventText5.
    if (payload == nullptr || m_tracer == nullptr || length < kEventText5) {
        return;
    }
    const auto* p = static_cast<const unsigned char*>(payload);
    int32_t words[6];
    // Copied rather than read through a cast, so the payload need not be aligned for 32-bit words.
    // The words are taken in the machine's own byte order.
    std::memcpy(words, p, sizeof words);
    const std::string t1 = Field(p + kEventText1, kEventText2 - kEventText1);
    const std::string t2 = Field(p + kEventText2, kEventText3 - kEventText2);
    const std::string t3 = Field(p + kEventText3, kEventText4 - kEventText3);
    const std::string t4 = Field(p + kEventText4, kEventText5 - kEventText4);
    // The first word picks the route: zero for the host's event log, anything else for the CPF
    // one, which also carries the fifth text.
    if (words[0] == 0) {
        m_tracer->EventLog(OwningPortNumber(), 0, words[3], words[4], words[5], t1.c_str(), t2.c_str(),
                           t3.c_str(), t4.c_str());
    } else {
        const std::string t5 = Field(p + kEventText5, length - kEventText5);
        m_tracer->CpfEventLog(OwningPortNumber(), 0, words[3], words[4], words[5], t1.c_str(), t2.c_str(),
                              t3.c_str(), t4.c_str(), t5.c_str());
    }
}

void EmProto_ETrace::SetLevelByName(const std::string& name, int level, bool cpf, EmProto_ETracer* tracer)
{
    Registry& r = TheRegistry();
    EmProto_EAutoLock guard(r.lock);
    auto it = r.channels.find(name);
    if (it == r.channels.end()) {
        return;
    }
    for (auto& [owner, channel] : it->second) {
        // A null tracer sets the named channel of every tracer. Nothing is remembered here for
        // channels created later; RegisterTraceLevel does that.
        if (tracer == nullptr || owner == tracer) {
            channel->SetLevel(level, cpf);
        }
    }
}

// Ignores case, so "info" and "INFO" both give 6. Text that matches no name gives 0, the silent
// level.
int EmProto_ETrace::LevelFromName(const std::string& text)
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (int i = 0; i <= kTraceLowDebug; ++i) {
        if (upper == kLevelNames[i]) {
            return i;
        }
    }
    return 0;
}

std::string EmProto_ETrace::LevelName(int level)
{
    // A level outside the table gives an empty string instead of an access past its ends.
    return level >= 0 && level <= kTraceLowDebug ? kLevelNames[level] : "";
}

EmProto_ETrace* CreateTrace(const std::string& name, EmProto_ETracer* tracer)
{
    Registry& r = TheRegistry();
    r.lock.Lock();
    // Indexing creates an empty slot for a new pair, which is filled before the lock is released,
    // so two threads asking for the same pair get the same channel. An existing channel returns
    // early, without NamedOutput, and so keeps the level it has now.
    auto& slot = r.channels[name][tracer];
    if (slot) {
        EmProto_ETrace* found = slot.get();
        r.lock.Unlock();
        return found;
    }
    slot = std::make_shared<EmProto_ETrace>(name, tracer);
    EmProto_ETrace* created = slot.get();
    r.lock.Unlock();
    // Outside the registry lock: the tracer may set the remembered level,
    // which takes that lock again.
    if (tracer != nullptr) {
        tracer->NamedOutput(name);
    }
    return created;
}

EmProto_ETrace* CreateTrace(const char* name, EmProto_ETracer* tracer)
{
    // A null name is taken as the empty name, since std::string cannot be built from null.
    return CreateTrace(std::string(name ? name : ""), tracer);
}

void EmProto_ETrace::AddCpfEventLogChannel(const std::string& name)
{
    CpfEventLogChannels& channels = TheCpfEventLogChannels();
    EmProto_EAutoLock guard(channels.lock);
    // Adding a name again changes nothing, so callers may repeat the registration.
    if (std::find(channels.names.begin(), channels.names.end(), name) == channels.names.end()) {
        channels.names.push_back(name);
    }
}

bool EmProto_ETrace::IsCpfEventLogChannel(const std::string& name)
{
    CpfEventLogChannels& channels = TheCpfEventLogChannels();
    EmProto_EAutoLock guard(channels.lock);
    // Matches the whole name, case included.
    return std::find(channels.names.begin(), channels.names.end(), name) != channels.names.end();
}
