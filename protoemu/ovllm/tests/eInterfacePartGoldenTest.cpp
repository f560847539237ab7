// The archives of the interface item's kind-specific parts (Ethernet, ATM,
// PPP, GRE, routed) as captured in golden/parts.txt: a new part, one with
// every field off its default and its read-back, a read into a set part
// (a read starts from a new part but keeps the owning item), the version
// words refused, a copy and a swap. The interface filter's in
// golden/filter.txt: every version it reads, into a set filter.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "hookLog.h"
#include "testsupport/sourceTree.h"

namespace part_golden_test {

// Keeps printable ASCII and turns the rest, the backslash included, into \xHH, so a newline
// becomes \x0A and a backslash \x5C. The result stays on one line and an escape can't be confused
// with literal text.
std::string Escaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // The loop variable is an unsigned char, so the value is at most FF and the output is
            // four characters and a NUL, which fits the buffer.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// The left fold writes the values in argument order. The C++ type of each argument selects the
// archive operator, so 1u, 1 and true are not interchangeable by intent.
template <class... V>
std::string Tokens(const V&... values)
{
    EmProto_EArchive ar = TestWriter();
    (ar << ... << values);
    return ar.ToText();
}

// Runs one part type through the whole set of archive operations and returns one labelled line per
// result. The fill function has to move the fields off their defaults, or a field lost in a read
// would go unnoticed in the text.
template <class T>
std::string Results(const char* name, const std::function<void(T&)>& fill)
{
    std::ostringstream out;
    // Const, so the default text is taken from a part nothing has touched; the same object later
    // supplies the archive that is read into a set part.
    const T fresh;
    out << name << " defaults " << Escaped(ArchiveText(fresh)) << '\n';
    T full;
    fill(full);
    const std::string fields = ArchiveText(full);
    out << name << " fields " << Escaped(fields) << '\n';
    {
        // The item is declared before the part that points to it, so it outlives the part. Its
        // address is compared after the read to show that the owner survived.
        EmProto_EInterfaceItem item;
        T read;
        read.owner = &item;
        EmProto_EArchive ar = TestReader(fields);
        ar >> read;
        out << name << " fields read " << Escaped(ArchiveText(read)) << " left " << ar.Remaining() << " owner kept "
            << (read.owner == &item) << " same " << read.HasSameFields(full) << '\n';
    }
    {
        // The opposite direction: a filled part reads the default archive. A field the read failed
        // to overwrite would show up in the text and make the last flag 0.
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
        // The first part starts full and the second default, so after the swap the line shows the
        // default text before the bar and the filled text after it.
        T a = full;
        T b;
        std::swap(a, b);
        out << name << " swap " << Escaped(ArchiveText(a)) << " | " << Escaped(ArchiveText(b)) << '\n';
    }
    // The zeros after the word keep the input from ending right behind it, so the recorded error
    // concerns the word and not a missing value. The word 1 is left out of the loop.
    for (unsigned word : {0u, 2u, 3u}) {
        out << name << " refuses " << word << ' '
            << SerializeErrorOf([&] { FromArchiveText<T>(Tokens(word, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u)); }) << '\n';
    }
    return out.str();
}

// The order of the calls is the order of the lines in the golden file. Changing a value or moving
// a call changes the expected text as well.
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
    // Binary mode keeps line ends untranslated on both sides of the comparison. If the golden file
    // can't be opened, the wanted text is empty and the test fails.
    std::ifstream in(testsupport::SourcePath("protoemu/ovllm/tests/golden/parts.txt"), std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // On a mismatch the complete new text goes to the build tree, where it can be compared with
    // the golden file; the source tree is not written to.
    if (got != want) std::ofstream(testsupport::BuildPath("ovllm-parts.txt"), std::ios::binary) << got;
    EXPECT_EQ(got, want) << "the archives gave " << testsupport::BuildPath("ovllm-parts.txt");
}

// The interface filter: its component prefix, then its version word and
// fields; version 1 carries no GRE checksum and key flags.
namespace filter_golden_test {

// Sets the component's name, enabled flag and local id as well as the filter's own fields, so a
// read or copy that misses either half changes the output.
EInterfaceFilter Filled()
{
    EInterfaceFilter f;
    f.SetName("f1");
    f.SetEnabled(true);
    f.SetLocalId(6);
    f.ipMode = EInterfaceFilter::kIpModeIPv6;
    f.vlanEnabled = true;
    f.greMode = EInterfaceFilter::kGreModeIPv6;
    f.greChecksum = true;
    f.greKey = true;
    f.matchAtmEncapsulation = true;
    f.atmEncapsulation = 3;
    return f;
}

// Adds the component values as the getters report them to the archive text, so the line shows both
// what is written and what the object holds.
std::string Named(const EInterfaceFilter& f)
{
    return part_golden_test::Escaped(ArchiveText(f)) + " name " + f.GetName() + " id " +
           std::to_string(f.GetLocalId()) + " enabled " + std::to_string(f.IsEnabled());
}

std::string All()
{
    using part_golden_test::Escaped;
    using part_golden_test::Tokens;
    std::ostringstream out;
    out << "filter defaults " << Named(EInterfaceFilter()) << '\n';
    const EInterfaceFilter full = Filled();
    const std::string fields = ArchiveText(full);
    out << "filter fields " << Named(full) << '\n';
    {
        EInterfaceFilter read;
        EmProto_EArchive ar = TestReader(fields);
        ar >> read;
        out << "filter fields read " << Named(read) << " left " << ar.Remaining() << '\n';
    }
    // Name g2 and id 8 differ from the f1 and 6 of the filled filter, so the version lines show
    // that the component prefix was read too.
    EInterfaceFilter base;
    base.SetName("g2");
    base.SetLocalId(8);
    // The cast makes the archive call see the component base, which yields the prefix without the
    // filter's version word and fields.
    const std::string prefix = ArchiveText(static_cast<const EmProto_eHal::ConfigComponent&>(base));
    // Five values follow the word 1 and seven follow the word 2; the two extra ones are the GRE
    // flags.
    const std::pair<unsigned, std::string> versions[] = {
        {1, prefix + Tokens(1u, 1, false, 2, true, 5)},
        {2, prefix + Tokens(2u, false, true, 0, true, 1, false, 9)},
    };
    for (const auto& [version, archive] : versions) {
        // Both GRE flags are true before the read, so the version 1 line shows what becomes of
        // fields its archive doesn't carry.
        EInterfaceFilter set = Filled();
        EmProto_EArchive ar = TestReader(archive);
        ar >> set;
        out << "filter version " << version << " read into set " << Named(set) << " left " << ar.Remaining()
            << '\n';
    }
    // These are the words just below and just above the two versions read above.
    for (unsigned word : {0u, 3u}) {
        out << "filter refuses " << word << ' '
            << SerializeErrorOf([&] { FromArchiveText<EInterfaceFilter>(prefix + Tokens(word, 0, 0, 0, 0, 0, 0, 0)); })
            << '\n';
    }
    {
        EInterfaceFilter copy(full);
        out << "filter copy " << Named(copy) << '\n';
        EInterfaceFilter assigned;
        assigned = full;
        out << "filter assigned " << Named(assigned) << '\n';
        // The name, id and enabled flag are printed along with the fields, so the line shows how
        // far the reset reaches.
        EInterfaceFilter reset = full;
        reset.ResetFields();
        out << "filter reset fields " << Named(reset) << '\n';
    }
    return out.str();
}

}  // namespace filter_golden_test

TEST(InterfacePartArchiveGolden, TheInterfaceFilterIsWrittenAndReadAsCaptured)
{
    const std::string got = filter_golden_test::All();
    std::ifstream in(testsupport::SourcePath("protoemu/ovllm/tests/golden/filter.txt"), std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got != want) std::ofstream(testsupport::BuildPath("ovllm-filter.txt"), std::ios::binary) << got;
    EXPECT_EQ(got, want) << "the archives gave " << testsupport::BuildPath("ovllm-filter.txt");
}
