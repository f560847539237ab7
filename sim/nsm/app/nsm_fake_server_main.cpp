// Serves a fake NSM server on the port-card socket path (under
// PROTOEMU_ROOT) and prints every message a client sends as it arrives,
// until its input ends or it is told to stop (SIGINT, SIGTERM).
//
//   nsm-fake-server [--bind NAME[=SYSTEM]]...
//
// --bind answers each registration of the emulated interface NAME with the
// link, the first IPv4 address and every IPv6 address (link-local ones too)
// of the system interface SYSTEM (NAME when not given), as the NSM server
// does for the interfaces of its port; all are read from the kernel of the
// server's network namespace at start.
#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "eFakeNSMServer.h"
#include "eNSMSendRecvThread.h"
#include "eSettings.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

std::string Hex(const std::vector<uint8_t>& bytes, std::size_t max = 32)
{
    std::string out;
    char b[4];
    for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        out += b;
    }
    if (bytes.size() > max) out += "...";
    return out;
}

std::string Dotted(const uint8_t (&address)[4])
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, address, text, sizeof text);
    return text;
}

int Usage()
{
    std::fprintf(stderr, "usage: nsm-fake-server [--bind NAME[=SYSTEM]]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> bindings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--bind" && i + 1 < argc) {
            const std::string value = argv[++i];
            const std::size_t equals = value.find('=');
            const std::string name = value.substr(0, equals);
            const std::string system = equals == std::string::npos ? name : value.substr(equals + 1);
            if (name.empty() || system.empty()) return Usage();
            bindings.emplace_back(name, system);
        } else {
            return Usage();
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    const std::string path = EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath);
    SimNSM::FakeNSMServer server(path);
    for (const auto& [name, system] : bindings) {
        SimNSM::SystemInterface found;
        if (!SimNSM::FakeNSMServer::ReadSystemInterface(system, found)) {
            std::fprintf(stderr, "nsm-fake-server: no system interface %s here\n", system.c_str());
            return 1;
        }
        server.BindInterface(name, found);
        std::string addresses =
            found.hasAddress ? Dotted(found.address) + "/" + std::to_string(found.prefixLength) : "no IPv4 address";
        for (const SimNSM::SystemIpv6Address& a : found.ipv6Addresses) {
            char text[INET6_ADDRSTRLEN] = {};
            inet_ntop(AF_INET6, a.address, text, sizeof text);
            addresses += std::string(", ") + text + "/" + std::to_string(a.prefixLength);
        }
        std::printf("nsm-fake-server: %s is bound to %s (MTU %u, %s)\n", name.c_str(), system.c_str(), found.mtu,
                    addresses.c_str());
    }
    if (!server.Start()) {
        std::fprintf(stderr, "nsm-fake-server: cannot listen on %s\n", path.c_str());
        return 1;
    }
    std::printf("nsm-fake-server: listening on %s (end input to stop)\n", path.c_str());
    std::fflush(stdout);

    std::size_t shown = 0;
    std::size_t boundShown = 0;
    bool inputOpen = true;
    while (!g_stop && inputOpen) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 100) > 0) {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            inputOpen = n > 0;
        }
        const auto messages = server.Messages();
        for (; shown < messages.size(); ++shown) {
            const auto& m = messages[shown];
            std::printf("connection %d: port %u type %u length %u\n", m.connection, m.header.port, m.header.type,
                        m.header.length);
            SimNSM::BgpLsExport ls;
            if (m.header.type == kNsmInfo && SimNSM::FakeNSMServer::DecodeBgpLsExport(m.bytes, ls)) {
                std::printf("  BGP-LS %s from %s (interface %u, protocol %u): attributes %s, NLRI %s\n",
                            ls.operation == 2 ? "withdraw" : "advertise", ls.name.c_str(), ls.interfaceId,
                            ls.protocolId, Hex(ls.attributes).c_str(), Hex(ls.nlri).c_str());
            }
        }
        const auto bound = server.Bound();
        for (; boundShown < bound.size(); ++boundShown) {
            std::printf("  registration of %s answered with the link and address of %s\n",
                        bound[boundShown].first.c_str(), bound[boundShown].second.c_str());
        }
        std::fflush(stdout);
    }
    server.Stop();
    return 0;
}
