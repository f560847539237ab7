// The outside BGP daemon "bgpd" played as far as the library's BGP handler
// expects: every frame of the BGP application read through its message
// header and id list (ov_wire_bgp.h); what each port configured kept by
// object; a record of it all; a summary-statistics request answered with
// its report (statistics and peer state from the state file, else zeros
// and "Idle"), an interfaces request with the addresses it was given, a
// learned-routes request with a route report of the routes the state file
// lists for that object (or the raw CPF frames it lists), and a
// traffic-label request with its install status. It plays no BGP.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

class EBGPDaemonStandIn {
public:
    using Bytes = std::vector<uint8_t>;
    using Ids = std::vector<uint32_t>;

    // The state file: one setting a line, '#' to the end of a line a comment:
    //   stat PORT NAME VALUE          a counter of the port's summary report
    //                                 (NAME as SummaryFields lists it)
    //   address PORT our|peer ADDR    the report's own and peer address
    //   peer PORT STATE               the peer state, by number or name
    //   interface ADDR                an address of the interfaces report
    //   route PATH PREFIX/LENGTH      a route of object PATH (dotted ids)
    //   cpf PATH HEX...               a CPF learned frame's body for PATH
    //   learned PATH PREFIX/LEN NH    a unicast route learned for PATH, the
    //                                 answer of a CPF port's request for
    //                                 its family (SAFI 1), or of every
    //                                 family (the first learned)
    // Once the link's attach has said which ports it serves, a CPF link's
    // request is answered in the CPF form alone (without learned routes
    // for it: an answer of none, IPv4 unicast for every family), an
    // ordinary link's with the route report of its `route` lines alone.
    // False, with the line's number in `error`, at the first line that
    // reads as none of them; the lines before it are kept.
    bool LoadState(const std::string& path, std::string& error);
    bool ParseState(const std::string& text, std::string& error);

    // The counters a state file may name, by their report offset.
    struct SummaryField {
        const char* name;
        uint16_t offset;
    };
    static const std::vector<SummaryField>& SummaryFields();
    static const std::vector<std::string>& PeerStateNames();

    // One frame of the link; the frames to send back.
    std::vector<Bytes> Handle(const DaemonFrame& frame);

    // The message enumeration's name of a type (kSetPeerPair, kClear, ...);
    // null for a type it does not know.
    static const char* TypeName(uint16_t type);
    // The name, or "type N" for an unknown one: how the record and the
    // configuration name message types.
    static std::string TypeText(uint16_t type);

    // What each port configured: "<dotted ids> <type> set|on|off", the name
    // of the message that configured the object (its attributes, peers and
    // filters do not change it), on and off once enabled or disabled.
    std::vector<std::string> Configured(uint8_t port) const;
    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    void Serve(EFakeDaemon& link);

    // A BGP frame for `port`: frame header, message header, then `body`.
    static Bytes Frame(uint8_t port, uint16_t type, const Bytes& body);

private:
    struct Message {
        uint16_t type = 0;
        Ids ids;
        std::size_t payload = 0;  // body offset of the first payload byte
    };
    static bool Read(const Bytes& body, Message& out);
    Bytes SummaryReport(uint8_t port, const Bytes& body, const Message& m) const;
    Bytes InterfacesReport() const;
    std::vector<Bytes> LearnedReports(uint8_t port, const Bytes& body, const Message& m) const;
    Bytes LabelStatus(const Bytes& body, const Message& m) const;
    void Keep(uint8_t port, const Message& m);
    void Note(const std::string& line) { m_record.push_back(line); }

    struct Summary {
        std::map<uint16_t, uint32_t> counters;
        Bytes our, peer;  // 20-byte address fields, empty for 0.0.0.0
    };
    mutable std::mutex m_lock;  // guards every field below
    std::map<uint8_t, Summary> m_summary;
    std::vector<Bytes> m_interfaces;
    std::map<Ids, std::vector<std::pair<Bytes, uint16_t>>> m_routes;  // path -> prefix bytes, length
    std::map<Ids, std::vector<Bytes>> m_cpf;
    std::map<std::pair<Ids, uint16_t>, std::vector<Bytes>> m_learned;  // (path, AFI) -> unicast records
    std::map<uint8_t, std::map<std::string, std::string>> m_configured;  // per port: object -> state
    enum class LinkMode { kUnknown, kOrdinary, kCpf };
    LinkMode m_mode = LinkMode::kUnknown;  // as the link's last attach said
    std::vector<std::string> m_record;
};

// Writes "<root>/opt/<name>/start.sh" and "stop.sh" as the library's daemon
// restart runs them: start runs `binary` in the background on
// 127.0.0.1:`port` with its record in "record.log" beside the scripts (and
// `state`, when not empty, as its state file); stop ends it and waits
// (bounded). Each also appends its name to "restart.log".
bool InstallBgpdScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                        const std::string& state = "");

}  // namespace EmProto_Sim
