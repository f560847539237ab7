// Decode, dump, encode, decode again over a corpus of packets of every
// kind and opaque bodies of every TLV family: the second decoding gives
// the same text and the encoding the same bytes.
#include <gtest/gtest.h>

#include "ospfTestSupport.h"

using namespace OspfTest;

namespace {

// Picks the class from the type byte, decodes and returns the dump. Failures come back as text
// too, so the callers need only compare strings. A packet is accepted only if Decode consumed
// exactly the length it reports. The encoding is written only when a target blob is given.
std::string DecodeToText(const EmProto_EBlob& bytes, EmProto_EBlob* reencoded)
{
    auto m = EOSPFMessage::Create(EOSPFMessage::PeekType(bytes, 0));
    if (!m) return "no class";
    const unsigned n = m->Decode(bytes, 0);
    if (!m->IsValid() || n != m->GetDecodedLength()) return "not accepted";
    if (reencoded) m->Encode(*reencoded, 0);
    return m->ToString();
}

// Joins the dumps in list order, so one string comparison covers the number, order and contents of
// the TLVs.
std::string Dump(const std::vector<std::unique_ptr<EOSPFSRTlv>>& tlvs)
{
    std::string out;
    for (const auto& t : tlvs) out += t->ToString() + "\n";
    return out;
}

}  // namespace

TEST(OSPFRoundTrip, EveryPacketOfTheCorpus)
{
    for (const EmProto_EBlob& bytes : Corpus()) {
        EmProto_EBlob again;
        const std::string first = DecodeToText(bytes, &again);
        // A "no class" result gets past this line but leaves again empty, so the byte comparison
        // below catches it.
        ASSERT_NE(first, "not accepted") << HexOf(bytes);
        EXPECT_EQ(HexOf(again), HexOf(bytes)) << first;
        EXPECT_EQ(DecodeToText(again, nullptr), first);
    }
}

TEST(OSPFRoundTrip, EveryLSAOfAFullUpdate)
{
    EOSPFLinkStateUpdate u = MakeFullUpdate();
    EmProto_EBlob bytes = EncodeMessage(u);
    EOSPFLinkStateUpdate d;
    ASSERT_EQ(d.Decode(bytes, 0), bytes.GetSize());
    ASSERT_EQ(d.lsas.size(), u.lsas.size());
    for (std::size_t i = 0; i < d.lsas.size(); ++i) {
        // Each LSA is encoded alone at offset 0 and read by a new object of its LS type, which
        // shows that it does not depend on its place in the update.
        EmProto_EBlob one;
        const unsigned n = d.lsas[i]->Encode(one, 0);
        std::unique_ptr<EOSPFLSABase> back(EOSPFLSABase::Create(d.lsas[i]->GetLSType()));
        EXPECT_EQ(back->Decode(one, 0), n);
        EXPECT_TRUE(back->GetHeader().checksumValid);
        EXPECT_EQ(back->ToString(), d.lsas[i]->ToString());
        EXPECT_EQ(back->GetHeader().Compare(d.lsas[i]->GetHeader()), EOSPFLSAHeader::kSameInstance);
    }
}

TEST(OSPFRoundTrip, OpaqueBodiesThroughTheirTlvClasses)
{
    // SR bodies: parse, dump, rebuild, parse again.
    struct {
        uint8_t opaqueType;
        EmProto_EBlob body;
    } bodies[] = {{kOSPFOpaqueRouterInfo, RouterInfoBody()},
                  {kOSPFOpaqueExtendedPrefix, ExtPrefixBody()},
                  {kOSPFOpaqueExtendedLink, ExtLinkBody()}};
    for (auto& b : bodies) {
        EOSPFLSAOpaqueArea lsa;
        // The opaque type is the top byte of the link state ID, kept in network order: type 4
        // gives 0x04000000 before htonl. Besides the body this is all the LSA is given before
        // parsing.
        lsa.GetHeader().linkStateId = htonl(static_cast<uint32_t>(b.opaqueType) << 24);
        lsa.SetBody(b.body);
        std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
        lsa.ParseSrTlvs(tlvs);
        ASSERT_FALSE(tlvs.empty());
        // These pointers are borrowed; tlvs still owns the objects and must outlive the rebuild.
        std::vector<EOSPFSRTlv*> raw;
        for (auto& t : tlvs) raw.push_back(t.get());
        // The copy brings along the header with its opaque type, so the rebuilt body is parsed in
        // the same way.
        EOSPFLSAOpaqueArea again = lsa;
        again.SetBodyFromTlvs(raw);
        EXPECT_EQ(HexOf(again.GetBody()), HexOf(b.body));
        std::vector<std::unique_ptr<EOSPFSRTlv>> second;
        again.ParseSrTlvs(second);
        EXPECT_EQ(Dump(second), Dump(tlvs));
    }
    // TE bodies through their TLV classes.
    EOSPFTeTlvRouter router;
    router.Decode(TeRouterBody(), 0, 0);
    EOSPFLSAOpaqueArea a;
    a.SetBodyFromTeTlv(router);
    EXPECT_EQ(HexOf(a.GetBody()), HexOf(TeRouterBody()));
    EOSPFTeTlvLink link;
    link.Decode(TeLinkBody(), 0, 0);
    // The same LSA is used again, so the link body has to replace the router body and not follow
    // it.
    a.SetBodyFromTeTlv(link);
    EXPECT_EQ(HexOf(a.GetBody()), HexOf(TeLinkBody()));
}
