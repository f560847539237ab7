#include "eSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

#include "ov_port_path.h"

namespace {

std::mutex g_settingsLock;                  // guards the two fields below
std::optional<std::string> g_rootOverride;  // set by SetRoot
std::optional<bool> g_sideEffectsOverride;  // set by SetHostSideEffectsEnabled
std::optional<std::string> g_authKeyOverride;  // set by SetDefaultAuthKey

bool EnvFlag(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr && v[0] == '1';
}

}  // namespace

namespace EmProto_Settings {

std::string Root()
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    if (g_rootOverride) {
        return *g_rootOverride;
    }
    const char* env = std::getenv("PROTOEMU_ROOT");
    return env ? std::string(env) : std::string();
}

void SetRoot(const std::string& root)
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    g_rootOverride = root;
}

void ResetRoot()
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    g_rootOverride.reset();
}

std::string Path(std::string_view absolutePath)
{
    const std::string root = Root();
    const std::string absolute(absolutePath);
    // The system's one rule, with room for all of it.
    std::string out(root.size() + absolute.size() + 1, '\0');
    if (ov_port_path_root(out.data(), out.size(), root.c_str(), absolute.c_str()) != 0) {
        return std::string();
    }
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

bool HostSideEffectsEnabled()
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    if (g_sideEffectsOverride) {
        return *g_sideEffectsOverride;
    }
    return EnvFlag("PROTOEMU_PORT_CARD");
}

void SetHostSideEffectsEnabled(bool enabled)
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    g_sideEffectsOverride = enabled;
}

std::string DefaultAuthKey()
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    if (g_authKeyOverride) {
        return *g_authKeyOverride;
    }
    const char* env = std::getenv("PROTOEMU_DEFAULT_AUTH_KEY");
    return env != nullptr ? std::string(env) : std::string("Wotz");
}

void SetDefaultAuthKey(const std::string& key)
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    g_authKeyOverride = key;
}

void ResetDefaultAuthKey()
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    g_authKeyOverride.reset();
}

}  // namespace EmProto_Settings

namespace EmProto_HostSideEffects {

namespace {

// Reads fs.file-max and writes back what `raise` makes of it, if anything.
template <class Raise>
bool UpdateSystemFileMax(Raise raise)
{
    if (!EmProto_Settings::HostSideEffectsEnabled()) {
        return false;
    }
    FILE* f = std::fopen("/proc/sys/fs/file-max", "r+");
    if (f == nullptr) {
        return false;
    }
    unsigned long current = 0;
    bool ok = std::fscanf(f, "%lu", &current) == 1;
    if (ok) {
        const std::optional<unsigned long> next = raise(current);
        if (next) {
            std::rewind(f);
            ok = std::fprintf(f, "%lu\n", *next) > 0;
        }
    }
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace

bool RaiseSystemFileMax(unsigned delta)
{
    return UpdateSystemFileMax([delta](unsigned long current) { return std::optional(current + delta); });
}

bool RaiseSystemFileMaxTo(unsigned minimum)
{
    return UpdateSystemFileMax([minimum](unsigned long current) -> std::optional<unsigned long> {
        if (current < minimum) return minimum;
        return std::nullopt;
    });
}

bool SetProcessFileLimit(unsigned long long soft, unsigned long long hard)
{
    if (!EmProto_Settings::HostSideEffectsEnabled()) {
        return false;
    }
    struct rlimit lim {};
    lim.rlim_cur = static_cast<rlim_t>(soft);
    lim.rlim_max = static_cast<rlim_t>(hard);
    return setrlimit(RLIMIT_NOFILE, &lim) == 0;
}

bool RaiseProcessFileLimit(unsigned delta)
{
    if (!EmProto_Settings::HostSideEffectsEnabled()) {
        return false;
    }
    struct rlimit lim {};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) {
        return false;
    }
    lim.rlim_cur += delta;
    lim.rlim_max += delta;
    return setrlimit(RLIMIT_NOFILE, &lim) == 0;
}

bool SetNiceness(int nice)
{
    if (!EmProto_Settings::HostSideEffectsEnabled()) {
        return false;
    }
    errno = 0;
    return setpriority(PRIO_PROCESS, 0, nice) == 0;
}

bool HaltMachine()
{
    if (!EmProto_Settings::HostSideEffectsEnabled()) {
        return false;
    }
    return std::system("halt") == 0;
}

}  // namespace EmProto_HostSideEffects
