// Helpers of the IS-IS codec tests: byte strings from hex text and back, the
// IS-IS PDUs of a capture file, full reachability LSPs (also the codec
// bench's).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSid.h"
#include "eISISFlexAlgoDefinition.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "eISISSubClvCodePoints.h"
#include "eIsisLspId.h"
#include "testsupport/sourceTree.h"

namespace IsisTest {

// The capability sub-CLV code points the router capability tests publish:
// the IANA codes of the SR and MSD sub-CLVs and test codes for the MSD
// kinds 2 to 5.
inline EISISSubClvCodePoints RouterCapabilityTestCodes()
{
    EISISSubClvCodePoints c;
    c.srmsPreferenceType = 24;
    c.srlbType = 22;
    c.srv6CapabilityType = 25;
    c.nodeMsdType = 23;
    c.linkMsdType = 15;
    c.msdType1 = 1;
    c.msdType2 = 41;
    c.msdType3 = 42;
    c.msdType4 = 44;
    c.msdType5 = 45;
    c.flexAlgoDefinitionType = 26;
    return c;
}

// A test under RouterCapabilityTestCodes (or the codes it Uses), the
// process-wide set put back afterwards.
class RouterCapabilityCodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = EISISSubClvCodePoints::Current();
        Use(RouterCapabilityTestCodes());
    }
    void TearDown() override { EISISSubClvCodePoints::Publish(m_saved); }
    void Use(const EISISSubClvCodePoints& c)
    {
        EISISSubClvCodePoints::Publish(c);
        m_codes = c;
    }
    EISISSubClvCodePoints m_codes;

private:
    EISISSubClvCodePoints m_saved;
};

// A golden file of the codec's tests (tests/golden/NAME below the tree).
inline std::string GoldenPath(const std::string& name)
{
    return testsupport::SourcePath("protoemu/isis/wire/tests/golden/" + name);
}

inline std::string Golden(const std::string& name)
{
    std::ifstream in(GoldenPath(name), std::ios::binary);
    EXPECT_TRUE(in.good()) << "no golden file " << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An LSP a golden case is taken from, under its name.
struct GoldenLspCase {
    const char* name;
    std::function<EISISLinkStateL2()> make;
};

// Each case's text as DESCRIBE writes it against the golden file
// PREFIX.NAME.txt; with PROTOEMU_WRITE_GOLDEN set the files are written
// anew from the code as it is.
template <std::size_t N>
void ExpectGoldenLsps(const std::string& prefix, const GoldenLspCase (&cases)[N],
                      std::string (*describe)(EISISLinkStateL2))
{
    const bool write = std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr;
    for (const GoldenLspCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = prefix + "." + c.name + ".txt";
        const std::string got = describe(c.make());
        if (write) std::ofstream(GoldenPath(name), std::ios::binary) << got;
        EXPECT_EQ(Golden(name), got);
    }
}

// "0A 11 36" (blanks optional) as a blob of exactly those bytes.
inline EmProto_EBlob Bytes(const std::string& hex)
{
    std::string digits;
    for (char c : hex) {
        if (c != ' ') digits += c;
    }
    EmProto_EBlob b;
    b.FromHexString(digits);
    return b;
}

// A sub-TLV of a flexible-algorithm definition.
inline FlexAgSubTlvData FlexAlgoSubTlv(uint8_t type, uint8_t length, const std::string& value, bool m = false)
{
    FlexAgSubTlvData s;
    s.type = type;
    s.length = length;
    s.value = Bytes(value);
    s.mFlag = m;
    return s;
}

// One range of an SR capability sub-CLV: `size` labels from `first`, its
// SID/Label sub-TLV of 3 octets.
inline EISISSubClvSRCap SrRange(uint32_t first, uint32_t size, uint8_t flags = 0)
{
    EISISSubClvSRCap range;
    range.flags = flags;
    range.sid.valueLength = 3;
    range.sid.value = first;
    range.range.Set(size);
    return range;
}

// A router capability CLV whose SRGB is `ranges` (first label, size), one
// SR capability sub-CLV a range.
inline std::unique_ptr<EISISClvRouterCapability> SrgbCapability(
    const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    auto capability = std::make_unique<EISISClvRouterCapability>();
    for (auto [first, size] : ranges) capability->srCaps.push_back(SrRange(first, size));
    return capability;
}

// An empty blob with room for n bytes.
inline EmProto_EBlob Room(unsigned n)
{
    EmProto_EBlob b;
    b.SetCapacity(n, false);
    b.SetSize(0);
    return b;
}

inline std::string Hex(const EmProto_EBlob& b)
{
    std::string s = b.ToHexString(true);
    if (!s.empty()) s.pop_back();
    return s;
}

template <class T>
std::string EncodeHex(const T& item, unsigned room = 1600)
{
    EmProto_EBlob b = Room(room);
    item.Encode(b, 0);
    return Hex(b);
}

// The IS-IS PDUs of a pcap file of Ethernet frames (802.3 with LLC FE FE
// 03). A file still being written ends at its last whole record.
inline std::vector<EmProto_EBlob> PcapPdus(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<EmProto_EBlob> pdus;
    auto le32 = [&](std::size_t p) {
        return static_cast<uint32_t>(d[p] | d[p + 1] << 8 | d[p + 2] << 16 | static_cast<uint32_t>(d[p + 3]) << 24);
    };
    for (std::size_t p = 24; p + 16 <= d.size();) {
        const uint32_t length = le32(p + 8);
        const std::size_t frame = p + 16;
        p = frame + length;
        if (p > d.size() || length < 17) break;
        const unsigned llcLength = static_cast<unsigned>(d[frame + 12] << 8 | d[frame + 13]);
        if (d[frame + 14] != 0xFE || d[frame + 15] != 0xFE || d[frame + 16] != 0x03 || llcLength < 3 ||
            llcLength + 14 > length) {
            continue;
        }
        pdus.emplace_back(&d[frame + 17], llcLength - 3);
    }
    return pdus;
}

// IEEE 802.3 with LLC (DSAP and SSAP 0xFE, UI): the ISO 10589 framing of
// the encoded PDU `bytes` from `source` to `destination`.
inline std::vector<unsigned char> LlcFrame(const EmProto_EBlob& bytes, const EIsisRouterId& source,
                                           const EIsisRouterId& destination)
{
    std::vector<unsigned char> f(14 + 3 + bytes.GetSize());
    destination.ToBytes(f.data());
    source.ToBytes(f.data() + 6);
    const unsigned length = 3 + bytes.GetSize();
    f[12] = static_cast<unsigned char>(length >> 8);
    f[13] = static_cast<unsigned char>(length);
    f[14] = 0xFE;
    f[15] = 0xFE;
    f[16] = 0x03;
    std::copy(bytes.GetData(), bytes.GetData() + bytes.GetSize(), f.begin() + 17);
    return f;
}

// The same for `pdu`, encoded here.
inline std::vector<unsigned char> LlcFrame(EISISMessage& pdu, const EIsisRouterId& source,
                                           const EIsisRouterId& destination)
{
    EmProto_EBlob bytes = Room(pdu.GetPduLength());
    pdu.Encode(bytes, 0);
    return LlcFrame(bytes, source, destination);
}

// The two routers the PDU tests exchange PDUs between.
inline const EIsisRouterId kR1(0x19216800, 0x1001);
inline const EIsisRouterId kR2(0x19216800, 0x1002);

inline EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// The CLV of `hex` decoded (into `node` when given): it takes all of the
// bytes and encodes to them again.
inline std::unique_ptr<EISISClvField> RoundTrip(const std::string& hex, EPacketDumpNode* node = nullptr)
{
    const EmProto_EBlob in = Bytes(hex);
    auto clv = EISISClvField::Create(in.GetData()[0], nullptr);
    EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, node)) << hex;
    EXPECT_EQ(in.GetSize(), clv->GetTotalLength()) << hex;
    EXPECT_EQ(Hex(in), EncodeHex(*clv)) << hex;
    return clv;
}

template <class T>
void AddClv(EISISMessage& pdu, std::unique_ptr<T> clv)
{
    pdu.AddClv(ShareClv(std::move(clv)));
}

// An empty L2 LSP of router 1921.6800.1001, sequence number 7, 1200 s to
// live; with `areaAndProtocols`, area 49.0001 and IPv4 supported in it first.
inline EISISLinkStateL2 TestLsp(bool areaAndProtocols = false)
{
    EISISLinkStateL2 lsp;
    lsp.SetLspId(EIsisLspId(EIsisRouterId(0x19216800, 0x1001), 0, 0));
    lsp.SetSequenceNumber(7);
    lsp.SetRemainingLifetime(1200);
    if (areaAndProtocols) {
        auto area = std::make_unique<EISISClvAreaAddresses>();
        const unsigned char a[] = {0x49, 0x00, 0x01};
        area->AddAreaAddress(EmProto_EBlob(a, 3));
        lsp.AddClv(ShareClv(std::move(area)));
        auto protocols = std::make_unique<EISISClvProtocolSupported>();
        protocols->AddProtocol(0xCC);
        lsp.AddClv(ShareClv(std::move(protocols)));
    }
    return lsp;
}

// The codec bench's L2 LSP: area, protocols, two CLVs of 20 IS neighbours
// and four of 21 (the last 20) narrow /24 routes from 10.0.0.0 at metric
// 10, padded to exactly 1492 bytes. With `mixedBits`, the routes of the
// second CLV are sent down and those of the third are external.
inline EISISLinkStateL2 NarrowListLsp(bool mixedBits = false)
{
    EISISLinkStateL2 lsp = TestLsp(true);
    for (int c = 0; c < 2; ++c) {
        auto neighbors = std::make_unique<EISISClvISNeighborLSP>();
        for (uint16_t i = 0; i < 20; ++i) neighbors->AddNeighbor(EIsisPseudonodeId(EIsisRouterId(0x19216800, i), 0), 10);
        lsp.AddClv(ShareClv(std::move(neighbors)));
    }
    for (int c = 0; c < 4; ++c) {
        auto routes = std::make_unique<EISISClvIpIRI>();
        for (int i = 0; i < (c == 3 ? 20 : 21); ++i) {
            EmProto_EIPAddress address;
            address.FromString("10.0.0.0");
            address.Increment(static_cast<unsigned>(c * 21 + i), 24);
            const uint8_t upDown = mixedBits && c == 1 ? 1 : 0;
            const uint8_t external = mixedBits && c == 2 ? 1 : 0;
            routes->AddAddress(address, 24, 10, upDown, external);
        }
        lsp.AddClv(ShareClv(std::move(routes)));
    }
    lsp.PadToLength(1492);
    return lsp;
}

// The `i`-th /24 from 10.0.0.0 at metric 10, with prefix SID `i` when `sid`.
inline EISISClvExIPERI::RouteData TestRoute(unsigned i, bool sid)
{
    EISISClvExIPERI::RouteData r;
    r.metric = 10;
    EmProto_EIPAddress address;
    address.FromString("10.0.0.0");
    address.Increment(i, 24);
    r.SetPrefix(address, 24);
    if (sid) {
        auto s = std::make_unique<EISISSubClvPrefixIPv4Sid>();
        s->value.sid = i;
        r.AddSubClv(std::move(s));
    }
    return r;
}

// An LSP filled up to `lspBytes` octets with type-135 entries carrying a
// prefix SID each (`prefixes`), or with type-22 entries carrying three TE
// sub-CLVs each.
inline EISISLinkStateL2 FullReachabilityLsp(bool prefixes, unsigned lspBytes = 1492)
{
    EISISLinkStateL2 lsp = TestLsp();
    unsigned next = 0;
    while (lsp.GetPduLength() + 257 <= lspBytes) {
        if (prefixes) {
            auto clv = std::make_unique<EISISClvExIPERI>();
            while (clv->AddRoute(TestRoute(next, true))) ++next;
            lsp.AddClv(ShareClv(std::move(clv)));
        } else {
            auto clv = std::make_unique<EISISClvExISReachability>();
            for (;; ++next) {
                EISISClvExISReachability::NeighborData e;
                e.neighborId = EIsisPseudonodeId(EIsisRouterId(0x19216800, static_cast<uint16_t>(next)), 0);
                e.metric = 10;
                auto local = std::make_unique<ESubClvIPv4InterfaceAddress>();
                local->address.FromString("10.0.0.1");
                e.AddSubClv(std::move(local));
                auto max = std::make_unique<ESubClvMaxLinkBandwidth>();
                max->bandwidth.SetFromUnsigned(125000000);
                e.AddSubClv(std::move(max));
                auto metric = std::make_unique<ESubClvTEDefaultMetric>();
                metric->metric = 100;
                e.AddSubClv(std::move(metric));
                if (!clv->AddNeighbor(e)) break;
            }
            lsp.AddClv(ShareClv(std::move(clv)));
        }
    }
    return lsp;
}

// The class and the bytes of every sub-CLV of an entry, in order.
template <class T>
std::string SubClvsHex(const T& subs)
{
    std::string s;
    for (const auto& sub : subs) {
        EmProto_EBlob b = Room(300);
        sub->Encode(b, 0);
        s += std::string(typeid(*sub).name()) + ":" + Hex(b) + ";";
    }
    return s;
}

// The fields of a reachability entry.
inline std::string DescribeEntry(const EISISClvExIPERI::RouteData& r)
{
    return std::to_string(r.metric) + " " + std::to_string(r.upDown) + " " + r.prefix.ToString() + "/" +
           std::to_string(r.prefixLength) + " size " + std::to_string(r.size) + " max " + std::to_string(r.maximum) +
           " " + SubClvsHex(r.subClvs);
}

inline std::string DescribeEntry(const EISISClvExISReachability::NeighborData& e)
{
    return e.neighborId.ToHexString() + " " + std::to_string(e.metric) + " sub " + std::to_string(e.subClvLength) +
           " max " + std::to_string(e.maxLength) + " " + SubClvsHex(e.subClvs);
}

// Everything the getters and the encoder give of a reachability CLV.
inline std::string DescribeClv(const EISISClvField& clv)
{
    EmProto_EBlob b = Room(300);
    const uint32_t n = clv.Encode(b, 0);
    std::string s = "type " + std::to_string(clv.GetType()) + " length " + std::to_string(clv.GetLength()) +
                    " wrote " + std::to_string(n) + " " + Hex(b) + "\n";
    if (const auto* v4 = dynamic_cast<const EISISClvExIPERI*>(&clv)) {
        s += "count " + std::to_string(v4->GetCount()) + "\n";
        for (unsigned i = 0; i < v4->GetCount(); ++i) {
            EISISClvExIPERI::RouteData r;
            EXPECT_TRUE(v4->GetRoute(i, r));
            s += DescribeEntry(r) + "\n";
        }
        EISISClvExIPERI::RouteData r;
        EXPECT_FALSE(v4->GetRoute(v4->GetCount(), r));
    }
    if (const auto* is = dynamic_cast<const EISISClvExISReachability*>(&clv)) {
        s += "count " + std::to_string(is->GetCount()) + "\n";
        for (unsigned i = 0; i < is->GetCount(); ++i) {
            EISISClvExISReachability::NeighborData e;
            EXPECT_TRUE(is->GetNeighbor(i, e));
            s += DescribeEntry(e) + "\n";
        }
        EISISClvExISReachability::NeighborData e;
        EXPECT_FALSE(is->GetNeighbor(is->GetCount(), e));
    }
    if (const auto* narrow = dynamic_cast<const EISISClvISNeighborLSP*>(&clv)) {
        s += "count " + std::to_string(narrow->GetCount()) + " virtual " + std::to_string(narrow->virtualFlag) + "\n";
        for (unsigned i = 0; i < narrow->GetCount(); ++i) {
            EISISClvISNeighborLSP::Entry e;
            EXPECT_TRUE(narrow->GetEntry(i, e));
            s += e.neighbor.ToHexString() + " " + std::to_string(e.metric) + "\n";
        }
        EISISClvISNeighborLSP::Entry e;
        EXPECT_FALSE(narrow->GetEntry(narrow->GetCount(), e));
    }
    if (const auto* area = dynamic_cast<const EISISClvAreaAddresses*>(&clv)) {
        s += "count " + std::to_string(area->GetCount()) + "\n";
        for (unsigned i = 0; i <= area->GetCount(); ++i) {
            EmProto_EBlob address;
            const bool found = area->GetAreaAddress(i, address);
            EXPECT_EQ(i < area->GetCount(), found);
            if (found) s += Hex(address) + "\n";
        }
    }
    if (const auto* ip = dynamic_cast<const EISISClvIpReachability*>(&clv)) {
        s += "count " + std::to_string(ip->GetCount()) + "\n";
        for (unsigned i = 0; i <= ip->GetCount(); ++i) {
            EmProto_EIPAddress address;
            uint8_t prefixLength = 0, metric = 0, upDown = 0, external = 0;
            const bool found = ip->GetAddress(i, address, prefixLength, metric, upDown, external);
            EXPECT_EQ(i < ip->GetCount(), found);
            if (!found) break;
            s += address.ToString() + " kind " + std::to_string(address.GetKind()) + " /" +
                 std::to_string(prefixLength) + " " + std::to_string(metric) + " " + std::to_string(upDown) + " " +
                 std::to_string(external) + "\n";
        }
    }
    return s;
}

}  // namespace IsisTest
