// protoemu-fakedaemon PORT: a stand-in daemon on 127.0.0.1:PORT that echoes
// detaches and prints every frame it receives, until standard input closes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "eFakeDaemon.h"

int main(int argc, char** argv)
{
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 0;
    EmProto_Sim::EFakeDaemon daemon;
    const int port = daemon.Listen(wanted);
    if (port < 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", wanted);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    std::size_t shown = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto frames = daemon.Frames();
        for (; shown < frames.size(); ++shown) {
            std::printf("frame app %u port %u length %zu code %u\n", frames[shown].app, frames[shown].port,
                        frames[shown].body.size(), frames[shown].Code());
        }
        std::fflush(stdout);
    }
    daemon.Close();
    return 0;
}
