#include "ePortable.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale>
#include <mutex>
#include <new>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "eClock.h"
#include "eSettings.h"

namespace {

std::atomic<int32_t> g_tickBase{0};
std::once_flag g_rangeSeeded;
std::once_flag g_scaledSeeded;
std::atomic<EmProto_eTools::EAddressConverter> g_addressConverter{nullptr};
std::atomic<int> g_injectedCreateFailures{0};

bool TakeInjectedFailure()
{
    int n = g_injectedCreateFailures.load();
    while (n > 0) {
        if (g_injectedCreateFailures.compare_exchange_weak(n, n - 1)) {
            return true;
        }
    }
    return false;
}

int32_t CurrentMilliseconds()
{
    return static_cast<int32_t>(static_cast<uint32_t>(EmProto_Clock::NowMs()));
}

struct ThreadStartRecord {
    EThreadFunction fn;
    void* arg;
};

// Reads one "%d" from a port-card kernel file; false when it is missing or
// holds no number.
bool ReadKernelInt(const char* absolutePath, int& value)
{
    const std::string path = EmProto_Path(absolutePath);
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fscanf(f, "%d", &value) == 1;
    std::fclose(f);
    return ok;
}

int ExitByte(int status) { return (status >> 8) & 0xff; }

}  // namespace

// --- Time, randomness, sleeping -------------------------------------------

int32_t EGetTickCount()
{
    return ETickDiff(CurrentMilliseconds(), g_tickBase.load(std::memory_order_relaxed));
}

int32_t EGetCoarseTickCount(int32_t& lag)
{
    const EmProto_Clock::ClockSource::CoarseReading r = EmProto_Clock::Current().CoarseNowMs();
    lag = static_cast<int32_t>(r.lagMs);
    return ETickDiff(static_cast<int32_t>(static_cast<uint32_t>(r.nowMs)), g_tickBase.load(std::memory_order_relaxed));
}

void EInitialiseTickCount()
{
    g_tickBase.store(CurrentMilliseconds(), std::memory_order_relaxed);
}

int32_t EGetTickCountBase()
{
    return g_tickBase.load(std::memory_order_relaxed);
}

unsigned ERandomRange(unsigned n, unsigned d)
{
    std::call_once(g_rangeSeeded, [] { std::srand(static_cast<unsigned>(EGetTickCount())); });
    if (d != 0) {
        return n / ERandomRange(d, 0);
    }
    unsigned accumulator = 0;
    while (static_cast<int32_t>(n) < 0) {
        accumulator += static_cast<unsigned>(std::rand());
        n -= 0x7fffffffu;
    }
    const long double scaled =
        static_cast<long double>(n) * static_cast<long double>(std::rand()) / 2147483648.0L;
    return accumulator + static_cast<unsigned>(scaled) + 1;
}

unsigned ERandomScaled(unsigned n)
{
    std::call_once(g_scaledSeeded, [] { std::srand(static_cast<unsigned>(EGetTickCount())); });
    if (n <= 1) {
        return 1;
    }
    // Two draws give 62 random bits; the modulo bias against n < 2^32 is
    // below one part in 2^30.
    const uint64_t r = (static_cast<uint64_t>(std::rand()) << 31) ^ static_cast<uint64_t>(std::rand());
    return static_cast<unsigned>(r % n) + 1;
}

void ESleep(unsigned ms)
{
    EmProto_Clock::SleepMs(ms);
}

void ESleepOneMillisecond()
{
    EmProto_Clock::SleepMs(1);
}

// --- Threads ----------------------------------------------------------------

extern "C" void* LinuxThreadWrapper(void* startRecord)
{
    if (startRecord != nullptr) {
        ThreadStartRecord* record = static_cast<ThreadStartRecord*>(startRecord);
        const EThreadFunction fn = record->fn;
        void* const arg = record->arg;
        delete record;
        (void)fn(arg);
    }
    return nullptr;
}

EThreadHandle ECreateThread(EThreadFunction fn, unsigned size, void* arg, int mode)
{
    (void)size;
    if (mode != kThreadStartNow || fn == nullptr || TakeInjectedFailure()) {
        return nullptr;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return nullptr;
    }
    EThreadHandle handle = nullptr;
    if (pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0) {
        if (EIsMultiNicActive()) {
            pthread_attr_setstacksize(&attr, 0x1f8000);
        }
        handle = new (std::nothrow) pthread_t;
        ThreadStartRecord* record = new (std::nothrow) ThreadStartRecord{fn, arg};
        if (handle == nullptr || record == nullptr ||
            pthread_create(handle, &attr, LinuxThreadWrapper, record) != 0) {
            delete record;
            delete handle;
            handle = nullptr;
        }
    }
    pthread_attr_destroy(&attr);
    return handle;
}

namespace EmProto_eTools {

void InjectThreadCreateFailures(int count)
{
    g_injectedCreateFailures.store(count);
}

}  // namespace EmProto_eTools

void ECloseThreadHandle(EThreadHandle handle)
{
    delete handle;
}

EThreadId EGetCurrentThreadId()
{
    return pthread_self();
}

void ESetThreadName(const char* name)
{
    (void)name;
}

// --- Port-card kernel files --------------------------------------------------

bool EIsMultiNicActive()
{
    int v = 0;
    return ReadKernelInt("/proc/net/multinic_active", v) && v != 0;
}

bool EIsCardType152()
{
    int v = 0;
    return ReadKernelInt("/proc/sys/net/cardtype", v) && v == 152;
}

bool EIsCardType170()
{
    int v = 0;
    return ReadKernelInt("/proc/sys/net/cardtype", v) && v == 170;
}

int EGetPortBase()
{
    int v = 0;
    return ReadKernelInt("/proc/orva/port_base", v) ? v : 0;
}

bool EGetPortCount(int& count)
{
    int v = 0;
    if (!ReadKernelInt("/proc/orva/port_count", v)) {
        return false;
    }
    count = v;
    return true;
}

namespace EmProto_eTools {

int EParseProcessStat(const char* text, unsigned& virtualBytes, unsigned& residentPages)
{
    // Sizes are read wide and held to 32 bits: a 64-bit process may map more
    // than 4 GiB and a narrow conversion of such a field is undefined.
    unsigned long long vsize = 0;
    unsigned long long rss = 0;
    const int n = std::sscanf(text,
                              "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d "
                              "%*d %*d %*d %*d %*u %llu %llu",
                              &vsize, &rss);
    if (n != 2) {
        return -3;
    }
    virtualBytes = vsize > UINT_MAX ? UINT_MAX : static_cast<unsigned>(vsize);
    residentPages = rss > UINT_MAX ? UINT_MAX : static_cast<unsigned>(rss);
    return 0;
}

}  // namespace EmProto_eTools

int EGetProcessMemory(unsigned& virtualBytes, unsigned& residentBytes)
{
    static std::atomic<int> statFd{-1};
    int fd = statFd.load();
    if (fd < 0) {
        fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        int expected = -1;
        if (!statFd.compare_exchange_strong(expected, fd)) {
            ::close(fd);
            fd = expected;
        }
    }
    char buffer[257] = {};
    const ssize_t got = ::pread(fd, buffer, 256, 0);
    if (got < 1) {
        return -2;
    }
    buffer[got] = '\0';
    unsigned pages = 0;
    const int r = EmProto_eTools::EParseProcessStat(buffer, virtualBytes, pages);
    if (r != 0) {
        return r;
    }
    const unsigned long long bytes = static_cast<unsigned long long>(pages) * getpagesize();
    residentBytes = bytes > UINT_MAX ? UINT_MAX : static_cast<unsigned>(bytes);
    return 0;
}

// --- Descriptor-tolerant opening and commands -------------------------------

namespace {

// Raises the limit that the error names; false when it could not be raised
// (off the port card, or refused), in which case retrying is pointless.
bool RaiseLimitFor(int err)
{
    if (err == ENFILE) {
        return EmProto_HostSideEffects::RaiseSystemFileMax(500);
    }
    if (err == EMFILE) {
        return EmProto_HostSideEffects::RaiseProcessFileLimit(500);
    }
    return true;
}

}  // namespace

int ESocket(int family, int type, int protocol)
{
    int fd = ::socket(family, type, protocol);
    if (fd >= 0) {
        return fd;
    }
    int err = errno;
    for (;;) {
        if (!RaiseLimitFor(err)) {
            errno = err;
            return -1;
        }
        fd = ::socket(family, type, protocol);
        if (fd >= 0) {
            return fd;
        }
        err = errno;
        if (err != ENFILE && err != EMFILE) {
            return -1;
        }
    }
}

FILE* EFOpen(const char* path, const char* mode)
{
    FILE* f = std::fopen(path, mode);
    if (f != nullptr) {
        return f;
    }
    int err = errno;
    while (err == ENFILE || err == EMFILE) {
        if (!RaiseLimitFor(err)) {
            errno = err;
            return nullptr;
        }
        f = std::fopen(path, mode);
        if (f != nullptr) {
            return f;
        }
        err = errno;
    }
    return nullptr;
}

void UpdateSystemFileMax(unsigned n)
{
    EmProto_HostSideEffects::RaiseSystemFileMaxTo(n);
    std::fprintf(stderr, " System file max updated/already was %d.\n", static_cast<int>(n));
}

void EInitialiseSocketCount()
{
    constexpr rlim_t kWanted = 81920;
    UpdateSystemFileMax(kWanted);
    struct rlimit lim {};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        bool change = false;
        if (lim.rlim_max < kWanted) {
            lim.rlim_max = 2 * kWanted;
            if (lim.rlim_cur < kWanted) {
                lim.rlim_cur = kWanted;
            }
            change = true;
        } else if (lim.rlim_cur < kWanted) {
            lim.rlim_cur = kWanted;
            change = true;
        }
        if (change) {
            EmProto_HostSideEffects::SetProcessFileLimit(lim.rlim_cur, lim.rlim_max);
        }
    }
    std::fprintf(stderr, "EInitialiseSocketCount() completed : SUCCESS.\n");
}

int ESystem(const char* command)
{
    const int first = std::system(command);
    if (ExitByte(first) == 0) {
        return first;
    }
    // A failure for lack of descriptors would fail again: only retry when a
    // descriptor can be had.
    const int probe = ESocket(AF_INET, SOCK_STREAM, 6);
    if (probe < 0) {
        return first;
    }
    ::close(probe);
    const int second = std::system(command);
    if (ExitByte(second) == 0) {
        return second;
    }
    if (std::strncmp(command, "killall", 7) == 0) {
        return second;
    }
    const std::string logPath = EmProto_Path("/shared/port/error_log.txt");
    if (FILE* log = EFOpen(logPath.c_str(), "a")) {
        std::fprintf(log, "system(%s) failed again and returned %d\n", command, ExitByte(second));
        std::fclose(log);
    }
    return second;
}

// --- Strings and addresses ---------------------------------------------------

int ETokenize(std::list<std::string>& out, const std::string& text, const std::string& delimiters)
{
    std::string::size_type start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const std::string::size_type end = text.find_first_of(delimiters, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = text.find_first_not_of(delimiters, end);
    }
    return static_cast<int>(out.size());
}

int ESplit(const std::string& text, char separator, std::vector<std::string>& out)
{
    std::string::size_type start = 0;
    while (start <= text.size()) {
        std::string::size_type end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            out.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return static_cast<int>(out.size());
}

void ETrimLeft(const std::string& in, std::string& out)
{
    const std::string::size_type first = in.find_first_not_of(" \t");
    std::string result = first == std::string::npos ? std::string() : in.substr(first);
    out.swap(result);
}

void ETrimRight(const std::string& in, std::string& out)
{
    const std::string::size_type last = in.find_last_not_of(" \t");
    std::string result = last == std::string::npos ? std::string() : in.substr(0, last + 1);
    out.swap(result);
}

void ETrim(const std::string& in, std::string& out)
{
    ETrimLeft(in, out);
    ETrimRight(out, out);
}

int EStrICmp(const char* a, const char* b)
{
    const std::locale& classic = std::locale::classic();
    const std::ctype<char>& ct = std::use_facet<std::ctype<char>>(classic);
    const std::size_t length = std::strlen(a);
    // Up to and including a's terminating zero; b stops at its own zero by
    // differing there unless both end together.
    for (std::size_t i = 0; i <= length; ++i) {
        const signed char ca = static_cast<signed char>(ct.toupper(a[i]));
        const signed char cb = static_cast<signed char>(ct.toupper(b[i]));
        if (ca != cb) {
            return cb < ca ? 1 : -1;
        }
    }
    return 0;
}

uint32_t EInetAddr(const char* text)
{
    if (const EmProto_eTools::EAddressConverter convert = g_addressConverter.load()) {
        return convert(text);
    }
    return inet_addr(text);
}

namespace EmProto_eTools {

void SetNetworkStackAddressConverter(EAddressConverter converter)
{
    g_addressConverter.store(converter);
}

}  // namespace EmProto_eTools
