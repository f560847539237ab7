// A port-card command that only records how it was called: one line per
// call, the arguments separated by blanks, appended to
// "/var/log/<name>.log" under the path root, <name> being the name it was
// called by. Installed as the package loader ("/opt/bin/pkgloader") and the
// port's other tools in test roots.
#include <cstdio>
#include <string>

#include "eSettings.h"

int main(int argc, char** argv)
{
    std::string name = argc > 0 && argv[0] != nullptr ? argv[0] : "simcmd";
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    const std::string log = EmProto_Path("/var/log/" + name + ".log");
    FILE* out = std::fopen(log.c_str(), "a");
    if (out == nullptr) {
        return 1;
    }
    std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
    return 0;
}
