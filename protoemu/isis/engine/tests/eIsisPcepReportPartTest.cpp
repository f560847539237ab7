// The PCEP report part on its own: the body header of a new report, the
// body length a send writes, the room check against the 4095-byte message,
// and the Prefix-SID and Adjacency-SID record layouts, integers in host
// order as the path computation client on the same host reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eIPAddress.h"
#include "eIsisPcepReport.h"

namespace isis_pcep_part_test {

using Bytes = std::vector<uint8_t>;

Bytes Host16(uint16_t v)
{
    Bytes b(2);
    std::memcpy(b.data(), &v, 2);
    return b;
}

Bytes Host32(uint32_t v)
{
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

TEST(IsisPcepReportPart, BodyHeaderOfEachKind)
{
    struct Case {
        bool configured, withdraw;
        uint8_t flags;
    } const cases[] = {{false, false, 0x02}, {false, true, 0x00}, {true, false, 0x03}, {true, true, 0x01}};
    for (const Case& c : cases) {
        EIsisPcepReport report;
        report.configured = c.configured;
        report.withdraw = c.withdraw;
        report.threadIndex = 9;
        report.buffer[40] = 0xee;  // a restarted report is zero-filled
        report.Start(7);
        EXPECT_EQ(report.length, 19u);
        EXPECT_FALSE(report.HasRecords());
        const Bytes header(report.buffer + 8, report.buffer + 19);
        EXPECT_EQ(header, Cat({{c.flags, 0, 0}, Host32(7), Host32(9)})) << c.configured << c.withdraw;
        EXPECT_EQ(report.buffer[40], 0);
    }
}

TEST(IsisPcepReportPart, RecordsFillUpToOneMessageAndSealWritesTheBodyLength)
{
    EIsisPcepReport report;
    report.Start(1);
    const Bytes group(4000, 0x5a);
    ASSERT_TRUE(report.Fits(4000));
    report.Append(group);
    EXPECT_TRUE(report.HasRecords());
    EXPECT_EQ(report.length, 4019u);
    EXPECT_TRUE(report.Fits(76)) << "4095 bytes is the largest message";
    EXPECT_FALSE(report.Fits(77));
    EXPECT_EQ(report.Seal(), 4011);
    EXPECT_EQ(Bytes(report.buffer + 9, report.buffer + 11), Host16(4011));
}

TEST(IsisPcepReportPart, PrefixAndAdjacencySidRecordLayouts)
{
    const uint8_t local[4] = {10, 0, 0, 1};
    const uint8_t neighbor[4] = {10, 0, 0, 2};
    Bytes v4, v6, adjBoth, adjLocal, adjNone;
    EIsisPcepReport::WritePrefixSidRecord(v4, 100, 16100, Ip("192.0.2.1"));
    EIsisPcepReport::WritePrefixSidRecord(v6, 7, 7, Ip("2001:db8::1"));
    EIsisPcepReport::WriteAdjSidRecord(adjBoth, 24001, local, neighbor);
    EIsisPcepReport::WriteAdjSidRecord(adjLocal, 24002, local, nullptr);
    EIsisPcepReport::WriteAdjSidRecord(adjNone, 24003, nullptr, nullptr);
    EXPECT_EQ(v4, Cat({{1}, Host16(16), Host32(100), Host32(16100), {0x01, 192, 0, 2, 1}}));
    EXPECT_EQ(v6, Cat({{1}, Host16(28), Host32(7), Host32(7), {0x02, 0x20, 0x01, 0x0d, 0xb8},
                       Bytes(11, 0), {1}}));
    EXPECT_EQ(adjBoth, Cat({{2}, Host16(16), Host32(24001), {0x03, 10, 0, 0, 1, 10, 0, 0, 2}}));
    EXPECT_EQ(adjLocal, Cat({{2}, Host16(12), Host32(24002), {0x01, 10, 0, 0, 1}}));
    EXPECT_EQ(adjNone, Cat({{2}, Host16(7), Host32(24003)}));
}

TEST(IsisPcepReportPart, ConfiguredLabelsThroughTheSrgbInOrder)
{
    const EIsisPcepReport::Srgb srgb = {{16000, 100}, {20000, 100}};
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 16000}, {99, 16099}, {100, 20000}, {199, 20099}, {200, 200}};
    for (const auto& [index, label] : cases) EXPECT_EQ(EIsisPcepReport::ConfiguredSidLabel(index, false, srgb), label);
    EXPECT_EQ(EIsisPcepReport::ConfiguredSidLabel(100, true, srgb), 100u);
    EXPECT_EQ(EIsisPcepReport::ConfiguredSidLabel(3, false, {}), 3u);
}

}  // namespace isis_pcep_part_test
