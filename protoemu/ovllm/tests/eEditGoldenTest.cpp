// The result of every field edit of the interface model as captured in
// golden/edits.txt: for each class and path (ids past the ones a class
// knows, paths going on into a sub-object, paths a class refuses), what the
// edit returns, what it leaves unread of its value, the notifications it
// gives and the archive of the object after it. Each edit starts from a
// new table, so a line depends on its own edit alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "eGreTunnel.h"
#include "hookLog.h"
#include "testsupport/sourceTree.h"

namespace edit_golden_test {

// The value is archive text. It may hold more than the edit takes, and a refused edit may take
// none; the rest shows as the "left" count.
struct EditCase {
    EmProto_eHal::FieldPath path;
    std::string value;
};

// The object an edit goes to, inside `t`, and its archive.
struct Target {
    // Both functions look the object up in the table they are given, because each case runs on a
    // new table and a reference kept from an earlier one would dangle.
    const char* name;
    std::function<bool(LoggedTable&, const EmProto_eHal::FieldPath&, EmProto_EArchive&)> edit;
    std::function<std::string(LoggedTable&)> archive;
    std::vector<EditCase> cases;
};

// Needs the interface that Fresh adds; the lookup is not checked for null.
EmProto_EInterfaceItem& ItemOf(LoggedTable& t)
{
    return *t.table.GetInterfaces().GetByID(9);
}

// Set again for each new table, so it has to be read when an edit runs and not when the targets
// are built.
uint32_t g_ipv6Id = 0;

// Interface 9 with one IPv6 address, announced before the edit.
void Fresh(LoggedTable& t)
{
    t.Add(9);
    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip("2001:db8::5"));
    g_ipv6Id = ItemOf(t).AddIPv6Item(v6);
    t.Take();
}

// The path {6, 3} becomes "{6,3}" and an empty one "{}".
std::string PathText(const EmProto_eHal::FieldPath& path)
{
    std::string out = "{";
    for (size_t i = 0; i < path.size(); ++i) out += (i ? "," : "") + std::to_string(path[i]);
    return out + "}";
}

// Archive bytes as a line: printable characters as they are, the others
// (and the backslash) as \xHH.
std::string Escaped(const std::string& bytes)
{
    std::string out;
    // Unsigned, so that a byte from 0x80 up gives two hex digits and not a sign-extended number.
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

// For each case the edit runs first, then the unread count, the hook lines and the archive are
// written, in that order. A refused edit still gets its archive, which shows whether it changed
// anything.
std::string Results(const Target& target)
{
    std::ostringstream out;
    for (const EditCase& c : target.cases) {
        LoggedTable t;
        Fresh(t);
        EmProto_EArchive ar = TestReader(c.value);
        const bool done = target.edit(t, c.path, ar);
        out << target.name << ' ' << PathText(c.path) << ' ' << (done ? "true" : "false") << " left "
            << ar.Remaining() << '\n';
        for (const std::string& line : t.Take()) out << "  hook " << line << '\n';
        out << "  " << Escaped(target.archive(t)) << '\n';
    }
    return out.str();
}

// Passes the path as a pair of iterators, the form ProcessEdit takes it in, so the target lambdas
// can hand over whole paths.
template <class T>
bool EditOf(T& object, const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
{
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

std::vector<Target> Targets()
{
    EmProto_EVLANIPAddressTableItemProperties vlan;
    vlan.SetVlanId(12, 0);
    // A list of one TLV in archive text; the "0 " used beside it below is an empty list.
    const std::string tlvs = "1 1 5 1 1 1 z";
    // Numbers end with a space and strings are a length, a space and the characters, as in "4
    // desc". Some cases pair a whole sub-object with one field of it, such as {6} and {6, 3}; {6,
    // 9}, {25, 9} and {26, 9} try a higher id in the same place. {2, 1} goes on below a field that
    // {2} sets with the same value, and 70000 is more than 16 bits hold.
    std::vector<EditCase> item = {
        {{}, "7 "},
        {{0}, "7 "},
        {{1}, "7 "},
        {{2}, "7 "},
        {{2, 1}, "7 "},
        {{3}, "8 "},
        {{4}, ArchiveText(Path({0, 1, 3}))},
        {{5}, ArchiveText(Uid({0x02, 0, 0, 0xFF, 0xFE, 0, 0, 1}))},
        {{6}, ArchiveText(EmProto_EIPv4AddressItem())},
        {{6, 3}, ArchiveText(Ip("10.0.0.9"))},
        {{6, 9}, "1 "},
        {{7}, ArchiveText(Mac("00:00:00:00:00:02"))},
        {{8}, "1 "},
        {{9}, ArchiveText(vlan)},
        {{9, 1}, ArchiveText(vlan)},
        {{10}, "3 "},
        {{11}, "70000 "},
        {{12}, "9 "},
        {{13}, "2 "},
        {{14}, "2 e1"},
        {{15}, "9000 "},
        {{16}, "4 "},
        {{16}, "-1 "},
        {{17}, ArchiveText(Path({0, 1, 9, 6}))},
        {{18}, ArchiveText(Ip("10.9.9.9"))},
        {{19}, "1 "},
        {{20}, "1 "},
        {{21}, "1 "},
        {{22}, "5 "},
        {{23}, "6 "},
        {{24}, "4 desc"},
        {{25}, ArchiveText(EmProto_EDHCPProperties())},
        {{25, 1}, "2 id"},
        {{25, 9}, "1 "},
        {{26}, ArchiveText(EmProto_EDHCPv6Properties())},
        {{26, 1}, "3 "},
        {{26, 9}, "1 "},
        {{27}, "1 "},
        {{28}, "1 "},
        {{29}, "1 "},
    };
    // {1, 4} carries the same value as {1}, so the two results show what a path that goes on below
    // a string does. Path {5} is tried with one TLV and with none.
    std::vector<EditCase> dhcp = {{{}, "1 "},      {{0}, "1 "},
                                  {{1}, "3 cid"},  {{1, 4}, "3 cid"},
                                  {{2}, ArchiveText(Ip("1.2.3.4"))},
                                  {{3}, "77 "},    {{4}, "2 vv"},
                                  {{5}, tlvs},     {{5}, "0 "},
                                  {{6}, "1 "}};
    std::vector<EditCase> dhcpv6 = {{{}, "1 "}, {{0}, "1 "},  {{1}, "8 "}, {{2}, "-1 "},
                                    {{3}, "12 "}, {{4}, tlvs}, {{4}, "0 "}, {{5}, "1 "}};
    // Fields {2} and {4} each get a usual value and a large one: 40 is more than the 32 bits of an
    // IPv4 address, and 70000 more than 65535.
    std::vector<EditCase> ipv4 = {{{}, "1 "},
                                  {{0}, "1 "},
                                  {{1}, ArchiveText(Ip("10.0.0.254"))},
                                  {{2}, "16 "},
                                  {{2}, "40 "},
                                  {{3}, ArchiveText(Ip("10.0.0.1"))},
                                  {{4}, "1400 "},
                                  {{4}, "70000 "},
                                  {{5}, "1 "}};
    // As for IPv4, {2} is tried with a value that fits an address, 48, and with 200, which is more
    // than its 128 bits.
    std::vector<EditCase> ipv6 = {{{}, "1 "},
                                  {{0}, "1 "},
                                  {{1}, ArchiveText(Ip("2001:db8::7"))},
                                  {{2}, "48 "},
                                  {{2}, "200 "},
                                  {{3}, ArchiveText(Ip("2001:db8::8"))},
                                  {{4}, "1 "},
                                  {{5}, "1 "}};
    std::vector<EditCase> gre = {{{}, "1 "},
                                 {{0}, "1 "},
                                 {{1}, "3 gre"},
                                 {{2}, ArchiveText(Path({0, 1, 4}))},
                                 {{3}, ArchiveText(Ip("10.2.2.2"))},
                                 {{4}, "1 "},
                                 {{5}, "1 "},
                                 {{6}, "1 "},
                                 {{7}, "77 "},
                                 {{8}, "1 "}};
    // Two IDs are taken first so that the archive given to {5} differs from that of a new
    // generator, and an edit that had no effect would show.
    EmProto_EUniqueIDGenerator generator;
    generator.AllocateID();
    generator.AllocateID();
    std::vector<EditCase> table = {{{}, "1 "},   {{0}, "1 "},  {{1}, "1 "}, {{2}, "1 "},
                                   {{3}, "40 "}, {{4}, "50 "}, {{5}, ArchiveText(generator)}, {{6}, "1 "}};
    // Reads the global at the time of the call, after Fresh has set it for the current table. The
    // lambdas below capture this one by value, as they outlive the function.
    auto ipv6Of = [](LoggedTable& t) -> EmProto_EIPv6AddressItem& {
        return *ItemOf(t).GetIPv6Item(g_ipv6Id);
    };
    // Shared by the two gre lambdas and static because they run after this function has returned.
    // The edit lambda resets it first, so the archive has to be taken after the edit, as Results
    // does.
    static EmProto_EObsoleteGreTunnel tunnel;
    // The order of the targets is the order of the blocks in the golden file, and each name starts
    // the result lines of its cases.
    return {
        {"item", [](LoggedTable& t, auto& p, auto& ar) { return EditOf(ItemOf(t), p, ar); },
         [](LoggedTable& t) { return ArchiveText(ItemOf(t)); }, item},
        {"dhcp", [](LoggedTable& t, auto& p, auto& ar) { return EditOf(ItemOf(t).GetDhcp(), p, ar); },
         [](LoggedTable& t) { return ArchiveText(ItemOf(t).GetDhcp()); }, dhcp},
        {"dhcpv6", [](LoggedTable& t, auto& p, auto& ar) { return EditOf(ItemOf(t).GetDhcpv6(), p, ar); },
         [](LoggedTable& t) { return ArchiveText(ItemOf(t).GetDhcpv6()); }, dhcpv6},
        {"ipv4", [](LoggedTable& t, auto& p, auto& ar) { return EditOf(ItemOf(t).GetIPv4Item(), p, ar); },
         [](LoggedTable& t) { return ArchiveText(ItemOf(t).GetIPv4Item()); }, ipv4},
        {"ipv6", [ipv6Of](LoggedTable& t, auto& p, auto& ar) { return EditOf(ipv6Of(t), p, ar); },
         [ipv6Of](LoggedTable& t) { return ArchiveText(ipv6Of(t)); }, ipv6},
        {"gre",
         [](LoggedTable&, auto& p, auto& ar) {
             tunnel = EmProto_EObsoleteGreTunnel();
             return EditOf(tunnel, p, ar);
         },
         [](LoggedTable&) { return ArchiveText(tunnel); }, gre},
        {"table", [](LoggedTable& t, auto& p, auto& ar) { return EditOf(t.table, p, ar); },
         [](LoggedTable& t) { return ArchiveText(t.table); }, table},
    };
}

}  // namespace edit_golden_test

using namespace edit_golden_test;

// One string holds the results of all targets, so a single changed edit fails the test. A golden
// file that cannot be opened gives empty text and fails it too; the binary mode keeps line endings
// as they are on both sides.
TEST(InterfaceModelEditGolden, EveryEditGivesTheCapturedResult)
{
    std::string got;
    for (const Target& target : Targets()) got += Results(target);
    std::ifstream in(testsupport::SourcePath("protoemu/ovllm/tests/golden/edits.txt"), std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got != want) {
        // What the edits gave, beside the build, to compare with the capture.
        std::ofstream(testsupport::BuildPath("ovllm-edits.txt"), std::ios::binary) << got;
    }
    EXPECT_EQ(got, want) << "the edits gave " << testsupport::BuildPath("ovllm-edits.txt");
}
