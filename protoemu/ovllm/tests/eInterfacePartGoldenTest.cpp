// The archives of the interface item's kind-specific parts (Ethernet, ATM,
// PPP, GRE, routed) as captured in golden/parts.txt: a new part, one with
// every field off its default and its read-back, a read into a set part
// (a read starts from a new part but keeps the owning item), the version
// words refused, a copy and a swap.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "hookLog.h"
#include "testsupport/sourceTree.h"

namespace part_golden_test {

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

template <class... V>
std::string Tokens(const V&... values)
{
    EmProto_EArchive ar = TestWriter();
    (ar << ... << values);
    return ar.ToText();
}

template <class T>
std::string Results(const char* name, const std::function<void(T&)>& fill)
{
    std::ostringstream out;
    const T fresh;
    out << name << " defaults " << Escaped(ArchiveText(fresh)) << '\n';
    T full;
    fill(full);
    const std::string fields = ArchiveText(full);
    out << name << " fields " << Escaped(fields) << '\n';
    {
        EmProto_EInterfaceItem item;
        T read;
        read.owner = &item;
        EmProto_EArchive ar = TestReader(fields);
        ar >> read;
        out << name << " fields read " << Escaped(ArchiveText(read)) << " left " << ar.Remaining() << " owner kept "
            << (read.owner == &item) << " same " << read.HasSameFields(full) << '\n';
    }
    {
        EmProto_EInterfaceItem item;
        T set;
        fill(set);
        set.owner = &item;
        EmProto_EArchive ar = TestReader(ArchiveText(fresh));
        ar >> set;
        out << name << " defaults read into set " << Escaped(ArchiveText(set)) << " left " << ar.Remaining()
            << " owner kept " << (set.owner == &item) << " same " << set.HasSameFields(fresh) << '\n';
    }
    {
        T copy(full);
        out << name << " copy " << Escaped(ArchiveText(copy)) << " same " << copy.HasSameFields(full) << '\n';
        T a = full;
        T b;
        std::swap(a, b);
        out << name << " swap " << Escaped(ArchiveText(a)) << " | " << Escaped(ArchiveText(b)) << '\n';
    }
    for (unsigned word : {0u, 2u, 3u}) {
        out << name << " refuses " << word << ' '
            << SerializeErrorOf([&] { FromArchiveText<T>(Tokens(word, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u)); }) << '\n';
    }
    return out.str();
}

std::string All()
{
    std::string out;
    out += Results<EmProto_EInterfaceData_Ethernet>("ethernet", [](EmProto_EInterfaceData_Ethernet& e) {
        e.mac = Mac("00:10:94:00:00:07");
        e.vlan.SetEnabled(true);
        e.mtu = 9000;
        e.macFromUid = false;
    });
    out += Results<EmProto_EInterfaceData_Atm>("atm", [](EmProto_EInterfaceData_Atm& a) {
        a.encapsulation = 3;
        a.mode = 2;
        a.vpi = 17;
        a.vci = 4000;
    });
    out += Results<EmProto_EInterfaceData_Ppp>("ppp", [](EmProto_EInterfaceData_Ppp& p) {
        p.handle = 41;
        p.session = 0x8001;
    });
    out += Results<EmProto_EInterfaceData_Gre>("gre", [](EmProto_EInterfaceData_Gre& g) {
        g.source = Path({0, 1, 5});
        g.destination = Ip("10.3.3.3");
        g.useChecksum = true;
        g.useSequence = true;
        g.useKey = true;
        g.inKey = 11;
        g.outKey = 12;
    });
    out += Results<EmProto_EInterfaceData_Routed>("routed", [](EmProto_EInterfaceData_Routed& r) {
        r.connectedViaId = Path({0, 2, 9});
    });
    return out;
}

}  // namespace part_golden_test



TEST(InterfacePartArchiveGolden, EveryPartIsWrittenAndReadAsCaptured)
{
    const std::string got = part_golden_test::All();
    std::ifstream in(testsupport::SourcePath("protoemu/ovllm/tests/golden/parts.txt"), std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got != want) std::ofstream(testsupport::BuildPath("ovllm-parts.txt"), std::ios::binary) << got;
    EXPECT_EQ(got, want) << "the archives gave " << testsupport::BuildPath("ovllm-parts.txt");
}
