// The payloads of the handler's configuration and PCEP events: their trace
// texts, the copies they own and what a clone keeps of them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "eEventDataMessageId.h"
#include "eRSVPEventData.h"

// Fills RSVP event payloads through their setters and checks the text, defaults and copies they
// give back. Setters that take a configuration pointer store a copy owned by the payload, so
// several tests compare addresses as well as values: a different address with equal contents means
// the copy is independent. Clones come back as raw base-class pointers, which the tests put in a
// unique_ptr and then cast down to reach the concrete getters. A null configuration is a valid
// state and has to survive cloning.
TEST(RSVPEventData, TraceTextsNameTheId)
{
    EEventDataSenderRange head;
    head.SetId(7);
    EEventDataTunnelLeafRange leaf;
    leaf.SetId(12);
    EEventDataS2LInfo item;
    // This id lies above the largest signed 32-bit value, so the text shows that it is printed
    // unsigned; printed as signed it would read -294967296.
    item.SetId(4000000000u);
    item.SetHeadRangeId(9);
    EXPECT_EQ(head.ToString(), "RSVP SenderRange Data, id: 7");
    EXPECT_EQ(leaf.ToString(), "RSVP Tunnel Leaf Range Data, id: 12");
    EXPECT_EQ(item.ToString(), "RSVP Head To Leaf Info Data, id: 4000000000");
    EXPECT_EQ(ERSVPPcepDelegateEventData().ToString(), "");
    EXPECT_EQ(EEventDataMessageId(1, 2).ToString(), "");
}

TEST(RSVPEventData, DefaultsHoldNothing)
{
    EEventDataS2LInfo item;
    EXPECT_EQ(item.GetId(), 0u);
    EXPECT_EQ(item.GetHeadRangeId(), 0u);
    EXPECT_EQ(item.GetClient(), 0u);
    EXPECT_FALSE(item.GetHasClient());
    EXPECT_EQ(item.GetItem(), nullptr);
    ERSVPPcepDelegateEventData pcep;
    EXPECT_EQ(pcep.GetBuffer(), nullptr);
    EXPECT_EQ(pcep.GetLength(), 0);
}

TEST(RSVPEventData, CloneOwnsAnIndependentCopy)
{
    ERSVPConfigSenderRange range;
    range.SetEnabled(true);
    auto source = std::make_unique<EEventDataSenderRange>();
    source->SetId(3);
    source->SetClient(44);
    source->SetHasClient(true);
    // The range is a local of the test while the payload holds its own copy, so the pointer read
    // back must differ from the one passed in.
    source->SetRange(&range);
    ASSERT_NE(source->GetRange(), nullptr);
    EXPECT_NE(source->GetRange(), &range);

    std::unique_ptr<EEventData> clone(source->Clone());
    // The source goes before the clone is read, so a clone that merely shared the source's range
    // pointer would now point at freed memory.
    source.reset();
    auto* copy = dynamic_cast<EEventDataSenderRange*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), 3u);
    EXPECT_EQ(copy->GetClient(), 44u);
    EXPECT_TRUE(copy->GetHasClient());
    ASSERT_NE(copy->GetRange(), nullptr);
    EXPECT_TRUE(copy->GetRange()->IsEnabled());
}

TEST(RSVPEventData, RemovalPayloadClonesWithoutCopy)
{
    EEventDataTunnelLeafRange removal;
    removal.SetId(5);
    // With no range set, the clone has to carry the id alone and leave its range null rather than
    // copy through a null pointer.
    std::unique_ptr<EEventData> clone(removal.Clone());
    auto* copy = dynamic_cast<EEventDataTunnelLeafRange*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), 5u);
    EXPECT_EQ(copy->GetRange(), nullptr);
}

TEST(RSVPEventData, SettingNullDropsTheCopy)
{
    ERSVPConfigSourceToLeaf config;
    EEventDataS2LInfo item;
    item.SetItem(&config);
    ASSERT_NE(item.GetItem(), nullptr);
    item.SetItem(nullptr);
    EXPECT_EQ(item.GetItem(), nullptr);
}

TEST(RSVPEventData, AssignmentCopiesAndSelfAssignmentKeeps)
{
    ERSVPConfigTunnelLeafRange config;
    config.SetLeafFlag(true);
    EEventDataTunnelLeafRange a;
    a.SetId(8);
    a.SetRange(&config);
    EEventDataTunnelLeafRange b;
    b = a;
    ASSERT_NE(b.GetRange(), nullptr);
    EXPECT_NE(b.GetRange(), a.GetRange());
    EXPECT_TRUE(b.GetRange()->GetLeafFlag());
    EEventDataTunnelLeafRange& same = b;
    // An assignment that dropped its own range before reading the source would lose it here, since
    // both sides are one object; the range and id 8 must remain.
    b = same;
    ASSERT_NE(b.GetRange(), nullptr);
    EXPECT_EQ(b.GetId(), 8u);
}

TEST(RSVPEventData, PcepBufferKeepsItsSizeModulo65536)
{
    std::vector<unsigned char> bytes(70000);
    // The bytes repeat 0 to 255, so a copy that started at a shifted position would not match.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
    ERSVPPcepDelegateEventData pcep(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The length is kept in 16 bits: 70000 - 65536 = 4464. The buffer is therefore compared over
    // its first 4464 bytes only.
    EXPECT_EQ(pcep.GetLength(), 4464);
    ASSERT_NE(pcep.GetBuffer(), nullptr);
    EXPECT_EQ(std::vector<unsigned char>(pcep.GetBuffer(), pcep.GetBuffer() + 4464),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4464));

    std::unique_ptr<EEventData> clone(pcep.Clone());
    auto* copy = dynamic_cast<ERSVPPcepDelegateEventData*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLength(), 4464);
    EXPECT_NE(copy->GetBuffer(), pcep.GetBuffer());
    pcep = pcep;
    EXPECT_EQ(pcep.GetLength(), 4464);
}

TEST(RSVPEventData, MessageIdKeepsTheWholeFirstWord)
{
    // Flags 0x01 (ACK_Desired) and epoch 0x123456 in one word.
    EEventDataMessageId id;
    id.SetFirstWord(0x01123456);
    id.SetMessageId(99);
    EEventDataMessageId copy(id);
    // The getter returns the full 32 bits; one that masked down to the 24-bit epoch would give
    // 0x00123456 and lose the flags.
    EXPECT_EQ(copy.GetFirstWord(), 0x01123456u);
    EXPECT_EQ(copy.GetMessageId(), 99u);
}
