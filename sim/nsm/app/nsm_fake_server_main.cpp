// Serves a fake NSM server on the port-card socket path (under
// PROTOEMU_ROOT) and prints every message a client sends, until stdin ends.
#include <cstdio>
#include <iostream>
#include <string>

#include "eFakeNSMServer.h"
#include "eNSMSendRecvThread.h"
#include "eSettings.h"

int main()
{
    const std::string path = EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath);
    SimNSM::FakeNSMServer server(path);
    if (!server.Start()) {
        std::fprintf(stderr, "nsm-fake-server: cannot listen on %s\n", path.c_str());
        return 1;
    }
    std::printf("nsm-fake-server: listening on %s (end input to stop)\n", path.c_str());
    std::fflush(stdout);
    std::size_t shown = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto messages = server.Messages();
        for (; shown < messages.size(); ++shown) {
            const auto& m = messages[shown];
            std::printf("connection %d: port %u type %u length %u\n", m.connection, m.header.port, m.header.type,
                        m.header.length);
        }
        std::fflush(stdout);
    }
    server.Stop();
    return 0;
}
