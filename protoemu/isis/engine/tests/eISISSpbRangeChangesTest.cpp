// Changes of SPB ranges reach the LSPs the database originates: an I-SID
// range added to or removed from the router's SPB topology rebuilds its
// service identifiers (tshark reads them back), and an edit of a simulated
// SPB node's base-VID or I-SID range re-originates the topology's nodes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "eISISLayer2Clv.h"
#include "eISISNetworkTopology.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBNodeTopologyRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eRefereeSupport.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;

namespace isisspbrangechanges {

// --- I-SID ranges of the router's SPB topology ------------------------------------------------------

// Mode 2, base VID 100 carrying the ten I-SIDs 1000 to 1009.
struct SpbIsidRanges : testing::Test {
    Layer2Lab lab{EISISServer::kModeSpb, {0x02, 0x00, 0x00, 0x00, 0x00, 0x02}};
    EISISSPBBaseVIDRange* base = nullptr;
    Harness* db = nullptr;

    void SetUp() override
    {
        EISISSPBTopologyRanges range;
        range.SetEnabled(true);
        range.SetTopologyId(0);
        range.SetSpSourceId(0x12345);
        EISISSPBBaseVIDRange vid;
        vid.SetBaseVid(100);
        vid.SetEctAlgorithmIndex(0);
        vid.SetBMac(EmProto_EMACAddress("00:01:02:03:04:05"));
        for (uint32_t i = 0; i < 10; ++i) {
            EISISSPBISidRanges isid;
            isid.SetEnabled(true);
            isid.SetIsid(1000 + i);
            vid.AddISidRange(isid);
        }
        range.AddBaseVidRange(vid);
        EISISSPBTopologyRanges* topology =
            lab.router->GetSPBTopologyRanges().GetByID(lab.router->AddSPBTopologyRange(range));
        base = topology->GetBaseVidRanges().GetByID(1);
        ASSERT_NE(base, nullptr);
        db = &lab.Make();
    }

    EmProto_EComponentId Add(uint32_t value, bool enabled)
    {
        EISISSPBISidRanges isid;
        isid.SetEnabled(enabled);
        isid.SetIsid(value);
        const EISISSPBISidRanges* added = base->GetISidRanges().GetByID(base->AddISidRange(isid));
        EmProto_EComponentId path;
        added->GetIDPath(path);
        db->AddConfiguredObject(&lab.port.Server(), path);
        return path;
    }

    // The tree has erased the range before the database hears of it.
    void Remove(const EmProto_EComponentId& path)
    {
        base->GetISidRanges().EraseByID(path.GetLastId());
        db->RemoveConfiguredObject(path);
    }

    std::vector<uint32_t> Isids() const
    {
        std::vector<uint32_t> out;
        for (const EISISClvField* clv : lab.OwnOf(144)) {
            for (const auto& service : dynamic_cast<const EISISClvMTAwareCapability*>(clv)->serviceIdentifiers) {
                for (const auto& e : service.iSidEntries) out.push_back(e.iSid);
            }
        }
        return out;
    }

    static std::vector<uint32_t> Range(uint32_t first, uint32_t count)
    {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < count; ++i) out.push_back(first + i);
        return out;
    }

    // What tshark reads in the own LSPs: I-SIDs, then base VIDs.
    std::pair<std::string, std::string> Read() const
    {
        std::vector<std::vector<unsigned char>> frames;
        for (EIsisOwnLsp* fragment : db->ownFragments.ownLsps) {
            EmProto_EBlob image;
            db->RegenerateLsp(*fragment, image, false);
            frames.push_back(IsisTest::LlcFrame(image, fragment->GetLspId().GetSystemId(), EISISMessage::AllL1IS()));
        }
        const std::string path = Referee::TempDir() + "/spb-isids.pcap";
        EXPECT_TRUE(Referee::WritePcap(path, frames));
        auto field = [&](const std::string& name) {
            std::string all;
            for (const auto& line : Referee::RunLines("tshark -r " + path + " -T fields -E occurrence=a -e " + name)) {
                if (line.empty()) continue;
                if (!all.empty()) all += ";";
                all += line;
            }
            return all;
        };
        auto read = std::make_pair(field("isis.lsp.mt_cap_spbm_service_identifier.i_sid"),
                                   field("isis.lsp.mt_cap_spb_instance.vlanid_tuple.basevid"));
        unlink(path.c_str());
        rmdir(path.substr(0, path.rfind('/')).c_str());
        return read;
    }

    static std::string Hex(const std::vector<uint32_t>& isids)
    {
        std::string out;
        char text[16];
        for (uint32_t v : isids) {
            snprintf(text, sizeof text, "0x%06x", v);
            if (!out.empty()) out += ",";
            out += text;
        }
        return out;
    }
};

TEST_F(SpbIsidRanges, AddedAndRemovedRangesReachTheOwnLsp)
{
    ASSERT_EQ(Range(1000, 10), Isids());
    std::vector<EmProto_EComponentId> added;
    for (uint32_t v = 2000; v <= 2004; ++v) added.push_back(Add(v, true));
    std::vector<uint32_t> expected = Range(1000, 10);
    const std::vector<uint32_t> more = Range(2000, 5);
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(expected, Isids());

    // A disabled range is not announced.
    const EmProto_EComponentId disabled = Add(3000, false);
    EXPECT_EQ(expected, Isids());

    for (const EmProto_EComponentId& path : added) Remove(path);
    Remove(disabled);
    EXPECT_EQ(Range(1000, 10), Isids());
}

TEST_F(SpbIsidRanges, RemovingARangeOfAnotherBaseVidChangesNothing)
{
    const EmProto_EComponentId path = Add(2000, true);
    // The path names a base-VID range that is not there: nothing to rebuild.
    std::vector<uint32_t> ids = path.AsVector();
    ids[ids.size() - 3] = 9;
    const EmProto_EComponentId elsewhere(ids);
    db->RemoveConfiguredObject(elsewhere);
    EXPECT_EQ(11u, Isids().size());
    // A base-VID range switched off is left as it was.
    base->SetEnabled(false);
    Remove(path);
    EXPECT_EQ(11u, Isids().size());
}

// The same steps read by tshark: it runs as a process, so the case is live.
struct LiveISISSpbIsidRangesTshark : SpbIsidRanges {};

TEST_F(LiveISISSpbIsidRangesTshark, TsharkReadsTheIsidsAfterEachStep)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    auto read = Read();
    EXPECT_EQ(SpbIsidRanges::Hex(SpbIsidRanges::Range(1000, 10)), read.first);
    EXPECT_EQ("100", read.second);

    std::vector<EmProto_EComponentId> added;
    for (uint32_t v = 2000; v <= 2004; ++v) added.push_back(Add(v, true));
    read = Read();
    EXPECT_EQ(SpbIsidRanges::Hex(SpbIsidRanges::Range(1000, 10)) + "," +
                  SpbIsidRanges::Hex(SpbIsidRanges::Range(2000, 5)),
              read.first);
    EXPECT_EQ("100", read.second);

    const EmProto_EComponentId disabled = Add(3000, false);
    EXPECT_EQ(read, Read());

    for (const EmProto_EComponentId& path : added) Remove(path);
    Remove(disabled);
    read = Read();
    EXPECT_EQ(SpbIsidRanges::Hex(SpbIsidRanges::Range(1000, 10)), read.first);
    EXPECT_EQ("100", read.second);
}

// --- edits of a simulated SPB topology's node ranges --------------------------------------------------

const EIsisRouterId kFirst(0x0A000000, 0x0001);
const EIsisRouterId kSecond(0x0A000000, 0x0002);

// Router 1 holds topology 1: SPB data, one node topology range with base
// VID 100 and one I-SID range from 5000, two nodes.
struct SpbTopologyNodeEdits : testing::Test {
    Layer2Lab lab{EISISServer::kModeSpb};
    EISISNetworkTopology* topology = nullptr;
    EISISSPBNodeBaseVIDRange* vid = nullptr;
    EISISSPBMNodeISIDRange* isid = nullptr;
    Harness* db = nullptr;

    void SetUp() override
    {
        auto data = std::make_shared<EISISSPBNetworkTopologyData>();
        data->SetEnabled(true);
        EISISSPBNodeTopologyRange range;
        EISISSPBNodeBaseVIDRange base;
        base.SetBaseVid(100);
        EISISSPBMNodeISIDRange services;
        services.SetIsidStart(5000);
        base.AddIsidRange(services);
        range.AddBaseVidRange(base);
        data->AddNodeTopologyRange(range);
        EISISNetworkTopology made(data);
        for (const EIsisRouterId& system : {kFirst, kSecond}) {
            EISISNetworkTopologyNode node;
            node.SetEnabled(true);
            auto nodeData = std::make_shared<EISISSPBNetworkTopologyNodeData>();
            nodeData->SetSystemId(system);
            nodeData->SetEnabled(true);
            node.SetData(nodeData);
            made.AddNode(node);
        }
        topology = lab.router->GetNetworkTopologies().GetByID(lab.router->AddNetworkTopology(made));
        ASSERT_NE(topology, nullptr);
        auto& spb = dynamic_cast<EISISSPBNetworkTopologyData&>(topology->GetData());
        vid = spb.GetNodeTopologyRanges().GetByID(1)->GetBaseVidRanges().GetByID(1);
        isid = vid->GetIsidRanges().GetByID(1);
        ASSERT_NE(isid, nullptr);
        db = &lab.Make();
        auto& nodes = topology->GetNodes();
        for (auto it = nodes.Begin(); it != nodes.End(); ++it) db->GenerateSpbNodeLsps(*nodes.GetItem(it), spb);
        Send();
    }

    // Every own fragment encoded as for sending: a changed one takes its
    // next sequence number.
    void Send()
    {
        for (EIsisOwnLsp* fragment : db->ownFragments.ownLsps) {
            EmProto_EBlob image;
            db->RegenerateLsp(*fragment, image, false);
        }
    }

    template <class T>
    static EmProto_EComponentId FieldPath(const T& object, uint32_t field)
    {
        EmProto_EComponentId path;
        object.GetComponentId(path);
        path.Append(field);
        return path;
    }

    // Per node: the sequence number of its fragment 0 and the base VIDs it
    // announces.
    struct Seen {
        uint32_t sequence = 0;
        std::vector<uint16_t> baseVids;
        bool operator==(const Seen&) const = default;
    };
    Seen Of(const EIsisRouterId& system) const
    {
        Seen seen;
        for (const EIsisOwnLsp* f : db->ownFragments.ownLsps) {
            if (f->GetLspId().GetSystemId() != system) continue;
            if (f->GetLspId().GetFragment() == 0) seen.sequence = f->GetPdu()->GetSequenceNumber();
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (clv->GetType() != 144) continue;
                for (const auto& instance : dynamic_cast<const EISISClvMTAwareCapability&>(*clv).spbmInstances) {
                    for (const auto& tuple : instance.vlanTuples) seen.baseVids.push_back(tuple.baseVid);
                }
            }
        }
        return seen;
    }
};

TEST_F(SpbTopologyNodeEdits, BaseVidFieldOneReoriginatesBothNodes)
{
    const Seen first = Of(kFirst);
    const Seen second = Of(kSecond);
    ASSERT_EQ(std::vector<uint16_t>{100}, first.baseVids);
    ASSERT_EQ(std::vector<uint16_t>{100}, second.baseVids);
    vid->SetBaseVid(200);
    db->ApplySpbEdit(FieldPath(*vid, 1));
    Send();
    EXPECT_EQ(std::vector<uint16_t>{200}, Of(kFirst).baseVids);
    EXPECT_EQ(std::vector<uint16_t>{200}, Of(kSecond).baseVids);
    EXPECT_GT(Of(kFirst).sequence, first.sequence);
    EXPECT_GT(Of(kSecond).sequence, second.sequence);
}

TEST_F(SpbTopologyNodeEdits, OnlyTheListedFieldsAndEnabledDataRebuild)
{
    const Seen before = Of(kFirst);
    vid->SetBaseVid(200);
    db->ApplySpbEdit(FieldPath(*vid, 3));
    EXPECT_EQ(before, Of(kFirst)) << "field 3 is not one the nodes carry";

    db->ApplySpbEdit(FieldPath(*isid, 4));
    Send();
    const Seen rebuilt = Of(kFirst);
    EXPECT_EQ(std::vector<uint16_t>{200}, rebuilt.baseVids);
    EXPECT_GT(rebuilt.sequence, before.sequence);

    vid->SetBaseVid(300);
    topology->GetData().SetEnabled(false);
    db->ApplySpbEdit(FieldPath(*vid, 1));
    db->ApplySpbEdit(FieldPath(*isid, 5));
    EXPECT_EQ(rebuilt, Of(kFirst)) << "a topology whose data is off is left alone";
}

}  // namespace isisspbrangechanges
