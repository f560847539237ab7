// The host's port-wide requests carried out by the protocol server: kernel
// settings of the port's network stack, packet captures on the port, and
// whether a protocol runs.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

#include "eArchive.h"
#include "eOutgoingGlobalMessage.h"
#include "ePortRecords.h"
#include "eProtocolServer.h"
#include "eSettings.h"
#include "eTrace.h"

namespace {

constexpr const char* kCaptureMarker = "_ImComm";
constexpr const char* kCaptureFolder = "/shared/port/";

std::mutex g_captureProgramLock;  // guards g_captureProgram
std::string g_captureProgram;     // empty: the first of kCapturePrograms that exists

constexpr const char* kCapturePrograms[] = {"/usr/bin/tcpdump", "/usr/sbin/tcpdump"};

EmProto_EArchive LoadingArchive(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(data, false);
    return ar;
}

// One value into one /proc file; false (and traced) when it cannot be opened.
bool WriteValue(EmProto_ETrace* trace, const char* path, const char* format, int value)
{
    const std::string file = EmProto_Path(path);
    FILE* out = std::fopen(file.c_str(), "w");
    if (out == nullptr) {
        if (trace != nullptr) {
            trace->TraceString(kTraceDebug, std::string("Failed to open the file ") + path);
        }
        return false;
    }
    std::fprintf(out, format, value);
    std::fclose(out);
    return true;
}

// The process's arguments as a list ("" for a process that is gone).
std::vector<std::string> ProcessArguments(const std::string& procDir)
{
    std::ifstream in(procDir + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    char c;
    while (in.get(c)) {
        if (c == '\0') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(c);
        }
    }
    if (!arg.empty()) {
        args.push_back(arg);
    }
    return args;
}

// Ends every capture program whose command line holds `marker`, matched
// literally in the process table; true when every one found was ended.
bool EndCaptures(const std::string& marker)
{
    const std::string proc = EmProto_Path("/proc");
    DIR* dir = opendir(proc.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool ok = true;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::vector<std::string> args = ProcessArguments(proc + "/" + name);
        if (args.empty()) {
            continue;
        }
        const std::string& program = args.front();
        const size_t slash = program.rfind('/');
        if (program.substr(slash == std::string::npos ? 0 : slash + 1) != "tcpdump") {
            continue;
        }
        bool matches = false;
        for (const std::string& arg : args) {
            matches = matches || arg.find(marker) != std::string::npos;
        }
        if (matches && kill(static_cast<pid_t>(std::stol(name)), SIGKILL) != 0) {
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

// Starts the capture detached (its parent ends at once and is reaped, so
// the capture is nobody's child and leaves no zombie).
bool StartCapture(const std::string& program, const std::string& file)
{
    // Packet-buffered (-U): the capture is ended with SIGKILL, which would
    // lose whatever a block-buffered writer still held.
    std::vector<std::string> args = {program, "-i", "any", "-vv", "-e", "-n", "-U", "-s", "0", "-w", file,
                                     "tcp", "port", "6665"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            // The capture writes its file; its console chatter goes nowhere.
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execv(argv[0], argv.data());
            // The write end closes on exec; a failed exec says so instead.
            const char failed = 1;
            (void)write(ready[1], &failed, 1);
            _exit(127);
        }
        _exit(0);
    }
    close(ready[1]);
    int status = 0;
    waitpid(child, &status, 0);
    char failed = 0;
    const ssize_t n = read(ready[0], &failed, 1);
    close(ready[0]);
    return n == 0;
}

}  // namespace

bool EProtocolServer::IsPlainName(const std::string& name)
{
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

void EProtocolServer::SetCaptureProgram(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_captureProgramLock);
    g_captureProgram = path;
}

std::string EProtocolServer::GetCaptureProgram()
{
    {
        std::lock_guard<std::mutex> guard(g_captureProgramLock);
        if (!g_captureProgram.empty()) {
            return g_captureProgram;
        }
    }
    for (const char* program : kCapturePrograms) {
        if (access(program, X_OK) == 0) {
            return program;
        }
    }
    return kCapturePrograms[0];
}

bool EProtocolServer::HandleIpV6TrafficClassChange(const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    int32_t value = 0;
    EmProto_EArchive ar = LoadingArchive(message.GetData());
    ar >> value;
    Trace(kTraceDebug, "in HandleIpV6TrafficClassChange -- we got value " + std::to_string(value) + "\n");
    return WriteValue(Channel(), "/proc/sys/net/ipv6/conf/all/ipv6_ndtos", "0x%02X", value);
}

bool EProtocolServer::HandleArpRefreshTimerChange(const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    int32_t value = 0;
    EmProto_EArchive ar = LoadingArchive(message.GetData());
    ar >> value;
    Trace(kTraceDebug, "in HandleArpRefreshTimerChange -- we got value " + std::to_string(value) + "\n");
    // The neighbour tables are swept ten times per stale time.
    const int32_t interval = value / 10;
    bool any = false;
    any = WriteValue(Channel(), "/proc/sys/net/ipv4/neigh/default/gc_stale_time", "%d", value) || any;
    any = WriteValue(Channel(), "/proc/sys/net/ipv4/neigh/default/gc_interval", "%d", interval) || any;
    any = WriteValue(Channel(), "/proc/sys/net/ipv6/neigh/default/gc_stale_time", "%d", value) || any;
    any = WriteValue(Channel(), "/proc/sys/net/ipv6/neigh/default/gc_interval", "%d", interval) || any;
    return any;
}

bool EProtocolServer::HandleArpRetryTimerChange(const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    int32_t count = 0;
    int32_t interval = 0;
    EmProto_EArchive ar = LoadingArchive(message.GetData());
    ar >> count >> interval;
    Trace(kTraceDebug, "in HandleArpRetryTimerChange -- we got value for retryCount - " + std::to_string(count) +
                           " and retryInterval - " + std::to_string(interval) + "\n");
    // A count of 0 and an interval of -1 leave the kernel's value alone.
    bool any = false;
    if (count != 0) {
        any = WriteValue(Channel(), "/proc/sys/net/ipv4/neigh/default/mcast_solicit", "%d", count) || any;
    }
    if (interval != -1) {
        any = WriteValue(Channel(), "/proc/sys/net/ipv4/neigh/default/retrans_time_ms", "%d", interval) || any;
    }
    if (count != 0) {
        any = WriteValue(Channel(), "/proc/sys/net/ipv6/neigh/default/mcast_solicit", "%d", count) || any;
    }
    if (interval != -1) {
        any = WriteValue(Channel(), "/proc/sys/net/ipv6/neigh/default/retrans_time_ms", "%d", interval) || any;
    }
    return any;
}

bool EProtocolServer::StartPortIMCapture(const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    int32_t start = 0;
    std::string file;
    std::string tag;
    int32_t stopAll = 0;
    EmProto_EArchive ar = LoadingArchive(message.GetData());
    ar >> start >> file >> tag >> stopAll;

    // The names reach a file path and a process match: plain names only.
    const bool tagNeeded = start == 0 || stopAll == 0;
    if ((start != 0 && !IsPlainName(file)) || (tagNeeded && !IsPlainName(tag))) {
        Trace(kTraceError, "Capture request refused: the file name and tag must be plain names\n");
        return false;
    }
    if (start == 0) {
        return EndCaptures(tag + kCaptureMarker);
    }
    EndCaptures(stopAll != 0 ? std::string(kCaptureMarker) : tag + kCaptureMarker);
    return StartCapture(GetCaptureProgram(), EmProto_Path(kCaptureFolder) + file);
}

uint32_t EProtocolServer::GetRunningState(const std::string& name)
{
    return IsProtocolRunning(name) ? EProtocolRunningState::kRunning : EProtocolRunningState::kNotRunning;
}

bool EProtocolServer::GetProtocolRunningState(const EmProto_eHal::EmProto_EGlobalMessage& message,
                                              EmProto_eHal::EmProto_EOutgoingGlobalMessage& answer)
{
    if (message.GetObjectType() != 4) {
        EmProto_ETrace* trace = Channel();
        if (trace != nullptr && trace->IsLevelEnabled(kTraceError)) {
            trace->TraceString(kTraceError, "ERROR: Received GetProtocolRunningState with invalid ObjectType (" +
                                                std::to_string(message.GetObjectType()) + " )\n");
        }
        return false;
    }
    EmProto_eHal::EProtocolName name;
    EmProto_EArchive ar = LoadingArchive(message.GetData());
    name.SerializeIn(ar);
    EProtocolRunningState state;
    state.SetName(name.GetName());
    state.SetState(GetRunningState(name.GetName()));
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    state.SerializeOut(out);
    EmProto_EBlob blob;
    out.GetBlob(blob);
    answer.SetData(blob);
    answer.SetType(5);
    answer.SetObjectType(6);
    return true;
}
