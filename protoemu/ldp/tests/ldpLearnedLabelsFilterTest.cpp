// The learned-labels filter: its decisions, netmasks, archive versions,
// copies, and the host TLV forms of the filter and of learned labels.
#include <gtest/gtest.h>

#include <functional>

#include "eLDPLearnedLabelFromIf.h"
#include "ldpFieldsObjects.h"
#include "ldpVersionMatrix.h"

using namespace ldptest;

namespace {

ELDPLearnedLabelIPv4 Prefix(uint32_t fec, uint8_t length, uint32_t label = 16)
{
    ELDPLearnedLabelIPv4 r;
    r.Set(length, fec, 0, label);
    return r;
}

ELDPLearnedLabelMartini Pw(uint32_t group, uint16_t vcType, uint32_t vcId, const char* description)
{
    ELDPLearnedLabelMartini r;
    r.SetGroupId(group);
    r.SetVcType(vcType);
    r.SetVcId(vcId);
    r.SetDescription(description);
    return r;
}

// A filter on (PeerMask 24, FECMask 24, VCType 1 by default) with the
// given changes.
ELDPLearnedLabelsFilter On(const std::function<void(ELDPLearnedLabelsFilter&)>& change)
{
    ELDPLearnedLabelsFilter f;
    f.SetEnabled(true);
    change(f);
    f.UpdateNetmasks();
    return f;
}

constexpr uint32_t kPeer = 0x0A000001;  // 10.0.0.1

}  // namespace

TEST(LdpLearnedLabelsFilter, Decisions)
{
    using F = ELDPLearnedLabelsFilter;
    const struct {
        const char* what;
        F filter;
        uint32_t peer;
        ELDPLearnedLabelIPv4 record;
        bool passes;
    } ipv4[] = {
        {"off passes all", [] { F f; f.SetFilterPeerAddress(true); f.SetPeerAddress(1); return f; }(), kPeer,
         Prefix(0, 0), true},
        {"peer equal", On([](F& f) { f.SetFilterPeerAddress(true); f.SetPeerAddress(kPeer); }), kPeer,
         Prefix(0, 0), true},
        {"peer differs", On([](F& f) { f.SetFilterPeerAddress(true); f.SetPeerAddress(kPeer); }), kPeer + 1,
         Prefix(0, 0), false},
        {"peer within /24", On([](F& f) { f.SetFilterPeerAddress(true); f.SetFilterPeerMask(true); f.SetPeerAddress(kPeer); }),
         kPeer + 5, Prefix(0, 0), true},
        {"peer outside /24", On([](F& f) { f.SetFilterPeerAddress(true); f.SetFilterPeerMask(true); f.SetPeerAddress(kPeer); }),
         kPeer + 0x100, Prefix(0, 0), false},
        {"label", On([](F& f) { f.SetFilterLabel(true); f.SetLabel(17); }), kPeer, Prefix(0, 0, 18), false},
        {"FEC alone, any length", On([](F& f) { f.SetFilterFECAddress(true); f.SetFECAddress(0x0A010000); }), kPeer,
         Prefix(0x0A010000, 30), true},
        {"FEC alone, other prefix", On([](F& f) { f.SetFilterFECAddress(true); f.SetFECAddress(0x0A010000); }), kPeer,
         Prefix(0x0A010001, 16), false},
        {"mask match 2: no length test", On([](F& f) { f.SetFilterFECMask(true); f.SetFECMaskMatch(2); }), kPeer,
         Prefix(0, 1), true},
        {"mask match 0: equal", On([](F& f) { f.SetFilterFECMask(true); f.SetFECMaskMatch(0); }), kPeer,
         Prefix(0, 25), false},
        {"mask match 1: at least", On([](F& f) { f.SetFilterFECMask(true); }), kPeer, Prefix(0, 25), true},
    };
    for (const auto& c : ipv4) EXPECT_EQ(c.filter.MatchesIPv4(c.peer, c.record), c.passes) << c.what;

    // FEC 10.1.0.0/16, at least 16 bits long.
    const F fec = On([](F& f) {
        f.SetFilterFECAddress(true);
        f.SetFilterFECMask(true);
        f.SetFECAddress(0x0A010000);
        f.SetFECMask(16);
    });
    EXPECT_TRUE(fec.MatchesIPv4(kPeer, Prefix(0x0A010200, 24)));
    EXPECT_FALSE(fec.MatchesIPv4(kPeer, Prefix(0x0A010000, 8))) << "too short";
    EXPECT_FALSE(fec.MatchesIPv4(kPeer, Prefix(0x0A020000, 16))) << "another prefix";

    const struct {
        const char* what;
        F filter;
        ELDPLearnedLabelMartini record;
        bool passes;
    } pws[] = {
        {"VC type 1 by default", On([](F& f) { f.SetFilterVCType(true); }), Pw(0, 1, 0, ""), true},
        {"VC type", On([](F& f) { f.SetFilterVCType(true); }), Pw(0, 5, 0, ""), false},
        {"group", On([](F& f) { f.SetFilterGroupID(true); f.SetGroupID(3); }), Pw(4, 1, 0, ""), false},
        {"VC ID", On([](F& f) { f.SetFilterVCID(true); f.SetVCID(9); }), Pw(0, 1, 9, ""), true},
        {"description in another case", On([](F& f) { f.SetFilterDescription(true); f.SetDescription("abc"); }),
         Pw(0, 1, 0, "ABC"), true},
        {"description longer", On([](F& f) { f.SetFilterDescription(true); f.SetDescription("abc"); }),
         Pw(0, 1, 0, "abcd"), false},
        {"description shorter", On([](F& f) { f.SetFilterDescription(true); f.SetDescription("abc"); }),
         Pw(0, 1, 0, "ab"), false},
    };
    for (const auto& c : pws) EXPECT_EQ(c.filter.MatchesMartini(kPeer, c.record), c.passes) << c.what;

    EMulticastLDPLearnedLabelIPv4 root;
    root.SetRootAddress(0x0A0000FE);
    EXPECT_TRUE(On([](F& f) { f.SetFilterRootAddress(true); f.SetRootAddress(0x0A0000FE); }).MatchesMulticast(kPeer, root));
    EXPECT_FALSE(On([](F& f) { f.SetFilterRootAddress(true); }).MatchesMulticast(kPeer, root));
    EXPECT_TRUE(On([](F&) {}).MatchesPeer(kPeer, root));
}

TEST(LdpLearnedLabelsFilter, Netmasks)
{
    const struct {
        uint32_t length, mask;
    } cases[] = {{0, 0}, {1, 0x80000000}, {24, 0xFFFFFF00}, {32, 0xFFFFFFFF}, {33, 0xFFFFFFFF}, {200, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        ELDPLearnedLabelsFilter f;
        f.SetPeerMask(c.length);
        f.SetFECMask(c.length);
        f.UpdateNetmasks();
        EXPECT_EQ(f.GetPeerNetmask(), c.mask) << c.length;
        EXPECT_EQ(f.GetFECNetmask(), c.mask) << c.length;
    }
    // Before UpdateNetmasks the peer mask lets every address through.
    ELDPLearnedLabelsFilter f;
    f.SetEnabled(true);
    f.SetFilterPeerAddress(true);
    f.SetFilterPeerMask(true);
    f.SetPeerAddress(kPeer);
    EXPECT_TRUE(f.MatchesPeer(0xC0000201, Prefix(0, 0)));
}

TEST(LdpLearnedLabelsFilter, VersionsAndCopies)
{
    const ELDPLearnedLabelsFilter f = FilterFields();
    const std::string common = "1 1 1 1 1 167772161 16 167837696 20 0 4294901760 4294963200 1 1 1 1 1 100 3 5 44 " +
                               Text("pw-east");
    ExpectVersionMatrix<ELDPLearnedLabelsFilter>(
        {
            {2, "2 167772414 1 " + common, {}},
            {1, "1 " + common, {"RootAddress", "FilterRootAddress"}},
        },
        f);
    for (const char* refused : {"0 ", "3 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ELDPLearnedLabelsFilter>(refused); }),
                  "ELDPLearnedLabelsFilter::SerializeIn");
    }

    const ELDPLearnedLabelsFilter copy(f);
    EXPECT_EQ(copy.GetPeerNetmask(), 0u);
    EXPECT_EQ(copy.GetFECNetmask(), 0u);
    EXPECT_EQ(copy.GetDescription(), "pw-east");
    ELDPLearnedLabelsFilter assigned;
    assigned.SetPeerMask(8);
    assigned.UpdateNetmasks();
    assigned = f;
    EXPECT_EQ(assigned.GetPeerNetmask(), 0xFF000000u) << "keeps its own";
    EXPECT_EQ(assigned.GetPeerMask(), 16u);
}

// FECMaskMatch goes out signed and comes back as an unsigned token, whose
// "-" folds as minus 3: a negative value (which, as any but 0 and 1, makes
// no prefix-length test) reads back as another value, of the same meaning,
// every time it goes round.
TEST(LdpLearnedLabelsFilter, ANegativeMaskMatchComesBackAsAnotherThatMakesNoLengthTest)
{
    ELDPLearnedLabelsFilter f = On([](ELDPLearnedLabelsFilter& g) {
        g.SetFilterFECMask(true);
        g.SetFECMaskMatch(-23);
    });
    const std::string out = ArchiveText(f);
    EXPECT_NE(out.find(" 24 -23 "), std::string::npos) << out;
    int32_t expected = -23;
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        f = FromArchiveText<ELDPLearnedLabelsFilter>(ArchiveText(f));
        // The token's bytes folded one by one, "-" as minus 3.
        const std::string token = std::to_string(expected);
        uint32_t fold = 0;
        for (char c : token) fold = fold * 10u + static_cast<uint32_t>(c - '0');
        expected = static_cast<int32_t>(fold);
        EXPECT_EQ(f.GetFECMaskMatch(), expected);
        f.UpdateNetmasks();
        for (uint8_t length : {8, 24, 32}) {
            EXPECT_TRUE(f.MatchesIPv4(kPeer, Prefix(0x0A000000, length))) << "length " << int(length);
        }
    }
    EXPECT_EQ(expected, -27277);
}

TEST(LdpLearnedLabelsFilter, TheHostFormCarriesNoNetmasks)
{
    const ELDPLearnedLabelsFilter f = FilterFields();
    EmProto_TlvBuffer out;
    f.WriteTlv(out);
    ETlvRecordReader outer(static_cast<uint32_t>(out.size()), out.data(), &RegisteredKeyNames());
    ETlvRecordHeader header;
    ASSERT_TRUE(outer.ReadHeader(header));
    EXPECT_STREQ(header.headerName, "LDPInterface");
    EXPECT_EQ(header.headerLength, out.size() - 8);
    ETlvRecordReader group(outer.TakeWindow(header.headerLength), nullptr, &RegisteredKeyNames());
    const ELDPLearnedLabelsFilter read = ELDPLearnedLabelsFilter::FromTlv(group);
    EXPECT_EQ(read.GetPeerNetmask(), 0u);
    EXPECT_EQ(read.GetRootAddress(), 0u) << "no host form";
    EXPECT_FALSE(read.GetFilterRootAddress());
    ELDPLearnedLabelsFilter expected = f;
    expected.SetRootAddress(0);
    expected.SetFilterRootAddress(false);
    EXPECT_EQ(Bytes(ELDPLearnedLabelsFilter(read)), Bytes(ELDPLearnedLabelsFilter(expected)));

    // The items in their order; the first and the text.
    ETlvRecordReader items(static_cast<uint32_t>(out.size() - 8), out.data() + 8, &RegisteredKeyNames());
    ASSERT_TRUE(items.ReadHeader(header));
    EXPECT_STREQ(header.headerName, "Enabled");
    EXPECT_EQ(header.headerLength, 4u);
    const std::string tail(out.end() - 8, out.end());
    EXPECT_EQ(tail, std::string("pw-east") + '\0');
}

TEST(LdpLearnedLabelFromIf, TheHostFormReadsBackWithoutMulticastRecords)
{
    ELDPLearnedLabelFromIf labels;
    std::unique_ptr<ELDPLearnedLabelBase> r = std::make_unique<ELDPLearnedLabelIPv4>(IPv4LabelFields());
    labels.Add(7, r);
    r = std::make_unique<ELDPLearnedLabelIPv4Atm>();
    static_cast<ELDPLearnedLabelIPv4Atm&>(*r).Set(16, 0x0A010000, 1, 0x00050020);
    labels.Add(7, r);
    r = std::make_unique<EMulticastLDPLearnedLabelIPv4>(MulticastLabelFields());
    labels.Add(7, r);
    r = std::make_unique<ELDPLearnedLabelMartini>(MartiniLabelFields());
    labels.Add(3, r);
    EmProto_TlvBuffer out;
    labels.WriteTlv(out);

    ETlvRecordReader outer(static_cast<uint32_t>(out.size()), out.data(), &RegisteredKeyNames());
    ETlvRecordHeader header;
    ASSERT_TRUE(outer.ReadHeader(header));
    EXPECT_STREQ(header.headerName, "LDPLearnedConfigTLV");
    ETlvRecordReader group(outer.TakeWindow(header.headerLength), nullptr, &RegisteredKeyNames());
    ELDPLearnedLabelFromIf read;
    read.ReadTlv(group);
    EXPECT_EQ(read.GetTotalCount(), 3u);
    const ELDPLearnedLabelIPv4* ipv4 = read.GetIPv4At(7, 0);
    ASSERT_NE(ipv4, nullptr);
    EXPECT_TRUE(ipv4->IsEqual(labels.GetAt(7, 0)));
    ASSERT_NE(read.GetIPv4AtmAt(7, 1), nullptr);
    EXPECT_EQ(read.GetIPv4AtmAt(7, 1)->GetLabelText(), "5/32");
    const ELDPLearnedLabelMartini* pw = read.GetMartiniAt(3, 0);
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(pw->GetDescription(), "pw one");
    EXPECT_EQ(pw->GetMtu(), 1500u);
    EXPECT_TRUE(pw->GetCBit());
    EXPECT_EQ(pw->GetSsrc(), 0u) << "no host form";

    // The first MapItem holds key 3 as a bare word, then its entry group.
    ETlvRecordReader maps(static_cast<uint32_t>(out.size() - 8), out.data() + 8, &RegisteredKeyNames());
    ASSERT_TRUE(maps.ReadHeader(header));
    EXPECT_STREQ(header.headerName, "MapItem");
    EXPECT_EQ(maps.ReadUInt32(), 3u);
    ASSERT_TRUE(maps.ReadHeader(header));
    EXPECT_STREQ(header.headerName, "LDPConfigTableEntryTLV");
}

// A host list item of an unknown kind gives no record; a cut number fails
// the read as every cut record does.
TEST(LdpLearnedLabelFromIf, TheHostReaderSkipsUnknownKindsAndRefusesCutRecords)
{
    ELDPLearnedLabelFromIf labels;
    std::unique_ptr<ELDPLearnedLabelBase> r = std::make_unique<ELDPLearnedLabelIPv4>(IPv4LabelFields());
    labels.Add(1, r);
    EmProto_TlvBuffer out;
    labels.WriteTlv(out);
    // The kind word of the one ListItem: LDPLearnedConfigTLV(8) MapItem(8)
    // key(4) LDPConfigTableEntryTLV(8) ListItem(8).
    EmProto_TlvBuffer unknown = out;
    unknown[8 + 8 + 4 + 8 + 8 + 3] = 9;
    ELDPLearnedLabelFromIf read;
    ETlvRecordReader group(static_cast<uint32_t>(unknown.size() - 8), unknown.data() + 8, nullptr,
                           &RegisteredKeyNames());
    read.ReadTlv(group);
    ASSERT_NE(read.FindList(1), nullptr);
    EXPECT_TRUE(read.FindList(1)->empty());

    EmProto_TlvBuffer cut = out;
    cut[cut.size() - 5] = 2;  // the prefix item's length: 2 bytes of its 4
    ELDPLearnedLabelFromIf refused;
    ETlvRecordReader cutGroup(static_cast<uint32_t>(cut.size() - 8), cut.data() + 8, nullptr, &RegisteredKeyNames());
    EXPECT_THROW(refused.ReadTlv(cutGroup), EmProto_EConfigError);
}
