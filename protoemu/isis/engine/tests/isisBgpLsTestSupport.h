// The BGP-LS messages of the IS-IS database tests: the type-58 messages a
// recording NSM handler kept, taken apart, and the node descriptors and
// NLRI heads of IS-IS (RFC 7752 3.2) to compare them with.
#pragma once

#include <arpa/inet.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bgpLsMessage.h"
#include "bgpLsPcap.h"
#include "eRefereeSupport.h"
#include "isisEngineTestSupport.h"

namespace isisbgpls_test {

using namespace bgplstest;

// Local (256) or remote (257) node descriptors: AS 0, BGP-LS Identifier 0,
// the IGP Router-ID.
inline Bytes Node(uint16_t container, const Bytes& routerId)
{
    return Tlv(container, Cat({Tlv(512, {0, 0, 0, 0}), Tlv(513, {0, 0, 0, 0}), Tlv(515, routerId)}));
}

// An NLRI of IS-IS level `level` (its protocol id), identifier 0.
inline Bytes Nlri(uint16_t type, uint8_t level, const Bytes& descriptors)
{
    return Tlv(type, Cat({{level, 0, 0, 0, 0, 0, 0, 0, 0}, descriptors}));
}

inline Bytes V4(const char* dotted)
{
    uint8_t b[4] = {};
    ::inet_pton(AF_INET, dotted, b);
    return Bytes(b, b + 4);
}

inline Bytes V6(const char* text)
{
    uint8_t b[16] = {};
    ::inet_pton(AF_INET6, text, b);
    return Bytes(b, b + 16);
}

// The type-58 messages the handler kept, taken apart; they are taken out
// of its record.
inline std::vector<LsMessage> TakeBgpLs(isisengine_test::RecordingNsm& nsm)
{
    std::vector<LsMessage> out;
    std::vector<isisengine_test::RecordingNsm::Message> rest;
    for (auto& m : nsm.messages) {
        if (m.type != EISISNSMMessageHandler::kBgpLsData) {
            rest.push_back(std::move(m));
            continue;
        }
        const auto total = static_cast<uint16_t>(m.body.size() + 8);
        LsMessage parsed;
        const bool whole = parsed.Parse(
            Cat({{1, m.type, static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total), 0, 0, 0, 0}, m.body}));
        if (!whole) ADD_FAILURE() << "message " << out.size() << " does not add up";
        out.push_back(parsed);
    }
    nsm.messages.swap(rest);
    return out;
}

// The messages as BGP UPDATEs in a pcap, read back by tshark: "" when
// every one is there and none is malformed or drew an expert warning or
// error.
inline std::string TsharkProblems(const std::vector<LsMessage>& messages)
{
    std::vector<BgpLsUpdate> updates;
    for (const LsMessage& m : messages) updates.push_back({m.operation == 1, m.nlris, m.attributes});
    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/isis-bgpls.pcap";
    std::string made;
    if (WriteBgpLsPcap(updates, pcap, made) != 0) return "python3 with scapy is needed: " + made;
    int status = 0;
    const std::string tshark = "tshark -n -r " + pcap;
    std::string out =
        Referee::RunCommand(tshark + " -Y '_ws.malformed || _ws.expert.severity >= warning' 2>/dev/null", status);
    if (status != 0) out += " (tshark status " + std::to_string(status) + ")";
    const std::string count = Referee::RunCommand(tshark + " -Y 'bgp.type == 2' 2>/dev/null | wc -l", status);
    if (std::stoul(count) != messages.size()) out += " frames " + count;
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
    return out;
}

}  // namespace isisbgpls_test
