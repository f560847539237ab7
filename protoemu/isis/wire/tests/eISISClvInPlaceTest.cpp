// The reachability CLVs of a received LSP read where they lie: what their
// getters, encodings and Splits give equals what the entry-by-entry decode
// (the one a dump takes) gives, on every LSP of the captures and of the
// bench, and on CLVs cut short, with sub-CLVs past their bounds, with
// entries or sub-CLVs of no bytes, or with bits our encoder writes
// otherwise; and a copy or a part outlives the PDU it came from.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <typeinfo>
#include <vector>

#include "eClock.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISMessage.h"
#include "isisTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace IsisTest;

namespace IsisInPlaceTest {

// Everything the getters and the encoder give of a reachability CLV.
std::string Describe(const EISISClvField& clv) { return DescribeClv(clv); }

bool ReadInPlace(const EISISClvField& clv)
{
    if (const auto* v4 = dynamic_cast<const EISISClvExIPERI*>(&clv)) return v4->IsReadInPlace();
    if (const auto* is = dynamic_cast<const EISISClvExISReachability*>(&clv)) return is->IsReadInPlace();
    if (const auto* narrow = dynamic_cast<const EISISClvISNeighborLSP*>(&clv)) return narrow->IsReadInPlace();
    if (const auto* ip = dynamic_cast<const EISISClvIpReachability*>(&clv)) return ip->IsReadInPlace();
    if (const auto* area = dynamic_cast<const EISISClvAreaAddresses*>(&clv)) return area->IsReadInPlace();
    return false;
}

// Whether the CLV is one of those read in place.
bool OfAnInPlaceKind(const EISISClvField& clv)
{
    return dynamic_cast<const EISISClvExIPERI*>(&clv) != nullptr ||
           dynamic_cast<const EISISClvExISReachability*>(&clv) != nullptr ||
           dynamic_cast<const EISISClvISNeighborLSP*>(&clv) != nullptr ||
           dynamic_cast<const EISISClvIpReachability*>(&clv) != nullptr ||
           dynamic_cast<const EISISClvAreaAddresses*>(&clv) != nullptr;
}

// The parts of a Split at `at`, described.
std::string DescribeSplit(const EISISClvField& clv, uint32_t at)
{
    std::unique_ptr<EISISClvField> first;
    std::unique_ptr<EISISClvField> rest;
    clv.Split(at, first, rest);
    if (!first || !rest) return first || rest ? "one part" : "no split";
    return Describe(*first) + "|" + Describe(*rest);
}

struct Compared {
    int clvs = 0;
    int inPlace = 0;
    // Counted are the CLVs of this type alone, when it is set (all of the
    // kinds read in place are compared).
    uint32_t only = 0;
};

// A PDU's bytes decoded both ways: entry by entry (a dump asked for, which
// the in-place read never takes) and in place.
struct BothReads {
    explicit BothReads(EmProto_EBlob received)
        : bytes(std::move(received)),
          walked(EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), &dump)),
          inPlace(EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr))
    {
    }
    EmProto_EBlob bytes;
    EPacketDumpNode dump;
    std::unique_ptr<EISISMessage> walked;
    std::unique_ptr<EISISMessage> inPlace;
};

// The bytes of the full-reachability LSP (of prefixes or of neighbours).
EmProto_EBlob FullReachabilityBytes(bool prefixes)
{
    EISISLinkStateL2 lsp = FullReachabilityLsp(prefixes);
    EmProto_EBlob bytes = Room(lsp.GetPduLength());
    lsp.Encode(bytes, 0);
    return bytes;
}

// The PDU of `bytes` decoded both ways: the same PDU bytes again, and the
// same of every reachability CLV.
void CompareDecodes(const EmProto_EBlob& bytes, Compared& compared)
{
    BothReads reads(bytes);
    const std::unique_ptr<EISISMessage>& walked = reads.walked;
    const std::unique_ptr<EISISMessage>& inPlace = reads.inPlace;
    ASSERT_NE(nullptr, walked);
    ASSERT_NE(nullptr, inPlace);
    ASSERT_EQ(walked->GetClvs().size(), inPlace->GetClvs().size()) << Hex(bytes);
    EXPECT_EQ(walked->GetPduLength(), inPlace->GetPduLength());
    EmProto_EBlob a = Room(walked->GetPduLength() + 64);
    EmProto_EBlob b = Room(inPlace->GetPduLength() + 64);
    EXPECT_EQ(walked->Encode(a, 0), inPlace->Encode(b, 0));
    EXPECT_EQ(Hex(a), Hex(b));
    for (size_t i = 0; i < walked->GetClvs().size(); ++i) {
        const EISISClvField& w = *walked->GetClvs()[i];
        const EISISClvField& p = *inPlace->GetClvs()[i];
        EXPECT_FALSE(ReadInPlace(w));
        if (!OfAnInPlaceKind(w)) continue;
        if (compared.only == 0 || w.GetType() == compared.only) {
            ++compared.clvs;
            if (ReadInPlace(p)) ++compared.inPlace;
        }
        EXPECT_EQ(Describe(w), Describe(p));
        for (uint32_t at : {0u, 12u, 40u, 100u, 200u, 254u}) EXPECT_EQ(DescribeSplit(w, at), DescribeSplit(p, at)) << at;
    }
}

// The LSP of the codec's bench, its second route CLV sent down and its
// third external.
EmProto_EBlob NarrowListBytes()
{
    EISISLinkStateL2 lsp = NarrowListLsp(true);
    EmProto_EBlob bytes = Room(lsp.GetPduLength());
    lsp.Encode(bytes, 0);
    return bytes;
}

// An LSP carrying CLV `type` of the value bytes `hex` as they are.
EmProto_EBlob LspWith(uint8_t type, const std::string& hex)
{
    EISISLinkStateL2 lsp = TestLsp(true);
    auto custom = std::make_unique<EISISClvCustom>();
    custom->typeByte = type;
    custom->value = Bytes(hex);
    custom->declaredLength = static_cast<uint16_t>(custom->value.GetSize());
    lsp.AddClv(ShareClv(std::move(custom)));
    EmProto_EBlob bytes = Room(lsp.GetPduLength());
    lsp.Encode(bytes, 0);
    return bytes;
}

// Value bytes of a type-135 or type-22 CLV, whether they are read in place,
// and the same results either way.
struct ValueCase {
    const char* name;
    uint8_t type;
    const char* value;
    bool inPlace;
};

}  // namespace IsisInPlaceTest

using namespace IsisInPlaceTest;

TEST(ISISClvInPlace, CapturedLspsReadTheSameInPlaceAsEntryByEntry)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    Compared compared;
    for (const char* file : {"frr_isisd_lan.pcap", "frr_isisd_p2p.pcap"}) {
        for (const EmProto_EBlob& bytes : PcapPdus(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR) + "/" + file)) {
            CompareDecodes(bytes, compared);
        }
    }
    EXPECT_GT(compared.clvs, 0);
    EXPECT_EQ(compared.clvs, compared.inPlace);
}

TEST(ISISClvInPlace, FullReachabilityLspsReadTheSameInPlace)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    for (bool prefixes : {true, false}) {
        Compared compared;
        CompareDecodes(FullReachabilityBytes(prefixes), compared);
        EXPECT_GT(compared.clvs, 4) << prefixes;
        EXPECT_EQ(compared.clvs, compared.inPlace) << prefixes;
    }
}

TEST(ISISClvInPlace, TheBenchLspOfNarrowListsReadsTheSameInPlace)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    Compared compared;
    CompareDecodes(NarrowListBytes(), compared);
    // The area addresses and the six lists.
    EXPECT_EQ(7, compared.clvs);
    EXPECT_EQ(7, compared.inPlace);
}

TEST(ISISClvInPlace, NarrowListValuesReadTheSameEitherWay)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    // Neighbour 1921.6800.0001.00 at metric 10: 0A 808080 192168000001 00.
    // 10.0.0.0/24 at metric 10: 0A 808080 0A000000 FFFFFF00.
    // Each case: the value, whether it is read in place, and whether the
    // CLV is kept at all (a value of no entries is an empty list).
    struct NarrowCase {
        const char* name;
        uint8_t type;
        const char* value;
        bool inPlace;
        bool kept;
    };
    const NarrowCase cases[] = {
        {"one neighbour", 2, "00 0A808080 192168000001 00", true, true},
        {"virtual flag", 2, "01 0A808080 192168000001 00", true, true},
        {"virtual flag of another value", 2, "07 0A808080 192168000001 00", true, true},
        {"two neighbours", 2, "00 0A808080 192168000001 00 14808080 192168000002 01", true, true},
        {"metric above 63", 2, "00 FF808080 192168000001 00", true, true},
        {"supported metrics", 2, "00 0A010203 192168000001 00", true, true},
        {"virtual flag alone", 2, "00", false, true},
        {"neighbour cut short", 2, "00 0A808080 192168000001", false, false},
        {"entry past the CLV's end", 2, "00 0A808080 192168000001 00 0A808080", false, false},
        {"empty value", 2, "", false, false},
        {"one route", 128, "0A808080 0A000000 FFFFFF00", true, true},
        {"two routes", 128, "0A808080 0A000000 FFFFFF00 14808080 0A010000 FFFF0000", true, true},
        {"up/down and external bits", 128, "CA808080 0A000000 FFFFFF00", true, true},
        {"supported metrics", 128, "0A010203 0A000000 FFFFFF00", true, true},
        {"host bits", 128, "0A808080 0A000001 FFFFFF00", true, true},
        {"mask with a hole", 128, "0A808080 0A000000 FF00FF00", true, true},
        {"mask of no bits", 128, "0A808080 00000000 00000000", true, true},
        {"mask of all bits", 128, "0A808080 0A000001 FFFFFFFF", true, true},
        {"route cut short", 128, "0A808080 0A000000 FFFF", false, false},
        {"entry past the CLV's end", 128, "0A808080 0A000000 FFFFFF00 0A808080", false, false},
        {"empty value", 128, "", false, true},
        {"external route", 130, "0A808080 0A000000 FFFFFF00", true, true},
        {"external host bits", 130, "4A808080 0A000081 FFFFFF80", true, true},
        {"external route cut short", 130, "0A808080 0A00", false, false},
        {"external empty value", 130, "", false, true},
        {"one area", 1, "03 490001", true, true},
        {"three areas", 1, "03 490001 01 39 0D 47000580FFF800000001000100", true, true},
        {"area of no octets", 1, "03 490001 00", false, false},
        {"area past the CLV's end", 1, "03 490001 04 4900", false, false},
        {"area length alone", 1, "03 490001 05", false, false},
        {"area empty value", 1, "", false, true},
    };
    for (const NarrowCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.type) + ")");
        const EmProto_EBlob bytes = LspWith(c.type, c.value);
        Compared compared;
        compared.only = c.type;
        CompareDecodes(bytes, compared);
        // The LSP's own area addresses are counted beside a case's.
        const int own = c.type == 1 ? 1 : 0;
        ASSERT_EQ((c.kept ? 1 : 0) + own, compared.clvs);
        EXPECT_EQ((c.inPlace ? 1 : 0) + own, compared.inPlace);
    }
}

TEST(ISISClvInPlace, MalformedAndUnusualValuesReadTheSameEitherWay)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    // 10.0.0.0/24 at metric 10: 0000000A 18 0A0000; with a prefix SID of
    // index 5: 0000000A 58 0A0000 08 03 06 00 00 00000005.
    // Neighbour 1921.6800.0001.00 at metric 10: 192168000001 00 00000A.
    const ValueCase cases[] = {
        {"plain prefix", 135, "0000000A 18 0A0000", true},
        {"two prefixes", 135, "0000000A 18 0A0000 00000014 10 0A01", true},
        {"prefix SID", 135, "0000000A 58 0A0000 08 03 06 00 00 00000005", true},
        {"prefix SID label", 135, "0000000A 58 0A0000 07 03 05 08 00 012345", true},
        {"label above 20 bits", 135, "0000000A 58 0A0000 07 03 05 08 00 F12345", false},
        {"SID width against its V flag", 135, "0000000A 58 0A0000 07 03 05 00 00 012345", true},
        {"attribute flags", 135, "0000000A 58 0A0000 04 04 02 80 01", true},
        {"attribute flags of no bytes", 135, "0000000A 58 0A0000 02 04 00", true},
        {"unknown sub-CLV", 135, "0000000A 58 0A0000 05 C8 03 010203", true},
        {"sub-CLV of no bytes", 135, "0000000A 58 0A0000 02 C8 00", true},
        {"zero-length entry prefix", 135, "0000000A 00", true},
        {"sub flag without sub-CLV bytes", 135, "0000000A 58 0A0000 00", false},
        {"host bits", 135, "0000000A 17 0A0001", false},
        {"prefix longer than 32", 135, "0000000A 21 0A000000 00", false},
        {"entry cut short", 135, "0000000A 18 0A00", false},
        {"head cut short", 135, "0000000A", false},
        {"trailing byte", 135, "0000000A 18 0A0000 00", false},
        {"sub-CLVs past the CLV's end", 135, "0000000A 58 0A0000 09 03 06 00 00 00000005", false},
        {"sub-CLV past its entry's end", 135, "0000000A 58 0A0000 04 C8 03 0102 00000014 10 0A01", false},
        {"sub-CLV header cut short", 135, "0000000A 58 0A0000 01 C8", false},
        {"sub-CLV of a type no class serves", 135, "0000000A 58 0A0000 06 01 04 00000001", true},
        {"empty value", 135, "", false},
        {"neighbour", 22, "192168000001 00 00000A 00", true},
        {"TE sub-CLVs", 22, "192168000001 00 00000A 11 06 04 0A000001 09 04 4CEE6B28 12 03 000064", true},
        {"fixed sub-CLV of another length", 22, "192168000001 00 00000A 05 06 03 0A0000", true},
        {"unknown TE sub-CLV of no bytes", 22, "192168000001 00 00000A 02 C8 00", true},
        {"link protection", 22, "192168000001 00 00000A 04 14 02 01 00", true},
        {"link protection reserved byte", 22, "192168000001 00 00000A 04 14 02 01 07", false},
        {"neighbour cut short", 22, "192168000001 00 0000", false},
        {"sub-CLVs past the CLV's end", 22, "192168000001 00 00000A 08 06 04 0A000001", false},
        {"sub-CLV past its entry's end", 22, "192168000001 00 00000A 04 06 04 0A00 192168000002 00 00000A 00", false},
        {"sub-CLV header cut short", 22, "192168000001 00 00000A 01 06", false},
        {"two neighbours", 22, "192168000001 00 00000A 00 192168000002 00 000014 06 03 04 00000001", true},
        {"trailing byte", 22, "192168000001 00 00000A 00 00", false},
        {"adjacency SID", 22, "192168000001 00 00000A 07 1F 05 30 00 000010", false},
        {"empty value", 22, "", false},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.type) + ")");
        const EmProto_EBlob bytes = LspWith(c.type, c.value);
        Compared compared;
        compared.only = c.type;
        CompareDecodes(bytes, compared);
        ASSERT_EQ(1, compared.clvs);
        EXPECT_EQ(c.inPlace ? 1 : 0, compared.inPlace);
    }
}

TEST(ISISClvInPlace, CopiesAndPartsOutliveTheirPdu)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    for (bool prefixes : {true, false}) {
        BothReads reads(FullReachabilityBytes(prefixes));
        std::unique_ptr<EISISMessage>& walked = reads.walked;
        std::unique_ptr<EISISMessage>& pdu = reads.inPlace;
        ASSERT_NE(nullptr, pdu);
        std::vector<std::unique_ptr<EISISClvField>> kept;
        std::vector<std::string> expected;
        for (size_t i = 0; i < pdu->GetClvs().size(); ++i) {
            const EISISClvField& clv = *pdu->GetClvs()[i];
            if (!ReadInPlace(clv)) continue;
            kept.push_back(clv.Clone());
            expected.push_back(Describe(*walked->GetClvs()[i]));
            std::unique_ptr<EISISClvField> first;
            std::unique_ptr<EISISClvField> rest;
            clv.Split(100, first, rest);
            ASSERT_TRUE(first && rest);
            std::unique_ptr<EISISClvField> wf;
            std::unique_ptr<EISISClvField> wr;
            walked->GetClvs()[i]->Split(100, wf, wr);
            kept.push_back(std::move(first));
            expected.push_back(Describe(*wf));
            kept.push_back(std::move(rest));
            expected.push_back(Describe(*wr));
        }
        ASSERT_GT(kept.size(), 3u);
        pdu.reset();
        for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(expected[i], Describe(*kept[i])) << i;
        // A change makes the entries the CLV's own, and keeps them.
        if (auto* v4 = dynamic_cast<EISISClvExIPERI*>(kept[0].get())) {
            const unsigned n = v4->GetCount();
            EISISClvExIPERI::RouteData first;
            ASSERT_TRUE(v4->GetRoute(0, first));
            v4->ReserveRoutes(n + 1);
            EXPECT_FALSE(v4->IsReadInPlace());
            EXPECT_EQ(expected[0], Describe(*v4));
        }
        if (auto* is = dynamic_cast<EISISClvExISReachability*>(kept[0].get())) {
            const unsigned n = is->GetCount();
            EISISClvExISReachability::NeighborData first;
            ASSERT_TRUE(is->GetNeighbor(0, first));
            ASSERT_TRUE(is->RemoveNeighbor(first.neighborId));
            EXPECT_FALSE(is->IsReadInPlace());
            EXPECT_EQ(n - 1, is->GetCount());
            ASSERT_TRUE(is->AddNeighbor(first));
            EXPECT_EQ(n, is->GetCount());
        }
    }
}

TEST(ISISClvInPlace, AnEncodingThatDoesNotFitWritesWhatFitsAsEntryByEntry)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    for (bool prefixes : {true, false}) {
        BothReads reads(FullReachabilityBytes(prefixes));
        std::unique_ptr<EISISMessage>& walked = reads.walked;
        std::unique_ptr<EISISMessage>& pdu = reads.inPlace;
        for (size_t i = 0; i < pdu->GetClvs().size(); ++i) {
            if (!ReadInPlace(*pdu->GetClvs()[i])) continue;
            for (unsigned room : {0u, 1u, 2u, 13u, 40u, 120u}) {
                EmProto_EBlob a = Room(room);
                EmProto_EBlob b = Room(room);
                EXPECT_EQ(walked->GetClvs()[i]->Encode(a, 0), pdu->GetClvs()[i]->Encode(b, 0)) << room;
                EXPECT_EQ(Hex(a), Hex(b)) << room;
            }
        }
    }
}

// The Split of a CLV that is shared gives parts that name its entries; they
// read, encode and split again as the parts of a copy that nobody shares
// (whose entries are copied into them), and outlive their whole's last
// other holder.
TEST(ISISClvInPlace, PartsOfASharedClvMatchThePartsOfACopy)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    for (bool prefixes : {true, false}) {
        EISISLinkStateL2 lsp = FullReachabilityLsp(prefixes);
        int split = 0;
        for (const EISISClvPtr& clv : lsp.GetClvs()) {
            if (dynamic_cast<const EISISClvExIPERI*>(clv.get()) == nullptr &&
                dynamic_cast<const EISISClvExISReachability*>(clv.get()) == nullptr) {
                continue;
            }
            const std::unique_ptr<EISISClvField> alone = clv->Clone();
            ASSERT_EQ(0, alone->GetShareCount());
            for (uint32_t at : {0u, 12u, 40u, 100u, 200u, 254u}) EXPECT_EQ(DescribeSplit(*alone, at), DescribeSplit(*clv, at));
            // Parts of parts.
            std::unique_ptr<EISISClvField> aloneFirst;
            std::unique_ptr<EISISClvField> aloneRest;
            alone->Split(150, aloneFirst, aloneRest);
            ASSERT_TRUE(aloneFirst && aloneRest);
            EISISClvPtr whole = ShareClv(clv->Clone());
            std::unique_ptr<EISISClvField> first;
            std::unique_ptr<EISISClvField> rest;
            whole->Split(150, first, rest);
            ASSERT_TRUE(first && rest);
            const EISISClvPtr sharedRest = ShareClv(std::move(rest));
            for (uint32_t at : {12u, 40u, 60u}) EXPECT_EQ(DescribeSplit(*aloneRest, at), DescribeSplit(*sharedRest, at));
            // The whole's last other holder goes first.
            whole.Release();
            EXPECT_EQ(Describe(*aloneFirst), Describe(*first));
            EXPECT_EQ(Describe(*aloneRest), Describe(*sharedRest));
            // A change makes a part's entries its own.
            if (auto* v4 = dynamic_cast<EISISClvExIPERI*>(first.get())) {
                v4->ReserveRoutes(v4->GetCount() + 1);
                EXPECT_EQ(Describe(*aloneFirst), Describe(*v4));
                EISISClvExIPERI::RouteData r;
                ASSERT_TRUE(v4->GetRoute(0, r));
                EXPECT_TRUE(v4->AddRoute(r));
                EXPECT_EQ(static_cast<EISISClvExIPERI&>(*aloneFirst).GetCount() + 1, v4->GetCount());
            }
            if (auto* is = dynamic_cast<EISISClvExISReachability*>(first.get())) {
                EISISClvExISReachability::NeighborData e;
                ASSERT_TRUE(is->GetNeighbor(0, e));
                ASSERT_TRUE(is->RemoveNeighbor(e.neighborId));
                EXPECT_EQ(static_cast<EISISClvExISReachability&>(*aloneFirst).GetCount() - 1, is->GetCount());
            }
            ++split;
        }
        EXPECT_GT(split, 4);
    }
}

// The IS neighbour and IP reachability CLVs read in place: a copy and the
// parts of a Split outlive their PDU, an encoding short of room writes what
// fits as the entry-by-entry one does, and a change makes the entries the
// CLV's own.
TEST(ISISClvInPlace, NarrowListCopiesAndPartsOutliveTheirPdu)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    BothReads reads(NarrowListBytes());
    std::unique_ptr<EISISMessage>& walked = reads.walked;
    std::unique_ptr<EISISMessage>& pdu = reads.inPlace;
    ASSERT_NE(nullptr, pdu);
    std::vector<std::unique_ptr<EISISClvField>> kept;
    std::vector<std::unique_ptr<EISISClvField>> walkedKept;
    for (size_t i = 0; i < pdu->GetClvs().size(); ++i) {
        const EISISClvField& clv = *pdu->GetClvs()[i];
        if (!ReadInPlace(clv) || dynamic_cast<const EISISClvAreaAddresses*>(&clv) != nullptr) continue;
        const EISISClvField& w = *walked->GetClvs()[i];
        for (unsigned room : {0u, 1u, 2u, 3u, 13u, 40u, 120u}) {
            EmProto_EBlob a = Room(room);
            EmProto_EBlob b = Room(room);
            EXPECT_EQ(w.Encode(a, 0), clv.Encode(b, 0)) << room;
            EXPECT_EQ(Hex(a), Hex(b)) << room;
        }
        kept.push_back(clv.Clone());
        walkedKept.push_back(w.Clone());
        std::unique_ptr<EISISClvField> first, rest, wf, wr;
        clv.Split(100, first, rest);
        w.Split(100, wf, wr);
        ASSERT_TRUE(first && rest && wf && wr);
        // Parts of parts.
        std::unique_ptr<EISISClvField> restFirst, restRest, wrFirst, wrRest;
        rest->Split(40, restFirst, restRest);
        wr->Split(40, wrFirst, wrRest);
        ASSERT_TRUE(restFirst && restRest && wrFirst && wrRest);
        for (auto* part : {&first, &rest, &restFirst, &restRest}) kept.push_back(std::move(*part));
        for (auto* part : {&wf, &wr, &wrFirst, &wrRest}) walkedKept.push_back(std::move(*part));
    }
    ASSERT_EQ(30u, kept.size());
    pdu.reset();
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(Describe(*walkedKept[i]), Describe(*kept[i])) << i;
    int changed = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (auto* narrow = dynamic_cast<EISISClvISNeighborLSP*>(kept[i].get())) {
            auto& w = static_cast<EISISClvISNeighborLSP&>(*walkedKept[i]);
            EISISClvISNeighborLSP::Entry e;
            ASSERT_TRUE(narrow->GetEntry(0, e));
            EXPECT_TRUE(narrow->IsReadInPlace());
            EXPECT_EQ(w.RemoveNeighbor(e.neighbor), narrow->RemoveNeighbor(e.neighbor));
            EXPECT_FALSE(narrow->IsReadInPlace());
            EXPECT_EQ(w.AddNeighbor(e.neighbor, 5), narrow->AddNeighbor(e.neighbor, 5));
            ++changed;
        } else if (auto* ip = dynamic_cast<EISISClvIpReachability*>(kept[i].get())) {
            auto& w = static_cast<EISISClvIpReachability&>(*walkedKept[i]);
            EmProto_EIPAddress address;
            address.FromString("192.0.2.0");
            EXPECT_TRUE(ip->IsReadInPlace());
            EXPECT_EQ(w.AddAddress(address, 24, 3, 0, 1), ip->AddAddress(address, 24, 3, 0, 1));
            EXPECT_FALSE(ip->IsReadInPlace());
            ++changed;
        }
        EXPECT_EQ(Describe(*walkedKept[i]), Describe(*kept[i])) << i;
    }
    EXPECT_EQ(30, changed);
}

// Area addresses read in place: their Split, an encoding short of room, a
// copy and the parts outliving their PDU, and a change, as entry by entry.
TEST(ISISClvInPlace, AreaAddressesReadInPlaceSplitCopyAndChangeAsEntryByEntry)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    BothReads reads(LspWith(1, "03 490001 01 39 0D 47000580FFF800000001000100 02 4902"));
    std::unique_ptr<EISISMessage>& walked = reads.walked;
    std::unique_ptr<EISISMessage>& pdu = reads.inPlace;
    ASSERT_NE(nullptr, pdu);
    std::vector<std::unique_ptr<EISISClvField>> kept;
    std::vector<std::unique_ptr<EISISClvField>> walkedKept;
    for (size_t i = 0; i < pdu->GetClvs().size(); ++i) {
        const EISISClvField& clv = *pdu->GetClvs()[i];
        const EISISClvField& w = *walked->GetClvs()[i];
        if (dynamic_cast<const EISISClvAreaAddresses*>(&clv) == nullptr) continue;
        EXPECT_TRUE(ReadInPlace(clv));
        for (unsigned room : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 9u, 20u, 40u}) {
            EmProto_EBlob a = Room(room);
            EmProto_EBlob b = Room(room);
            EXPECT_EQ(w.Encode(a, 0), clv.Encode(b, 0)) << room;
            EXPECT_EQ(Hex(a), Hex(b)) << room;
        }
        for (uint32_t at = 0; at < 30; ++at) EXPECT_EQ(DescribeSplit(w, at), DescribeSplit(clv, at)) << at;
        kept.push_back(clv.Clone());
        walkedKept.push_back(w.Clone());
        std::unique_ptr<EISISClvField> first, rest, wf, wr;
        clv.Split(6, first, rest);
        w.Split(6, wf, wr);
        if (first) {
            kept.push_back(std::move(first));
            kept.push_back(std::move(rest));
            walkedKept.push_back(std::move(wf));
            walkedKept.push_back(std::move(wr));
        }
    }
    // The LSP's own area CLV of one address, and the case's CLV of four
    // with its two parts.
    ASSERT_EQ(4u, kept.size());
    pdu.reset();
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(Describe(*walkedKept[i]), Describe(*kept[i])) << i;
        auto& area = static_cast<EISISClvAreaAddresses&>(*kept[i]);
        auto& w = static_cast<EISISClvAreaAddresses&>(*walkedKept[i]);
        EXPECT_TRUE(area.IsReadInPlace());
        const unsigned char added[] = {0x49, 0x00, 0x09};
        EXPECT_EQ(w.AddAreaAddress(EmProto_EBlob(added, 3)), area.AddAreaAddress(EmProto_EBlob(added, 3)));
        EXPECT_FALSE(area.IsReadInPlace());
        EXPECT_EQ(Describe(w), Describe(area)) << i;
    }
}
