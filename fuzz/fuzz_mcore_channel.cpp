// The daemon core's framed channel as the library's bytes reach it: a
// connection of a daemon whose channel serves one library at a time, the
// input written to it in pieces (each read of the daemon ends where a piece
// does: frames cut across reads, frames longer than the read window passed
// over by their length across reads), every frame handed to the frame
// handler with its framework kinds (control codes and their clear, event-
// service reassembly, label tracker, CPDP) and the application frames to
// the daemon's handler, which drops them. The first input byte is the size
// of the pieces. The library goes at the end; the daemon waits for the next.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_lib.h"
#include "thread.h"

namespace {

int32_t g_clock_ms = 1000000;
int32_t Clock() { return g_clock_ms; }

void DropFrame(void* payload, uint8_t, uint8_t, uint16_t) { std::free(payload); }
void NoClear(ov_done_fn done) { done(); }

// The main loop, until what is ready now has run.
void Pump() { fuzz_support::RunReady(ov_lib->threads[0].master); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        // As the daemon's start does: a write to a library that has gone
        // fails instead of ending the process.
        signal(SIGPIPE, SIG_IGN);
        fuzz_support::StartMemoryContext();
        ov_time_set_source(Clock);
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 300000)
        return 0;
    static ov_daemon_desc desc;
    desc = ov_daemon_desc{};
    desc.vty_port = 2620;
    desc.worker_clear = NoClear;
    desc.incoming[OV_PRIO_FRAME] = DropFrame;
    desc.flags = OV_DESC_FLAG_CHANNEL_SERIAL;
    ov_lib_setup(&desc);
    int sv[2];
    fuzz_support::Require(socketpair(AF_UNIX, SOCK_STREAM, 0, sv) == 0, "a socket pair for the library's connection");
    fuzz_support::Require(ov_bdoor_conn_create(sv[1], nullptr, ov_lib) != nullptr, "the library's connection");
    const size_t piece = size_t(data[0]) * 97 + 1;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        if (write(sv[0], data + at, n) != ssize_t(n))
            break;
        Pump();
        // What the daemon answered is read away, as the library does.
        uint8_t answer[4096];
        while (recv(sv[0], answer, sizeof answer, MSG_DONTWAIT) > 0) {
        }
    }
    close(sv[0]);
    for (int i = 0; i < 4 && vector_count(ov_lib->conns) != 0; i++)
        Pump();
    ov_lib_teardown();
    return 0;
}
