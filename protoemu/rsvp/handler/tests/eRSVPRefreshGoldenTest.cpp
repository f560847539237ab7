// The exact bytes two handlers on the in-memory wire send for one LSP: the
// first Path (ingress toward the tail) and Resv (egress back to the
// ingress's pair address), and the refreshes that follow them with nothing
// changed in the state; and with refresh reduction on both pairs, where the
// state changes once the peer is known capable and the Path goes again with
// a MESSAGE_ID (all but its epoch, which each start draws anew, and the
// checksum over it pinned). A refresh interval of one second keeps the wait
// for the refreshes short; the test waits for the frames, bounded.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "eRSVPMemoryWire.h"
#include "rsvpHandlerPairLab.h"

namespace rsvprefreshgolden {

using EmProto_eHal::Protocol::RSVPMemoryWire;
using rsvphandler::HandlerOnPair;
using rsvphandler::HandlerPairLab;
using rsvphandler::PairSide;
using rsvphandler::Soon;
using rsvphandler::V4;

std::string Hex(const EmProto_EBlob& blob)
{
    std::string text;
    char byte[3];
    for (uint32_t i = 0; i < blob.GetSize(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", blob.GetData()[i]);
        text += byte;
    }
    return text;
}

struct Case {
    const char* name;
    bool refreshReduction;
    // Hex of the Paths and the Resvs in the order they were sent, the first
    // and the refreshes after it. With refresh reduction the checksum stands
    // as "CCCC" and the 24-bit epoch of the MESSAGE_ID object as "EEEEEE".
    std::vector<const char*> paths;
    std::vector<const char*> resvs;
};

// The Path of tunnel 1 from 10.0.0.1 (LSP id 1) toward 20.0.0.1, and the
// egress's Resv with its label; a refresh of a state that did not change
// goes as the same bytes.
#define PLAIN_PATH \
    "10012b83400000f80010010714000001000000010a000001000c03010a0000010000000000080501000003e800081301"  \
    "000008000040cf07070705364f7276612d53726349503d31302e302e302e312d4465737449503d32302e302e302e312d"  \
    "54756e6e656c49443d312d4c535049443d310000000c0b070a0000010000000100240c0200000007010000067f000005"  \
    "000000000000000000000000000000000000000000540d02000000130180000804000001000000000600000100000000"  \
    "08000001000000000a000001000005dc0280000885000001000000008600000100000000870000010000000088000001"  \
    "0000000005800000"
#define PLAIN_RESV \
    "100247e1400000800010010714000001000000010a000001000c03010a0000020000000000080501000003e800080801"  \
    "000000120024090200000007050000067f0000050000000000000000000000000000000000000000000c0a070a000001"  \
    "0000000100081001000003e80014150101080a00000220000108140000012000"

const Case kCases[] = {
    {"plain", false, {PLAIN_PATH, PLAIN_PATH, PLAIN_PATH}, {PLAIN_RESV, PLAIN_RESV, PLAIN_RESV}},
    // The first Path goes before the peer is known capable: the flag only;
    // once the Resv (with a MESSAGE_ID of its own) said so, the Path is built
    // again with a MESSAGE_ID (ACK_Desired, id 0).
    {"refresh reduction",
     true,
     {"1101CCCC400000f80010010714000001000000010a000001000c03010a0000010000000000080501000003e800081301"
      "000008000040cf07070705364f7276612d53726349503d31302e302e302e312d4465737449503d32302e302e302e312d"
      "54756e6e656c49443d312d4c535049443d310000000c0b070a0000010000000100240c0200000007010000067f000005"
      "000000000000000000000000000000000000000000540d02000000130180000804000001000000000600000100000000"
      "08000001000000000a000001000005dc0280000885000001000000008600000100000000870000010000000088000001"
      "0000000005800000",
      "1101CCCC40000104000c170101EEEEEE000000000010010714000001000000010a000001000c03010a00000100000000"
      "00080501000003e800081301000008000040cf07070705364f7276612d53726349503d31302e302e302e312d44657374"
      "49503d32302e302e302e312d54756e6e656c49443d312d4c535049443d310000000c0b070a0000010000000100240c02"
      "00000007010000067f000005000000000000000000000000000000000000000000540d02000000130180000804000001"
      "00000000060000010000000008000001000000000a000001000005dc0280000885000001000000008600000100000000"
      "8700000100000000880000010000000005800000"},
     {"1102CCCC4000008c000c170101EEEEEE000000000010010714000001000000010a000001000c03010a00000200000000"
      "00080501000003e800080801000000120024090200000007050000067f00000500000000000000000000000000000000"
      "00000000000c0a070a0000010000000100081001000003e80014150101080a00000220000108140000012000"}},
};

class RefreshGolden : public ::testing::TestWithParam<Case> {};

// The Path and Resv frames of the run so far, in the order they were sent.
void Collect(RSVPMemoryWire& wire, std::vector<EmProto_EBlob>& paths, std::vector<EmProto_EBlob>& resvs)
{
    paths.clear();
    resvs.clear();
    for (const RSVPMemoryWire::Frame& frame : wire.Sent()) {
        const uint8_t type = frame.payload.GetSize() > 1 ? frame.payload.GetData()[1] : 0;
        if (type == 1 && frame.destination == V4(20, 0, 0, 1)) paths.push_back(frame.payload);
        if (type == 2 && frame.source == V4(10, 0, 0, 2) && frame.destination == V4(10, 0, 0, 1)) {
            resvs.push_back(frame.payload);
        }
    }
}

// What of a message a case compares: all of it, or with refresh reduction
// all but the checksum and the epoch a start draws.
std::string Comparable(const EmProto_EBlob& message, bool refreshReduction)
{
    std::string hex = Hex(message);
    if (!refreshReduction || hex.size() < 32) return hex;
    hex.replace(4, 4, "CCCC");
    if (hex.compare(16, 8, "000c1701") == 0) hex.replace(26, 6, "EEEEEE");
    return hex;
}

TEST_P(RefreshGolden, FirstMessagesAndTheirRefreshes)
{
    const Case& c = GetParam();
    HandlerPairLab lab;
    const PairSide in = rsvphandler::IngressSide("veth-a", 7);
    const PairSide out = rsvphandler::EgressSide("veth-b", 8);
    ASSERT_TRUE(lab.BindAndStart(in, out));
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& a = wire.AddStack("10.0.0.1", in.systemIndex);
    RSVPMemoryWire::Stack& b = wire.AddStack("20.0.0.1", out.systemIndex);
    HandlerOnPair ingress(in, a);
    HandlerOnPair egress(out, b);
    for (HandlerOnPair* side : {&ingress, &egress}) side->Pair().SetRefreshReductionEnabled(c.refreshReduction);
    ingress.AddTailRange(rsvphandler::IngressTailRange(V4(20, 0, 0, 1), V4(10, 0, 0, 1), 1, 1000));
    const uint32_t tail = egress.AddTailRange(rsvphandler::EgressTailRange(V4(20, 0, 0, 1), 1000));
    egress.Start();
    ingress.Start();
    ASSERT_TRUE(lab.WaitForClient());
    ASSERT_EQ(egress.Enable(), 1);
    ASSERT_TRUE(Soon([&] { return egress.Handler().CountTailRangeListeners(egress.PairId(), tail) == 1; }));
    ASSERT_TRUE(Soon([&] { return lab.NSM().Bound().size() == 1; }));
    ASSERT_EQ(ingress.Enable(), 1);
    ASSERT_TRUE(testsupport::Eventually([&] { return ingress.IngressLspsUp() == 1 && egress.EgressLspsUp() == 1; },
                                        std::chrono::seconds(60), std::chrono::milliseconds(5)));
    std::vector<EmProto_EBlob> paths;
    std::vector<EmProto_EBlob> resvs;
    // With refresh reduction the Paths that go before the ingress has taken
    // in the Resv carry the flag only, and every one after it a MESSAGE_ID:
    // how many go before depends on when the Resv is taken in against the
    // refresh timer (on a loaded machine a refresh can go first), so the
    // case's first Path stands for each of those and its second for each
    // of the others.
    const auto withId = [](const EmProto_EBlob& path) { return Hex(path).compare(16, 8, "000c1701") == 0; };
    const auto firstWithId = [&] {
        return static_cast<size_t>(std::find_if(paths.begin(), paths.end(), withId) - paths.begin());
    };
    // The refreshes the case names: the jittered interval is at most one
    // and a half seconds.
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            Collect(wire, paths, resvs);
            const size_t wanted = c.refreshReduction ? firstWithId() + c.paths.size() - 1 : c.paths.size();
            return paths.size() >= wanted && resvs.size() >= c.resvs.size();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20)));
    ASSERT_GE(paths.size(), c.paths.size());
    ASSERT_GE(resvs.size(), c.resvs.size());
    if (c.refreshReduction) {
        const size_t first = firstWithId();
        ASSERT_GE(first, 1u) << "the first Path goes before the peer is known capable";
        ASSERT_LT(first, paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(Comparable(paths[i], true), c.paths[i < first ? 0 : 1]) << c.name << ": Path " << i;
        }
    } else {
        for (size_t i = 0; i < c.paths.size(); ++i) {
            EXPECT_EQ(Comparable(paths[i], false), c.paths[i]) << c.name << ": Path " << i;
        }
    }
    for (size_t i = 0; i < c.resvs.size(); ++i) {
        EXPECT_EQ(Comparable(resvs[i], c.refreshReduction), c.resvs[i]) << c.name << ": Resv " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(RSVPRefreshGolden, RefreshGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return param.param.refreshReduction ? std::string("RefreshReduction")
                                                                 : std::string("Plain");
                         });

}  // namespace rsvprefreshgolden
