// The Flexible Algorithm Definition codec: octet lengths on the wire, the
// length accounting, decoding of good and malformed FADs, and a FAD inside
// a Router Capability CLV read by tshark.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISClv.h"
#include "eISISFlexAlgoDefinition.h"
#include "eISISLinkState.h"
#include "isisTestSupport.h"
#include "testsupport/labels.h"

using namespace IsisTest;

namespace {

// Algorithm 128, IGP metric, SPF, priority 100: excludes admin group 0x1
// and sets the M flag.
EISISFlexAlgoDefinition TwoSubTlvFad()
{
    // The encoding is 1A 0D 80 00 00 64, then 01 04 00 00 00 01, then 04 01 80. The length is 4
    // fixed octets plus 6 plus 3, so 13 (0x0D), and the whole FAD takes 15 octets with its header.
    EISISFlexAlgoDefinition fad;
    // A fresh object encodes type 0, so the type has to be set before the bytes can be read as a
    // FAD.
    fad.tlvType = 26;
    fad.flexAlgorithm = 128;
    fad.priority = 100;
    fad.AddSubTlv(FlexAlgoSubTlv(1, 1, "00 00 00 01"));
    fad.AddSubTlv(FlexAlgoSubTlv(FlexAgSubTlvData::kTypeFlags, 1, "", true));
    return fad;
}

}  // namespace

TEST(ISISFlexAlgoCodec, EncodeCountsOctets)
{
    EISISFlexAlgoDefinition fad;
    EXPECT_EQ(EncodeHex(fad), "00 04 00 00 00 00");
    // The second argument counts 32-bit words for this type: 2 words are 8 octets, and with the
    // 2-octet sub-TLV header tlvLength goes from 4 to 14. The flags sub-TLV below adds 2 + 1 and
    // gives 17 (0x11). GetEncodedSize also counts the FAD's own header, hence 19.
    fad.AddSubTlv(FlexAlgoSubTlv(1, 2, "11 22 33 44 55 66 77 88"));
    EXPECT_EQ(fad.tlvLength, 14u);
    fad.AddSubTlv(FlexAlgoSubTlv(FlexAgSubTlvData::kTypeFlags, 1, "", true));
    EXPECT_EQ(fad.tlvLength, 17u);
    EXPECT_EQ(EncodeHex(fad), "00 11 00 00 00 00 01 08 11 22 33 44 55 66 77 88 04 01 80");
    EXPECT_EQ(fad.GetEncodedSize(), 19u);

    const struct {
        // The length field of a sub-TLV counts octets for type 4 and words for types 5 and 6. The
        // value of type 4 leaves out the first flags octet, which is built from mFlag: length 3
        // with AA BB is sent as 00 AA BB.
        FlexAgSubTlvData sub;
        std::string hex;
    } cases[] = {
        {FlexAlgoSubTlv(4, 1, ""), "04 01 00"},
        {FlexAlgoSubTlv(4, 0, "", true), "04 01 80"},  // the first flags octet is always there
        {FlexAlgoSubTlv(4, 3, "AA BB"), "04 03 00 AA BB"},
        {FlexAlgoSubTlv(5, 2, "01 02 03"), "05 08 01 02 03 00 00 00 00 00"},  // padded to its words
        {FlexAlgoSubTlv(6, 1, "01 02 03 04 05"), "06 04 01 02 03 04"},        // cut to its words
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeHex(c.sub), c.hex);
        EXPECT_EQ(c.sub.GetEncodedSize(), Bytes(c.hex).GetSize()) << c.hex;
    }
    // The host's double-size flag is not sent, so it is not counted.
    FlexAgSubTlvData doubled = FlexAlgoSubTlv(1, 1, "00 00 00 07");
    // One word still costs 6 octets with its header: tlvLength is 4 + 6 = 10, and 12 octets are
    // written.
    doubled.doubleSizeFlag = true;
    EISISFlexAlgoDefinition withDouble;
    withDouble.AddSubTlv(doubled);
    EXPECT_EQ(withDouble.tlvLength + 2, Bytes(EncodeHex(withDouble)).GetSize());
    // A buffer too small takes what fits and the size is still reported.
    EmProto_EBlob small = Room(3);
    // The returned size is 15 whatever the room, so a caller must compare it with what the buffer
    // holds to notice a cut encoding.
    EXPECT_EQ(TwoSubTlvFad().Encode(small, 0), 15u);
    EXPECT_EQ(Hex(small), "1A 0D 80");
}

TEST(ISISFlexAlgoCodec, DecodeGoodFads)
{
    EISISFlexAlgoDefinition empty;
    // The fixed part is read in the order algorithm, metric type, calculation type, priority: 80
    // 00 01 64 gives 128, 0, 1 and 100.
    auto r = empty.Decode(Bytes("1A 04 80 00 01 64"), 0);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.consumed, 6u);
    EXPECT_EQ(empty.flexAlgorithm, 128);
    EXPECT_EQ(empty.calcType, 1);
    EXPECT_EQ(empty.priority, 100);
    EXPECT_TRUE(empty.GetSubTlvs().empty());

    EISISFlexAlgoDefinition flags;
    // The trailing FF lies outside the FAD, whose length 7 ends it after 9 octets; it must be
    // neither consumed nor taken for a sub-TLV.
    r = flags.Decode(Bytes("1A 07 80 00 00 64 04 01 80 FF"), 0);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.consumed, 9u);
    ASSERT_EQ(flags.GetSubTlvs().size(), 1u);
    EXPECT_TRUE(flags.GetSubTlvs()[0].mFlag);
    EXPECT_EQ(flags.subTlvCount, 1);

    FlexAgSubTlvData wide;
    // The third argument is the offset where reading must stop. The flags octet 00 goes to mFlag
    // and only AA BB stays in the value, which is the split that encoding expects.
    EXPECT_EQ(wide.Decode(Bytes("04 03 00 AA BB"), 0, 5), 5u);
    EXPECT_FALSE(wide.mFlag);
    EXPECT_EQ(Hex(wide.value), "AA BB");
    FlexAgSubTlvData words;
    // The 8 octets on the wire are kept as a length of 2 words, while the value keeps its size in
    // octets.
    EXPECT_EQ(words.Decode(Bytes("01 08 11 22 33 44 55 66 77 88"), 0, 10), 10u);
    EXPECT_EQ(words.length, 2);
    EXPECT_EQ(words.value.GetSize(), 8u);

    const EISISFlexAlgoDefinition sent = TwoSubTlvFad();
    const EmProto_EBlob wire = Bytes(EncodeHex(sent));
    EISISFlexAlgoDefinition back;
    r = back.Decode(wire, 0);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.consumed, wire.GetSize());
    // The length read from the wire and the length counted up from the decoded sub-TLVs must
    // agree, here both 13; otherwise the FAD would not encode to the same bytes.
    EXPECT_EQ(back.receivedLength, sent.tlvLength);
    EXPECT_EQ(back.tlvLength, sent.tlvLength);
    EXPECT_EQ(EncodeHex(back), EncodeHex(sent));
}

TEST(ISISFlexAlgoCodec, MalformedFadsAreSkippedWhole)
{
    const struct {
        std::string hex;
        // The offset given to Decode as its limit. A rejected FAD still reports how far to step:
        // its claimed length when that fits (03 gives 2 + 3 = 5), else up to this limit.
        unsigned end;
        unsigned consumed;
        bool accepted;
        size_t subTlvs;
    } cases[] = {
        {"1A 03 80 00 00 99 99", 7, 5, false, 0},            // shorter than its fixed part
        {"1A 14 80 00 00 64 04 01 80", 9, 9, false, 0},      // runs past the enclosing value
        {"1A 08 80 00 00 64 04 01 80 01", 9, 9, false, 0},   // runs past `end`, not the blob
        {"1A 09 80 00 00 64 04 01 80 01 08", 11, 11, true, 1},  // the last sub-TLV runs past the FAD
        {"1A 05 80 00 00 64 04", 7, 7, true, 0},             // one stray octet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        // The two extra octets make the blob longer than the limit, so a decoder that checked only
        // the blob's size would read too far and fail these cases.
        EmProto_EBlob blob = Bytes(c.hex + " 00 00");
        EISISFlexAlgoDefinition fad;
        const auto r = fad.Decode(blob, 0, c.end);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.consumed, c.consumed);
        EXPECT_EQ(fad.GetSubTlvs().size(), c.subTlvs);
    }
    EISISFlexAlgoDefinition none;
    // One octet cannot hold the type and length, and an offset beyond the blob consumes nothing.
    EXPECT_FALSE(none.Decode(Bytes("1A"), 0).accepted);
    EXPECT_EQ(none.Decode(Bytes("1A"), 5).consumed, 0u);
}

TEST(LiveISISFlexAlgo, TsharkReadsAFadInARouterCapability)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    EmProto_Clock::ScopedManualClock clock(100000);
    // Router Capability (RFC 7981): router ID 192.0.2.1, no flags, then the FAD.
    const EmProto_EBlob fad = Bytes(EncodeHex(TwoSubTlvFad()));
    auto capability = std::make_unique<EISISClvUnknown>();
    capability->typeByte = 242;
    capability->value = Bytes("C0 00 02 01 00");
    capability->value.Append(fad);
    EISISLinkStateL2 lsp;
    lsp.SetLspId(EIsisLspId(EIsisRouterId(0x19216800, 0x1001), 0, 0));
    lsp.SetSequenceNumber(1);
    // The lifetime must not be zero, because a zero lifetime marks an LSP as a purge.
    lsp.SetRemainingLifetime(1200);
    lsp.AddClv(ShareClv(std::move(capability)));
    EmProto_EBlob scratch = Room(lsp.GetPduLength());
    lsp.Encode(scratch, 0);
    EmProto_EBlob pdu = Room(lsp.GetPduLength());
    lsp.Encode(pdu, 0);

    // IEEE 802.3 with LLC to AllL2ISs, in a one-frame capture.
    std::vector<unsigned char> frame = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x15, 0x02, 0, 0, 0, 0, 1, 0, 0, 0xFE, 0xFE, 3};
    frame.insert(frame.end(), pdu.GetData(), pdu.GetData() + pdu.GetSize());
    // The 802.3 length counts the LLC octets and the PDU but not the 14-octet MAC header. It can
    // be filled in only once the PDU is appended, and must stay below 1536 to be read as a length
    // and not as an EtherType.
    frame[12] = static_cast<unsigned char>((frame.size() - 14) >> 8);
    frame[13] = static_cast<unsigned char>(frame.size() - 14);
    char path[] = "/tmp/isis_fad_XXXXXX.pcap";
    // The 5 is the length of the suffix ".pcap", which mkstemps keeps while it replaces the six
    // X's in place.
    const int fd = mkstemps(path, 5);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "wb");
    ASSERT_NE(f, nullptr);
    // The pcap header is written in host byte order, which readers recognise by the magic number.
    // The last two words are the snapshot length and the Ethernet link type.
    const uint32_t head[6] = {0xa1b2c3d4, 0x00040002, 0, 0, 65535, 1};
    const uint32_t record[4] = {1, 0, static_cast<uint32_t>(frame.size()), static_cast<uint32_t>(frame.size())};
    std::fwrite(head, 4, 6, f);
    std::fwrite(record, 4, 4, f);
    std::fwrite(frame.data(), 1, frame.size(), f);
    std::fclose(f);

    // Returns the output of one tshark run line by line, and an empty list if the pipe cannot be
    // opened. The fields check expects exactly one line, so it cannot pass on an empty list.
    const auto run = [&](const std::string& args) {
        std::vector<std::string> lines;
        testsupport::RequireLiveLabel("tshark");
        FILE* p = popen(("tshark -r " + std::string(path) + " " + args + " 2>/dev/null").c_str(), "r");
        if (p == nullptr) return lines;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, p) != nullptr) {
            std::string line(buffer);
            while (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        pclose(p);
        return lines;
    };
    const auto fields = run("-T fields -e isis.lsp.flex_algorithm.algorithm -e isis.lsp.flex_algorithm.priority");
    // This filter prints only frames with a problem, so no output is the wanted result.
    const auto malformed = run("-Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    const auto text = run("-V");
    // The file is removed after the last run and before the checks, so a failing check leaves
    // nothing behind.
    unlink(path);
    EXPECT_EQ(fields, (std::vector<std::string>{"128\t100"}));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
    std::string all;
    for (const auto& l : text) all += l + "\n";
    EXPECT_EQ(all.find("Malformed"), std::string::npos) << all;
}
