// The MPLS-TP handler's life: start and stop, the process-wide link to
// tpoamd, the kernel modules, the port filters, trace levels and the slots
// the link calls. The configuration flush, events, client commands and
// learned information are in eTPOAMProtocolHandlerConfig.cpp.
#include "eTPOAMProtocolHandler.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "eConfigTPOAMServer.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "eInterfaceItem.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eSettings.h"
#include "eStatList.h"
#include "eTPOAMOvOSSendRecvThread.h"
#include "eTPOAMProtocol.h"
#include "eTrace.h"

extern char** environ;

// The port support library's capability query. The library reaches it
// through its host process; a host without it leaves this null.
extern "C" int PortSupportsDropAisHwFilter(void) __attribute__((weak));

namespace TPOAM {

namespace {

int HostDropAisCapability()
{
    return PortSupportsDropAisHwFilter != nullptr ? PortSupportsDropAisHwFilter() : 0;
}
std::atomic<TPOAMProtocolHandler::CapabilityQuery> g_dropAisQuery{&HostDropAisCapability};

const char* const kKernelModules[] = {"pktstack", "protocore", "ethstack", "mplsstack", "gachstack", "tpoam"};
const char* const kUseKernelModule[] = {"/shared/chassis/arch/use_kernel_module.txt",
                                        "/shared/port/use_kernel_module.txt"};
const char* const kDoNotLoadKernelModule[] = {"/shared/chassis/arch/do_not_load_kernel_module.txt",
                                              "/shared/port/do_not_load_kernel_module.txt"};

constexpr int kFilterOn = 6;
constexpr int kFilterOff = 0;

bool Readable(const char* path)
{
    FILE* file = std::fopen(EmProto_Path(path).c_str(), "r");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

bool AnyReadable(const char* const (&paths)[2])
{
    return Readable(paths[0]) || Readable(paths[1]);
}

// Runs a command by its argument vector, without a shell, and waits for it.
int RunCommand(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}


}  // namespace

// --- construction -------------------------------------------------------------

TPOAMProtocolHandler::TPOAMProtocolHandler(const TPOAMProtocolHandler& other)
    : TPOAMHandlerKit(other),
      m_filterInstalled(other.m_filterInstalled),
      m_bKernelModuleStarted(other.m_bKernelModuleStarted),
      m_aisFilter(other.m_aisFilter),
      m_ethHeaderLength(other.m_ethHeaderLength)
{
}

ConfigTPOAMServer* TPOAMProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetTPOAMServer(port->GetProtocolServer()) : nullptr;
}

// --- start and stop -------------------------------------------------------------

void TPOAMProtocolHandler::Stopping()
{
    if (m_filterInstalled && !m_aisFilter.IsOpen()) {
        // The software filter is in use.
        RunSoftwareFilter(kFilterOff);
        m_filterInstalled = false;
    }
}

void TPOAMProtocolHandler::SetDropAisCapabilityQuery(CapabilityQuery query)
{
    g_dropAisQuery = query != nullptr ? query : &HostDropAisCapability;
}

// --- kernel modules -------------------------------------------------------------

void TPOAMProtocolHandler::StartKernelModules()
{
    if (!AnyReadable(kUseKernelModule)) return;
    if (AnyReadable(kDoNotLoadKernelModule)) return;
    if (m_bKernelModuleStarted) return;
    for (const char* module : kKernelModules) LoadPackage(module);
    m_bKernelModuleStarted = true;
}

void TPOAMProtocolHandler::StopKernelModules()
{
    if (!m_bKernelModuleStarted) return;
    for (auto it = std::rbegin(kKernelModules); it != std::rend(kKernelModules); ++it) DeletePackage(*it);
    m_bKernelModuleStarted = false;
}

// --- filters ----------------------------------------------------------------------

void TPOAMProtocolHandler::SetFiltersStart()
{
    const CapabilityQuery query = g_dropAisQuery.load();
    if (query == nullptr || query() == 0) return;
    // When the device refuses a step it is not used again: the software
    // filter takes over at the first interface enable.
    const int portNumber = GetPort() != nullptr ? static_cast<int>(GetPort()->GetPortNumber()) : 0;
    if (m_aisFilter.Install(portNumber, true, {kTraceError, kTraceDebug},
                            [this](int level, const char* text) { Trace(level, text); })) {
        m_filterInstalled = true;
    }
}

void TPOAMProtocolHandler::SetFiltersStop()
{
    if (!m_aisFilter.IsOpen()) return;
    m_aisFilter.Remove();
    m_filterInstalled = false;
}

void TPOAMProtocolHandler::RunSoftwareFilter(int action)
{
    const uint32_t portNumber = GetPort() != nullptr ? GetPort()->GetPortNumber() : 0;
    RunCommand(EmProto_DaemonKit::PwAchFilterCommand(portNumber, m_ethHeaderLength, action));
}

void TPOAMProtocolHandler::InstallSoftwareFilter(const ConfigTPOAMInterface& iface)
{
    if (m_filterInstalled) return;
    m_filterInstalled = true;
    const ConfigTPOAMServer* server = GetServer();
    const EmProto_EInterfaceItem* item = server != nullptr ? server->FindPortInterface(iface.GetInterfaceId()) : nullptr;
    if (item == nullptr) return;
    m_ethHeaderLength = EmProto_DaemonKit::EthernetHeaderLength(*item);
    RunSoftwareFilter(kFilterOn);
}

// --- traces -------------------------------------------------------------------------

void TPOAMProtocolHandler::TraceResult(int level, const std::string& name, int code)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, name, code, TPOAMOvOSMessageHandler::ResultTexts());
}

}  // namespace TPOAM
