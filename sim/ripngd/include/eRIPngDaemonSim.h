// The outside RIPng daemon "ripngd", played small: it reads the frames the
// library's RIPng handler sends (control, router, interface, route range,
// statistics requests, the shared control frames for trace level and
// detach), keeps what each port configured, answers every request with a
// status, sends "Update Timer Fired" when asked to, and writes a record of
// all of it that tests read back. It plays no RIPng on the wire: its
// statistics count the frames of the daemon link, and no route is sent or
// received.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

using RipngBytes = std::vector<uint8_t>;

// One RIPng frame as the reader takes it apart.
struct RipngRequest {
    uint8_t port = 0;
    uint16_t msgId = 0;
    uint8_t version = 0;
    uint8_t type = 0;
    uint8_t subtype = 0;
    RipngBytes payload;
};

// Reads one whole RIPng frame (frame header first). Answers 0 when it is
// one the daemon takes, else the status it is refused with: 0x8003 when it
// is shorter than both headers or a length disagrees with the bytes there
// (the payload's included), 0x8005 for another version, 0x8001 for a type
// the library does not send, 0x8006 for a subtype the type does not have.
// `out` holds whatever could be read, the message id at least when present.
uint16_t ReadRipngFrame(const uint8_t* frame, std::size_t size, RipngRequest& out);

// A frame of the daemon for `port`: both headers, then the payload.
RipngBytes RipngFrame(uint8_t port, uint16_t msgId, uint8_t type, uint8_t subtype, const RipngBytes& payload);

// A status reply to the request `msgId` of `port`: the verdict (1 success,
// 2 warning, 3 error), the status code and its detail.
RipngBytes RipngStatusFrame(uint8_t port, uint16_t msgId, uint8_t verdict, uint16_t code,
                            const RipngBytes& detail = {});

class ERIPngDaemonSim {
public:
    // Rate control periods below this are refused with a warning.
    static constexpr uint32_t kMinimumRatePeriod = 100;

    struct Router {
        uint16_t interval = 0;
        uint16_t offset = 0;
        uint8_t options = 0;
        bool enabled = false;
    };
    struct Interface {
        uint16_t router = 0;
        uint8_t response = 0;
        uint32_t metric = 0;
        uint32_t item = 0;
        std::string description;
    };
    struct Range {
        uint16_t router = 0;
        uint16_t tag = 0;
        uint8_t prefixLength = 0;
        bool enabled = false;
        uint8_t metric = 0;
        uint8_t first[16] = {};
        uint8_t nextHop[16] = {};
        uint32_t step = 0;
        uint32_t count = 0;
        uint32_t advertised = 0;     // update rounds it took part in
        uint32_t lastAdvertised = 0; // milliseconds of the daemon clock at the last one
    };
    struct Counters {
        uint32_t framesIn = 0, bytesIn = 0, framesOut = 0, bytesOut = 0;
    };
    struct Port {
        std::map<uint16_t, Router> routers;
        // By router and local id: an interface's and a range's local ids
        // number them within their router.
        std::map<std::pair<uint16_t, uint32_t>, Interface> interfaces;
        std::map<std::pair<uint16_t, uint32_t>, Range> ranges;
        bool rateControl = false;
        int traceLevel = -1;  // -1: never set
        Counters counters;
    };

    // One frame of the link (the bytes after the 4-byte frame header, as
    // the fake daemon hands them over); the frames to send back.
    std::vector<RipngBytes> Handle(const DaemonFrame& frame);
    // A whole RIPng frame.
    std::vector<RipngBytes> HandleRipng(const uint8_t* frame, std::size_t size);
    // The link closed: every router of every port is gone.
    void Dropped();
    // The update timer of every port with an enabled router fired at `nowMs`
    // of the daemon's clock: "Update Timer Fired" (trace 3/3, announce,
    // code 1) for each.
    std::vector<RipngBytes> UpdateTimerFired(uint32_t nowMs);

    // One line per thing told and answered, in order.
    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    // What each port holds now, one line per object.
    std::vector<std::string> State() const;
    Port PortState(uint8_t port) const;

    // Wires the fake daemon's frames and drops to this daemon.
    void Serve(EFakeDaemon& link);

private:
    std::vector<RipngBytes> Answer(const RipngRequest& request);
    RipngBytes Control(Port& p, const RipngRequest& r, std::string& note);
    std::vector<RipngBytes> Statistics(Port& p, const RipngRequest& r, std::string& note);
    RipngBytes RouterRequest(Port& p, const RipngRequest& r, std::string& note);
    RipngBytes InterfaceRequest(Port& p, const RipngRequest& r, std::string& note);
    RipngBytes RangeRequest(Port& p, const RipngRequest& r, std::string& note);
    void Note(const std::string& line);
    void Sent(uint8_t port, std::vector<RipngBytes>& frames);

    mutable std::mutex m_lock;  // guards every field below
    std::map<uint8_t, Port> m_ports;
    std::vector<std::string> m_record;
};

// Writes "<root>/opt/ripngd/start.sh" and "stop.sh" as the library's
// daemon restart runs them: start runs `binary` in the background on
// 127.0.0.1:`port`, its record in "record.log", its state in "state.txt"
// and its process id in "ripngd.pid" beside the scripts, the update timer
// every `updateMs`; stop ends it and waits (bounded) until it is gone. Each
// also appends its name to "restart.log".
bool InstallRipngdScripts(const std::string& root, const std::string& binary, int port, int updateMs);

}  // namespace EmProto_Sim
