// The CLVs without nesting: goldens of their encodings, their decoders and
// dump lines, the factory and Split.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eISISClv.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {


// Pins CLV encodings, decodings and dump texts to literal octets. Tests fill an object through its
// setters and compare the hex, or decode hex and then read fields, encode again or flatten the
// dump tree with this helper. Decode returns the octets taken, header included, or 0 on refusal;
// Encode returns the full length even when room runs out. The larger list tests work out the
// expected octets by their own arithmetic and encode into a filled buffer, so stray writes show
// too. The helper gives one line per node, indents the second level and goes no deeper.
std::vector<std::string> Lines(const EPacketDumpNode& node)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < node.GetChildCount(); ++i) {
        const EPacketDumpNode* c = node.GetChild(i);
        out.push_back(c->GetText() + " @" + std::to_string(c->GetPosition()) + "+" + std::to_string(c->GetLength()));
        for (unsigned j = 0; j < c->GetChildCount(); ++j) {
            const EPacketDumpNode* g = c->GetChild(j);
            out.push_back("  " + g->GetText() + " @" + std::to_string(g->GetPosition()) + "+" +
                          std::to_string(g->GetLength()));
        }
    }
    return out;
}

// Decodes `hex` with a fresh object of the factory, checks that it took
// every byte and encodes back to the same bytes.

}  // namespace

TEST(ISISClv, SingleValueGoldens)
{
    EISISClvPadding pad;
    const std::string padding = EncodeHex(pad);
    // 2 header and 255 value octets make 257; each takes two digits and a space, except that the
    // last has no space.
    EXPECT_EQ(257u * 3 - 1, padding.size());
    EXPECT_EQ("08 FF 00", padding.substr(0, 8));

    EISISLSPBufferSize size;
    size.bufferSize = 1492;
    EXPECT_EQ("0E 02 05 D4", EncodeHex(size));

    EISISClvRestart restart;
    restart.SetRestartAck();
    restart.SetRemainingTime(30);
    // Setting the time lengthens the value from the flags octet alone to three octets, flags and a
    // 16-bit time; the request below, with no time set, stays at length 1.
    EXPECT_EQ("D3 03 02 00 1E", EncodeHex(restart));
    EISISClvRestart rr;
    rr.SetRestartRequest();
    EXPECT_EQ("D3 01 01", EncodeHex(rr));

    EISISClvP2PThreeWayAdj adj;
    adj.SetState(EISISClvP2PThreeWayAdj::kUp);
    adj.SetLocalCircuitId(7);
    EXPECT_EQ("F0 05 00 00 00 00 07", EncodeHex(adj));
    adj.SetNeighborSystemId(EIsisRouterId(0x19216800, 0x1002));
    adj.SetNeighborCircuitId(9);
    adj.SetNeighborPresent(true);
    // The neighbour adds a 6-octet system id and a 4-octet circuit id to the 5 octets of state and
    // local circuit id, giving length 0x0F. The router id is given as its high 32 bits and its low
    // 16.
    EXPECT_EQ("F0 0F 00 00 00 00 07 19 21 68 00 10 02 00 00 00 09", EncodeHex(adj));

    EISISClvAuInformation auth;
    auth.valueType = EISISClvAuInformation::kHmacMd5;
    auth.value.Assign(std::string(16, '\0').data(), 16);
    // One octet for the authentication type plus the 16 of the digest.
    EXPECT_EQ(17u, auth.GetLength());
    EXPECT_EQ("0A 11 36 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", EncodeHex(auth));

    EISISClvUnknown unknown;
    unknown.typeByte = 250;
    unknown.value = Bytes("01 02 03 04");
    // GetType stays 0 for this class; the code that goes on the wire is in typeByte, here 250 or
    // FA.
    EXPECT_EQ(0u, unknown.GetType());
    EXPECT_EQ(4u, unknown.GetLength());
    EXPECT_EQ("FA 04 01 02 03 04", EncodeHex(unknown));

    EISISClvCustom custom;
    custom.typeByte = 200;
    // The declared length is written as given, even where it disagrees with the value: 0A goes out
    // in front of three octets, and both the encoded size and the total length count the real
    // ones, 2 + 3 = 5.
    custom.declaredLength = 10;
    custom.value = Bytes("AA BB CC");
    EmProto_EBlob out = Room(16);
    EXPECT_EQ(5u, custom.Encode(out, 0));
    EXPECT_EQ("C8 0A AA BB CC", Hex(out));
    EXPECT_EQ(5u, custom.GetTotalLength());

    EISISClvInstanceIdentifier iid;
    iid.SetIID(1);
    iid.AddITID(0);
    iid.AddITID(4);
    // Two octets of IID and two for each of the two ITIDs.
    EXPECT_EQ(6u, iid.GetLength());
    EXPECT_EQ("07 06 00 01 00 00 00 04", EncodeHex(iid));

    EISISClvDynamicHostName name;
    name.SetHostName("r1");
    EXPECT_EQ("89 02 72 31", EncodeHex(name));
}

TEST(ISISClv, DecodedClvsEncodeAsReceived)
{
    // Several types appear with more than one length, since optional parts have to be remembered
    // from what was received. D3 03 00 00 00 carries a time of zero that must be written back; a
    // class that took zero to mean "no time" would shorten it to D3 01 00.
    for (const char* hex : {
             "01 04 03 49 00 01", "01 08 03 49 00 01 03 49 00 02",
             "02 0C 00 0A 80 80 80 19 21 68 00 10 02 01",
             "06 06 52 54 00 12 34 56",
             "09 10 04 B0 19 21 68 00 10 01 00 00 00 00 00 05 AB CD",
             "80 0C 0A 80 80 80 0A 00 00 00 FF FF FF 00", "82 0C C0 80 80 80 0A 01 00 00 FF FF 00 00",
             "81 02 CC 8E", "84 04 0A 00 00 01",
             "E8 10 FE 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01",
             "07 06 00 01 00 00 00 04", "0A 04 01 61 62 63", "0E 02 05 D4", "83 02 01 AA", "89 02 72 31",
             "D3 01 01", "D3 03 02 00 1E", "D3 03 00 00 00", "D3 09 02 00 1E 19 21 68 00 10 02",
             "F0 01 02", "F0 05 00 00 00 00 07", "F0 0F 00 00 00 00 07 19 21 68 00 10 02 00 00 00 09",
             "FE 03 01 02 03", "16 00"}) {
        RoundTrip(hex);
    }
}

// Refusal is shown by a result of 0. 84 03 has three octets where an address needs four, 89 05
// announces five octets but two follow, F0 06 lies between the accepted lengths 5 and 15, and 0A
// 00 lacks even the authentication type.
TEST(ISISClv, ShortValuesAreRefused)
{
    // Each value ends inside an entry, or the data end before the value.
    for (const char* hex : {"01 03 03 49 00", "02 0B 00 0A 80 80 80 19 21 68 00 10", "06 05 52 54 00 12 34",
                            "09 0F 04 B0 19 21 68 00 10 01 00 00 00 00 00 05 AB", "80 0B 0A 80 80 80 0A 00 00 00 FF FF FF",
                            "84 03 0A 00 00", "07 03 00 01 00", "F0 06 00 00 00 00 07 01", "D3 02 01 00",
                            "89 05 72 31", "0A 00"}) {
        const EmProto_EBlob in = Bytes(hex);
        auto clv = EISISClvField::Create(in.GetData()[0], nullptr);
        EXPECT_EQ(0u, clv->Decode(in, 0, nullptr)) << hex;
    }
}

TEST(ISISClv, DumpLines)
{
    // The first entry octet 8A is 1000 1010 in bits: up/down set, external clear, metric 10 in the
    // low six. Positions count from the start of the CLV, so the entry begins at 2, behind the
    // header.
    const EmProto_EBlob in = Bytes("80 0C 8A 80 80 80 0A 01 00 00 FF FF 00 00");
    EISISClvIpIRI iri;
    EPacketDumpNode node;
    EXPECT_EQ(14u, iri.Decode(in, 0, &node));
    EXPECT_EQ((std::vector<std::string>{
                  "10.1.0.0/16 @2+12",
                  "  1... .... = Up/Down: Down @2+1",
                  "  .0.. .... = Internal @2+1",
                  "  Default Metric: 10 @2+1",
                  "  Unsupported Metrics @3+3",
                  "  IP Route: 10.1.0.0 @6+4",
                  "  IP Mask: 255.255.0.0 (16) @10+4",
              }),
              Lines(node));

    EISISClvIpERI eri;
    EPacketDumpNode external;
    // 4A is 0100 1010: the same metric 10, but now up/down is clear and the external bit is set.
    EXPECT_EQ(14u, eri.Decode(Bytes("82 0C 4A 80 80 80 0A 01 00 00 FF FF 00 00"), 0, &external));
    EXPECT_EQ((std::vector<std::string>{
                  "10.1.0.0/16 @2+12",
                  "  0... .... = Up/Down: Up @2+1",
                  "  .1.. .... = External @2+1",
                  "  Default Metric: 10 @2+1",
                  "  Unsupported Metrics @3+3",
                  "  IP Route: 10.1.0.0 @6+4",
                  "  IP Mask: 255.255.0.0 (16) @10+4",
              }),
              Lines(external));

    EISISClvProtocolSupported protocols;
    EPacketDumpNode p;
    // An unrecognised protocol number, here 5, does not stop the decoder; it gets a node with a
    // generic text, and the CLV is consumed in full.
    EXPECT_EQ(5u, protocols.Decode(Bytes("81 03 CC 8E 05"), 0, &p));
    EXPECT_EQ((std::vector<std::string>{"Protocol Supported: Ip (204) @2+1", "Protocol Supported: IpV6 (142) @3+1",
                                        "Protocol Supported: Unknown Protocol Type (5) @4+1"}),
              Lines(p));

    EISISClvLSPEntry entries;
    EPacketDumpNode e;
    // The 16-octet entry splits into lifetime 04 B0 (1200), an 8-octet id, a 4-octet sequence
    // number and checksum AB CD (43981). The id's text ends in a space of its own, so two stand
    // before the @.
    entries.Decode(Bytes("09 10 04 B0 19 21 68 00 10 01 00 00 00 00 00 05 AB CD"), 0, &e);
    EXPECT_EQ((std::vector<std::string>{
                  "19 21 68 00 10 01 00 00 #5 @2+16", "  Remaining Lifetime: 1200 @2+2",
                  "  Lsp Id: 19 21 68 00 10 01 00 00  @4+8", "  Sequence Number: 5 @12+4", "  Checksum: 43981 @16+2"}),
              Lines(e));

    EISISClvP2PThreeWayAdj adj;
    EPacketDumpNode a;
    adj.Decode(Bytes("F0 0F 00 00 00 00 07 19 21 68 00 10 02 00 00 00 09"), 0, &a);
    // All that follows the state octet is a single node of 14 octets, 4 + 6 + 4, and its three
    // parts run on without a separator. The comparison is exact, so a change of spacing fails
    // here.
    EXPECT_EQ((std::vector<std::string>{"Neighbor State: 0 @2+1",
                                        "Extended Local Circuit ID: 7Neighbor System ID: 19 21 68 00 10 02 Neighbor "
                                        "Extended Local Circuit ID: 9 @3+14"}),
              Lines(a));
}

// The walk without a dump reads the entries as the one with a dump does:
// every flag and metric bit of the first octet, and the prefix length as
// the mask's leading ones, contiguous or not.
TEST(ISISClv, EntryWalksWithAndWithoutADumpReadTheSame)
{
    struct Case {
        const char* entry;
        uint8_t prefixLength, metric, upDown, external;
    };
    // Expected values follow from the octets: C1 is 1100 0001, so both flags are set and the
    // metric is 1. Mask FF 00 FF 00 counts as 8, because counting stops at the first zero bit, and
    // 7F FF FF FF as 0.
    const Case cases[] = {
        {"8A 80 80 80 0A 01 00 00 FF FF 00 00", 16, 10, 1, 0}, {"4A 80 80 80 0A 01 00 00 FF FF FF 00", 24, 10, 0, 1},
        {"FF 00 00 00 C0 A8 01 01 FF FF FF FF", 32, 63, 1, 1}, {"00 80 80 80 00 00 00 00 00 00 00 00", 0, 0, 0, 0},
        {"3F 80 80 80 0A 00 00 00 80 00 00 00", 1, 63, 0, 0}, {"01 80 80 80 0A 00 00 00 FF FF FF FE", 31, 1, 0, 0},
        {"C1 80 80 80 0A 00 00 00 FF 00 FF 00", 8, 1, 1, 1},  {"02 80 80 80 0A 00 00 00 7F FF FF FF", 0, 2, 0, 0},
        {"03 80 80 80 0A 00 00 00 FF FF FF 7F", 24, 3, 0, 0},
    };
    std::string value;
    for (const Case& c : cases) value += std::string(" ") + c.entry;
    const unsigned length = 12 * std::size(cases);
    const char* digits = "0123456789ABCDEF";
    // The length octet is spelled as two hex digits: nine entries of 12 octets are 108, which
    // gives "6C". The value string already starts with a space.
    const EmProto_EBlob in = Bytes(std::string("80 ") + digits[length >> 4] + digits[length & 15] + value);
    EISISClvIpIRI plain;
    EISISClvIpIRI dumped;
    EPacketDumpNode node;
    ASSERT_EQ(in.GetSize(), plain.Decode(in, 0, nullptr));
    ASSERT_EQ(in.GetSize(), dumped.Decode(in, 0, &node));
    ASSERT_EQ(std::size(cases), plain.GetCount());
    for (unsigned i = 0; i < std::size(cases); ++i) {
        // Both objects face the same expectations, so a difference between the two walks shows up
        // at the entry that causes it.
        for (const EISISClvIpIRI* clv : {&plain, &dumped}) {
            EmProto_EIPAddress address;
            uint8_t prefixLength = 0, metric = 0, upDown = 0, external = 0;
            ASSERT_TRUE(clv->GetAddress(i, address, prefixLength, metric, upDown, external));
            const Case& c = cases[i];
            EXPECT_EQ(c.prefixLength, prefixLength) << c.entry;
            EXPECT_EQ(c.metric, metric) << c.entry;
            EXPECT_EQ(c.upDown, upDown) << c.entry;
            EXPECT_EQ(c.external, external) << c.entry;
            const EmProto_EBlob bytes = Bytes(c.entry);
            EXPECT_TRUE(address.IsIPv4()) << c.entry;
            for (unsigned b = 0; b < 4; ++b) EXPECT_EQ(bytes.GetData()[4 + b], address.GetAddressBytes()[b]) << c.entry;
        }
    }
    // The two are compared with each other, not with the input, as some cases hold masks such as
    // FF 00 FF 00 that no prefix length describes.
    EXPECT_EQ(EncodeHex(dumped), EncodeHex(plain));

    EISISClvISNeighborLSP neighbors;
    EISISClvISNeighborLSP neighborsDumped;
    // Length 0x17 is 23: one virtual flag octet and two entries of 11, each four metric octets and
    // a 7-octet neighbour id.
    const EmProto_EBlob is = Bytes("02 17 00 0A 80 80 80 00 00 00 01 00 02 01 3F 80 80 80 19 21 68 00 10 01 00");
    EPacketDumpNode isNode;
    ASSERT_EQ(is.GetSize(), neighbors.Decode(is, 0, nullptr));
    ASSERT_EQ(is.GetSize(), neighborsDumped.Decode(is, 0, &isNode));
    EISISClvISNeighborLSP::Entry entry;
    ASSERT_TRUE(neighbors.GetEntry(1, entry));
    EXPECT_EQ(63, entry.metric);
    EXPECT_EQ(EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x1001), 0), entry.neighbor);
    EXPECT_EQ("02 17 00 0A 80 80 80 00 00 00 01 00 02 01 3F 80 80 80 19 21 68 00 10 01 00", EncodeHex(neighbors));
    EXPECT_EQ(EncodeHex(neighborsDumped), EncodeHex(neighbors));
}

TEST(ISISClv, ListLimitsAndAccessors)
{
    EISISClvLSPEntry entries;
    // Fifteen entries of 16 octets make 240. A sixteenth would make 256, more than the one-octet
    // length field can state, so adding it must fail.
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(entries.AddLSPEntry(EIsisLspId(), 1, 2, 3));
    EXPECT_FALSE(entries.AddLSPEntry(EIsisLspId(), 1, 2, 3));
    EXPECT_EQ(240u, entries.GetLength());

    EISISClvIpIRI iri;
    EmProto_EIPAddress v6;
    v6.FromString("2001:db8::1");
    EXPECT_FALSE(iri.AddAddress(v6, 64, 1, 0, 0));
    EXPECT_TRUE(iri.AddAddress(Ip("10.1.2.3"), 16, 100, 0, 1));
    EXPECT_EQ("80 0C 7F 80 80 80 0A 01 00 00 FF FF 00 00", EncodeHex(iri));

    EISISClvISNeighborLSP neighbors;
    const EIsisPseudonodeId a(EIsisRouterId(1, 2), 1);
    const EIsisPseudonodeId b(EIsisRouterId(1, 3), 0);
    EXPECT_TRUE(neighbors.AddNeighbor(a, 10));
    EXPECT_TRUE(neighbors.AddNeighbor(b, 20));
    // Removal closes the gap: the second neighbour moves to index 0, and removing the same id
    // again reports false.
    EXPECT_TRUE(neighbors.RemoveNeighbor(a));
    EXPECT_FALSE(neighbors.RemoveNeighbor(a));
    EISISClvISNeighborLSP::Entry entry;
    EXPECT_TRUE(neighbors.GetEntry(0, entry));
    EXPECT_EQ(b, entry.neighbor);

    EISISClvAreaAddresses areas;
    EXPECT_FALSE(areas.AddAreaAddress(EmProto_EBlob()));
    EXPECT_TRUE(areas.AddAreaAddress(Bytes("49 00 01")));
    // Each area address has its own length octet, so three octets of address make a value of four.
    EXPECT_EQ("01 04 03 49 00 01", EncodeHex(areas));
}

namespace {

// `clv` encoded 3 octets into a room of `room` octets that all hold 0xA5:
// the octets it wrote, and whether every octet before and after them
// still holds 0xA5.
template <class T>
std::vector<unsigned char> EncodedAmidFill(const T& clv, unsigned room, bool& fillKept)
{
    EmProto_EBlob b = Room(room);
    // With the size already at the full room, Encode writes over existing octets instead of
    // extending the blob. A different size afterwards therefore counts as damage, just like a
    // changed fill octet.
    b.SetSize(room);
    std::memset(b.GetData(), 0xA5, room);
    const uint32_t n = clv.Encode(b, 3);
    fillKept = b.GetSize() == room;
    for (unsigned i = 0; i < room; ++i) {
        if ((i < 3 || i >= 3 + n) && b.GetData()[i] != 0xA5) fillKept = false;
    }
    return std::vector<unsigned char>(b.GetData() + 3, b.GetData() + 3 + n);
}

}  // namespace

TEST(ISISClv, ListEntriesGiveTheirOctetsAtEveryCount)
{
    // Narrow IP reachability and IS neighbour CLVs of 1 entry to full,
    // with metrics above 63, up/down and external octets other than 0 and
    // 1, and prefix lengths above 32: each entry's octets as written out by
    // hand, and nothing written outside the CLV.
    const uint8_t metrics[] = {0, 5, 63, 64, 200, 255};
    const uint8_t flags[] = {0, 1, 2, 0x80, 255};
    // 21 entries of 12 octets are 252, the most that fit in a length of 255.
    for (unsigned count = 1; count <= 21; ++count) {
        for (bool external : {false, true}) {
            std::unique_ptr<EISISClvIpReachability> clv;
            if (external) {
                clv = std::make_unique<EISISClvIpERI>();
            } else {
                clv = std::make_unique<EISISClvIpIRI>();
            }
            std::vector<unsigned char> want = {static_cast<unsigned char>(external ? 130 : 128),
                                               static_cast<unsigned char>(12 * count)};
            for (unsigned i = 0; i < count; ++i) {
                // Runs over 0 to 40, so some lengths exceed an IPv4 address; with 21 entries, i =
                // 2 gives 35, which must be encoded as 32.
                const uint8_t length = static_cast<uint8_t>((i * 7 + count) % 41);
                const uint8_t metric = metrics[(i + count) % 6];
                const uint8_t upDown = flags[i % 5];
                const uint8_t ext = flags[(i + count) % 5];
                const uint32_t address = 0xC0A80000u + i * 0x01020304u + count;
                EmProto_EIPAddress ip;
                ip.FromString((std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
                               std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF))
                                  .c_str());
                ASSERT_TRUE(clv->AddAddress(ip, length, metric, upDown, ext));
                const unsigned bits = length > 32 ? 32 : length;
                // Shifting a 32-bit word by 32 is undefined in C++, so length 0 needs its own
                // case. For 16 the shift gives FFFF0000.
                const uint32_t mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
                // A flag argument other than 0 sets just its one bit. Metric 200 with upDown 2 and
                // ext 0 gives 3F | 80 = BF.
                want.push_back(static_cast<unsigned char>((metric > 63 ? 63 : metric) | (upDown != 0 ? 0x80 : 0) |
                                                          (ext != 0 ? 0x40 : 0)));
                want.insert(want.end(), {0x80, 0x80, 0x80});
                for (uint32_t word : {address & mask, mask}) {
                    for (int shift = 24; shift >= 0; shift -= 8) want.push_back(static_cast<unsigned char>(word >> shift));
                }
            }
            // The tight room ends exactly where the CLV does, so an encoder that asks for more
            // space than it needs would drop octets there. The wide one leaves 37 fill octets
            // behind the CLV to reveal writes past its end.
            for (unsigned room : {static_cast<unsigned>(want.size()) + 3, static_cast<unsigned>(want.size()) + 40}) {
                bool fillKept = false;
                EXPECT_EQ(want, EncodedAmidFill(*clv, room, fillKept)) << count << " entries in " << room;
                EXPECT_TRUE(fillKept) << count << " entries in " << room;
            }
        }
    }
    // The virtual flag octet and 23 entries of 11 make 254; one more entry would not fit the
    // length field.
    for (unsigned count = 1; count <= 23; ++count) {
        EISISClvISNeighborLSP clv;
        // Takes the values 0, 1 and 2; both non-zero ones must be written as 1, as the expected
        // octet below says.
        clv.virtualFlag = static_cast<uint8_t>(count % 3);
        std::vector<unsigned char> want = {2, static_cast<unsigned char>(11 * count + 1),
                                           static_cast<unsigned char>(count % 3 != 0 ? 1 : 0)};
        for (unsigned i = 0; i < count; ++i) {
            const uint32_t high = 0x19216800u + i * 0x01010101u;
            const uint16_t low = static_cast<uint16_t>(0x1001 + i * 0x0203);
            // Wraps at 256, which spreads the circuit octet over its range without a bound on i.
            const uint8_t circuit = static_cast<uint8_t>(i * 37 + count);
            const uint8_t metric = metrics[(i + count) % 6];
            ASSERT_TRUE(clv.AddNeighbor(EIsisPseudonodeId(EIsisRouterId(high, low), circuit), metric));
            want.insert(want.end(), {static_cast<unsigned char>(metric > 63 ? 63 : metric), 0x80, 0x80, 0x80,
                                     static_cast<unsigned char>(high >> 24), static_cast<unsigned char>(high >> 16),
                                     static_cast<unsigned char>(high >> 8), static_cast<unsigned char>(high),
                                     static_cast<unsigned char>(low >> 8), static_cast<unsigned char>(low), circuit});
        }
        for (unsigned room : {static_cast<unsigned>(want.size()) + 3, static_cast<unsigned>(want.size()) + 40}) {
            bool fillKept = false;
            EXPECT_EQ(want, EncodedAmidFill(clv, room, fillKept)) << count << " entries in " << room;
            EXPECT_TRUE(fillKept) << count << " entries in " << room;
        }
    }
}

TEST(ISISClv, NarrowIpEntriesGiveTheirUpDownAndExternalBitsWhereverOneEntryHasThem)
{
    // No entry with either bit, or just one entry with one or both, at
    // every place of CLVs of 1 to 21 entries: each entry's octets as
    // written out by hand, and nothing written outside the CLV.
    for (unsigned count = 1; count <= 21; ++count) {
        // The loop includes flagged == count on purpose: no index matches it, which gives the case
        // where no entry has either bit.
        for (unsigned flagged = 0; flagged <= count; ++flagged) {
            for (uint8_t bits : {0x80, 0x40, 0xC0}) {
                EISISClvIpIRI clv;
                std::vector<unsigned char> want = {128, static_cast<unsigned char>(12 * count)};
                for (unsigned i = 0; i < count; ++i) {
                    const uint8_t length = static_cast<uint8_t>((i * 5 + count) % 34);
                    const uint8_t metric = static_cast<uint8_t>(i * 29 + count);
                    // The argument is i + 1 rather than 1, and external is FF, so an encoder that
                    // shifted or or-ed the raw argument into the octet would disturb other bits.
                    const uint8_t upDown = i == flagged && (bits & 0x80) != 0 ? static_cast<uint8_t>(i + 1) : 0;
                    const uint8_t external = i == flagged && (bits & 0x40) != 0 ? 0xFF : 0;
                    const uint32_t address = 0x0A000000u + i * 0x00010203u + count;
                    EmProto_EIPAddress ip;
                    ip.FromString((std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
                                   std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF))
                                      .c_str());
                    ASSERT_TRUE(clv.AddAddress(ip, length, metric, upDown, external));
                    // Lengths here reach 33, which is treated as 32; length 0 is again kept away
                    // from the shift.
                    const uint32_t mask = length == 0 ? 0 : 0xFFFFFFFFu << (32 - (length > 32 ? 32 : length));
                    want.push_back(static_cast<unsigned char>((metric > 63 ? 63 : metric) | (upDown != 0 ? 0x80 : 0) |
                                                              (external != 0 ? 0x40 : 0)));
                    want.insert(want.end(), {0x80, 0x80, 0x80});
                    for (uint32_t word : {address & mask, mask}) {
                        for (int shift = 24; shift >= 0; shift -= 8) want.push_back(static_cast<unsigned char>(word >> shift));
                    }
                }
                bool fillKept = false;
                EXPECT_EQ(want, EncodedAmidFill(clv, static_cast<unsigned>(want.size()) + 40, fillKept))
                    << count << " entries, entry " << flagged << " with " << int{bits};
                // The cast matters for the message: a uint8_t would be streamed as a character,
                // not as a number.
                EXPECT_TRUE(fillKept) << count << " entries, entry " << flagged << " with " << int{bits};
            }
        }
    }
}

TEST(ISISClv, EncodersSkipWhatDoesNotFitAndCountIt)
{
    EISISClvProtocolSupported protocols;
    for (int i = 0; i < 10; ++i) protocols.AddProtocol(static_cast<uint8_t>(0xC0 + i));
    EmProto_EBlob out = Room(5);
    // The result is the length the whole CLV needs, 2 + 10, although the blob took only 5 octets.
    // A caller can detect the cut by comparing the two.
    EXPECT_EQ(12u, protocols.Encode(out, 0));
    EXPECT_EQ("81 0A C0 C1 C2", Hex(out));

    // An IS neighbour whose id does not fit is skipped but counted, so the
    // next entry's fields do not slide into its place.
    EISISClvISNeighborLSP neighbors;
    EXPECT_TRUE(neighbors.AddNeighbor(EIsisPseudonodeId(EIsisRouterId(1, 2), 1), 10));
    EXPECT_TRUE(neighbors.AddNeighbor(EIsisPseudonodeId(EIsisRouterId(1, 3), 0), 20));
    // Header, virtual flag and the first four metric octets end at 7, the first id at 14, the
    // second metrics at 18 and the second id at 25. Room 10 therefore stops after 7, since the
    // skipped id still moves the position to 14, and room 20 stops after 18.
    for (const auto& [room, hex] : {std::pair<unsigned, const char*>{10, "02 17 00 0A 80 80 80"},
                                    {14, "02 17 00 0A 80 80 80 00 00 00 01 00 02 01"},
                                    {20, "02 17 00 0A 80 80 80 00 00 00 01 00 02 01 14 80 80 80"}}) {
        EmProto_EBlob small = Room(room);
        EXPECT_EQ(25u, neighbors.Encode(small, 0)) << room;
        EXPECT_EQ(hex, Hex(small)) << room;
    }
}

TEST(ISISClv, FactoryRowsAndCopies)
{
    EXPECT_NE(nullptr, dynamic_cast<EISISClvP2PThreeWayAdj*>(EISISClvField::Create(240, nullptr).get()));
    EISISClvIpERI eri;
    eri.AddAddress(Ip("10.0.0.0"), 8, 1, 0, 0);
    auto iri = EISISClvField::Create(128, &eri);
    ASSERT_NE(nullptr, dynamic_cast<EISISClvIpIRI*>(iri.get()));
    // A source object of another class than the code's is not copied from: the external entry does
    // not turn up in the internal CLV. With code 130 the classes agree and the 12-octet entry is
    // copied.
    EXPECT_EQ(0u, iri->GetLength());
    auto eriCopy = EISISClvField::Create(130, &eri);
    EXPECT_EQ(12u, eriCopy->GetLength());

    auto unknown = EISISClvField::Create(99, nullptr);
    EXPECT_NE(nullptr, dynamic_cast<EISISClvUnknown*>(unknown.get()));
    // A fresh unknown CLV has no value, so its total is just the header.
    EXPECT_EQ(2u, unknown->GetTotalLength());

    EISISClvCustom custom;
    custom.typeByte = 200;
    custom.declaredLength = 2;
    custom.value = Bytes("01 02");
    auto clone = custom.Clone();
    ASSERT_NE(nullptr, dynamic_cast<EISISClvCustom*>(clone.get()));
    EXPECT_EQ("C8 02 01 02", EncodeHex(*clone));
}

TEST(ISISClv, Split)
{
    EISISClvIpInterfaceAddress addresses;
    for (int i = 0; i < 10; ++i) {
        EmProto_EIPAddress a = Ip("10.0.0.1");
        a.Increment(static_cast<unsigned>(i), 32);
        addresses.AddAddress(a);
    }
    std::unique_ptr<EISISClvField> first;
    std::unique_ptr<EISISClvField> rest;
    // The limit counts value octets and the cut falls between entries: 17 leaves room for four
    // addresses of 4 octets, so 16 go to the first part and 24 to the rest. The source keeps all
    // 40.
    addresses.Split(17, first, rest);
    ASSERT_TRUE(first && rest);
    EXPECT_EQ(16u, first->GetLength());
    EXPECT_EQ(24u, rest->GetLength());
    EXPECT_EQ(40u, addresses.GetLength());
    // Nothing is split when everything fits (40 and 100) or when not even one entry does (3). Both
    // pointers still hold the parts from the call above, so this also shows that Split resets
    // them.
    for (uint32_t at : {40u, 100u, 3u}) {
        addresses.Split(at, first, rest);
        EXPECT_FALSE(first || rest) << at;
    }
    EISISClvIpIRI empty;
    empty.Split(100, first, rest);
    EXPECT_FALSE(first || rest);
}

TEST(ISISClv, DecodedFields)
{
    EISISClvRestart restart;
    EXPECT_EQ(11u, restart.Decode(Bytes("D3 09 02 00 1E 19 21 68 00 10 02"), 0, nullptr));
    EXPECT_TRUE(restart.IsRestartAck());
    EXPECT_EQ(30, restart.GetRemainingTime());
    EXPECT_TRUE(restart.HasNeighbor());
    EXPECT_EQ(EIsisRouterId(0x19216800, 0x1002), restart.GetNeighborSystemId());
    // The same object is decoded again on purpose: the shorter value must clear the neighbour left
    // by the first decode.
    EXPECT_EQ(3u, restart.Decode(Bytes("D3 01 01"), 0, nullptr));
    EXPECT_FALSE(restart.HasNeighbor());
    EXPECT_TRUE(restart.IsRestartRequest());

    EISISClvP2PThreeWayAdj adj;
    EXPECT_EQ(17u, adj.Decode(Bytes("F0 0F 00 00 00 00 07 19 21 68 00 10 02 00 00 00 09"), 0, nullptr));
    EXPECT_EQ(15u, adj.GetLength());
    EXPECT_TRUE(adj.HasNeighbor());
    EXPECT_EQ(9u, adj.GetNeighborCircuitId());
    adj.ClearNeighbor();
    EXPECT_EQ(5u, adj.GetLength());
    // The state was decoded as 0, which is kUp, so ClearNeighbor changes the state as well as
    // dropping the ten neighbour octets.
    EXPECT_EQ(EISISClvP2PThreeWayAdj::kDown, adj.GetState());
    EXPECT_EQ(3u, adj.Decode(Bytes("F0 01 02"), 0, nullptr));
    // A value of the state alone is remembered as such; the length does not return to 5.
    EXPECT_EQ(1u, adj.GetLength());
    EXPECT_EQ(EISISClvP2PThreeWayAdj::kDown, adj.GetState());

    // The instance identifier replaces its topology list on every decode.
    EISISClvInstanceIdentifier iid;
    // Would still be in the list, making three, if decoding appended to it.
    iid.AddITID(9);
    EXPECT_EQ(8u, iid.Decode(Bytes("07 06 00 01 00 00 00 04"), 0, nullptr));
    EXPECT_EQ(1, iid.GetIID());
    ASSERT_EQ(2u, iid.GetITIDCount());
    EXPECT_EQ(4, iid.GetITID(1));
    // An index past the end gives 0, which is a valid ITID too, so the count has to be checked.
    EXPECT_EQ(0, iid.GetITID(2));

    EISISClvAuInformation auth;
    EXPECT_EQ(6u, auth.Decode(Bytes("0A 04 01 61 62 63"), 0, nullptr));
    // The first value octet is the type and is kept apart, so value holds the remaining three.
    EXPECT_EQ(1u, auth.GetAuthType());
    EXPECT_EQ("61 62 63", Hex(auth.value));

    EISISClvUnknown unknown;
    EXPECT_EQ(5u, unknown.Decode(Bytes("FE 03 01 02 03"), 0, nullptr));
    EXPECT_EQ(0xFE, unknown.typeByte);
}
