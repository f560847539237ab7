// Learned-label records: the daemon's learned-labels answer read into a set
// (every kind, the ordering of ATM labels, answers cut short), the records'
// order and equality, the collection's archive, look-ups and longest match.
#include <gtest/gtest.h>

#include <vector>

#include "eLDPLearnedLabelFromIf.h"
#include "eLDPLearnedLabelSet.h"
#include "ldpFieldsObjects.h"

using namespace ldptest;

namespace {

// An answer as the daemon lays it out, in network order.
class Answer {
public:
    // The 52-byte learned-label header.
    Answer(uint32_t secondAddress, uint32_t total, uint32_t start, uint16_t entries, uint16_t labelSpace)
    {
        Put32(0x0A000063);  // the peer, 10.0.0.99
        // The zeros fill each four-byte address up to a 20-byte block. Two blocks and 4 + 4 + 2 +
        // 2 bytes of counts make up the 52 bytes.
        Zeros(16);
        Put32(secondAddress);
        Zeros(16);
        Put32(total);
        Put32(start);
        Put16(entries);
        Put16(labelSpace);
    }
    Answer& Entry(uint8_t kind, uint8_t prefixLength, uint16_t bodyLength, uint32_t label)
    {
        // The entry header takes 8 bytes: kind, prefix length, body length and label. The length
        // is written as given and not checked against the body the caller appends, so the two must
        // be kept in step by hand.
        Put8(kind);
        Put8(prefixLength);
        Put16(bodyLength);
        Put32(label);
        return *this;
    }
    Answer& Put8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    // High byte first, which gives network order whatever the host's byte order; Put32 builds on
    // it in the same way.
    Answer& Put16(uint16_t v) { return Put8(static_cast<uint8_t>(v >> 8)).Put8(static_cast<uint8_t>(v)); }
    Answer& Put32(uint32_t v) { return Put16(static_cast<uint16_t>(v >> 16)).Put16(static_cast<uint16_t>(v)); }
    Answer& Zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    Answer& Text(const std::string& s)
    {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A FEC 128 body of 64 bytes: group 7, VC ID 8, the VC type word, MTU
    // 1500, the flags word, IPv4 address 192.0.2.1, peer state 3, local state
    // 4.
    Answer& Fec128Body(uint16_t vcType, uint32_t family = 0)
    {
        // The first 20 bytes, followed by 20 for family and address, 16 for the next four words, 2
        // for the 8000, 4 single bytes and 2 of padding: 64 in all. Descriptions are appended
        // behind it.
        Put32(7).Put32(8).Put16(vcType).Put16(1500).Put16(2).Put16(256).Put16(5).Put16(0x0101);
        Put32(family).Put32(0xC0000201).Zeros(12);
        Put32(3).Put32(4).Put32(2048).Put32(0x11223344).Put16(8000);
        return Put8(1).Put8(2).Put8(3).Put8(96).Zeros(2);
    }
    size_t Size() const { return m_bytes.size(); }
    // The filler in front moves the answer away from offset 0, so a reader that starts at the
    // beginning of the archive instead of at the read position fails.
    std::string Bytes(size_t prefix = 0) const { return std::string(prefix, 'x') + std::string(m_bytes.begin(), m_bytes.end()); }

private:
    std::vector<uint8_t> m_bytes;
};

// The set read from the answer, which lies `prefix` bytes into the archive
// (the read position).
unsigned ReadAnswer(ELDPLearnedLabelSet& set, const Answer& answer, bool* whole = nullptr, size_t cut = 0)
{
    const size_t prefix = 16;
    std::string bytes = answer.Bytes(prefix);
    // Cutting from the end leaves the header's entry count as it was, which is what lets the
    // reader notice the loss.
    bytes.resize(bytes.size() - cut);
    EmProto_EArchive positioned = TestReader(bytes);
    char skip[16];
    // Moves the read position past the filler to the first byte of the answer.
    positioned.GetRaw(skip, prefix);
    const unsigned read = set.ReadReply(positioned, whole);
    // ReadReply looks ahead without consuming, so a caller that goes on reading the archive has to
    // step over the answer itself.
    EXPECT_EQ(positioned.GetReadPosition(), prefix) << "the read position is not moved";
    return read;
}

}  // namespace

TEST(LdpLearnedLabelSet, AnAnswerWithoutEntriesSetsTheHeader)
{
    ELDPLearnedLabelSet set;
    bool whole = false;
    // The total of 12 and the start of 4 come from the header and are kept apart from the number
    // of entries in this answer, which is 0.
    EXPECT_EQ(ReadAnswer(set, Answer(0x0A000001, 12, 4, 0, 9), &whole), 0u);
    EXPECT_TRUE(whole);
    EXPECT_EQ(set.GetSecondAddress(), 0x0A000001u);
    EXPECT_EQ(set.GetTotalCount(), 12u);
    EXPECT_EQ(set.GetStartIndex(), 4u);
    EXPECT_EQ(set.GetEntryCount(), 0u);
    EXPECT_TRUE(set.GetLabels().empty());
}

TEST(LdpLearnedLabelSet, EveryKindOfEntry)
{
    Answer a(0x0A000001, 5, 0, 5, 9);
    a.Entry(1, 24, 4, 1000).Put32(0x0A010200);
    // It still counts among the 5 entries that ReadReply returns, although only four records are
    // made.
    a.Entry(2, 0, 0, 1);  // IPv6: not read, its header passed over
    a.Entry(3, 0, 68, 2000).Fec128Body(0x8008).Text("east");
    // The length field is 0 although a body follows: the root address, three zero bytes and the
    // number of opaque values, here 1. The end of such an entry follows from its contents.
    a.Entry(6, 0, 0, 3000).Put32(0x0A0000FE).Zeros(3).Put8(1);
    a.Put8(1).Put8(0).Put16(4).Put16(0).Put16(4).Put32(0x01020304);
    // An ATM label holds the VPI in its upper 16 bits and the VCI in the lower: 0x00050020 is 5
    // and 32.
    a.Entry(4, 16, 4, 0x00050020).Put32(0x0A020000);
    ELDPLearnedLabelSet set;
    bool whole = false;
    EXPECT_EQ(ReadAnswer(set, a, &whole), 5u);
    EXPECT_TRUE(whole);
    const auto& labels = set.GetLabels();
    ASSERT_EQ(labels.size(), 4u);
    // Positions 0 to 5 belong to kinds 1 to 6, so the IPv6 entry leaves a 0 at position 1; an
    // index past the last position also gives 0.
    const std::vector<uint32_t> counts = {1, 0, 1, 1, 0, 1, 1};
    for (unsigned p = 0; p < 7; ++p) EXPECT_EQ(set.GetCount(p), counts[p]) << p;
    EXPECT_EQ(set.GetCount(7), 0u);

    // The ATM label goes in at the lower bound of its label: last, above
    // the others' labels.
    const auto* atm = dynamic_cast<const ELDPLearnedLabelIPv4Atm*>(labels[3].get());
    // As a number the label is 5 * 65536 + 32 = 327712, above the 3000 of the multicast entry, so
    // the record goes to the end.
    ASSERT_NE(atm, nullptr);
    EXPECT_EQ(atm->GetLabelText(), "5/32");
    EXPECT_EQ(atm->GetFec(), 0x0A020000u);

    const auto* ipv4 = dynamic_cast<const ELDPLearnedLabelIPv4*>(labels[0].get());
    ASSERT_NE(ipv4, nullptr);
    EXPECT_EQ(ipv4->GetKind(), 1u);
    EXPECT_EQ(ipv4->GetFec(), 0x0A010200u);
    EXPECT_EQ(ipv4->GetPrefixLength(), 24u);
    // The label space is not part of an entry; it is taken from the answer's header.
    EXPECT_EQ(ipv4->GetLabelSpace(), 9u);

    const auto* pw = dynamic_cast<const ELDPLearnedLabelMartini*>(labels[1].get());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(pw->GetLabel(), 2000u);
    EXPECT_EQ(pw->GetGroupId(), 7u);
    EXPECT_EQ(pw->GetVcId(), 8u);
    // 0x8008 is kept whole, while 0x8005 in the next test is stored as 5. The C bit is reported in
    // both cases.
    EXPECT_EQ(pw->GetVcType(), 0x8008u) << "keeps its top bit";
    EXPECT_TRUE(pw->GetCBit());
    EXPECT_EQ(pw->GetMtu(), 1500u);
    EXPECT_EQ(pw->GetMaxATMCells(), 2u);
    // One word of the body, 256, fills both the CEM payload and the payload size.
    EXPECT_EQ(pw->GetCemPayload(), 256u);
    EXPECT_EQ(pw->GetPayloadSize(), 256u);
    EXPECT_EQ(pw->GetCemOption(), 5u);
    // Both flags come from the single word 0x0101.
    EXPECT_TRUE(pw->GetPseudoWire());
    EXPECT_TRUE(pw->GetIncludeRTPHeader());
    EXPECT_EQ(pw->GetAddress(), Ip("192.0.2.1"));
    // The body has the peer's state before the local one, so 3 belongs to the peer and 4 to this
    // side.
    EXPECT_EQ(pw->GetPeerPWState(), 3u);
    EXPECT_EQ(pw->GetLocalPwState(), 4u);
    EXPECT_EQ(pw->GetTdmBitRate(), 2048u);
    EXPECT_EQ(pw->GetSsrc(), 0x11223344u);
    EXPECT_EQ(pw->GetFreq(), 8000u);
    EXPECT_EQ(pw->GetTimestampMode(), 1u);
    EXPECT_EQ(pw->GetCas(), 2u);
    EXPECT_EQ(pw->GetSp(), 3u);
    EXPECT_EQ(pw->GetPayloadType(), 96u);
    EXPECT_EQ(pw->GetDescription(), "east");

    const auto* mldp = dynamic_cast<const EMulticastLDPLearnedLabelIPv4*>(labels[2].get());
    ASSERT_NE(mldp, nullptr);
    EXPECT_EQ(mldp->GetRootAddress(), 0x0A0000FEu);
    ASSERT_EQ(mldp->GetOpaqueValues().Size(), 1u);
    // The first opaque value read gets the ID 1; it has no parent, as it belongs to a record and
    // not to a configuration.
    const auto* value = mldp->GetOpaqueValues().GetByID(1);
    EXPECT_EQ(value->GetParent(), nullptr);
    EXPECT_EQ(value->GetValue().ToHexString(), "01 02 03 04");
}

// A description that is no whole number of words is skipped; the entry
// still ends where its length says.
TEST(LdpLearnedLabelSet, FecBodiesOfEveryLength)
{
    const struct {
        uint16_t length;
        std::string extra;
        const char* description;
        uint16_t vcType;
        bool cBit;
    } cases[] = {
        {64, "", "", 0x0005, false},
        {66, "ab", "", 0x8005, true},
        {68, "abcd", "abcd", 0x0005, false},
        {72, std::string("ab\0\0xyzw", 8), "ab", 0x0005, false},
    };
    for (const auto& c : cases) {
        Answer a(1, 2, 0, 2, 0);
        a.Entry(3, 0, c.length, 10).Fec128Body(c.vcType, 2).Text(c.extra);
        // A marker behind the body under test: label 11 is found only if the reader has stepped
        // over exactly the stated length, even with the 66 bytes whose description is skipped.
        a.Entry(1, 8, 4, 11).Put32(0x0A000000);
        ELDPLearnedLabelSet set;
        EXPECT_EQ(ReadAnswer(set, a), 2u) << c.length;
        ASSERT_EQ(set.GetLabels().size(), 2u);
        const auto* pw = dynamic_cast<const ELDPLearnedLabelMartini*>(set.GetLabels()[0].get());
        EXPECT_EQ(pw->GetDescription(), c.description) << c.length;
        // The top bit of the type word moves to the C bit: 0x8005 gives type 5 with the bit set.
        EXPECT_EQ(pw->GetVcType(), c.vcType & 0x7FFF);
        EXPECT_EQ(pw->GetCBit(), c.cBit);
        EXPECT_EQ(pw->GetAddress(), Ip("0.0.0.0")) << "family 2 leaves the address";
        EXPECT_EQ(set.GetLabels()[1]->GetLabel(), 11u) << "the next entry where the length says";
    }
}

TEST(LdpLearnedLabelSet, AtmLabelsAreKeptInLabelOrder)
{
    Answer a(1, 3, 0, 3, 0);
    // Arriving as 30, 10, 20, the second goes in front of the first and the third between them.
    for (uint32_t label : {30u, 10u, 20u}) a.Entry(4, 32, 4, label).Put32(0x0A000001);
    ELDPLearnedLabelSet set;
    ReadAnswer(set, a);
    ASSERT_EQ(set.GetLabels().size(), 3u);
    EXPECT_EQ(set.GetLabels()[0]->GetLabel(), 10u);
    EXPECT_EQ(set.GetLabels()[1]->GetLabel(), 20u);
    EXPECT_EQ(set.GetLabels()[2]->GetLabel(), 30u);
    EXPECT_EQ(set.GetCount(3), 3u);
}

// An entry that runs past the data ends the read at the last whole entry:
// the entries before it are kept, the call says the read was cut.
TEST(LdpLearnedLabelSet, AnAnswerCutShortKeepsItsWholeEntries)
{
    // The header announces four entries of 12, 76, 28 and 12 bytes, which with the 52 of the
    // header makes 180.
    Answer a(1, 4, 0, 4, 0);
    a.Entry(1, 8, 4, 1).Put32(0x0A000000);
    a.Entry(3, 0, 68, 2).Fec128Body(5).Text("abcd");
    a.Entry(6, 0, 0, 3).Put32(1).Zeros(3).Put8(1).Put8(1).Put8(0).Put16(4).Put16(0).Put16(4).Put32(9);
    a.Entry(1, 8, 4, 4).Put32(0x0B000000);
    const size_t full = a.Size();
    const struct {
        size_t cut;
        // A cut of 12 removes exactly the last entry and 13 reaches into the third. 45 leaves 135
        // bytes, so the second entry is incomplete and one remains. 127 leaves one byte of the
        // first entry, and 129 breaks the header itself.
        unsigned entries;
    } cases[] = {{0, 4}, {1, 3}, {12, 3}, {13, 2}, {40, 2}, {full - 52 - 12 - 72 + 1, 1}, {full - 52 - 1, 0},
                 {full - 51, 0}, {full, 0}};
    for (const auto& c : cases) {
        ELDPLearnedLabelSet set;
        // Starts as true, so the call has to write false into it when the answer is cut.
        bool whole = true;
        EXPECT_EQ(ReadAnswer(set, a, &whole, c.cut), c.entries) << "cut " << c.cut;
        // With a cut of 12 the data ends cleanly between two entries, yet the read is not whole,
        // because the header promised four.
        EXPECT_EQ(whole, c.entries == 4) << "cut " << c.cut;
        EXPECT_EQ(set.GetLabels().size(), c.entries);
    }
}

TEST(LdpLearnedLabelSet, AddAllLeavesNullSlotsAndClearEmpties)
{
    Answer a(0x0A0000AA, 2, 0, 2, 0);
    a.Entry(1, 8, 4, 1).Put32(0x0A000000).Entry(1, 16, 4, 2).Put32(0x0A010000);
    ELDPLearnedLabelSet set;
    ReadAnswer(set, a);
    EXPECT_TRUE(set.IsComplete());
    ELDPLearnedLabelFromIf labels;
    // The records move to the collection under the answer's second address, and null pointers stay
    // behind. Code that walks the set afterwards has to expect them.
    EXPECT_EQ(labels.AddAll(set), 2u);
    EXPECT_EQ(set.GetLabels().size(), 2u);
    EXPECT_EQ(set.GetLabels()[0], nullptr);
    EXPECT_TRUE(set.IsComplete()) << "the slots still count";
    EXPECT_EQ(labels.GetTotalCount(), 2u);
    EXPECT_EQ(labels.GetIPv4At(0x0A0000AA, 1)->GetLabel(), 2u);
    // Clear removes the empty slots and sets the counts and the header's total back to 0.
    set.Clear();
    EXPECT_TRUE(set.GetLabels().empty());
    EXPECT_EQ(set.GetCount(0), 0u);
    EXPECT_EQ(set.GetTotalCount(), 0u);
}

TEST(LdpLearnedLabels, OrderAndEquality)
{
    ELDPLearnedLabelIPv4 ipv4;
    ipv4.Set(8, 0x0A000000, 1, 900);
    ELDPLearnedLabelIPv4Atm atm;
    atm.Set(8, 0x0A000000, 1, 100);
    // The label space is compared first, then the kind, and both before the label: 900 sorts ahead
    // of 100 here because kind 1 precedes kind 4.
    EXPECT_TRUE(ipv4 < atm) << "kind 1 before kind 4 in a label space";
    EXPECT_FALSE(atm < ipv4);
    ELDPLearnedLabelIPv4Atm lowerSpace;
    // Space 0 puts it first although its kind and its label are the higher ones.
    lowerSpace.Set(8, 0, 0, 999);
    EXPECT_TRUE(lowerSpace < ipv4);

    ELDPLearnedLabelIPv4 other = ipv4;
    EXPECT_TRUE(other.IsEqual(&ipv4));
    EXPECT_FALSE(other.IsEqual(nullptr));
    // The FEC and the prefix length agree, but a record of another class is never equal.
    EXPECT_FALSE(other.IsEqual(&atm));
    // Same kind and space, so the higher FEC decides the order as well as the equality.
    other.SetFec(0x0B000000);
    EXPECT_FALSE(other.IsEqual(&ipv4));
    EXPECT_TRUE(ipv4 < other);

    EMulticastLDPLearnedLabelIPv4 m1 = MulticastLabelFields();
    EMulticastLDPLearnedLabelIPv4 m2 = MulticastLabelFields();
    m2.GetOpaqueValues().Clear();
    // Neither is less than the other, so an ordered container would treat the two as the same key.
    EXPECT_FALSE(m1 < m2);
    EXPECT_FALSE(m2 < m1);
    EXPECT_TRUE(m1.IsEqual(&m2)) << "the opaque values do not count";

    ELDPLearnedLabelMartini p1 = MartiniLabelFields();
    ELDPLearnedLabelMartini p2 = MartiniLabelFields();
    // The group ID counts for equality but not for the order, so two pseudowire records can be
    // equivalent in a sort and still not equal.
    p2.SetGroupId(99);
    EXPECT_FALSE(p1 < p2);
    EXPECT_FALSE(p2 < p1);
    EXPECT_FALSE(p1.IsEqual(&p2));

    ELDPLearnedLabelIPv4Atm top;
    top.SetLabel(0xFFFFFFFF);
    // The upper half is 65535, but the VPI is cut to its low 12 bits, 4095; the VCI keeps all 16.
    EXPECT_EQ(top.GetLabelText(), "4095/65535");
    EXPECT_EQ(top.GetVpi(), 4095u);
}

TEST(LdpLearnedLabels, ResetEmptiesEveryField)
{
    ELDPLearnedLabelMartini pw = MartiniLabelFields();
    pw.Reset();
    // Every field was filled beforehand, so an archived one that Reset misses makes the text
    // differ from that of a new record.
    EXPECT_EQ(Bytes(pw), Bytes(ELDPLearnedLabelMartini()));
    EMulticastLDPLearnedLabelIPv4 m = MulticastLabelFields();
    m.Reset();
    EXPECT_EQ(Bytes(m), Bytes(EMulticastLDPLearnedLabelIPv4()));
    ELDPLearnedLabelIPv4 v = IPv4LabelFields();
    v.Reset();
    EXPECT_EQ(Bytes(v), "0 0 0 0 ");
}

TEST(LdpLearnedLabelFromIf, EveryClassReadsBackFromTheArchive)
{
    ELDPLearnedLabelFromIf labels;
    // The pointer is of the base class because Add takes it by reference, moves the record out and
    // leaves null behind; the same variable can then be filled again.
    std::unique_ptr<ELDPLearnedLabelBase> r = std::make_unique<ELDPLearnedLabelIPv4>(IPv4LabelFields());
    labels.Add(5, r);
    EXPECT_EQ(r, nullptr);
    r = std::make_unique<ELDPLearnedLabelMartini>(MartiniLabelFields());
    labels.Add(5, r);
    r = std::make_unique<ELDPLearnedLabelIPv4Atm>();
    labels.Add(2, r);
    r = std::make_unique<EMulticastLDPLearnedLabelIPv4>(MulticastLabelFields());
    labels.Add(2, r);
    labels.Add(2, r);  // null: nothing
    const std::string bytes = Bytes(labels);
    // The text begins with two lists, then key 2, two records and kind 4. Key 5 was added first
    // but comes second, as the keys are sorted.
    EXPECT_EQ(bytes.substr(0, 8), "2 2 2 4 ") << "keys in order, then the first list's count and first kind";
    ELDPLearnedLabelFromIf read;
    Read(read, bytes);
    // Writing the read collection again must give the same text, which covers every archived field
    // of the four classes.
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_NE(read.GetIPv4AtmAt(2, 0), nullptr);
    EXPECT_NE(read.GetMulticastAt(2, 1), nullptr);
    EXPECT_NE(read.GetIPv4At(5, 0), nullptr);
    EXPECT_NE(read.GetMartiniAt(5, 1), nullptr);
    // The typed look-ups check the class, so a wrong kind, an index past the end and an unknown
    // key all give null and need no check beforehand.
    EXPECT_EQ(read.GetMartiniAt(5, 0), nullptr) << "another class";
    EXPECT_EQ(read.GetAt(5, 2), nullptr);
    EXPECT_EQ(read.GetAt(6, 0), nullptr);
    EXPECT_NE(read.GetIPv4At(2, 0), nullptr) << "an ATM record is an IPv4 record";
    EXPECT_EQ(read.GetTotalCount(), 4u);

    // Reading again adds keys and replaces those named again.
    Read(read, "1 9 0 ");
    EXPECT_EQ(read.GetTotalCount(), 4u);
    EXPECT_NE(read.FindList(9), nullptr);
    // The empty list replaces the two records under key 5, so 4 becomes 2; the lists under other
    // keys remain.
    Read(read, "1 5 0 ");
    EXPECT_EQ(read.GetTotalCount(), 2u);
    // A negative count reads no lists and is not treated as an error.
    Read(read, "-3 ");
    EXPECT_EQ(read.GetTotalCount(), 2u);
}

TEST(LdpLearnedLabelFromIf, ReadListMakesARecordOfEveryKind)
{
    // Indexed by kind, each slot holds the text of a new record of that kind. The empty slots are
    // for numbers that have no class of their own and are not used as "made" below.
    const std::string form[] = {"", Bytes(ELDPLearnedLabelIPv4()), "", Bytes(ELDPLearnedLabelMartini()),
                                Bytes(ELDPLearnedLabelIPv4Atm()), "", Bytes(EMulticastLDPLearnedLabelIPv4())};
    const struct {
        int kind;
        uint32_t made;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {6, 6}, {7, 1}, {-1, 1}};
    for (const auto& c : cases) {
        ELDPLearnedLabelFromIf labels;
        ELDPLearnedLabelFromIf::RecordList list;
        EmProto_EArchive ar = TestReader("1 " + std::to_string(c.kind) + " " + form[c.made]);
        labels.ReadList(ar, list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->GetKind(), c.made) << c.kind;
        // Nothing is left over, so the record made consumed the layout that belongs to its class.
        EXPECT_EQ(ar.Remaining(), 0u) << c.kind;
    }
}

// A count from outside that cannot fit in what is left of the archive is
// refused before anything is made.
TEST(LdpLearnedLabelFromIf, CountsAreBoundedByTheArchive)
{
    ELDPLearnedLabelFromIf labels;
    // First the number of lists is too large, then the number of records in list 4. The error
    // names the function that refused, which shows that each level checks its own count.
    EXPECT_EQ(SerializeErrorOf([&] { Read(labels, "2000000000 1 "); }), "ELDPLearnedLabelFromIf::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { Read(labels, "1 4 2000000000 "); }), "ELDPLearnedLabelFromIf::ReadList");
}

TEST(LdpLearnedLabelFromIf, TheLongestMatch)
{
    ELDPLearnedLabelFromIf labels;
    // The matches are spread over three keys, so the search has to compare across all lists.
    // Labels 3 and 4 share one prefix to show which of two equal matches wins.
    const struct {
        uint32_t key;
        uint8_t length;
        uint32_t fec;
        uint32_t label;
    } records[] = {
        {1, 0, 0, 1},  {1, 8, 0x0A000000, 2}, {2, 16, 0x0A010000, 3}, {2, 16, 0x0A010000, 4},
        {3, 32, 0x0A020304, 5},
    };
    for (const auto& r : records) {
        std::unique_ptr<ELDPLearnedLabelBase> record = std::make_unique<ELDPLearnedLabelIPv4>();
        // Set with a prefix length and FEC belongs to the IPv4 record, while Add needs the base
        // pointer, hence the cast.
        static_cast<ELDPLearnedLabelIPv4&>(*record).Set(r.length, r.fec, 0, r.label);
        labels.Add(r.key, record);
    }
    std::unique_ptr<ELDPLearnedLabelBase> pw = std::make_unique<ELDPLearnedLabelMartini>();
    // Key 0 sorts first, so the search meets a record without a prefix before the others and has
    // to pass over it.
    labels.Add(0, pw);
    const struct {
        uint32_t address;
        // 0x0A010203 fits the /8 and both /16 records; the longer length wins and the earlier
        // record is kept, giving 3. 0x0A020305 misses the /32 by one and falls back to 2.
        // 0x0B000000 gets none, as the record of length 0 does not serve as a default.
        uint32_t label;  // 0: none
    } cases[] = {{0x0A010203, 3}, {0x0A020001, 2}, {0x0A020304, 5}, {0x0A020305, 2}, {0x0B000000, 0}};
    for (const auto& c : cases) {
        const ELDPLearnedLabelIPv4* found = labels.FindLongestMatch(c.address);
        // No record here has label 0, so 0 can stand for a null result.
        EXPECT_EQ(found != nullptr ? found->GetLabel() : 0u, c.label) << std::hex << c.address;
    }
}
