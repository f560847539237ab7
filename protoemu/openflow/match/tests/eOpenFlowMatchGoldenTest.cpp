// The archives of the OpenFlow 1.0 and 1.3.1 match criteria as captured in
// golden/criteria.txt: a new match, one with every member off its default,
// read into a new match and into a filled one (what a read keeps), a copy,
// an assignment and a Reset.
//
// OPENFLOW_GOLDEN_CAPTURE=1 writes the file instead of comparing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMatchCriteria131.h"
#include "openflowMatchTestSupport.h"
#include "testArchiveUtil.h"
#include "testsupport/sourceTree.h"

namespace openflowmatchgolden {

using OpenFlow::EOpenFlowMatchCriteria;
using OpenFlow::EOpenFlowMatchCriteria131;

// Keeps printable ASCII and writes other bytes as \xHH. The backslash is escaped too, as \x5C, so
// the text stays unambiguous, and a newline inside an archive cannot split a line of the golden
// file.
std::string Escaped(const std::string& bytes)
{
    std::string out;
    // The unsigned type matters: a negative char would be sign-extended by the format and print
    // eight hex digits instead of two.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// The golden file holds the archive of exactly these values, so a change here calls for a new
// capture.
EOpenFlowMatchCriteria Filled10()
{
    EOpenFlowMatchCriteria m;
    m.SetWildcards(0x3FF0F1);
    m.SetDlVlanPcp(5);
    m.SetNwTos(9);
    m.SetNwProto(17);
    m.SetNwSrc(Ip("10.1.2.3"));
    m.SetNwDst(Ip("10.4.5.6"));
    m.SetDlSrc(Mac("00:11:22:33:44:55"));
    m.SetDlDst(Mac("66:77:88:99:AA:BB"));
    m.SetInPort(7);
    m.SetDlVlan(100);
    m.SetDlType(0x0800);
    m.SetTpSrc(1234);
    m.SetTpDst(80);
    return m;
}

// Mixes numbers, MAC and IP addresses, with and without masks, so that the value map holds blobs
// of different kinds.
EOpenFlowMatchCriteria131 Filled131()
{
    EOpenFlowMatchCriteria131 m;
    m.SetInPort(3);
    m.SetVlanVid(200);
    m.SetVlanVidMask(0xFFF);
    m.SetEthSrc(Mac("00:11:22:33:44:55"));
    m.SetEthType(0x86DD);
    m.SetArpSpa(Ip("10.0.0.1"));
    m.SetArpSpaMask(Ip("255.255.0.0"));
    m.SetIpProto(6);
    m.SetTcpSrc(22);
    m.SetPbbIsid(77);
    m.SetExperimenterHasMask(true);
    m.SetExperimenterPayload(EmProto_EBlob("xy", 2));
    m.SetExperimenterId(0x2320);
    m.SetExperimenterLength(12);
    m.SetExperimenterField(9);
    m.SetCookie(0x1122334455667788ull);
    m.SetCookieMask(0xFFFF0000ull);
    return m;
}

// A second filled match, for what a read into a filled one keeps.
EOpenFlowMatchCriteria131 Other131()
{
    EOpenFlowMatchCriteria131 m;
    // Clears a bit without storing a value, which shows what a read does to the bits apart from
    // the map. The TCP source port below is also set in Filled131(), with 22 against 99, so one
    // key collides; the ports and labels beside it do not.
    m.SetWildcard(4, false);
    m.SetInPhyPort(8);
    m.SetMplsLabel(16);
    m.SetTcpSrc(99);
    m.SetCookie(5);
    return m;
}

// Takes the target by value, so the caller's match can serve again for the next read. The number
// of unread bytes is appended, which exposes a reader that stops early.
template <typename T>
std::string ReadInto(const std::string& archive, T into)
{
    EmProto_EArchive ar = TestReader(archive);
    ar >> into;
    return Escaped(ArchiveText(into)) + " left " + std::to_string(ar.Remaining());
}

template <typename T>
std::string Results(const std::string& name, const T& filled, const T& other)
{
    std::string out;
    const std::string full = ArchiveText(filled);
    out += name + " new " + Escaped(ArchiveText(T())) + "\n";
    out += name + " fields " + Escaped(full) + "\n";
    out += name + " read " + ReadInto(full, T()) + "\n";
    out += name + " read into other " + ReadInto(full, other) + "\n";
    // The archive of a new match stores no values, so whatever remains in this line was kept from
    // the target.
    out += name + " read new into other " + ReadInto(ArchiveText(T()), other) + "\n";
    T copy(filled);
    out += name + " copy " + Escaped(ArchiveText(copy)) + "\n";
    // Starts from a filled match, so that anything an assignment failed to overwrite would appear
    // in the archive.
    T assigned = other;
    assigned = filled;
    out += name + " assigned " + Escaped(ArchiveText(assigned)) + "\n";
    T reset = filled;
    reset.Reset();
    out += name + " reset " + Escaped(ArchiveText(reset)) + (reset == T() ? " (new)" : " (not new)") + "\n";
    return out;
}

}  // namespace openflowmatchgolden

TEST(OpenFlowMatchGolden, ArchivesAsCaptured)
{
    using namespace openflowmatchgolden;
    EOpenFlowMatchCriteria other10;
    other10.SetTpDst(443);
    other10.SetNwSrc(Ip("1.1.1.1"));
    const std::string got =
        Results("1.0", Filled10(), other10) + Results("1.3.1", Filled131(), Other131());
    const std::string path = testsupport::SourcePath("protoemu/openflow/match/tests/golden/criteria.txt");
    // The variable only has to exist, whatever its value. A capture run overwrites the file and
    // returns before any comparison.
    if (std::getenv("OPENFLOW_GOLDEN_CAPTURE") != nullptr) {
        // Binary mode on both sides keeps line ends untranslated. The temporary stream is flushed
        // and closed at the end of this statement.
        std::ofstream(path, std::ios::binary) << got;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty text, and the comparison then fails with the path in its
    // message.
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, want) << "captured in " << path;
}
