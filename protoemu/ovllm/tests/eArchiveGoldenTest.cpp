// The archives of the interface model's leaf classes as captured in
// golden/archives.txt: a new object, one with every field off its default
// and its read-back, every version the class reads (read into an object
// with every field set, inside a table, so that what a read keeps and what
// it announces are part of the capture), the versions it refuses, a swap
// and a copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "eGreTunnel.h"
#include "hookLog.h"
#include "testsupport/sourceTree.h"

namespace archive_golden_test {

// A backslash in the result starts an escape, since a real one is itself written as \x5C. A
// newline in an archive becomes \x0A, so each archive stays on one line of the capture.
std::string Escaped(const std::string& bytes)
{
    std::string out;
    // The loop variable has to be unsigned: with a signed char a byte such as 0xE1 would be
    // widened to a negative int, and %02X would print FFFFFFE1, which does not fit the buffer.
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

// An archive of the values in order.
template <class... V>
std::string Tokens(const V&... values)
{
    // The fold writes the values left to right, and the static type of each one picks its
    // operator<<. That is why the callers spell out 1u, true or std::string("c1"): another type
    // could give another text.
    EmProto_EArchive ar = TestWriter();
    (ar << ... << values);
    return ar.ToText();
}

// A list of one TLV with the two bytes "ab", used both to fill objects and as the tail of
// hand-built archives.
EmProto_EDHCPTLVList Tlvs()
{
    EmProto_EDHCPTLVList tlvs;
    tlvs.push_back(EmProto_EDHCPTLV(60, EmProto_EBlob(reinterpret_cast<const uint8_t*>("ab"), 2)));
    return tlvs;
}

// One class: its object with every field set inside `t`, the versions it
// reads as archives, the words it refuses.
template <class T>
struct Class {
    // Begins each line of the capture that belongs to this class; hook lines and the archive after
    // a version read are indented instead.
    const char* name;
    // Must return a reference to the live object, not a copy: the fill, the read and the swap all
    // go through it, and the hooks of the table can only see changes made to the table's own
    // object.
    std::function<T&(LoggedTable&)> at;
    std::function<void(T&)> fill;
    // The number is only a label for the output; what the read does depends on the archive text,
    // whose first token repeats it.
    std::vector<std::pair<unsigned, std::string>> versions;
    std::vector<unsigned> refused;
};

// Written by each Fresh and read by the accessor of the ipv6 class, so the accessor is valid only
// after Fresh has run on the same table.
uint32_t g_ipv6Id = 0;
// The tunnel is not part of a table, so it lives here for its accessor to refer to, and Fresh puts
// it back to a new object.
EmProto_EObsoleteGreTunnel g_tunnel;

// The result of the lookup is dereferenced unchecked, so interface 9 has to be added first, as
// Fresh does.
EmProto_EInterfaceItem& ItemOf(LoggedTable& t)
{
    return *t.table.GetInterfaces().GetByID(9);
}

// Brings the table and both globals to the same state before a run. The closing Take throws away
// the lines of the set-up, so they do not appear among those of the step under test.
void Fresh(LoggedTable& t)
{
    t.Add(9);
    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip("2001:db8::5"));
    g_ipv6Id = ItemOf(t).AddIPv6Item(v6);
    g_tunnel = EmProto_EObsoleteGreTunnel();
    t.Take();
}

// Works in three rounds: one table for defaults, fields, read-back, copy and swap, then a new
// table for each version, then the refused words. The output order is part of the capture.
template <class T>
std::string Results(const Class<T>& c)
{
    std::ostringstream out;
    auto hooks = [&out](LoggedTable& t) {
        for (const std::string& line : t.Take()) out << "  hook " << line << '\n';
    };
    {
        out << c.name << " defaults " << Escaped(ArchiveText(T())) << '\n';
        LoggedTable t;
        Fresh(t);
        T& object = c.at(t);
        c.fill(object);
        // Drops what the setters announced; the hook lines printed after the swap then come from
        // the copy and the swap alone.
        t.Take();
        // Taken before the swap, since afterwards the table's object holds the values of the other
        // one.
        const std::string full = ArchiveText(object);
        out << c.name << " fields " << Escaped(full) << '\n';
        T read;
        EmProto_EArchive ar = TestReader(full);
        ar >> read;
        out << c.name << " fields read " << Escaped(ArchiveText(read)) << " left " << ar.Remaining() << '\n';

        T copy(object);
        out << c.name << " copy " << Escaped(ArchiveText(copy)) << '\n';
        // Some of the classes have a Swap member and some do not. The requires test picks the
        // branch at compile time, and std::swap, which works through a temporary and assignments,
        // serves the rest. The two ways may announce different things, which the hook lines
        // record.
        T other;
        if constexpr (requires { other.Swap(object); }) {
            other.Swap(object);
        } else {
            std::swap(other, object);
        }
        hooks(t);
        // The table's object comes first, then its former partner, so the filled values are
        // expected on the right of the bar.
        out << c.name << " swap " << Escaped(ArchiveText(object)) << " | " << Escaped(ArchiveText(other)) << '\n';
    }
    // The object is filled anew for each version. A field that an old archive lacks therefore
    // shows either the filled value, if the read keeps it, or a default, if the read clears it.
    for (const auto& [version, archive] : c.versions) {
        LoggedTable t;
        Fresh(t);
        T& object = c.at(t);
        c.fill(object);
        t.Take();
        EmProto_EArchive ar = TestReader(archive);
        ar >> object;
        out << c.name << " version " << version << " left " << ar.Remaining() << '\n';
        hooks(t);
        out << "  " << Escaped(ArchiveText(object)) << '\n';
    }
    // The word takes the place of the version at the head of the archive, with three zeros behind
    // it, and the line records what SerializeErrorOf returns for that read.
    for (unsigned word : c.refused) {
        T object;
        out << c.name << " refuses " << word << ' '
            << SerializeErrorOf([&] { FromArchiveText<T>(Tokens(word, 0u, 0u, 0u)); }) << '\n';
    }
    return out.str();
}

// The calls follow the order of the golden file, so moving or adding a class changes the whole
// text that is compared.
std::string All()
{
    const EmProto_EIPAddress a4 = Ip("10.0.0.1");
    const EmProto_EIPAddress g4 = Ip("10.0.0.254");
    const EmProto_EIPAddress a6 = Ip("2001:db8::7");
    std::string out;
    // Version 2 puts a bool ahead of the addresses and version 3 a number ahead of that. The last
    // value is 16 in the first two and 40 in the third, more than the 32 bits of an IPv4 address,
    // so the capture also fixes how such a value is taken.
    out += Results(Class<EmProto_EIPv4AddressItem>{
        "ipv4", [](LoggedTable& t) -> EmProto_EIPv4AddressItem& { return ItemOf(t).GetIPv4Item(); },
        [&](EmProto_EIPv4AddressItem& v4) {
            v4.SetEnabled(true);
            v4.SetAddress(Ip("10.9.9.9"));
            v4.SetGateway(Ip("10.9.9.1"));
            v4.SetPrefixLength(8);
            v4.SetMSS(1200);
        },
        {{1, Tokens(1u, a4, g4, 16u)},
         {2, Tokens(2u, true, a4, g4, 16u)},
         {3, Tokens(3u, 1400u, true, a4, g4, 40u)}},
        {0, 4}});
    // Each version adds one value near the front. The 200 in version 3 is more than the 128 bits
    // of an IPv6 address, where the older archives have 48.
    out += Results(Class<EmProto_EIPv6AddressItem>{
        "ipv6", [](LoggedTable& t) -> EmProto_EIPv6AddressItem& { return *ItemOf(t).GetIPv6Item(g_ipv6Id); },
        [&](EmProto_EIPv6AddressItem& v6) {
            v6.SetAddress(Ip("2001:db8::9"));
            v6.SetPrefixLength(56);
        },
        {{1, Tokens(1u, 5u, 48u, a6)},
         {2, Tokens(2u, Ip("2001:db8::1"), 5u, 48u, a6)},
         {3, Tokens(3u, true, Ip("2001:db8::1"), 5u, 200u, a6)}},
        {0, 4}});
    // In an archive a list is its count followed by its elements, so "1 " and one TLV make a list
    // of one, and the "0 " of dhcp version 2 an empty list.
    const std::string tlvs = "1 " + ArchiveText(Tlvs().front());
    out += Results(Class<EmProto_EDHCPProperties>{
        "dhcp", [](LoggedTable& t) -> EmProto_EDHCPProperties& { return ItemOf(t).GetDhcp(); },
        [&](EmProto_EDHCPProperties& d) {
            d.SetClientId("cid");
            d.SetServerId(Ip("1.2.3.4"));
            d.SetVendorId("vv");
            d.SetRenewTimer(77);
            d.SetCustomTLVs(Tlvs());
        },
        {{1, Tokens(1u, std::string("c1"), Ip("1.1.1.1"), std::string("v1"), 5u) + tlvs},
         {2, Tokens(2u, 99u, std::string("c2"), Ip("2.2.2.2"), std::string("v2"), 6u) + "0 "}},
        {0, 3}});
    out += Results(Class<EmProto_EDHCPv6Properties>{
        "dhcpv6", [](LoggedTable& t) -> EmProto_EDHCPv6Properties& { return ItemOf(t).GetDhcpv6(); },
        [&](EmProto_EDHCPv6Properties& d) {
            d.SetIaId(8);
            d.SetIaType(2);
            d.SetRenewTimer(12);
            d.SetCustomTLVs(Tlvs());
        },
        {{1, Tokens(1u, 99u, 3u, -1, 30u) + tlvs}},
        {0, 2}});
    // Version 1 has an address where versions 2 and 3 have a path, and version 3 adds a name. The
    // three flags are true, false, true in version 1 and the opposite in version 2, so the middle
    // one can be told from its neighbours.
    out += Results(Class<EmProto_EObsoleteGreTunnel>{
        "gre", [](LoggedTable&) -> EmProto_EObsoleteGreTunnel& { return g_tunnel; },
        [&](EmProto_EObsoleteGreTunnel& g) {
            g.SetName("g0");
            g.SetEnabled(true);
            g.SetLocalId(4);
            g.SetPath(Path({0, 1, 4}));
            g.SetAddress(Ip("10.2.2.2"));
            g.SetFirstFlag(true);
            g.SetThirdFlag(true);
            g.SetValue(77);
        },
        {{1, Tokens(1u, true, 6u, Ip("1.1.1.1"), a4, true, false, true, 5u)},
         {2, Tokens(2u, false, 7u, Path({0, 1, 2}), a4, false, true, false, 6u)},
         {3, Tokens(3u, std::string("g3"), true, 8u, Path({0, 1, 3}), a4, true, true, true, 7u)}},
        {0, 4}});
    // The static outlives the call, so a reference to it may be returned. Each call also resets
    // it, which means the accessor may be called only once per run: a second call would wipe what
    // the fill or the read had put there.
    out += Results(Class<EmProto_EDHCPTLV>{
        "tlv", [](LoggedTable&) -> EmProto_EDHCPTLV& {
            static EmProto_EDHCPTLV tlv;
            tlv = EmProto_EDHCPTLV();
            return tlv;
        },
        [](EmProto_EDHCPTLV& tlv) { tlv = Tlvs().front(); },
        {{1, Tokens(1u, static_cast<unsigned char>(61), 7u, EmProto_EBlob(reinterpret_cast<const uint8_t*>("xyz"), 3))}},
        {0, 2}});
    return out;
}

}  // namespace archive_golden_test

using namespace archive_golden_test;

// Both streams are binary, so no line ending is translated on the way. If the golden file cannot
// be opened, `want` is empty and the test fails, leaving the full output in the build directory.
TEST(InterfaceModelArchiveGolden, EveryArchiveIsWrittenAndReadAsCaptured)
{
    const std::string got = All();
    std::ifstream in(testsupport::SourcePath("protoemu/ovllm/tests/golden/archives.txt"), std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got != want) std::ofstream(testsupport::BuildPath("ovllm-archives.txt"), std::ios::binary) << got;
    EXPECT_EQ(got, want) << "the archives gave " << testsupport::BuildPath("ovllm-archives.txt");
}
