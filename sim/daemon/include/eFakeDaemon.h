// EFakeDaemon: a protocol daemon stand-in. It listens on a loopback TCP
// port, reads the daemon framing (ov_frame_hdr, then ov_msg_hdr in control
// frames), records every frame, echoes a port's detach (control code 2),
// joins event-service fragments into records and answers each record from
// a script. Tests drive it from their own thread; it never touches anything
// but its own sockets (and, for the restart scripts, files under the root
// it is given).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace EmProto_Sim {

struct DaemonFrame {
    uint8_t app = 0;
    uint8_t port = 0;
    std::vector<uint8_t> body;  // the bytes after the 4-byte header
    // Control frames: the code byte of ov_msg_hdr (0 for others).
    uint8_t Code() const { return app == 1 && body.size() >= 8 ? body[2] : 0; }
    uint8_t Option() const { return app == 1 && body.size() >= 8 ? body[5] : 0; }
};

class EFakeDaemon {
public:
    // Answers to one joined event-service record: whole frames to send back.
    using ESScript = std::function<std::vector<std::vector<uint8_t>>(uint8_t port, const std::vector<uint8_t>& record)>;
    // Answers to one received frame other than an event-service fragment:
    // whole frames to send back (a daemon's status replies, learned
    // information, notifications). It runs on the daemon's thread with the
    // daemon's lock held and must not call back into the daemon.
    using FrameScript = std::function<std::vector<std::vector<uint8_t>>(const DaemonFrame& frame)>;
    // Told when the current connection ends (closed by the peer, dropped,
    // or replaced by a new one); runs like a FrameScript.
    using DropScript = std::function<void()>;

    EFakeDaemon();
    ~EFakeDaemon();
    EFakeDaemon(const EFakeDaemon&) = delete;
    EFakeDaemon& operator=(const EFakeDaemon&) = delete;

    // Listens on 127.0.0.1:port (0: any free port); returns the port, or -1.
    int Listen(int port = 0);
    // Closes the listener and every connection and ends the thread.
    void Close();
    // Closes the current connection (the listener stays).
    void DropConnection();

    void SetEchoDetach(bool echo);
    void SetESScript(ESScript script);
    void SetFrameScript(FrameScript script);
    void SetDropScript(DropScript script);
    // Sends bytes on the current connection; false when there is none.
    bool SendRaw(const std::vector<uint8_t>& bytes);

    std::vector<DaemonFrame> Frames();
    std::vector<std::vector<uint8_t>> ESRecords();
    int Connections();
    // Blocks (bounded, real time) until at least n frames / connections.
    bool WaitForFrames(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool WaitForConnections(int n, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // A test's mark: the frames received from `seen` on up to the first
    // control frame that sets the trace level to `level`, which `seen` then
    // passes. Waits (bounded, real time) for the mark; without it, false,
    // every frame from `seen` on, and `seen` at the end.
    bool FramesBeforeMark(std::size_t& seen, uint8_t level, std::vector<DaemonFrame>& before,
                          std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The same up to the first frame `isMark` holds for.
    bool FramesBeforeMark(std::size_t& seen, const std::function<bool(const DaemonFrame&)>& isMark,
                          std::vector<DaemonFrame>& before, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // A control frame that sets the trace level (to any level): the mark a
    // handler test has the handler send after each step.
    static bool IsTraceLevelRequest(const DaemonFrame& frame);

    // A control frame as the library builds it.
    static std::vector<uint8_t> ControlFrame(uint8_t code, uint8_t option, uint8_t port,
                                             const std::vector<uint8_t>& payload = {});
    // A frame with the given header and body.
    static std::vector<uint8_t> Frame(uint8_t app, uint8_t port, const std::vector<uint8_t>& body);
    // The bytes of a byte file: pairs of hex digits, with blanks and line
    // ends between them and '#' starting a comment to the end of its line.
    // Empty when the file cannot be read or holds anything else.
    static std::vector<uint8_t> ReadByteFile(const std::string& path);

private:
    void Loop();
    void Consume();

    std::mutex m_lock;  // guards every field below but m_thread
    std::condition_variable m_changed;
    int m_listenFd = -1;
    int m_connFd = -1;
    int m_wakeFd = -1;
    bool m_stop = false;
    bool m_echoDetach = true;
    ESScript m_script;
    FrameScript m_frameScript;
    DropScript m_dropScript;
    std::vector<uint8_t> m_pending;  // received bytes not yet framed
    std::vector<DaemonFrame> m_frames;
    std::map<uint8_t, std::vector<uint8_t>> m_partial;  // event-service fragments per port
    std::vector<std::vector<uint8_t>> m_records;
    int m_connections = 0;
    std::thread m_thread;
};

// Writes "<root>/opt/<name>/stop.sh" and "start.sh", each appending its own
// name ("stop" / "start") as a line to "<root>/opt/<name>/restart.log".
bool InstallRestartScripts(const std::string& root, const std::string& name);

// One word quoted for a shell.
std::string ShellQuoted(const std::string& text);

// Writes "<root>/opt/<name>/start.sh" and "stop.sh" for the stand-in program
// `binary`: start runs it on `port` with `options` (quoted words, each after a
// blank), its record in "record.log", its process id in "<file>.pid" and its
// output in "<file>.out", and returns once the process id is written (the
// program listens by then); stop ends it (SIGTERM, SIGKILL after 5 s). Both
// append their name to "restart.log".
bool InstallStandInScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                           const std::string& options, const std::string& file);

// The text of a file; "" when it cannot be read.
std::string ReadTextFile(const std::string& path);

// Runs the start script InstallStandInScripts wrote for `name` and returns
// the port the program says it listens on (in "<file>.out"), waiting at
// most 10 s for it; 0 when the script failed or the program said nothing.
int StartInstalledStandIn(const std::string& root, const std::string& name, const std::string& file);

}  // namespace EmProto_Sim
