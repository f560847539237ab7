// What pimd sends a port: replies checked against their request's stated
// length and traced with the kind's texts, the link's checks of
// application and length, state reports into the learned bit matrices,
// trace messages, learned state pages for clients, and the learned MDT and
// C-RP answers (forwarded, or as the BSR and RP tables of a CPF port).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePIMSMLearnedInfo.h"
#include "ePIMSMOvOSSendRecvThread.h"
#include "eProtocolMessage.h"
#include "pimsmDaemonLab.h"
#include "recordingCPFMessaging.h"

namespace pimsm_daemon_replies_test {

using namespace pimsmlab;

namespace {

int Deliver(Lab& lab, const PimBytes& frame) { return lab.handler->HandleDaemonFrame(AsLinkHasIt(frame).data(), frame.size()); }

PimBytes Zeros(std::size_t n) { return PimBytes(n, 0); }

EmProto_eHal::EmProto_EClientID Client()
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("wish");
    client.SetId(7);
    return client;
}

PimBytes ClientRecord()
{
    PimBytes b(OV_PIM_CLIENT_LEN, 0);
    Client().Encode(b.data());
    return b;
}

// The protocol messages the port sent its host: subtype and data.
struct Reply {
    uint32_t type = 0, subType = 0;
    std::string protocol;
    EmProto_eHal::EmProto_EClientID client;
    EmProto_EBlob data;
};
std::vector<Reply> Replies(Lab& lab)
{
    std::vector<Reply> out;
    for (const auto& message : lab.port.Events()) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(message.GetData(), false);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage inner;
        inner.SerializeIn(ar);
        out.push_back({inner.GetType(), inner.GetSubType(), inner.GetProtocolName(), message.GetClientId(),
                       inner.GetData()});
    }
    return out;
}

EmProto_eHal::EmProto_EProtocolMessage Request(uint32_t type, uint32_t subType, const EmProto_EComponentId& path)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(type);
    message.SetSubType(subType);
    message.SetData(data);
    return message;
}

template <class Object>
EmProto_EComponentId PathOf(const Object& o)
{
    EmProto_EComponentId path;
    o.GetIDPath(path);
    return path;
}

}  // namespace

TEST(PIMSMDaemonReplies, ReplyCodesAreTracedWithTheKindsTexts)
{
    struct Case {
        uint8_t code, sub, rc;
        int stated;
        int result;
        const char* line;
    };
    const Case cases[] = {
        {1, 1, 0, 32, 0, "RtrMsg Enable Recv'd Returned 0 (Success)"},
        {1, 1, 17, 32, 0, "RtrMsg Enable Recv'd Returned 17 (RtrMsg Bad Rtr Id)"},
        {1, 1, 7, 32, 0, "RtrMsg Enable Recv'd Returned 7 (PH<->PIMD Unclassified Error)"},
        {1, 2, 3, 4, 0, "RtrMsg Disable Recv'd Returned 3 (PH<->PIMD Ov Msg Len Too Short)"},
        {1, 1, 0, 31, 2, "HandleRouterMsgCodeEnable Returned 2 (Incorrect PH<->Daemon PIM Msg Length)"},
        {2, 1, 29, 112, 0, "IFMsg Enable Recv'd Returned 29 (IfMsg Invalid Interface Type)"},
        {2, 2, 0, 9, 2, "HandleInterfaceMsgCodeDisable Returned 2"},
        {3, 1, 34, 100, 0, "MGRMsg Enable Recv'd Returned 34 (PH<->PIMD Unclassified Error)"},
        {3, 1, 33, 100, 0, "MGRMsg Enable Recv'd Returned 33 (MGRMsg is not supported over Unconnected Interface)"},
        {4, 2, 28, 12, 0, "RRMsg Disable Recv'd Returned 28 (RRMsg IPv6 Address Scope Mismatch"},
        {8, 1, 32, 68, 0, "MDTMsg Enable Recv'd Returned 32 (MDTMsg Invalid DATA MDT Group Count)"},
        {8, 1, 0, 80, 2, "HandleMDTMsgCodeEnable Returned 2"},
        {11, 1, 24, 64, 0, "CGRMsg Enable Recv'd Returned 24 (CGRMsg Invalid Priority Value)"},
        {11, 5, 0, 64, 4, "HandleCGRMsg Returned 4"},
        {5, 1, 0, 0, 0, nullptr},
        {5, 9, 0, 0, 4, "HandleARMsg Returned 4"},
        {13, 1, 9, 0, 0, nullptr},
        {14, 1, 0, 0, 3, "HandlePIMMsg Returned 3"},
        {0, 1, 0, 0, 3, "HandlePIMMsg Returned 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.sub) + " rc " + std::to_string(c.rc));
        Lab lab;
        // The daemon echoes the request: as many bytes as it had.
        const std::size_t body = c.stated < 0 ? 0 : (c.code == 2 && c.sub == 1 ? 180 : (c.code == 8 && c.sub == 1 ? 80 : c.stated));
        EXPECT_EQ(Deliver(lab, PimFrame(c.code, c.sub, Zeros(body), 5, c.rc, 0, c.stated)), c.result);
        if (c.line != nullptr) {
            EXPECT_EQ(lab.port.Count(c.line), 1) << c.line;
        }
        // Failures are dumped from the sequence number on; a success is not.
        const bool reply = c.code != 5 && c.code != 13;
        if (reply && c.result == 0) {
            EXPECT_EQ(lab.port.Count(" Recv'd:\n"), c.rc != 0 ? 1 : 0);
        }
        if (c.result == 2) {
            EXPECT_EQ(lab.port.Count("Recv'd Returned"), 0);
        }
    }
}

TEST(PIMSMDaemonReplies, TheLinkDumpsAndRefusesOtherApplicationsAndLengths)
{
    Lab lab;
    PimBytes other = PimFrame(1, 1, Zeros(32));
    other[0] = 12;
    EXPECT_EQ(Deliver(lab, other), kRcOvMsgCode);
    EXPECT_EQ(lab.port.Count("HandleOvMsg:\n 0c 05 00 28\n"), 1);
    EXPECT_EQ(lab.port.Count("HandleOvMsg Returned 14 (Unknown PH<->Daemon Ov Msg Code)"), 1);
    const PimBytes frame = AsLinkHasIt(PimFrame(1, 1, Zeros(32)));
    EXPECT_EQ(lab.handler->HandleDaemonFrame(frame.data(), frame.size() - 1), kRcOvMsgLength);
    EXPECT_EQ(lab.handler->HandleDaemonFrame(frame.data(), 3), kRcOvMsgLength);
}

TEST(PIMSMDaemonReplies, StateReportsChangeTheLearnedMatrix)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMInterface& iface = lab.Interface(t);
    const EPIMSMRegisterRange& rr = *iface.FindRegisterRange(t.rr);
    const EPIMSMMulticastGroupRange& mgr = *iface.FindMulticastGroupRange(t.mgr);
    ASSERT_EQ(lab.handler->EnableDisableRR(rr, true), 0);
    ASSERT_EQ(lab.handler->EnableDisableMGR(mgr, true), 0);
    EPIMSMLearnedRecord* record = lab.handler->FindLearnedRecord(PathOf(rr));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->states.GetRows(), 3u);
    EXPECT_EQ(record->states.GetColumns(), 10u);

    auto report = [&](uint8_t code, uint8_t sub, uint32_t range, uint32_t s, uint32_t g) {
        return Deliver(lab, PimFrame(code, sub, Report(t.router, t.iface, range, s, g)));
    };
    EXPECT_EQ(report(6, 1, t.rr, 2, 9), 0);
    EXPECT_EQ(report(6, 1, t.rr, 0, 0), 0);
    EXPECT_TRUE(record->states.TestBit(2, 9));
    EXPECT_EQ(lab.port.Count("HandleLearnedSGStateMsg: Update SG Join State for " + PathOf(rr).ToString() +
                             ", SubCode=1, SrcIdx=2, GrpIdx=9\n"),
              1);
    // Sub-code 4 leaves exactly one bit.
    EXPECT_EQ(report(6, 4, t.rr, 1, 3), 0);
    int set = 0;
    for (uint32_t s = 0; s < 3; ++s) {
        for (uint32_t g = 0; g < 10; ++g) set += record->states.TestBit(s, g) ? 1 : 0;
    }
    EXPECT_EQ(set, 1);
    EXPECT_TRUE(record->states.TestBit(1, 3));
    EXPECT_EQ(report(6, 2, t.rr, 1, 3), 0);
    EXPECT_FALSE(record->states.TestBit(1, 3));

    // Register state of the group range: set, then sub-code 2 clears all.
    EPIMSMLearnedRecord* groups = lab.handler->FindLearnedRecord(PathOf(mgr));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(report(7, 1, t.mgr, 0, 39), 0);
    EXPECT_TRUE(groups->states.TestBit(0, 39));
    EXPECT_EQ(lab.port.Count("HandleLearnedRegStateMsg: Update Register State for "), 1);
    EXPECT_EQ(report(7, 3, t.mgr, 0, 39), 0);
    EXPECT_TRUE(groups->states.TestBit(0, 39));
    EXPECT_EQ(report(7, 2, t.mgr, 0, 0), 0);
    EXPECT_FALSE(groups->states.TestBit(0, 39));

    // Unknown ranges: 12, 20, 21, untraced; a known range without a record: 17, traced once.
    const int before = lab.port.Count("Returned");
    EXPECT_EQ(report(6, 1, 99, 0, 0), kRcRegisterRangeNotFound);
    EXPECT_EQ(report(9, 1, 99, 0, 0), kRcGroupRangeNotFound);
    EXPECT_EQ(report(10, 1, 99, 0, 0), kRcDataMdtRangeNotFound);
    EXPECT_EQ(lab.port.Count("Returned"), before + 3);  // the link's "HandleOvMsg" line each
    EXPECT_EQ(report(10, 1, t.mdt, 0, 0), kRcLearnedNotFound);
    EXPECT_EQ(lab.port.Count("HandleLearnedSGStateMsg Returned 17 (Learned SG BitVec Not Found)"), 1);
    EXPECT_EQ(Deliver(lab, PimFrame(6, 1, Report(t.router, t.iface, t.rr, 0, 0), 5, 0, 0, 16)), kRcMsgLength);
}

TEST(PIMSMDaemonReplies, TraceMessages)
{
    Lab lab;
    const std::string text = "pimd says hello\n";
    EXPECT_EQ(Deliver(lab, PimFrame(12, 1, PimBytes(text.begin(), text.end()), 5, 0, 200)), 0);
    EXPECT_EQ(lab.port.Count("pimd says hello"), 1);
    EXPECT_EQ(Deliver(lab, PimFrame(12, 2, {}, 5, 0, 8)), 2);
    EXPECT_EQ(lab.port.Count("HandleTraceMsg Returned 2"), 1);
    EXPECT_EQ(Deliver(lab, PimFrame(12, 3, {}, 5, 1, 6)), 0);
    EXPECT_EQ(lab.port.Count("TraceMsg Recv'd Returned 1 (Unclassified Error in PIMD)"), 1);
    EXPECT_EQ(Deliver(lab, PimFrame(12, 7, {}, 5, 0, 8)), 4);
    // A level the channel does not show is not a failure.
    EXPECT_EQ(Deliver(lab, PimFrame(12, 2, {})), 0);
}

TEST(PIMSMDaemonReplies, LearnedStatePagesOfAt300Words)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMInterface& iface = lab.Interface(t);
    EPIMSMRegisterRange& rr = *iface.FindRegisterRange(t.rr);
    EPIMSMRange block = rr.GetRange();
    block.SetSourceCount(700);
    block.SetGroupCount(32);
    rr.SetRange(block);
    ASSERT_EQ(lab.handler->EnableDisableRR(rr, true), 0);
    ASSERT_EQ(Deliver(lab, PimFrame(6, 1, Report(t.router, t.iface, t.rr, 650, 5))), 0);

    ASSERT_TRUE(lab.handler->ProcessClientMessage(Request(18, 4, PathOf(rr)), Client()));
    const auto replies = Replies(lab);
    ASSERT_EQ(replies.size(), 3u);
    EPIMSMBitMatrix rebuilt;
    std::vector<uint32_t> counts;
    for (const Reply& r : replies) {
        EXPECT_EQ(r.type, 5u);
        EXPECT_EQ(r.subType, 5u);
        EXPECT_EQ(r.protocol, "PIMSM");
        EXPECT_EQ(r.client, Client());
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(r.data, false);
        EmProto_EComponentId path;
        path.SerializeIn(ar);
        EXPECT_EQ(path, PathOf(rr));
        EXPECT_EQ(ar.GetSigned(), 0);
        EmProto_EIPAddress group, source;
        group.SerializeIn(ar);
        source.SerializeIn(ar);
        EPIMSMLearnedSGJoinState page;
        page.SetTargetMatrix(&rebuilt);
        page.SerializeIn(ar);
        counts.push_back(page.GetCount());
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{300, 300, 100}));
    EXPECT_EQ(rebuilt.GetRows(), 700u);
    EXPECT_TRUE(rebuilt.TestBit(650, 5));
    EXPECT_FALSE(rebuilt.TestBit(650, 4));

    // Another subtype is not ours.
    EXPECT_FALSE(lab.handler->ProcessClientMessage(Request(18, 3, PathOf(rr)), Client()));
}

TEST(PIMSMDaemonReplies, AnUnknownPathGetsOneEmptyPage)
{
    Lab lab;
    ASSERT_TRUE(lab.handler->ProcessClientMessage(Request(25, 4, EmProto_EComponentId(std::vector<uint32_t>{0, 1, 9})), Client()));
    const auto replies = Replies(lab);
    ASSERT_EQ(replies.size(), 1u);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(replies[0].data, false);
    EmProto_EComponentId path;
    path.SerializeIn(ar);
    EXPECT_EQ(ar.GetSigned(), 0);
    EmProto_EIPAddress group, source;
    group.SerializeIn(ar);
    source.SerializeIn(ar);
    EXPECT_TRUE(group.IsIPv4());
    EXPECT_EQ(group, EmProto_EIPAddress());
    EXPECT_EQ(source, EmProto_EIPAddress());
    EPIMSMBitMatrix target;
    target.SetSize(4, 4);
    target.Fill(true);
    EPIMSMLearnedSGJoinState page;
    page.SetTargetMatrix(&target);
    page.SerializeIn(ar);
    EXPECT_EQ(page.GetCount(), 0u);
    EXPECT_EQ(target.GetRows(), 0u);
    EXPECT_EQ(target.GetColumns(), 0u);
}

TEST(PIMSMDaemonReplies, PageWindows)
{
    EPIMSMBitMatrix m;
    m.SetSize(400, 1);
    m.Fill(false);
    EPIMSMLearnedSGJoinState page;
    EXPECT_EQ(page.SetPage(290, 300, &m), 110u);
    EXPECT_EQ(page.GetPageStatus(), EPIMSMLearnedSGJoinState::kStatusLast);
    EXPECT_EQ(page.SetPage(0, 300), 300u);
    EXPECT_EQ(page.GetPageStatus(), EPIMSMLearnedSGJoinState::kStatusMore);
    EXPECT_EQ(page.SetPage(400, 300), 0u);
    EXPECT_EQ(page.GetStart(), 400u);
    EPIMSMBitMatrix empty;
    EXPECT_EQ(page.SetPage(5, 300, &empty), 0u);
    EXPECT_EQ(page.GetStart(), 0u);
    EXPECT_EQ(page.GetPageStatus(), EPIMSMLearnedSGJoinState::kStatusEmpty);
    EXPECT_EQ(EPIMSMLearnedSGJoinState().GetPageStatus(), EPIMSMLearnedSGJoinState::kStatusEmpty);

    // A page of another version is the archive's error.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << 2u << 0u << 0u << 0u << 0u << 0u;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    EPIMSMLearnedSGJoinState read;
    read.SetTargetMatrix(&m);
    EXPECT_THROW(read.SerializeIn(ar), EmProto_ESerializeError);
}

namespace {

// A learned C-RP answer after the client record.
PimBytes CrpAnswer(uint8_t flags, std::initializer_list<int> blocks)
{
    PimBytes b(OV_PIM_CRP_FIRST_BLOCK, 0);
    b[3] = 1;  // router 1
    b[7] = 2;  // interface 2
    b[OV_PIM_CRP_FLAGS] = flags;
    b[OV_PIM_CRP_BSR_PRIORITY] = 192;
    b[OV_PIM_CRP_BSR_ADDRESS] = 10;
    b[OV_PIM_CRP_BSR_ADDRESS + 3] = 1;
    b[OV_PIM_CRP_LAST_BSM + 1] = 44;
    b[OV_PIM_CRP_BLOCKS + 1] = static_cast<uint8_t>(blocks.size());
    uint8_t n = 0;
    for (int entries : blocks) {
        PimBytes head(OV_PIM_CRP_BLOCK_LEN, 0);
        head[0] = 225;
        head[3] = ++n;
        head[OV_PIM_CRP_BLOCK_ENTRIES + 1] = static_cast<uint8_t>(entries);
        b.insert(b.end(), head.begin(), head.end());
        for (int e = 0; e < entries; ++e) {
            PimBytes entry(OV_PIM_CRP_ENTRY_LEN, 0);
            entry[1] = 150;
            entry[OV_PIM_CRP_ENTRY_PRIORITY] = static_cast<uint8_t>(e);
            entry[OV_PIM_CRP_ENTRY_FLAGS] = e == 0 ? 1 : 0;
            entry[OV_PIM_CRP_ENTRY_RP] = 10;
            entry[OV_PIM_CRP_ENTRY_RP + 3] = static_cast<uint8_t>(e + 1);
            b.insert(b.end(), entry.begin(), entry.end());
        }
    }
    return b;
}

std::vector<std::vector<std::string>> Rows(const EPIMSMBsrRpAnswer& answer, const char* table,
                                           std::vector<std::string>& columns)
{
    std::vector<std::vector<std::string>> rows;
    if (answer.db != nullptr) answer.db->GetCells(table, columns, rows);
    return rows;
}

}  // namespace

TEST(PIMSMDaemonReplies, BsrAndRpTablesOfTheCrpAnswer)
{
    std::vector<std::string> columns;
    const PimBytes bsr = CrpAnswer(0x49, {});
    auto answer = ReadBsrRpAnswer(bsr.data(), bsr.size());
    auto rows = Rows(answer, "bsrTable", columns);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(answer.last, 1);
    const std::vector<std::string> bsrColumns = {"electedBsrAddress", "electedBsrPriority", "lastBsmSent",
                                                 "ourBsrState"};
    EXPECT_EQ(columns, bsrColumns);
    EXPECT_EQ(rows[0][1], "192");
    EXPECT_EQ(rows[0][2], "44");
    EXPECT_EQ(rows[0][3], "3");
    const PimBytes incomplete = CrpAnswer(0x48, {});
    EXPECT_EQ(ReadBsrRpAnswer(incomplete.data(), incomplete.size()).db, nullptr);

    const PimBytes mapping = CrpAnswer(0x01, {2, 0});
    answer = ReadBsrRpAnswer(mapping.data(), mapping.size());
    rows = Rows(answer, "rpTable", columns);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(answer.last, 1);
    EXPECT_EQ(answer.routerId, 1u);
    EXPECT_EQ(answer.interfaceId, 2u);

    // Blocks that claim more than the answer holds stop at its end.
    PimBytes cut = CrpAnswer(0x02, {3});
    cut.resize(cut.size() - 10);
    cut[OV_PIM_CRP_BLOCKS + 1] = 9;
    answer = ReadBsrRpAnswer(cut.data(), cut.size());
    EXPECT_EQ(Rows(answer, "rpV6Table", columns).size(), 2u);
    EXPECT_EQ(ReadBsrRpAnswer(cut.data(), 20).db, nullptr);
}

TEST(PIMSMDaemonReplies, LearnedAnswersGoToTheClientTheirRecordNames)
{
    Lab lab;
    PimBytes mdt = ClientRecord();
    Put32(mdt, 3);
    Put32(mdt, 4);
    mdt.push_back(0xEE);
    EXPECT_EQ(Deliver(lab, PimFrame(2, 3, mdt)), 0);
    PimBytes crp = ClientRecord();
    const PimBytes answer = CrpAnswer(0x01, {1});
    crp.insert(crp.end(), answer.begin(), answer.end());
    EXPECT_EQ(Deliver(lab, PimFrame(2, 4, crp, 5, 0, 0, 140)), 0);
    // Shorter than the record: nobody to send it to.
    EXPECT_EQ(Deliver(lab, PimFrame(2, 3, Zeros(40))), kRcMsgLength);
    const auto replies = Replies(lab);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].subType, 11u);
    EXPECT_EQ(replies[0].client, Client());
    ASSERT_EQ(replies[0].data.GetSize(), 9u);
    const uint32_t router = 3;
    EXPECT_EQ(std::memcmp(replies[0].data.GetData(), &router, 4), 0);  // in host order
    EXPECT_EQ(replies[0].data.GetData()[8], 0xEE);
    EXPECT_EQ(replies[1].subType, 22u);
    // The stated 140 bytes: the record and 8 bytes of the answer.
    EXPECT_EQ(replies[1].data.GetSize(), 8u);

    testsupport::RecordingCPFScope cpf;
    Lab cpfLab(6, true);
    EXPECT_EQ(Deliver(cpfLab, PimFrame(2, 4, crp, 6)), 0);
    const auto learned = cpf.recorder.Learned();
    ASSERT_EQ(learned.size(), 1u);
    EXPECT_EQ(learned[0].protocol, 9);
    EXPECT_EQ(learned[0].ids, (std::vector<uint32_t>{0, 1, 1, 1, 2}));
    EXPECT_NE(learned[0].xml.find("rpTable"), std::string::npos);
    EXPECT_TRUE(Replies(cpfLab).empty());
}

}  // namespace pimsm_daemon_replies_test
