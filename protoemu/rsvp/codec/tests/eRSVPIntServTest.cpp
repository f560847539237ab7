// IntServ data (RFC 2210): what the parameter and data-block decoders make
// of each kind of input and how many bytes they take, the block's
// parameter operations and text, and the FLOWSPEC, SENDER_TSPEC and ADSPEC
// objects that carry the blocks: which object a received body gives, and
// what their copies, slots and accessors do.
#include <gtest/gtest.h>

#include "eRSVPIntServ.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHopStyle.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace EIntServ;
using namespace rsvptest;

namespace {

// One input for the parameter decoder with its expected result. A row whose number is -1 expects
// no object, and its text is not looked at.
struct ParameterCase {
    const char* what;
    const char* bytes;
    int number;  // of the parameter made, -1 for none
    uint32_t consumed;
    const char* text;
};

// The consumed counts follow three outcomes: 0 when not even a header is there, 4 when the header
// is read but the parameter refused, and otherwise 4 plus 4 for each word of the stated length.
// The RSpec states 2 words, giving 4 + 8 = 12; the token bucket states 5, giving 24. A known
// number with the wrong length still yields an object, with zero values, and its stated length is
// what gets skipped.
const ParameterCase kParameterCases[] = {
    {"fewer than 4 bytes for the header", "7F 00 00", -1, 0, ""},
    {"length beyond the bytes left", "04 00 00 02 00 00 00 01", -1, 4, ""},
    {"number not in the table", "63 00 00 01 00 00 00 01", -1, 4, ""},
    {"known number, wrong length: zero values, passed over whole", "7F 00 00 01 00 00 00 05", 127, 8,
     "TokenBucketRate: 0, TokenBucketSize: 0, PeakDataRate: 0, MinimumPolicedUnit: 0, MaximumPacketSize: 0"},
    {"hop count: the high half ignored", "04 00 00 01 00 07 00 03", 4, 8, "Hops: 3"},
    {"path MTU", "0A 00 00 01 FF FF 05 DC", 10, 8, "MTU: 1500"},
    {"bandwidth, a fraction shown whole", "06 00 00 01 40 20 00 00", 6, 8, "bandwith: 2"},
    {"latency, signed", "08 00 00 01 FF FF FF FF", 8, 8, "Latency: -1"},
    {"Ctot", "85 00 00 01 00 00 00 0B", 133, 8, "Ctot: 11"},
    {"Dtot", "86 00 00 01 00 00 00 0C", 134, 8, "Dtot: 12"},
    {"Csum", "87 00 00 01 00 00 00 0D", 135, 8, "Csum: 13"},
    {"Dsum", "88 00 00 01 00 00 00 0E", 136, 8, "Dsum: 14"},
    {"RSpec", "82 00 00 02 43 FA 00 00 FF FF FF F6", 130, 12, "Rate: 500, Slack Term: -10"},
    {"token bucket", "7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC", 127, 24,
     "TokenBucketRate: 1000, TokenBucketSize: 2000, PeakDataRate: 3000, MinimumPolicedUnit: 20, "
     "MaximumPacketSize: 1500"},
};

// One input for the block decoder. A missing header is the case without a block; a block that
// breaks off later is still made and keeps the parameters read up to there, so made and numbers
// have to be read together.
struct BlockCase {
    const char* what;
    const char* bytes;
    bool made;
    std::vector<int> numbers;  // of the parameters, in order
    uint32_t consumed;
};

// Consumed counts stop where reading stopped. In the refused-parameter row that is 4 for the block
// header, 8 for the hop count and 4 for the refused header, 16 in all. In the row whose last
// parameter runs past the block, the block states 1 word, yet the parameter that starts inside it
// is read whole: 4 + 8 = 12.
const BlockCase kBlockCases[] = {
    {"fewer than 4 bytes for the header", "05 00 00", false, {}, 0},
    {"length beyond the bytes left", "05 80 00 02 04 00 00 01", true, {}, 4},
    {"well-formed", "01 00 00 04 04 00 00 01 00 00 00 03 0A 00 00 01 00 00 05 DC", true, {4, 10}, 20},
    {"a parameter refused: the ones before it, up to its header", "01 00 00 04 04 00 00 01 00 00 00 03 63 00 00 01 00 00 00 00",
     true, {4}, 16},
    {"a parameter of the wrong length inside the block is passed over",
     "05 00 00 04 7F 00 00 01 00 00 00 00 04 00 00 01 00 00 00 09", true, {127, 4}, 20},
    {"one of the wrong length reaching past the block: its header only", "05 00 00 01 7F 00 00 02 00 00 00 00 00 00 00 00",
     true, {127}, 8},
    {"the last parameter runs past the block's length", "01 00 00 01 04 00 00 01 00 00 00 03", true, {4}, 12},
    {"no parameters", "02 00 00 00", true, {}, 4},
};

// Lists the parameter numbers in stored order, duplicates included, so a comparison checks order
// and count as well as presence.
std::vector<int> NumbersOf(const DataBlock& block)
{
    std::vector<int> out;
    for (const auto& p : block.GetParameters()) out.push_back(p->GetParameterNumber());
    return out;
}

EmProto_EBlob EncodedBlock(const DataBlock& block)
{
    EmProto_EBlob blob;
    // The room is set to the block's own computed length beforehand, and the check on Encode's
    // result then ties GetLength to the bytes written.
    blob.SetCapacity(block.GetLength(), false);
    // This check is non-fatal because a fatal one cannot be used in a function that returns a
    // value.
    EXPECT_EQ(block.Encode(blob, 0), block.GetLength());
    return blob;
}

}  // namespace

TEST(RSVPIntServ, ParameterDecodingOutcomes)
{
    for (const ParameterCase& c : kParameterCases) {
        SCOPED_TRACE(c.what);
        const EmProto_EBlob bytes = Bytes(c.bytes);
        std::unique_ptr<Parameter> p;
        EXPECT_EQ(DecodeParameter(bytes, 0, p), c.consumed);
        // For a refused parameter the output pointer must stay empty, and the row ends here
        // because the checks below dereference it.
        if (c.number < 0) {
            EXPECT_FALSE(p);
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetParameterNumber(), c.number);
        EXPECT_EQ(p->ToString(), c.text);
    }
}

TEST(RSVPIntServ, ParametersKeepTheirFlagsAndEncodeBack)
{
    const EmProto_EBlob bytes = Bytes("82 5A 00 02 43 FA 00 00 00 00 00 0A");
    std::unique_ptr<Parameter> p;
    ASSERT_EQ(DecodeParameter(bytes, 0, p), 12u);
    // The flags byte is 0x5A = 0101 1010, so bit 0x02 is set and bit 0x01 is not.
    EXPECT_TRUE(p->IsFlagSet(0x02));
    EXPECT_FALSE(p->IsFlagSet(0x01));
    EXPECT_EQ(p->GetName(), "Guaranteed Service RSpec");
    EXPECT_EQ(Hex(Encoded(*p)), Hex(bytes));
    // Clearing 0x5A removes its four set bits at once, leaving 0; setting 0x01 then gives the
    // second byte 01 while the number, length and values stay as they were.
    p->ClearFlag(0x5A);
    p->SetFlag(0x01);
    EXPECT_EQ(Hex(Encoded(*p)), "82 01 00 02 43 FA 00 00 00 00 00 0A");
}

TEST(RSVPIntServ, BlockDecodingOutcomes)
{
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<DataBlock> block;
        EXPECT_EQ(DataBlock::Decode(Bytes(c.bytes), 0, block), c.consumed);
        // Fatal on a mismatch; the test below then keeps the rows that expect no block from
        // dereferencing an empty pointer.
        ASSERT_EQ(static_cast<bool>(block), c.made);
        if (block) {
            EXPECT_EQ(NumbersOf(*block), c.numbers);
        }
    }
}

// A block read into one that already holds parameters (of the same
// numbers, flags set, other values and lengths, or more of them) comes out
// as a block read afresh: nothing of the parameters held stays.
TEST(RSVPIntServ, ABlockReadOverHeldParametersIsAsReadAfresh)
{
    // What the block holds beforehand: no parameters, then numbers 4, 10 and 127, then 127, 4 and
    // 130. An incoming number thus meets the same number at its own position, at another position,
    // or not at all, with flags and values that would show if they stayed.
    const char* const kHeld[] = {
        "05 00 00 00",
        "01 FF 00 0A 04 FF 00 01 00 00 00 09 0A 5A 00 01 00 00 23 28 7F 5A 00 05 3F 80 00 00 40 00 00 00 40 40 00 00 "
        "00 00 00 07 00 00 00 08",
        "05 00 00 0B 7F A5 00 05 3F 80 00 00 40 00 00 00 40 40 00 00 00 00 00 07 00 00 00 08 04 01 00 01 00 00 00 02 "
        "82 80 00 02 3F 80 00 00 00 00 00 01",
    };
    for (const BlockCase& c : kBlockCases) {
        // A row that makes no block leaves nothing to compare a second read against.
        if (!c.made) continue;
        SCOPED_TRACE(c.what);
        const EmProto_EBlob bytes = Bytes(c.bytes);
        std::unique_ptr<DataBlock> fresh;
        ASSERT_EQ(DataBlock::Decode(bytes, 0, fresh), c.consumed);
        for (const char* held : kHeld) {
            SCOPED_TRACE(held);
            std::unique_ptr<DataBlock> block;
            ASSERT_NE(DataBlock::Decode(Bytes(held), 0, block), 0u);
            // The included mark is not part of the received bytes, so it is cleared by hand here;
            // reading again has to bring it back to what a fresh block has, which the loop below
            // compares.
            for (const auto& p : block->GetParameters()) p->SetIncluded(false);
            EXPECT_EQ(block->DecodeFrom(bytes, 0), c.consumed);
            EXPECT_EQ(NumbersOf(*block), c.numbers);
            EXPECT_EQ(Hex(EncodedBlock(*block)), Hex(EncodedBlock(*fresh)));
            EXPECT_EQ(block->ToString(), fresh->ToString());
            ASSERT_EQ(block->GetParameters().size(), fresh->GetParameters().size());
            for (std::size_t n = 0; n < fresh->GetParameters().size(); ++n) {
                const Parameter& got = *block->GetParameters()[n];
                const Parameter& want = *fresh->GetParameters()[n];
                // The class has to match too: an object held for one parameter number must not be
                // reused for a different number just because it sits at the same position.
                EXPECT_EQ(typeid(got), typeid(want));
                EXPECT_EQ(got.GetFlags(), want.GetFlags());
                EXPECT_EQ(got.GetWords(), want.GetWords());
                EXPECT_EQ(got.IsIncluded(), want.IsIncluded());
                EXPECT_EQ(got.ToString(), want.ToString());
            }
        }
    }
}

TEST(RSVPIntServ, BlockHeaderAndBreakBit)
{
    DataBlock block(kServiceControlledLoad);
    EXPECT_EQ(Hex(EncodedBlock(block)), "05 00 00 00");
    // The break bit is the top bit of the block's second byte, so the header changes from 05 00 00
    // 00 to 05 80 00 00 and the length is unaffected.
    block.SetBreakBit(true);
    const EmProto_EBlob bytes = EncodedBlock(block);
    EXPECT_EQ(Hex(bytes), "05 80 00 00");
    std::unique_ptr<DataBlock> back;
    ASSERT_EQ(DataBlock::Decode(bytes, 0, back), 4u);
    EXPECT_TRUE(back->GetBreakBit());
    EXPECT_EQ(back->GetServiceNumber(), kServiceControlledLoad);
    EXPECT_EQ(back->ToString(), "Service Type: ControlledLoad, Break bit: 1");
    // A service number without a text of its own is shown as the plain number.
    EXPECT_EQ(DataBlock(3).ToString(), "Service Type: 3, Break bit: 0");
}

TEST(RSVPIntServ, SettersKeepOneParameterPerNumberInFirstSetOrder)
{
    DataBlock block(kServiceGeneral);
    block.SetNumberOfISHops(2);
    block.SetComposedPathMTU(1500);
    // Setting the hop count again updates the parameter already held, so it keeps its place in
    // front of the MTU instead of being added behind it.
    block.SetNumberOfISHops(5);
    EXPECT_EQ(NumbersOf(block), (std::vector<int>{4, 10}));
    EXPECT_EQ(block.GetNumberOfISHops(), 5);
    EXPECT_EQ(block.GetComposedPathMTU(), 1500);
    // A getter for a parameter the block does not hold gives 0 and does not add the parameter.
    EXPECT_EQ(block.GetCtot(), 0u);
    EIEEFloat bandwidth = Float(7);
    // With no bandwidth parameter present, the caller's 7 is overwritten with a default value. The
    // token bucket getters of the flowspecs differ: they leave the caller's value alone.
    block.GetAvailablePathBW(bandwidth);
    EXPECT_EQ(bandwidth, EIEEFloat());

    block.SetAvailablePathBW(Float(10));
    block.SetAvailablePathBW(Float(20));
    // Unlike the setters, AddParameter does not look for the same number, so the block now holds
    // two parameters of number 6. Removing that number takes out one of them, which is why a 6 is
    // still in the list below.
    block.AddParameter(std::make_unique<AvailablePathBW>());
    block.RemoveParameter(kParamAvailablePathBW);
    EXPECT_EQ(NumbersOf(block), (std::vector<int>{4, 10, 6}));
    // Number 0 acts as a wildcard here and empties the whole block.
    block.RemoveParameter(0);
    EXPECT_TRUE(block.GetParameters().empty());
}

TEST(RSVPIntServ, ABlockCopyClonesItsParameters)
{
    DataBlock first(kServiceGuaranteed);
    first.SetCtot(1);
    DataBlock copy = first;
    // Changing the copy must not reach the original, so the parameters themselves are duplicated
    // and not just the pointers to them.
    copy.SetCtot(2);
    EXPECT_EQ(first.GetCtot(), 1u);
    EXPECT_EQ(copy.GetCtot(), 2u);
    // Self-assignment must not clear the parameters before they are cloned from the same object.
    copy = copy;
    EXPECT_EQ(copy.GetCtot(), 2u);
}

TEST(RSVPIntServ, ParametersCopyOnlyFromTheirOwnClass)
{
    NumberOfISHops hops;
    hops.SetHops(4);
    ComposedPathMTU mtu;
    mtu.SetMTU(9000);
    // A source of another class is refused by the return value, without a crash, and the target
    // keeps its 9000; a null source is treated the same way.
    EXPECT_FALSE(mtu.CopyFrom(&hops));
    EXPECT_FALSE(mtu.CopyFrom(nullptr));
    EXPECT_EQ(mtu.GetMTU(), 9000);
    NumberOfISHops other;
    EXPECT_TRUE(other.CopyFrom(&hops));
    EXPECT_EQ(other.GetHops(), 4);
}

TEST(RSVPIntServ, MessageOfSeveralBlocks)
{
    DataBlockList blocks{DataBlock(kServiceGeneral), DataBlock(kServiceControlledLoad)};
    blocks[0].SetNumberOfISHops(1);
    EmProto_EBlob blob;
    // The size is 4 for the message header, 4 + 8 for the first block with its hop count and 4 for
    // the empty second block, 20 in all. The message header itself states 4 words, the 16 bytes
    // behind it.
    blob.SetCapacity(20, false);
    EXPECT_EQ(EncodeMessage(blob, 0, blocks), 20u);
    EXPECT_EQ(Hex(blob), "00 00 00 04 01 00 00 02 04 00 00 01 00 00 00 01 05 00 00 00");
}

namespace {

// One body for the object decoder. The stated length is kept apart from the bytes, so that a row
// can claim more than it supplies.
struct IntServObjectCase {
    const char* what;
    uint8_t classNum;
    const char* body;       // behind the RSVP object header
    uint32_t bodyLength;    // as the object header says
    const char* made;       // GetName, "" for none
    uint32_t consumed;
};

// Nothing is consumed when the message header is incomplete, 4 bytes when the header is read but
// the object refused, and the whole body when an object is made. A SENDER_TSPEC is made from a
// message of 7 words; a FLOWSPEC is accepted at 7 words for controlled load and at 10 for
// guaranteed service, so 8 is refused for both classes.
const IntServObjectCase kIntServObjectCases[] = {
    {"fewer than 4 bytes for the message header", kClassSenderTSpec, "00 00 00", 3, "", 0},
    {"version not 0", kClassFlowSpec, "10 00 00 07", 4, "", 4},
    {"SENDER_TSPEC of length 8", kClassSenderTSpec, "00 00 00 08", 4, "", 4},
    {"FLOWSPEC of length 8", kClassFlowSpec, "00 00 00 08", 4, "", 4},
    {"FLOWSPEC of length 7 holding a block of 0 words", kClassFlowSpec, "00 00 00 07 05 00 00 00", 8, "", 4},
    {"FLOWSPEC of length 10 holding a block of 0 words", kClassFlowSpec, "00 00 00 0A 02 00 00 00", 8, "", 4},
    {"the object's length reaches past the data", kClassAdSpec, "00 00 00 03 01 80 00 00", 16, "", 4},
    {"well-formed SENDER_TSPEC", kClassSenderTSpec,
     "00 00 00 07 01 00 00 06 7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC", 32,
     "IntServ Sender TSpec", 32},
    {"well-formed controlled-load FLOWSPEC", kClassFlowSpec,
     "00 00 00 07 05 00 00 06 7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC", 32,
     "Controlled Load Flow Spec", 32},
    {"well-formed ADSPEC of one block", kClassAdSpec, "00 00 00 03 01 80 00 02 04 00 00 01 00 00 00 02", 16,
     "IntServ AdSpec", 16},
};

}  // namespace

TEST(RSVPIntServ, IntServObjectOutcomes)
{
    for (const IntServObjectCase& c : kIntServObjectCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Object> out;
        EXPECT_EQ(DecodeIntServObject(Bytes(c.body), 0, c.classNum, c.bodyLength, out), c.consumed);
        EXPECT_EQ(out ? out->GetName() : "", c.made);
    }
}

TEST(RSVPIntServ, TheBlocksOfAnAdSpecAsReceived)
{
    // The message states 4 words: the general block is its header alone, 1 word, and the
    // controlled-load block is a header and a 2-word hop count, 3 words.
    Decoded two = DecodeOne(Bytes("00 18 0D 02 00 00 00 04 01 00 00 00 05 00 00 02 04 00 00 01 00 00 00 02"));
    auto* adspec = As<ObjAdSpec>(two.object);
    ASSERT_TRUE(adspec);
    ASSERT_EQ(adspec->GetBlocks().size(), 2u);
    EXPECT_EQ(adspec->GetBlocks()[0].GetServiceNumber(), kServiceGeneral);
    EXPECT_EQ(adspec->GetBlocks()[1].GetNumberOfISHops(), 2);
    DataBlock fragment;
    // The fragment getters report by their result whether a block of that service is held, and
    // here only the general one is.
    EXPECT_FALSE(adspec->GetGuaranteedFragment(fragment));
    EXPECT_TRUE(adspec->GetGeneralFragment(fragment));
    // No service-2 block to replace: nothing changes.
    DataBlock guaranteed(kServiceGuaranteed);
    guaranteed.SetCtot(9);
    // The setter replaces an existing block of the service and does not add one, so the count
    // stays at 2 and the getter still reports none.
    adspec->SetGuaranteedFragment(guaranteed);
    EXPECT_EQ(adspec->GetBlocks().size(), 2u);
    EXPECT_FALSE(adspec->GetGuaranteedFragment(fragment));

    // A message length of 0 is valid for an ADSPEC: the object is made and holds no blocks, not
    // the ones a new object starts with.
    Decoded none = DecodeOne(Bytes("00 08 0D 02 00 00 00 00"));
    ASSERT_TRUE(As<ObjAdSpec>(none.object));
    EXPECT_TRUE(As<ObjAdSpec>(none.object)->GetBlocks().empty());
}

// An ADSPEC read into one that holds blocks already (the three it is made
// with, more of them with parameters, none) holds what a new one reads.
TEST(RSVPIntServ, AnAdSpecReadOverHeldBlocksIsAsReadAfresh)
{
    // Two blocks, no blocks, and four blocks of which the first two carry parameters. Each text
    // serves both as the held content and as the one read over it, so the list has to grow, shrink
    // and stay the same size.
    const char* const kObjects[] = {
        "00 18 0D 02 00 00 00 04 01 00 00 00 05 00 00 02 04 00 00 01 00 00 00 02",
        "00 08 0D 02 00 00 00 00",
        "00 28 0D 02 00 00 00 08 01 80 00 02 04 00 00 01 00 00 00 05 02 00 00 02 85 00 00 01 00 00 00 07 "
        "05 80 00 00 07 00 00 00",
    };
    // Placing only names the class and the fill function; the object comes from the caller. The
    // class is checked before the fill, since the function expects an object of that class. A
    // failed check leaves this lambda, not the test around it.
    const auto readInto = [](const EmProto_EBlob& bytes, ObjAdSpec& into) {
        const IndexRecord record = WholeObjectRecord(bytes);
        const ObjectPlacement place = Object::PlaceIndexed(bytes, record);
        ASSERT_TRUE(place.type != nullptr && *place.type == typeid(ObjAdSpec));
        place.fill(bytes, record.offset, record.cType, record.length, into, nullptr);
    };
    for (const char* object : kObjects) {
        SCOPED_TRACE(object);
        const EmProto_EBlob bytes = Bytes(object);
        ObjAdSpec fresh;
        readInto(bytes, fresh);
        for (const char* held : kObjects) {
            SCOPED_TRACE(held);
            ObjAdSpec adspec;
            // This first read replaces the blocks the object is made with by the held ones; the
            // second read is the one under test.
            readInto(Bytes(held), adspec);
            readInto(bytes, adspec);
            EXPECT_EQ(Hex(Encoded(adspec)), Hex(Encoded(fresh)));
            EXPECT_EQ(adspec.ToString(), fresh.ToString());
            ASSERT_EQ(adspec.GetBlocks().size(), fresh.GetBlocks().size());
            for (std::size_t n = 0; n < fresh.GetBlocks().size(); ++n) {
                EXPECT_EQ(NumbersOf(adspec.GetBlocks()[n]), NumbersOf(fresh.GetBlocks()[n]));
            }
        }
    }
}

TEST(RSVPIntServ, AnObjectReadsNoBlockPastItsOwnLength)
{
    // A FLOWSPEC of 16 bytes whose block claims 24 bytes of parameters, and
    // an object of 20 bytes behind it: the block is not read past the
    // object, and what the object holds does not read whole, so no object
    // is made of it, by the eager reader or the index reader. Read cut
    // short, it went out again as an IntServ object of 1 word.
    const EmProto_EBlob bytes = Bytes("00 10 09 02 00 00 00 07 05 00 00 06 7F 00 00 05"
                                      " 00 14 FA 01 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04");
    Decoded d = DecodeOne(bytes);
    EXPECT_FALSE(d.object);
    EXPECT_FALSE(DecodeIndexedOne(bytes));
    // A SENDER_TSPEC cut the same way is refused too: no FLOWSPEC can be
    // made from it for a reservation.
    const EmProto_EBlob tspecBytes = Bytes("00 10 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05");
    Decoded t = DecodeOne(tspecBytes);
    EXPECT_FALSE(t.object);
    EXPECT_FALSE(DecodeIndexedOne(tspecBytes));
    // The refused object left a null pointer, and the conversion answers null with null.
    EXPECT_FALSE(ObjFlowSpec::FromSenderTSpec(t.object.get()));
}

namespace {

// A token bucket TSpec of values.
#define TB "7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC"
// A rate of 500 and a slack term of 10 in 12 bytes. Together with the 24-byte token bucket that
// makes 36 bytes, the 9 words that the guaranteed block states.
#define RSPEC "82 00 00 02 43 FA 00 00 00 00 00 0A"

// The input doubles as the expected output, so its spacing and upper-case digits have to match
// what Hex prints.
struct ReceivedIntServCase {
    const char* what;
    const char* in;  // the object received; it goes out again as it came, or is refused
    bool taken;
};

// In the accepted rows the lengths agree at every level. For the plain SENDER_TSPEC the object is
// 0x24 = 36 bytes: 4 of object header, 4 of message header and 28 for the message's 7 words, which
// are the block header and the 6 words it states. The refused rows break one of these agreements
// or hold a parameter that does not read. The parameters need not be a token bucket: hop count,
// MTU and bandwidth take 2 words each and also fill 6.
const ReceivedIntServCase kReceivedIntServCases[] = {
    {"a SENDER_TSPEC as it should be", "00 24 0C 02 00 00 00 07 01 00 00 06 " TB, true},
    {"a controlled-load FLOWSPEC as it should be", "00 24 09 02 00 00 00 07 05 00 00 06 " TB, true},
    {"a guaranteed FLOWSPEC as it should be", "00 30 09 02 00 00 00 0A 02 00 00 09 " TB " " RSPEC, true},
    {"a SENDER_TSPEC of other parameters that fill its block, break bit set",
     "00 24 0C 02 00 00 00 07 01 80 00 06 04 00 00 01 00 00 00 02 0A 00 00 01 00 00 05 DC 06 00 00 01 44 7A 00 00",
     true},
    {"padding behind the block", "00 28 09 02 00 00 00 07 05 00 00 06 " TB " 00 00 00 00", false},
    {"a block of 0 words with the token bucket behind it", "00 24 0C 02 00 00 00 07 01 00 00 00 " TB, false},
    {"a block of 0 words, all the object holds", "00 0C 0C 02 00 00 00 07 01 00 00 00", false},
    {"a block of 0 words under a message length of 1 word", "00 0C 0C 02 00 00 00 01 01 00 00 00", false},
    {"a parameter the reader does not take", "00 24 09 02 00 00 00 07 05 00 00 06 63 00 00 05 "
     "44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC", false},
    {"a token bucket whose length runs past the object", "00 24 09 02 00 00 00 07 05 00 00 06 7F 00 02 05 "
     "00 00 00 14 00 00 05 DC 45 3B 80 00 00 00 00 14 00 00 05 DC", false},
    {"parameters of other lengths that fill the block", "00 24 0C 02 00 00 00 07 01 80 00 06 7F 00 00 01 "
     "00 00 00 01 04 00 00 01 00 00 00 02 0A 00 00 01 00 00 05 DC", false},
    {"a guaranteed FLOWSPEC with a token bucket only", "00 30 09 02 00 00 00 0A 02 00 00 06 " TB
     " 00 00 00 00 00 00 00 00 00 00 00 00", false},
    {"a guaranteed FLOWSPEC whose block claims more than it holds",
     "00 30 09 02 00 00 00 0A 02 00 00 0A " TB " " RSPEC, false},
    {"a FLOWSPEC of two blocks", "00 24 09 02 00 00 00 07 05 00 00 00 05 00 00 05 "
     "44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC", false},
    {"an ADSPEC whose block holds fewer words than its message length", "00 0C 0D 02 00 00 00 02 01 00 00 00",
     false},
    {"an ADSPEC whose block claims more than the object holds", "00 10 0D 02 00 00 00 02 01 00 00 05 04 00 00 01",
     false},
};

#undef TB
#undef RSPEC

}  // namespace

// A received IntServ SENDER_TSPEC, FLOWSPEC or ADSPEC either reads whole
// and goes out again as it came, or is refused: no object is made of it,
// by the eager reader, the index reader or a slot filled in place. The
// FLOWSPEC an egress makes of a received SENDER_TSPEC carries its body.
TEST(RSVPIntServ, AReceivedIntServObjectGoesOutAsItCameOrIsRefused)
{
    for (const ReceivedIntServCase& c : kReceivedIntServCases) {
        SCOPED_TRACE(c.what);
        const EmProto_EBlob in = Bytes(c.in);
        Decoded eager = DecodeOne(in);
        const std::unique_ptr<Object> indexed = DecodeIndexedOne(in);
        const IndexRecord record = WholeObjectRecord(in);
        const ObjectPlacement place = Object::PlaceIndexed(in, record);
        // Placing has to refuse by a null class too; otherwise a slot would be filled from bytes
        // for which the two other readers make no object.
        if (!c.taken) {
            EXPECT_FALSE(eager.object);
            EXPECT_FALSE(indexed);
            EXPECT_EQ(place.type, nullptr);
            continue;
        }
        ASSERT_TRUE(eager.object);
        EXPECT_EQ(Hex(Encoded(*eager.object)), c.in);
        ASSERT_TRUE(indexed);
        EXPECT_EQ(typeid(*indexed), typeid(*eager.object));
        EXPECT_EQ(Hex(Encoded(*indexed)), c.in);

        // The readers must agree on the class as well as the bytes, since the class named here
        // decides which object is built below.
        ASSERT_TRUE(place.type != nullptr && *place.type == typeid(*eager.object));
        // Into a new object of the class, as a slot holds it.
        std::unique_ptr<Object> placed;
        // Fill needs an object of exactly the named class. These three are the ones the accepted
        // rows lead to; an accepted row of another class would need its own line here, or the
        // check below fails.
        if (*place.type == typeid(ObjIntServSenderTSpec)) placed = std::make_unique<ObjIntServSenderTSpec>();
        if (*place.type == typeid(ObjControlledLoadFlowSpec)) placed = std::make_unique<ObjControlledLoadFlowSpec>();
        if (*place.type == typeid(ObjGuaranteedServiceFlowSpec)) {
            placed = std::make_unique<ObjGuaranteedServiceFlowSpec>();
        }
        ASSERT_TRUE(placed);
        place.fill(in, record.offset, record.cType, record.length, *placed, nullptr);
        EXPECT_EQ(Hex(Encoded(*placed)), c.in);

        if (eager.object->GetClass() == kClassSenderTSpec) {
            std::unique_ptr<ObjFlowSpec> reserved = ObjFlowSpec::FromSenderTSpec(eager.object.get());
            ASSERT_TRUE(reserved);
            // The same body as a controlled-load FLOWSPEC: class 9, service 5.
            std::string flowSpec = c.in;
            // Each byte takes three characters in the text, so byte n starts at 3n: the class byte
            // 2 at 6 and the service byte 8 at 24.
            flowSpec.replace(6, 2, "09");
            flowSpec.replace(24, 2, "05");
            EXPECT_EQ(Hex(Encoded(*reserved)), flowSpec);
            // The converted object must itself be acceptable as received input, and be read as a
            // controlled-load FLOWSPEC.
            Decoded read = DecodeOne(Bytes(flowSpec));
            ASSERT_TRUE(As<ObjControlledLoadFlowSpec>(read.object));
        }
    }
}

// A token bucket body read into an object as it is made (one token bucket
// held, which it reads straight into) holds what the general block reader
// leaves in one that holds other parameters: service, break bit, the
// parameter's flags, words and values, and the bytes it goes out as.
TEST(RSVPIntServ, ATokenBucketBodyReadsAsTheBlockReaderReadsIt)
{
    // The second body has the break bit and a parameter flag set, with float words that hold a
    // NaN, the smallest denormal and infinity, so the words must pass through without arithmetic
    // or rounding. The third has the other bits of the break-bit byte set but not the bit itself.
    // The last has 4 bytes behind the block.
    const char* const kBodies[] = {
        "00 00 00 07 01 00 00 06 7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC",
        "00 00 00 07 05 80 00 06 7F 80 00 05 FF FF FF FF 00 00 00 01 7F 80 00 00 FF FF FF FF 80 00 00 00",
        "00 00 00 07 02 7F 00 06 7F 01 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "00 00 00 07 01 00 00 06 7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC"
        " 00 00 00 00",
    };
    const auto fill = [](const EmProto_EBlob& body, Object& into) {
        FillIntServObject(body, 0, 2, body.GetSize(), into, nullptr);
    };
    for (const char* hex : kBodies) {
        SCOPED_TRACE(hex);
        const EmProto_EBlob body = Bytes(hex);
        ObjIntServSenderTSpec fresh;
        fill(body, fresh);
        ObjIntServSenderTSpec general;
        // The two extra parameters join the token bucket the object is made with, so this object
        // no longer holds a token bucket alone and takes the general path.
        general.GetServiceBlock().SetNumberOfISHops(3);
        general.GetServiceBlock().SetComposedPathMTU(1500);
        fill(body, general);
        EXPECT_EQ(Hex(Encoded(fresh)), Hex(Encoded(general)));
        EXPECT_EQ(fresh.ToString(), general.ToString());
        EXPECT_EQ(fresh.GetServiceBlock().GetBreakBit(), general.GetServiceBlock().GetBreakBit());
        ASSERT_EQ(NumbersOf(fresh.GetServiceBlock()), (std::vector<int>{127}));
        ASSERT_EQ(NumbersOf(general.GetServiceBlock()), (std::vector<int>{127}));
        const Parameter& a = *fresh.GetServiceBlock().GetParameters().front();
        const Parameter& b = *general.GetServiceBlock().GetParameters().front();
        EXPECT_EQ(a.GetFlags(), b.GetFlags());
        EXPECT_EQ(a.GetWords(), b.GetWords());
        EXPECT_EQ(a.IsIncluded(), b.IsIncluded());
        // Byte 9 of the body is the parameter's flags: 4 bytes of message header, 4 of block
        // header, then the parameter number at 8.
        EXPECT_EQ(a.GetFlags(), body[9]);
    }
    // A guaranteed flowspec left holding a token bucket only is not read
    // that way: its class is read for 10 words, so it keeps its made body.
    ObjGuaranteedServiceFlowSpec guaranteed;
    guaranteed.GetServiceBlock().RemoveParameter(kParamGuaranteedServiceRSpec);
    fill(Bytes(kBodies[0]), guaranteed);
    // A fill that does not fit the class puts back the body of a new object, so the RSpec removed
    // above is present again.
    EXPECT_EQ(Hex(Encoded(guaranteed)), Hex(Encoded(ObjGuaranteedServiceFlowSpec())));
}

TEST(RSVPIntServ, ASenderTSpecKeepsTheServiceItCameWith)
{
    // The block says service 5, while the other SENDER_TSPECs built here use service 1. It has to
    // stay 5 when encoded and when cloned, or the object would not go out as it came.
    const EmProto_EBlob bytes = Bytes("00 24 0C 02 00 00 00 07 05 00 00 06 7F 00 00 05 44 7A 00 00 44 FA 00 00"
                                      " 45 3B 80 00 00 00 00 14 00 00 05 DC");
    Decoded d = DecodeOne(bytes);
    auto* tspec = As<ObjIntServSenderTSpec>(d.object);
    ASSERT_TRUE(tspec);
    EXPECT_EQ(Hex(Encoded(*tspec)), Hex(bytes));
    std::unique_ptr<ObjIntServSenderTSpec> clone(tspec->Clone());
    EXPECT_EQ(clone->GetServiceBlock().GetServiceNumber(), kServiceControlledLoad);
    EXPECT_EQ(clone->GetMaxPacketSize(), 1500u);
}

TEST(RSVPIntServ, ACoSObjectOfAnotherLengthHasZeroValues)
{
    // The object is 12 bytes long, while one of this class encodes to 8. It is still made, but the
    // values 05 and 05 DC are not taken from it, and only the 4 header bytes count as consumed.
    Decoded d = DecodeOne(Bytes("00 0C 09 03 00 05 05 DC 00 00 00 00"));
    auto* cos = As<ObjCoSFlowSpec>(d.object);
    ASSERT_TRUE(cos);
    EXPECT_EQ(cos->GetCoS(), 0);
    EXPECT_EQ(cos->GetMaximumPacketSize(), 0);
    EXPECT_EQ(d.consumed, 4u);
}

TEST(RSVPIntServ, FlowSpecsFromSenderTSpecs)
{
    ObjGuaranteedServiceFlowSpec guaranteed;
    guaranteed.SetTokenBucketRate(Float(1000));
    // The source may be a flowspec as well. The result is a controlled-load object with service 5,
    // yet it carries over both parameters of the guaranteed one, the RSpec (130) included.
    std::unique_ptr<ObjFlowSpec> fromGuaranteed = ObjFlowSpec::FromSenderTSpec(&guaranteed);
    auto* controlled = dynamic_cast<ObjControlledLoadFlowSpec*>(fromGuaranteed.get());
    ASSERT_TRUE(controlled);
    EXPECT_EQ(typeid(*controlled), typeid(ObjControlledLoadFlowSpec));
    EXPECT_EQ(controlled->GetServiceBlock().GetServiceNumber(), kServiceControlledLoad);
    EXPECT_EQ(NumbersOf(controlled->GetServiceBlock()), (std::vector<int>{127, 130}));

    ObjIntServSenderTSpec tspec;
    tspec.SetMaxPacketSize(9000);
    std::unique_ptr<ObjFlowSpec> fromTSpec = ObjFlowSpec::FromSenderTSpec(&tspec);
    ASSERT_TRUE(fromTSpec);
    EXPECT_EQ(fromTSpec->GetClass(), kClassFlowSpec);
    // The first 12 bytes are 12 x 3 - 1 = 35 characters: the object header, the message header and
    // the block header. They show the new class 9 and service 5.
    EXPECT_EQ(Hex(Encoded(*fromTSpec)).substr(0, 35), "00 24 09 02 00 00 00 07 05 00 00 06");
    EXPECT_EQ(dynamic_cast<ObjControlledLoadFlowSpec&>(*fromTSpec).GetMaxPacketSize(), 9000u);

    ObjCoSSenderTSpec cosTSpec;
    cosTSpec.SetCoS(3);
    std::unique_ptr<ObjFlowSpec> fromCoS = ObjFlowSpec::FromSenderTSpec(&cosTSpec);
    ASSERT_TRUE(fromCoS);
    EXPECT_EQ(typeid(*fromCoS), typeid(ObjCoSFlowSpec));
    EXPECT_EQ(Hex(Encoded(*fromCoS)), "00 08 09 03 00 03 00 00");

    ObjStyle style;
    // An object that carries no traffic description gives no flowspec, and neither does null.
    EXPECT_FALSE(ObjFlowSpec::FromSenderTSpec(&style));
    EXPECT_FALSE(ObjFlowSpec::FromSenderTSpec(nullptr));
}

TEST(RSVPIntServ, TokenBucketAccessorsWithoutATokenBucket)
{
    ObjControlledLoadFlowSpec flowSpec;
    flowSpec.SetMinPolicedUnit(64);
    EXPECT_EQ(flowSpec.GetMinPolicedUnit(), 64u);
    flowSpec.GetServiceBlock().ClearParameters();
    // Without a token bucket there is nowhere to store the rate; the setter does nothing and does
    // not add the parameter.
    flowSpec.SetPeakDataRate(Float(5));
    EXPECT_TRUE(flowSpec.GetServiceBlock().GetParameters().empty());
    EXPECT_EQ(flowSpec.GetMinPolicedUnit(), 0u);
    EIEEFloat peak = Float(9);
    // The caller's 9 stays, so code that reads a rate this way should give the variable a sensible
    // value first.
    flowSpec.GetPeakDataRate(peak);
    EXPECT_EQ(peak, Float(9));
    // Resetting brings the token bucket back: 4 for the object header, 4 for the message header, 4
    // for the block header and 24 for the parameter make 36.
    flowSpec.ResetBody();
    EXPECT_EQ(flowSpec.GetLength(), 36u);
}

TEST(RSVPIntServ, CopiesBetweenFlowSpecKinds)
{
    ObjControlledLoadFlowSpec controlled;
    ObjGuaranteedServiceFlowSpec guaranteed;
    EXPECT_FALSE(controlled.CopyFrom(&guaranteed));
    EXPECT_FALSE(guaranteed.CopyFrom(&controlled));
    // Copying from itself reports success like a copy from another object of the class.
    EXPECT_TRUE(guaranteed.CopyFrom(&guaranteed));
    ObjGuaranteedServiceFlowSpec other;
    other.SetSlackTerm(77);
    EXPECT_TRUE(guaranteed.CopyFrom(&other));
    EXPECT_EQ(guaranteed.GetSlackTerm(), 77u);

    ObjCoSFlowSpec cos;
    ObjCoSSenderTSpec cosTSpec;
    EXPECT_FALSE(cos.CopyFrom(&cosTSpec));
    EXPECT_FALSE(cosTSpec.CopyFrom(&cos));

    ObjAdSpec adspec;
    ObjAdSpec filled;
    // One of the three blocks an ADSPEC is made with is removed, so the count of 2 after the copy
    // shows that the target's own three did not stay.
    filled.GetBlocks().pop_back();
    EXPECT_TRUE(adspec.CopyFrom(&filled));
    EXPECT_EQ(adspec.GetBlocks().size(), 2u);
    EXPECT_FALSE(adspec.CopyFrom(&cos));
    std::unique_ptr<ObjAdSpec> slot;
    // Replace fills an empty slot with a copy of the source and empties a filled slot when given
    // null, so the caller has no separate case for absence.
    ObjAdSpec::Replace(slot, &filled);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetBlocks().size(), 2u);
    ObjAdSpec::Replace(slot, nullptr);
    EXPECT_FALSE(slot);
}

TEST(RSVPIntServ, FlowSpecSlots)
{
    ObjectList list = OwnedList(std::make_unique<ObjStyle>(), std::make_unique<ObjCoSFlowSpec>(),
                                std::make_unique<ObjGuaranteedServiceFlowSpec>());
    std::unique_ptr<ObjFlowSpec> slot;
    // The style object in front is passed over and stays in the list; the first flowspec moves
    // into the slot, taking the list from 3 entries to 2.
    EXPECT_TRUE(ObjFlowSpec::TakeFirst(slot, list));
    EXPECT_EQ(ObjFlowSpec::GetCType(slot.get()), 3);
    EXPECT_EQ(list.size(), 2u);
    // The slot still holds the CoS flowspec here, and taking the next one replaces it.
    EXPECT_TRUE(ObjFlowSpec::TakeFirst(slot, list));
    EXPECT_EQ(typeid(*slot), typeid(ObjGuaranteedServiceFlowSpec));
    // The style object is all that is left. Finding no flowspec also empties the slot, so an old
    // one cannot be mistaken for a new result.
    EXPECT_FALSE(ObjFlowSpec::TakeFirst(slot, list));
    EXPECT_FALSE(slot);
    // A null slot gives C-Type 0, so the caller can ask without testing the pointer first.
    EXPECT_EQ(ObjFlowSpec::GetCType(nullptr), 0);
    ObjControlledLoadFlowSpec source;
    ObjFlowSpec::AssignClone(slot, &source);
    ASSERT_TRUE(slot);
    EXPECT_EQ(typeid(*slot), typeid(ObjControlledLoadFlowSpec));
}

// The copies between parameters, pinned before their plumbing moves: each
// of the ten parameter classes takes a filled parameter of its own class
// whole (its bytes after the copy are the source's) and refuses every other
// class, leaving its own bytes.
TEST(RSVPIntServ, EveryParameterCopiesOnlyItsOwnClassGolden)
{
    // Builds one parameter of each class with values shifted by n. Sources use n = 1 and targets n
    // = 0, so the two differ in their values.
    auto filled = [](int n) {
        std::vector<std::unique_ptr<Parameter>> out;
        auto hops = std::make_unique<NumberOfISHops>();
        hops->SetHops(static_cast<uint16_t>(3 + n));
        out.push_back(std::move(hops));
        auto bandwidth = std::make_unique<AvailablePathBW>();
        bandwidth->SetBandwidth(Float(1000 + n));
        out.push_back(std::move(bandwidth));
        auto latency = std::make_unique<MinimumPathLatency>();
        latency->SetLatency(50 + n);
        out.push_back(std::move(latency));
        auto mtu = std::make_unique<ComposedPathMTU>();
        mtu->SetMTU(static_cast<uint16_t>(1500 + n));
        out.push_back(std::move(mtu));
        auto ctot = std::make_unique<ComposedCtot>();
        ctot->SetValue(10 + n);
        out.push_back(std::move(ctot));
        auto dtot = std::make_unique<ComposedDtot>();
        dtot->SetValue(20 + n);
        out.push_back(std::move(dtot));
        auto csum = std::make_unique<ComposedCsum>();
        csum->SetValue(30 + n);
        out.push_back(std::move(csum));
        auto dsum = std::make_unique<ComposedDsum>();
        dsum->SetValue(40 + n);
        out.push_back(std::move(dsum));
        auto tspec = std::make_unique<TokenBucketTSpec>();
        tspec->SetTokenBucketRate(Float(100 + n));
        tspec->SetTokenBucketSize(Float(200 + n));
        tspec->SetPeakDataRate(Float(300 + n));
        tspec->SetMinPolicedUnit(64 + n);
        tspec->SetMaxPacketSize(1500 + n);
        out.push_back(std::move(tspec));
        auto rspec = std::make_unique<GuaranteedServiceRSpec>();
        rspec->SetRate(Float(400 + n));
        rspec->SetSlackTerm(5 + n);
        out.push_back(std::move(rspec));
        // The flag differs as well: targets start with 0x80 set and sources without it, so a full
        // copy has to clear a flag and not merely add those of the source.
        for (auto& p : out) p->SetFlag(n == 0 ? 0x80 : 0);
        return out;
    };
    auto bytes = [](const Parameter& p) {
        EmProto_EBlob blob;
        p.Encode(blob, 0);
        return Hex(blob);
    };
    const auto sources = filled(1);
    for (size_t t = 0; t < sources.size(); ++t) {
        for (size_t s = 0; s < sources.size(); ++s) {
            SCOPED_TRACE(std::to_string(t) + " from " + std::to_string(s));
            // The targets are built anew for each pair, so a copy accepted in one round cannot
            // affect the next.
            auto targets = filled(0);
            Parameter& target = *targets[t];
            const std::string before = bytes(target);
            // Both lists are built in the same order, so equal indexes mean equal classes, and
            // only those pairs may succeed.
            EXPECT_EQ(target.CopyFrom(sources[s].get()), t == s);
            EXPECT_EQ(bytes(target), t == s ? bytes(*sources[s]) : before);
            EXPECT_EQ(target.GetParameterNumber(), sources[t]->GetParameterNumber());
            EXPECT_FALSE(target.CopyFrom(nullptr));
        }
    }
}

// Every copy between the five FLOWSPEC and SENDER_TSPEC classes (and the
// base of their slots, which takes none), pinned before their plumbing
// moves: which takes which, and the bytes a copy leaves (the source's, or
// the target's own when refused).
TEST(RSVPIntServ, FlowSpecCopyMatrixGolden)
{
    // Builds one object of each class in the order of the rows and columns of the table below; a
    // new class has to be added at the same position in both.
    auto filled = [](uint32_t n) {
        std::vector<std::unique_ptr<ObjFlowSpec>> out;
        auto controlled = std::make_unique<ObjControlledLoadFlowSpec>();
        controlled->SetMaxPacketSize(1000 + n);
        out.push_back(std::move(controlled));
        auto guaranteed = std::make_unique<ObjGuaranteedServiceFlowSpec>();
        guaranteed->SetSlackTerm(10 + n);
        out.push_back(std::move(guaranteed));
        auto tspec = std::make_unique<ObjIntServSenderTSpec>();
        tspec->SetMinPolicedUnit(64 + n);
        out.push_back(std::move(tspec));
        auto cos = std::make_unique<ObjCoSFlowSpec>();
        cos->SetCoS(static_cast<uint8_t>(2 + n));
        out.push_back(std::move(cos));
        auto cosTSpec = std::make_unique<ObjCoSSenderTSpec>();
        cosTSpec->SetMaximumPacketSize(static_cast<uint16_t>(500 + n));
        out.push_back(std::move(cosTSpec));
        return out;
    };
    auto bytes = [](const ObjFlowSpec& o) {
        EmProto_EBlob blob;
        o.Encode(blob, 0);
        return Hex(blob);
    };
    // Rows: target; columns: source.
    const bool takes[5][5] = {
        {true, false, false, false, false},
        {false, true, false, false, false},
        {false, false, true, false, false},
        {false, false, false, true, false},
        {false, false, false, false, true},
    };
    const auto sources = filled(1);
    for (size_t t = 0; t < sources.size(); ++t) {
        for (size_t s = 0; s < sources.size(); ++s) {
            SCOPED_TRACE(std::to_string(t) + " from " + std::to_string(s));
            // Fresh targets for each pair keep one accepted copy from changing the starting state
            // of the next.
            auto targets = filled(0);
            ObjFlowSpec& target = *targets[t];
            const std::string before = bytes(target);
            EXPECT_EQ(target.CopyFrom(sources[s].get()), takes[t][s]);
            EXPECT_EQ(bytes(target), takes[t][s] ? bytes(*sources[s]) : before);
            EXPECT_FALSE(target.CopyFrom(nullptr));
        }
    }
    ObjControlledLoadFlowSpec plain;
    // The qualified name bypasses virtual dispatch and reaches the base version, which refuses
    // even a source of the object's own class; called the usual way, this pair would be accepted.
    EXPECT_FALSE(static_cast<ObjFlowSpec&>(plain).ObjFlowSpec::CopyFrom(sources[0].get()));
}
