#include <gtest/gtest.h>

#include "TlvBytes.h"

#include <functional>
#include <vector>

#include "eConfigKeyNames.h"
#include "eTlvFilterManager.h"
#include "eTlvValues.h"

namespace F = EmProto_ConfigKeys::Filter;

TEST(TlvFilterManager, ListRecordsGoldenBytes)
{
    RegisterConfigurationKeyNames();
    const uint16_t rip[] = {520, 521};
    const uint8_t icmp[] = {0, 8};
    const uint16_t arp[] = {0x0806};
    const uint8_t protocols[] = {58, 1};
    struct Case {
        const char* what;
        std::function<void(ETlvFilterManager&)> run;
        Bytes expected;
    };
    const Case cases[] = {
        {"udp", [&](ETlvFilterManager& m) { m.AddUDPPorts(2, rip); },
         Record(F::AddUDPPorts, {0x02, 0x08, 0x02, 0x09})},
        {"tcp removal", [&](ETlvFilterManager& m) { m.RemoveTCPPorts(1, rip); },
         Record(F::RemoveTCPPorts, {0x02, 0x08})},
        {"icmp", [&](ETlvFilterManager& m) { m.AddICMPTypes(2, icmp); },
         Record(F::AddICMPTypes, {0x00, 0x08})},
        {"icmpv6 removal", [&](ETlvFilterManager& m) { m.RemoveICMPv6Types(2, icmp); },
         Record(F::RemoveICMPv6Types, {0x00, 0x08})},
        {"mac", [&](ETlvFilterManager& m) { m.AddMACTypes(1, arp); },
         Record(F::AddMACTypes, {0x08, 0x06})},
        {"ip protocols", [&](ETlvFilterManager& m) { m.AddIPProtocols(2, protocols); },
         Record(F::AddIPProtocols, {58, 1})},
        {"ip removal", [&](ETlvFilterManager& m) { m.RemoveIPProtocols(1, protocols); },
         Record(F::RemoveIPProtocols, {58})},
        {"empty count", [&](ETlvFilterManager& m) { m.RemoveUDPPorts(0, rip); },
         Record(F::RemoveUDPPorts, {})},
        {"negative count", [&](ETlvFilterManager& m) { m.RemoveICMPTypes(-3, icmp); },
         Record(F::RemoveICMPTypes, {})},
        {"isis on", [&](ETlvFilterManager& m) { m.EnableISIS(true); },
         Record(F::ISIS, {1})},
        {"everything off", [&](ETlvFilterManager& m) { m.EnableEverything(false); },
         Record(F::Everything, {0})},
        {"reset", [&](ETlvFilterManager& m) { m.Reset(); },
         Record(F::Reset, {})},
        {"write", [&](ETlvFilterManager& m) { m.Write(); },
         Record(F::Write, {})},
    };
    for (const Case& c : cases) {
        ETlvFilterManager manager;
        c.run(manager);
        EXPECT_EQ(c.expected, manager.GetRecords()) << c.what;
    }
}

TEST(TlvFilterManager, OperationsWithoutARecordWriteNothing)
{
    ETlvFilterManager manager;
    const uint8_t types[] = {1, 2};
    manager.EnableAVB(true);
    manager.EnableSTP(true);
    manager.EnableTrillISIS(true);
    manager.EnableTrillDataISIS(false);
    manager.AddPIMTypes(2, types);
    manager.RemovePIMTypes(2, types);
    EXPECT_TRUE(manager.GetRecords().empty());
}

TEST(TlvFilterManager, AWriteOnlyBatchIsAnEightByteEnclosingRecord)
{
    RegisterConfigurationKeyNames();
    ETlvFilterManager manager;
    {
        ETlvRecordWriter batch(manager.GetRecords(), EmProto_ConfigKeys::Message::ProtocolFilter);
        manager.Write();
    }
    EXPECT_EQ(Record(EmProto_ConfigKeys::Message::ProtocolFilter, Record(F::Write, {})), manager.GetRecords());
}

TEST(TlvValues, DoubleTravelsBigEndian)
{
    RegisterConfigurationKeyNames();
    EmProto_TlvBuffer bytes;
    AppendTlvDouble(bytes, F::Reset, 1.5);
    // 1.5 is 0x3FF8000000000000 whatever the processor's byte order.
    EXPECT_EQ(Record(F::Reset, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}), bytes);
    ETlvRecordReader reader(static_cast<uint32_t>(bytes.size() - 8), bytes.data() + 8, &RegisteredKeyNames());
    EXPECT_EQ(1.5, ReadTlvDouble(reader));
    EXPECT_EQ(0u, reader.Remaining());
}

TEST(TlvValues, ShortDoubleFails)
{
    const uint8_t seven[7] = {0x3F, 0xF8, 0, 0, 0, 0, 0};
    ETlvRecordReader reader(sizeof seven, seven, &RegisteredKeyNames());
    EXPECT_THROW(ReadTlvDouble(reader), EmProto_EConfigError);
}
