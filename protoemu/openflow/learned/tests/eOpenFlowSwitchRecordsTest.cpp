// The switch side's meter and table-feature replies, written field by
// field at their offsets: meters continued by id within a block and across
// replies, tables continued by chunks without their header, the compact
// bit-map properties, and the blocks that end on a chunk that does not fit.
#include <gtest/gtest.h>

#include <cstring>

#include "eOpenFlowSwitchRecords.h"
#include "openflowLearnedTestSupport.h"

using namespace OpenFlow;
using namespace openflow_learned_test;

namespace switch_records_test {

Reply MeterBlock(uint16_t chunks)
{
    Reply r(28);
    r.Put(0, 4, 3).Put(4, 4, 1).Put(12, 8, 0xAB).Put(20, 4, 2).Put(24, 2, chunks).Put(26, 1, 4);
    return r;
}

Bytes MeterChunk(uint32_t id, uint16_t bands, bool header)
{
    Reply r(8);
    r.Put(0, 4, id).Put(4, 2, bands).Put(6, 1, header ? 1 : 0);
    if (header) {
        Reply h(32);
        h.Put(0, 8, 500).Put(8, 8, 6000).Put(16, 4, 3).Put(20, 4, 60).Put(30, 2, 0x9);
        r.Append(h.bytes);
    }
    for (uint16_t i = 0; i < bands; ++i) {
        Reply b(32);
        b.Put(0, 8, 10 + i).Put(16, 4, 1000).Put(20, 4, 100).Put(24, 2, 2).Put(26, 1, 4);
        r.Append(b.bytes);
    }
    return r.bytes;
}

Reply TableBlock(uint16_t chunks)
{
    Reply r(36);
    r.Put(0, 4, 3).Put(4, 4, 1).Put(12, 8, 0xAB).Put(20, 4, 2).Put(24, 4, 77).Put(28, 2, chunks).Put(30, 1, 4);
    return r;
}

Bytes TableChunk(bool header, uint8_t properties)
{
    Reply r(4);
    r.Put(0, 1, header ? 1 : 0).Put(1, 1, properties);
    if (header) {
        Reply h(64);
        h.Put(2, 1, 7).Put(40, 8, 0xFF).Put(56, 4, 3).Put(60, 4, 1024);
        std::memcpy(h.bytes.data() + 8, "acl", 3);
        r.Append(h.bytes);
    }
    return r.bytes;
}

Bytes Property(uint8_t type, std::initializer_list<unsigned> codes)
{
    size_t size = 0;
    size_t at = 0;
    size_t width = 0;
    unsigned first = 0;
    switch (type) {
    case 0: size = 2, at = 1, width = 1, first = 0; break;
    case 2: size = 40, at = 8, width = 8; break;
    case 4: size = 8, at = 4, width = 4; break;
    case 8: size = 16, at = 8, width = 8; break;
    }
    Bytes b(size == 0 ? 1 : size, 0);
    b[0] = type;
    for (unsigned code : codes) {
        const unsigned bit = code - first;
        const size_t word = at + (bit / (width * 8)) * width;
        const unsigned inWord = bit % (width * 8);
        b[word + width - 1 - inWord / 8] |= static_cast<uint8_t>(1u << (inWord % 8));
    }
    return b;
}

template <class Session>
const auto& First(const LearnedInfoMessageBase& m)
{
    const auto& s = dynamic_cast<const Session&>(*m.records.begin()->second);
    return s;
}

}  // namespace switch_records_test

using namespace switch_records_test;

TEST(OpenFlowSwitchMeters, BandsOfOneMeterJoinWithinABlockAndAcrossReplies)
{
    Reply first = MeterBlock(2);
    first.Append(MeterChunk(5, 1, true)).Append(MeterChunk(5, 2, false));
    SwitchMeterLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(first.bytes.data(), first.bytes.size()), 28 + (8 + 32 + 32) + (8 + 64));
    const auto& s = First<SwitchMeterSessionLearnedInfoRecord>(m);
    ASSERT_EQ(s.entries.size(), 1u);
    const auto& meter = dynamic_cast<const SwitchMeterLearnedInfoRecord&>(*s.entries.front());
    EXPECT_EQ(meter.meterId, 5u);
    EXPECT_EQ(meter.packetInCount, 500u);
    EXPECT_EQ(meter.flags, 9u);
    EXPECT_EQ(meter.bands.size(), 3u);
    EXPECT_EQ(meter.bands.front()->type, 2u);
    EXPECT_EQ(meter.bands.front()->precLevel, 4u);
    EXPECT_EQ(meter.bands.front()->GetTypeText(), "Remark DSCP");
    EXPECT_EQ(s.sessionNumber, 2u);
    EXPECT_EQ(s.version, 4u);

    Reply next = MeterBlock(2);
    next.Append(MeterChunk(5, 1, false)).Append(MeterChunk(6, 0, true));
    EXPECT_EQ(m.Decode(next.bytes.data(), next.bytes.size()), 28 + (8 + 32) + (8 + 32));
    EXPECT_EQ(m.records.size(), 1u);
    EXPECT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(meter.bands.size(), 4u);
    EXPECT_EQ(m.GetDevicePath(), EmProto_EComponentId(std::vector<uint32_t>{0, 118, 3}));

    // A chunk announcing more bands than there are ends the block.
    Reply cut = MeterBlock(2);
    cut.Append(MeterChunk(8, 1, false)).Append(MeterChunk(9, 3, false));
    cut.bytes.resize(cut.bytes.size() - 1);
    SwitchMeterLearnedInfoMessage other;
    EXPECT_EQ(other.Decode(cut.bytes.data(), cut.bytes.size()), 28 + 8 + 32);
}

TEST(OpenFlowSwitchTableFeatures, ChunksWithoutTheHeaderContinueTheLastTable)
{
    Reply r = TableBlock(2);
    r.Append(TableChunk(true, 2)).Append(Property(0, {1, 4})).Append(Property(2, {0, 1, 254}));
    r.Append(TableChunk(false, 2)).Append(Property(8, {0, 11})).Append(Property(4, {}));
    SwitchTableFeatureStatLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(r.bytes.data(), r.bytes.size()), 36 + (4 + 64 + 2 + 40) + (4 + 16 + 8));
    const auto& s = First<SwitchTableFeatureStatSessionLearnedInfoRecord>(m);
    EXPECT_EQ(s.headerValue2, 77u);
    ASSERT_EQ(s.entries.size(), 1u);
    const auto& t = dynamic_cast<const SwitchTableFeatureStatLearnedInfoRecord&>(*s.entries.front());
    EXPECT_EQ(t.tableId, 7u);
    EXPECT_EQ(t.name, "acl");
    EXPECT_EQ(t.maxEntries, 1024u);
    EXPECT_EQ(t.properties.size(), 4u);
    EXPECT_EQ(t.kindsPresent, 0x0001u | 0x0004u | 0x0100u | 0x0010u);
    EXPECT_EQ(t.FindProperty(0x0001)->elements, (std::vector<uint16_t>{1, 4}));
    EXPECT_EQ(t.FindProperty(0x0004)->GetTableIdsText(), "0,1,254");
    EXPECT_EQ(t.FindProperty(0x0100)->elements, (std::vector<uint16_t>{0, 11}));
    EXPECT_EQ(t.GetAvailabilityText(0x0010), "Empty");
    EXPECT_EQ(t.GetAvailabilityText(0x0100), "Available");
    EXPECT_EQ(t.GetAvailabilityText(0x0040), "Not Available");
    EXPECT_EQ(SwitchTableFeatureStatPropertyLearnedInfoRecord::GetElementName(0x0004, 1), "Unknown");
    EXPECT_EQ(SwitchTableFeatureStatPropertyLearnedInfoRecord::GetElementName(0x0100, 11), "IPv4 source");
    EXPECT_EQ(t.FindProperty(0x0100)->GetKindText(), "Match");

    SwitchTableFeatureStatLearnedInfoRecord copy(t);
    EXPECT_EQ(copy.properties.size(), 4u);
    EXPECT_EQ(copy.kindsPresent, t.kindsPresent);

    // A property of a type with no map ends the block; so does a chunk
    // without its header before any table.
    Reply bad = TableBlock(2);
    bad.Append(TableChunk(true, 1)).Append(Property(9, {})).Append(TableChunk(true, 0));
    SwitchTableFeatureStatLearnedInfoMessage n;
    EXPECT_EQ(n.Decode(bad.bytes.data(), bad.bytes.size()), 36);
    Reply orphan = TableBlock(1);
    orphan.Append(TableChunk(false, 0));
    SwitchTableFeatureStatLearnedInfoMessage o;
    EXPECT_EQ(o.Decode(orphan.bytes.data(), orphan.bytes.size()), 36);
}

TEST(OpenFlowSwitchTableFeatures, ExperimenterPropertiesTakeTheirData)
{
    Reply r(16);
    r.Put(0, 2, 0xFFFE).Put(2, 2, 14).Put(4, 4, 0x2320).Put(8, 4, 9).Put(12, 2, 0xAABB);
    SwitchTableFeatureStatPropertyLearnedInfoRecord p;
    EXPECT_EQ(p.DecodeExperimenter(r.bytes.data(), r.bytes.size(), true), 16);
    EXPECT_EQ(p.experimenterId, 0x2320u);
    EXPECT_EQ(p.experimenterType, 9u);
    EXPECT_EQ(p.dataLength, 2u);
    EXPECT_FALSE(p.empty);
    Reply shortOne(16);
    shortOne.Put(2, 2, 4);
    SwitchTableFeatureStatPropertyLearnedInfoRecord q;
    EXPECT_EQ(q.DecodeExperimenter(shortOne.bytes.data(), shortOne.bytes.size(), false), 0);
}
