// Large route ranges in the router's own LSPs, as exact text
// (golden/EISISRouteRangeLsp.*.txt): after the rebuild and after the range
// is withdrawn and advertised again (what the database benchmark does),
// every fragment as it is encoded (its LSP id, length, checksum and an MD5
// of its octets; the first and the last in full), the range's slices and
// what found no room, and the placement's failure traces. Ranges of wide
// and narrow metrics, with prefix SIDs, beyond the last fragment, and an
// IPv4 range beside an IPv6 one.
// With PROTOEMU_WRITE_GOLDEN set the files are written first.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISRouteRange.h"
#include "eISISRouteRangeRecord.h"
#include "eMD5.h"
#include "isisEngineTestSupport.h"
#include "testAddress.h"
#include "testsupport/sourceTree.h"

// Named, so that nothing here meets the helpers of the other tests in a
// unity batch.
namespace IsisRouteRangeLspGolden {

using namespace isisengine_test;
using testsupport::Ip;

const std::vector<unsigned char> kSystemId = {0x19, 0x21, 0x68, 0x00, 0x00, 0x01};

std::string GoldenPath(const std::string& name)
{
    return testsupport::SourcePath("protoemu/isis/engine/tests/golden/" + name);
}

std::string Hex(const unsigned char* data, size_t n)
{
    std::string s;
    char two[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02X", data[i]);
        s += two;
    }
    return s;
}

struct RouteRangeFields {
    const char* first;
    unsigned length;
    unsigned count;
    bool prefixSid = false;
};

struct RangeCase {
    const char* name;
    bool wide;
    std::vector<RouteRangeFields> ranges;
};

EmProto_EComponentId RangePath(uint32_t id) { return EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 2, id}); }

// Every own fragment encoded, and every range's record.
std::string DescribeDatabase(Harness& db, RecordingTracer& trace, size_t ranges)
{
    std::string s = std::to_string(db.ownFragments.ownLsps.size()) + " fragments\n";
    EmProto_EBlob image;
    size_t index = 0;
    for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
        db.RegenerateLsp(*fragment, image, false);
        const unsigned char* d = image.GetData();
        const size_t n = image.GetSize();
        unsigned char digest[16];
        MD5Context md5;
        MD5Init(md5);
        MD5Update(md5, d, static_cast<unsigned>(n));
        MD5Final(digest, md5);
        s += fragment->GetLspId().ToHexString() + " length " + std::to_string(n) + " clvs " +
             std::to_string(fragment->clvHandles.size()) + " checksum " + (n >= 26 ? Hex(d + 24, 2) : "-") +
             " md5 " + Hex(digest, 16) + "\n";
        if (index == 0 || index + 1 == db.ownFragments.ownLsps.size()) s += "  " + Hex(d, n) + "\n";
        ++index;
    }
    for (size_t r = 1; r <= ranges; ++r) {
        auto at = db.FindRouteRangeRecord(RangePath(static_cast<uint32_t>(r)));
        if (at == db.routeRangeTable.end()) {
            s += "range " + std::to_string(r) + " none\n";
            continue;
        }
        const RouteRangeRecord& record = **at;
        s += "range " + std::to_string(r) + " total " + std::to_string(record.totalRoutes) + " unplaced " +
             std::to_string(record.unplacedRoutes) + " slices " + std::to_string(record.slices.size()) + "\n";
        for (const RouteRangeSlice* slice : record.slices) {
            // Its routes and the number of the fragment that holds them.
            s += "  " + std::to_string(slice->firstRoute) + "-" + std::to_string(slice->endRoute) + " @" +
                 (slice->clvHandle != nullptr && slice->clvHandle->fragment != nullptr
                      ? std::to_string(slice->clvHandle->fragment->GetFragmentNumber())
                      : std::string("-")) +
                 "\n";
        }
    }
    s += "failures " + std::to_string(trace.Count("Failed to add Clv type ")) + "\n";
    return s;
}

std::string Describe(const RangeCase& c)
{
    EmProto_Clock::ScopedManualClock clock(300000);
    EngineLab lab;
    EISISRouter& router = lab.port.AddRouter(kSystemId, "10.0.0.1");
    router.SetWideMetric(c.wide);
    bool sid = false;
    for (const RouteRangeFields& given : c.ranges) {
        EISISRouteRange range;
        range.SetEnabled(true);
        range.SetAddress(Ip(given.first));
        range.SetMaskStart(given.length);
        range.SetCount(given.count);
        range.prefixSidEnabled = given.prefixSid;
        range.sidStart = 100;
        sid = sid || given.prefixSid;
        router.AddRouteRange(range);
    }
    router.SetSrEnabled(sid);
    lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 2, &lab.protocolStats);
    Harness& db = *lab.lsdb;
    std::string s = "-- built\n" + DescribeDatabase(db, lab.trace, c.ranges.size());
    // Each range withdrawn and advertised again, in turn.
    for (size_t r = 1; r <= c.ranges.size(); ++r) {
        const EmProto_EComponentId path = RangePath(static_cast<uint32_t>(r));
        s += "remove " + std::to_string(r) + " " + std::to_string(db.RemoveRouteRange(path, 0)) + "\n";
        const EISISRouteRange* range = lab.port.Server().FindRouteRange(path, 2);
        if (range == nullptr) return s + "no range " + std::to_string(r) + "\n";
        s += "add " + std::to_string(r) + " " + std::to_string(db.AddRouteRange(db.ownSystemId, *range, 0, false)) +
             "\n";
    }
    s += "-- advertised again\n" + DescribeDatabase(db, lab.trace, c.ranges.size());
    return s;
}

TEST(ISISRouteRangeLspGolden, FragmentsAsCaptured)
{
    const RangeCase cases[] = {
        {"wide-10000", true, {{"20.0.0.0", 24, 10000}}},
        {"wide-100000", true, {{"20.0.0.0", 24, 100000}}},
        {"prefix-sids-30000", true, {{"20.0.0.0", 24, 30000, true}}},
        {"narrow-40000", false, {{"20.0.0.0", 24, 40000}}},
        {"ipv4-and-ipv6", true, {{"20.0.0.0", 24, 20000}, {"2001:db8::", 64, 20000}}},
    };
    const bool write = std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr;
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("EISISRouteRangeLsp.") + c.name + ".txt";
        const std::string got = Describe(c);
        if (write) std::ofstream(GoldenPath(name), std::ios::binary) << got;
        std::ifstream in(GoldenPath(name), std::ios::binary);
        ASSERT_TRUE(in.good()) << "no golden file " << name;
        std::ostringstream want;
        want << in.rdbuf();
        EXPECT_EQ(want.str(), got);
    }
}

}  // namespace IsisRouteRangeLspGolden
