// The archives of the interface item and the interface table as captured in
// golden/versions.txt: a new object and a filled one, written; every
// version each reads (items 1 to 13, tables 1 to 6), read into a new
// object and into a filled one inside a table, with what the read
// announces; the words and part kinds refused. Every protocol reads the
// interface table, so these bytes are what its readers know.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "eGreTunnel.h"
#include "hookLog.h"
#include "testsupport/sourceTree.h"

namespace item_versions_golden_test {

std::string Escaped(const std::string& bytes)
{
    std::string out;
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

// Every field of an item off its default, every part present.
void Fill(EmProto_EInterfaceItem& i, unsigned salt)
{
    i.SetEnabled(true);
    i.SetName("if" + std::to_string(salt));
    i.SetDescription("layer " + std::to_string(salt));
    i.SetEncapsulationKind(kInterfaceKindEthernet);
    i.SetDhcpv4Enabled(true);
    i.SetDhcpv6Enabled(true);
    EmProto_EDHCPProperties dhcp;
    dhcp.SetClientId("client" + std::to_string(salt));
    dhcp.SetRenewTimer(salt);
    i.SetDhcp(dhcp);
    EmProto_EDHCPv6Properties dhcpv6;
    dhcpv6.SetIaId(salt + 1);
    i.SetDhcpv6(dhcpv6);
    i.SetUid(Uid({0x02, 0x11, 0x22, 0xFF, 0xFE, 0x33, 0x44, static_cast<unsigned char>(salt)}));
    i.SetExplicitMac(true);
    i.SetMac(Mac("00:AA:BB:CC:DD:EE"));
    i.SetMtu(9000 + salt);
    i.SetVpi(5 + salt);
    i.SetVci(40 + salt);
    i.SetAtmEncapsulation(3);
    i.SetAtmMode(2);
    i.SetPppHandle(7 + salt);
    i.SetPppSession(8 + salt);
    i.SetGreSource(Path({0, 1, salt, 6}));
    i.SetGreDestIp(Ip(("10.0.0." + std::to_string(salt)).c_str()));
    i.SetGreUseChecksum(true);
    i.SetGreUseKey(true);
    i.SetGreInKey(11 + salt);
    i.SetGreOutKey(12 + salt);
    i.SetRoutedIds(Path({0, 1, salt + 1}));
    EmProto_EIPv4AddressItem v4;
    v4.SetEnabled(true);
    v4.SetAddress(Ip(("10.1.0." + std::to_string(salt)).c_str()));
    v4.SetGateway(Ip("10.1.0.254"));
    v4.SetPrefixLength(16);
    i.SetIPv4Item(v4);
    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip(("2001:db8::" + std::to_string(salt)).c_str()));
    v6.SetPrefixLength(64);
    i.AddIPv6Item(v6);
}

// The archive of the item `source` as version `v` lays it out.
std::string ItemArchive(const EmProto_EInterfaceItem& s, unsigned v)
{
    EmProto_EArchive ar = TestWriter();
    ar << v;
    if (v >= 7) {
        if (v >= 13) ar << 0;
        if (v >= 12) static_cast<const EmProto_eHal::ConfigComponent2&>(s).SerializeOut(ar);
        if (v >= 10) ar << s.IsDhcpv6Enabled() << s.GetDhcpv6();
        if (v >= 9) ar << s.IsDhcpv4Enabled() << s.GetDhcp();
        if (v >= 8) ar << s.GetDescription();
        ar << static_cast<int>(kInterfaceKindEthernet) << *s.GetEthernetData();
        ar << static_cast<int>(kInterfaceKindAtm) << *s.GetAtmData();
        ar << static_cast<int>(kInterfaceKindPpp) << *s.GetPppData();
        ar << static_cast<int>(kInterfaceKindGre) << *s.GetGreData();
        ar << static_cast<int>(kInterfaceKindRouted) << *s.GetRoutedData();
        ar << 0;
        ar << s.IsEnabled() << s.GetId() << s.GetIPv4Item();
        s.GetIPv6Items().SerializeOut(ar);
        ar << s.GetUid() << s.GetName() << s.GetEncapsulationKind();
        return ar.ToText();
    }
    if (v >= 6) ar << s.GetMtu();
    if (v >= 5) ar << true;
    if (v >= 4) {
        for (unsigned w = 0; w < 6; ++w) ar << w + 1;
    }
    if (v >= 3) ar << s.GetAtmEncapsulation() << s.GetAtmMode() << s.GetVpi() << s.GetVci();
    if (v >= 2) ar << std::string("older name");
    ar << s.IsEnabled() << s.GetId() << s.GetMacAddress() << s.GetUid() << s.GetIPv4Item();
    s.GetIPv6Items().SerializeOut(ar);
    if (v <= 4) {
        ar << 17u;
    } else {
        ar << Path({0, 1, 17});
    }
    ar << s.GetPppHandle() << s.GetPppSession() << s.HasExplicitMac() << s.GetName() << s.GetVlanSettings();
    return ar.ToText();
}

void Hooks(LoggedTable& t, std::ostringstream& out)
{
    for (const std::string& line : t.Take()) out << "  hook " << line << '\n';
}

std::string Items()
{
    std::ostringstream out;
    LoggedTable source;
    EmProto_EInterfaceItem& s = source.Add(4);
    Fill(s, 4);
    out << "item new " << Escaped(ArchiveText(EmProto_EInterfaceItem())) << '\n';
    out << "item filled " << Escaped(ArchiveText(s)) << '\n';
    for (unsigned v = 1; v <= static_cast<unsigned>(EmProto_EInterfaceItem::kVersion); ++v) {
        const std::string archive = ItemArchive(s, v);
        for (bool filled : {false, true}) {
            LoggedTable t;
            EmProto_EInterfaceItem& item = t.Add(9);
            if (filled) Fill(item, 9);
            t.Take();
            EmProto_EArchive ar = TestReader(archive);
            ar >> item;
            out << "item version " << v << (filled ? " into filled" : " into new") << " left " << ar.Remaining()
                << '\n';
            Hooks(t, out);
            out << "  " << Escaped(ArchiveText(item)) << '\n';
        }
    }
    for (unsigned word : {0u, 14u}) {
        out << "item refuses " << word << ' '
            << SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceItem>(std::to_string(word) + " 0 0 0 0 "); })
            << '\n';
    }
    out << "item refuses part kind 6 "
        << SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceItem>("7 6 0 0 0 0 "); }) << '\n';
    return out.str();
}

// The archive of the table `s` as version `v` lays it out.
std::string TableArchive(const EmProto_EInterfaceTable& s, unsigned v)
{
    EmProto_EArchive ar = TestWriter();
    ar << v;
    if (v == 2 || v == 4) ar << 3u;
    if (v == 3) {
        EmProto_EUniqueIDMap<EmProto_EObsoleteGreTunnel, const EmProto_EInterfaceTable*> tunnels(&s);
        EmProto_EObsoleteGreTunnel tunnel;
        tunnel.SetName("tunnel");
        tunnel.SetValue(5);
        tunnels.AddCopyWithID(2, tunnel);
        tunnels.SerializeOut(ar);
        ar << 5u;
    }
    if (v == 6) static_cast<const EmProto_eHal::ConfigComponent2&>(s).SerializeOut(ar);
    if (v >= 5) ar << 21u << 22u << -7;
    s.GetInterfaces().SerializeOut(ar);
    return ar.ToText();
}

void FillTable(LoggedTable& t, unsigned salt)
{
    t.table.SetVpiMaskMode(salt);
    t.table.SetDhcpv4MaxRequests(100 + salt);
    t.table.SetDhcpv6MaxRequests(200 + salt);
    Fill(t.Add(salt), salt);
}

std::string Tables()
{
    std::ostringstream out;
    LoggedTable source;
    FillTable(source, 4);
    out << "table new " << Escaped(ArchiveText(EmProto_EInterfaceTable())) << '\n';
    out << "table filled " << Escaped(ArchiveText(source.table)) << '\n';
    std::vector<std::pair<std::string, std::string>> archives = {{"empty", ""}, {"one byte", "5"}};
    for (unsigned v = 1; v <= static_cast<unsigned>(EmProto_EInterfaceTable::kVersion); ++v) {
        archives.emplace_back("version " + std::to_string(v), TableArchive(source.table, v));
    }
    for (const auto& [name, archive] : archives) {
        for (bool filled : {false, true}) {
            LoggedTable t;
            if (filled) FillTable(t, 9);
            t.Take();
            EmProto_EArchive ar = TestReader(archive);
            ar >> t.table;
            out << "table " << name << (filled ? " into filled" : " into new") << " left " << ar.Remaining() << '\n';
            Hooks(t, out);
            out << "  " << Escaped(ArchiveText(t.table)) << '\n';
        }
    }
    for (unsigned word : {0u, 7u}) {
        out << "table refuses " << word << ' '
            << SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceTable>(std::to_string(word) + " 0 0 0 0 "); })
            << '\n';
    }
    return out.str();
}

}  // namespace item_versions_golden_test

TEST(InterfaceItemAndTableGolden, EveryVersionIsReadAsCaptured)
{
    using namespace item_versions_golden_test;
    const std::string got = Items() + Tables();
    const std::string path = testsupport::SourcePath("protoemu/ovllm/tests/golden/versions.txt");
    if (std::getenv("OVLLM_GOLDEN_CAPTURE") != nullptr) {
        std::ofstream(path, std::ios::binary) << got;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got != want) std::ofstream(testsupport::BuildPath("ovllm-versions.txt"), std::ios::binary) << got;
    EXPECT_EQ(got, want) << "the archives gave " << testsupport::BuildPath("ovllm-versions.txt");
}
