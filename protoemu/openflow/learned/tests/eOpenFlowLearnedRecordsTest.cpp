// The flow, aggregate, meter, group, table-features, asynchronous- and
// switch-configuration entries, decoded from the entries the struct script
// wrote (data/openflow_stat_records.txt), and framed by their sessions: the
// merge of bands and buckets by meter or group id, a table's properties
// over several entries, OpenFlow 1.0 flows continued by their actions and
// 1.3 flows by their match, the OXM match block, and the walks that end on
// a zero, short or unknown length instead of counting junk.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <functional>

#include "eOpenFlowFlowRecords.h"
#include "eOpenFlowMeterGroupRecords.h"
#include "eOpenFlowTableFeatureRecords.h"
#include "openflowLearnedTestSupport.h"

using namespace OpenFlow;
using namespace openflow_learned_test;

namespace learned_records_test {

// The text has to be a well-formed address. inet_pton writes the bytes in network order, the order
// in which the address type takes them here.
EmProto_EIPAddress V4(const char* text)
{
    uint8_t b[4];
    inet_pton(AF_INET, text, b);
    return EmProto_EIPAddress(b, EmProto_EIPAddress::kFamilyIPv4);
}
EmProto_EIPAddress V6(const char* text)
{
    uint8_t b[16];
    inet_pton(AF_INET6, text, b);
    return EmProto_EIPAddress(b, EmProto_EIPAddress::kFamilyIPv6);
}

// Gives the entries of an owning list as an indexable vector. The pointers are borrowed, so they
// last only as long as the list keeps its entries.
template <class T>
std::vector<const T*> Items(const OwnedList<T>& list)
{
    std::vector<const T*> v;
    for (const auto& e : list) v.push_back(e.get());
    return v;
}

// The index has to be below the number of entries, as the walk does not check it. An entry of
// another kind makes the cast throw, which fails the test.
template <class T>
const T& EntryAt(const SessionLearnedInfoRecordBase& s, size_t i)
{
    auto it = s.entries.begin();
    std::advance(it, static_cast<long>(i));
    return dynamic_cast<const T&>(**it);
}

// A starting part of a layout-A session: its count, version 4.
Descriptor LayoutA(uint16_t count, uint8_t newSession = 1, uint8_t version = 4)
{
    Descriptor d;
    // The offsets are counted from the start of the session block, as in the block's own layout,
    // and not from the session id.
    d.Set<uint64_t>(12, 77).Set<uint32_t>(20, 3).Set<uint16_t>(24, count).Set<uint8_t>(26, newSession);
    d.Set<uint8_t>(27, version);
    return d;
}
// The same session key as in LayoutA, but the count is 32 bits wide, which moves the new-session
// flag from 26 to 28 and the version from 27 to 29.
Descriptor LayoutH(uint32_t count, uint8_t newSession = 1, uint8_t version = 4)
{
    Descriptor d;
    d.Set<uint64_t>(12, 77).Set<uint32_t>(20, 3).Set<uint32_t>(24, count).Set<uint8_t>(28, newSession);
    d.Set<uint8_t>(29, version);
    return d;
}

// One golden entry: its size and a check of the record it decodes to.
struct GoldenEntry {
    const char* golden;
    int size;
    // Returns the bytes the decoder used. The buffer is not const because fields are converted
    // where they lie, so each call needs its own copy of the golden bytes.
    std::function<int(uint8_t*, size_t)> decodeAndCheck;
    // Trailing padding of a last table-feature property, which may be cut.
    size_t padding = 0;
};

// The record type is named by the caller and the two callables are deduced, which lets decoders
// with different signatures share one table.
template <class Record, class Decode, class Check>
std::function<int(uint8_t*, size_t)> Entry(Decode decode, Check check)
{
    // Both callables are captured by value because the returned function outlives this call.
    return [decode, check](uint8_t* data, size_t length) {
        // A new record for each call keeps one decode from showing through in the next.
        Record r;
        const int used = decode(r, data, length);
        // A refused entry is not checked, so the same table also serves the test that cuts entries
        // short and expects 0.
        if (used != 0) check(r);
        return used;
    };
}

// Shared by the flow and the aggregate tests, whose 1.0 golden entries carry the same match.
void ExpectFlow10Match(const EOpenFlowMatchCriteria131& m)
{
    EXPECT_FALSE(m.IsWildcarded(kInPort));
    EXPECT_EQ(m.GetFieldUInt32(kInPort), 3u);
    EXPECT_EQ(m.GetFieldUInt16(kVlanVid), 100u);
    EXPECT_EQ(m.GetFieldUInt16(kEthType), 0x0800u);
    EXPECT_EQ(m.GetEthSrcText(), "00:01:02:03:04:05");
    EXPECT_EQ(m.GetEthDstText(), "0a:0b:0c:0d:0e:0f");
    // The 1.0 wildcards: network addresses, protocol, ToS, VLAN priority
    // and transport ports left out.
    for (auto f : {kIpv4Src, kIpv4Dst, kIpProto, kIpDscp, kVlanPcp, kTcpSrc, kTcpDst}) EXPECT_TRUE(m.IsWildcarded(f)) << f;
}

void ExpectFlow13Match(const EOpenFlowMatchCriteria131& m)
{
    EXPECT_EQ(m.GetFieldUInt32(kInPort), 7u);
    EXPECT_EQ(m.GetFieldIPAddress(kIpv4Src), V4("192.168.1.0"));
    // A field's mask is held under a key of its own, the field's number plus kMatchMaskKeyOffset.
    EXPECT_EQ(m.GetFieldIPAddress(kIpv4Src + kMatchMaskKeyOffset), V4("255.255.255.0"));
    EXPECT_EQ(m.GetFieldUInt16(kEthType), 0x86DDu);
    // The raw value keeps OpenFlow's VLAN-present bit: 0x1064 is 0x1000 plus 0x064, and the two
    // texts below give the parts separately as Yes and 100.
    EXPECT_EQ(m.GetFieldUInt16(kVlanVid), 0x1064u);
    EXPECT_EQ(m.GetVlanPresentText(), "Yes");
    EXPECT_EQ(m.GetVlanVidText(), "100");
    EXPECT_EQ(m.GetFieldIPAddress(kIpv6Src), V6("2001:db8::1"));
    // OXM_OF_PBB_ISID is 24 bits wide.
    EXPECT_EQ(m.GetFieldUInt32(kPbbIsid), 0x010203u);
    EXPECT_FALSE(m.IsWildcarded(kExperimenter));
    EXPECT_EQ(m.GetExperimenterId(), 0x2320u);
    EXPECT_EQ(m.GetExperimenterField(), 9u);
    // The length counts the payload alone; the experimenter id and field before it are not part of
    // it.
    EXPECT_EQ(m.GetExperimenterLength(), 3u);
    EXPECT_EQ(m.GetExperimenterPayload(), EmProto_EBlob("\x01\x02\x03", 3));
    // Class 0x0001 field 7 and basic field 45 are skipped whole.
    EXPECT_TRUE(m.IsWildcarded(kVlanPcp));
}

// Each row gives a golden entry's name, its whole size and a function that decodes and checks it.
// The table is built on the first call and shared by the tests that walk it, so its rows must hold
// no state from a run.
const std::vector<GoldenEntry>& GoldenEntries()
{
    static const std::vector<GoldenEntry> cases = {
        {"meter-stats-two-bands", 72,
         Entry<MeterStatsLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                            [](const auto& r) {
                                                // The size is 40 bytes of fixed fields and 16 for
                                                // each band: 40 + 2 * 16 = 72.
                                                EXPECT_EQ(r.packetInCount, 1000u);
                                                EXPECT_EQ(r.byteInCount, 64000u);
                                                EXPECT_EQ(r.meterId, 7u);
                                                EXPECT_EQ(r.flowCount, 3u);
                                                EXPECT_EQ(r.durationSec, 120u);
                                                EXPECT_EQ(r.durationNsec, 5000u);
                                                EXPECT_EQ(r.bandCount, 2u);
                                                const auto b = Items(r.bands);
                                                ASSERT_EQ(b.size(), 2u);
                                                EXPECT_EQ(b[0]->packetBandCount, 10u);
                                                EXPECT_EQ(b[1]->byteBandCount, 1280u);
                                            })},
        {"meter-config-three-bands", 52,
         Entry<MeterConfigStatsLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                                  [](const auto& r) {
                                                      // The fixed part has 8 bytes and a Drop band 12.
                                                      // That leaves 32 of the 52 for the other two bands,
                                                      // which carry a field more, so the walk has to size
                                                      // each band by its type.
                                                      EXPECT_EQ(r.meterId, 9u);
                                                      EXPECT_EQ(r.flags, 5u);
                                                      EXPECT_EQ(r.bandCount, 3u);
                                                      const auto b = Items(r.bands);
                                                      ASSERT_EQ(b.size(), 3u);
                                                      EXPECT_EQ(b[0]->type, 1u);
                                                      EXPECT_EQ(b[0]->rate, 1000u);
                                                      EXPECT_EQ(b[0]->burstSize, 100u);
                                                      // A Drop band carries no experimenter id, so this 1
                                                      // is the value the field has when nothing was
                                                      // decoded into it.
                                                      EXPECT_EQ(b[0]->experimenterId, 1u);
                                                      EXPECT_EQ(b[1]->type, 2u);
                                                      EXPECT_EQ(b[1]->precLevel, 3u);
                                                      EXPECT_EQ(b[1]->rate, 2000u);
                                                      EXPECT_EQ(b[2]->type, 0xFFFFu);
                                                      EXPECT_EQ(b[2]->burstSize, 300u);
                                                      EXPECT_EQ(b[2]->experimenterId, 0x2320u);
                                                  })},
        {"meter-features", 16,
         Entry<MeterFeatureStatsLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                                   [](const auto& r) {
                                                       EXPECT_EQ(r.maxMeter, 4096u);
                                                       EXPECT_EQ(r.bandTypes, 6u);
                                                       EXPECT_EQ(r.capabilities, 0xFu);
                                                       EXPECT_EQ(r.maxBands, 16u);
                                                       EXPECT_EQ(r.maxColor, 2u);
                                                   })},
        {"group-stats-three-buckets", 88,
         Entry<GroupStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return DecodeGroupStat(r, d, n, 4); },
                                           [](const auto& r) {
                                               // As with meters, 40 bytes of fixed fields and 16
                                               // for each bucket: 40 + 3 * 16 = 88.
                                               EXPECT_EQ(r.packetCount, 900u);
                                               EXPECT_EQ(r.byteCount, 90000u);
                                               EXPECT_EQ(r.groupId, 0x11u);
                                               EXPECT_EQ(r.refCount, 2u);
                                               EXPECT_EQ(r.durationSec, 60u);
                                               EXPECT_EQ(r.durationNsec, 7u);
                                               EXPECT_EQ(r.bucketCount, 3u);
                                               const auto b = Items(r.buckets);
                                               ASSERT_EQ(b.size(), 3u);
                                               EXPECT_EQ(b[2]->packetCount, 300u);
                                               EXPECT_EQ(b[2]->byteCount, 3000u);
                                           })},
        {"group-desc-two-buckets", 32,
         Entry<GroupDescLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return DecodeGroupDesc(r, d, n, 4); },
                                           [](const auto& r) {
                                               // The group decoders are given the session's version
                                               // and have a layout for version 4 only, which is why
                                               // the row passes 4.
                                               EXPECT_EQ(r.groupId, 0x21u);
                                               EXPECT_EQ(r.groupType, 1u);
                                               const auto b = Items(r.buckets);
                                               ASSERT_EQ(b.size(), 2u);
                                               EXPECT_EQ(b[1]->bucketValue1, 5u);
                                               EXPECT_EQ(b[1]->bucketValue2, 6u);
                                               EXPECT_EQ(b[1]->bucketValue3, 7u);
                                               EXPECT_EQ(b[1]->bucketValue4, 8u);
                                           })},
        {"group-features", 40,
         Entry<GroupFeatureStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                                  [](const auto& r) {
                                                      EXPECT_EQ(r.types, 0xFu);
                                                      EXPECT_EQ(r.capabilities, 7u);
                                                      EXPECT_EQ(r.maxGroups[0], 10u);
                                                      EXPECT_EQ(r.maxGroups[3], 40u);
                                                      EXPECT_EQ(r.actionsPerType[3], 8u);
                                                  })},
        {"table-features-start", 92,
         Entry<TableFeatureStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                                  [](const auto& r) {
                                                      EXPECT_EQ(r.tableId, 3u);
                                                      EXPECT_EQ(r.name, "flow table 3");
                                                      EXPECT_EQ(r.metadataMatch, ~0ull);
                                                      EXPECT_EQ(r.metadataWrite, 0xFFFFFFFFull);
                                                      EXPECT_EQ(r.config, 3u);
                                                      EXPECT_EQ(r.maxEntries, 100000u);
                                                      // Each property kind is one bit and the table
                                                      // gathers the bits of its properties: 1 | 4 = 5.
                                                      EXPECT_EQ(r.kindsPresent, 5u);
                                                      const auto p = Items(r.properties);
                                                      ASSERT_EQ(p.size(), 2u);
                                                      EXPECT_EQ(p[0]->kind, 1u);
                                                      EXPECT_FALSE(p[0]->empty);
                                                      EXPECT_EQ(p[0]->ids, (std::vector<uint16_t>{1, 4}));
                                                      EXPECT_EQ(p[1]->kind, 4u);
                                                      // Three table ids after the 4-byte property header
                                                      // make 7 bytes, padded to 8. That one byte is the
                                                      // padding the row states and the cut-short test
                                                      // takes into account.
                                                      EXPECT_EQ(p[1]->tableIds, (std::vector<uint8_t>{4, 5, 6}));
                                                  }),
         1},
        {"table-features-continuation", 28,
         Entry<TableFeatureStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                                  [](const auto& r) {
                                                      // A continuation has no table fields of its own, so
                                                      // the name stays empty and only the properties are
                                                      // filled in.
                                                      EXPECT_EQ(r.name, "");
                                                      EXPECT_EQ(r.kindsPresent, 1024u);
                                                      const auto p = Items(r.properties);
                                                      ASSERT_EQ(p.size(), 1u);
                                                      // An experimenter element is listed under the id
                                                      // 0xFFFF, and its own id, type and data go into the
                                                      // experimenter fields below.
                                                      EXPECT_EQ(p[0]->ids, (std::vector<uint16_t>{11, 0xFFFF}));
                                                      EXPECT_EQ(p[0]->experimenterId, 0x2320u);
                                                      EXPECT_EQ(p[0]->experimenterType, 3u);
                                                      EXPECT_EQ(p[0]->experimenterDataLength, 2u);
                                                      EXPECT_EQ(p[0]->experimenterData, EmProto_EBlob("\xaa\xbb", 2));
                                                  }),
         6},
        {"async-config", 24,
         Entry<AsyncConfStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                               [](const auto& r) {
                                                   // Six 32-bit masks make up the 24 bytes, a pair for
                                                   // each of the three message kinds.
                                                   EXPECT_EQ(r.packetInMask[0], 3u);
                                                   EXPECT_EQ(r.packetInMask[1], 1u);
                                                   EXPECT_EQ(r.portStatusMask[0], 7u);
                                                   EXPECT_EQ(r.portStatusMask[1], 0u);
                                                   EXPECT_EQ(r.flowRemovedMask[0], 0xFu);
                                                   EXPECT_EQ(r.flowRemovedMask[1], 2u);
                                               })},
        {"switch-config", 8,
         Entry<SwitchConfigLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                              [](const auto& r) {
                                                  EXPECT_EQ(r.flags, 1u);
                                                  EXPECT_EQ(r.missSendLen, 128u);
                                              })},
        {"aggregate-v1", 64,
         Entry<FlowAggrStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 1); },
                                              [](const auto& r) {
                                                  // The last argument of the decode is the OpenFlow
                                                  // version, which selects the layout: 64 bytes for
                                                  // version 1 here and 68 for version 4 in the next
                                                  // row.
                                                  ExpectFlow10Match(r.match);
                                                  EXPECT_EQ(r.outPort, 0xFFFFu);
                                                  EXPECT_EQ(r.tableId, 0xFFu);
                                                  EXPECT_EQ(r.flowCount, 12u);
                                                  EXPECT_EQ(r.packetCount, 3400u);
                                                  EXPECT_EQ(r.byteCount, 560000u);
                                              })},
        {"aggregate-v4", 68,
         Entry<FlowAggrStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 4); },
                                              [](const auto& r) {
                                                  EXPECT_EQ(r.outPort, 0xFFFFFFFFu);
                                                  EXPECT_EQ(r.outGroup, 0xFFFFFFFCu);
                                                  EXPECT_EQ(r.tableId, 1u);
                                                  EXPECT_EQ(r.flowCount, 5u);
                                                  EXPECT_EQ(r.packetCount, 6000u);
                                                  EXPECT_EQ(r.byteCount, 700000u);
                                                  // The cookie and its mask are kept with the match
                                                  // criteria, not in the aggregate record itself.
                                                  EXPECT_EQ(r.match.GetCookie(), 0xABu);
                                                  EXPECT_EQ(r.match.GetCookieMask(), 0xFFu);
                                                  EXPECT_EQ(r.match.GetFieldUInt32(kInPort), 2u);
                                              })},
    };
    return cases;
}

}  // namespace learned_records_test

using namespace learned_records_test;

TEST(OpenFlowLearnedRecords, GoldenEntriesDecodeToTheirFieldsAndSize)
{
    for (const auto& c : GoldenEntries()) {
        SCOPED_TRACE(c.golden);
        Bytes data = Golden(c.golden);
        // Stops here if the golden data and the table disagree on the size, since the decoder's
        // result would then say nothing.
        ASSERT_EQ(data.size(), static_cast<size_t>(c.size));
        EXPECT_EQ(c.decodeAndCheck(data.data(), data.size()), c.size);
    }
}

TEST(OpenFlowLearnedRecords, AnEntryCutShortDecodesToNothing)
{
    for (const auto& c : GoldenEntries()) {
        SCOPED_TRACE(c.golden);
        // A cut of 8 leaves the switch configuration, 8 bytes in all, with an empty buffer, so
        // decoding zero bytes is tried as well.
        for (size_t cut : {size_t{1}, size_t{8}}) {
            Bytes data = Golden(c.golden);
            // The padding has to go before the cut counts. The table-features start is 92 bytes
            // with 1 of padding: 91 bytes would still decode, and only 90 take a byte that is
            // needed.
            data.resize(data.size() - cut - c.padding);
            EXPECT_EQ(c.decodeAndCheck(data.data(), data.size()), 0) << cut;
        }
        if (c.padding != 0) {
            Bytes data = Golden(c.golden);
            data.resize(data.size() - c.padding);
            // Without its padding the entry is still whole, and the size returned is that of the
            // bytes given, 91 and not 92 for the table-features start.
            EXPECT_EQ(c.decodeAndCheck(data.data(), data.size()), static_cast<int>(data.size()));
        }
    }
}

TEST(OpenFlowLearnedRecords, ConvertedFieldsAreInHostOrderAfterDecoding)
{
    Bytes data = Golden("meter-stats-two-bands");
    MeterStatsLearnedInfoRecord r;
    ASSERT_EQ(r.Decode(data.data(), data.size()), 72);
    // The meter id lies at offset 16 and the first band's packet count at 40, right after the
    // fixed part, so one field of each part is looked at.
    EXPECT_EQ(HostWord32(data.data() + 16), 7u);
    EXPECT_EQ(HostWord64(data.data() + 40), 10u);
}

TEST(OpenFlowLearnedRecords, AnUnknownBandTypeEndsTheMeterInsteadOfCountingEmptyBands)
{
    Bytes data = Golden("meter-config-unknown-band");
    MeterConfigStatsLearnedInfoRecord r;
    // One unknown band refuses the whole entry: the result is 0 and no band is kept.
    EXPECT_EQ(r.Decode(data.data(), data.size()), 0);
    EXPECT_EQ(r.meterId, 1u);
    EXPECT_TRUE(r.bands.empty());

    // 300 announced bands are all read.
    Bytes many = {0, 0, 0, 5, 0, 0, 0x01, 0x2C};
    // The two last bytes of the head, 0x01 and 0x2C, announce 256 + 44 = 300 bands, more than an
    // 8-bit count could hold. Each one appended is a 12-byte Drop band with rate 9 and burst size
    // 1.
    for (int i = 0; i < 300; ++i) many.insert(many.end(), {0, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1});
    MeterConfigStatsLearnedInfoRecord big;
    EXPECT_EQ(big.Decode(many.data(), many.size()), 8 + 300 * 12);
    EXPECT_EQ(big.bands.size(), 300u);
}

// Each band kind gives the texts of its own fields and "NA" for the fields
// of the other kinds.
TEST(OpenFlowLearnedRecords, EveryTextOfADecodedMeterConfigurationFollowsItsBandKind)
{
    struct BandTexts {
        const char* type;
        uint32_t rate;
        uint32_t burstSize;
        const char* precLevel;
        const char* experimenterId;
    };
    // The experimenter id is given in decimal: 8992 is the 0x2320 of the golden entry.
    const BandTexts want[] = {
        {"Drop", 1000, 100, "NA", "NA"},
        {"DSCP Remark", 2000, 200, "3", "NA"},
        {"Experimenter", 3000, 300, "NA", "8992"},
    };
    Bytes data = Golden("meter-config-three-bands");
    MeterConfigStatsLearnedInfoRecord r;
    ASSERT_EQ(r.Decode(data.data(), data.size()), 52);
    EXPECT_EQ(r.meterId, 9u);
    EXPECT_EQ(r.flags, 5u);
    EXPECT_EQ(r.bandCount, 3u);
    const auto bands = Items(r.bands);
    // The sizes have to agree before the loop uses one index for both the bands and the expected
    // texts.
    ASSERT_EQ(bands.size(), std::size(want));
    for (size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(want[i].type);
        EXPECT_EQ(bands[i]->GetTypeText(), want[i].type);
        EXPECT_EQ(bands[i]->rate, want[i].rate);
        EXPECT_EQ(bands[i]->burstSize, want[i].burstSize);
        EXPECT_EQ(bands[i]->GetPrecLevelText(), want[i].precLevel);
        EXPECT_EQ(bands[i]->GetExperimenterIdText(), want[i].experimenterId);
    }
}

TEST(OpenFlowLearnedRecords, ClearAndCopiesKeepWhatTheirKindKeeps)
{
    Bytes data = Golden("meter-config-three-bands");
    MeterConfigStatsLearnedInfoRecord r;
    ASSERT_EQ(r.Decode(data.data(), data.size()), 52);
    MeterConfigStatsLearnedInfoRecord copy(r);
    EXPECT_EQ(copy.flags, 5u);
    ASSERT_EQ(copy.bands.size(), 3u);
    // The copy owns bands of its own, so clearing the source below cannot touch them.
    EXPECT_NE(copy.bands.front().get(), r.bands.front().get());
    r.Clear();
    // Clear is not a reset to zero: the flags stay as decoded, the meter id and band count go to
    // 1, and only the list of bands is emptied.
    EXPECT_EQ(r.flags, 5u);
    EXPECT_EQ(r.meterId, 1u);
    EXPECT_EQ(r.bandCount, 1u);
    EXPECT_TRUE(r.bands.empty());

    Bytes g = Golden("group-features");
    GroupFeatureStatLearnedInfoRecord f;
    ASSERT_EQ(f.Decode(g.data(), g.size()), 40);
    f.Clear();
    EXPECT_EQ(f.types, 0u);
    // Clear resets the types but leaves the per-type arrays, so the old limit of 20 is still
    // there.
    EXPECT_EQ(f.maxGroups[1], 20u);

    FlowStatLearnedInfoRecord flow;
    // The instruction flags outlast a Clear while the priority goes to 0. Code that reuses a flow
    // record has to set these flags itself.
    flow.instructionFlags = 0x82;
    flow.priority = 9;
    flow.Clear();
    EXPECT_EQ(flow.instructionFlags, 0x82u);
    EXPECT_EQ(flow.priority, 0u);
}

TEST(OpenFlowLearnedRecords, GroupEntriesOfAnotherVersionDecodeNothing)
{
    Bytes data = Golden("group-desc-two-buckets");
    GroupDescLearnedInfoRecord r;
    // Version 1 has no group layout, so nothing is read and the group id keeps its initial 1. The
    // sessions build on this: such an entry is filed under id 1.
    EXPECT_EQ(DecodeGroupDesc(r, data.data(), data.size(), 1), 0);
    EXPECT_EQ(r.groupId, 1u);
}

// Table-feature properties: the type's kind, and the lengths that end the
// walk.
TEST(OpenFlowLearnedRecords, TableFeaturePropertiesMapTypeToKindAndRefuseBadLengths)
{
    struct Case {
        Bytes bytes;
        // The bytes used, including the padding up to a multiple of 8 as far as it is there; 0
        // means that the property was refused.
        int size;
        // The kind is a bit looked up from the type and not simply 1 shifted by it: type 12 gives
        // 4096, which is 1 << 12, but type 14 gives 1024, which is 1 << 10.
        uint32_t kind;
        bool empty;
    } cases[] = {
        {{0, 14, 0, 4, 0, 0, 0, 0}, 8, 1024, true},
        {{0, 12, 0, 4, 0, 0, 0, 0}, 8, 4096, true},
        {{0, 8, 0, 8, 0x80, 0, 0x16, 4}, 8, 256, false},
        {{0, 9, 0, 4, 0, 0, 0, 0}, 0, 0, true},        // no such type
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, true},        // length 0
        {{0, 0, 0, 3, 0, 0, 0, 0}, 0, 0, true},        // shorter than its header
        {{0, 2, 0, 40, 1, 2, 3, 4}, 0, 0, true},       // longer than what is given
        {{0, 2, 0, 7, 1, 2, 3}, 7, 4, false},          // the last padding cut short
        {{0xFF, 0xFE, 0, 8, 0, 0, 0, 1}, 8, 0x4000, true},  // experimenter without its type
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // A new record for each case, so that a refused property shows the initial kind 0 and
        // empty true instead of the previous case's values.
        TableFeatureStatPropertyLearnedInfoRecord p;
        EXPECT_EQ(p.Decode(c.bytes.data(), c.bytes.size()), c.size);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.empty, c.empty);
    }
    // An OXM-ids property with IPV4_SRC appends 11.
    Bytes oxm = {0, 8, 0, 8, 0x80, 0x00, 11 << 1, 4};
    TableFeatureStatPropertyLearnedInfoRecord p;
    // The third byte of an OXM header holds the field in its upper seven bits and the mask flag in
    // the lowest, so 11 << 1 = 22 is field 11 without a mask.
    ASSERT_EQ(p.Decode(oxm.data(), oxm.size()), 8);
    EXPECT_EQ(p.ids, (std::vector<uint16_t>{11}));
    // An experimenter action id whose length runs past the property ends
    // the walk over its elements.
    Bytes action = {0, 4, 0, 12, 0, 0, 0, 4, 0xFF, 0xFF, 0, 40, 0, 0, 0, 0};
    TableFeatureStatPropertyLearnedInfoRecord a;
    // The property's length of 12 is rounded up to 16, so a bad element inside it does not change
    // where the next property starts.
    ASSERT_EQ(a.Decode(action.data(), action.size()), 16);
    // The first element, id 0 with length 4, is whole. The second claims 40 bytes where 4 are
    // left: its id is still listed, but the experimenter id behind it is not read and stays 0.
    EXPECT_EQ(a.ids, (std::vector<uint16_t>{0, 0xFFFF}));
    EXPECT_EQ(a.experimenterId, 0u);
}

TEST(OpenFlowLearnedRecords, ReadOxmValueGivesEachKind)
{
    // The bytes are in network order. The first eight all differ, so a wrong byte order or width
    // changes the result.
    const uint8_t b[16] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::get<uint8_t>(ReadOxmValue(b, 1, OxmValueKind::kU8)), 0x12);
    EXPECT_EQ(std::get<uint16_t>(ReadOxmValue(b, 2, OxmValueKind::kU16)), 0x1234);
    EXPECT_EQ(std::get<uint32_t>(ReadOxmValue(b, 4, OxmValueKind::kU32)), 0x12345678u);
    // A 32-bit kind also takes three bytes, as the 24-bit PBB service id needs: 0x12, 0x34, 0x56
    // give 0x123456 with nothing shifted in below.
    EXPECT_EQ(std::get<uint32_t>(ReadOxmValue(b, 3, OxmValueKind::kU32)), 0x123456u);
    EXPECT_EQ(std::get<unsigned long long>(ReadOxmValue(b, 8, OxmValueKind::kU64)), 0x123456789ABCDEF0ull);
    // Written in decimal, the bytes 0x12, 0x34, 0x56 and 0x78 are 18, 52, 86 and 120.
    EXPECT_EQ(std::get<EmProto_EIPAddress>(ReadOxmValue(b, 4, OxmValueKind::kIPv4)), V4("18.52.86.120"));
    EXPECT_EQ(std::get<EmProto_EIPAddress>(ReadOxmValue(b, 16, OxmValueKind::kIPv6)),
              V6("1234:5678:9abc:def0:102:304:506:708"));
    EXPECT_EQ(std::get<EmProto_EMACAddress>(ReadOxmValue(b, 6, OxmValueKind::kMAC)).GetBlob(),
              EmProto_EBlob(b, 6));
    // A length that does not fit the kind yields the empty alternative instead of a partial value,
    // and so does a kind that is not handled. Callers have to test for it before they take a value
    // out.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ReadOxmValue(b, 3, OxmValueKind::kIPv4)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ReadOxmValue(b, 9, OxmValueKind::kU64)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ReadOxmValue(b, 1, static_cast<OxmValueKind>(7))));
}

TEST(OpenFlowLearnedRecords, TheMatchBlockFramingDecidesWhatIsRead)
{
    // A block is a 32-bit length L, then the match's 16-bit type and length, then its OXM fields.
    // In the first case L is 12: a match header of 4, an OXM header of 4 and a value of 4.
    struct Case {
        const char* what;
        Bytes block;
        // With an L that fits, this is 4 + L whatever the match inside is like: 16 for L = 12 and
        // 12 for L = 8. An L that is too long or too short for a match header gives 0.
        int consumed;
        bool inPortMatched;
    } cases[] = {
        {"an OXM match", {0, 0, 0, 12, 0, 1, 0, 12, 0x80, 0, 0, 4, 0, 0, 0, 9}, 16, true},
        {"a match of type 0", {0, 0, 0, 12, 0, 0, 0, 12, 0x80, 0, 0, 4, 0, 0, 0, 9}, 16, false},
        {"a match length below 4", {0, 0, 0, 12, 0, 1, 0, 2, 0x80, 0, 0, 4, 0, 0, 0, 9}, 16, false},
        {"an OXM payload past the match", {0, 0, 0, 12, 0, 1, 0, 12, 0x80, 0, 0, 5, 0, 0, 0, 9}, 16, false},
        {"a match length past L", {0, 0, 0, 8, 0, 1, 0, 40, 0x80, 0, 0, 4}, 12, false},
        {"L past the bytes given", {0, 0, 0, 40, 0, 1, 0, 12, 0x80, 0, 0, 4, 0, 0, 0, 9}, 0, false},
        {"L below the match header", {0, 0, 0, 2, 0, 1}, 0, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EOpenFlowMatchCriteria131 m;
        EXPECT_EQ(DecodeMatchBlock(c.block.data(), c.block.size(), m), c.consumed);
        // Checked apart from the bytes consumed: a match that cannot be read is skipped whole and
        // leaves the field wildcarded, so decoding can go on behind it.
        EXPECT_EQ(!m.IsWildcarded(kInPort), c.inPortMatched);
    }
}

TEST(OpenFlowLearnedSessions, OpenFlow10FlowsTakeTheirActionsAcrossEntries)
{
    // Both golden entries count, although the second is only a continuation; the count is of
    // entries in the data, not of flows.
    Descriptor d = LayoutA(2, 1, 1);
    Bytes data = Concat({SessionHeader(), Golden("flow10-start"), Golden("flow10-continuation")});
    FlowStatSessionLearnedInfoRecord s;
    // The session header takes 16, the start 6 + 88 + 48 for its head, fixed part and actions, and
    // the continuation 6 + 32, which makes 196.
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), 16 + 6 + 88 + 48 + 6 + 32);
    ASSERT_EQ(s.entries.size(), 1u);
    const auto& f = EntryAt<FlowStatLearnedInfoRecord>(s, 0);
    ExpectFlow10Match(f.match);
    EXPECT_EQ(f.match.GetCookie(), 0x0123456789ABCDEFull);
    EXPECT_EQ(f.tableId, 4u);
    EXPECT_EQ(f.durationSec, 30u);
    EXPECT_EQ(f.durationNsec, 500u);
    EXPECT_EQ(f.priority, 0x8000u);
    EXPECT_EQ(f.idleTimeout, 60u);
    EXPECT_EQ(f.hardTimeout, 300u);
    EXPECT_EQ(f.packetCount, 1234u);
    EXPECT_EQ(f.byteCount, 567890u);
    const auto a = Items(f.actions);
    // The actions of both entries form one list in the order they came, those of the continuation
    // last.
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0]->port, 2u);
    EXPECT_EQ(a[0]->maxLen, 0xFFE5u);
    EXPECT_EQ(a[1]->vlanId, 100u);
    EXPECT_EQ(a[2]->vlanPcp, 5u);
    EXPECT_EQ(a[3]->port, 7u);
    EXPECT_EQ(a[4]->type, 11u);
    EXPECT_EQ(a[4]->port, 0u);

    // A continuation with no flow to extend is read and dropped.
    Descriptor more = LayoutA(1, 1, 1);
    Bytes alone = Concat({SessionHeader(), Golden("flow10-continuation")});
    FlowStatSessionLearnedInfoRecord fresh;
    // The 38 bytes of the continuation are consumed even though no flow takes its actions, so
    // entries after it could still be found. Table features differ here: their continuation
    // without a table ends the part.
    EXPECT_EQ(fresh.Decode(alone.data(), alone.size(), Path(), more.bytes), 16 + 38);
    EXPECT_TRUE(fresh.entries.empty());
}

TEST(OpenFlowLearnedSessions, OpenFlow13FlowsTakeTheirMatchAcrossEntries)
{
    Descriptor d = LayoutA(3);
    const Bytes start = Golden("flow13-start");
    // The third counted entry is just four zero bytes. It is consumed as 4 bytes and adds neither
    // a flow nor a match field.
    Bytes data = Concat({SessionHeader(), start, Golden("flow13-more-match"), Bytes{0, 0, 0, 0}});
    FlowStatSessionLearnedInfoRecord s;
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), static_cast<int>(16 + start.size() + 24 + 4));
    ASSERT_EQ(s.entries.size(), 1u);
    const auto& f = EntryAt<FlowStatLearnedInfoRecord>(s, 0);
    // The fields of the first entry still hold after the continuation, so further match data is
    // added to the criteria and does not replace them.
    ExpectFlow13Match(f.match);
    EXPECT_EQ(f.match.GetFieldUInt16(kTcpDst), 443u);
    EXPECT_EQ(f.match.GetCookie(), 0xFEDCBA9876543210ull);
    EXPECT_EQ(f.match.GetCookieMask(), 0xFFFFFFFFull);
    EXPECT_EQ(f.tableId, 2u);
    EXPECT_EQ(f.instructionFlags, 0x82u);
    const bool bits[] = {f.instructionFlag1, f.instructionFlag2, f.instructionFlag3, f.instructionFlag4,
                         f.instructionFlag5, f.instructionFlag6, f.instructionFlag7};
    // 0x82 has bits 1 and 7 set, and of the seven separate flags exactly the first and the last
    // are true.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(bits[i], i == 0 || i == 6) << i;
    EXPECT_EQ(f.durationSec, 40u);
    EXPECT_EQ(f.priority, 100u);
    EXPECT_EQ(f.flags, 1u);
    EXPECT_EQ(f.auxValue1, 0x0102u);
    EXPECT_EQ(f.auxValue2, 0x0304u);
    EXPECT_EQ(f.packetCount, 77u);
    EXPECT_EQ(f.byteCount, 7700u);
    EXPECT_EQ(f.outPort, 0xFFFFFFFDu);
    EXPECT_EQ(f.outGroup, 0xFFFFFFFFu);

    // A version with no layout decodes no entries.
    Descriptor other = LayoutA(1, 1, 2);
    Bytes again = Concat({SessionHeader(), start});
    FlowStatSessionLearnedInfoRecord none;
    // The 16-byte session header is read for any version, and only the entries depend on a known
    // layout, so the count of 1 leads to nothing here.
    EXPECT_EQ(none.Decode(again.data(), again.size(), Path(), other.bytes), 16);
    EXPECT_TRUE(none.entries.empty());
}

TEST(OpenFlowLearnedSessions, DecodePartsReadsFixedPartsAndMatchesAfterTheHeader)
{
    const Bytes start = Golden("flow13-start");
    // The new-session flag is 0 on purpose: DecodeParts goes by its last argument to decide
    // whether the session header is decoded.
    Descriptor d = LayoutA(2, 0);
    Bytes data = Concat({SessionHeader(), start, start});
    FlowStatSessionLearnedInfoRecord s;
    EXPECT_EQ(DecodeParts(s, data.data(), data.size(), Path(), d.bytes, true), static_cast<int>(16 + 2 * start.size()));
    // Two identical starts make two flows. Flows are not merged by their contents, unlike meters
    // and groups, which are merged by id.
    EXPECT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.sessionNumber, 3u);
    EXPECT_EQ(s.headerValue1, 1u);
    ExpectFlow13Match(EntryAt<FlowStatLearnedInfoRecord>(s, 1).match);

    // The filler stands where a session header would be. With the last argument false those 16
    // bytes are counted but not decoded, or headerValue1 would no longer be 1 below.
    Bytes later = Concat({Bytes(16, 0xEE), start});
    Descriptor one = LayoutA(1, 0);
    EXPECT_EQ(DecodeParts(s, later.data(), later.size(), Path(), one.bytes, false),
              static_cast<int>(16 + start.size()));
    // The flow is appended to the two held before, as this call does not clear the session.
    EXPECT_EQ(s.entries.size(), 3u);
    EXPECT_EQ(s.headerValue1, 1u);
}

TEST(OpenFlowLearnedSessions, MeterBandsOfOneIdMergeIntoItsFirstEntry)
{
    Descriptor d = LayoutA(2);
    Bytes data = Concat({SessionHeader(), Golden("meter-stats-two-bands"), Golden("meter-stats-one-band-same-id")});
    MeterStatsSessionLearnedInfoRecord s;
    // 16 for the session header, 72 for the entry with two bands and 56 for the one with a single
    // band make 144.
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), 16 + 72 + 56);
    ASSERT_EQ(s.entries.size(), 1u);
    const auto& m = EntryAt<MeterStatsLearnedInfoRecord>(s, 0);
    // The fixed fields stay those of the first entry with this id; a later one only contributes
    // its bands.
    EXPECT_EQ(m.flowCount, 3u);
    const auto bands = Items(m.bands);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[2]->packetBandCount, 30u);

    // A continuation payload adds to the same meter.
    Descriptor more = LayoutA(1, 0);
    Bytes next = Golden("meter-stats-one-band-same-id");
    // The new-session flag is 0, so the payload starts with an entry at once and no 16 bytes are
    // added for a header.
    EXPECT_EQ(s.Decode(next.data(), next.size(), Path(), more.bytes), 56);
    EXPECT_EQ(s.entries.size(), 1u);
    // The reference taken before this decode still names the same entry, since merging extends it
    // in place.
    EXPECT_EQ(m.bands.size(), 4u);

    // A copy is deep; Clear empties the index, so a seen id makes a fresh
    // entry.
    MeterStatsSessionLearnedInfoRecord copy(s);
    EXPECT_EQ(EntryAt<MeterStatsLearnedInfoRecord>(copy, 0).bands.size(), 4u);
    // The index is not copied along with the entries, so a copy starts without any id to merge
    // into.
    EXPECT_TRUE(copy.entryIndex.empty());
    // This also destroys the entry that m refers to, so m must not be used after this line.
    s.Clear();
    EXPECT_TRUE(s.entryIndex.empty());
    Bytes again = Concat({SessionHeader(), Golden("meter-stats-two-bands")});
    Descriptor first = LayoutA(1);
    EXPECT_EQ(s.Decode(again.data(), again.size(), Path(), first.bytes), 16 + 72);
    ASSERT_EQ(s.entries.size(), 1u);
    // Two bands and not six: the entry was made anew, with nothing left from before the Clear.
    EXPECT_EQ(EntryAt<MeterStatsLearnedInfoRecord>(s, 0).bands.size(), 2u);
}

TEST(OpenFlowLearnedSessions, MeterConfigurationEndsAtABandOfUnknownType)
{
    Descriptor d = LayoutA(3);
    // A good entry follows the bad one, to show that decoding does not resume behind it.
    Bytes data = Concat({SessionHeader(), Golden("meter-config-three-bands"), Golden("meter-config-unknown-band"),
                         Golden("meter-config-three-bands")});
    MeterConfigStatsSessionLearnedInfoRecord s;
    // Only the header and the first meter count, 68 bytes. With an unknown band the end of its
    // meter cannot be told, so there is no place from which the third entry could be read.
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), 16 + 52);
    EXPECT_EQ(s.entries.size(), 1u);
}

TEST(OpenFlowLearnedSessions, GroupBucketsMergeAndTheCountIsThirtyTwoBits)
{
    Descriptor d = LayoutH(2);
    Bytes data =
        Concat({SessionHeader(), Golden("group-stats-three-buckets"), Golden("group-stats-two-buckets-same-id")});
    GroupStatSessionLearnedInfoRecord s;
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), 16 + 88 + 72);
    ASSERT_EQ(s.entries.size(), 1u);
    // Three buckets of the first entry and two of the second, while the reference count below is
    // still that of the first.
    EXPECT_EQ(EntryAt<GroupStatLearnedInfoRecord>(s, 0).buckets.size(), 5u);
    EXPECT_EQ(EntryAt<GroupStatLearnedInfoRecord>(s, 0).refCount, 2u);

    // More than 16 bits can hold: a count cut to 16 bits would be 70000 - 65536 = 4464 and leave
    // most groups unread.
    constexpr uint32_t kMany = 70000;
    Bytes many = SessionHeader();
    for (uint32_t id = 0; id < kMany; ++id) {
        // A group without buckets is its 40-byte fixed part alone. The id goes to offset 16, high
        // byte first, and differs in each entry so that none are merged.
        Bytes e(40, 0);
        e[16] = static_cast<uint8_t>(id >> 24);
        e[17] = static_cast<uint8_t>(id >> 16);
        e[18] = static_cast<uint8_t>(id >> 8);
        e[19] = static_cast<uint8_t>(id);
        many.insert(many.end(), e.begin(), e.end());
    }
    Descriptor big = LayoutH(kMany);
    GroupStatSessionLearnedInfoRecord all;
    EXPECT_EQ(all.Decode(many.data(), many.size(), Path(), big.bytes), static_cast<int>(16 + 40 * kMany));
    EXPECT_EQ(all.entries.size(), kMany);

    // A count past the bytes given ends with what was whole.
    Descriptor lying = LayoutH(0xFFFFFFFFu);
    GroupDescSessionLearnedInfoRecord desc;
    Bytes two = Concat({SessionHeader(), Golden("group-desc-two-buckets"), Golden("group-desc-two-buckets")});
    // The walk ends when the bytes do, not at the announced count: 16 + 32 + 32 = 80.
    EXPECT_EQ(desc.Decode(two.data(), two.size(), Path(), lying.bytes), 16 + 32 + 32);
    EXPECT_EQ(desc.entries.size(), 1u);
    // The same golden entry twice has one group id, so its two buckets are taken up twice under
    // one entry.
    EXPECT_EQ(EntryAt<GroupDescLearnedInfoRecord>(desc, 0).buckets.size(), 4u);
}

// Group entries have a layout in 1.3 sessions only: in a session of
// another version each counted entry occupies 0 bytes and keeps group id
// 1, so the session files one entry of id 1 without buckets, whatever the
// count, and a continuation adds nothing to it.
TEST(OpenFlowLearnedSessions, GroupEntriesOfAnotherVersionAreFiledUnderGroupOne)
{
    const Bytes body = Concat({SessionHeader(), Golden("group-desc-two-buckets"), Golden("group-desc-two-buckets")});
    // The last field is the number of entries the session should hold. A count of 2 and one of
    // 0xFFFFFFFF both give 1, and only a count of 0 gives none.
    const struct {
        uint32_t count;
        uint8_t version;
        size_t entries;
    } cases[] = {{2, 1, 1}, {0xFFFFFFFFu, 1, 1}, {2, 2, 1}, {0, 1, 0}};
    for (const auto& c : cases) {
        // Each case decodes its own copy, because the session header is converted in place and the
        // body is also what the bytes are compared with afterwards.
        Bytes data = body;
        Descriptor d = LayoutH(c.count, 1, c.version);
        GroupDescSessionLearnedInfoRecord desc;
        EXPECT_EQ(desc.Decode(data.data(), data.size(), Path(), d.bytes), 16) << c.count;
        EXPECT_EQ(desc.version, c.version);
        ASSERT_EQ(desc.entries.size(), c.entries) << c.count;
        // With no entry filed there is nothing to look at and nothing for the continuation below
        // to extend.
        if (c.entries == 0) continue;
        const auto& e = EntryAt<GroupDescLearnedInfoRecord>(desc, 0);
        EXPECT_EQ(e.groupId, 1u);
        EXPECT_EQ(e.groupType, 0u);
        EXPECT_TRUE(e.buckets.empty());
        // The entry is indexed like a decoded one, which is why the further counted entries, all
        // of id 1, fall onto it.
        EXPECT_EQ(desc.entryIndex.count(1), 1u);
        // The body's entries are not read: their bytes stay as they came
        // (the session header is converted where it lies).
        EXPECT_EQ(Bytes(data.begin() + 16, data.end()), Bytes(body.begin() + 16, body.end()));

        Bytes more = Golden("group-desc-two-buckets");
        // The continued part's descriptor says version 4, but the session goes by the version of
        // its first part. The entries therefore still have no layout, and the result is 0.
        Descriptor next = LayoutH(c.count, 0, 4);
        EXPECT_EQ(desc.Decode(more.data(), more.size(), Path(), next.bytes), 0);
        EXPECT_EQ(desc.entries.size(), 1u);
        EXPECT_TRUE(EntryAt<GroupDescLearnedInfoRecord>(desc, 0).buckets.empty());
    }

    // Group statistics behave the same way: the header's 16 bytes are used and one empty entry is
    // filed under id 1.
    Bytes stats = Concat({SessionHeader(), Golden("group-stats-three-buckets")});
    Descriptor v1 = LayoutH(0xFFFFFFFFu, 1, 1);
    GroupStatSessionLearnedInfoRecord s;
    EXPECT_EQ(s.Decode(stats.data(), stats.size(), Path(), v1.bytes), 16);
    ASSERT_EQ(s.entries.size(), 1u);
    const auto& g = EntryAt<GroupStatLearnedInfoRecord>(s, 0);
    EXPECT_EQ(g.groupId, 1u);
    EXPECT_EQ(g.packetCount, 0u);
    EXPECT_TRUE(g.buckets.empty());
}

TEST(OpenFlowLearnedSessions, TableFeaturesContinueTheLastTable)
{
    Descriptor d = LayoutA(2);
    Bytes data = Concat({SessionHeader(), Golden("table-features-start"), Golden("table-features-continuation")});
    TableFeatureStatSessionLearnedInfoRecord s;
    // 16 + 92 + 28 = 136. The start is not the last entry here, so its padding byte has to be
    // present for the continuation to be found.
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), 16 + 92 + 28);
    ASSERT_EQ(s.entries.size(), 1u);
    const auto& t = EntryAt<TableFeatureStatLearnedInfoRecord>(s, 0);
    EXPECT_EQ(t.properties.size(), 3u);
    // The continuation's kind bit is added to those of the table, and its empty name does not
    // replace the table's own.
    EXPECT_EQ(t.kindsPresent, 5u | 1024u);
    EXPECT_EQ(t.name, "flow table 3");

    TableFeatureStatSessionLearnedInfoRecord copy(s);
    EXPECT_EQ(EntryAt<TableFeatureStatLearnedInfoRecord>(copy, 0).kindsPresent, 5u | 1024u);

    // With no table held, a continuation consumes nothing and ends the
    // part.
    Descriptor one = LayoutA(2);
    // The start comes second on purpose: even a good table behind the stray continuation is not
    // reached.
    Bytes alone = Concat({SessionHeader(), Golden("table-features-continuation"), Golden("table-features-start")});
    TableFeatureStatSessionLearnedInfoRecord fresh;
    // Only the session header is consumed. The flow sessions, in contrast, read past a
    // continuation they cannot place.
    EXPECT_EQ(fresh.Decode(alone.data(), alone.size(), Path(), one.bytes), 16);
    EXPECT_TRUE(fresh.entries.empty());
}

TEST(OpenFlowLearnedSessions, SingleEntrySessionsReadTheirLayouts)
{
    // Switch configuration (D): version at 24, new session at 25; every
    // part appends.
    Descriptor d;
    d.Set<uint64_t>(12, 5).Set<uint32_t>(20, 6).Set<uint8_t>(24, 4).Set<uint8_t>(25, 1);
    Bytes first = Concat({SessionHeader(), Golden("switch-config")});
    SwitchConfigSessionLearnedInfoRecord sc;
    // A new session brings its header: 16 + 8 = 24.
    EXPECT_EQ(sc.Decode(first.data(), first.size(), Path(), d.bytes), 24);
    EXPECT_EQ(sc.version, 4u);
    // The same descriptor is reused with only its new-session byte turned off, so the session
    // keeps its key and version.
    d.Set<uint8_t>(25, 0);
    Bytes second = Golden("switch-config");
    // Without a header the part is the 8-byte entry alone, and an identical configuration becomes
    // a second entry instead of being merged.
    EXPECT_EQ(sc.Decode(second.data(), second.size(), Path(), d.bytes), 8);
    EXPECT_EQ(sc.entries.size(), 2u);

    // Asynchronous configuration (C): the header on every part, version
    // at 25.
    Descriptor c;
    // Byte 24 is 0 and the header is read nonetheless, so in this layout it does not act as the
    // new-session flag.
    c.Set<uint64_t>(12, 5).Set<uint32_t>(20, 6).Set<uint8_t>(24, 0).Set<uint8_t>(25, 4);
    Bytes async = Concat({SessionHeader(), Golden("async-config")});
    AsyncConfStatSessionLearnedInfoRecord ac;
    EXPECT_EQ(ac.Decode(async.data(), async.size(), Path(), c.bytes), 16 + 24);
    EXPECT_EQ(ac.version, 4u);
    // Shows that the 16 bytes before the entry were decoded as a session header and not merely
    // skipped.
    EXPECT_EQ(ac.headerValue2, 2u);

    // Aggregate (B).
    Descriptor b;
    // This layout has just the version at 24 and no new-session flag, and the header is read as
    // well. Version 1 selects the 64-byte entry, so the part is 80 bytes long.
    b.Set<uint64_t>(12, 5).Set<uint32_t>(20, 6).Set<uint8_t>(24, 1);
    Bytes aggr = Concat({SessionHeader(), Golden("aggregate-v1")});
    FlowAggrStatSessionLearnedInfoRecord ag;
    EXPECT_EQ(ag.Decode(aggr.data(), aggr.size(), Path(), b.bytes), 16 + 64);
    ASSERT_EQ(ag.entries.size(), 1u);
    EXPECT_EQ(EntryAt<FlowAggrStatLearnedInfoRecord>(ag, 0).flowCount, 12u);
}
