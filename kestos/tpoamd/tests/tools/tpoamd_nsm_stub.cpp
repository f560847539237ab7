// The fake NSM server on the port card's socket path (under PROTOEMU_ROOT),
// driven by lines on standard input, for tests written in Python:
//   script IFINDEX ID NAME  the next interface request is answered with
//                           that interface's report
//   link IFINDEX ID NAME    a report sent at once (to the newest session)
//   count TYPE              prints how many messages of that type arrived
// It prints "ready" once it listens and ends when its input ends.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "nsm_stub.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOCKET_PATH\n", argv[0]);
        return 2;
    }
    tpoamdtest::NsmStub nsm(argv[1]);
    if (!nsm.Start()) {
        std::fprintf(stderr, "cannot listen on %s\n", argv[1]);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string verb, name;
        uint32_t a = 0, b = 0;
        in >> verb;
        if (verb == "script" && in >> a >> b >> name) {
            nsm.ScriptInterface(a, b, name);
            std::printf("ok\n");
        } else if (verb == "link" && in >> a >> b >> name) {
            std::printf("%s\n", nsm.SendLink(tpoamdtest::NsmStub::kLinkAdd, a, b, name) ? "ok" : "failed");
        } else if (verb == "count" && in >> a) {
            std::printf("%zu\n", nsm.Count(uint8_t(a)));
        } else {
            std::printf("?\n");
        }
        std::fflush(stdout);
    }
    nsm.Stop();
    return 0;
}
