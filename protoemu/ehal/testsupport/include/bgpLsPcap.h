// BGP-LS NLRIs and attributes (the TLVs a BGP UPDATE carries, RFC 7752,
// RFC 9085, RFC 9514) written as BGP UPDATEs (AFI 16388, SAFI 71) into a
// pcap, for tshark to read back. Shared by the OSPF and IS-IS tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "eRefereeSupport.h"
#include "testsupport/sourceTree.h"

namespace bgplstest {

// One UPDATE: an advertisement (MP_REACH_NLRI with the BGP-LS attribute)
// or a withdrawal (MP_UNREACH_NLRI) of one NLRI.
struct BgpLsUpdate {
    bool advertise = true;
    std::vector<uint8_t> nlri;
    std::vector<uint8_t> attributes;
};

// Writes the updates, one per frame; the status of the writing script
// (its output in `output`).
inline int WriteBgpLsPcap(const std::vector<BgpLsUpdate>& updates, const std::string& pcap, std::string& output)
{
    const std::string list = pcap + ".entries";
    FILE* f = std::fopen(list.c_str(), "w");
    if (f == nullptr) return -1;
    for (const BgpLsUpdate& u : updates) {
        std::fprintf(f, "%s %s %s\n", u.advertise ? "A" : "W", Referee::Hex(u.nlri.data(), u.nlri.size()).c_str(),
                     u.advertise ? Referee::Hex(u.attributes.data(), u.attributes.size()).c_str() : "");
    }
    std::fclose(f);
    int status = 0;
    output = Referee::RunCommand("/usr/bin/python3 " +
                                     testsupport::SourcePath("protoemu/ehal/testsupport/data/bgp_ls_updates.py") +
                                     " " + pcap + " " + list + " 2>&1",
                                 status);
    std::remove(list.c_str());
    return status;
}

}  // namespace bgplstest
