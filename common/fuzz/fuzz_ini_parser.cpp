// The key/value message parser over arbitrary bytes: as one buffer, and as
// a stream cut into pieces of a size taken from the first byte, with the end
// of the connection ending the message.
#include "IniParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// The target's own setup failed: it would otherwise return at once on
// every input and pass having tested nothing. fuzz_support::Require's
// twin: this target links the port utilities alone, and the fuzz targets'
// support header reaches into the framework.
void Require(bool ok, const char* what)
{
    if (ok) {
        return;
    }
    std::fprintf(stderr, "fuzz target setup failed: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (std::freopen("/dev/null", "w", stdout) != nullptr);
    (void)quiet;
    if (size == 0 || size > 60000) {
        return 0;
    }
    // The input sits in front of a poisoned tail that no read may reach.
    std::vector<char> bytes(size + 64, '#');
    std::memcpy(bytes.data(), data, size);

    IniMessage m;
    Require(IniInitMessage(&m) == 0, "a message to parse into");
    if (IniGetMessageFromBuffer(&m, bytes.data(), static_cast<unsigned>(size)) == 0) {
        IniPrintMessage(&m);
    }

    int fds[2];
    Require(pipe(fds) == 0, "a pipe for the stream");
    const size_t piece = 1 + data[0] % 97;
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        if (write(fds[1], bytes.data() + at, n) != static_cast<ssize_t>(n)) {
            break;
        }
    }
    close(fds[1]);
    IniStream s;
    s.fd = fds[0];
    IniInitStream(&s);
    for (int i = 0; i < 64; ++i) {
        const int r = IniGetMessageFromSocket(&m, &s, INI_FLAG_EOF_ENDS);
        if (r != 0 && r != 5) {
            break;
        }
    }
    IniCleanStream(&s);
    close(fds[0]);
    IniCleanMessage(&m);
    return 0;
}
