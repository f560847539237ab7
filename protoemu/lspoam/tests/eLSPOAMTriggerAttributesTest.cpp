#include <gtest/gtest.h>

#include "eLSPOAMTriggerAttributes.h"
#include "lspoamTestSupport.h"
#include "testArchiveUtil.h"

using namespace lspoamtest;
using namespace LSPOAM;

TEST(LSPOAMTriggerAttributes, Defaults)
{
    const ELSPOAMSendTriggeredPingTriggerAttribute ping;
    EXPECT_TRUE(ping.GetValidateFec());
    EXPECT_EQ(ping.GetPadTlvReplyAction(), 0);  // ask the replier to drop the Pad TLV
    EXPECT_EQ(ping.GetReplyMode(), 3);
    EXPECT_EQ(ping.GetEchoResponseTimeout(), 2000u);
    EXPECT_EQ(ping.GetPadTlvLength(), 1u);
    EXPECT_EQ(ping.GetDestinationAddress().ToString(), "127.0.0.1");

    const ELSPOAMTraceRouteTriggerAttribute trace;
    EXPECT_EQ(trace.GetMaxHops(), 5);
    EXPECT_EQ(trace.GetDsAddressType(), 1);
    EXPECT_TRUE(trace.GetDsFlagN());
    EXPECT_FALSE(trace.GetIncludeDsmapTlv());
    EXPECT_EQ(trace.GetDsIpAddress().ToString(), "127.0.0.1");

    const ELSPOAMSetResetEchoReturnCodeTriggerAttribute code;
    EXPECT_EQ(code.GetSetReturnCode(), 0);
    EXPECT_EQ(code.GetReturnCode(), 8);
    EXPECT_EQ(code.GetReturnSubCode(), 0);
}

TEST(LSPOAMTriggerAttributes, SettersKeepTheirLimits)
{
    ELSPOAMSendTriggeredPingTriggerAttribute ping;
    ping.SetPadTlvLength(0);
    EXPECT_EQ(ping.GetPadTlvLength(), 1u);
    ping.SetPadTlvLength(70000);
    EXPECT_EQ(ping.GetPadTlvLength(), 65535u);
    ping.SetDestinationAddress(Address("10.4.5.6"));
    EXPECT_EQ(ping.GetDestinationAddress().ToString(), "127.4.5.6");

    ELSPOAMTraceRouteTriggerAttribute trace;
    trace.SetDsAddressType(3);
    EXPECT_EQ(trace.GetDsIpAddress(), Address("0::1"));
    trace.SetDsIpAddress(Address("2001:db8::1"));
    trace.SetDsAddressType(2);
    EXPECT_EQ(trace.GetDsIpAddress(), Address("2001:db8::1"));
    EXPECT_TRUE(trace.IsDsAddressNumbered());
    trace.SetDsAddressType(0);
    EXPECT_EQ(trace.GetDsIpAddress().ToString(), "127.0.0.1");
}

TEST(LSPOAMTriggerAttributes, ArchiveForms)
{
    ELSPOAMSendTriggeredPingTriggerAttribute ping;
    ping.SetReservedFlag(true);
    ping.SetIncludeVendorTlv(true);
    ping.SetVendorTlvValue(77);
    ping.SetReplyMode(1);
    EXPECT_EQ(ArchiveText(ping), "1 1 0 1 2000 77 1 " + ArchiveText(ping.GetDestinationAddress()) + "1 0 ");
    ELSPOAMSendTriggeredPingTriggerAttribute pingBack;
    ReadBack(pingBack, Archived(ping));
    EXPECT_EQ(ArchiveText(pingBack), ArchiveText(ping));

    ELSPOAMTraceRouteTriggerAttribute trace;
    trace.SetDsInterfaceIndex(4);
    // The address type comes last.
    EXPECT_EQ(ArchiveText(trace), "0 0 1 5 4 " + ArchiveText(trace.GetDsInterfaceAddress()) +
                                      ArchiveText(trace.GetDsIpAddress()) + "1 ");

    ELSPOAMSetResetEchoReturnCodeTriggerAttribute code;
    code.SetReturnSubCode(2);
    code.SetSetReturnCode(1);
    EXPECT_EQ(ArchiveText(code), "2 1 8 ");
    ELSPOAMPauseResumeBFDPDUTriggerAttribute bfd;
    bfd.SetPauseResume(1);
    bfd.SetDirection(2);
    EXPECT_EQ(ArchiveText(bfd), "1 2 ");
    EXPECT_EQ(ArchiveText(ELSPOAMPauseResumeReplyTriggerAttribute()), "0 ");

    // What an archive lacks reads as 0.
    ELSPOAMSetResetEchoReturnCodeTriggerAttribute shortCode;
    EmProto_EArchive ar = Reader(std::string("5 "));
    shortCode.SerializeIn(ar);
    EXPECT_EQ(shortCode.GetReturnSubCode(), 5);
    EXPECT_EQ(shortCode.GetReturnCode(), 0);
}

TEST(LSPOAMTriggerAttributes, ItemLists)
{
    ELSPOAMLearnedTriggerItemList items{{7, 8, 9}, {10, 11, 12}};
    EmProto_EArchive out = Writer();
    SerializeOut(out, items);
    EXPECT_EQ(out.ToText(), "2 7 8 9 10 11 12 ");
    ELSPOAMLearnedTriggerItemList back{{1, 1, 1}};
    EmProto_EArchive in = Reader(out.GetBuffer());
    SerializeIn(in, back);
    EXPECT_EQ(back, items);

    EmProto_EArchive zero = Reader(std::string("0 "));
    SerializeIn(zero, back);
    EXPECT_TRUE(back.empty());

    // A list is never read from an archive that is being written.
    EmProto_EArchive writing = Writer();
    EXPECT_EQ(SerializeErrorOf([&] { SerializeIn(writing, back); }), "template<ItemType> SerializeIn(..,list)");
    // A count larger than what the archive can hold fails before anything is made.
    EmProto_EArchive lying = Reader(std::string("4000000000 1 2 3 "));
    EXPECT_EQ(SerializeErrorOf([&] { SerializeIn(lying, back); }), "template<ItemType> SerializeIn(..,list)");
}

TEST(LSPOAMTriggerAttributes, TriggerSetSelection)
{
    ELSPOAMTriggerSet set;
    EXPECT_FALSE(set.HasSelection());
    EXPECT_TRUE(set.Select(ELSPOAMTriggerSet::kSelect10, true));
    EXPECT_TRUE(set.Select(ELSPOAMTriggerSet::kSelect2, true));  // clears 0x10
    EXPECT_EQ(set.GetSelection(), 0x02u);
    EXPECT_FALSE(set.Select(ELSPOAMTriggerSet::kSelect10, true));  // not while 0x02 is set
    EXPECT_TRUE(set.Select(ELSPOAMTriggerSet::kSelect10, false));
    EXPECT_TRUE(set.Select(ELSPOAMTriggerSet::kSelect1, true));
    EXPECT_TRUE(set.Select(ELSPOAMTriggerSet::kSelect8, true));
    EXPECT_EQ(set.GetSelection(), 0x0Bu);
    EXPECT_FALSE(set.Select(0x20, true));
    set.Entries().insert(5);
    set.TraceRoute().SetMaxHops(9);
    ELSPOAMTriggerSet copy(set);
    EXPECT_EQ(copy.GetSelection(), 0x0Bu);
    EXPECT_EQ(copy.TraceRoute().GetMaxHops(), 9);
    copy.Reset();
    EXPECT_FALSE(copy.HasSelection());
    EXPECT_TRUE(copy.Entries().empty());
    EXPECT_EQ(copy.TraceRoute().GetMaxHops(), 5);
}
