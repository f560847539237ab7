#include "eOSPFStaticArp.h"

#include <arpa/inet.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <mutex>

extern char** environ;

namespace {

std::mutex g_runnerLock;  // guards g_runner
EOSPFStaticArp::Runner g_runner;

int Spawn(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) {
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

}  // namespace

void EOSPFStaticArp::SetRunner(Runner runner)
{
    std::lock_guard<std::mutex> guard(g_runnerLock);
    g_runner = std::move(runner);
}

int EOSPFStaticArp::RunTool(const std::vector<std::string>& argv)
{
    Runner runner;
    {
        std::lock_guard<std::mutex> guard(g_runnerLock);
        runner = g_runner;
    }
    return runner ? runner(argv) : Spawn(argv);
}

bool EOSPFStaticArp::IsPlainInterfaceName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxInterfaceName || name[0] == '-') {
        return false;
    }
    for (unsigned char c : name) {
        if (!std::isprint(c)) {
            return false;
        }
    }
    return true;
}

bool EOSPFStaticArp::IsAddressText(const std::string& text)
{
    in_addr address{};
    return !text.empty() && ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool EOSPFStaticArp::IsHardwareAddressText(const std::string& text)
{
    // "xx" pairs joined by ":".
    if (text.empty() || text.size() % 3 != 2) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (i % 3 == 2 ? c != ':' : !std::isxdigit(c)) {
            return false;
        }
    }
    return true;
}

int EOSPFStaticArp::Add(const std::string& address, const std::string& hardwareAddress, const std::string& interface)
{
    if (!IsAddressText(address) || !IsHardwareAddressText(hardwareAddress) || !IsPlainInterfaceName(interface)) {
        return -1;
    }
    return RunTool({kTool, "-s", address, hardwareAddress, "-i", interface});
}

int EOSPFStaticArp::Delete(const std::string& address, const std::string& interface)
{
    if (!IsAddressText(address) || !IsPlainInterfaceName(interface)) {
        return -1;
    }
    return RunTool({kTool, "-d", address, "-i", interface});
}
