// Independent referees of the field numbers: scapy (contrib.openflow3)
// encodes an OXM field of each name and tshark names the field of each
// flow-mod alike; scapy's OpenFlow 1.0 match wildcards the field it is not
// given, and tshark reads the word it wrote. Our rows and constants must
// say the same.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMatchFields.h"
#include "eRefereeSupport.h"
#include "testsupport/sourceTree.h"

namespace {

// The shell joins the two checks with &&, so the status is 0 only if tshark is found and this
// python can import the scapy module. The output is discarded.
bool HaveTools()
{
    int status = 0;
    Referee::RunCommand("command -v tshark >/dev/null 2>&1 && /usr/bin/python3 -c 'import scapy.contrib.openflow3'"
                        " >/dev/null 2>&1",
                        status);
    return status == 0;
}

// Drops underscores and raises letters to upper case, so that ETH_TYPE and EthType both become
// ETHTYPE and names from the two sources can be compared.
std::string Bare(std::string name)
{
    std::string out;
    for (char c : name) {
        if (c != '_') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return out;
}

// The position in each vector is the frame's position in the matching capture. That is the only
// link between what the script prints and what tshark reads.
struct RefereeRun {
    std::vector<std::pair<std::string, int>> oxm;  // scapy class, field number, by frame
    std::vector<std::string> match10;              // the field left out, by frame
    std::string oxmPcap;
    std::string match10Pcap;
};

// The script writes both captures to the paths it is given and prints one line per frame, "oxm
// name number" or "match10 name". Lines of another kind are ignored.
RefereeRun RunScapy()
{
    RefereeRun run;
    const std::string dir = Referee::TempDir();
    run.oxmPcap = dir + "/oxm.pcap";
    run.match10Pcap = dir + "/match10.pcap";
    const std::string script = testsupport::SourcePath("protoemu/openflow/match/tests/data/openflow_match_referee.py");
    for (const std::string& line :
         Referee::RunLines("/usr/bin/python3 " + script + " " + run.oxmPcap + " " + run.match10Pcap)) {
        std::istringstream in(line);
        std::string kind, name;
        in >> kind >> name;
        if (kind == "oxm") {
            // Stays -1 if the line ends before a number.
            int field = -1;
            in >> field;
            run.oxm.emplace_back(name, field);
        } else if (kind == "match10") {
            run.match10.push_back(name);
        }
    }
    return run;
}

}  // namespace

TEST(LiveOpenFlowMatchReferee, EveryOxmFieldNumberIsTheOneScapyEncodesAndTsharkNames)
{
    if (!HaveTools()) GTEST_SKIP() << "tshark or scapy (contrib.openflow3) is not installed";
    const RefereeRun run = RunScapy();
    ASSERT_EQ(run.oxm.size(), 40u);
    // tshark's name of the one field of each frame, "OFPXMT_OFB_<NAME> (<n>)"
    // (its MPLS_BOS is spelt OFPXMT_OFP_).
    const std::regex named(R"(= Field: OFPXMT_OF[BP]_([A-Z0-9_]+) \((\d+)\))");
    // Filled in frame order from the verbose output; lines that do not name a field do not match
    // the pattern.
    std::vector<std::pair<std::string, int>> tshark;
    for (const std::string& line : Referee::RunLines("tshark -r " + run.oxmPcap + " -V")) {
        std::smatch m;
        if (std::regex_search(line, m, named)) tshark.emplace_back(m[1], std::stoi(m[2]));
    }
    // One index serves both vectors from here on, so a frame without a name, or with two, has to
    // stop the test.
    ASSERT_EQ(tshark.size(), run.oxm.size());
    std::map<std::string, size_t> frameOf;
    // Cuts the three-letter prefix off the scapy class name before it is normalised, then maps the
    // name to its frame.
    for (size_t i = 0; i < run.oxm.size(); ++i) frameOf[Bare(run.oxm[i].first.substr(3))] = i;
    unsigned checked = 0;
    for (const OpenFlow::MatchFieldRow& row : OpenFlow::kMatchFieldRows) {
        // Rows without an OXM number have no frame to be compared with.
        if (row.oxm == OpenFlow::kNoOxmField) continue;
        SCOPED_TRACE(row.name);
        const auto it = frameOf.find(Bare(row.name));
        ASSERT_NE(it, frameOf.end()) << "scapy has no OXM class of this name";
        EXPECT_EQ(run.oxm[it->second].second, row.oxm);
        EXPECT_EQ(tshark[it->second].first, row.name);
        EXPECT_EQ(tshark[it->second].second, row.oxm);
        // The lookup must return the table's own row, as the addresses are compared and not the
        // contents.
        EXPECT_EQ(OpenFlow::FindMatchFieldByOxm(row.oxm), &row);
        ++checked;
    }
    // Guards against rows that were skipped: a table that lost its numbers would otherwise pass
    // without one comparison.
    EXPECT_EQ(checked, 40u);
}

TEST(LiveOpenFlowMatchReferee, TheOpenFlow10WildcardBitsAreTheOnesScapyWritesAndTsharkReads)
{
    if (!HaveTools()) GTEST_SKIP() << "tshark or scapy (contrib.openflow3) is not installed";
    using C = OpenFlow::EOpenFlowMatchCriteria;
    // The keys are spelt as the script prints them. For the two addresses the whole six-bit count
    // is expected, since scapy wildcards the complete address.
    const std::map<std::string, uint32_t> ours = {
        {"in_port", C::kWildcardInPort},   {"dl_vlan", C::kWildcardDlVlan},       {"dl_src", C::kWildcardDlSrc},
        {"dl_dst", C::kWildcardDlDst},     {"dl_type", C::kWildcardDlType},       {"nw_proto", C::kWildcardNwProto},
        {"tp_src", C::kWildcardTpSrc},     {"tp_dst", C::kWildcardTpDst},         {"nw_src", C::kWildcardNwSrcMask},
        {"nw_dst", C::kWildcardNwDstMask}, {"dl_vlan_pcp", C::kWildcardDlVlanPcp}, {"nw_tos", C::kWildcardNwTos},
    };
    const RefereeRun run = RunScapy();
    // One line per frame, so words[i] belongs to match10[i].
    const std::vector<std::string> words =
        Referee::RunLines("tshark -r " + run.match10Pcap + " -T fields -e openflow.wildcards");
    ASSERT_EQ(run.match10.size(), ours.size());
    ASSERT_GE(words.size(), run.match10.size());
    for (size_t i = 0; i < run.match10.size(); ++i) {
        SCOPED_TRACE(run.match10[i]);
        ASSERT_EQ(ours.count(run.match10[i]), 1u);
        // Equality, and not a test for one bit, shows that the frame wildcards this field and
        // nothing else. The text is read as decimal.
        EXPECT_EQ(std::stoul(words[i]), ours.at(run.match10[i]));
    }
}
