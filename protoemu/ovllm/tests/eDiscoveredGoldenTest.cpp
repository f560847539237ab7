// The archives of the discovered table's records and their parts as
// captured in golden/discovered.txt: new, every field set, read back into
// a new object and into one with every field set (the lists a read adds
// to), a swap, a reset and a copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "eDiscoveredTable.h"
#include "hookLog.h"
#include "testsupport/sourceTree.h"

namespace discovered_golden_test {

// Bytes from 0x20 to 0x7E stay as they are, apart from the backslash, which turns into \x5C so
// that it cannot be mistaken for the start of an escape.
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

// The type is the only part that varies, which lets the output tell lists of different objects
// apart.
EmProto_EDHCPTLVList Tlvs(uint8_t type)
{
    EmProto_EDHCPTLVList tlvs;
    tlvs.push_back(EmProto_EDHCPTLV(type, EmProto_EBlob("ab", 2)));
    return tlvs;
}

// The numbers follow from the base: 10 gives the values 11, 12 and 13 and a TLV of type 10. The
// addresses are the same for each base.
SingleAddressPart Single(uint32_t base)
{
    SingleAddressPart p;
    p.SetFirstAddress(Ip("10.1.1.1"));
    p.SetFirstValue(base + 1);
    p.SetSecondAddress(Ip("10.2.2.2"));
    p.SetSecondValue(base + 2);
    p.SetThirdValue(base + 3);
    p.SetFlag(true);
    p.GetTLVs() = Tlvs(static_cast<uint8_t>(base));
    return p;
}

// The two addresses do not depend on the base, so when a read adds to this list it shows by the
// count and the repeated entries, not by new values.
AddressListPart List(uint32_t base)
{
    AddressListPart p;
    p.SetFirstValue(base + 1);
    p.SetSecondValue(base + 2);
    p.SetFlag(true);
    p.SetTLVs(Tlvs(static_cast<uint8_t>(base)));
    p.SetAddresses({Ip("10.3.3.3"), Ip("10.4.4.4")});
    return p;
}

// The base is also the ID and is handed to both parts, so one number marks the whole record.
EmProto_EDiscoveredInfo Info(uint32_t base)
{
    EmProto_EDiscoveredInfo info;
    info.SetLocalId(base);
    info.SetEnabled(true);
    info.AddAddress(Ip("10.5.5.5"));
    info.SetSingleAddressPart(Single(base));
    info.SetAddressListPart(List(base));
    return info;
}

// The factory is called with a different base for each role: 10 for the archive, 20 for the object
// read into, 30 and 40 for the swap. Any number in the output can be traced to the object it came
// from.
template <class T>
std::string Results(const char* name, T (*make)(uint32_t))
{
    std::ostringstream out;
    out << name << " defaults " << Escaped(ArchiveText(T())) << '\n';
    const T full = make(10);
    const std::string archive = ArchiveText(full);
    out << name << " fields " << Escaped(archive) << '\n';
    {
        T read;
        EmProto_EArchive ar = TestReader(archive);
        ar >> read;
        out << name << " read into new " << Escaped(ArchiveText(read)) << " left " << ar.Remaining() << '\n';
    }
    {
        // The archive comes from base 10. A first value of 21 after the read would be one the read
        // kept, 11 one it replaced, and TLVs of types 20 and 10 side by side a list it added to.
        T read = make(20);
        EmProto_EArchive ar = TestReader(archive);
        ar >> read;
        out << name << " read into set " << Escaped(ArchiveText(read)) << " left " << ar.Remaining() << '\n';
    }
    {
        T a = make(30);
        T b = make(40);
        a.Swap(b);
        out << name << " swap " << Escaped(ArchiveText(a)) << " | " << Escaped(ArchiveText(b)) << '\n';
        // The reset touches only `a`. The copy is taken from `b`, which holds the values of base
        // 30 since the swap.
        a.Reset();
        out << name << " reset " << Escaped(ArchiveText(a)) << '\n';
        const T copy(b);
        out << name << " copy " << Escaped(ArchiveText(copy)) << '\n';
    }
    return out.str();
}

}  // namespace discovered_golden_test

using namespace discovered_golden_test;

// The three results are joined in the order of the golden file. A golden file that cannot be
// opened reads as empty text and so fails the comparison.
TEST(DiscoveredTableGolden, EveryArchiveIsWrittenAndReadAsCaptured)
{
    const std::string got = Results<SingleAddressPart>("single", &Single) +
                            Results<AddressListPart>("list", &List) +
                            Results<EmProto_EDiscoveredInfo>("info", &Info);
    std::ifstream in(testsupport::SourcePath("protoemu/ovllm/tests/golden/discovered.txt"), std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got != want) std::ofstream(testsupport::BuildPath("ovllm-discovered.txt"), std::ios::binary) << got;
    EXPECT_EQ(got, want) << "the archives gave " << testsupport::BuildPath("ovllm-discovered.txt");
}
